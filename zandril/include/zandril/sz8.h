/* sz8 strings: the characters, then 1 to 8 zero bytes up to the next multiple of 8 above the
   length. Every 8-byte block but the last has a non-zero eighth byte. */
#ifndef ZANDRIL_SZ8_H
#define ZANDRIL_SZ8_H

#include <stdio.h>

#include "zandril/api.h"

/* The longest string a reader accepts; a destination needs one byte more. */
#define SZ8_LONGEST 55

ZANDRIL_API int32_t sz8_write(FILE* stream, const char* string);
/* Returns the length and copies the string with its terminator into destination (56 bytes, or
   null); 0 with the stream where it was when no string of 1 to 55 characters stands there. */
ZANDRIL_API int32_t sz8_read(FILE* stream, char* destination);

#endif

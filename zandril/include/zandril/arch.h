/* The record archive: a flat sequence of named records in which group openers and closers
   open and close nested levels, walked with a cursor and read lazily from the archive file.
   File entries: an sz8 key "[name]" (data), "[name:]" (opener) or "[name.]" (closer); data
   records and openers follow it with a 4-byte little-endian size and that many bytes. */
#ifndef ZANDRIL_ARCH_H
#define ZANDRIL_ARCH_H

#include "zandril/api.h"
#include "zandril/sz8.h"
#include "zandril/vector.h"

#define ARCH_DATA 0
#define ARCH_OPENER 1
#define ARCH_CLOSER (-1)

/* The longest name that reads back as a data record or as a group. */
#define ARCH_LONGEST_NAME 52

typedef struct arch_record_t {
  int32_t type;    /* ARCH_DATA, ARCH_OPENER or ARCH_CLOSER */
  char name[64];   /* zero-terminated; a closer carries its opener's name */
  uint32_t size;   /* content length in bytes */
  uint32_t offset; /* content position in the archive file; 0: the content lives in memory */
  uint8_t* data;   /* the loaded or in-memory content, or null */
} arch_record_t;

typedef struct arch_t {
  char path[256];       /* the file of the last successful load or store; empty if none */
  vect_t* records;      /* arch_record_t elements in file order; its cursor is the archive's */
  vect_t* cursor_stack; /* int32_t: the opener entered, per enclosing level */
  vect_t* home_stack;   /* int32_t: the home before entering, per enclosing level */
  int32_t home;         /* first record of the current level */
  int32_t modified;     /* set by every change of records; cleared by arch_modified */
} arch_t;

ZANDRIL_API int32_t arch_create(arch_t** handle);
/* Appends the file's records without their content. */
ZANDRIL_API int32_t arch_load(arch_t* archive, const char* path);
ZANDRIL_API int32_t arch_ff(arch_t** handle, const char* path);
/* Frees every record's content; content that lived only in memory is gone (size 0). */
ZANDRIL_API void arch_clean(arch_t* archive);
ZANDRIL_API int32_t arch_unload(arch_t* archive);
ZANDRIL_API void arch_release(arch_t** handle);
ZANDRIL_API void arch_dump(const arch_t* archive);
/* Writes the whole archive to path (null: the archive's own file), which becomes its file. */
ZANDRIL_API int32_t arch_store(arch_t* archive, const char* path);
ZANDRIL_API int32_t arch_modified(arch_t* archive);

ZANDRIL_API int32_t arch_home(arch_t* archive);
ZANDRIL_API int32_t arch_first(arch_t* archive, const char* name);
ZANDRIL_API int32_t arch_next(arch_t* archive, const char* name);
ZANDRIL_API void arch_end(arch_t* archive);
ZANDRIL_API int32_t arch_enter(arch_t* archive);
ZANDRIL_API int32_t arch_leave(arch_t* archive);

/* Names must be 1 to ARCH_LONGEST_NAME characters and must not end in ':' or '.'. */
ZANDRIL_API int32_t arch_post(arch_t* archive, const char* name);
ZANDRIL_API int32_t arch_touch(arch_t* archive, const char* name);
ZANDRIL_API int32_t arch_crap(arch_t* archive);
/* size -1: a zero-terminated string with its terminator; -2: the same in UTF-16. */
ZANDRIL_API int32_t arch_data(arch_t* archive, const void* source, int32_t size);
ZANDRIL_API int32_t arch_read(arch_t* archive, void* destination, int32_t size);
/* The address stays valid until arch_unlock, arch_data with another size, arch_clean,
   arch_unload, arch_crap of the record or arch_release. */
ZANDRIL_API int32_t arch_lock(arch_t* archive, uint8_t** data, uint32_t* size);
ZANDRIL_API int32_t arch_unlock(arch_t* archive);
ZANDRIL_API int32_t arch_hang(arch_t* archive);
ZANDRIL_API int32_t arch_fetch(arch_t* archive, arch_record_t* record);

#endif

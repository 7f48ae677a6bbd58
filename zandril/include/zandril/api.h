/* Export and linkage of the Zandril interface. */
#ifndef ZANDRIL_API_H
#define ZANDRIL_API_H

#include <stdint.h>

#ifdef __cplusplus
#define ZANDRIL_EXTERN_C extern "C"
#else
#define ZANDRIL_EXTERN_C
#endif

#define ZANDRIL_API ZANDRIL_EXTERN_C __attribute__((visibility("default")))

#endif

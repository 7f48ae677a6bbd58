/* Compiled as C: the public header must stay usable from C callers. */
#include "zandril.h"

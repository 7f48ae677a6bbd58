/* Zandril: raster surfaces, image files, fonts, vector maths, windows and a record archive.
   A flat C interface; every function that can fail returns 1 on success and 0 on failure. */
#ifndef ZANDRIL_H
#define ZANDRIL_H

#include "zandril/api.h"
/* Each module's header joins here as the module is built. */
#include "zandril/arch.h"
#include "zandril/draw.h"
#include "zandril/face.h"
#include "zandril/image.h"
#include "zandril/mathlib.h"
#include "zandril/surface.h"
#include "zandril/sz8.h"
#include "zandril/vector.h"
#include "zandril/window.h"

#endif

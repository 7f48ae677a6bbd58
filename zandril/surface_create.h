// sf_create for callers that write every pixel themselves: the pixel memory is left as the
// allocator gives it, saving a pass over it. It reports as sf_create does, under its name.
#pragma once

#include <cstdint>

#include "zandril/surface.h"

namespace zandril {

int32_t CreateSurface(surface_t* surface, int32_t width, int32_t height, int32_t bpp, bool cleared);

}  // namespace zandril

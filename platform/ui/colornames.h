// The colour names of the class library ("clRed", "clBtnFace", ...), as tests and settings
// files name colours.
#pragma once

#include <optional>
#include <string_view>

#include "graphics.h"

namespace ui {

// The library's markers for no colour and for the default colour.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The colour of a name, compared without regard to case; nullopt for any other text.
std::optional<TColor> IdentToColor(std::string_view name);

}  // namespace ui

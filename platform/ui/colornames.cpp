/*
 * Maps the class library's colour names to TColor values by scanning a fixed table in order and
 * comparing names without regard to case. Fixed colours are written as usual 0xRRGGBB numbers and
 * turned into the library's byte order by Rgb. System colours come from SystemColor with their
 * index. The two marker values are taken from the header. Since each name appears once, the first
 * match is also the only one.
 */
#include "colornames.h"

#include <array>

#include "rtl/text.h"

namespace ui {
namespace {

// The name is a view of a string literal, which lets the whole table be constexpr.
struct NamedColor {
  std::string_view name;
  TColor color;
};

// Swaps red and blue, giving 0xBBGGRR. For example, maroon 0x800000 becomes 0x80: the red byte
// 0x80 moves to the low byte, and the zero blue byte moves up to bits 16 to 23.
constexpr TColor Rgb(unsigned rgb) {
  return TColor((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// System colour index 25 has no entry, so no name yields SystemColor(25).
constexpr std::array kNames = {
    NamedColor{"clBlack", Rgb(0x000000)},
    NamedColor{"clMaroon", Rgb(0x800000)},
    NamedColor{"clGreen", Rgb(0x008000)},
    NamedColor{"clOlive", Rgb(0x808000)},
    NamedColor{"clNavy", Rgb(0x000080)},
    NamedColor{"clPurple", Rgb(0x800080)},
    NamedColor{"clTeal", Rgb(0x008080)},
    NamedColor{"clGray", Rgb(0x808080)},
    NamedColor{"clSilver", Rgb(0xC0C0C0)},
    NamedColor{"clRed", Rgb(0xFF0000)},
    NamedColor{"clLime", Rgb(0x00FF00)},
    NamedColor{"clYellow", Rgb(0xFFFF00)},
    NamedColor{"clBlue", Rgb(0x0000FF)},
    NamedColor{"clFuchsia", Rgb(0xFF00FF)},
    NamedColor{"clAqua", Rgb(0x00FFFF)},
    NamedColor{"clWhite", Rgb(0xFFFFFF)},
    NamedColor{"clMoneyGreen", Rgb(0xC0DCC0)},
    NamedColor{"clSkyBlue", Rgb(0xA6CAF0)},
    NamedColor{"clCream", Rgb(0xFFFBF0)},
    NamedColor{"clMedGray", Rgb(0xA0A0A4)},
    NamedColor{"clScrollBar", SystemColor(0)},
    NamedColor{"clBackground", SystemColor(1)},
    NamedColor{"clActiveCaption", SystemColor(2)},
    NamedColor{"clInactiveCaption", SystemColor(3)},
    NamedColor{"clMenu", SystemColor(4)},
    NamedColor{"clWindow", SystemColor(5)},
    NamedColor{"clWindowFrame", SystemColor(6)},
    NamedColor{"clMenuText", SystemColor(7)},
    NamedColor{"clWindowText", SystemColor(8)},
    NamedColor{"clCaptionText", SystemColor(9)},
    NamedColor{"clActiveBorder", SystemColor(10)},
    NamedColor{"clInactiveBorder", SystemColor(11)},
    NamedColor{"clAppWorkSpace", SystemColor(12)},
    NamedColor{"clHighlight", SystemColor(13)},
    NamedColor{"clHighlightText", SystemColor(14)},
    NamedColor{"clBtnFace", SystemColor(15)},
    NamedColor{"clBtnShadow", SystemColor(16)},
    NamedColor{"clGrayText", SystemColor(17)},
    NamedColor{"clBtnText", SystemColor(18)},
    NamedColor{"clInactiveCaptionText", SystemColor(19)},
    NamedColor{"clBtnHighlight", SystemColor(20)},
    NamedColor{"cl3DDkShadow", SystemColor(21)},
    NamedColor{"cl3DLight", SystemColor(22)},
    NamedColor{"clInfoText", SystemColor(23)},
    NamedColor{"clInfoBk", SystemColor(24)},
    NamedColor{"clHotLight", SystemColor(26)},
    NamedColor{"clGradientActiveCaption", SystemColor(27)},
    NamedColor{"clGradientInactiveCaption", SystemColor(28)},
    NamedColor{"clMenuHighlight", SystemColor(29)},
    NamedColor{"clMenuBar", SystemColor(30)},
    NamedColor{"clNone", clNone},
    NamedColor{"clDefault", clDefault},
};

}  // namespace

// A linear scan over the table; any name not in it, including one that differs only by spaces,
// gives nullopt.
std::optional<TColor> IdentToColor(std::string_view name) {
  for (const NamedColor& named : kNames)
    if (rtl::SameText(named.name, name)) return named.color;
  return std::nullopt;
}

}  // namespace ui

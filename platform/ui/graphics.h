// Colours, fonts and the canvas of owner-drawn lines.
#pragma once

#include <cstdint>

#include "property.h"
#include "rtl/text.h"

class QColor;
class QPainter;
class QWidget;

namespace ui {

// 0x00BBGGRR, as the programs and their files give colours; 0xFF0000nn names system colour nn.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor SystemColor(int index) { return TColor(0xFF000000u | unsigned(index)); }
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInfoBk = SystemColor(24);

// System colours come from the application's palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits: fsBold | fsItalic

// The font of a control, read from and written to its widget. Sizes are in points. A control
// whose font was never set follows its parent's font, as Qt passes fonts and palettes down.
class TFont {
 public:
  explicit TFont(QWidget* widget) : widget_(widget) {}
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  rtl::AnsiString GetName() const;
  void SetName(const rtl::AnsiString& name);
  int GetSize() const;
  void SetSize(int points);
  TColor GetColor() const;
  void SetColor(TColor color);
  TFontStyles GetStyle() const;
  void SetStyle(TFontStyles style);

  Property<&TFont::GetName, &TFont::SetName> Name{this};
  Property<&TFont::GetSize, &TFont::SetSize> Size{this};
  Property<&TFont::GetColor, &TFont::SetColor> Color{this};
  Property<&TFont::GetStyle, &TFont::SetStyle> Style{this};

  // Name, size, colour and style of another font.
  void Assign(const TFont& other);

 private:
  QWidget* widget_;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// Drawing one owner-drawn line: a brush colour for FillRect, a font colour and style for
// TextOut. Texts are drawn as plain text.
class TCanvas {
 public:
  explicit TCanvas(QPainter& painter);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  struct Brush {
    TColor Color = clWindow;
  } Brush;
  struct Font {
    TColor Color = clWindowText;
    TFontStyles Style = 0;
  } Font;

  void FillRect(const TRect& rect);
  void TextOut(int x, int y, const rtl::AnsiString& text);
  int TextWidth(const rtl::AnsiString& text) const;
  // The font's line height, the same for every text, empty or not.
  int TextHeight(const rtl::AnsiString& text) const;

 private:
  void ApplyFont() const;
  QPainter& painter_;
};

}  // namespace ui

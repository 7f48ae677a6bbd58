/*
 * Converts colours between TColor and QColor, and lets the list's owner-drawn lines and controls
 * use them. TColor packs red in the low byte and blue in the third; a high byte of 0xFF marks a
 * system colour, which is resolved through the application palette. TFont keeps no state of its
 * own: each get and set reads or rewrites its widget's font and palette. TCanvas wraps a painter
 * and applies Font's style and colour before every text call, so measuring and drawing use the
 * same font.
 */
#include "graphics.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "qtext.h"

namespace ui {
namespace {

// Any index without a case here falls back to the window background role. Index 17 never reaches
// this switch, because ToQColor handles it first.
QPalette::ColorRole SystemRole(int index) {
  switch (index) {
    case 5:
      return QPalette::Base;
    case 8:
      return QPalette::Text;
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;
    case 18:
      return QPalette::ButtonText;
    case 24:
      return QPalette::ToolTipBase;
    default:
      return QPalette::Window;
  }
}

// Sets all four flags from the set, so a style without fsBold also clears bold on the copy.
QFont WithStyle(QFont font, TFontStyles style) {
  font.setBold(style & fsBold);
  font.setItalic(style & fsItalic);
  font.setUnderline(style & fsUnderline);
  font.setStrikeOut(style & fsStrikeOut);
  return font;
}

}  // namespace

// Example: clMaroon 0x000080 gives red 0x80, green 0 and blue 0, that is QColor(128, 0, 0).
QColor ToQColor(TColor color) {
  auto bits = static_cast<std::uint32_t>(color);
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    int index = int(bits & 0xFF);
    // Grey text has no role of its own, so it is the Text colour of the Disabled group.
    if (index == 17) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    return QApplication::palette().color(QPalette::Active, SystemRole(index));
  }
  return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

// The result never carries the system marker, so a system colour read back comes out as the RGB it
// has now. Alpha is dropped.
TColor FromQColor(const QColor& color) {
  return TColor(unsigned(color.red()) | unsigned(color.green()) << 8 |
                unsigned(color.blue()) << 16);
}

rtl::AnsiString TFont::GetName() const { return FromQString(widget_->font().family()); }

void TFont::SetName(const rtl::AnsiString& name) {
  QFont font = widget_->font();
  font.setFamily(ToQString(name));
  widget_->setFont(font);
}

int TFont::GetSize() const { return widget_->font().pointSize(); }

void TFont::SetSize(int points) {
  if (points <= 0) return;  // what a missing size reads as; the font stays
  QFont font = widget_->font();
  font.setPointSize(points);
  widget_->setFont(font);
}

// The foreground role depends on the widget, which is why SetColor writes all three text roles.
TColor TFont::GetColor() const {
  return FromQColor(widget_->palette().color(widget_->foregroundRole()));
}

void TFont::SetColor(TColor color) {
  QPalette palette = widget_->palette();
  QColor c = ToQColor(color);
  palette.setColor(QPalette::WindowText, c);
  palette.setColor(QPalette::Text, c);
  palette.setColor(QPalette::ButtonText, c);
  widget_->setPalette(palette);
}

TFontStyles TFont::GetStyle() const {
  QFont font = widget_->font();
  return (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
         (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
}

void TFont::SetStyle(TFontStyles style) { widget_->setFont(WithStyle(widget_->font(), style)); }

// Copies the whole QFont (family, size, style) and then the colour through SetColor, so all three
// roles match.
void TFont::Assign(const TFont& other) {
  widget_->setFont(other.widget_->font());
  SetColor(other.GetColor());
}

TCanvas::TCanvas(QPainter& painter) : painter_(painter) {}

void TCanvas::FillRect(const TRect& rect) {
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(Brush.Color));
}

// Only the style comes from Font. The painter keeps its own family and size. The method is const
// but still changes the painter, which is held by reference.
void TCanvas::ApplyFont() const {
  painter_.setFont(WithStyle(painter_.font(), Font.Style));
  painter_.setPen(ToQColor(Font.Color));
}

void TCanvas::TextOut(int x, int y, const rtl::AnsiString& text) {
  ApplyFont();
  QFontMetrics metrics(painter_.font());
  // y is the top of the text, but drawText takes the baseline. Example: y 10 with ascent 12 draws
  // at baseline 22.
  painter_.drawText(x, y + metrics.ascent(), ToQString(text));
}

int TCanvas::TextWidth(const rtl::AnsiString& text) const {
  // Applied before measuring, so bold text is measured as wider, just as TextOut would draw it.
  ApplyFont();
  return QFontMetrics(painter_.font()).horizontalAdvance(ToQString(text));
}

int TCanvas::TextHeight(const rtl::AnsiString&) const {
  ApplyFont();
  return QFontMetrics(painter_.font()).height();
}

}  // namespace ui

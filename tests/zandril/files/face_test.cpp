// Fonts: faces at a size, glyph metrics as FreeType gives them, one small golden rendering per
// mode, measures with kerning and spacing, and strings drawn at the line box with the anchor.
#include "zandril/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/error_lines.h"
#include "support/source_path.h"

// Found by argument lookup only here, beside rect_t.
bool operator==(const rect_t& a, const rect_t& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
std::ostream& operator<<(std::ostream& out, const rect_t& r) {
  return out << "{" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << "}";
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// A bitmap-only font with one strike of 9 points (12 pixels at 96 dpi) holding "?" and "A".
const std::string kFixed = support::SourcePath("tests/zandril/files/data/fixed9.bdf");

enum Mode { kGrey, kMonochrome, kLcd };

struct Face {
  Face(const std::string& path, int32_t size, Mode mode = kGrey) {
    EXPECT_EQ(sf_face_create(&face, path.c_str(), size), 1) << path;
    if (face) {
      face->mono = mode == kMonochrome;
      face->lcd = mode == kLcd;
    }
  }
  ~Face() {
    if (face) sf_face_release(&face);
  }
  face_t* operator->() const { return face; }
  face_t* face = nullptr;
};

const glyph_t& Glyph(face_t* face, char16_t code) {
  EXPECT_EQ(sf_face_check(face, code), 1);
  return *face->glyphs[code];
}

Bytes Coverage(const glyph_t& g) {
  const surface_t& s = g.surface;
  return Bytes(s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height * s.bpp);
}

// An opaque white 4-byte surface drawn on in opaque black.
struct Canvas {
  Canvas(int32_t width, int32_t height) {
    EXPECT_EQ(sf_create(&s, width, height, 4), 1);
    std::memset(s.pixels, 0xFF, static_cast<size_t>(width) * height * 4);
    s.color = 0xFF000000;
  }
  ~Canvas() { sf_release(&s); }
  uint32_t At(int32_t x, int32_t y) const {
    uint32_t p;
    std::memcpy(&p, s.pixels + (static_cast<size_t>(y) * s.width + x) * 4, 4);
    return p;
  }
  // The smallest rectangle that holds every pixel drawn on; {0, 0, 0, 0} when none was.
  rect_t Drawn() const {
    rect_t r{s.width, s.height, 0, 0};
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        if (At(x, y) == 0xFFFFFFFF) continue;
        r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x + 1), std::max(r.y2, y + 1)};
      }
    }
    return r.x2 ? r : rect_t{0, 0, 0, 0};
  }
  Bytes Pixels() const {
    return Bytes(s.pixels, s.pixels + static_cast<size_t>(s.width) * s.height * 4);
  }
  surface_t s{};
};

TEST(Face, SizedInPointsAtTheFixedResolution) {
  Face sans(kSans, 12);
  ASSERT_NE(sans.face, nullptr);
  EXPECT_NE(ft_library, nullptr);
  const FT_Size_Metrics& metrics = sans->face->size->metrics;
  EXPECT_EQ(metrics.x_ppem, 16);  // 12 points at 96 dpi
  EXPECT_EQ(metrics.y_ppem, 16);
  EXPECT_EQ(sf_face_height(sans.face), metrics.height / 64);
  EXPECT_EQ(sans->autohint | sans->lcd | sans->mono | sans->spacing, 0);
  EXPECT_EQ(sans->callback, nullptr);
}

TEST(Face, BitmapFontListsItsSizesAndFallsBackToTheFirst) {
  for (int32_t asked : {9, 11}) {
    SCOPED_TRACE(asked);
    face_t* face = nullptr;
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_face_create(&face, kFixed.c_str(), asked), 1); }),
              "face_create(): available sizes(1): 9.\n");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->face->size->metrics.y_ppem, 12);
    EXPECT_EQ(sf_face_height(face), 12);
    sf_face_release(&face);
    EXPECT_EQ(face, nullptr);
  }
}

// Fonts of the system's 75 dpi collection: their strikes are made for 75 dpi, not for the
// screen's resolution, and are used as they are.
TEST(Face, BitmapFontOfAnotherResolutionIsSizedByItsStrike) {
  const std::string folder = "/usr/share/fonts/X11/75dpi/";
  struct Case {
    const char* file;
    int32_t asked;
    const char* printed;
    int32_t pixels, height;
  } cases[] = {
      {"helvR12.pcf.gz", 11, "face_create(): available sizes(1): 11.\n", 12, 14},
      {"helvR12.pcf.gz", 12, "face_create(): available sizes(1): 11.\n", 12, 14},
      {"courR10.pcf.gz", 9, "face_create(): available sizes(1): 9.\n", 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.asked));
    face_t* face = nullptr;
    const std::string path = folder + c.file;
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_face_create(&face, path.c_str(), c.asked), 1); }),
              c.printed);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->face->size->metrics.y_ppem, c.pixels);
    EXPECT_EQ(sf_face_height(face), c.height);
    // "H" is drawn from the strike: opaque pixels below the top of the line box.
    Canvas canvas(40, 20);
    const char16_t text[] = u"H";
    sf_face_string(face, &canvas.s, text, 0, 2, 2);
    const rect_t drawn = canvas.Drawn();
    EXPECT_GT(drawn.x2 - drawn.x1, 2);
    EXPECT_GT(drawn.y2 - drawn.y1, c.pixels / 2);
    EXPECT_LE(drawn.y2 - drawn.y1, c.pixels);
    sf_face_release(&face);
  }
}

TEST(Face, FilesThatAreNoFontFail) {
  const std::string not_a_font = support::SourcePath("tests/zandril/files/data/rgba.png");
  for (const std::string& path : {std::string("/nonexistent/font.ttf"), not_a_font}) {
    SCOPED_TRACE(path);
    face_t* face = reinterpret_cast<face_t*>(&face);
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_face_create(&face, path.c_str(), 12), 0); }),
              "face.cpp:N:\t\tsf_face_create: FT_New_Face\nface.cpp:N:\tsf_face_create.\n");
    EXPECT_EQ(face, nullptr);
  }
}

// "A" of this copy of the bitmap font has its BBX line cut short: FreeType gives the glyph a box
// but no bitmap, which draws as nothing.
TEST(Face, AGlyphWithoutItsBitmapDrawsNothing) {
  const std::string font = support::SourcePath("tests/zandril/files/data/bbx-cut-short.bdf");
  face_t* face = nullptr;
  PrintedBy([&] { ASSERT_EQ(sf_face_create(&face, font.c_str(), 9), 1); });
  ASSERT_NE(face, nullptr);
  Canvas canvas(40, 20);
  sf_face_string(face, &canvas.s, u"A", 0, 10, 5);
  EXPECT_EQ(canvas.Drawn(), (rect_t{0, 0, 0, 0}));
  ASSERT_NE(face->glyphs[u'A'], nullptr);
  EXPECT_EQ(face->glyphs[u'A']->advance_x, 9);
  sf_face_release(&face);
}

TEST(Face, GlyphMetricsFollowFreeType) {
  // Offsets and advances as FreeType renders these glyphs; top counts from the line box's top
  // (ascent 15 pixels for DejaVu Sans at 12 points, 10 for the bitmap font).
  const struct {
    const std::string& font;
    Mode mode;
    char16_t code;
    int32_t width, height, bpp, left, top, advance;
  } cases[] = {
      {kSans, kGrey, u'T', 11, 12, 1, -1, 3, 10},
      {kSans, kMonochrome, u'T', 9, 12, 1, 0, 3, 9},
      {kSans, kLcd, u'T', 13, 12, 3, -1, 3, 10},  // 36 subpixels: 12 pixels and one for the filter
      {kFixed, kGrey, u'A', 8, 12, 1, 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " mode " << c.mode);
    Face face(c.font, c.font == kFixed ? 9 : 12, c.mode);
    const glyph_t& g = Glyph(face.face, c.code);
    EXPECT_EQ(g.surface.width, c.width);
    EXPECT_EQ(g.surface.height, c.height);
    EXPECT_EQ(g.surface.bpp, c.bpp);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.advance_x, c.advance);
    EXPECT_EQ(g.advance_y, 0);
    EXPECT_NE(g.surface.strip, nullptr);
    EXPECT_EQ(sf_face_width_glyph(face.face, c.code), std::max(c.width, c.advance));
  }
}

// Coverage rows written as art ('#' full, '.' none) or as two hex digits per byte.
Bytes Art(std::initializer_list<const char*> rows) {
  Bytes bytes;
  for (const char* row : rows) {
    for (const char* c = row; *c; ++c) bytes.push_back(*c == '#' ? 255 : 0);
  }
  return bytes;
}
Bytes Hex(std::initializer_list<const char*> rows) {
  Bytes bytes;
  for (const char* row : rows) {
    for (const char* c = row; c[0] && c[1]; c += 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(c, 2), nullptr, 16)));
    }
  }
  return bytes;
}

TEST(Face, GoldenGlyphPerMode) {
  const Bytes grey_bar = Hex({"08FFFFFFFFE8"});
  const Bytes grey_stem = Hex({"000000CC0000"});
  // Subpixels filtered over five taps and moved two to the right: full cover gives 0xFC (252).
  const Bytes lcd_bar = Hex({"00010D2C63A2D6F1FBFCFCFCFCFCFCFBF8E8C48B4E1F0700"});
  const Bytes lcd_stem = Hex({"00000000000000000923507C8B7042190600000000000000"});
  const auto t_of = [](const Bytes& bar, const Bytes& stem) {
    Bytes glyph = bar;
    for (int row = 1; row < 6; ++row) glyph.insert(glyph.end(), stem.begin(), stem.end());
    return glyph;
  };
  const struct {
    const std::string& font;
    int32_t size;
    Mode mode;
    char16_t code;
    Bytes coverage;
  } cases[] = {
      {kSans, 6, kGrey, u'T', t_of(grey_bar, grey_stem)},
      {kSans, 6, kMonochrome, u'T', Art({"#####", "..#..", "..#..", "..#..", "..#..", "..#.."})},
      {kSans, 6, kLcd, u'T', t_of(lcd_bar, lcd_stem)},
      // The bitmap font's own bits.
      {kFixed, 9, kGrey, u'A',
       Art({"...##...", "..####..", ".##..##.", ".##..##.", ".##..##.", ".######.", ".##..##.",
            ".##..##.", ".##..##.", ".##..##.", "........", "........"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " mode " << c.mode);
    Face face(c.font, c.size, c.mode);
    EXPECT_EQ(Coverage(Glyph(face.face, c.code)), c.coverage);
  }
}

int rendered = 0;
const glyph_t* last_rendered = nullptr;
void CountRendering(glyph_t* g) {
  ++rendered;
  last_rendered = g;
}

TEST(Face, GlyphsAreRenderedOnceAndKeepTheirMode) {
  Face sans(kSans, 12);
  rendered = 0;
  sans->callback = CountRendering;
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(sf_face_check(sans.face, 0x10000), 0); }), "");
  ASSERT_EQ(sf_face_check(sans.face, u'A'), 1);
  const glyph_t* first = sans->glyphs[u'A'];
  EXPECT_EQ(last_rendered, first);
  ASSERT_EQ(sf_face_check(sans.face, u'A'), 1);
  EXPECT_EQ(sans->glyphs[u'A'], first);
  EXPECT_EQ(sf_face_width(sans.face, u"AAA", 0), 3 * sf_face_width_glyph(sans.face, u'A'));
  EXPECT_EQ(rendered, 1);

  sans->lcd = 1;
  EXPECT_EQ(Glyph(sans.face, u'A').surface.bpp, 1);
  EXPECT_EQ(Glyph(sans.face, u'B').surface.bpp, 3);
  EXPECT_EQ(rendered, 2);
}

TEST(Face, StringPreparesEveryGlyphOfTheTextEvenPastTheSurface) {
  for (const float anchor : {0.0f, 0.5f}) {
    Face sans(kSans, 12);
    rendered = 0;
    sans->callback = CountRendering;
    Canvas canvas(10, 20);
    canvas.s.anchor_x = anchor;
    sf_face_string(sans.face, &canvas.s, u"WWWWxyz", 0, 0, 0);  // drawing stops after a W or two
    EXPECT_EQ(rendered, 4) << anchor;
    EXPECT_NE(sans->glyphs[u'z'], nullptr) << anchor;
  }
}

TEST(Face, StringWidthsWithKerningAndSpacing) {
  Face sans(kSans, 12);
  Face mono(kMono, 12);
  const auto w = [](const Face& face, char16_t code) {
    return sf_face_width_glyph(face.face, code);
  };
  // DejaVu Sans kerns "AV" by -1 and "To" by -2 pixels at this size; the mono face has no
  // kerning.
  const struct {
    const Face& face;
    std::u16string text;
    int32_t length, spacing, width;
  } cases[] = {
      {sans, u"AV", 0, 0, w(sans, u'A') + w(sans, u'V') - 1},
      {sans, u"To", 0, 0, w(sans, u'T') + w(sans, u'o') - 2},
      {mono, u"AV", 0, 0, w(mono, u'A') + w(mono, u'V')},
      {sans, u"ABC", 0, 2, w(sans, u'A') + w(sans, u'B') + w(sans, u'C') + 4},
      {sans, u"ABC", 2, 0, w(sans, u'A') + w(sans, u'B')},
      {sans, std::u16string(u"A\0B", 3), 3, 0, w(sans, u'A')},
      {sans, u"", 0, 5, 0},
      {sans, u"", 4, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " units, spacing " << c.spacing);
    c.face->spacing = c.spacing;
    EXPECT_EQ(sf_face_width(c.face.face, c.text.c_str(), c.length), c.width);
    c.face->spacing = 0;
  }
}

TEST(Face, StringSitsInItsLineBoxInThePenColour) {
  Face sans(kSans, 12);
  const glyph_t& t = Glyph(sans.face, u'T');
  Canvas canvas(60, 40);
  sf_face_string(sans.face, &canvas.s, u"T", 0, 10, 5);
  EXPECT_EQ(canvas.Drawn(), (rect_t{10 + t.left, 5 + t.top, 10 + t.left + t.surface.width,
                                    5 + t.top + t.surface.height}));
  // Under a fully covered pixel of the bar the pen colour lies as it is.
  EXPECT_EQ(canvas.At(10 + t.left + 5, 5 + t.top), 0xFF000000u);
}

TEST(Face, StringDrawsLikeItsGlyphsMovedByKerningAndSpacing) {
  Face sans(kSans, 12);
  const int32_t t_advance = Glyph(sans.face, u'T').advance_x;
  const struct {
    const char16_t* text;
    int32_t spacing;
    char16_t second;
    int32_t second_x;
  } cases[] = {
      {u"To", 0, u'o', 10 + t_advance - 2},
      {u"TT", 3, u'T', 10 + t_advance + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    sans->spacing = c.spacing;
    Canvas string(60, 30), glyphs(60, 30);
    sf_face_string(sans.face, &string.s, c.text, 0, 10, 5);
    sf_face_glyph(sans.face, &glyphs.s, u'T', 10, 5);
    sf_face_glyph(sans.face, &glyphs.s, c.second, c.second_x, 5);
    EXPECT_EQ(string.Pixels(), glyphs.Pixels());
  }
}

TEST(Face, AnchorsMoveOneCallAndAreUsedUp) {
  Face sans(kSans, 12);
  const int32_t width = sf_face_width(sans.face, u"TT", 0);
  const int32_t height = sf_face_height(sans.face);
  Canvas plain(80, 60), anchored(80, 60);
  sf_face_string(sans.face, &plain.s, u"TT", 0, 40 - width / 2, 40 - height);
  anchored.s.anchor_x = 0.5f;
  anchored.s.anchor_y = 1.0f;
  sf_face_string(sans.face, &anchored.s, u"TT", 0, 40, 40);
  EXPECT_EQ(anchored.Pixels(), plain.Pixels());
  EXPECT_EQ(anchored.s.anchor_x, 0.0f);
  EXPECT_EQ(anchored.s.anchor_y, 0.0f);

  // A single glyph anchors by its own width.
  Canvas glyph_plain(80, 60), glyph_anchored(80, 60);
  sf_face_glyph(sans.face, &glyph_plain.s, u'T', 40 - sf_face_width_glyph(sans.face, u'T'), 40);
  glyph_anchored.s.anchor_x = 1.0f;
  sf_face_glyph(sans.face, &glyph_anchored.s, u'T', 40, 40);
  EXPECT_EQ(glyph_anchored.Pixels(), glyph_plain.Pixels());
  EXPECT_EQ(glyph_anchored.s.anchor_x, 0.0f);

  // An empty string draws nothing but still uses the anchor up.
  Canvas empty(20, 20);
  empty.s.anchor_x = 0.5f;
  empty.s.anchor_y = 0.5f;
  sf_face_string(sans.face, &empty.s, u"\0T", 2, 5, 5);
  EXPECT_EQ(empty.Drawn(), (rect_t{0, 0, 0, 0}));
  EXPECT_EQ(empty.s.anchor_x, 0.0f);
  EXPECT_EQ(empty.s.anchor_y, 0.0f);
}

TEST(Face, CodesBeyondSixteenBitsDrawAsQuestionMark) {
  Face sans(kSans, 12);
  Canvas beyond(40, 30), question(40, 30);
  sf_face_glyph(sans.face, &beyond.s, 0x1F600, 5, 5);
  sf_face_glyph(sans.face, &question.s, u'?', 5, 5);
  EXPECT_NE(question.Drawn(), (rect_t{0, 0, 0, 0}));
  EXPECT_EQ(beyond.Pixels(), question.Pixels());
}

}  // namespace

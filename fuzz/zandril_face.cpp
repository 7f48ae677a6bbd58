// Arbitrary bytes as a font file: the first byte picks the size, the second the rendering
// (grey, monochrome, LCD, hinting, spacing), the rest is the file. Opening either fails with no
// face or gives one whose glyphs have the coverage depth of their mode, are rendered once each,
// and are drawn only inside the clip of the destination.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "zandril.h"

namespace {

int rendered = 0;

void CountRendered(glyph_t*) { ++rendered; }

// Latin and Cyrillic letters, digits, the substitute's "?", a code no font maps, a lone
// surrogate and a private-use code.
const char16_t kText[] = {u'A', u'a', u' ', u'Я', u'я',   u' ',   u'0',   u'9',
                          u' ', u'?', u'é', u'—', 0xFFFD, 0xD800, 0xE000, 0};

void Draw(face_t* face, surface_t* dst) {
  sf_face_string(face, dst, kText, 0, 0, 0);
  sf_face_string(face, dst, kText, 5, -7, -5);
  dst->anchor_x = 0.5f;
  dst->anchor_y = 0.5f;
  sf_face_string(face, dst, kText + 3, 0, 24, 12);
  for (char16_t code : {u'A', u'я', u'\uFFFD'}) sf_face_glyph(face, dst, code, 30, 10);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The strikes of every bitmap font and the error lines of every refused input would drown
  // the fuzzer's own report.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t points = data[0] % 48 + 1;
  const uint8_t mode = data[1];
  // The library takes a path: the file goes into an anonymous in-memory file.
  const int fd = memfd_create("zandril_face", 0);
  if (fd < 0 || write(fd, data + 2, size - 2) != static_cast<ssize_t>(size - 2)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  face_t* face = nullptr;
  if (!sf_face_create(&face, path.c_str(), points)) {
    if (face) std::abort();
    close(fd);
    return 0;
  }
  face->lcd = mode & 1;
  face->mono = mode >> 1 & 1;
  face->autohint = mode >> 2 & 1;
  face->spacing = mode >> 3 & 3;
  face->callback = CountRendered;
  rendered = 0;

  // The clip lies inside the surface, so that a glyph drawn past it would show.
  surface_t dst{};
  if (!sf_create(&dst, 48, 24, 4)) std::abort();
  dst.color = 0xFF204080;
  rect_t clip{8, 4, 40, 20};
  if (!sf_push(&dst, &clip)) std::abort();
  Draw(face, &dst);
  sf_face_width(face, kText, 0);
  sf_face_height(face);

  for (const char16_t code : kText) {
    if (!code || !face->glyphs[code]) continue;
    const surface_t& g = face->glyphs[code]->surface;
    if (g.width < 0 || g.height < 0 || !(g.bpp == 1 || (face->lcd && g.bpp == 3))) std::abort();
  }
  const int first = rendered;
  Draw(face, &dst);
  if (rendered != first) std::abort();  // every glyph came from the cache

  for (int32_t y = 0; y < dst.height; ++y)
    for (int32_t x = 0; x < dst.width; ++x) {
      if (x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2) continue;
      const uint8_t* pixel = dst.pixels + (static_cast<size_t>(y) * dst.width + x) * 4;
      if (pixel[0] | pixel[1] | pixel[2] | pixel[3]) std::abort();
    }
  sf_release(&dst);
  sf_face_release(&face);
  close(fd);
  return 0;
}

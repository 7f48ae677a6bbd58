// Opens a Zandril window, draws a caption line, a picture and its size into the back buffer and
// runs the message loop until Escape or the close box ends it.
#include <cstdio>

#include "zandril.h"

namespace {

face_t* face = nullptr;
surface_t picture{};

void Draw(surface_t* screen) {
  if (!screen->pixels) return;
  rect_t all{0, 0, screen->width, screen->height};
  screen->color = 0xFF202838;
  sf_fill(screen, &all);
  rect_t band{0, 0, screen->width, 48};
  screen->color = 0xFF3060A0;
  sf_fill(screen, &band);
  screen->color = 0xFFFFFFFF;
  sf_face_string(face, screen, u"Zandril: текст и картинка", 0, 16, 12);
  if (picture.pixels) {
    sf_blend(screen, &picture, nullptr, 16, 64, sf_blend_4b4b);
    screen->color = 0xFFE0E0A0;
    sf_face_string(face, screen, u"Escape закрывает окно", 0, 16 + picture.width + 24, 64);
  }
}

int32_t OnEvent(ctl_window_t* window, int32_t event) {
  if (event == CTL_RESIZED) Draw(&window->back_buffer.surface);
  return 0;
}

}  // namespace

int main() {
  if (!sf_face_create(&face, ZANDRIL_DEMO_FONT, 20)) return 1;
  if (!sf_image_load(&picture, ZANDRIL_DEMO_PICTURE))
    std::fprintf(stderr, "zandril-demo: the picture %s was not loaded\n", ZANDRIL_DEMO_PICTURE);
  ctl_window_t* window = nullptr;
  surface_t* screen = ctl_window(&window, u"Zandril", 520, 240);
  if (!screen) {
    std::fprintf(stderr, "zandril-demo: no window (is DISPLAY set?)\n");
    sf_face_release(&face);
    sf_release(&picture);
    return 1;
  }
  window->on_event = OnEvent;
  Draw(screen);
  ctl_window_show(window);
  ctl_main();
  ctl_window_release(&window);
  sf_release(&picture);
  sf_face_release(&face);
  return 0;
}

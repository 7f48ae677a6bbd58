/* Windows: a native top-level window whose client area shows a back-buffer surface, callbacks
   for keys, mouse and window events, optional per-pixel-alpha (layered) presentation, and the
   message loops. Everything runs on the thread that creates the window and runs the loop. */
#ifndef ZANDRIL_WINDOW_H
#define ZANDRIL_WINDOW_H

#include "zandril/api.h"
#include "zandril/surface.h"

#ifndef __cplusplus
#include <uchar.h>
#endif

/* Native window and device-context handles, opaque to callers. */
struct HWND__;
struct HDC__;
struct arch_t; /* the record archive of zandril/arch.h */

/* A back buffer the system can draw from; the surface comes first, so the pixmap's address is
   its surface's. */
typedef struct ctl_pixmap_t {
  surface_t surface; /* bpp 4, rows top down, pixels are the bits of a 32-bit DIB section */
  struct HDC__* dc;  /* memory context holding the section; null without a back buffer */
} ctl_pixmap_t;

typedef struct ctl_layout_t {
  struct arch_t* archive;
} ctl_layout_t;

/* Event codes of the callbacks. */
enum {
  CTL_RELEASED = 1,
  CTL_PRESSED = 2,
  CTL_CHARACTER = 3,
  CTL_MOUSE_MOVED = 4,
  CTL_WHEEL = 5,
  CTL_BUTTON_LEFT = 6,
  CTL_BUTTON_RIGHT = 7,
  CTL_BUTTON_MIDDLE = 8,
  CTL_CLOSE = 9,
  CTL_RESIZED = 10,
  CTL_REPAINT = 11
};

typedef struct ctl_window_t ctl_window_t;

/* Results are ignored. */
typedef int32_t (*ctl_on_key_t)(ctl_window_t* window, int32_t action, int32_t code);
typedef int32_t (*ctl_on_mouse_t)(ctl_window_t* window, int32_t action, int32_t button, int32_t x,
                                  int32_t y);
typedef int32_t (*ctl_on_event_t)(ctl_window_t* window, int32_t event);
typedef int32_t (*ctl_on_message_t)(ctl_window_t* window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);
typedef void (*ctl_idle_t)(void);

struct ctl_window_t {
  ctl_layout_t* layout;
  ctl_on_key_t on_key; /* set by the caller after creation, like the other three */
  ctl_on_mouse_t on_mouse;
  ctl_on_event_t on_event;
  ctl_on_message_t on_message; /* offered every message first */
  ctl_pixmap_t back_buffer;    /* rebuilt in place at every resize */
  struct HWND__* hwnd;
  int32_t wheel; /* the last wheel movement */
  uint8_t button_left;
  uint8_t button_right;
  uint8_t button_middle;
  int32_t press_x; /* client coordinates of the last button press */
  int32_t press_y;
};

/* The window class name, "ctl_window_class". A declaration inside extern "C" is already
   extern; C needs the keyword. */
#ifdef __cplusplus
ZANDRIL_API const char16_t ctl_window_class[17];
#else
ZANDRIL_API extern const char16_t ctl_window_class[17];
#endif

ZANDRIL_API int32_t ctl_window_create(ctl_window_t** handle);
/* Created, captioned and centred with that client size, still hidden; returns the back
   buffer's surface, or null with the handle untouched. */
ZANDRIL_API surface_t* ctl_window(ctl_window_t** handle, const char16_t* caption, int32_t width,
                                  int32_t height);
ZANDRIL_API intptr_t ctl_window_proc(struct HWND__* hwnd, uint32_t message, uintptr_t wparam,
                                     intptr_t lparam);
ZANDRIL_API void ctl_window_release(ctl_window_t** handle);
ZANDRIL_API void ctl_window_show(ctl_window_t* window);
ZANDRIL_API void ctl_window_hide(ctl_window_t* window);
ZANDRIL_API void ctl_window_caption(ctl_window_t* window, const char16_t* text);
ZANDRIL_API void ctl_window_move(ctl_window_t* window, int32_t width, int32_t height);
ZANDRIL_API void ctl_window_movc(ctl_window_t* window, int32_t width, int32_t height, int32_t x,
                                 int32_t y);
ZANDRIL_API int32_t ctl_window_width(ctl_window_t* window);
ZANDRIL_API int32_t ctl_window_height(ctl_window_t* window);
/* Button 6, 7 or 8: that button's state; anything else: 1 while any of them is down. */
ZANDRIL_API int32_t ctl_window_mouse_state(ctl_window_t* window, int32_t button);
ZANDRIL_API void ctl_window_update(ctl_window_t* window);
/* Null: the whole client area. */
ZANDRIL_API void ctl_window_update_rect(ctl_window_t* window, const rect_t* r);
ZANDRIL_API int32_t ctl_window_style_get(ctl_window_t* window, int32_t index);
ZANDRIL_API void ctl_window_style_set(ctl_window_t* window, int32_t index, int32_t value);
ZANDRIL_API void ctl_window_sizeable(ctl_window_t* window, int32_t on);
ZANDRIL_API void ctl_window_header(ctl_window_t* window, int32_t on);
ZANDRIL_API void ctl_window_layered(ctl_window_t* window, int32_t on);

ZANDRIL_API int32_t ctl_pixmap_create(ctl_pixmap_t* pixmap, int32_t width, int32_t height);
ZANDRIL_API void ctl_pixmap_release(ctl_pixmap_t* pixmap);

ZANDRIL_API int32_t ctl_layout_create(ctl_layout_t** handle);
ZANDRIL_API void ctl_layout_release(ctl_layout_t** handle);

ZANDRIL_API void ctl_main(void);
ZANDRIL_API void ctl_main_onidle(ctl_idle_t idle);
/* Returns the number of quit messages among the pending messages. */
ZANDRIL_API int32_t ctl_do_events(void);
ZANDRIL_API void ctl_main_quit(void);

ZANDRIL_API void ctl_button_draw(void);

#endif

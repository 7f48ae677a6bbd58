/*
 * Creates and frees a layout, a zeroed block that owns one archive; when creation fails, whatever
 * was made is freed and the handle is left null.
 */
#include <cstdlib>

#include "report.h"
#include "zandril/arch.h"
#include "zandril/window.h"

ZANDRIL_API int32_t ctl_layout_create(ctl_layout_t** handle) {
  ctl_layout_t* layout = static_cast<ctl_layout_t*>(std::calloc(1, sizeof(ctl_layout_t)));
  *handle = layout;
  if (!layout) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  if (!arch_create(&layout->archive)) {
    std::free(layout);
    *handle = nullptr;
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API void ctl_layout_release(ctl_layout_t** handle) {
  arch_release(&(*handle)->archive);
  std::free(*handle);
  *handle = nullptr;
}

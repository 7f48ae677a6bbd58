#include "zandril/window.h"

// Exported for callers that link against it; what a button drawing would take is not settled.
ZANDRIL_API void ctl_button_draw(void) {}

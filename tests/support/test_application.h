// The one application of a window test program, made on first use and kept until the end.
#pragma once

#include "ui/application.h"

namespace ui::testing {

TApplication& TestApplication();

}  // namespace ui::testing

// The viewer's about box: the logo, the program's name, the maker's lines and contacts.
#pragma once

#include "about/about_box.h"

namespace viewer {

class ViewerProgram;

class TAboutForm : public about::TAboutBox {
 public:
  explicit TAboutForm(ViewerProgram& program);
};

}  // namespace viewer

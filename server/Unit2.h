// The about box of the server: the logo, the program's name, the maker's lines and contacts.
#pragma once

#include "about/about_box.h"

namespace server {

class ServerProgram;

class TForm2 : public about::TAboutBox {
 public:
  explicit TForm2(ServerProgram& program);
};

}  // namespace server

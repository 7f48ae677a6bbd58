// The pictures of the shell's windows, PNG files built into the program (pictures/*.png).
#pragma once

#include <string_view>

namespace shell::pictures {

extern const std::string_view kFolder;  // a folder node of the test list
extern const std::string_view kTest;    // a test node
extern const std::string_view kAbout;   // the about box

}  // namespace shell::pictures

// The pictures of the server's windows, PNG files built into the program (pictures/*.png).
#pragma once

#include <string_view>

namespace server::pictures {

extern const std::string_view kLampOff;     // the listener is off
extern const std::string_view kLampOn;      // the listener is on
extern const std::string_view kServer;      // the program's icon, also in the notification area
extern const std::string_view kLogo;        // the about box
extern const std::string_view kMenuWindow;  // "Скрыть/Показать"
extern const std::string_view kMenuAbout;   // "О программе"
extern const std::string_view kMenuOff;     // "Выключить"
extern const std::string_view kMenuOn;      // "Включить"

}  // namespace server::pictures

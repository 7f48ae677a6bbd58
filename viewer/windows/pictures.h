// The pictures of the viewer's windows, PNG files built into the program (pictures/*.png).
#pragma once

#include <string_view>

namespace viewer::pictures {

extern const std::string_view kFolder;  // "Открыть папку с результатами"
extern const std::string_view kFind;    // "Поиск"
extern const std::string_view kAbout;   // the tool bar's "О программе"
extern const std::string_view kProtocol;  // "Просмотр протокола тестирования"
extern const std::string_view kHomePage;   // "Домашняя страница"
extern const std::string_view kEmail;      // "Написать письмо"
extern const std::string_view kAboutItem;  // the menu's "О программе"
extern const std::string_view kComplete;   // "Добавить данные к ФИО"
extern const std::string_view kLogo;       // the about box

}  // namespace viewer::pictures

// What the about boxes of the programs share: the maker's contacts with the group that shows
// them and opens its links, and the heading that the viewer's and the server's boxes show.
#pragma once

#include <string_view>

#include "rtl/text.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace about {

// The maker's contacts, the same for every program.
rtl::AnsiString HomePage();
rtl::AnsiString SupportEmail();

// Where a box puts its group "Контактная информация": its top and height (it spans the box, 8
// pixels in from either side), and the left edge, the first top and the spacing of its lines.
struct ContactGroupLayout {
  int top;
  int height;
  int lineLeft;
  int firstLineTop;
  int lineSpacing;
};

// The group's place below the maker's heading (TAboutBox::AddMakerHeading).
inline constexpr ContactGroupLayout kBelowMakerHeading{
    .top = 88, .height = 100, .lineLeft = 10, .firstLineTop = 24, .lineSpacing = 24};

// An about box "О программе" of fixed size with only a close box. Each program's box places its
// heading and its contact group through the calls below, and adds what it has of its own.
class TAboutBox : public ui::TForm {
 public:
  ui::TImage* Image1 = nullptr;
  ui::TLabel* Label1 = nullptr;  // the program's name
  ui::TLabel* Label2 = nullptr;
  ui::TLabel* Label3 = nullptr;
  ui::TGroupBox* GroupBox1 = nullptr;  // "Контактная информация"
  ui::TLabel* Label4 = nullptr;        // "Home Page  - "
  ui::TLabel* Label6 = nullptr;        // the home-page link
  ui::TLabel* Label5 = nullptr;        // "EmailSupport -"
  ui::TLabel* Label9 = nullptr;        // the e-mail link
  ui::TLabel* Label7 = nullptr;        // "ICQ Support - "
  ui::TLabel* Label8 = nullptr;        // the messenger number

  void Label6Click();  // opens the home page
  void Label9Click();  // opens a new e-mail to the support address

 protected:
  explicit TAboutBox(ui::TPosition position);

  // The 64 x 64 logo with the program's name in bold beside it over the maker's author and
  // copyright lines; the box as wide as its longest line, and at least minWidth.
  void AddMakerHeading(std::string_view logo, const rtl::AnsiString& name, int minWidth);
  // The group with its three lines, each caption followed by its value; the home page and the
  // e-mail address are links.
  void AddContactGroup(const ContactGroupLayout& layout);
};

}  // namespace about

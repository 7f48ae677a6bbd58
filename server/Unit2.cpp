/*
 * Builds the server's about box from the shared heading, with its logo and name, and the contact
 * group below it.
 */
#include "Unit2.h"

#include "pictures.h"

namespace server {

TForm2::TForm2(ServerProgram&) : TAboutBox(ui::poMainFormCenter) {
  Height = 200;
  AddMakerHeading(pictures::kLogo, "Quivora Server"_a, 300);
  AddContactGroup(about::kBelowMakerHeading);
}

}  // namespace server

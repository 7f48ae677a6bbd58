/*
 * Builds the about box, centred on the main form: logo heading, program name, contacts.
 */
#include "AboutForm_Unit.h"

#include "pictures.h"

namespace viewer {

TAboutForm::TAboutForm(ViewerProgram&) : TAboutBox(ui::poMainFormCenter) {
  Height = 200;
  AddMakerHeading(pictures::kLogo, "Программа - Scorvane"_a, 320);
  AddContactGroup(about::kBelowMakerHeading);
}

}  // namespace viewer

// The fixture of control tests: a shown 400 x 300 form with scripted dialogs. The application
// is made before the form, which cannot exist without it.
#pragma once

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "ui/forms.h"

namespace ui::testing {

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScriptedDialogs();
    form_.SetBounds(0, 0, 400, 300);
    form_.Show();
  }

  TApplication& application_ = TestApplication();
  TForm form_;
};

}  // namespace ui::testing

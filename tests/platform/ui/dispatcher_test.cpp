/*
 * Checks that exceptions from click handlers, from direct ui::Dispatch calls and from work posted
 * by other threads end up as error boxes while the event loop keeps running. The fixture sets the
 * application title and installs scripted dialogs, which record each box instead of showing it.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <stdexcept>
#include <thread>
#include <vector>

#include "rtl/errors.h"
#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "support/wait.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace {

using ui::testing::InstallScriptedDialogs;
using ui::testing::TestApplication;

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication().Title = "Quivora"_a;
    dialogs_ = &InstallScriptedDialogs();
  }
  ui::testing::ScriptedDialogs* dialogs_ = nullptr;
};

TEST_F(DispatcherTest, HandlerErrorGoesToTheDefaultErrorBoxAndTheWindowGoesOn) {
  ui::TForm form;
  auto* button = form.Add<ui::TButton>();
  button->SetBounds(10, 10, 80, 25);
  int clicks = 0;
  button->OnClick = [&] {
    // Only the first click throws. Its message becomes the box text, the application title becomes
    // the caption, and the kind is Error.
    if (++clicks == 1) throw rtl::EConvertError("'abc' - недопустимое целое"_a);
  };
  form.Show();

  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);

  EXPECT_EQ(clicks, 2);  // the loop survived the first click's error
  ASSERT_EQ(dialogs_->Boxes().size(), 1u);
  const auto& box = dialogs_->Boxes()[0];
  EXPECT_EQ(box.text, "'abc' - недопустимое целое"_a);
  EXPECT_EQ(box.caption, "Quivora"_a);
  EXPECT_EQ(box.kind, ui::BoxKind::Error);
}

TEST_F(DispatcherTest, ForeignExceptionsAreCaughtToo) {
  // Even an int, which has no message, produces a box with some non-empty text.
  ui::Dispatch([] { throw 42; });
  ASSERT_EQ(dialogs_->Boxes().size(), 1u);
  EXPECT_FALSE(dialogs_->Boxes()[0].text.empty());
}

TEST_F(DispatcherTest, WorkPostedFromAnotherThreadRunsOnTheUiThreadInOrder) {
  const auto uiThread = std::this_thread::get_id();
  std::vector<int> order;
  bool allOnUiThread = true;
  // All 100 tasks are posted before join. ProcessEventsUntil then runs the UI loop until every
  // task has run.
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i)
      ui::Application->Post([&, i] {
        allOnUiThread = allOnUiThread && std::this_thread::get_id() == uiThread;
        order.push_back(i);
        if (i == 50) throw std::runtime_error("posted work failed");
      });
  });
  poster.join();
  ASSERT_TRUE(ui::testing::ProcessEventsUntil([&] { return order.size() >= 100; }));

  EXPECT_TRUE(allOnUiThread);
  // Task 50 throws, yet every later task still runs, in posting order.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(order[std::size_t(i)], i);
  ASSERT_EQ(dialogs_->Boxes().size(), 1u);
  // The one box holds the runtime_error's message.
  EXPECT_EQ(dialogs_->Boxes()[0].text, "posted work failed");
}

}  // namespace

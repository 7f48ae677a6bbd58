// Every bundled demo test answered through to its end, one answer on every panel it shows.
#include <QTest>

#include <string>
#include <vector>

#include "rtl/convert.h"
#include "support/run_fixture.h"
#include "windows/Unit1.h"
#include "windows/Unit12.h"
#include "windows/Unit6.h"

namespace shell::testing {
namespace {

class DemoRunTest : public RunTest {
 protected:
  // Puts some answer on the panel of the shown question.
  void Answer() {
    TForm3& run = form3();
    auto tickFirst = [](ui::TCheckListBox& options) {
      options.SetFocus();
      options.ItemIndex = 0;
      QTest::keyClick(options.Widget(), Qt::Key_Space);
    };
    if (run.vybor->Visible() && run.Varianty->Items->Count() > 0) tickFirst(*run.Varianty);
    if (run.MTestPanel->Visible()) tickFirst(*run.MV);
    if (run.keyboard->Visible()) run.otvet->Text = "ответ"_a;
    if (run.opr->Visible()) run.TextEnd->Text = "слово"_a;
    if (run.soot->Visible()) {
      for (int i = 0; i < run.vlist->Items->Count(); ++i) {
        state().VUser.Add(run.vlist->Items->Get(i));
        state().Suser.Add(state().Slist[0] + "#");
      }
    }
    if (run.GalleryPanel->Visible()) {
      const ui::TRect r = run.Gallery->ThumbRect(0);
      QTest::mouseClick(run.Gallery->Viewport(), Qt::LeftButton, {},
                        QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    if (run.OblastPanel->Visible()) {
      state().PointChosen = true;
      state().ClickX = 5;
      state().ClickY = 5;
    }
  }
};

TEST_F(DemoRunTest, EveryDemoTestRunsThroughAllItsQuestions) {
  for (const char* test :
       {"География/Страны и столицы", "Информатика/Основы информатики", "Опросы/Школьная столовая",
        "Психология/Профориентация", "Психология/Темперамент"}) {
    SCOPED_TRACE(test);
    WriteSettings("[Settings]\r\nLanPath=" + std::string(QUIVORA_BINARY_DIR) + "/demo\r\n");
    Start();
    program->Form1->TreeView1->Selected = Node(test);
    program->Form1->Button1Click();
    program->Form12->yes->Checked = true;
    form2().fio->Text = "Иванов Иван"_a;
    form2().group->Text = "9Б"_a;
    form2().Button1->Click();
    ASSERT_TRUE(form3().Visible());

    const int count = state().voprosy.Count();
    for (int question = 0; question < count && !state().RunFinished; ++question) {
      ASSERT_EQ(state().CurIndex, question);
      // Pictures and sounds of the demo are there and load.
      EXPECT_TRUE(!form3().PictureShown || form3().image->Picture().Width() > 0);
      EXPECT_TRUE(!form3().AudioPanel->Visible() || form3().media->Opened());
      Answer();
      form3().Next->Click();
    }
    EXPECT_TRUE(state().RunFinished);
    for (const auto& box : dialogs->Boxes())
      EXPECT_TRUE(box.messageDialog) << rtl::ToUtf8(box.text);
    // One line per question, each carrying its number.
    const ui::TStrings& report = *form4().Report->Items;
    ASSERT_EQ(report.Count(), 5 + count);
    for (int question = 1; question <= count; ++question) {
      EXPECT_EQ(report.GetObject(4 + question), question);
      const rtl::AnsiString start = "Вопрос № "_a + rtl::IntToStr(question) + " = ";
      EXPECT_EQ(rtl::Pos(start, report.Get(4 + question)), 1);
    }
    if (state().TypeTest == "M") {
      EXPECT_EQ(state().SB_Last.Count(), count);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DemoRunTest, DemoTestWithAnExitPasswordIsLeftOnlyWithIt) {
  WriteSettings("[Settings]\r\nLanPath=" + std::string(QUIVORA_BINARY_DIR) + "/demo\r\n");
  Start();
  program->Form1->TreeView1->Selected = Node("География/Страны и столицы");
  program->Form1->Button1Click();
  program->Form12->yes->Checked = true;
  form2().fio->Text = "Иванов Иван"_a;
  form2().group->Text = "9Б"_a;
  form2().Button1->Click();
  ASSERT_TRUE(form3().Visible());
  for (const char* typed : {"", "Выход", "выход"}) {
    SCOPED_TRACE(typed);
    dialogs->AnswerNext(ui::BoxAnswer::Yes);
    dialogs->OnNextModal([&](ui::TForm& dialog) {
      program->Form6->pass->Text = rtl::FromUtf8(typed);
      program->Form6->Button1->Click();
      if (dialog.Visible() && endCode) dialog.Close();  // where the program would have ended
    });
    form3().ExitButton->Click();
    EXPECT_EQ(endCode.has_value(), std::string(typed) == "выход");
  }
}

}  // namespace
}  // namespace shell::testing

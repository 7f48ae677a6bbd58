// The protocol view's save as a plain text file.
#include "LogForm_Unit.h"
#include "formats/protocol_files.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

class ProtocolViewTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    WriteProtocol("Иванов", "9А", "Физика", 7);
    Start();
  }
  // Opens the selected protocol and presses "Сохранить" in it.
  void SaveOpenedProtocol() {
    dialogs->OnNextModal([this](ui::TForm& form) {
      program->LogForm->save_btn->Click();
      form.Close();
    });
    main().log_btn->Click();
  }
};

TEST_F(ProtocolViewTest, SavesTheShownTextAsPlainLinesAndSaysSo) {
  const rtl::AnsiString target = Folder() + "протокол.txt"_a;
  rtl::ReplaceFile(target, "old text that is replaced without a question");
  dialogs->SaveNext(ui::SaveDialogResult{target, 1});
  SaveOpenedProtocol();

  ASSERT_EQ(dialogs->SaveRequests().size(), 1u);
  EXPECT_EQ(dialogs->SaveRequests()[0].filter, "TXT Files (*.txt)|*.txt");
  EXPECT_EQ(dialogs->SaveRequests()[0].defaultExt, "txt");
  const std::string saved = rtl::ToUtf8(rtl::ReadWholeFile(target));
  EXPECT_TRUE(saved.starts_with(
      "Результаты тестирования по тесту: Физика от (14.12.2026\\10:05:33)\r\n\r\n"
      "Ф.И.О = Иванов\r\nГруппа = 9А\r\n\r\nВопрос № 1 = верно ( 100% ) [1]\r\n"));
  EXPECT_TRUE(
      saved.ends_with("Верные ответы = 7\r\nНеверные ответы = 3\r\n"
                      "Количество баллов = 7\r\nБаллы в процентах = 70 %\r\n"));
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  const ui::testing::RecordedBox& box = dialogs->Boxes()[0];
  EXPECT_EQ(box.owner, program->LogForm.get());
  EXPECT_EQ(rtl::ToUtf8(box.text), "Успешно сохранено!");
  EXPECT_EQ(box.caption, "Scorvane");
  EXPECT_EQ(box.kind, ui::BoxKind::Information);
}

TEST_F(ProtocolViewTest, ACancelledSaveWritesNothing) {
  dialogs->SaveNext(std::nullopt);
  SaveOpenedProtocol();
  EXPECT_EQ(FileNames().size(), 1u);
  EXPECT_TRUE(dialogs->Boxes().empty());
}

TEST_F(ProtocolViewTest, AFileThatCannotBeWrittenGetsTheErrorBoxAndNoSuccess) {
  dialogs->SaveNext(ui::SaveDialogResult{Folder() + "нет/протокол.txt"_a, 1});
  SaveOpenedProtocol();
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Error);
  EXPECT_NE(rtl::ToUtf8(dialogs->Boxes()[0].text), "Успешно сохранено!");
}

// Whatever a protocol holds between its line ends comes out byte for byte: every character of
// the code page (the no-break space and the one byte without a character included), tabs,
// blanks at the ends of lines and empty lines. Lone CRs and LFs end lines as CR LF does.
TEST_F(ViewerTest, TheSavedTextHoldsEveryByteOfTheProtocolsLines) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') everyByte += char(b);
  const std::string head =
      "Результаты тестирования по тесту: Физика от (14.12.2026\\10:05:33)\r\n\r\n"
      "Ф.И.О = Иванов\r\nГруппа = 9А\r\n"_a;
  const std::string body = everyByte + "\r\n\r\n\r\n\t a  \rb\nc";
  formats::protocol::WriteProtocolFile(Folder() + "Иванов_Физика_14.12.2026.qvl"_a, head + body);
  Start();
  const rtl::AnsiString target = Folder() + "протокол.txt"_a;
  dialogs->SaveNext(ui::SaveDialogResult{target, 1});
  dialogs->OnNextModal([this](ui::TForm& form) {
    program->LogForm->save_btn->Click();
    form.Close();
  });
  main().log_btn->Click();
  EXPECT_EQ(rtl::ReadWholeFile(target), head + everyByte + "\r\n\r\n\r\n\t a  \r\nb\r\nc\r\n");
}

TEST_F(ViewerTest, SavingAnEmptyProtocolViewAsksNothing) {
  Start();
  program->LogForm->save_btn->Click();
  EXPECT_TRUE(dialogs->SaveRequests().empty());
}

}  // namespace
}  // namespace viewer::testing

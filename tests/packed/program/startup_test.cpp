// Start-up of the packed shell: how it ends without a test, with a damaged one or beside
// another copy of the same test, and what its two one-shot timers show.
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "packed_fixture.h"
#include "rtl/process.h"
#include "support/run_fixture.h"
#include "windows/Unit12.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit5.h"
#include "windows/Unit9.h"

namespace packed::testing {
namespace {

// Writes the low 32 bits of value as four bytes, lowest first, so Int32(7) gives 07 00 00 00 and
// Int32(0x7FFFFFFF) gives FF FF FF 7F; a negative value wraps through the unsigned cast.
std::string Int32(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bits >> shift & 0xFF);
  return out;
}

// One start-up case: programFile builds the program file on the fixture, endCode is what Start
// must leave, and box, when set, is the text of the one warning box expected.
struct EndCase {
  const char* what;
  std::function<std::string(PackedTest&)> programFile;
  std::optional<int> endCode;  // none: the program runs
  const char* box;             // the one box shown, or none
};

class EndTest : public PackedTest, public ::testing::WithParamInterface<EndCase> {};

// endCode stays empty unless the program ends during Start, so comparing the optionals tells an
// end at once, and its code, from a program that runs.
TEST_P(EndTest, EndsAtOnceOrRuns) {
  const EndCase& c = GetParam();
  Start(c.programFile(*this));
  EXPECT_EQ(endCode, c.endCode);
  if (c.box) {
    // A case with a box must show exactly one, a warning captioned "Quivora"; a case without one
    // must show none at all.
    ASSERT_EQ(dialogs->Boxes().size(), 1u);
    EXPECT_EQ(dialogs->Boxes()[0].text, rtl::FromUtf8(c.box));
    EXPECT_EQ(dialogs->Boxes()[0].caption, "Quivora"_a);
    EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Warning);
  } else {
    EXPECT_TRUE(dialogs->Boxes().empty());
  }
}

// The one message shared by both damaged archives; each of them also ends with code 1.
const char* const kCannotOpen =
    "Произошла ошибка. Тест не может быть открыт. Приложение будет закрыто";

// The last argument names each instance by its what field, so every what must be unique and usable
// as a test name.
INSTANTIATE_TEST_SUITE_P(
    Programs, EndTest,
    ::testing::Values(EndCase{"NoArchive",
                              [](PackedTest& t) {
                                // Only bytes with no "RDA_ARC" trailer: the program finds no test
                                // and ends with 0, silently.
                                return t.WriteProgram(
                                    "\x7F"
                                    "ELF only");
                              },
                              0, nullptr},
                      EndCase{"EmptyArchive",
                              [](PackedTest& t) {
                                // A trailer that counts zero items is treated like no archive: end
                                // code 0 and no box.
                                return t.WriteProgram("program" + Int32(7) + Int32(0) + "RDA_ARC");
                              },
                              0, nullptr},
                      // The trailer counts two items where the file holds one.
                      EndCase{"Truncated",
                              [](PackedTest& t) {
                                // The trailer's count of 2 does not match the item bytes before
                                // it, so reading the archive fails and the cannot-open warning
                                // shows.
                                return t.WriteProgram("program" + Int32(1) + Int32(2) + "a" + "b" +
                                                      Int32(7) + Int32(2) + "RDA_ARC");
                              },
                              1, kCannotOpen},
                      EndCase{"DataPastTheEnd",
                              [](PackedTest& t) {
                                // The length field claims 0x7FFFFFFF bytes for an item in a file
                                // only a few dozen bytes long, which must end with code 1 and the
                                // same warning.
                                return t.WriteProgram("program" + Int32(2) + Int32(0x7FFFFFFF) +
                                                      "t.qv" + Int32(7) + Int32(1) + "RDA_ARC");
                              },
                              1, kCannotOpen},
                      EndCase{"SecondCopy",
                              [](PackedTest& t) {
                                // This process claims the name first, so the packed test with the
                                // same "Lauch" finds it taken and ends with 0, with no box.
                                EXPECT_TRUE(rtl::ClaimSingleInstance("География 7А"_a));
                                return t.Pack({{"Lauch", "География 7А"}});
                              },
                              0, nullptr},
                      EndCase{"OtherTestRunning",
                              [](PackedTest& t) {
                                // A different name is claimed, so the packed test with "География
                                // 7А" still runs.
                                EXPECT_TRUE(rtl::ClaimSingleInstance("История 7А"_a));
                                return t.Pack({{"Lauch", "География 7А"}});
                              },
                              std::nullopt, nullptr},
                      EndCase{"NoGuard",
                              [](PackedTest& t) {
                                // An empty "Lauch" claims nothing, so the program runs.
                                return t.Pack({{"Lauch", ""}});
                              },
                              std::nullopt, nullptr}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

// Before Timer1 ticks, the personal data window is already the main form but fully transparent,
// and Timer2 stays off because the test has no "Ins" key.
TEST_F(PackedTest, FirstTickRevealsThePersonalDataOfTheTest) {
  Start(Pack({{"Fio", "Фамилия и имя ученика"}, {"Group", "Класс"}}, "История 7А.qv"));
  shell::TForm2& data = *program->Shell.Form2;
  EXPECT_EQ(program->Shell.Application.MainForm(), &data);
  EXPECT_TRUE(data.AlphaBlend());
  EXPECT_EQ(data.AlphaBlendValue(), 0);
  EXPECT_FALSE(program->Timer2.Enabled());
  // The test's name is its file name without ".qv".
  EXPECT_EQ(program->Shell.TestName, "История 7А"_a);

  // Timer1 is one-shot: its tick turns it off and makes the window opaque, showing the Fio and
  // Group texts as the field captions.
  program->Timer1.Tick();
  EXPECT_FALSE(program->Timer1.Enabled());
  EXPECT_TRUE(data.Visible());
  EXPECT_FALSE(data.AlphaBlend());
  EXPECT_EQ(data.AlphaBlendValue(), 255);
  EXPECT_TRUE(data.Button1->Visible());
  EXPECT_FALSE(data.Button3->Visible());
  EXPECT_TRUE(data.AboutButton->Visible());
  EXPECT_EQ(data.pole1->Caption(), "Фамилия и имя ученика"_a);
  EXPECT_EQ(data.pole2->Caption(), "Класс"_a);
  // The caption wider than the room before the field moves both fields right.
  EXPECT_EQ(data.fio->Left(), data.pole1->Width() + 15);
  EXPECT_EQ(data.group->Left(), data.fio->Left());
  EXPECT_EQ(data.group->Width(), data.fio->Width());
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// The test's name is the piece of the save's name between the taker's and the date, cleaned as
// any other; even "..", from the item "...qv", saves.
TEST_F(PackedTest, ATestNamedTwoDotsSavesItsRunAsAnyOther) {
  const std::string packed = Pack({{"AutoSavePath", "Результаты"}}, "...qv");
  // The results folder is made beside the packed program, where this test looks for the save.
  const std::filesystem::path results = std::filesystem::path(packed).parent_path() / "Результаты";
  std::filesystem::create_directory(results);
  StartRun(packed);
  ASSERT_EQ(program->Shell.TestName, "..");
  // Ticking the first choice and pressing Next answers the only question, which finishes the run
  // and triggers the automatic save.
  shell::testing::TickFirstOption(*program->Shell.Form3->Varianty);
  program->Shell.Form3->Next->Click();
  ASSERT_TRUE(program->Shell.State.RunFinished);
  EXPECT_TRUE(dialogs->Boxes().empty());
  std::vector<std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(results))
    saved.push_back(entry.path().filename().string());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].starts_with("Иванов Иван_.._") && saved[0].ends_with(".txt")) << saved[0];
}

// A temporary folder that takes no folder gives way to the user's runtime folder: a test of a
// picture shows it; with no place at all the taker is told what is wrong, not that the test is.
TEST_F(PackedTest, TheMediaFolderFallsBackToThePrivatePlaces) {
  const std::string packed =
      PackIni("[Questions]\n[В1]\nVopros=?\nNumberOtvet=2\n1=да\n2=нет\nMedia=a.png\n",
              {{"a.png", Png(30, 20)}});
  ::setenv("TMPDIR", (folder + "/none").c_str(), 1);
  StartRun(packed);
  EXPECT_TRUE(dialogs->Boxes().empty());
  ASSERT_TRUE(program->MediaFolder);
  EXPECT_EQ(std::filesystem::path(rtl::SystemPath(program->MediaFolder->Path())).parent_path(),
            folder + "/run");
  EXPECT_TRUE(program->Shell.Form3->PictureShown);
  EXPECT_EQ(program->Shell.Form3->image->Picture().Width(), 30);
  // Destroying the first program first lets it remove its media folder before the second start.
  program.reset();

  ::unsetenv("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR and with XDG_CACHE_HOME naming a file, no private place is left; the
  // box then names TMPDIR's path, not the test.
  std::ofstream(folder + "/file") << "not a folder";
  ::setenv("XDG_CACHE_HOME", (folder + "/file").c_str(), 1);
  Start(packed);
  EXPECT_EQ(endCode, 1);
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  EXPECT_EQ(
      rtl::ToUtf8(dialogs->Boxes()[0].text),
      "Не удалось создать временную папку для медиафайлов теста: в папке временных файлов \"" +
          folder +
          "/none\" (переменная TMPDIR) её создать нельзя, а других личных папок "
          "пользователя нет. Приложение будет закрыто");
  EXPECT_EQ(dialogs->Boxes()[0].kind, ui::BoxKind::Warning);
}

// A test with no keys shows the personal data window with only Timer1's tick, with no password and
// no instruction.
TEST_F(PackedTest, TheNameTakesDigitsAndTheQuestionMarkShowsTheAboutBox) {
  Start(Pack({}));
  program->Timer1.Tick();
  shell::TForm2& data = *program->Shell.Form2;
  data.fio->SetFocus();
  // Typed key by key, so the digit passes through the field's input handling, not just a set Text.
  QTest::keyClicks(data.fio->Widget(), "Ivan 2");
  EXPECT_EQ(data.fio->Text(), "Ivan 2");

  data.AboutButton->Click();
  ASSERT_EQ(dialogs->ModalForms().size(), 1u);
  EXPECT_EQ(dialogs->ModalForms()[0], program->Shell.Form5.get());
}

TEST_F(PackedTest, TheInstructionOpensOnceByItselfAndItsTickAllowsTheStart) {
  // Each "#" ends a line, and the empty piece between "##" is dropped, giving three lines of CRLF
  // each.
  Start(Pack({{"Ins", "Первое##Второе#Третье"}}));
  shell::TForm2& data = *program->Shell.Form2;
  EXPECT_FALSE(data.Button1->Visible());
  EXPECT_TRUE(data.Button3->Visible());
  // With an instruction, Button3 stands where Button1 will be, and Timer2 is armed to open it.
  ASSERT_TRUE(program->Timer2.Enabled());

  rtl::AnsiString shown;
  // The scripted handler copies the instruction text, ticks "yes" as the taker would and closes
  // the window.
  dialogs->OnNextModal([&](ui::TForm& form) {
    shown = program->Shell.Form12->Ins->Text;
    program->Shell.Form12->yes->Checked = true;
    form.Close();
  });
  // The instruction may come first, while the personal data is still transparent.
  program->Timer2.Tick();
  // Timer2 ticked both before and after Timer1 must still open the instruction only once: exactly
  // one modal form is recorded.
  program->Timer1.Tick();
  program->Timer2.Tick();
  ASSERT_EQ(dialogs->ModalForms().size(), 1u);
  EXPECT_EQ(dialogs->ModalForms()[0], program->Shell.Form12.get());
  EXPECT_EQ(shown, "Первое\r\nВторое\r\nТретье\r\n"_a);
  EXPECT_TRUE(data.Button1->Visible());
  EXPECT_FALSE(data.Button3->Visible());
  EXPECT_TRUE(data.Visible());
}

// Text typed into the start password window, and whether the program must end after it.
struct PasswordCase {
  const char* typed;
  bool ends;
};

class StartPasswordTest : public PackedTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(StartPasswordTest, OnlyTheExactPasswordShowsThePersonalData) {
  const PasswordCase& c = GetParam();
  Start(Pack({{"PassTest", "Тайна"}}));
  shell::TForm2& data = *program->Shell.Form2;
  shell::TForm9& password = *program->Shell.Form9;
  // Showing the window first makes the later check that it is hidden meaningful.
  data.Show();  // as the message loop shows the main window, still transparent

  program->Timer1.Tick();
  EXPECT_TRUE(password.Visible());
  EXPECT_FALSE(data.Visible());
  EXPECT_EQ(password.pass->Text(), "");

  password.pass->Text = rtl::FromUtf8(c.typed);
  password.Button1->Click();
  if (c.ends) {
    EXPECT_EQ(endCode, 0);
  } else {
    EXPECT_EQ(endCode, std::nullopt);
    EXPECT_FALSE(password.Visible());
    EXPECT_TRUE(data.Visible());
    EXPECT_FALSE(data.AlphaBlend());
  }
  EXPECT_TRUE(dialogs->Boxes().empty());
}

// Only the exact text passes; a change of case, an empty field or a trailing space each end with
// code 0 and no box.
INSTANTIATE_TEST_SUITE_P(Typed, StartPasswordTest,
                         ::testing::Values(PasswordCase{"Тайна", false},
                                           PasswordCase{"тайна", true}, PasswordCase{"", true},
                                           PasswordCase{"Тайна ", true}));

// Closing the password window without an answer ends the program with 0, like a wrong password.
TEST_F(PackedTest, ClosingTheStartPasswordEndsTheProgram) {
  Start(Pack({{"PassTest", "Тайна"}}));
  program->Timer1.Tick();
  program->Shell.Form9->Close();
  EXPECT_EQ(endCode, 0);
}

}  // namespace
}  // namespace packed::testing

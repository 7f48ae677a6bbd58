// Test files whose numbers or sizes once held the start or the display for as long as they
// said: a count of options far beyond any file, very many themes, a question text of one word
// a megabyte long, and a text of very many lines. Each opens, starts and shows its question.
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <string>

#include "support/run_fixture.h"

namespace shell::testing {
namespace {

using Lines = std::vector<std::string>;

// Builds one choice section whose text holds only options 1 and 2, whatever count numberOtvet
// claims; the count is a string so that a value at the int limit goes into the file exactly as
// written.
std::string ChoiceQuestion(const std::string& section, const std::string& numberOtvet) {
  return "[" + section + "]\nVopros=Выберите\nTypeOtvet=0\nNumberOtvet=" + numberOtvet +
         "\n1=альфа\n2=бета\n";
}

// What the memo shows of its one paragraph: the lines it is laid out in, none wider than the
// memo's text area.
struct Layout {
  int lines = 0;
  bool fits = true;
};

// Only the document's first block is read, since the memo is expected to hold one paragraph. fits
// starts true and is ANDed with each line's natural width against the viewport width; a layout
// with zero lines leaves it true.
Layout LayoutOf(const QPlainTextEdit& edit) {
  const QTextBlock block = edit.document()->firstBlock();
  const QTextLayout* layout = block.layout();
  Layout result{layout->lineCount(), true};
  for (int i = 0; i < layout->lineCount(); ++i)
    result.fits = result.fits && layout->lineAt(i).naturalTextWidth() <= edit.viewport()->width();
  return result;
}

// 2147483647 is the largest 32-bit int. The refusal comes while starting, so the box's owner is
// form2, form2 stays shown and the testing window never opens.
TEST_F(RunTest, AnOptionCountBeyondThePanelIsRefusedAtTheStart) {
  OpenAndStart("[Questions]\n" + ChoiceQuestion("В1", "2147483647"));
  // Exactly one box: the over-large count is reported once, with no further error after it.
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  const auto& box = dialogs->Boxes().back();
  EXPECT_EQ(rtl::ToUtf8(box.text),
            "Вопрос № 1 не может быть показан: число вариантов ответа (2147483647) больше "
            "допустимого (10000).");
  EXPECT_EQ(rtl::ToUtf8(box.caption), "Quivora");
  EXPECT_EQ(box.owner, &form2());
  EXPECT_EQ(box.kind, ui::BoxKind::Warning);
  EXPECT_TRUE(form2().Visible());
  EXPECT_FALSE(form3().Visible());
}

// The first question is valid and shown with its two options. Only the move to the second, whose
// count of 10001 is one above the limit in the message, raises the box.
TEST_F(RunTest, AnOptionCountBeyondThePanelIsRefusedForALaterQuestion) {
  OpenAndStart("[Questions]\n" + ChoiceQuestion("В1", "2") + ChoiceQuestion("В2", "10001"));
  ASSERT_TRUE(form3().Visible());
  EXPECT_EQ(Utf8Lines(*form3().Varianty->Items), (Lines{"альфа", "бета"}));
  form3().ShowNextQuestion();
  ASSERT_EQ(dialogs->Boxes().size(), 1u);
  const auto& box = dialogs->Boxes().back();
  EXPECT_EQ(rtl::ToUtf8(box.text),
            "Вопрос № 2 не может быть показан: число вариантов ответа (10001) больше "
            "допустимого (10000).");
  // This time the box belongs to the testing window, which stays open on question 2.
  EXPECT_EQ(box.owner, &form3());
  EXPECT_EQ(Counter(), "Вопрос № 2   из   2");
  // The list is emptied rather than left holding the first question's options.
  EXPECT_EQ(form3().Varianty->Items->Count(), 0);
}

// 10000 is the limit quoted in the refusal, so this count is accepted with no box and lists
// exactly 10000 entries.
TEST_F(RunTest, TheLargestOptionCountIsListedWhole) {
  OpenAndStart("[Questions]\n" + ChoiceQuestion("В1", "10000"));
  ASSERT_TRUE(form3().Visible());
  EXPECT_TRUE(dialogs->Boxes().empty());
  const Lines options = Utf8Lines(*form3().Varianty->Items);
  ASSERT_EQ(options.size(), 10000u);
  EXPECT_EQ(options[0], "альфа");
  // A missing option key repeats the one before it.
  EXPECT_EQ(options[1], "бета");
  // The repetition carries all the way to entry 9999, so each of the 9998 absent keys repeats
  // "бета".
  EXPECT_EQ(options.back(), "бета");
}

// 20000 themes with two questions each make a file of about 80000 lines.
TEST_F(RunTest, ATestOfVeryManyThemesStartsWithEveryThemeListed) {
  constexpr int kThemes = 20000;
  std::string ini = "[Questions]\nKolvoType=1\n[Themes]\n";
  for (int t = 0; t < kThemes; ++t) ini += "Тема" + std::to_string(t) + "=1\n";
  // Two questions per theme, one of them drawn.
  for (int t = 0; t < kThemes; ++t)
    for (const char* half : {"а", "б"})
      ini += "[В" + std::to_string(t) + half + "]\nVopros=Вопрос\nNumberOtvet=1\n1=да\nTheme=Тема" +
             std::to_string(t) + "\n";
  OpenAndStart(ini);
  ASSERT_TRUE(form3().Visible());
  // themelist and TBalls are each expected to hold one entry per theme, and voprosy one drawn
  // question per theme.
  ASSERT_EQ(state().themelist.Count(), kThemes);
  EXPECT_EQ(rtl::ToUtf8(state().themelist[0]), "Тема0");
  EXPECT_EQ(rtl::ToUtf8(state().themelist[kThemes - 1]), "Тема19999");
  EXPECT_EQ(state().TBalls.Count(), kThemes);
  // One question of each theme, the themes in order.
  EXPECT_EQ(Counter(), "Вопрос № 1   из   20000");
  ASSERT_EQ(state().voprosy.Count(), kThemes);
  // Only the first, second and last themes are spot-checked. Each drawn name must be the "а" or
  // "б" question of theme t, which also shows that the draw kept the themes in order.
  for (const int t : {0, 1, kThemes - 1}) {
    const std::string drawn = rtl::ToUtf8(state().voprosy[t]);
    EXPECT_TRUE(drawn == "В" + std::to_string(t) + "а" || drawn == "В" + std::to_string(t) + "б")
        << drawn;
  }
}

// 1 << 20 is 1048576 'w' characters with no blank. QuestionLines must still give it as one whole
// line.
TEST_F(RunTest, AMegabyteWordIsShownWholeAndWrapped) {
  const std::string word(1 << 20, 'w');
  OpenAndStart("[Questions]\n[В1]\nVopros=" + word + "\nNumberOtvet=1\n1=да\n");
  ASSERT_TRUE(form3().Visible());
  EXPECT_EQ(QuestionLines(), (Lines{word}));
  const auto& edit = *static_cast<QPlainTextEdit*>(form3().vopros->Widget());
  const Layout layout = LayoutOf(edit);
  // More than 1000 laid-out lines, each fitting the viewport, means the memo breaks inside the
  // word.
  EXPECT_GT(layout.lines, 1000);
  EXPECT_TRUE(layout.fits);
}

// 200 repetitions of "слово " make a text that ends in a blank.
TEST_F(RunTest, WordsOfAnOrdinaryTextWrapWhole) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "слово ";
  OpenAndStart("[Questions]\n[В1]\nVopros=" + text + "\nNumberOtvet=1\n1=да\n");
  const auto& edit = *static_cast<QPlainTextEdit*>(form3().vopros->Widget());
  const QTextLayout* layout = edit.document()->firstBlock().layout();
  ASSERT_GT(layout->lineCount(), 1);
  // Every line ends after a blank, none inside a word.
  for (int i = 0; i + 1 < layout->lineCount(); ++i) {
    const QTextLine line = layout->lineAt(i);
    EXPECT_EQ(edit.document()->firstBlock().text().at(line.textStart() + line.textLength() - 1),
              QChar(' '))
        << i;
  }
}

// In HTML mode the word sits inside <p>. DocumentText must give back just the word, and the view
// must be set to WrapAnywhere so the word can break.
TEST_F(RunTest, AHugeHtmlWordIsShownWhole) {
  const std::string word(1 << 20, 'h');
  OpenAndStart("[Questions]\nHTML=1\n[В1]\nVopros=<p>" + word + "</p>\nNumberOtvet=1\n1=да\n");
  ASSERT_TRUE(form3().Visible());
  EXPECT_EQ(rtl::ToUtf8(form3().VoprosHTML->DocumentText()), word);
  const auto* view = qobject_cast<QTextBrowser*>(form3().VoprosHTML->Widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->wordWrapMode(), QTextOption::WrapAnywhere);
}

// In a version 3 text '#' splits lines. 100000 pieces of "#строка i" must give exactly 100000
// lines, the first being "строка 0", so the leading '#' opens no empty line.
TEST_F(RunTest, AVersionThreeTextOfVeryManyLinesIsShownWhole) {
  constexpr int kLines = 100000;
  std::string vopros;
  for (int i = 0; i < kLines; ++i) vopros += "#строка " + std::to_string(i);
  OpenAndStart("[Questions]\n[Version]\nVersion=3\n[В1]\nVopros=" + vopros +
               "\nNumberOtvet=1\n1=да\n");
  ASSERT_TRUE(form3().Visible());
  const Lines lines = QuestionLines();
  ASSERT_EQ(lines.size(), std::size_t{kLines});
  EXPECT_EQ(lines[0], "строка 0");
  EXPECT_EQ(lines.back(), "строка 99999");
}

// FontSize is at the int maximum. The text must come through unchanged, and grabbing the window
// must give a non-null pixmap.
TEST_F(RunTest, TheLargestFontSizeShowsTheQuestion) {
  OpenAndStart(
      "[Questions]\nFont=DejaVu Sans\nFontSize=2147483647\n[В1]\nVopros=Привет\nNumberOtvet=1\n"
      "1=да\n");
  ASSERT_TRUE(form3().Visible());
  EXPECT_EQ(QuestionLines(), (Lines{"Привет"}));
  EXPECT_FALSE(form3().Widget()->grab().isNull());
}

}  // namespace
}  // namespace shell::testing

/*
 * Checks the ui control wrappers through their properties and through real Qt input sent with
 * QTest. Each test adds controls to the fixture's form_, sets properties as application code
 * would, and reads back either the property or the Qt widget returned by Widget(). Handlers such
 * as OnKeyPress, OnChange and OnClick are checked for when they run and what they see. Text
 * crosses the wrapper as code-page strings and reaches Qt as Unicode.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

#include "support/form_test.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace {

// Types text as key presses; QTest's own helper takes ASCII only.
void Type(QWidget* widget, const QString& text) {
  // Key_unknown together with the character as the event text lets Cyrillic letters be typed as
  // well.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
}

using ControlsTest = ui::testing::FormTest;

TEST_F(ControlsTest, LabelWidthFollowsTextAndFontAtOnceAndShowsMarkupAsText) {
  auto* label = form_.Add<ui::TLabel>();
  label->Caption = "Ф.И.О"_a;
  // The property converts to its int value here and is called as Width() further down; both read
  // the current width.
  const int plain = label->Width;
  EXPECT_EQ(plain,
            QFontMetrics(label->Widget()->font()).horizontalAdvance(QString::fromUtf8("Ф.И.О")));

  label->Caption = "Фамилия, имя и отчество"_a;
  const int longer = label->Width;
  EXPECT_GT(longer, plain);

  label->Font->Style = ui::fsBold;
  EXPECT_GT(label->Width(), longer);

  label->Font->Style = 0;
  label->Caption = "<b>x</b>"_a;
  // The width is that of the literal "<b>x</b>", so the tags are shown as text, not as markup.
  EXPECT_EQ(label->Width(), QFontMetrics(label->Widget()->font()).horizontalAdvance("<b>x</b>"));

  label->AutoSize = false;
  label->Width = 10;
  label->Caption = "Гораздо более длинная подпись"_a;
  // With AutoSize off, the width of 10 stays even when the caption grows.
  EXPECT_EQ(label->Width(), 10);
}

TEST_F(ControlsTest, AutoSizedLabelKeepsFittingItsCaptionWhateverBoundsItIsGiven) {
  auto* label = form_.Add<ui::TLabel>();
  label->Caption = "Ф.И.О"_a;
  const QFontMetrics metrics(label->Widget()->font());
  const int fitted = metrics.horizontalAdvance(QString::fromUtf8("Ф.И.О"));

  // A width of 0 in SetBounds is replaced by the fitted width, and the height is the font's
  // height.
  label->SetBounds(12, 28, 0, 16);
  EXPECT_EQ(label->Left(), 12);
  EXPECT_EQ(label->Top(), 28);
  EXPECT_EQ(label->Width(), fitted);
  EXPECT_EQ(label->Height(), metrics.height());
  label->Width = 300;
  EXPECT_EQ(label->Width(), fitted);

  // A wrapped label keeps the width it is given and takes the height of its lines.
  label->WordWrap = true;
  label->Caption = "Завершите фразу, используя предложенные слова"_a;
  label->SetBounds(12, 28, 60, 0);
  EXPECT_EQ(label->Width(), 60);
  EXPECT_GE(label->Height(), 2 * metrics.lineSpacing());
}

TEST_F(ControlsTest, LabelFollowsTheFontOfItsForm) {
  auto* label = form_.Add<ui::TLabel>();
  label->Caption = "Группа"_a;
  const int before = label->Width;
  // The label has no font size of its own that would block this, so doubling the form's size
  // widens it.
  form_.Font->Size = label->Font->Size * 2;
  EXPECT_GT(label->Width(), before);
}

TEST_F(ControlsTest, KeyPressMayDropOrReplaceTypedCharacters) {
  auto* fio = form_.Add<ui::TEdit>();
  // The key arrives by reference as a code-page char. Setting it to 0 drops the character, and any
  // other value replaces it. So "Иван1ов_2" loses "1" and "2" and has its "_" replaced by a space.
  fio->OnKeyPress = [](char& key) {
    if (key >= '0' && key <= '9') key = 0;
    if (key == '_') key = ' ';
  };
  fio->SetFocus();
  Type(fio->Widget(), QString::fromUtf8("Иван1ов_2"));
  EXPECT_EQ(fio->Text(), "Иванов "_a);

  fio->Text = "Петров 3"_a;  // text set by code is not filtered
  EXPECT_EQ(fio->Text(), "Петров 3"_a);
}

TEST_F(ControlsTest, EditKeepsItsLimitAndHidesAPassword) {
  auto* edit = form_.Add<ui::TEdit>();
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  edit->MaxLength = 4;
  QTest::keyClicks(line, "abcdef");
  // Typing stops at four characters.
  EXPECT_EQ(edit->Text(), "abcd");
  edit->Text = "123456";  // text set by code is kept whole, and typing adds nothing to it
  QTest::keyClicks(line, "7");
  EXPECT_EQ(edit->Text(), "123456");
  // Backspace still deletes from text longer than the limit.
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "12345");
  edit->Text = "abcd";
  // With no password character set, the widget is in normal echo mode.
  EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(line->displayText(), "abcd");
  // Each character shows as the password character, whatever the style draws otherwise.
  edit->PasswordChar = '*';
  EXPECT_EQ(edit->Text(), "abcd");
  EXPECT_EQ(line->displayText(), "****");
  edit->PasswordChar = '#';
  EXPECT_EQ(line->displayText(), "####");
  // '\0' turns the mask off again.
  edit->PasswordChar = '\0';
  EXPECT_EQ(line->displayText(), "abcd");
}

TEST_F(ControlsTest, EditChangeRunsForTypedAndSetText) {
  auto* edit = form_.Add<ui::TEdit>();
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  QTest::keyClicks(edit->Widget(), "ab");
  edit->Text = "x"_a;
  // Two typed keys and one assignment by code make three OnChange calls.
  EXPECT_EQ(changes, 3);
}

TEST_F(ControlsTest, ButtonClickFromCodeRunsOnClickEvenWhenHidden) {
  auto* load = form_.Add<ui::TButton>();
  load->Visible = false;
  int clicks = 0;
  load->OnClick = [&] { ++clicks; };
  // Click() runs OnClick even though the button is hidden.
  load->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, CheckBoxRunsOnClickForEveryChange) {
  auto* yes = form_.Add<ui::TCheckBox>();
  yes->SetBounds(10, 10, 200, 20);
  yes->Caption = "С инструкцией ознакомлен (а)"_a;
  std::vector<bool> seen;
  yes->OnClick = [&] { seen.push_back(yes->Checked); };
  // A real mouse click checks the box, so OnClick sees true; the assignment of false by code sees
  // false.
  QTest::mouseClick(yes->Widget(), Qt::LeftButton);
  yes->Checked = false;
  yes->Checked = false;  // no change, no event
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, MemoLinesAndTextUseCrLfAndStayPlain) {
  auto* memo = form_.Add<ui::TMemo>();
  memo->ReadOnly = true;
  memo->ScrollBars = ui::ssVertical;
  memo->Text = "<b>Первая</b>\r\nВторая\r\n"_a;
  ASSERT_EQ(memo->Lines->Count(), 2);
  // The tags stay literal text inside the line.
  EXPECT_EQ(memo->Lines->Strings[0](), "<b>Первая</b>"_a);
  memo->Lines->Add("Третья"_a);
  // The memo's Text joins lines with CRLF but adds none after the last line. Lines->Text does add
  // one after the last line.
  EXPECT_EQ(memo->Text(), "<b>Первая</b>\r\nВторая\r\nТретья"_a);
  // The Qt widget keeps LF line ends and plain text.
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText(),
            QString::fromUtf8("<b>Первая</b>\nВторая\nТретья"));
  memo->Clear();
  EXPECT_EQ(memo->Lines->Count(), 0);
}

// The lines read back are those of the text as it stands after every kind of change.
TEST_F(ControlsTest, MemoLinesFollowTheTextThroughEveryChange) {
  auto* memo = form_.Add<ui::TMemo>();
  memo->Text = "один\r\nдва"_a;
  ASSERT_EQ(memo->Lines->Count(), 2);
  memo->SetFocus();
  auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, "3");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "x");
  // Typing "3", Return and "x" at the end gives the lines "один", "два3" and "x", and each is
  // followed by CRLF here.
  EXPECT_EQ(memo->Lines->Text(), "один\r\nдва3\r\nx\r\n"_a);
  memo->Lines->Strings[0] = "раз"_a;
  memo->Lines->Delete(2);
  EXPECT_EQ(memo->Lines->Count(), 2);
  EXPECT_EQ(memo->Lines->Strings[1](), "два3"_a);
  EXPECT_EQ(memo->Lines->Text(), "раз\r\nдва3\r\n"_a);
  // A lone CR splits lines here as it does in SetText, so "b" becomes the second line.
  memo->Lines->Text = "a\rb\r\n"_a;
  EXPECT_EQ(memo->Lines->Strings[1](), "b"_a);
  EXPECT_EQ(memo->Text(), "a\r\nb"_a);
}

// Setting the same value twice fires no second event. 9000 is above Max, so the position is
// clamped to 5000 and that is reported. Lowering Max to 3000 pulls the position down and reports
// 3000. Home moves to 0.
TEST_F(ControlsTest, TrackBarKeepsItsPositionInRangeAndTellsEveryChange) {
  auto* bar = form_.Add<ui::TTrackBar>();
  bar->SetBounds(0, 0, 200, 30);
  std::vector<int> changes;
  bar->OnChange = [&] { changes.push_back(bar->Position); };

  bar->Max = 5000;
  bar->Position = 1200;
  bar->Position = 1200;  // no change, no event
  bar->Position = 9000;
  bar->Max = 3000;  // moves the position with it
  bar->SetFocus();
  QTest::keyClick(bar->Widget(), Qt::Key_Home);  // the user's move
  EXPECT_EQ(changes, (std::vector<int>{1200, 5000, 3000, 0}));
}

TEST_F(ControlsTest, ImagePlacesItsPictureAndReportsPressesInItsCoordinates) {
  QImage wide(200, 100, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  auto* img = form_.Add<ui::TImage>();
  img->SetBounds(10, 10, 100, 100);
  img->Picture = ui::TBitmap(wide);

  struct Case {
    bool stretch, proportional, center;
    ui::TRect expected;
  };
  // The picture is 200 x 100 in a 100 x 100 control. Stretch alone fills the control. Adding
  // Proportional scales by 0.5 to 100 x 50 at the top. Center without Stretch places the picture
  // at (100 - 200) / 2 = -50. With Proportional and Center it is also centred vertically at (100 -
  // 50) / 2 = 25.
  const Case cases[] = {
      {false, false, false, {0, 0, 200, 100}},  // as it is, cut by the control
      {true, false, false, {0, 0, 100, 100}},   {true, true, false, {0, 0, 100, 50}},
      {false, true, true, {0, 25, 100, 75}},  // too large: shrunk even without Stretch
      {false, false, true, {-50, 0, 150, 100}},
  };
  for (const Case& c : cases) {
    img->Stretch = c.stretch;
    img->Proportional = c.proportional;
    img->Center = c.center;
    ui::TRect r = img->DestRect();
    EXPECT_EQ(r.Left, c.expected.Left);
    EXPECT_EQ(r.Top, c.expected.Top);
    EXPECT_EQ(r.Right, c.expected.Right);
    EXPECT_EQ(r.Bottom, c.expected.Bottom);
  }

  // AutoSize takes the picture's own size.
  img->AutoSize = true;
  EXPECT_EQ(img->Width(), 200);
  EXPECT_EQ(img->Height(), 100);

  int x = -1, y = -1;
  img->OnMouseDown = [&](ui::TMouseButton, ui::TShiftState, int px, int py) {
    x = px;
    y = py;
  };
  // The press at (120, 45) comes back unchanged: it is in the control's own coordinates, which are
  // 200 wide after AutoSize.
  QTest::mousePress(img->Widget(), Qt::LeftButton, {}, QPoint(120, 45));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 45);

  // Assigning an empty TBitmap clears the picture.
  img->Picture = ui::TBitmap();
  EXPECT_TRUE(img->Picture().Empty());
}

}  // namespace

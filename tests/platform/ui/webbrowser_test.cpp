/*
 * Checks a browser control built on a text browser. It tests which image sources it resolves: only
 * files under BaseFolder, matched regardless of letter case or percent-escaping. It also tests
 * that a document takes its pictures from the folder set when it is written, that each write is
 * read as HTML and replaces the text, and that clicked links are reported but not followed. Each
 * test writes pictures into a temporary folder with a media subfolder. It then compares the image
 * the document holds for a source with the count of near-green pixels on the grabbed viewport.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <vector>

#include "pictures.h"
#include "support/scripted_dialogs.h"
#include "support/test_application.h"
#include "ui/forms.h"
#include "ui/qtext.h"
#include "ui/webbrowser.h"

namespace {

// The two colours differ by far more than 24 in each channel, so a count near one never includes
// the other.
const QColor kGreen(20, 190, 40);
const QColor kBlue(30, 40, 200);

class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::InstallScriptedDialogs();
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir(root_.path()).mkpath("media"));
    form_.SetBounds(0, 0, 500, 400);
    browser_ = form_.Add<ui::TWebBrowser>();
    browser_->SetBounds(0, 0, 500, 400);
    // BaseFolder points at the media subfolder, so files written directly under root_ count as
    // outside for the refusal cases.
    browser_->BaseFolder = Media();
    form_.Show();
  }

  rtl::AnsiString Media() const { return ui::FromQString(root_.path() + "/media"); }
  QString MediaPath(const QString& name) const { return root_.path() + "/media/" + name; }
  QString OutsidePath(const QString& name) const { return root_.path() + "/" + name; }
  // The cast is unchecked; the helpers rely on the control's widget being a QTextBrowser to reach
  // its document and viewport.
  QTextBrowser* View() const { return static_cast<QTextBrowser*>(browser_->Widget()); }

  // The picture the document holds for a source, as its layout asked for it.
  QImage DocumentPicture(const QString& source) const {
    // Gives an empty image when the document holds no resource for that URL, so a refused source
    // never has the 40 by 30 size.
    return View()->document()->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>();
  }
  // What the view shows now.
  QImage Shown() const { return View()->viewport()->grab().toImage(); }

  QTemporaryDir root_;
  // Members are built in declaration order, so the application exists before form_ and its widgets
  // are constructed.
  ui::TApplication& application_ = ui::testing::TestApplication();  // before any widget
  ui::TForm form_;
  ui::TWebBrowser* browser_ = nullptr;
};

TEST_F(WebBrowserTest, ShowsPicturesOfTheMediaFolderOnlyAndRefusesEveryOtherSource) {
  ASSERT_TRUE(WritePicture(MediaPath("рисунок.png"), 40, 30, kGreen));
  ASSERT_TRUE(WritePicture(MediaPath("Фото.JPG"), 40, 30, kGreen, "jpeg"));
  ASSERT_TRUE(QDir(root_.path()).mkpath("media/Рисунки"));
  ASSERT_TRUE(WritePicture(MediaPath("Рисунки/Карта.png"), 40, 30, kGreen));
  ASSERT_TRUE(WritePicture(OutsidePath("outside.png"), 40, 30, kGreen));
  QFile inMedia(MediaPath("рисунок.png"));
  ASSERT_TRUE(inMedia.open(QIODevice::ReadOnly));
  // The data URL carries the exact bytes of an accepted picture, so its refusal shows that inline
  // data is refused as a kind of source, not because of its content.
  const QString dataUrl =
      "data:image/png;base64," + QString::fromLatin1(inMedia.readAll().toBase64());

  struct Case {
    QString source;
    bool shown;
  };
  const Case cases[] = {
      {"рисунок.png", true},
      {"%D1%80%D0%B8%D1%81%D1%83%D0%BD%D0%BE%D0%BA.png", true},  // the same name, escaped
      {"фото.jpg", true},           // written on Windows without regard to case
      {"рисунки/карта.png", true},  // in a folder of the media folder
      {"http://127.0.0.1:1/рисунок.png", false},
      {"https://example.org/рисунок.png", false},
      {QUrl::fromLocalFile(MediaPath("рисунок.png")).toString(), false},
      {MediaPath("рисунок.png"), false},
      {OutsidePath("outside.png"), false},
      {"../outside.png", false},
      {"media/../../outside.png", false},
      {dataUrl, false},
      {"missing.png", false},
      {"outside.png", false},  // lies in the working folder, not in the media folder
  };
  // The working folder moves to root_, where outside.png lies, so resolving a relative source
  // against the working folder instead of BaseFolder would make it show; the folder is restored
  // after the loop.
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root_.path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.left(80).toStdString());
    browser_->WriteDocument(
        ui::FromQString("<html><body><p>Вопрос</p><img src=\"" + c.source + "\"></body></html>"));
    // A tolerance of 24 absorbs JPEG colour shifts; a shown picture must cover more than 600 green
    // pixels, half of its 40 by 30.
    const int green = CountNear(Shown(), kGreen, 24);
    const QImage picture = DocumentPicture(c.source);
    if (c.shown) {
      EXPECT_EQ(picture.size(), QSize(40, 30));
      EXPECT_GT(green, 40 * 30 / 2);
    } else {
      EXPECT_NE(picture.size(), QSize(40, 30));
      EXPECT_EQ(green, 0);
    }
  }
  QDir::setCurrent(working);
}

TEST_F(WebBrowserTest, NoBaseFolderRefusesEveryPicture) {
  ASSERT_TRUE(WritePicture(MediaPath("a.png"), 20, 20, kGreen));
  // With an empty BaseFolder there is no folder to resolve against, so even a file present in
  // media stays blank.
  browser_->BaseFolder = "";
  browser_->WriteDocument("<html><body><img src=\"a.png\"></body></html>");
  EXPECT_NE(DocumentPicture("a.png").size(), QSize(20, 20));
  EXPECT_EQ(CountNear(Shown(), kGreen, 24), 0);
}

TEST_F(WebBrowserTest, ANewDocumentTakesItsPicturesFromTheFolderSetNow) {
  ASSERT_TRUE(QDir(root_.path()).mkpath("other"));
  ASSERT_TRUE(WritePicture(MediaPath("a.png"), 40, 30, kGreen));
  ASSERT_TRUE(WritePicture(OutsidePath("other/a.png"), 40, 30, kBlue));
  const rtl::AnsiString html = "<html><body><img src=\"a.png\"></body></html>";

  browser_->WriteDocument(html);
  EXPECT_GT(CountNear(Shown(), kGreen, 24), 600);
  // The same HTML is written again after BaseFolder changes, and blue from other/a.png must
  // replace the green, so no picture is kept from the first document.
  browser_->BaseFolder = ui::FromQString(root_.path() + "/other");
  browser_->WriteDocument(html);
  const QImage shown = Shown();
  EXPECT_EQ(CountNear(shown, kGreen, 24), 0);
  EXPECT_GT(CountNear(shown, kBlue, 24), 600);
}

// Always HTML, as a browser's document is, even where the first line holds no tag.
TEST_F(WebBrowserTest, EachWriteReplacesTheWholeDocumentReadAsHtml) {
  struct Case {
    rtl::AnsiString written;
    rtl::AnsiString shown;
  };
  // Line breaks and runs of spaces in the source collapse to one space, as HTML whitespace does;
  // only separate paragraphs yield a CRLF in DocumentText.
  const Case cases[] = {
      {"<html><body><b>Столица</b> Франции?</body></html>"_a, "Столица Франции?"_a},
      {"<p>Первая</p><p>Вторая</p>"_a, "Первая\r\nВторая"_a},
      {"Рассмотрите рисунок:\r\n<b>жирный</b> текст"_a, "Рассмотрите рисунок: жирный текст"_a},
      {"Сколько будет 2 &lt; 3 и 5 &gt; 4?"_a, "Сколько будет 2 < 3 и 5 > 4?"_a},
      {"Первая строка\r\nВторая   строка"_a, "Первая строка Вторая строка"_a},
      {""_a, ""_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rtl::ToUtf8(c.written));
    browser_->WriteDocument(c.written);
    EXPECT_EQ(browser_->DocumentText(), c.shown);
  }
}

TEST_F(WebBrowserTest, AClickedLinkIsNotFollowed) {
  QFile other(MediaPath("other.html"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("<html><body>Other page</body></html>");
  other.close();
  browser_->WriteDocument(
      "<html><body><a href=\"other.html\">Ссылка</a> и "
      "<a href=\"http://127.0.0.1:1/\">сайт</a></body></html>"_a);
  const rtl::AnsiString before = browser_->DocumentText();
  std::vector<QString> clicked;
  // anchorClicked fires for each link, which proves the clicks landed on them, while the checks
  // after the loop show nothing changed.
  QObject::connect(View(), &QTextBrowser::anchorClicked,
                   [&](const QUrl& url) { clicked.push_back(url.toString()); });

  // "Ссылка" fills positions 0 to 5, " и " fills 6 to 8 and "сайт" starts at 9, so 2 and 11 fall
  // inside the first and second link.
  for (int position : {2, 11}) {
    QTextCursor cursor(View()->document());
    cursor.setPosition(position);
    const QPoint at = View()->cursorRect(cursor).center();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  EXPECT_EQ(clicked, (std::vector<QString>{"other.html", "http://127.0.0.1:1/"}));
  EXPECT_EQ(browser_->DocumentText(), before);
  // An empty source shows the view never navigated to either link.
  EXPECT_TRUE(View()->source().isEmpty());
}

}  // namespace

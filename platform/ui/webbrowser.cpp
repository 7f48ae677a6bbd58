#include "webbrowser.h"

#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "bitmap.h"
#include "qtext.h"
#include "rtl/files.h"
#include "textwrap.h"

namespace ui {

namespace {

// What a refused or missing picture shows. It must be a picture: for an empty answer the
// document reads the file itself, and the image handler loads an empty picture's name directly
// from the disk (absolute or against the working folder).
const QImage& NoPicture() {
  static const QImage picture = [] {
    QImage qtMissing(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
    if (!qtMissing.isNull()) return qtMissing;
    QImage transparent(1, 1, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    return transparent;
  }();
  return picture;
}

}  // namespace

// The document asks its view for every resource; Qt's own fallbacks never see a name.
class TWebBrowser::View : public QTextBrowser {
 public:
  rtl::AnsiString folder;

  QVariant loadResource(int type, const QUrl& name) override {
    if (type != QTextDocument::ImageResource) return QByteArray();
    TBitmap picture = LocalPicture(name);
    return picture.Empty() ? NoPicture() : picture.Image();
  }

 private:
  // A name under the folder, with neither a scheme nor a host.
  TBitmap LocalPicture(const QUrl& name) const {
    if (folder.empty() || !name.scheme().isEmpty() || !name.host().isEmpty()) return {};
    const rtl::AnsiString file = FromQString(name.path(QUrl::FullyDecoded));
    const rtl::AnsiString path = rtl::FindInFolder(folder, file);
    if (path.empty()) return {};
    return DecodeImageFile(path);
  }
};

TWebBrowser::TWebBrowser(TControl* parent)
    : TControl(parent, new View), view_(static_cast<View*>(Widget())) {
  view_->setOpenLinks(false);
  view_->setOpenExternalLinks(false);
  Watch(view_->viewport());
}

rtl::AnsiString TWebBrowser::GetBaseFolder() const { return view_->folder; }

void TWebBrowser::SetBaseFolder(const rtl::AnsiString& folder) { view_->folder = folder; }

void TWebBrowser::WriteDocument(const rtl::AnsiString& text) {
  // Pictures loaded for the previous document may come from another folder.
  view_->document()->clear();
  // The source's runs bound the shown ones but for tags with blanks, so the shown text is
  // looked at again.
  const QString html = ToQString(text);
  view_->setWordWrapMode(WrapModeFor(html));
  view_->setHtml(html);
  view_->setWordWrapMode(WrapModeFor(view_->document()->toRawText()));
}

rtl::AnsiString TWebBrowser::DocumentText() const {
  QString text = view_->toPlainText();
  text.replace(QChar('\n'), QStringLiteral("\r\n"));
  return FromQString(text);
}

}  // namespace ui

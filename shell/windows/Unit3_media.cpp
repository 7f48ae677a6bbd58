// The media area of the testing window: the question's picture, or its sound or video with the
// player's controls. Every step that talks to the player or decodes a picture fails silently.
#include "images/skin_image.h"
#include "program/shell_program.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "windows/Unit10.h"
#include "windows/Unit3.h"

namespace shell {

namespace {

using rtl::AnsiString;

enum class MediaKind { None, Picture, Sound, Video };

// By the part of the name after its first "." (Latin letters compared without case); a name
// with a second "." is no kind.
MediaKind KindOf(const AnsiString& name) {
  const std::size_t dot = name.find('.');
  const AnsiString kind =
      rtl::AsciiLowerCase(dot == AnsiString::npos ? name : name.substr(dot + 1));
  for (const char* picture : {"jpg", "jpeg", "bmp", "png", "gif"})
    if (kind == picture) return MediaKind::Picture;
  for (const char* sound : {"wma", "wav", "mp3"})
    if (kind == sound) return MediaKind::Sound;
  return kind == "mpg" ? MediaKind::Video : MediaKind::None;
}

// A text with the word Далее in quotation marks between its two parts.
AnsiString AroundNext(const AnsiString& before, const AnsiString& after) {
  return before + "\"Далее\""_a + after;
}

constexpr int kMediaPanelHeight = 36;

}  // namespace

void TForm3::BuildMediaArea() {
  const int width = ImagePanel->Width;
  const int height = QuestionPanel->Height;
  const ui::TAnchors all = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
  auto fill = [&](ui::TControl* control) {
    control->SetBounds(8, 18, width - 16, height - 18 - kMediaPanelHeight - 6);
    control->Anchors = all;
  };
  auto notice = [](ui::TPanel* panel, const AnsiString& text) {
    auto* label = panel->Add<ui::TLabel>();
    label->WordWrap = true;
    label->SetBounds(4, 4, panel->Width - 8, 0);
    label->Caption = text;
    // The fonts that stand in for Tahoma here are wider: a notice that would run past its
    // panel takes a smaller size, so that it is read whole.
    while (label->Top() + label->Height() > panel->Height() && label->Font->Size() > 6)
      label->Font->Size = label->Font->Size() - 1;
    return label;
  };

  image = ImagePanel->Add<ui::TImage>();
  fill(image);
  image->Stretch = true;
  image->Cursor = ui::crHandPoint;
  image->ShowHint = true;
  image->Hint = "Двойной клик по изображению - просмотр в оригинальном размере"_a;

  VideoPanel = ImagePanel->Add<ui::TPanel>();
  fill(VideoPanel);
  VideoPanel->BevelOuter = ui::bvNone;
  VideoPanel->Hide();
  videolabel = notice(
      VideoPanel,
      AroundNext("Пожалуйста просмотрите видеофайл для ответа на этот вопрос. После просмотра "
                 "выберите вариант ответа и нажмите на кнопку "_a,
                 ". Для просмотра видеофайла воспользуйтесь соответствующими элементами "
                 "управления на панели."_a));
  audiolabel =
      notice(VideoPanel,
             AroundNext("Пожалуйста прослушайте аудиофайл для ответа на этот вопрос. После "
                        "прослушивания выберите вариант ответа и нажмите на кнопку "_a,
                        ". Для прослушивания аудиофайла воспользуйтесь соответствующими элементами "
                        "управления на панели."_a));

  AudioPanel = ImagePanel->Add<ui::TPanel>();
  fill(AudioPanel);
  AudioPanel->BevelOuter = ui::bvNone;
  AudioPanel->Hide();
  Label5 =
      notice(AudioPanel,
             AroundNext("Пожалуйста прослушайте аудиофайл для ответа на этот вопрос. После "
                        "прослушивания ответьте на поставленный вопрос и нажмите на кнопку "_a,
                        ". Для прослушивания аудиофайла воспользуйтесь соответствующими элементами "
                        "управления на панели."_a));

  MediaPanel = ImagePanel->Add<ui::TPanel>();
  MediaPanel->SetBounds(2, height - kMediaPanelHeight - 2, width - 4, kMediaPanelHeight);
  MediaPanel->Anchors = ui::akLeft | ui::akRight | ui::akBottom;
  MediaPanel->Hide();
  auto button = [&](const AnsiString& caption, int left) {
    auto* b = MediaPanel->Add<ui::TButton>();
    b->Caption = caption;
    b->SetBounds(left, 6, 50, 24);
    return b;
  };
  play = button("Пуск"_a, 4);
  pause = button("Пауза"_a, 4);
  pause->Hide();
  stop = button("Стоп"_a, 56);
  Track = MediaPanel->Add<ui::TTrackBar>();
  Track->SetBounds(108, 4, MediaPanel->Width - 112, 28);
  Track->Anchors = ui::akLeft | ui::akTop | ui::akRight;
  Track->TickMarks = ui::tmBoth;

  media = Add<ui::TMediaPlayer>();
  LengthTimer = Add<ui::TTimer>();
  LengthTimer->Interval = 100;

  play->OnClick = [this] { playClick(); };
  pause->OnClick = [this] { pauseClick(); };
  stop->OnClick = [this] { stopClick(); };
  Track->OnChange = [this] { trackChange(); };
  LengthTimer->OnTimer = [this] { LengthTimerTimer(); };
  media->OnNotify = [this] { mediaNotify(); };
  image->OnDblClick = [this] { imageDblClick(); };
}

void TForm3::HideMediaArea() {
  MediaPanel->Hide();
  ImagePanel->Hide();
  VideoPanel->Hide();
  AudioPanel->Hide();
}

void TForm3::StopMedia() {
  if (!pause->Visible()) return;
  rtl::DropErrors([&] {
    media->Seek(0);
    media->Stop();
    pause->Hide();
    play->Show();
    LengthTimer->Enabled = false;
  });
}

void TForm3::ShowQuestionMedia() {
  StopMedia();
  rtl::DropErrors([&] {
    const AnsiString& name = run_.MediaName;
    if (name.empty()) {
      PictureShown = false;
      HideMediaArea();
      return;
    }
    LengthTimer->Enabled = false;
    const MediaKind kind = KindOf(name);
    // No kind, or a missing picture or sound: the area stays as the previous question left it.
    // The packed shell treats a video that its archive lacks the same way. A name of no kind
    // is not looked up, so the packed shell makes no copy for it.
    if (kind == MediaKind::None) return;
    const auto item = program_.TestSource->FindMedia(name);
    if (kind == MediaKind::Picture && item) ShowPictureMedia(item->File);
    if (kind == MediaKind::Sound && item) ShowSoundMedia(item->File);
    if (kind == MediaKind::Video && (item || !program_.Packed()))
      ShowVideoMedia(item ? item->File : AnsiString());
  });
}

void TForm3::ShowPictureMedia(const AnsiString& file) {
  PictureShown = true;
  // An undecodable picture shows as an empty one.
  image->Picture = images::TMySkinGDIPlusImage::CreateFromFile(file).GetHBitmap();
  image->Show();
  ImagePanel->Show();
  VideoPanel->Hide();
  AudioPanel->Hide();
  MediaPanel->Hide();
  ImagePanel->Caption = "Изображение:"_a;
}

// A sound the player cannot open leaves the area and its controls shown, the bar unchanged.
void TForm3::ShowSoundMedia(const AnsiString& file) {
  PictureShown = false;
  ImagePanel->Show();
  image->Hide();
  MediaPanel->Show();
  AudioPanel->Show();
  VideoPanel->Hide();
  media->FileName = file;
  media->Open();
  Track->Max = media->Length;
  Track->Position = media->Position;
  pause->Hide();
  ImagePanel->Caption = "Аудио:"_a;
  stop->Show();
  Track->Enabled = false;
  play->Show();
}

// A video the player cannot open hides the whole area.
void TForm3::ShowVideoMedia(const AnsiString& file) {
  const bool shown = rtl::DropErrors([&] {
    PictureShown = false;
    ImagePanel->Show();
    image->Hide();
    MediaPanel->Show();
    media->FileName = file;
    media->Open();
    media->Display = VideoPanel;
    media->DisplayRect = ui::TRect{0, 0, VideoPanel->Width, VideoPanel->Height};
    Track->Enabled = false;
    Track->Max = media->Length;
    Track->Position = media->Position;
    VideoPanel->Show();
    AudioPanel->Hide();
    ImagePanel->Caption = "Видео:"_a;
    pause->Hide();
    audiolabel->Hide();
    videolabel->Show();
    stop->Show();
    play->Show();
    Track->Position = 0;
  });
  if (!shown) HideMediaArea();
}

void TForm3::playClick() {
  rtl::DropErrors([&] {
    media->Display = VideoPanel;
    Track->Max = media->Length;
    LengthTimer->Enabled = true;
    media->Play();
    Track->Enabled = true;
    pause->Show();
    play->Hide();
  });
}

void TForm3::pauseClick() {
  rtl::DropErrors([&] {
    media->Stop();
    pause->Hide();
    play->Show();
    LengthTimer->Enabled = false;
  });
}

void TForm3::stopClick() {
  rtl::DropErrors([&] {
    Track->Position = 0;
    media->Seek(0);
    media->Stop();
    pause->Hide();
    play->Show();
    LengthTimer->Enabled = false;
  });
}

void TForm3::trackChange() {
  rtl::DropErrors([&] {
    if (media->FileName().empty()) return;
    if (media->Position / 100 == Track->Position / 100) return;
    media->Seek(Track->Position);
    if (LengthTimer->Enabled) media->Play();
  });
}

void TForm3::LengthTimerTimer() {
  rtl::DropErrors([&] {
    if (!media->FileName().empty()) Track->Position = media->Position;
    if (Track->Position == Track->Max) {
      media->Seek(0);
      media->Stop();
      pause->Hide();
      play->Show();
    }
  });
}

void TForm3::mediaNotify() {
  if (Track->Position != Track->Max) return;
  LengthTimer->Enabled = false;
  Track->Position = 0;
  play->Show();
  pause->Hide();
}

void TForm3::imageDblClick() {
  if (PictureShown) program_.Form10->ShowPicture(image->Picture);
}

}  // namespace shell

// The media player: sound and video files played through GStreamer (WAV, MP3, Ogg, MPEG and the
// other formats of the installed plugins), to the desktop's sound server. Open waits
// until the file is loaded, so the length is known when it returns. Positions and lengths are
// milliseconds from the start of the medium.
#pragma once

#include <memory>

#include "controls.h"
#include "rtl/errors.h"

namespace ui {

// A file that cannot be played: no medium of a known format, or broken.
class EMediaError : public rtl::Exception {
  using Exception::Exception;
};

class TMediaPlayer : public TComponent {
 public:
  TMediaPlayer();
  ~TMediaPlayer() override;

  rtl::AnsiString GetFileName() const { return fileName_; }
  void SetFileName(const rtl::AnsiString& fileName) { fileName_ = fileName; }
  TControl* GetDisplay() const { return display_; }
  void SetDisplay(TControl* display);
  TRect GetDisplayRect() const { return displayRect_; }
  void SetDisplayRect(const TRect& rect);
  int GetPosition() const;
  int GetLength() const;

  // The file that Open loads; a Windows-1251 name.
  Property<&TMediaPlayer::GetFileName, &TMediaPlayer::SetFileName> FileName{this};
  // The control that shows the video, in DisplayRect (its own coordinates); none: not shown.
  Property<&TMediaPlayer::GetDisplay, &TMediaPlayer::SetDisplay> Display{this};
  Property<&TMediaPlayer::GetDisplayRect, &TMediaPlayer::SetDisplayRect> DisplayRect{this};
  // 0 .. Length; both 0 when nothing is open.
  Property<&TMediaPlayer::GetPosition> Position{this};
  Property<&TMediaPlayer::GetLength> Length{this};

  // Closes what was open, then loads FileName, stopped at 0. EFOpenError when it is no
  // readable regular file (a FIFO or a device is refused without waiting on it), EMediaError
  // when it cannot be played; either way nothing is left open.
  void Open();
  void Close();
  bool Opened() const;
  // Plays on from the position. EMediaError when nothing is open.
  void Play();
  // Stops where it stands; Play goes on from there.
  void Stop();
  // Moves to the position and leaves the player stopped there.
  void Seek(int position);

  // Playback reached the end of the medium.
  TNotifyEvent OnNotify;

 private:
  class Backend;
  std::unique_ptr<Backend> backend_;
  rtl::AnsiString fileName_;
  TControl* display_ = nullptr;
  TRect displayRect_{};
};

}  // namespace ui

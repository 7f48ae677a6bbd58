// Sound that a test can hear: a sound server of the test program's own (a PulseAudio daemon with
// one null sink), a recording of what that sink plays, the beeps found in a recording, and a
// clip of three beeps to play.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

using SoundClock = std::chrono::steady_clock;

// Starts the program's sound server on the first call, before the program's first media object,
// and points the program's sound clients at it; it ends with the program. Where the environment
// says QUIVORA_SOUND_SERVER=none the program gets no server at all: its clients are pointed at a
// socket that does not exist, as on a machine with no sound. Returns whether there is a server.
bool UseSoundServer();

// What the server's sink plays from the moment the recording starts, as 16-bit mono samples.
class Recording {
 public:
  static constexpr int kRate = 8000;

  // Starts recording and waits until the first samples come in; throws std::runtime_error
  // when there is no server or the recorder cannot be started.
  Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  ~Recording();

  // Waits until the recording holds what the sink played up to the moment.
  bool Reaches(SoundClock::time_point moment, std::chrono::milliseconds bound) const;
  // The index of the sample that the sink played at the moment, and the moment of a sample.
  std::size_t IndexAt(SoundClock::time_point moment) const;
  SoundClock::time_point MomentOf(std::size_t index) const;
  std::vector<std::int16_t> Samples() const;

 private:
  void Read(int fd);
  SoundClock::duration Offset() const;

  pid_t pid_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  // The least lag of a sample's arrival behind the recording's own time: the sink played sample
  // i at offset_ + i / kRate, or a little earlier.
  SoundClock::duration offset_ = SoundClock::duration::max();
};

// A stretch of a tone in a recording, in samples.
struct Beep {
  std::size_t start = 0, length = 0;
  int StartMs() const { return int(start * 1000 / Recording::kRate); }
  int LengthMs() const { return int(length * 1000 / Recording::kRate); }
};

// The beeps among samples [from, to): samples louder than a quarter of the full scale, those
// less than 5 ms apart joined into one.
std::vector<Beep> FindBeeps(const std::vector<std::int16_t>& samples, std::size_t from,
                            std::size_t to);

// A WAV file's bytes: three beeps of a 1 kHz tone at half the full scale, each kBeepMs long and
// kBeepEveryMs after the one before, kBeepsMs in all; 16-bit mono at 22050 Hz.
constexpr int kBeepMs = 120, kBeepEveryMs = 270, kBeepsMs = 660;
std::string ThreeBeepsWav();

}  // namespace support

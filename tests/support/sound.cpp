/*
 * Gives the tests one shared PulseAudio server with a null sink. UseSoundServer starts it lazily,
 * once per process, unless QUIVORA_SOUND_SERVER is "none". A Recording, which needs that server,
 * runs parec on the sink's monitor and collects mono 16-bit samples on a reader thread. It also
 * keeps an offset that maps sample indices to SoundClock moments and back. FindBeeps finds runs of
 * loud samples in a recording, and ThreeBeepsWav builds a WAV file of three tone bursts for the
 * program to play.
 */
#include "sound.h"

#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace support {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The same name is used for the sink and, with ".monitor" added, as the recorder's device.
constexpr const char* kSink = "quivora_test";
constexpr std::chrono::milliseconds kStartBound = 30s;

// Runs a program with extra environment entries, its output to outFd (-1: the test's own) and
// its errors to errFd. It gets SIGTERM when the test program ends, however that happens.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int outFd, int errFd) {
  // argv and envp are built before fork, so the child only duplicates descriptors and calls exec.
  // The extra entries come before the inherited ones.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  // The parent's pid is taken before fork, so the child can tell whether the parent died before
  // the death signal was set.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("Cannot start " + args[0]);
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // When the parent is already gone, the death signal would never come, so the child exits at
    // once with 127.
    if (getppid() != parent) _exit(127);
    if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
    if (errFd >= 0) dup2(errFd, STDERR_FILENO);
    // execvpe searches PATH, and when exec fails the child exits with 127.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Returns true once something is listening on the Unix socket. The zeroed address and the length
// bound leave the path NUL-terminated even when it is too long.
bool Accepts(const std::string& socketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return accepted;
}

// A PulseAudio daemon in a folder of its own, with the null sink as its only device. It asks for
// real-time scheduling and a high priority, as a desktop's sound server gets them, so that a busy
// machine holds back the programs that play, not the server that the tests hear.
class SoundServer {
 public:
  SoundServer() {
    char folder[] = "/tmp/quivora-sound-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("No folder for the sound server");
    folder_ = folder;
    const std::string socket = folder_ + "/native";
    // The null sink runs at 48000 Hz with 2 channels, and clients connect without authentication
    // through the native socket in the private folder. The null sink is made the default sink.
    std::ofstream(folder_ + "/server.pa")
        << "load-module module-null-sink sink_name=" << kSink << " rate=48000 channels=2\n"
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n"
        << "set-default-sink " << kSink << "\n";
    // One log file receives both the daemon's output and its errors.
    const int log = open((folder_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    pid_ = Spawn(
        {"pulseaudio", "-n", "--daemonize=no", "--system=false", "--disallow-exit",
         "--exit-idle-time=-1", "--realtime=yes", "--high-priority=yes", "--log-target=stderr",
         "-F", folder_ + "/server.pa"},
        {"HOME=" + folder_, "XDG_CONFIG_HOME=" + folder_ + "/config",
         "PULSE_RUNTIME_PATH=" + folder_ + "/runtime", "PULSE_STATE_PATH=" + folder_ + "/state"},
        log, log);
    close(log);
    const auto until = SoundClock::now() + kStartBound;
    // The socket is probed every 10 ms for up to 30 s. A waitpid result equal to pid_ means the
    // daemon has already exited.
    while (!Accepts(socket)) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_ || SoundClock::now() > until) {
        pid_ = 0;
        throw std::runtime_error("The sound server did not start; see " + folder_ + "/server.log");
      }
      std::this_thread::sleep_for(10ms);
    }
    // PULSE_SERVER is set for this process, and Spawn copies environ, so programs started
    // afterwards also reach this server.
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  }
  ~SoundServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
  pid_t pid_ = 0;
};

bool WithoutServer() {
  const char* wanted = getenv("QUIVORA_SOUND_SERVER");
  return wanted && std::string(wanted) == "none";
}

}  // namespace

bool UseSoundServer() {
  // The static initialisation runs once even with several threads, and the static server lives
  // until the process exits.
  static const bool started = [] {
    if (WithoutServer()) {
      // No folder can exist under a device file.
      setenv("PULSE_SERVER", "unix:/dev/null/no-sound-server", 1);
      return false;
    }
    static SoundServer server;
    return true;
  }();
  return started;
}

Recording::Recording() {
  if (!UseSoundServer()) throw std::runtime_error("This run has no sound server to record");
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("No pipe for the recorder");
  // parec writes raw mono s16le at kRate into the pipe, and its errors go to the test's own
  // stderr.
  pid_ = Spawn({"parec", "--device=" + std::string(kSink) + ".monitor", "--format=s16le",
                "--rate=" + std::to_string(kRate), "--channels=1", "--raw", "--latency-msec=10"},
               {}, pipe[1], -1);
  close(pipe[1]);
  reader_ = std::thread([this, fd = pipe[0]] { Read(fd); });
  // qWaitFor keeps Qt events running while it waits up to 30 s for the first samples.
  if (!QTest::qWaitFor([&] { return !Samples().empty(); }, int(kStartBound.count())))
    throw std::runtime_error("The recorder hears nothing");
}

Recording::~Recording() {
  // SIGTERM ends parec, which closes the pipe, so read returns 0 and the reader thread ends. The
  // thread is joined before the process is reaped.
  kill(pid_, SIGTERM);
  reader_.join();
  waitpid(pid_, nullptr, 0);
}

void Recording::Read(int fd) {
  char buffer[4096];
  std::string odd;  // half a sample left from the read before
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    const auto arrived = SoundClock::now();
    odd.append(buffer, std::size_t(got));
    std::lock_guard lock(mutex_);
    // Samples are copied out two bytes at a time, and a trailing odd byte waits for the next read.
    // For example, reads of 5 and then 3 bytes give 2 samples and then 2 more.
    for (std::size_t i = 0; i + 1 < odd.size(); i += 2) {
      std::int16_t sample;
      std::memcpy(&sample, odd.data() + i, 2);
      samples_.push_back(sample);
    }
    // size & ~1 is the even prefix: with 5 bytes, 4 are erased and 1 is kept.
    odd.erase(0, odd.size() & ~std::size_t(1));
    const auto played = std::chrono::duration_cast<SoundClock::duration>(
        std::chrono::duration<double>(double(samples_.size()) / kRate));
    // The arrival time minus the duration of all samples so far estimates when sample 0 was heard.
    // For example, kRate/10 samples arriving at 10.3 s give 10.2 s. Late deliveries only make this
    // estimate later, so the earliest one is kept.
    offset_ = std::min(offset_, arrived.time_since_epoch() - played);
  }
  close(fd);
}

SoundClock::duration Recording::Offset() const {
  std::lock_guard lock(mutex_);
  return offset_;
}

std::size_t Recording::IndexAt(SoundClock::time_point moment) const {
  const std::chrono::duration<double> since = moment.time_since_epoch() - Offset();
  // A moment before the offset gives index 0, and 0.25 s after the offset gives 0.25 × kRate.
  return since.count() <= 0 ? 0 : std::size_t(since.count() * kRate);
}

SoundClock::time_point Recording::MomentOf(std::size_t index) const {
  return SoundClock::time_point(Offset() +
                                std::chrono::duration_cast<SoundClock::duration>(
                                    std::chrono::duration<double>(double(index) / kRate)));
}

std::vector<std::int16_t> Recording::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

bool Recording::Reaches(SoundClock::time_point moment, std::chrono::milliseconds bound) const {
  // Waits, with Qt events running, until the sample at that moment has been recorded, for at most
  // the bound.
  return QTest::qWaitFor([&] { return Samples().size() > IndexAt(moment); }, int(bound.count()));
}

std::vector<Beep> FindBeeps(const std::vector<std::int16_t>& samples, std::size_t from,
                            std::size_t to) {
  // A sample is loud when its magnitude is above a quarter of full scale, that is, above 8192.
  // Loud samples less than kJoin samples (5 ms) after the end of the last beep extend that beep.
  constexpr int kLoud = 32768 / 4;
  constexpr std::size_t kJoin = Recording::kRate * 5 / 1000;
  std::vector<Beep> beeps;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
    if (std::abs(int(samples[i])) <= kLoud) continue;
    // With one loud sample at 100, that beep ends at 101, so a loud sample at 150 joins it when 49
    // is less than kJoin, and the beep's length becomes 51.
    if (!beeps.empty() && i - (beeps.back().start + beeps.back().length) < kJoin)
      beeps.back().length = i + 1 - beeps.back().start;
    else
      beeps.push_back({i, 1});
  }
  return beeps;
}

std::string ThreeBeepsWav() {
  constexpr int kWavRate = 22050;
  // at() turns milliseconds into samples at 22050 Hz: at(100) is 2205.
  const auto at = [](int ms) { return std::size_t(ms) * kWavRate / 1000; };
  std::vector<std::int16_t> samples(at(kBeepsMs));
  // Three 1000 Hz sine bursts at half amplitude, each kBeepMs long, start every kBeepEveryMs in a
  // silent buffer of kBeepsMs.
  for (int beep = 0; beep < 3; ++beep)
    for (std::size_t i = 0; i < at(kBeepMs); ++i)
      samples[at(beep * kBeepEveryMs) + i] =
          std::int16_t(16384 * std::sin(2 * M_PI * 1000 * double(i) / kWavRate));
  std::string wav;
  const auto put = [&](std::uint32_t value, int bytes) {
    // Values are written low byte first: put(16, 4) gives the bytes 10 00 00 00 in hex.
    for (int b = 0; b < bytes; ++b) wav += char((value >> (8 * b)) & 0xff);
  };
  const std::uint32_t data = std::uint32_t(samples.size() * 2);
  wav += "RIFF";
  // The RIFF size counts the 36 bytes of header after this field plus the data bytes.
  put(36 + data, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kWavRate, 4);
  // The byte rate is the sample rate × 2 bytes, with a block align of 2 bytes and 16 bits per
  // sample.
  put(kWavRate * 2, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(data, 4);
  for (std::int16_t s : samples) put(std::uint16_t(s), 2);
  return wav;
}

}  // namespace support

/*
 * Implements the byte streams. TStream's shared helpers use only the virtual Read, Write and Seek,
 * and turn a short transfer into an exception; Read and Write themselves just report counts.
 * TMemoryStream keeps its bytes and position in members. TFileStream leaves the position to the
 * descriptor it opens in its constructor and closes in its destructor.
 */
#include "streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "rtl/files.h"

namespace rtl {
namespace {

[[noreturn]] void ThrowWriteError() { throw EWriteError("Ошибка записи в поток"_a); }

// Resolves offset against the chosen base and refuses a result below 0 or past INT64_MAX, checking
// before adding so the sum never overflows. Positions past the end are allowed: for size 10,
// Seek(5, End) gives 15.
std::int64_t Target(std::int64_t offset, SeekOrigin origin, std::int64_t current,
                    std::int64_t size) {
  std::int64_t base = origin == SeekOrigin::Begin     ? 0
                      : origin == SeekOrigin::Current ? current
                                                      : size;
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
    throw EReadError("Недопустимая позиция в потоке"_a);
  return base + offset;
}

}  // namespace

void ThrowReadError() { throw EReadError("Ошибка чтения из потока"_a); }

// Finds the size by seeking to the end and back, so the position moves for a moment. Subclasses
// with a cheaper way to get the size override it.
std::int64_t TStream::Size() {
  std::int64_t position = Position();
  std::int64_t size = Seek(0, SeekOrigin::End);
  Seek(position, SeekOrigin::Begin);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count < 0 || (count > 0 && Read(buffer, count) != count)) ThrowReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0 || (count > 0 && Write(buffer, count) != count)) ThrowWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count < 0) ThrowReadError();
  // The copy goes through a 64 KiB stack buffer, so a 150000-byte copy takes three rounds: 65536,
  // 65536 and 18928.
  char buffer[65536];
  std::int64_t left = count;
  while (left > 0) {
    std::int64_t n = std::min<std::int64_t>(left, sizeof buffer);
    source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    left -= n;
  }
  return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // Clamps to the bytes left after the position. That is 0 when the position lies past the end, so
  // a read there returns 0 without touching buffer.
  std::int64_t n =
      std::clamp<std::int64_t>(Size() - position_, 0, std::max<std::int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Writing past the end grows the string first. resize fills any gap between the old end and the
  // position with zero bytes.
  if (position_ + count > Size()) data_.resize(static_cast<std::size_t>(position_ + count));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  position_ = Target(offset, origin, position_, Size());
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName) {
  data_ = ReadWholeFile(fileName);
  position_ = 0;
}

void TMemoryStream::SaveToFile(const AnsiString& fileName) const { ReplaceFile(fileName, data_); }

TFileStream::TFileStream(const AnsiString& fileName, FileMode mode)
    : TFileStream(DiskPath::Of(fileName), mode) {}

TFileStream::TFileStream(const DiskPath& path, FileMode mode) : fileName_(FromUtf8(path.bytes)) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case FileMode::OpenRead:
      flags |= O_RDONLY;
      break;
    case FileMode::OpenWrite:
      flags |= O_WRONLY;
      break;
    case FileMode::OpenReadWrite:
      flags |= O_RDWR;
      break;
  }
  // O_NONBLOCK so that a FIFO in place of the file cannot hang the open; it is refused below.
  // It stays set: it has no effect on a regular file, and a folder load opens thousands.
  fd_ = ::open(path.bytes.c_str(), flags | O_NONBLOCK, 0666);
  struct stat st;
  // Anything but a regular file, such as a folder or a FIFO, is closed and errno is set to EISDIR.
  // It then ends on the same throw as a failed open.
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EISDIR;
  }
  if (fd_ >= 0) openedSize_ = st.st_size;
  if (fd_ < 0)
    throw EFOpenError(FileErrorMessage(
        mode == FileMode::Create ? "создать файл"_a : "открыть файл"_a, fileName_));
}

TFileStream::~TFileStream() { ::close(fd_); }

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* out = static_cast<char*>(buffer);
  // Loops because read may return fewer bytes than asked. Each call asks for at most 1 GiB and is
  // retried on EINTR. The loop stops at end of file or on another error and returns the bytes read
  // so far.
  while (done < count) {
    ssize_t n = ::read(fd_, out + done,
                       static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(fd_, in + done,
                        static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  int whence = origin == SeekOrigin::Begin     ? SEEK_SET
               : origin == SeekOrigin::Current ? SEEK_CUR
                                               : SEEK_END;
  off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) throw EReadError("Недопустимая позиция в потоке"_a);
  return position;
}

// Asks the system each time, unlike OpenedSize, so it sees writes made since opening and leaves
// the position alone.
std::int64_t TFileStream::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowReadError();
  return st.st_size;
}

}  // namespace rtl

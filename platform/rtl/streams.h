// Byte streams with 64-bit positions: memory and file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/text.h"

namespace rtl {

enum class SeekOrigin { Begin, Current, End };

// The error of a read that got fewer bytes than it needed, for readers of stream formats too.
[[noreturn]] void ThrowReadError();

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // As many bytes as are there, up to count; the number moved.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // The new position. A position before the start throws EReadError.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual std::int64_t Size();

  std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }

  // Exactly count bytes, or EReadError / EWriteError.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  void WriteBuffer(std::string_view bytes) {
    WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }

  // Copies count bytes from the source's position; count 0 copies the whole source from its
  // start. EReadError when the source has fewer bytes.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

  // Grows with zero bytes or cuts; the position stays unless it lies beyond the new end.
  void SetSize(std::int64_t size);
  void Clear();
  const char* Memory() const { return data_.data(); }
  char* Memory() { return data_.data(); }
  const std::string& Bytes() const { return data_; }

  // Replaces the content by the file's (EFOpenError, EReadError); the position goes to 0.
  void LoadFromFile(const AnsiString& fileName);
  // Writes the whole content, replacing the file atomically (EFOpenError, EWriteError).
  void SaveToFile(const AnsiString& fileName) const;

 private:
  std::string data_;
  std::int64_t position_ = 0;
};

enum class FileMode {
  Create,  // create or truncate, read and write
  OpenRead,
  OpenWrite,  // an existing file, not truncated
  OpenReadWrite,
};

class TFileStream : public TStream {
 public:
  // The name is Windows-1251. EFOpenError when the file cannot be opened or created, or is
  // not a regular file.
  TFileStream(const AnsiString& fileName, FileMode mode);
  TFileStream(const DiskPath& path, FileMode mode);
  ~TFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  std::int64_t Size() override;
  // The size the file had when it was opened, known without asking the system again.
  std::int64_t OpenedSize() const { return openedSize_; }

  const AnsiString& FileName() const { return fileName_; }

 private:
  AnsiString fileName_;
  int fd_ = -1;
  std::int64_t openedSize_ = 0;
};

}  // namespace rtl

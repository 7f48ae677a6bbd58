#include "archive/rda_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rtl/convert.h"
#include "rtl/errors.h"

namespace packed {
namespace {

[[noreturn]] void ThrowDamaged() { rtl::ThrowReadError(); }

std::int32_t ReadInt32(rtl::TStream& stream) {
  unsigned char bytes[4];
  stream.ReadBuffer(bytes, sizeof bytes);
  const std::uint32_t value =
      bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

bool SameAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The records of an archive read through a buffer: a system call for every 64 KiB rather than
// for every field, and the file's size known without asking again. A read never goes past
// size.
class RecordReader final : public rtl::TStream {
 public:
  RecordReader(rtl::TFileStream& file, std::int64_t start, std::int64_t size)
      : file_(file), buffer_(kBufferSize), position_(start), size_(size) {
    file_.SetPosition(start);
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    count = std::clamp<std::int64_t>(count, 0, size_ - position_);
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = Take(out, count);
    if (done < count && count - done >= kBufferSize) {
      done += file_.Read(out + done, count - done);  // a large item's data goes straight in
    } else if (done < count) {
      next_ = 0;
      end_ = file_.Read(buffer_.data(), kBufferSize);
      done += Take(out + done, count - done);
    }
    position_ += done;
    return done;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, rtl::SeekOrigin origin) override {
    if (offset == 0 && origin == rtl::SeekOrigin::Current) return position_;
    const std::int64_t base = origin == rtl::SeekOrigin::Begin     ? 0
                              : origin == rtl::SeekOrigin::Current ? position_
                                                                   : size_;
    position_ = file_.Seek(base + offset, rtl::SeekOrigin::Begin);
    next_ = end_ = 0;
    return position_;
  }
  std::int64_t Size() override { return size_; }

 private:
  static constexpr std::int64_t kBufferSize = 64 * 1024;

  // Up to count bytes from the buffer.
  std::int64_t Take(char* out, std::int64_t count) {
    const std::int64_t n = std::min(count, end_ - next_);
    if (n > 0) std::memcpy(out, buffer_.data() + next_, static_cast<std::size_t>(n));
    next_ += n;
    return n;
  }

  rtl::TFileStream& file_;
  std::vector<char> buffer_;
  std::int64_t next_ = 0, end_ = 0;  // the bytes of the buffer not yet taken
  std::int64_t position_;
  std::int64_t size_;
};

}  // namespace

rtl::TMemoryStream& TRDAFileItem::ItemStream() {
  FData.SetPosition(0);
  return FData;
}

void TRDAFileItem::ReadFromStream(rtl::TStream& stream) {
  // A length is trusted only as far as the file reaches: both are checked against what is left
  // of it before anything of their size is allocated.
  const std::int64_t nameLength = ReadInt32(stream);
  const std::int64_t dataSize = ReadInt32(stream);
  if (nameLength < 0 || dataSize < 0 || nameLength + dataSize > stream.Size() - stream.Position())
    ThrowDamaged();
  FName.resize(static_cast<std::size_t>(nameLength));
  stream.ReadBuffer(FName.data(), nameLength);
  FData.SetSize(dataSize);
  stream.ReadBuffer(FData.Memory(), dataSize);
  FData.SetPosition(0);
}

void TRDAFile::Open(const rtl::AnsiString& fileName) {
  rtl::TFileStream file(fileName, rtl::FileMode::OpenRead);
  const std::int64_t size = file.OpenedSize();
  if (size < kArchiveTrailerSize) return;
  file.SetPosition(size - kArchiveTrailerSize);
  const std::int64_t directoryOffset = ReadInt32(file);
  const std::int32_t itemCount = ReadInt32(file);
  char magic[kArchiveMagic.size()];
  file.ReadBuffer(magic, sizeof magic);
  if (std::string_view(magic, sizeof magic) != kArchiveMagic) return;

  if (directoryOffset < 0 || directoryOffset > size) ThrowDamaged();
  // Every record takes at least its two lengths: a count that the rest of the file cannot hold
  // is refused before a record is read, so that a count over zero bytes makes no empty items.
  if (itemCount > (size - directoryOffset) / 8) ThrowDamaged();
  RecordReader records(file, directoryOffset, size);
  for (std::int32_t i = 0; i < itemCount; ++i) {
    auto item = std::make_unique<TRDAFileItem>();
    item->ReadFromStream(records);
    FItems.push_back(std::move(item));
  }
}

TRDAFileItem& TRDAFile::Items(int index) {
  if (index < 0 || index >= Count())
    throw rtl::EListError("List index out of bounds (" + rtl::IntToStr(index) + ")");
  return *FItems[static_cast<std::size_t>(index)];
}

TRDAFileItem* TRDAFile::FindItem(std::string_view name) {
  for (const auto& item : FItems)
    if (SameAsciiCase(item->Name(), name)) return item.get();
  return nullptr;
}

}  // namespace packed

#include "zandril/arch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "load_block.h"
#include "regular_file.h"
#include "report.h"
#include "simd.h"
#include "sz8_span.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

arch_record_t* Record(const arch_t* a, int32_t index) {
  return reinterpret_cast<arch_record_t*>(a->records->data) + index;
}

// The current record, or null when the cursor is not a valid index.
arch_record_t* Current(const arch_t* a) {
  const vect_t* r = a->records;
  return r->cursor >= 0 && r->cursor < r->count ? Record(a, r->cursor) : nullptr;
}

bool SameName(const arch_record_t* r, const char* name) {
  return !name || std::strncmp(r->name, name, sizeof r->name) == 0;
}

// The length of the record's key, or 0 when the key would not read back as this record: longer
// than a reader accepts, an empty data name, or a data name whose last character would make it
// read back as an opener or a closer.
size_t KeyLength(const arch_record_t* r) {
  const size_t length = strnlen(r->name, sizeof r->name);
  const size_t key_length = length + (r->type == ARCH_OPENER || r->type == ARCH_CLOSER ? 3 : 2);
  if (key_length > SZ8_LONGEST) return 0;
  if (key_length == length + 2 &&
      (length == 0 || r->name[length - 1] == ':' || r->name[length - 1] == '.'))
    return 0;
  return key_length;
}

// The key of a record whose KeyLength is not 0.
void BuildKey(const arch_record_t* r, char (&key)[64]) {
  const char* format = r->type == ARCH_OPENER ? "[%s:]" : r->type == ARCH_CLOSER ? "[%s.]" : "[%s]";
  std::snprintf(key, sizeof key, format, r->name);
}

// The bytes an entry takes in the file before its content: the padded key and the size.
uint64_t EntryHead(const arch_record_t* r, size_t key_length) {
  return (key_length / 8 + 1) * 8 + (r->type == ARCH_CLOSER ? 0 : 4);
}

// The bytes the loader may read at an entry, whatever the file holds: the key's blocks and the
// size after them, and the name field's 64 bytes after the bracket.
constexpr size_t kLook = 1 + sizeof arch_record_t::name;
static_assert(kLook >= zandril::kSz8Look && kLook >= SZ8_LONGEST + 1 + 4);

uint32_t LittleEndian(const uint8_t* b) {
  return b[0] | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

// The archive file read in blocks, from which the loader takes keys and sizes; content that
// reaches past the block is sought over without being read. A file up to the largest block is
// read in one call, since each call costs as much as copying many pages; for the same reason
// the descriptor is read without a stream, whose set-up makes calls of its own. In a larger
// file a read after a seek takes a page, and each following one twice as much up to the largest
// block: large content costs a seek and a page, while a run of small entries is still read in
// large blocks. kLook bytes can be read at any position within the block; those past the file
// are zero. The block starts where the file's bytes are read quickly into it (see QuickPlace).
class BlockReader {
 public:
  BlockReader(int file, uint64_t file_size)
      : file_(file),
        capacity_(std::clamp<uint64_t>((file_size / kPage + 1) * kPage, kPage, kLargest)),
        next_read_(file_size < capacity_ ? capacity_ : kPage),
        memory_(capacity_ + kLook + zandril::kAligning),
        block_(memory_.get() ? zandril::QuickPlace(memory_.get(), 0) : nullptr) {}

  bool HasBlock() const { return block_ != nullptr; }

  // The bytes at the reading position, at least n of them unless the file ends first.
  const uint8_t* Peek(size_t n, size_t* available) {
    if (end_ - at_ < n && !ended_) {
      uint8_t* const unread = block_ + at_;
      start_ += at_;
      block_ = zandril::QuickPlace(memory_.get(), start_);
      std::memmove(block_, unread, end_ - at_);
      end_ -= at_;
      at_ = 0;
      while (end_ < n && !ended_) {
        // Whole pages; a read returns less only at the end of the file.
        const size_t room = capacity_ - end_;
        const size_t want =
            room >= kPage ? std::min(room / kPage * kPage, std::max(next_read_, n)) : room;
        const ssize_t got = ::read(file_, block_ + end_, want);
        if (got < 0 && errno == EINTR) continue;
        next_read_ = std::min(next_read_ * 2, capacity_);
        if (got > 0) end_ += static_cast<size_t>(got);
        ended_ = got <= 0 || static_cast<size_t>(got) < want;
      }
      if (ended_) std::memset(block_ + end_, 0, kLook);
    }
    *available = end_ - at_;
    return block_ + at_;
  }

  void Skip(uint64_t n) {
    if (n <= end_ - at_) {
      at_ += static_cast<size_t>(n);
      return;
    }
    // Unchecked: content past the end of the file is only noticed when it is fetched.
    start_ = Position() + n;
    block_ = zandril::QuickPlace(memory_.get(), start_);
    at_ = end_ = 0;
    next_read_ = kPage;
    ended_ = ::lseek(file_, static_cast<off_t>(start_), SEEK_SET) < 0;
    if (ended_) std::memset(block_, 0, kLook);
  }

  uint64_t Position() const { return start_ + at_; }
  // Whether the block holds the end of the file (or the file could not be read further).
  bool Ended() const { return ended_; }

 private:
  static constexpr size_t kPage = 4096, kLargest = size_t{1} << 20;
  int file_;
  size_t capacity_;
  size_t next_read_;  // the bytes the next read asks for
  zandril::LoadBlock memory_;
  uint8_t* block_;
  size_t at_ = 0, end_ = 0;  // the unread bytes of the block
  uint64_t start_ = 0;       // the file position of the block's first byte
  bool ended_ = false;
};

#if defined(__SSE2__)
// Byte i of the 64 at kInside + 64 - n is 0xFF exactly when i < n.
alignas(64) constexpr uint8_t kInside[128] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
#endif

// The n name bytes at key + 1 into name, the rest of it cleared; kLook bytes can be read at
// key. With vectors, the field is taken in four steps, each masked past the name (a step past it
// only clears): this saves the library calls of copies and clears of varying length, many
// times the work for a short name.
template <bool kVectors>
void CopyName(char (&name)[64], const char* key, size_t n) {
#if defined(__SSE2__)
  if constexpr (kVectors) {
    const uint8_t* inside = kInside + sizeof name - n;
#pragma GCC unroll 4
    for (size_t k = 0; k < sizeof name; k += 16) {
      __m128i v = _mm_setzero_si128();
      if (k < n)
        v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 1 + k)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(inside + k)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(name + k), v);
    }
    return;
  }
#endif
  std::memset(name, 0, sizeof name);
  std::memcpy(name, key + 1, n);
}

// A key whose terminator lies within its first sixteen bytes. With vectors, those bytes are
// taken in one look, from which both the length and the name come: no loop for the end, and one
// masked step for the name with the rest of the field cleared.
template <bool kVectors>
class ShortKey {
 public:
  explicit ShortKey(const uint8_t* key) : key_(key) {
#if defined(__SSE2__)
    if constexpr (kVectors) {
      bytes_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
      length_ = static_cast<size_t>(std::countr_zero(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_setzero_si128())))));
      return;
    }
#endif
    length_ = zandril::FirstZero<false>(key);
  }

  size_t Length() const { return length_; }

  // The n name bytes after the bracket into name, the rest of it cleared.
  void PutName(char (&name)[64], size_t n) const {
#if defined(__SSE2__)
    if constexpr (kVectors) {
      // Bytes 1 to n kept, then moved down past the bracket.
      const __m128i kept = _mm_and_si128(
          bytes_, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kInside + sizeof name - 1 - n)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(name), _mm_srli_si128(kept, 1));
      for (size_t k = 16; k < sizeof name; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(name + k), _mm_setzero_si128());
      return;
    }
#endif
    CopyName<false>(name, reinterpret_cast<const char*>(key_), n);
  }

 private:
  const uint8_t* key_;
  size_t length_;
#if defined(__SSE2__)
  __m128i bytes_;
#endif
};

// The capacity for the records of a file of file_size bytes when count records fill the array
// at the given position: twice the count, or more when the part already read predicts more for
// the whole file (so that a uniform file is read with one growth), though never more than 64
// times the count nor more entries than the rest of the file can hold.
int64_t Room(int32_t count, uint64_t position, uint64_t file_size) {
  int64_t room = std::max<int64_t>(256, int64_t{2} * count);
  if (count > 0 && position > 0 && file_size > position) {
    const double predicted = static_cast<double>(count) * static_cast<double>(file_size) /
                             static_cast<double>(position) * 1.0625;
    const double most = std::min(
        64.0 * count, static_cast<double>(count) + static_cast<double>(file_size - position) / 8);
    room = std::max(room, static_cast<int64_t>(std::min(predicted, most)));
  }
  return std::min<int64_t>(room, INT32_MAX);
}

// The type of an entry by the character before the closing bracket of its key.
constexpr std::array<int8_t, 256> kTypeOfMark = [] {
  std::array<int8_t, 256> types{};
  static_assert(ARCH_DATA == 0);
  types[':'] = ARCH_OPENER;
  types['.'] = ARCH_CLOSER;
  return types;
}();

// Writes a record field by field: the compiler clears the whole record with a slow string
// store otherwise.
template <bool kVectors>
inline void PutRecord(arch_record_t* out, int32_t type, const uint8_t* key, size_t name_length,
                      uint32_t size, uint32_t offset) {
  out->type = type;
  CopyName<kVectors>(out->name, reinterpret_cast<const char*>(key), name_length);
  out->size = size;
  out->offset = offset;
  out->data = nullptr;
}

// Appends the records of the usual entries from block + *at on, while each lies before
// whole_end (kLook bytes of the block at it, and offsets within 32 bits) and the array has room:
// the next record, with *at on the first entry left to the careful reader (a key longer than 15
// characters, anything unusual, the end of the room). origin is the file position of the block's
// first byte.
template <bool kVectors>
arch_record_t* PutUsualEntries(const uint8_t* block, size_t* at, size_t whole_end, uint32_t origin,
                               arch_record_t* out, const arch_record_t* room_end) {
  // A pointer, not an index, so that the size's address takes no addition: from one key to the
  // next is a chain of loads, and nothing else in the loop is as slow.
  const uint8_t* key = block + *at;
  const uint8_t* const last = block + whole_end;
  while (key < last && out != room_end) {
    // The size after the key is read at a place that branches predict, so the next entry can be
    // started before the bytes of this one arrive.
    size_t span = 8;
    if (key[7] != 0) {
      if (key[15] != 0) break;
      span = 16;
    }
    const ShortKey<kVectors> look(key);
    const size_t length = look.Length();
    if (length < 3 || key[0] != '[' || key[length - 1] != ']') break;
    const int32_t type = kTypeOfMark[key[length - 2]];
    uint32_t size = 0, offset = 0;
    size_t head = span;
    if (type != ARCH_CLOSER) {
      size = LittleEndian(key + span);
      head += 4;
      offset = origin + static_cast<uint32_t>(key - block + head);
    }
    // Field by field, as PutRecord writes them.
    out->type = type;
    look.PutName(out->name, length - (type == ARCH_DATA ? 2 : 3));
    out->size = size;
    out->offset = offset;
    out->data = nullptr;
    ++out;
    const size_t entry = head + size;
    if (entry >= static_cast<size_t>(last - key)) {
      *at = static_cast<size_t>(key - block) + entry;
      return out;
    }
    key += entry;
  }
  *at = static_cast<size_t>(key - block);
  return out;
}

// Appends the file's entries to records up to the end of the archive: null, or the message of
// the failure. The next record and the end of the array's room are kept in locals: stores into
// the names could reach the fields of the array and of the reader for all the compiler knows.
// The usual entries go the quick way; this reads the rest, such as an entry near the end of the
// file, with every check.
template <bool kVectors>
const char* ReadEntries(BlockReader& reader, vect_t* records, uint64_t file_size) {
  const auto first_record = [&] { return reinterpret_cast<arch_record_t*>(records->data); };
  arch_record_t* out = first_record() + records->count;
  arch_record_t* room_end = first_record() + records->capacity;
  const auto finish = [&](const char* result) {
    records->count = static_cast<int32_t>(out - first_record());
    return result;
  };
  for (;;) {
    size_t available = 0;
    const uint8_t* const block = reader.Peek(kLook, &available);
    const uint64_t start = reader.Position();
    // Keys are parsed while kLook bytes are left in the block, or to its end in the last.
    const size_t parse_end = reader.Ended() ? available + 1 : available - kLook + 1;
    const size_t whole_end =
        available < kLook || start + available + kLook > UINT32_MAX ? 0 : available - kLook + 1;
    size_t at = 0;
    for (;;) {
      out = PutUsualEntries<kVectors>(block, &at, whole_end, static_cast<uint32_t>(start), out,
                                      room_end);
      if (at >= parse_end) break;
      const uint8_t* const key = block + at;
      const size_t left = available - at;
      size_t span = 0;
      const int32_t length = zandril::ParseSz8<kVectors>(key, left, nullptr, &span);
      if (length < 3 || key[0] != '[' || key[length - 1] != ']')
        return finish(length == 0 ? nullptr : "");
      const int32_t type = kTypeOfMark[key[length - 2]];
      uint32_t size = 0, offset = 0;
      size_t head = span;
      if (type != ARCH_CLOSER) {
        if (left < span + 4) return finish("fread");
        // Offsets are 32 bits wide; content further in cannot be addressed.
        if (start + at + span + 4 > UINT32_MAX) return finish("file too large");
        size = LittleEndian(key + span);
        head += 4;
        offset = static_cast<uint32_t>(start + at + head);
      }
      // Records are written in place past the count.
      if (out == room_end) {
        const int32_t count = static_cast<int32_t>(out - first_record());
        records->count = count;
        if (count == INT32_MAX ||
            !vect_size(records, static_cast<int32_t>(Room(count, start + at, file_size))))
          return "";
        records->count = count;
        out = first_record() + count;
        room_end = first_record() + records->capacity;
      }
      PutRecord<kVectors>(out, type, key, static_cast<size_t>(length - (type == ARCH_DATA ? 2 : 3)),
                          size, offset);
      ++out;
      at += head + size;
    }
    reader.Skip(at);
  }
}

// The links the system itself follows in one path before it gives up.
constexpr int kMostLinks = 40;

// The file that path names once its symbolic links are followed (a relative one from the folder
// of the link), so that a store through a link replaces the file the link leads to and leaves
// the link as it is. The end of the chain need not exist. False for a chain that never ends.
bool FollowLinks(std::string& path) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    char next[4096];
    const ssize_t n = ::readlink(path.c_str(), next, sizeof next);
    if (n < 0) return true;  // no link here (or nothing at all): the file itself
    if (static_cast<size_t>(n) == sizeof next) return false;
    const std::string to(next, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return false;
}

// The mode a replaced file keeps, or that a new one gets under the process's umask (read, not
// set and restored, which would race with other threads).
mode_t ModeForReplacement(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = 022;
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "Umask:", 6) == 0)
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// Where a store writes: straight into a target that is no regular file (a device, a FIFO), and
// otherwise into a temporary file beside it that replaces it once whole, so that a store cut
// short, by a kill or a full disk, leaves the old file as it was. The temporary file is named
// as the platform's own saves name theirs and locked while it is written, so that their sweep
// of leftovers passes it over.
class StoreTarget {
 public:
  // The stream, or null with errno.
  FILE* Open(const char* path) {
    file_ = path;
    if (!FollowLinks(file_)) {
      errno = ELOOP;
      return nullptr;
    }
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return zandril::OpenRegularFile(path, "wb");
    temp_ = file_ + ".saving-XXXXXX";
    const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd < 0) {
      temp_.clear();
      return nullptr;
    }
    ::flock(fd, LOCK_EX);
    FILE* stream = ::fchmod(fd, ModeForReplacement(file_)) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!stream) {
      ::close(fd);
      Discard();
    }
    return stream;
  }

  // Closes the stream, whole on disk, and puts the file in place; false when either fails.
  bool Close(FILE* stream) {
    if (temp_.empty()) return std::fclose(stream) == 0;
    const bool written = std::fflush(stream) == 0 && ::fsync(fileno(stream)) == 0;
    if (std::fclose(stream) != 0 || !written || ::rename(temp_.c_str(), file_.c_str()) != 0) {
      Discard();
      return false;
    }
    temp_.clear();
    return true;
  }

  // Drops a stream whose writing failed; the old file stays.
  void Abandon(FILE* stream) {
    std::fclose(stream);
    Discard();
  }

 private:
  void Discard() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

  std::string file_, temp_;
};

bool CopyPath(arch_t* a, const char* path) {
  if (std::strlen(path) >= sizeof a->path) return false;
  std::memset(a->path, 0, sizeof a->path);
  std::strcpy(a->path, path);
  return true;
}

}  // namespace

ZANDRIL_API int32_t arch_create(arch_t** handle) {
  arch_t* a = static_cast<arch_t*>(std::calloc(1, sizeof(arch_t)));
  if (!a) {
    *handle = nullptr;
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  if (!vect_create(&a->records, sizeof(arch_record_t)) ||
      !vect_create(&a->home_stack, sizeof(int32_t)) ||
      !vect_create(&a->cursor_stack, sizeof(int32_t))) {
    if (a->records) vect_release(&a->records);
    if (a->home_stack) vect_release(&a->home_stack);
    std::free(a);
    *handle = nullptr;
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  *handle = a;
  return 1;
}

ZANDRIL_API int32_t arch_load(arch_t* a, const char* path) {
  // The path is kept for fetching content later; a cut one could name another file.
  if (std::strlen(path) >= sizeof a->path) {
    Z_FAIL("path too long");
    Z_EXIT();
    return 0;
  }
  off_t file_size = 0;
  const int f = zandril::OpenRegularDescriptor(path, false, &file_size);
  if (f < 0) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  // Content is fetched from the archive's one file: records read from another file keep their
  // content in memory from now on.
  if (a->records->count > 0 && std::strcmp(a->path, path) != 0) {
    for (int32_t i = 0; i < a->records->count; ++i) {
      arch_record_t* r = Record(a, i);
      if (r->type != ARCH_CLOSER && r->size != 0 && !r->data && !arch_fetch(a, r)) {
        Z_FAIL("");
        ::close(f);
        Z_EXIT();
        return 0;
      }
      if (r->type != ARCH_CLOSER) r->offset = 0;
    }
  }
  CopyPath(a, path);
  vect_t* records = a->records;
  const auto size = static_cast<uint64_t>(file_size);
  BlockReader reader(f, size);
  if (!reader.HasBlock()) {
    Z_FAIL("malloc");
    ::close(f);
    Z_EXIT();
    return 0;
  }
  const bool vectors = zandril::SimdLevel() != zandril::Simd::kNone;
  const char* failure = vectors ? ReadEntries<true>(reader, records, size)
                                : ReadEntries<false>(reader, records, size);
  ::close(f);
  if (failure) {
    Z_FAIL(failure);
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t arch_ff(arch_t** handle, const char* path) {
  if (!arch_create(handle)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (!arch_load(*handle, path)) {
    arch_release(handle);
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API void arch_clean(arch_t* a) {
  arch_record_t* const end = Record(a, a->records->count);
  for (arch_record_t* r = Record(a, 0); r != end; ++r) {
    if (r->data) {
      std::free(r->data);
      r->data = nullptr;
    }
    // Content that lived only in memory is gone; it must not be looked for in the file.
    if (r->offset == 0) r->size = 0;
  }
}

ZANDRIL_API int32_t arch_unload(arch_t* a) {
  // The content as arch_clean frees it, leaving the records, which go now, as they are; most
  // have no content, so a group of them is passed over at one test.
  constexpr int kGroup = 8;
  arch_record_t* r = Record(a, 0);
  arch_record_t* const end = r + a->records->count;
  for (; end - r >= kGroup; r += kGroup) {
    uintptr_t any = 0;
    for (int k = 0; k < kGroup; ++k) any |= reinterpret_cast<uintptr_t>(r[k].data);
    if (any)
      for (int k = 0; k < kGroup; ++k) std::free(r[k].data);
  }
  for (; r != end; ++r) std::free(r->data);
  vect_clear(a->records);
  return 1;
}

ZANDRIL_API void arch_release(arch_t** handle) {
  arch_t* a = *handle;
  arch_unload(a);
  vect_release(&a->records);
  vect_release(&a->home_stack);
  vect_release(&a->cursor_stack);
  std::free(a);
  *handle = nullptr;
}

ZANDRIL_API void arch_dump(const arch_t* a) {
  static const char spaces[] = "                               ";  // 31
  int level = 0;
  for (int32_t i = 0; i < a->records->count; ++i) {
    const arch_record_t* r = Record(a, i);
    if (r->type == ARCH_CLOSER) --level;
    if (level >= 1 && level <= 31) {
      std::printf("%s", spaces + 31 - level);
      std::fflush(stdout);
    }
    const auto size = static_cast<int32_t>(r->size);
    if (r->type == ARCH_DATA)
      std::printf("[%s] (size: %i)\n", r->name, size);
    else if (r->type == ARCH_OPENER)
      std::printf("[%s:] (size: %i)\n", r->name, size);
    else
      std::printf("[%s.]\n", r->name);
    std::fflush(stdout);
    if (r->type == ARCH_OPENER) ++level;
  }
}

ZANDRIL_API int32_t arch_store(arch_t* a, const char* path) {
  const char* target = path ? path : a->path;
  // Every key must read back as its record, and every offset must fit, before anything is
  // fetched or the target is touched.
  uint64_t end = 0;
  for (int32_t i = 0; i < a->records->count; ++i) {
    const arch_record_t* r = Record(a, i);
    const size_t key_length = KeyLength(r);
    if (key_length == 0) {
      Z_FAIL("name does not fit a key");
      Z_EXIT();
      return 0;
    }
    end += EntryHead(r, key_length) + (r->type == ARCH_CLOSER ? 0 : r->size);
  }
  if (end > UINT32_MAX || std::strlen(target) >= sizeof a->path) {
    Z_FAIL(end > UINT32_MAX ? "archive too large" : "path too long");
    Z_EXIT();
    return 0;
  }
  for (int32_t i = 0; i < a->records->count; ++i) {
    arch_record_t* r = Record(a, i);
    if (r->type != ARCH_CLOSER && r->size != 0 && !r->data && !arch_fetch(a, r)) {
      Z_FAIL("");
      Z_EXIT();
      return 0;
    }
  }
  StoreTarget place;
  FILE* f = place.Open(target);
  if (!f) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  for (int32_t i = 0; i < a->records->count; ++i) {
    const arch_record_t* r = Record(a, i);
    char key[64];
    BuildKey(r, key);
    if (!sz8_write(f, key)) {
      Z_FAIL("");
      place.Abandon(f);
      Z_EXIT();
      return 0;
    }
    if (r->type == ARCH_CLOSER) continue;
    const uint8_t size[4] = {static_cast<uint8_t>(r->size), static_cast<uint8_t>(r->size >> 8),
                             static_cast<uint8_t>(r->size >> 16),
                             static_cast<uint8_t>(r->size >> 24)};
    if (std::fwrite(size, 1, 4, f) != 4 ||
        (r->size != 0 && std::fwrite(r->data, 1, r->size, f) != r->size)) {
      Z_FAIL("fwrite");
      place.Abandon(f);
      Z_EXIT();
      return 0;
    }
  }
  if (!place.Close(f)) {
    Z_FAIL("fclose");
    Z_EXIT();
    return 0;
  }
  // Only a whole file becomes the archive's own: offsets and path change together.
  uint64_t position = 0;
  for (int32_t i = 0; i < a->records->count; ++i) {
    arch_record_t* r = Record(a, i);
    position += EntryHead(r, KeyLength(r));
    if (r->type == ARCH_CLOSER) continue;
    r->offset = static_cast<uint32_t>(position);
    position += r->size;
  }
  if (target != a->path) CopyPath(a, target);
  return 1;
}

ZANDRIL_API int32_t arch_modified(arch_t* a) {
  const int32_t modified = a->modified;
  a->modified = 0;
  return modified;
}

ZANDRIL_API int32_t arch_home(arch_t* a) { return vect_at(a->records, a->home, nullptr, nullptr); }

ZANDRIL_API int32_t arch_next(arch_t* a, const char* name) {
  vect_t* records = a->records;
  if (const arch_record_t* r = Current(a)) {
    // Step over the current record and its subtree.
    int depth = 0;
    do {
      depth += r->type;
      if (!vect_next(records, nullptr, nullptr)) break;
      r = Record(a, records->cursor);
    } while (depth > 0);
    if (depth != 0) return 0;
  }
  if (!Current(a)) return 0;
  int level = 0;
  for (int32_t i = records->cursor; i < records->count; ++i) {
    const arch_record_t* r = Record(a, i);
    if (r->type == ARCH_CLOSER && --level == -1) {
      records->cursor = i;
      return 0;
    }
    if (level == 0 && r->type != ARCH_CLOSER && SameName(r, name)) {
      records->cursor = i;
      return 1;
    }
    if (r->type == ARCH_OPENER) ++level;
  }
  records->cursor = records->count;
  return 0;
}

ZANDRIL_API int32_t arch_first(arch_t* a, const char* name) {
  if (!arch_home(a)) return 0;
  const arch_record_t* r = Current(a);
  if (r->type == ARCH_CLOSER) return 0;
  return SameName(r, name) ? 1 : arch_next(a, name);
}

ZANDRIL_API void arch_end(arch_t* a) {
  vect_t* records = a->records;
  int depth = 0;
  for (int32_t i = Current(a) ? records->cursor : records->count; i < records->count; ++i) {
    depth += Record(a, i)->type;
    if (depth == -1) {
      records->cursor = i;
      return;
    }
  }
  records->cursor = records->count;
}

ZANDRIL_API int32_t arch_enter(arch_t* a) {
  arch_record_t* r = Current(a);
  if (!r) return 0;
  vect_t* records = a->records;
  if (r->type == ARCH_DATA) {
    arch_record_t closer = {};
    closer.type = ARCH_CLOSER;
    std::memcpy(closer.name, r->name, sizeof closer.name);
    if (!vect_insert(records, &closer, records->cursor + 1, 1)) {
      Z_FAIL("");
      Z_EXIT();
      return 0;
    }
    r = Current(a);
    r->type = ARCH_OPENER;
    a->modified = 1;
  }
  if (r->type != ARCH_OPENER) return 0;
  if (!vect_push(a->home_stack, &a->home)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (!vect_push(a->cursor_stack, &records->cursor)) {
    vect_pop(a->home_stack, nullptr);
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  const int32_t child = records->cursor + 1;
  vect_next(records, nullptr, nullptr);
  a->home = child;
  return 1;
}

ZANDRIL_API int32_t arch_leave(arch_t* a) {
  if (!vect_pop(a->home_stack, &a->home)) return 0;
  return vect_pop(a->cursor_stack, &a->records->cursor);
}

ZANDRIL_API int32_t arch_post(arch_t* a, const char* name) {
  // Only names that read back as a data record and, once entered, as a group.
  arch_record_t r = {};
  if (!name || std::strlen(name) > ARCH_LONGEST_NAME) return 0;
  std::strcpy(r.name, name);
  if (KeyLength(&r) == 0) return 0;
  arch_end(a);
  if (!vect_insert(a->records, &r, a->records->cursor, 1)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  a->modified = 1;
  return 1;
}

ZANDRIL_API int32_t arch_touch(arch_t* a, const char* name) {
  if (arch_first(a, name) || arch_post(a, name)) return 1;
  Z_FAIL("");
  Z_EXIT();
  return 0;
}

ZANDRIL_API int32_t arch_crap(arch_t* a) {
  const arch_record_t* current = Current(a);
  if (!current) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (current->type == ARCH_CLOSER) return 0;
  std::printf("crap: %s\n", current->name);
  std::fflush(stdout);
  vect_t* records = a->records;
  int depth = 0;
  int32_t count = 0;
  for (int32_t i = records->cursor; i < records->count;) {
    arch_record_t* r = Record(a, i);
    std::free(r->data);
    r->data = nullptr;
    depth += r->type;
    ++count;
    ++i;
    if (depth <= 0) break;
  }
  if (!vect_erase(records, nullptr, records->cursor, count)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  a->modified = 1;
  return 1;
}

ZANDRIL_API int32_t arch_data(arch_t* a, const void* source, int32_t size) {
  arch_record_t* r = Current(a);
  if (!r || r->type == ARCH_CLOSER || size < -2 || (size < 0 && !source)) return 0;
  size_t bytes = static_cast<size_t>(size);
  if (size == -1) bytes = std::strlen(static_cast<const char*>(source)) + 1;
  if (size == -2) {
    const auto* text = static_cast<const char16_t*>(source);
    size_t units = 0;
    while (text[units]) ++units;
    bytes = units * 2 + 2;
  }
  if (bytes > UINT32_MAX) return 0;
  uint8_t* data = r->data;
  if (!data || r->size != bytes) {
    data = bytes ? static_cast<uint8_t*>(std::malloc(bytes)) : nullptr;
    if (bytes && !data) {
      Z_FAIL("malloc");
      Z_EXIT();
      return 0;
    }
  }
  if (bytes && source)
    std::memmove(data, source, bytes);
  else if (bytes)
    std::memset(data, 0, bytes);
  if (data != r->data) std::free(r->data);
  r->data = data;
  r->size = static_cast<uint32_t>(bytes);
  r->offset = 0;
  a->modified = 1;
  return 1;
}

ZANDRIL_API int32_t arch_read(arch_t* a, void* destination, int32_t size) {
  const arch_record_t* r = Current(a);
  if (!r || r->type == ARCH_CLOSER || !r->data || size < -2) return 0;
  size_t bytes = static_cast<size_t>(size);
  if (size == -1) {
    const void* end = std::memchr(r->data, 0, r->size);
    if (!end) return 0;
    bytes = static_cast<size_t>(static_cast<const uint8_t*>(end) - r->data) + 1;
  }
  if (size == -2) {
    size_t units = 0;
    while (units < r->size / 2 && (r->data[2 * units] || r->data[2 * units + 1])) ++units;
    if (units == r->size / 2) return 0;
    bytes = units * 2 + 2;
  }
  if (bytes != r->size) return 0;
  std::memcpy(destination, r->data, bytes);
  return 1;
}

ZANDRIL_API int32_t arch_fetch(arch_t* a, arch_record_t* r) {
  // Content in memory only has no place in the file: offset 0 holds a key.
  if (r->data || r->type == ARCH_CLOSER || r->size == 0 || r->offset == 0) return 0;
  FILE* f = zandril::OpenRegularFile(a->path, "rb");
  if (!f) {
    Z_FAIL("fopen");
    Z_EXIT();
    return 0;
  }
  // A size from the file is only believed as far as the file reaches.
  if (std::fseek(f, 0, SEEK_END) != 0) {
    Z_FAIL("");
    std::fclose(f);
    Z_EXIT();
    return 0;
  }
  const long length = std::ftell(f);
  if (length < 0 || static_cast<uint64_t>(r->offset) + r->size > static_cast<uint64_t>(length)) {
    Z_FAIL("");
    std::fclose(f);
    Z_EXIT();
    return 0;
  }
  auto* data = static_cast<uint8_t*>(std::malloc(r->size));
  if (!data) {
    Z_FAIL("malloc");
    std::fclose(f);
    Z_EXIT();
    return 0;
  }
  if (std::fseek(f, static_cast<long>(r->offset), SEEK_SET) != 0 ||
      std::fread(data, 1, r->size, f) != r->size) {
    Z_FAIL("");
    std::free(data);
    std::fclose(f);
    Z_EXIT();
    return 0;
  }
  std::fclose(f);
  r->data = data;
  return 1;
}

ZANDRIL_API int32_t arch_lock(arch_t* a, uint8_t** data, uint32_t* size) {
  arch_record_t* r = Current(a);
  if (!r || r->type == ARCH_CLOSER) return 0;
  if (!r->data && !arch_fetch(a, r)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  if (data) *data = r->data;
  if (size) *size = r->size;
  return 1;
}

ZANDRIL_API int32_t arch_unlock(arch_t* a) {
  arch_record_t* r = Current(a);
  if (!r || r->type == ARCH_CLOSER) return 0;
  if (r->offset != 0) {
    std::free(r->data);
    r->data = nullptr;
  }
  return 1;
}

ZANDRIL_API int32_t arch_hang(arch_t* a) {
  arch_record_t* r = Current(a);
  if (!r || r->type == ARCH_CLOSER || !r->data) return 0;
  r->offset = 0;
  a->modified = 1;
  return 1;
}

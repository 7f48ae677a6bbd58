// Scratch memory for the file readers. Each thread keeps its block from one load to the next: a
// block taken and freed at each load, beside the memory the load hands back, can take the top of
// the heap past the point where the allocator returns memory to the system, to fault it in anew
// on the next load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zandril {

// The system's copy of a read was measured ten times slower when its target lies less than a
// line past its source's place within a page. A read placed where both agree within a line
// (QuickPlace, in memory of kAligning bytes more) never meets that.
constexpr size_t kAligning = 64;

inline bool CopiesQuickly(const uint8_t* into, uint64_t offset) {
  const uint64_t ahead = (reinterpret_cast<uintptr_t>(into) - offset) % 4096;
  return ahead == 0 || ahead >= kAligning;
}

// The place from start on, less than kAligning bytes on, where a read of the file at offset
// copies quickly.
inline uint8_t* QuickPlace(uint8_t* start, uint64_t offset) {
  return start + (offset - reinterpret_cast<uintptr_t>(start)) % kAligning;
}

// Memory of at least the given size for one load: the calling thread's kept block, which grows
// to that size, or a block of its own, freed with this, past the most a thread keeps or while
// the kept block is in use. Null for size 0 or when the memory cannot be had. Its bytes are
// whatever was there before.
class LoadBlock {
 public:
  explicit LoadBlock(size_t size) {
    if (size == 0) return;
    Kept& kept = ThreadKept();
    if (size > kMostKept || kept.in_use) {
      bytes_ = static_cast<uint8_t*>(std::malloc(size));
      own_ = true;
      return;
    }
    if (kept.size < size) {
      std::free(kept.bytes);
      kept.bytes = static_cast<uint8_t*>(std::malloc(size));
      kept.size = kept.bytes ? size : 0;
    }
    bytes_ = kept.bytes;
    kept.in_use = bytes_ != nullptr;
  }
  ~LoadBlock() {
    if (own_)
      std::free(bytes_);
    else if (bytes_)
      ThreadKept().in_use = false;
  }
  LoadBlock(const LoadBlock&) = delete;
  LoadBlock& operator=(const LoadBlock&) = delete;

  uint8_t* get() const { return bytes_; }

 private:
  // The readers' usual blocks (a megabyte and what may be read past it) stay within this.
  static constexpr size_t kMostKept = (size_t{1} << 20) + 256;

  struct Kept {
    ~Kept() { std::free(bytes); }
    uint8_t* bytes = nullptr;
    size_t size = 0;
    bool in_use = false;
  };
  static Kept& ThreadKept() {
    thread_local Kept kept;
    return kept;
  }

  uint8_t* bytes_ = nullptr;
  bool own_ = false;
};

}  // namespace zandril

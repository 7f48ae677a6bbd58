// Scratch memory for the file readers, kept by each thread from one load to the next: a block
// taken and freed at each load, beside the memory the load hands back, can take the top of the
// heap past the point where the allocator returns memory to the system, to fault it in anew on
// the next load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zandril {

// A block of at least size bytes, which the calling thread keeps until it asks for a larger one
// or ends; null when it cannot be had. Its bytes are whatever the last load left there.
inline uint8_t* ThreadBlock(size_t size) {
  struct Kept {
    ~Kept() { std::free(bytes); }
    uint8_t* bytes = nullptr;
    size_t size = 0;
  };
  thread_local Kept kept;
  if (kept.size < size) {
    std::free(kept.bytes);
    kept.bytes = static_cast<uint8_t*>(std::malloc(size));
    kept.size = kept.bytes ? size : 0;
  }
  return kept.bytes;
}

}  // namespace zandril

// sz8_read that also gives the bytes it took, so that a reader can keep count of its position
// without asking the stream (each ftell costs a system call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zandril {

int32_t ReadSz8(FILE* stream, char* destination, size_t* span);

}  // namespace zandril

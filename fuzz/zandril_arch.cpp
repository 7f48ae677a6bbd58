// Arbitrary bytes as a record archive file: loading, walking every level and fetching every
// record must hold, and an archive that stores must load back as the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zandril.h"

namespace {

const arch_record_t* Records(const arch_t* a) {
  return reinterpret_cast<const arch_record_t*>(a->records->data);
}

void Walk(arch_t* a, int depth) {
  if (!arch_first(a, nullptr)) return;
  do {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (arch_lock(a, &data, &size)) {
      volatile uint8_t edges = data[0] ^ data[size - 1];
      (void)edges;
      arch_unlock(a);
    }
    const int32_t at = a->records->cursor;
    if (Records(a)[at].type == ARCH_OPENER && depth < 256) {
      if (arch_enter(a)) {
        Walk(a, depth + 1);
        if (!arch_leave(a) || a->records->cursor != at) std::abort();
      }
    }
  } while (arch_next(a, nullptr));
}

bool SameRecords(const arch_t* a, const arch_t* b) {
  if (a->records->count != b->records->count) return false;
  for (int32_t i = 0; i < a->records->count; ++i) {
    const arch_record_t &x = Records(a)[i], &y = Records(b)[i];
    if (x.type != y.type || std::strcmp(x.name, y.name) != 0 || x.size != y.size) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The error lines of every refused input would drown the fuzzer's own report.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = "/tmp/zandril_arch_fuzz." + std::to_string(getpid());
  const std::string out = in + ".stored";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  arch_t* a = nullptr;
  if (arch_ff(&a, in.c_str())) {
    Walk(a, 0);
    for (int32_t i = 0; i < a->records->count; ++i)
      arch_fetch(a, const_cast<arch_record_t*>(&Records(a)[i]));
    if (arch_store(a, out.c_str())) {
      arch_t* b = nullptr;
      if (!arch_ff(&b, out.c_str()) || !SameRecords(a, b)) std::abort();
      arch_release(&b);
    }
    arch_release(&a);
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  return 0;
}

// Arbitrary bytes as a record archive file: loading must give the records a plain reader gets,
// walking every level and fetching every record must hold, and an archive that stores must load
// back as the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

struct Plain {
  int32_t type;
  std::string name;
  uint32_t size, offset;
};

// The archive's entries as a plain reader takes them, one sz8_read and one fread at a time:
// whether the whole file reads without a failure, and the records up to the end or the failure.
bool ReadPlainly(const std::string& path, std::vector<Plain>* records) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  bool read = true;
  for (;;) {
    char key[64];
    const int32_t length = sz8_read(f, key);
    if (length == 0) break;
    if (length < 3 || key[0] != '[' || key[length - 1] != ']') {
      read = false;
      break;
    }
    const char mark = key[length - 2];
    Plain r{mark == ':' ? ARCH_OPENER : mark == '.' ? ARCH_CLOSER : ARCH_DATA, "", 0, 0};
    r.name.assign(key + 1, static_cast<size_t>(length - (r.type == ARCH_DATA ? 2 : 3)));
    if (r.type != ARCH_CLOSER) {
      uint8_t size[4];
      if (std::fread(size, 1, 4, f) != 4) {
        read = false;
        break;
      }
      r.size = size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24;
      r.offset = static_cast<uint32_t>(std::ftell(f));
      std::fseek(f, static_cast<long>(r.size), SEEK_CUR);
    }
    records->push_back(r);
  }
  std::fclose(f);
  return read;
}

bool SameAsPlain(const arch_t* a, const std::vector<Plain>& plain) {
  if (a->records->count != static_cast<int32_t>(plain.size())) return false;
  for (int32_t i = 0; i < a->records->count; ++i) {
    const arch_record_t& r = Records(a)[i];
    const Plain& p = plain[static_cast<size_t>(i)];
    if (r.type != p.type || r.name != p.name || r.size != p.size || r.offset != p.offset || r.data)
      return false;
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

  // The loader reads the file in its own blocks, with quick ways for the usual entries; it must
  // give what the plain reader gives, records read before a failure included.
  std::vector<Plain> plain;
  const bool read = ReadPlainly(in, &plain);
  arch_t* loaded = nullptr;
  if (!arch_create(&loaded)) std::abort();
  if (arch_load(loaded, in.c_str()) != (read ? 1 : 0) || !SameAsPlain(loaded, plain)) std::abort();
  arch_release(&loaded);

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

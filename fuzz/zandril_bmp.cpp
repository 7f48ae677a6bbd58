// Arbitrary bytes as a BMP file: loading either fails with an empty surface or gives a surface
// that holds exactly its pixels, which then store again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zandril/image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The error lines of every refused input would drown the fuzzer's own report.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loader takes a path: the bytes go into an anonymous in-memory file.
  const int fd = memfd_create("zandril_bmp", 0);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  surface_t surface{};
  if (sf_image_bmp_load(&surface, path.c_str())) {
    if (surface.bpp != 4 || surface.width < 1 || surface.height < 1 || !surface.pixels) {
      std::abort();
    }
    if (!sf_image_bmp_store(&surface, "/dev/null")) std::abort();
  } else if (surface.pixels || surface.width || surface.height) {
    std::abort();
  }
  sf_release(&surface);
  close(fd);
  return 0;
}

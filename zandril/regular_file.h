// Outside files (archives, pictures, fonts) are read only when they are regular files, so that a
// FIFO or a device given as a path can neither block the caller nor be read. Nothing is refused
// for writing, but a FIFO that no one reads fails at once instead of blocking.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace zandril {

// A descriptor for reading a regular file, or for writing from an empty file as "wb" would; -1
// when the path cannot be opened or is read and names no regular file. The size is that of the
// file when it was opened.
inline int OpenRegularDescriptor(const char* path, bool write, off_t* size = nullptr) {
  // Not blocking, so that opening a FIFO returns at once and is then refused.
  const int access = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int fd = ::open(path, access | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (!write && !S_ISREG(st.st_mode))) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads of a regular file never wait anyway; writes to a FIFO that has a reader should.
  if (write) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = st.st_size;
  return fd;
}

// std::fopen for "rb" and "wb", refusing what is no regular file.
inline FILE* OpenRegularFile(const char* path, const char* mode) {
  const int fd = OpenRegularDescriptor(path, mode[0] == 'w');
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

}  // namespace zandril

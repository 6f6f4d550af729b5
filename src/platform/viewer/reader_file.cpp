#include "platform/viewer/reader_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader_format.h"
#include "platform/viewer/reader_refusals.h"

namespace korvalo::viewer::gdal_reader {
namespace {

// An open file, closed with the object.
struct FileCloser {
  int fd = -1;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// What stands at a path that is there but is no file to read a drawing
// from: a folder, a pipe, a device (a link to /dev/zero), a socket.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no file";
}

}  // namespace

std::optional<ReadError> ReadFile(const std::string& path, std::string& content) {
  if (path.empty()) return Fail(kErrFileNotFound, "File not found: " + path);
  FileCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return Fail(kErrFileNotFound, "File not found: " + path);
    if (errno == EISDIR) return Fail(kErrBadFileFormat, "This is not a drawing file but a folder: " + path);
    return Fail(kErrFileNotFound, "The file cannot be opened (" + std::string(std::strerror(errno)) + "): " + path);
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return Fail(kErrFileNotFound, "The file cannot be opened: " + path);
  if (!S_ISREG(st.st_mode))
    return Fail(kErrBadFileFormat, "This is not a drawing file but " + NotAFile(st.st_mode) + ": " + path);
  const auto size = static_cast<std::size_t>(st.st_size);
  content.clear();
  if (size > 0) {
    content.reserve(size);
    PrepareToFill(content.data(), size);
    content.resize(size);
  }
  // Reads into the room up to its end or the file's, whichever comes first;
  // false when the file cannot be read.
  const auto readInto = [&](char* room, std::size_t length, std::size_t& got) {
    got = 0;
    while (got < length) {
      const ssize_t n = ::read(file.fd, room + got, length - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  std::size_t got = 0;
  bool ok = readInto(content.data(), content.size(), got);
  content.resize(got);
  // A file that grew since its size was taken is read to its end.
  char more[65536];
  for (std::size_t added = 1; ok && added > 0;) {
    ok = readInto(more, sizeof more, added);
    content.append(more, added);
  }
  if (!ok) return Fail(kErrFileNotFound, "The file cannot be read (" + std::string(std::strerror(errno)) + "): " + path);
  if (content.empty()) return Fail(kErrBadFileFormat, "The file is empty: " + path);
  const std::string_view head(content.data(), std::min<std::size_t>(content.size(), 6));
  if (DwgVersionFirst(head) && head != "AC1015")
    return Fail(kErrBadFileFormat, "Only AutoCAD 2000 DWG drawings (AC1015) can be read; this file is " +
                                       std::string(head) + ": " + path);
  return std::nullopt;
}

}  // namespace korvalo::viewer::gdal_reader

/*
 * Open reads the file once to count its code points and lines, find the widest line, and record
 * where every kStride-th line starts. Afterwards BlockOf reads only the bytes between two marks
 * and splits them into Line records, keeping a few recent blocks in cache_, which const methods
 * change. Every position method goes through LineAt and BlockOf.
 */
#include "platform/forms/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace korvalo::forms {
namespace {

// Counting bytes that are not 10xxxxxx continuation bytes counts UTF-8 code points.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::size_t kCachedBlocks = 8;

}  // namespace

FileText::~FileText() {
  if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<FileText> FileText::Open(const std::string& path, const Steps& steps) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // fd_ is set before the fstat check, so a failed check still closes the descriptor when the
  // shared pointer is dropped.
  if (fd < 0) return nullptr;
  std::shared_ptr<FileText> text(new FileText);
  text->fd_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const auto total = static_cast<std::uint64_t>(info.st_size);
  // One pass: a mark at every kStride-th line's start, the code points and
  // the widest line.
  std::vector<char> buffer(1 << 20);
  std::uint64_t offset = 0;
  std::uint64_t codePoints = 0;
  std::uint64_t lineLength = 0;
  std::uint64_t lines = 0;  // lines ended so far
  bool afterCr = false;     // the last byte read was a CR
  text->marks_.push_back({0, 0});
  const auto endLine = [&](std::uint64_t nextByte) {
    text->widest_ = std::max(text->widest_, lineLength);
    lineLength = 0;
    ++lines;
    if (lines % kStride == 0) text->marks_.push_back({nextByte, codePoints});
  };
  while (true) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (got < 0) return nullptr;
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
      // afterCr carries over between reads, so a CR LF split across two 1 MiB buffers is still one
      // ending.
      if (afterCr) {
        afterCr = false;
        if (c == '\n') {
          // The CR's line ends after its LF.
          ++codePoints;
          endLine(at + 1);
          continue;
        }
        // A lone CR ends its line before this byte, which is then handled as an ordinary byte.
        endLine(at);
      }
      if (!Continuation(c)) ++codePoints;
      if (c == '\r') {
        afterCr = true;
      } else if (c == '\n') {
        endLine(at + 1);
      } else if (!Continuation(c)) {
        ++lineLength;
      }
    }
    offset += static_cast<std::uint64_t>(got);
    // The file may have grown since fstat; taking the max keeps done no greater than total.
    if (steps && !steps(offset, std::max(total, offset))) return nullptr;
  }
  if (afterCr) endLine(offset);
  text->widest_ = std::max(text->widest_, lineLength);
  text->bytes_ = offset;
  text->codePoints_ = codePoints;
  // The text after the last ending is a line too, so an empty file has one line.
  text->lines_ = lines + 1;
  return text;
}

const FileText::Block& FileText::BlockOf(std::uint64_t line) const {
  const std::uint64_t first = line / kStride * kStride;
  for (std::size_t i = 0; i < cache_.size(); ++i) {
    if (cache_[i].first != first) continue;
    // Moves the hit to the back, so the front always holds the least recently used block.
    if (i + 1 != cache_.size()) std::rotate(cache_.begin() + static_cast<std::ptrdiff_t>(i),
                                            cache_.begin() + static_cast<std::ptrdiff_t>(i) + 1, cache_.end());
    return cache_.back();
  }
  if (cache_.size() >= kCachedBlocks) cache_.erase(cache_.begin());
  Block block;
  block.first = first;
  const Mark& mark = marks_[first / kStride];
  const std::size_t next = first / kStride + 1;
  const std::uint64_t end = next < marks_.size() ? marks_[next].byte : bytes_;
  const std::string bytes = Text(mark.byte, end);
  // The last block may be short: with 300 lines, the block at 256 holds 44.
  const std::uint64_t count = std::min(kStride, lines_ - first);
  std::size_t pos = 0;
  std::uint64_t codePoint = mark.codePoint;
  for (std::uint64_t k = 0; k < count; ++k) {
    Line l;
    l.byte = mark.byte + pos;
    l.codePoint = codePoint;
    const std::size_t stop = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    l.text.assign(bytes, pos, stop - pos);
    l.length = static_cast<std::uint64_t>(std::count_if(l.text.begin(), l.text.end(),
                                                        [](char c) { return !Continuation(c); }));
    pos = stop;
    if (pos < bytes.size()) {
      // A CR counts as part of CR LF only when the LF is inside this block's bytes. Text running
      // to the block's end gets no ending.
      l.endingBytes = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
      pos += static_cast<std::size_t>(l.endingBytes);
    }
    codePoint += l.length + static_cast<std::uint64_t>(l.endingBytes);
    block.lines.push_back(std::move(l));
  }
  cache_.push_back(std::move(block));
  return cache_.back();
}

const FileText::Line& FileText::LineAt(std::uint64_t n) const {
  const Block& block = BlockOf(std::min(n, lines_ - 1));
  const std::uint64_t k = std::min(n, lines_ - 1) - block.first;
  static const Line kEmpty;
  // A file that shrank after Open yields fewer lines than counted, and those lines read as empty.
  return k < block.lines.size() ? block.lines[k] : kEmpty;
}

std::uint64_t FileText::CodePointOf(Place place) const {
  const Line& line = LineAt(place.line);
  return line.codePoint + std::min(place.column, line.length);
}

FileText::Place FileText::PlaceOf(std::uint64_t codePoint) const {
  const auto mark = std::upper_bound(marks_.begin(), marks_.end(), codePoint,
                                     [](std::uint64_t cp, const Mark& m) { return cp < m.codePoint; });
  // upper_bound finds the first mark past the code point. The mark before it gives the line where
  // the scan starts, at most kStride lines before the target.
  std::uint64_t n = static_cast<std::uint64_t>(std::max<std::ptrdiff_t>(0, mark - marks_.begin() - 1)) * kStride;
  while (true) {
    const Line& line = LineAt(n);
    const std::uint64_t end = line.codePoint + line.length + static_cast<std::uint64_t>(line.endingBytes);
    // A code point inside an ending gives column == length. The last line takes anything beyond
    // it.
    if (codePoint < end || n + 1 >= lines_) return {n, std::min(codePoint - std::min(codePoint, line.codePoint), line.length)};
    ++n;
  }
}

std::uint64_t FileText::ByteOf(Place place) const {
  const Line& line = LineAt(place.line);
  std::uint64_t seen = 0;
  std::size_t pos = 0;
  // Stops at the byte where the column-th code point starts. A column past the text gives its end.
  while (pos < line.text.size()) {
    if (!Continuation(line.text[pos])) {
      if (seen == place.column) break;
      ++seen;
    }
    ++pos;
  }
  return line.byte + pos;
}

std::uint64_t FileText::ByteOfCodePoint(std::uint64_t codePoint) const {
  if (codePoint >= codePoints_) return bytes_;
  const Place place = PlaceOf(codePoint);
  const Line& line = LineAt(place.line);
  const std::uint64_t end = line.codePoint + line.length;
  if (codePoint <= end) return ByteOf(place);
  // Inside a CR LF, codePoint - end is 1 for the LF, giving the byte after the CR.
  return line.byte + line.text.size() + (codePoint - end);
}

FileText::Place FileText::End() const { return {lines_ - 1, LineAt(lines_ - 1).length}; }

std::size_t FileText::Read(std::uint64_t offset, char* buffer, std::size_t room) const {
  std::size_t done = 0;
  while (done < room) {
    const ssize_t got = ::pread(fd_, buffer + done, room - done, static_cast<off_t>(offset + done));
    // Stops at end of file or on an error, so fewer than room bytes may come back.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::string FileText::Text(std::uint64_t from, std::uint64_t to) const {
  // When to <= from the result is empty. Otherwise it is cut to the bytes actually read.
  std::string text(static_cast<std::size_t>(to > from ? to - from : 0), '\0');
  text.resize(Read(from, text.data(), text.size()));
  return text;
}

}  // namespace korvalo::forms

#pragma once

// A long text kept in its file and read a few lines at a time: the rich-text
// box shows a report this way, so that its memory follows the lines in view
// and not the whole text. The file is held open from Open on: a file removed
// or replaced under its name (a new file written in its place) keeps the text
// it had. Lines end as the text ends them (CR LF, a lone LF or a lone CR);
// what follows the last ending is a line too, empty or not. Positions count
// code points of the text, a CR LF being two.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvalo::forms {

class FileText {
 public:
  // How far the file has been read through, in bytes; false stops.
  using Steps = std::function<bool(std::uint64_t done, std::uint64_t total)>;

  // Reads the file through once to find its lines. Nothing when the file
  // cannot be opened or read, or when the steps stopped.
  static std::shared_ptr<FileText> Open(const std::string& path, const Steps& steps = {});
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  std::uint64_t Lines() const { return lines_; }
  std::uint64_t Bytes() const { return bytes_; }
  std::uint64_t CodePoints() const { return codePoints_; }
  // Code points of the longest line.
  std::uint64_t WidestLine() const { return widest_; }

  struct Line {
    std::string text;        // without its ending
    int endingBytes = 0;     // 2 for CR LF, 1 for LF or CR, 0 for the last line
    std::uint64_t byte = 0;  // where it starts in the file
    std::uint64_t codePoint = 0;
    std::uint64_t length = 0;  // code points of `text`
  };
  // Line n (n < Lines()); an unreadable file gives empty lines.
  const Line& LineAt(std::uint64_t n) const;

  // A place in the text: a line and the code points before it in the line
  // (at most the line's length).
  struct Place {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    friend bool operator==(const Place&, const Place&) = default;
    friend auto operator<=>(const Place&, const Place&) = default;
  };
  std::uint64_t CodePointOf(Place place) const;
  // A position inside a line's ending is the end of that line.
  Place PlaceOf(std::uint64_t codePoint) const;
  std::uint64_t ByteOf(Place place) const;
  // The byte where a code point starts, inside a CR LF too (CodePoints()
  // gives Bytes()).
  std::uint64_t ByteOfCodePoint(std::uint64_t codePoint) const;
  Place End() const;

  // Copies the bytes [offset, offset + room) that the file has; returns how
  // many.
  std::size_t Read(std::uint64_t offset, char* buffer, std::size_t room) const;
  // The bytes [from, to) as one text.
  std::string Text(std::uint64_t from, std::uint64_t to) const;

 private:
  FileText() = default;
  static constexpr std::uint64_t kStride = 128;  // lines between marks
  struct Mark {
    std::uint64_t byte = 0;
    std::uint64_t codePoint = 0;
  };
  struct Block {
    std::uint64_t first = 0;
    std::vector<Line> lines;
  };
  const Block& BlockOf(std::uint64_t line) const;

  int fd_ = -1;
  std::uint64_t bytes_ = 0;
  std::uint64_t codePoints_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t widest_ = 0;
  std::vector<Mark> marks_;  // the start of every kStride-th line
  mutable std::vector<Block> cache_;  // the blocks read last, newest last
};

}  // namespace korvalo::forms

#include "platform/viewer/dgn_check.h"

#include <cstddef>

namespace korvalo::viewer {

std::optional<std::string> DgnNotWhole(std::string_view content) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(content[i]); };
  std::size_t at = 0;
  while (at + 2 <= content.size()) {
    if (byte(at) == 0xFF && byte(at + 1) == 0xFF) return std::nullopt;
    // Two or three bytes of an element's header, the rest cut off.
    if (at + 4 > content.size()) return std::string("an element runs past the end of the file");
    const std::size_t words = byte(at + 2) | (std::size_t{byte(at + 3)} << 8);
    const std::size_t next = at + 4 + 2 * words;
    if (next > content.size()) return std::string("an element runs past the end of the file");
    at = next;
  }
  // A cell library (its first element's header 08 05 17 00) is whole with
  // its last element whole: it is no design file, and may end without the
  // mark.
  const bool cellLibrary = content.size() >= 4 && byte(0) == 0x08 && byte(1) == 0x05 && byte(2) == 0x17 && byte(3) == 0x00;
  if (cellLibrary && at == content.size()) return std::nullopt;
  return std::string("it ends before its end mark");
}

bool IsDgnV8(std::string_view content) {
  static constexpr std::string_view kCompoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // The entry's name as the compound file's directory holds it: UTF-16,
  // low byte first.
  static constexpr std::string_view kHeaderStream("D\0g\0n\0~\0H\0\0\0", 12);
  return content.substr(0, kCompoundFile.size()) == kCompoundFile &&
         content.find(kHeaderStream) != std::string_view::npos;
}

}  // namespace korvalo::viewer

/*
 * Gives the reason a path cannot be opened whole: an embedded NUL, or a length that reaches the
 * system's path limit.
 */
#include "common/file_names.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace korvalo {

static_assert(kLongestPath == PATH_MAX);

std::optional<std::string> UnopenableFileName(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return "The file name is not valid: it holds a NUL character";
  // A path of 4096 bytes or more is refused here, while one of 4095 passes.
  if (path.size() >= kLongestPath) return std::string("The file cannot be opened (") + std::strerror(ENAMETOOLONG) + ")";
  return std::nullopt;
}

}  // namespace korvalo

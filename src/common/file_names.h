#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// File names the system cannot take whole. A name holding a NUL would be
// read cut there, as the name of another file; one of kLongestPath bytes or
// more is no name the system opens. Every road that hands a drawing's name
// on refuses such a name first.
namespace korvalo {

inline constexpr std::size_t kLongestPath = 4096;  // the system's PATH_MAX, its end included

// Why the system cannot take the name whole, without the name ("The file
// name is not valid: it holds a NUL character", or worded as the drawing
// reader tells a name the system finds too long); none for any other name.
std::optional<std::string> UnopenableFileName(std::string_view path);

}  // namespace korvalo

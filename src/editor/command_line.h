#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalo::editor {

// The project file named on the program's command line: the command line
// with every double quote removed, when it is longer than 4 characters and,
// trimmed of blanks at both ends, ends in ".kvx" in any letter case. The path
// is returned untrimmed, as the project-open road expects it.
std::optional<std::string> CommandLineProject(std::string_view commandLine);

// A path made whole: one that does not start with "/" is taken from
// `folder`; a whole path is kept as it is. Nothing else is changed ("." and
// ".." steps stay, so that a folder reached through a link keeps its
// meaning).
std::string WholePath(const std::string& path, const std::string& folder);

// The command line's project made whole against the program's current
// folder, so that it is opened, titled and listed by its whole path.
std::optional<std::string> CommandLineProjectPath(std::string_view commandLine);

}  // namespace korvalo::editor

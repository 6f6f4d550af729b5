/*
 * Finds a project file named on the command line and, when the program's current folder can be
 * read, makes that name whole against it.
 */
#include "editor/command_line.h"

#include <filesystem>
#include <system_error>

#include "common/utf8.h"

namespace korvalo::editor {

std::optional<std::string> CommandLineProject(std::string_view commandLine) {
  const std::string path = utf8::ReplaceAll(commandLine, "\"", "");
  // The length is checked before trimming, so blanks count here; the trimmed ending is judged
  // below.
  if (utf8::Length(path) <= 4) return std::nullopt;

  std::size_t begin = 0;
  std::size_t end = path.size();
  while (begin < end && path[begin] == ' ') ++begin;
  while (end > begin && path[end - 1] == ' ') --end;
  const std::string trimmed = path.substr(begin, end - begin);
  if (utf8::Length(trimmed) < 4) return std::nullopt;
  const std::string ending = utf8::Substr(trimmed, utf8::Length(trimmed) - 4);
  if (utf8::AsciiUpper(ending) != ".KVX") return std::nullopt;
  return path;
}

std::string WholePath(const std::string& path, const std::string& folder) {
  return (std::filesystem::path(folder) / path).string();
}

std::optional<std::string> CommandLineProjectPath(std::string_view commandLine) {
  std::optional<std::string> path = CommandLineProject(commandLine);
  if (!path) return std::nullopt;
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // When the current folder cannot be read, the path is returned as given.
  if (error) return path;
  return WholePath(*path, current.string());
}

}  // namespace korvalo::editor

/*
 * Tests two helpers. CommandLineProject turns a command line into a project path only when the
 * path, with its quotes removed, ends in ".kvx" in any letter case and has a name before it.
 * WholePath joins a relative path to a folder with one separator and leaves an absolute path
 * unchanged.
 */
#include "editor/command_line.h"

#include <gtest/gtest.h>

namespace korvalo::editor {
namespace {

TEST(CommandLineProject, OpensOnlyKvxPaths) {
  struct Case {
    const char* commandLine;
    std::optional<std::string> expected;
  };
  // Trailing blanks are kept in the returned path, and a bare ".kvx" with no name is refused.
  const Case cases[] = {
      {"/home/s/Lots.kvx", "/home/s/Lots.kvx"},
      {"\"/home/s/My Lots.kvx\"", "/home/s/My Lots.kvx"},
      {"/home/s/Lots.KvX", "/home/s/Lots.KvX"},
      {"/home/s/Lots.kvx  ", "/home/s/Lots.kvx  "},  // trimmed only for the test
      {"/home/s/Lots.kvx.bak", std::nullopt},
      {".kvx", std::nullopt},
      {"\"a.kvx\"", "a.kvx"},
      {"\"\".kvx", std::nullopt},  // four characters once the quotes are gone
      {"", std::nullopt},
      {"/home/s/Lots.dwg", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineProject(c.commandLine), c.expected) << c.commandLine;
  }
}

TEST(WholePath, ARelativePathIsTakenFromTheFolder) {
  struct Case {
    const char* path;
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"lots.kvx", "/home/s/jobs", "/home/s/jobs/lots.kvx"},
      {"lots.kvx", "/home/s/jobs/", "/home/s/jobs/lots.kvx"},
      {"../lots.kvx", "/home/s/jobs", "/home/s/jobs/../lots.kvx"},
      {"My Lots.kvx", "/", "/My Lots.kvx"},
      {"/home/s/lots.kvx", "/elsewhere", "/home/s/lots.kvx"},
      {"lots.kvx", "", "lots.kvx"},
  };
  // An empty folder returns the path as given.
  for (const Case& c : cases) EXPECT_EQ(WholePath(c.path, c.folder), c.expected) << c.path << " in " << c.folder;
}

}  // namespace
}  // namespace korvalo::editor

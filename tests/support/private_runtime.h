#pragma once

// Every test process links programs through a runtime folder of its own, so
// that a KorvaloDraw another test (or the user) runs is never the one a test
// reaches: a test that expects no drawing program to answer, run beside one
// that starts KorvaloDraw, would otherwise meet it on the shared socket.
// Child processes a test starts inherit the folder; it is removed when the
// test process ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace korvalo::testing {

inline void UsePrivateRuntimeFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  char name[] = "/tmp/korvalo-test-runtime-XXXXXX";
  if (mkdtemp(name) == nullptr) return;  // the tests then share the user's folder
  folder = name;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

}  // namespace korvalo::testing

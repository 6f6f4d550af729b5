#pragma once

// The drawing readers this process started (read_process.h), as the system
// lists them, and a reader held still: a read that must be seen under way
// lasts until the test lets the reader go on, however fast the machine.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/viewer/read_process.h"

namespace korvalo::viewer::testing {

// A drawing reader this process started and that runs: its id and its
// resident memory.
struct RunningReader {
  pid_t pid = 0;
  long residentBytes = 0;
};

inline std::vector<RunningReader> RunningReaders() {
  std::vector<RunningReader> readers;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string line;
    std::getline(statFile, line);
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // The program's name as the system keeps it: its first 15 bytes.
    if (line.substr(open + 1, close - open - 1) != std::string(kReaderProgramName).substr(0, 15)) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != ::getpid() || state == 'Z') continue;
    std::ifstream statm(entry.path() / "statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    readers.push_back({static_cast<pid_t>(std::stol(name)), resident * ::sysconf(_SC_PAGESIZE)});
  }
  return readers;
}

// A reader stopped (SIGSTOP) until Release or the end of the object: the
// requests sent to it wait, unanswered, and the program's wait for them
// runs as it would for a long read.
class HeldReader {
 public:
  explicit HeldReader(pid_t pid) : pid_(pid) { held_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0; }
  ~HeldReader() { Release(); }
  HeldReader(const HeldReader&) = delete;
  HeldReader& operator=(const HeldReader&) = delete;

  bool Held() const { return held_; }
  // A reader the program ended meanwhile (a read stopped by a close) is
  // left alone: its id may be another process's by now.
  void Release() {
    if (!held_) return;
    held_ = false;
    for (const RunningReader& r : RunningReaders())
      if (r.pid == pid_) ::kill(pid_, SIGCONT);
  }

 private:
  pid_t pid_;
  bool held_ = false;
};

}  // namespace korvalo::viewer::testing

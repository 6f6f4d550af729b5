#pragma once

// What the benchmarks that weigh a piece of work against its baseline share:
// the two run in turns (which goes first alternates, so neither always finds
// the caches warmed by the other), and each figure is a median of the turns.
// Work that leaves state behind it (memory given back or kept, a helper
// process kept warm) is measured apart: each run in a process of its own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace korvalo::bench {

// The middle one of the values (the mean of the two middle ones); 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the measured work and its baseline once each, the measured work first
// on every other call (`measuredFirst` carries the turn between calls);
// returns their results, the measured work's first.
template <class Measured, class Baseline>
auto InTurns(bool& measuredFirst, Measured measured, Baseline baseline) {
  measuredFirst = !measuredFirst;
  if (measuredFirst) {
    auto m = measured();
    auto b = baseline();
    return std::pair{m, b};
  }
  auto b = baseline();
  auto m = measured();
  return std::pair{m, b};
}

// Runs this program again with `arguments` and returns the number it writes
// on its standard output, -1 when it cannot be run or writes none: one
// measurement in a process of its own, which no run before it (its caches,
// the memory it kept or gave back, the processes it started) can slow or
// speed.
inline double RunApart(const std::vector<std::string>& arguments) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  int out[2];
  if (ec || ::pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(out[0]);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace korvalo::bench

/*
 * Counts the processors this process may run on, which decides how many parts a drawing is read in
 * at once.
 */
#include "platform/viewer/reader_processors.h"

#include <sched.h>

#include <thread>

namespace korvalo::viewer::gdal_reader {

unsigned ProcessorsAtHand() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts only allowed processors; if the call fails, the hardware count is
  // used instead, and that may be 0.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace korvalo::viewer::gdal_reader

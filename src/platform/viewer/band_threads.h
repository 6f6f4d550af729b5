#pragma once

// Threads kept for painting a picture in bands: starting a thread for every
// band of every picture costs more, on some machines, than painting a small
// drawing's band. Standard C++ and POSIX.

#include <functional>

namespace korvalo::viewer {

// Runs work(0) ... work(count - 1), at once on kept threads and on the
// calling thread, which takes work(0) and whatever no kept thread has taken;
// returns when every one has run. `work` must not throw. Threads are started
// when first needed (up to count - 1) and kept for the pictures after; a
// thread the system refuses leaves its share to the calling thread.
void RunBands(int count, const std::function<void(int)>& work);

}  // namespace korvalo::viewer

#include "platform/viewer/band_threads.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace korvalo::viewer {
namespace {

// One run at a time; the threads wait between runs. Never destroyed (the
// threads wait on it until the process ends), and made anew in a process
// copied by fork, which has none of the threads.
class Pool {
 public:
  void Run(int count, const std::function<void(int)>& work) {
    const std::lock_guard one(running_);
    std::unique_lock lock(mutex_);
    while (static_cast<int>(threads_) < count - 1 && Start()) {
    }
    work_ = &work;
    count_ = count;
    next_ = 0;
    left_ = count;
    ++run_;
    wake_.notify_all();
    // This thread takes its share as the kept ones do.
    Take(lock);
    done_.wait(lock, [&] { return left_ == 0; });
    work_ = nullptr;
  }

 private:
  // A thread started now takes part in the run about to begin.
  bool Start() {
    try {
      std::thread([this, seen = run_] { Serve(seen); }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    ++threads_;
    return true;
  }

  void Serve(std::uint64_t seen) {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return run_ != seen; });
      seen = run_;
      Take(lock);
    }
  }

  // Runs the run's parts not yet taken, one at a time, unlocked while one
  // runs.
  void Take(std::unique_lock<std::mutex>& lock) {
    while (work_ && next_ < count_) {
      const int k = next_++;
      const std::function<void(int)>& work = *work_;
      lock.unlock();
      work(k);
      lock.lock();
      if (--left_ == 0) done_.notify_all();
    }
  }

  std::mutex running_;  // held for a whole run
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  unsigned threads_ = 0;
  std::uint64_t run_ = 0;
  const std::function<void(int)>* work_ = nullptr;
  int count_ = 0, next_ = 0, left_ = 0;
};

Pool& ThePool() {
  static std::mutex made;
  static Pool* pool = nullptr;
  static pid_t owner = 0;
  const std::lock_guard lock(made);
  if (!pool || owner != ::getpid()) {
    pool = new Pool;
    owner = ::getpid();
  }
  return *pool;
}

}  // namespace

void RunBands(int count, const std::function<void(int)>& work) {
  if (count <= 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  ThePool().Run(count, work);
}

}  // namespace korvalo::viewer

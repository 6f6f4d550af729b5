#include "platform/viewer/read_process.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/file_names.h"
#include "platform/viewer/drawing_transfer.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader.h"

extern char** environ;

namespace korvalo::viewer {
namespace {

// The most memory backed ahead for a drawing on its way, and the most of
// it written to (BackByWriting) as well.
constexpr double kPreparedBytes = 256.0 * (1 << 20);
constexpr double kWrittenAheadBytes = 64.0 * (1 << 20);

ReadError Refused(int number, std::string description) { return ReadError{number, std::move(description)}; }

// How this thread waits for the reader (SetReadWaiter), and whether it is
// waiting for a read now.
thread_local ReadWaiter t_waiter;
thread_local bool t_reading = false;

// How the reader's process ended.
struct Ending {
  bool timedOut = false;
  int status = 0;
  long peakKilobytes = 0;
};

// A reader process with its request socket and the shared memory of its
// results, kept for the reads that follow.
class ReaderProcess {
 public:
  explicit ReaderProcess(std::string program) : program_(std::move(program)) {}
  ~ReaderProcess() { Stop(); }
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;

  // Starts the reader now when none runs; false when it cannot be started.
  bool Ready() {
    Forget();
    return pid_ > 0 || (!program_.empty() && Start());
  }

  // Reads in the reader; `fileBytes` is the file's size, for the room the
  // result is made ready in while the reader reads.
  ReadResult Read(const char* mode, const std::string& path, double seconds, unsigned long long fileBytes = 0) {
    ReadResult result;
    if (program_.empty()) {
      result.error = Refused(kErrReaderNotLoaded, std::string("The drawing reader could not be loaded: ") +
                                                      kReaderProgramName + " is missing");
      return result;
    }
    Forget();
    std::uint64_t size = 0;
    const bool drawing = std::string_view(mode) == kReadDrawingMode;
    bool apart = false;
    // A reader stopped in the middle of a read (ended by a signal not of
    // ours, not for memory) says nothing of the drawing: it is read again,
    // once, by a new reader.
    for (bool again = true;; again = false) {
      if (pid_ <= 0 && !Start()) {
        result.error = Refused(kErrReaderNotLoaded, "The drawing reader could not be started: " + program_);
        return result;
      }
      // The reader's start is waited for apart (kReaderStartSeconds at
      // most), so that the read's `seconds` count from its readiness; a
      // start past its time is told as the read's.
      Heard heard = ready_ ? Heard::Ready : Receive(kReaderStartSeconds, size);
      if (heard == Heard::Result) heard = Heard::Ended;  // a result before the reader was ready
      if (heard == Heard::Ready) {
        // A drawing's arrays are copied from the reader's memory where
        // this process can read it.
        apart = drawing && canFetch_;
        const std::string request = std::string(apart ? kReadDrawingApartMode : mode) + "\n" + path;
        const bool sent =
            ::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
        // The room is made on a thread of its own while this one waits for
        // the reader, its windows answering: backing a few hundred megabytes
        // may take seconds on a busy machine.
        std::atomic<bool> enough{false};
        std::jthread preparing;
        if (sent && drawing) {
          try {
            preparing = std::jthread([fileBytes, &result, &enough] { PrepareRoom(fileBytes, result.drawing, enough); });
          } catch (const std::system_error&) {
            PrepareRoom(fileBytes, result.drawing, enough);
          }
        }
        heard = sent ? Answer(seconds, size) : Heard::Ended;
        // A result waits for its room; a read that gave none (stopped, past
        // its time, its reader gone) waits for no more of it.
        if (heard != Heard::Result) enough = true;
        if (preparing.joinable()) preparing.join();
      }
      if (heard == Heard::Result) break;
      // No answer in time, the read stopped, or the reader ended: it is
      // ended, and a new one is started for the next read.
      const Ending ending = End(heard != Heard::Ended);
      if (heard == Heard::Stopped) {
        result = ReadResult{};
        result.error = Refused(kErrNotReadInTime, "The reading of the drawing was stopped: " + path);
        return result;
      }
      if (again && Stopped(ending)) continue;
      result.error = Told(ending, path, !again);
      return result;
    }
    const char* bytes = Mapped(static_cast<std::size_t>(size));
    const ArrayFetch fetch = [this](std::uint64_t address, void* into, std::size_t n) { return Fetch(address, into, n); };
    if (!bytes || !DecodeResult(std::string_view(bytes, static_cast<std::size_t>(size)), result,
                                apart ? fetch : ArrayFetch())) {
      result = ReadResult{};
      result.error = Refused(kErrBadFileFormat, "The drawing reader gave no result that reads: " + path);
      End(false);
    } else if (apart) {
      // The reader may use its arrays' room again (a reader gone by now
      // starts afresh at the next read).
      ::send(socket_, kResultTakenMode, std::strlen(kResultTakenMode), MSG_NOSIGNAL);
    }
    if (drawing) GiveBackUnused(result.drawing);
    ++served_;
    return result;
  }

  // Ends a reader that has read since it started (what it keeps of its
  // reads goes with it) and starts a new one, ready for the next read.
  void Renew() {
    Forget();
    if (pid_ > 0 && served_ > 0) End(true);
    Ready();
  }

 private:
  // A reader that is gone (ended between reads), or one this process did
  // not start (a copy of the program made by fork), is not used: the read
  // starts its own.
  void Forget() {
    if (pid_ <= 0) return;
    if (owner_ != ::getpid()) {
      // The starter's: left to it untouched.
      pid_ = -1;
      socket_ = -1;
      shared_ = -1;
      mapped_ = nullptr;
      mappedSize_ = 0;
      return;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      End(false);
    }
  }

  // The arrays of the drawing on its way, made and backed with memory while
  // the reader reads (on a thread of their own: the reading thread waits
  // for the reader meanwhile, its windows answering): copied into fresh
  // memory after, the result would wait for the system to back it page by
  // page (and a host that backs memory lazily, at each page's first write:
  // so they are written to as well, up to kWrittenAheadBytes). At most
  // kPreparedBytes in all, shared out as the file's size suggests; a drawing
  // that needs more takes it as it is copied. Memory refused here only
  // leaves the arrays to be made then. The backing goes in steps and ends
  // early once `enough` is set (the read ended without a result).
  static void PrepareRoom(unsigned long long fileBytes, Drawing& d, const std::atomic<bool>& enough) {
    const DrawingRoom room = RoomFor(fileBytes);
    const double wanted = static_cast<double>(room.entities) * sizeof(Entity) + 2.0 * room.points * sizeof(double);
    if (wanted <= 0) return;
    const double share = std::min(1.0, kPreparedBytes / wanted);
    // Written to where it is not too much to write while the reader reads
    // (the result waits for the writing to end).
    const bool write = wanted * share <= kWrittenAheadBytes;
    const auto prepare = [&](auto& v, std::size_t count) {
      const auto n = static_cast<std::size_t>(static_cast<double>(count) * share);
      v.reserve(n);
      AskForLargePages(v.data(), n * sizeof(v[0]));
      // Steps of whole large pages, each backed in one call.
      constexpr std::uintptr_t kStep = std::uintptr_t{16} << 20;
      const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
      const std::uintptr_t end = begin + n * sizeof(v[0]);
      for (std::uintptr_t at = begin; at < end && !enough.load(std::memory_order_relaxed);) {
        const std::uintptr_t next = std::min(end, (at + kStep) & ~(kStep - 1));
        BackWithMemory(reinterpret_cast<void*>(at), next - at);
        if (write) BackByWriting(reinterpret_cast<void*>(at), next - at);
        at = next;
      }
    };
    try {
      prepare(d.entities, room.entities);
      prepare(d.xs, room.points);
      prepare(d.ys, room.points);
    } catch (const std::bad_alloc&) {
      d = Drawing{};
    }
  }

  // What PrepareRoom backed and the drawing did not fill goes back.
  static void GiveBackUnused(Drawing& d) {
    const auto giveBack = [](auto& v) {
      GiveBack(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(v[0]));
    };
    giveBack(d.entities);
    giveBack(d.xs);
    giveBack(d.ys);
  }

  bool Start() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    const int shared = static_cast<int>(::syscall(SYS_memfd_create, "korvalo-drawing", MFD_CLOEXEC));
    if (shared < 0) {
      ::close(pair[0]);
      ::close(pair[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's ends as 3 and 4; a descriptor that is already 3 or 4 is
    // moved first, so that no copy keeps its close-on-exec or is overwritten.
    const int request = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    const int result = ::fcntl(shared, F_DUPFD_CLOEXEC, 10);
    posix_spawn_file_actions_adddup2(&actions, request, kRequestDescriptor);
    posix_spawn_file_actions_adddup2(&actions, result, kResultDescriptor);
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    ::close(request);
    ::close(result);
    if (spawned != 0) {
      ::close(pair[0]);
      ::close(shared);
      return false;
    }
    pid_ = pid;
    owner_ = ::getpid();
    socket_ = pair[0];
    shared_ = shared;
    ready_ = false;
    canFetch_ = false;
    served_ = 0;
    return true;
  }

  // What came from the reader.
  enum class Heard { Ready, Result, TimeUp, Stopped, Ended };

  // The result's size, waited for `seconds` at most.
  Heard Answer(double seconds, std::uint64_t& size) {
    const Heard heard = Receive(seconds, size);
    return heard == Heard::Ready ? Heard::Ended : heard;
  }

  // Copies `bytes` at `address` in the reader's memory; false when it
  // cannot (the reader gone, or its memory closed to this process).
  bool Fetch(std::uint64_t address, void* into, std::size_t bytes) const {
    char* to = static_cast<char*>(into);
    while (bytes > 0) {
      const iovec local{to, bytes};
      const iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), bytes};
      const ssize_t n = ::process_vm_readv(pid_, &local, 1, &remote, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      to += n;
      address += static_cast<std::uint64_t>(n);
      bytes -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Whether the reader's memory can be read from here: the probe the
  // reader told of, read back.
  bool CanFetch(std::uint64_t probeAddress) const {
    std::uint64_t probe = 0;
    return Fetch(probeAddress, &probe, sizeof probe) && probe == kReaderProbe;
  }

  // The next packet within `seconds`: the reader's readiness, or a result's
  // size; Ended when the reader ended or sent something else.
  Heard Receive(double seconds, std::uint64_t& size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // An answer there when the time is up is taken: the time a waiter's
      // own events took (a window painting on a busy machine) may have
      // kept it from telling that the reader answered in time.
      if (left.count() <= 0 && !Readable()) return Heard::TimeUp;
      const Waited waited =
          left.count() <= 0 ? Waited::Answered : Wait(static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
      if (waited == Waited::Stopped) return Heard::Stopped;
      if (waited == Waited::TimeUp) continue;
      char reply[16];
      const ssize_t got = ::recv(socket_, reply, sizeof reply, MSG_DONTWAIT);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got == static_cast<ssize_t>(1 + sizeof(std::uint64_t)) && reply[0] == kReaderReady) {
        ready_ = true;
        std::uint64_t probe = 0;
        std::memcpy(&probe, reply + 1, sizeof probe);
        canFetch_ = CanFetch(probe);
        return Heard::Ready;
      }
      if (got != static_cast<ssize_t>(sizeof size)) return Heard::Ended;
      std::memcpy(&size, reply, sizeof size);
      return Heard::Result;
    }
  }

  // Whether the socket can be read now.
  bool Readable() const {
    pollfd p{socket_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  // Until the socket can be read or `ms` have passed: by the thread's
  // waiter, or asleep.
  Waited Wait(int ms) {
    if (t_waiter) return t_waiter(socket_, ms);
    pollfd p{socket_, POLLIN, 0};
    const int n = ::poll(&p, 1, ms);
    if (n == 0 || (n < 0 && errno == EINTR)) return Waited::TimeUp;
    return Waited::Answered;  // an error is told by the recv that follows
  }

  // The shared memory's first `size` bytes, mapped anew when it has grown.
  const char* Mapped(std::size_t size) {
    struct stat st {};
    if (size == 0 || ::fstat(shared_, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) return nullptr;
    const auto whole = static_cast<std::size_t>(st.st_size);
    if (whole != mappedSize_) {
      Unmap();
      void* at = ::mmap(nullptr, whole, PROT_READ, MAP_SHARED | MAP_POPULATE, shared_, 0);
      if (at == MAP_FAILED) return nullptr;
      mapped_ = static_cast<const char*>(at);
      mappedSize_ = whole;
    }
    return mapped_;
  }

  void Unmap() {
    if (mapped_) ::munmap(const_cast<char*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
  }

  // Ends the reader (at once when `kill`, else when it has gone) and tells
  // how it ended.
  Ending End(bool kill) {
    Ending ending;
    if (pid_ > 0 && kill) ::kill(pid_, SIGKILL);
    ending.timedOut = kill;
    if (socket_ >= 0) ::close(socket_);  // a reader waiting for a request ends
    socket_ = -1;
    if (pid_ > 0) {
      rusage usage{};
      int status = 0;
      while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
      }
      ending.status = status;
      ending.peakKilobytes = usage.ru_maxrss;
    }
    pid_ = -1;
    Unmap();
    if (shared_ >= 0) ::close(shared_);
    shared_ = -1;
    return ending;
  }

  // The reader waits for a request or reads one nobody waits for any more:
  // ended at once.
  void Stop() {
    if (pid_ > 0 && owner_ == ::getpid()) End(true);
  }

  // The reader answers every refusal; an end without one is the memory
  // running out (the C++ library and GDAL end the process when it does),
  // the reader stopped by a signal, or the reader failing on the file.
  static bool OutOfMemory(const Ending& ending) {
    return (WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGABRT) ||
           static_cast<unsigned long long>(ending.peakKilobytes) * 1024 >= kReadMemoryBytes / 2;
  }
  static bool Stopped(const Ending& ending) {
    return !ending.timedOut && WIFSIGNALED(ending.status) && !OutOfMemory(ending);
  }
  // Whether a signal is one that ends a process from outside (a kill, the
  // session ending) rather than the reader failing on its own.
  static bool StoppedFromOutside(const Ending& ending) {
    if (!Stopped(ending)) return false;
    const int signal = WTERMSIG(ending.status);
    return signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT;
  }

  // `readAgain`: the read was made a second time after its reader stopped.
  static ReadError Told(const Ending& ending, const std::string& path, bool readAgain) {
    if (ending.timedOut) return Refused(kErrNotReadInTime, "The drawing could not be read in time: " + path);
    if (OutOfMemory(ending))
      return Refused(kErrTooLarge, "The drawing is too large to show: reading it takes more than " +
                                       std::to_string(kReadMemoryBytes >> 30) + " GB of memory: " + path);
    const std::string again = readAgain ? ", also when read again" : "";
    if (StoppedFromOutside(ending))
      return Refused(kErrNotReadInTime,
                     "The reading of the drawing was stopped before it ended (its reader was ended" + again + "): " + path);
    if (WIFSIGNALED(ending.status))
      return Refused(kErrBadFileFormat, "The drawing could not be read (the reader failed on it" + again + "): " + path);
    return Refused(kErrBadFileFormat, "The drawing reader gave no result: " + path);
  }

  std::string program_;
  pid_t pid_ = -1;
  pid_t owner_ = -1;  // the process that started it
  int socket_ = -1;
  int shared_ = -1;
  const char* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
  bool ready_ = false;  // the reader told it is ready
  bool canFetch_ = false;  // and its memory can be read from here
  long served_ = 0;     // reads answered since it started
};

}  // namespace

ReadResult RunReader(const std::string& program, const char* mode, const std::string& path, double seconds) {
  ReaderProcess reader(program);
  return reader.Read(mode, path, seconds);
}

namespace {

std::string FindReaderProgram() {
  std::vector<std::string> paths;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) paths.push_back((self.parent_path() / kReaderProgramName).string());
  paths.emplace_back(KORVALO_DRAWING_READER_BUILT);
  for (const std::string& path : paths)
    if (::access(path.c_str(), X_OK) == 0) return path;
  return {};
}

}  // namespace

const std::string& ReaderProgram() {
  static const std::string program = FindReaderProgram();
  return program;
}

double ReadSeconds(unsigned long long fileBytes) {
  return kReadBaseSeconds + static_cast<double>(fileBytes) / kReadBytesPerSecond;
}

namespace {

// The file's size for its time bound; 0 when it cannot be read (the reader
// tells why).
unsigned long long FileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

// The reader kept for the programs' reads, one read at a time.
struct KeptReader {
  std::mutex mutex;
  ReaderProcess reader{ReaderProgram()};
};
KeptReader& Kept() {
  static KeptReader kept;
  return kept;
}

std::atomic<long> g_readsAsked{0};

// A name that no file of the system can have is refused before the reader
// is asked: a NUL would end the name early, at another file's name, and a
// name longer than the system's limit would be cut by the request. The
// message names what can be shown of it.
std::optional<ReadError> NameFault(const std::string& path) {
  const std::optional<std::string> reason = UnopenableFileName(path);
  if (!reason) return std::nullopt;
  if (const std::size_t nul = path.find('\0'); nul != std::string::npos) {
    return ReadError{kErrFileNotFound, *reason + " after " + path.substr(0, nul)};
  }
  return ReadError{kErrFileNotFound, *reason + ": " + path.substr(0, 200) + "..."};
}

// Marks this thread's read under way for its time.
struct ReadUnderWay {
  ReadUnderWay() { t_reading = true; }
  ~ReadUnderWay() { t_reading = false; }
  ReadUnderWay(const ReadUnderWay&) = delete;
  ReadUnderWay& operator=(const ReadUnderWay&) = delete;
};

// `counted`: a read of the drawing or its layers (ReadsAsked).
ReadResult KeptReaderRead(const std::string& mode, const std::string& path, bool counted) {
  if (std::optional<ReadError> fault = NameFault(path)) return ReadResult{std::move(fault), {}, {}};
  if (counted) ++g_readsAsked;
  // A read asked while this thread waits for another (by something its
  // waiter let run) would wait for itself.
  if (t_reading)
    return ReadResult{ReadError{kErrNotReadInTime, "The drawing reader is busy with another drawing: " + path}, {}, {}};
  KeptReader& kept = Kept();
  const std::lock_guard lock(kept.mutex);
  const ReadUnderWay underWay;
  const unsigned long long bytes = FileBytes(path);
  // The file's time bound counts from the reader's readiness: a read that
  // starts the reader waits for its start apart.
  ReadResult result = kept.reader.Read(mode.c_str(), path, ReadSeconds(bytes), bytes);
  // A reader ended by the read (past its time, stopped, failing) is
  // replaced now: the next read finds it started.
  kept.reader.Ready();
  return result;
}

}  // namespace

bool LoadReader() {
  KeptReader& kept = Kept();
  const std::lock_guard lock(kept.mutex);
  return kept.reader.Ready();
}

long ReadsAsked() { return g_readsAsked.load(); }

ReadWaiter SetReadWaiter(ReadWaiter waiter) { return std::exchange(t_waiter, std::move(waiter)); }

std::optional<ReadError> RefuseLayersOver(const std::string& path, long most) {
  const std::string mode = std::string(kLayersOverMode) + " " + std::to_string(most);
  ReadResult result = KeptReaderRead(mode, path, false);
  // A count that could not be made says nothing of the layers: the read
  // that follows tells why the file cannot be read. One not made in time,
  // or stopped, is told: the read would be too.
  if (result.error && (result.error->number == kErrTooLarge || result.error->number == kErrNotReadInTime))
    return std::move(result.error);
  return std::nullopt;
}

void GiveBackReadMemory() {
  if (t_reading) return;
  {
    KeptReader& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    kept.reader.Renew();
  }
  ::malloc_trim(0);
}

std::optional<ReadError> ReadDrawing(const std::string& path, Drawing& out) {
  ReadResult result = KeptReaderRead(kReadDrawingMode, path, true);
  if (result.error) return std::move(result.error);
  out = std::move(result.drawing);
  return std::nullopt;
}

std::optional<ReadError> ReadLayers(const std::string& path, std::vector<Layer>& out) {
  ReadResult result = KeptReaderRead(kReadLayersMode, path, true);
  if (result.error) return std::move(result.error);
  out = std::move(result.layers);
  return std::nullopt;
}

}  // namespace korvalo::viewer

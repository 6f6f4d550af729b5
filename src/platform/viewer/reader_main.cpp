// The drawing reader's program: reads drawings (or their layers) through
// the reader module, one request at a time, for the program that started it
// (read_process.h): each result is written into the shared memory and its
// size answered. Its memory is bounded here, before anything is read; its
// time by the program, which ends it when a read is past its time.

#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/drawing_transfer.h"
#include "platform/viewer/layer_table.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/read_process.h"
#include "platform/viewer/reader_module.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory takes far more address space than any limit
// allows: its own bound on memory in use stands in for the limit.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:soft_rss_limit_mb=3072:hard_rss_limit_mb=3584:detect_leaks=0";
}
#endif

namespace {

using namespace korvalo::viewer;

// A result written into the shared memory through the system's own copy,
// a piece at a time. Written there field by field through a mapping, it took
// every page of that memory fresh, one by one, which on a virtual machine
// cost several times the encoding; nor is the whole result made first in
// memory of this process, which would be as fresh.
class Results {
 public:
  // Writes the result; its size, 0 when it cannot be written. `fit`: the
  // memory is then made exactly as large, that of a larger result before
  // it given back.
  std::uint64_t Write(const std::optional<ReadError>& error, const Drawing* d, const std::vector<Layer>* l,
                      bool fit, bool apart) {
    off_t at = 0;
    const auto write = [&](const char* bytes, std::size_t size) {
      while (size > 0) {
        const ssize_t n = ::pwrite(kResultDescriptor, bytes, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        at += n;
      }
      return true;
    };
    if (!EncodeResult(error, d, l, room_.data(), room_.size(), write, apart)) return 0;
    if (fit && ::ftruncate(kResultDescriptor, at) != 0) return 0;
    return static_cast<std::uint64_t>(at);
  }

 private:
  std::vector<char> room_ = std::vector<char>(std::size_t{1} << 20);
};

// The most memory a drawing's arrays keep between reads.
constexpr std::size_t kKeptRoomBytes = std::size_t{256} << 20;

// The room of a drawing's arrays, kept for the next read when it is not
// too large: the next drawing fills memory that is backed already, not
// fresh memory the system backs page by page (arrays this large are not
// kept by the C library once freed). Only the room is kept, no entity.
void KeepRoom(Drawing& drawing, Drawing& room) {
  room = Drawing{};
  const std::size_t bytes = drawing.entities.capacity() * sizeof(Entity) +
                            (drawing.xs.capacity() + drawing.ys.capacity()) * sizeof(double);
  if (bytes <= kKeptRoomBytes) TakeRoom(drawing, room);
}

// Memory the reads have freed goes back to the system when there is more
// of it than the reader keeps for its next read (kReaderKeptFreeBytes): a
// drawing of a million layers frees far more, in small pieces spread over
// the heap, which the C library's own trimming at the heap's top leaves in
// use by the idle reader.
void GiveBackFreedPastKept() {
  if (::mallinfo2().fordblks > static_cast<std::size_t>(kReaderKeptFreeBytes)) ::malloc_trim(0);
}

// Refuses the drawing when its layer table holds more than `most` layers,
// read from the file's start only as far as the count needs (a file of a
// million layers is refused after a few megabytes). Anything but a file
// passes: the read tells why it cannot be read.
std::optional<ReadError> LayersOver(const std::string& path, long most) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<ReadError> refused;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string head;
    for (std::size_t want = std::min<std::size_t>(size, 1 << 20);; want = std::min(size, want * 4)) {
      const std::size_t had = head.size();
      head.resize(want);
      ssize_t got = 0;
      std::size_t filled = had;
      while (filled < want && (got = ::pread(fd, head.data() + filled, want - filled, static_cast<off_t>(filled))) > 0)
        filled += static_cast<std::size_t>(got);
      head.resize(filled);
      const DxfLayerCount count = CountDxfTableLayers(head, most);
      if (count.layers > most) {
        refused = ReadError{kErrTooLarge, "The drawing is too large to show: it has more than " +
                                              GroupedNumber(most) + " layers: " + path};
        break;
      }
      if (count.complete || filled < want || filled >= size) break;
    }
  }
  ::close(fd);
  return refused;
}

// The most layers of a kLayersOverMode request; false for another mode.
bool LayersOverMode(const std::string& mode, long& most) {
  const std::string prefix = std::string(kLayersOverMode) + " ";
  if (mode.rfind(prefix, 0) != 0) return false;
  const char* first = mode.data() + prefix.size();
  const char* last = mode.data() + mode.size();
  const auto [end, error] = std::from_chars(first, last, most);
  return error == std::errc() && end == last && most >= 0;
}

// Reads one request; false when the program asks for no more (or is gone).
// A read that ran out of memory has given it all back when it is told, and
// every refused read gives back what it took: the reader keeps memory for
// drawings it shows, not for those it refuses. `last`: the drawing read
// before whose arrays were told apart, for the program to copy from here;
// kept as it is until the program tells it has taken them (or asks for
// the next read), then only its room is kept.
bool Serve(Results& results, Drawing& room, Drawing& last) {
  std::vector<char> request(8192);
  const ssize_t got = ::recv(kRequestDescriptor, request.data(), request.size(), 0);
  if (got <= 0) return false;
  KeepRoom(last, room);
  last = Drawing{};
  const std::string text(request.data(), static_cast<std::size_t>(got));
  // The program has copied what it needed of the last drawing: nothing to
  // answer.
  if (text == kResultTakenMode) {
    GiveBackFreedPastKept();
    return true;
  }
  const std::size_t split = text.find('\n');
  if (split == std::string::npos) return false;
  const std::string mode = text.substr(0, split), path = text.substr(split + 1);
  const bool apart = mode == kReadDrawingApartMode;
  const bool reading = apart || mode == kReadDrawingMode;
  std::optional<ReadError> error;
  Drawing drawing = std::exchange(room, Drawing{});
  std::vector<Layer> layers;
  long most = 0;
  try {
    if (reading) error = ReadDrawingHere(path, drawing);
    else if (mode == kReadLayersMode) error = ReadLayersHere(path, layers);
    else if (LayersOverMode(mode, most)) error = LayersOver(path, most);
    else return false;
  } catch (const std::bad_alloc&) {
    drawing = Drawing{};
    layers.clear();
    layers.shrink_to_fit();
    error = ReadError{kErrTooLarge, "The drawing is too large to show: reading it takes more than " +
                                        std::to_string(kReadMemoryBytes >> 30) + " GB of memory: " + path};
  }
  const Drawing* d = !error && reading ? &drawing : nullptr;
  const std::vector<Layer>* l = !error && mode == kReadLayersMode ? &layers : nullptr;
  const std::uint64_t size = results.Write(error, d, l, error.has_value(), apart && d);
  if (size == 0) return false;
  if (error) {
    drawing = Drawing{};
    layers = std::vector<Layer>{};
    ::malloc_trim(0);
  }
  if (::send(kRequestDescriptor, &size, sizeof size, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof size)) return false;
  // A drawing whose arrays were told apart waits to be taken; of any other
  // only the room is kept.
  if (apart && d) last = std::move(drawing);
  else KeepRoom(drawing, room);
  GiveBackFreedPastKept();
  return true;
}

}  // namespace

int main() {
  // A reader whose program has gone (killed while a read ran, say) ends with
  // it, rather than read on alone.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) ::_exit(0);
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit memory{kReadMemoryBytes, kReadMemoryBytes};
  ::setrlimit(RLIMIT_AS, &memory);
#endif
  // Memory a read frees is kept for the next read, up to a bound: the next
  // drawing's arrays are then backed already, not backed by the system page
  // by page as they fill.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, kReaderKeptFreeBytes);
  // Ready once GDAL is loaded: the program counts a read's time from here.
  LoadReaderModule();
  static const std::uint64_t probe = kReaderProbe;
  char ready[1 + sizeof probe];
  ready[0] = kReaderReady;
  const auto at = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&probe));
  std::memcpy(ready + 1, &at, sizeof at);
  if (::send(kRequestDescriptor, ready, sizeof ready, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof ready)) ::_exit(0);
  Results results;
  Drawing room, last;
  while (Serve(results, room, last)) {
  }
  // Nothing to tidy: the program has taken every result.
  ::_exit(0);
}

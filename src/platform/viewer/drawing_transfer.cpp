#include "platform/viewer/drawing_transfer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/viewer/memory_backing.h"

namespace korvalo::viewer {
namespace {

// Every field of these is carried below. A field added to one of them
// changes its size: carry it too (Put and Get), then set the size here.
static_assert(sizeof(Layer) == 40, "a Layer field is not carried to the program");
static_assert(sizeof(Bounds) == 40, "a Bounds field is not carried to the program");
static_assert(sizeof(Drawing) == 288, "a Drawing field is not carried to the program");
static_assert(sizeof(ReadError) == 40, "a ReadError field is not carried to the program");

constexpr std::uint64_t kMagic = 0x4B56524452573032ULL;  // "KVRDRW02"
enum class Holds : std::uint64_t { Error = 1, Drawing = 2, Layers = 3 };

// Writes into `out`, or only counts the bytes when `out` is null; or hands
// them on in pieces (see EncodeResult).
class Writer {
 public:
  Writer(char* out, bool apart) : out_(out), apart_(apart) {}
  Writer(char* room, std::size_t roomBytes, const PieceWriter& write, bool apart)
      : out_(room), room_(roomBytes), write_(&write), apart_(apart) {}
  bool Apart() const { return apart_; }
  std::size_t Size() const { return size_; }
  // Hands on what the room still holds; false when a piece was refused.
  bool Finish() {
    Flush();
    return ok_;
  }
  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Append(&value, sizeof value);
  }
  void Put(const std::string& s) {
    Put<std::uint64_t>(s.size());
    Append(s.data(), s.size());
  }
  void Put(const Bounds& b) {
    Put(b.xmin);
    Put(b.ymin);
    Put(b.xmax);
    Put(b.ymax);
    Put<std::uint8_t>(b.empty);
  }
  void Put(const Layer& l) {
    Put(l.name);
    Put(l.colour);
    Put(l.state);
  }
  // An array of plain values: its items as they stand in memory, or where
  // it stands when arrays are told apart.
  template <class T>
  void PutArray(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put<std::uint64_t>(v.size());
    if (apart_) {
      Put<std::uint64_t>(reinterpret_cast<std::uintptr_t>(v.data()));
      return;
    }
    Append(v.data(), v.size() * sizeof(T));
  }
  template <class T>
  void PutAll(const std::vector<T>& v) {
    Put<std::uint64_t>(v.size());
    for (const T& item : v) Put(item);
  }

 private:
  void Append(const void* data, std::size_t n) {
    if (write_) {
      Hand(static_cast<const char*>(data), n);
    } else if (out_ && n > 0) {
      std::memcpy(out_ + size_, data, n);
    }
    size_ += n;
  }
  void Hand(const char* data, std::size_t n) {
    if (held_ + n <= room_) {
      std::memcpy(out_ + held_, data, n);
      held_ += n;
      return;
    }
    Flush();
    if (n >= room_) {
      // A long run goes on from where it stands, not copied first.
      ok_ = ok_ && (*write_)(data, n);
      return;
    }
    std::memcpy(out_, data, n);
    held_ = n;
  }
  void Flush() {
    if (held_ > 0) ok_ = ok_ && (*write_)(out_, held_);
    held_ = 0;
  }
  char* out_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;  // when handing on: the room's size
  std::size_t held_ = 0;  // and what it holds
  const PieceWriter* write_ = nullptr;
  bool apart_ = false;
  bool ok_ = true;
};

// The values stored at a run of bytes, whatever its alignment: an array is
// taken from them in one pass, without filling it with zeros first.
template <class T>
class Stored {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = T;
  explicit Stored(const char* at = nullptr) : at_(at) {}
  T operator*() const {
    T v;
    std::memcpy(static_cast<void*>(&v), at_, sizeof v);
    return v;
  }
  Stored& operator++() {
    at_ += sizeof(T);
    return *this;
  }
  Stored operator++(int) {
    Stored before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Stored& other) const { return at_ == other.at_; }

 private:
  const char* at_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  template <class T>
  void Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Take(sizeof value)) return;
    std::memcpy(&value, in_.data() + at_ - sizeof value, sizeof value);
  }
  void Get(bool& value) {
    std::uint8_t b = 0;
    Get(b);
    value = b != 0;
  }
  void Get(std::string& s) {
    std::uint64_t n = 0;
    Get(n);
    if (!Fits(n, 1)) return;
    s.assign(in_.data() + at_, n);
    at_ += n;
  }
  void Get(Bounds& b) {
    Get(b.xmin);
    Get(b.ymin);
    Get(b.xmax);
    Get(b.ymax);
    Get(b.empty);
  }
  void Get(Layer& l) {
    Get(l.name);
    Get(l.colour);
    Get(l.state);
  }
  // An array PutArray wrote, of `most` items at most: read here, or
  // fetched from where it stands when arrays are told apart.
  template <class T>
  void GetArray(std::vector<T>& v, bool apart, const ArrayFetch& fetch, std::uint64_t most) {
    std::uint64_t n = 0;
    Get(n);
    if (!ok_) return;
    if (apart) {
      std::uint64_t address = 0;
      Get(address);
      if (!ok_ || !fetch || n > most) {
        ok_ = false;
        return;
      }
      // Fetched a piece at a time into a small room, and from there into
      // the array: each item is written there once (a resize first would
      // write it twice).
      Prepare(v, n);
      constexpr std::size_t kPieceItems = (std::size_t{256} << 10) / sizeof(T);
      std::vector<T> piece(std::min<std::uint64_t>(n, kPieceItems));
      for (std::uint64_t at = 0; at < n;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n - at, kPieceItems));
        if (!fetch(address + at * sizeof(T), piece.data(), count * sizeof(T))) {
          ok_ = false;
          return;
        }
        v.insert(v.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
        at += count;
      }
      return;
    }
    if (!Fits(n, sizeof(T))) return;
    Prepare(v, n);
    const char* const from = in_.data() + at_;
    v.assign(Stored<T>(from), Stored<T>(from + n * sizeof(T)));
    at_ += n * sizeof(T);
  }
  template <class T>
  void GetAll(std::vector<T>& v, std::size_t leastBytes) {
    std::uint64_t n = 0;
    Get(n);
    if (!Fits(n, leastBytes)) return;
    v.resize(n);
    for (T& item : v) Get(item);
  }
  bool AtEnd() const { return ok_ && at_ == in_.size(); }

 private:
  // Fresh memory for the array backed at once, not a page fault a page.
  template <class T>
  static void Prepare(std::vector<T>& v, std::size_t n) {
    v.clear();
    v.reserve(n);
    PrepareToFill(v.data(), n * sizeof(T));
  }

  // Whether n items of at least `each` bytes can follow.
  bool Fits(std::uint64_t n, std::size_t each) {
    if (ok_ && n <= (in_.size() - at_) / each) return true;
    ok_ = false;
    return false;
  }
  bool Take(std::size_t n) {
    if (!ok_ || in_.size() - at_ < n) {
      ok_ = false;
      return false;
    }
    at_ += n;
    return true;
  }
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Whether every entity's points, text, handle and layer are within the
// drawing; the kinds and flags are made ones the program knows.
bool HoldsTogether(Drawing& d) {
  const auto within = [](std::uint64_t at, std::uint64_t count, std::size_t size) { return at + count <= size; };
  // A flag's byte read as it was stored: any other value than 0 is set.
  const auto flag = [](bool& b) {
    unsigned char byte = 0;
    std::memcpy(&byte, &b, 1);
    b = byte != 0;
  };
  for (Entity& e : d.entities) {
    const auto kind = static_cast<std::int32_t>(e.kind);
    if (kind < 0 || kind > static_cast<std::int32_t>(EntityKind::Other)) e.kind = EntityKind::Other;
    flag(e.filled);
    flag(e.box.empty);
    if (!within(e.firstPoint, e.pointCount, d.xs.size()) || e.text >= d.texts.size() ||
        !within(e.handleAt, e.handleSize, d.handles.size()) || e.layer < 0 ||
        static_cast<std::size_t>(e.layer) >= d.layers.size())
      return false;
  }
  return d.xs.size() == d.ys.size();
}

void Encode(const std::optional<ReadError>& error, const Drawing* drawing, const std::vector<Layer>* layers,
            Writer& w) {
  w.Put(kMagic);
  if (error || (!drawing && !layers)) {
    w.Put(Holds::Error);
    const ReadError told = error ? *error : ReadError{kErrBadFileFormat, "The drawing reader gave no result"};
    w.Put(told.number);
    w.Put(told.description);
    return;
  }
  if (!drawing) {
    w.Put(Holds::Layers);
    w.PutAll(*layers);
    return;
  }
  const Drawing& d = *drawing;
  w.Put(Holds::Drawing);
  w.Put<std::uint8_t>(w.Apart());
  w.Put(static_cast<std::int32_t>(d.format));
  w.PutAll(d.layers);
  w.PutArray(d.entities);
  w.PutArray(d.xs);
  w.PutArray(d.ys);
  w.PutAll(d.texts);
  w.Put(d.handles);
  w.Put(d.extents);
  w.Put(static_cast<std::int64_t>(d.leftOut));
  w.Put<std::uint8_t>(d.blocksLeftOut);
  w.Put(static_cast<std::int64_t>(d.tableLayers));
  w.Put(static_cast<std::int64_t>(d.notShaped));
  w.Put(static_cast<std::int64_t>(d.parts));
  w.PutAll(d.leftOutKinds);
  w.Put<std::uint64_t>(d.leftOutKindCounts.size());
  for (long n : d.leftOutKindCounts) w.Put(static_cast<std::int64_t>(n));
}

}  // namespace

std::size_t EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing,
                         const std::vector<Layer>* layers, char* out, bool arraysApart) {
  Writer w(out, arraysApart);
  Encode(error, drawing, layers, w);
  return w.Size();
}

bool EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing, const std::vector<Layer>* layers,
                  char* room, std::size_t roomBytes, const PieceWriter& write, bool arraysApart) {
  if (!room || roomBytes == 0) return false;
  Writer w(room, roomBytes, write, arraysApart);
  Encode(error, drawing, layers, w);
  return w.Finish();
}

void EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing, const std::vector<Layer>* layers,
                  std::string& out, bool arraysApart) {
  const std::size_t at = out.size();
  out.resize(at + EncodeResult(error, drawing, layers, nullptr, arraysApart));
  EncodeResult(error, drawing, layers, out.data() + at, arraysApart);
}

bool DecodeResult(std::string_view bytes, ReadResult& result, const ArrayFetch& fetch) {
  Reader r(bytes);
  std::uint64_t magic = 0;
  Holds holds{};
  r.Get(magic);
  r.Get(holds);
  if (!r.ok() || magic != kMagic) return false;
  switch (holds) {
    case Holds::Error: {
      ReadError error;
      r.Get(error.number);
      r.Get(error.description);
      result.error = std::move(error);
      break;
    }
    case Holds::Layers:
      r.GetAll(result.layers, 16);
      break;
    case Holds::Drawing: {
      Drawing& d = result.drawing;
      bool apart = false;
      r.Get(apart);
      std::int32_t format = 0;
      r.Get(format);
      d.format = format >= 0 && format <= static_cast<std::int32_t>(DrawingFormat::Dgn)
                     ? static_cast<DrawingFormat>(format)
                     : DrawingFormat::None;
      r.GetAll(d.layers, 16);
      r.GetArray(d.entities, apart, fetch, kMaxEntities);
      r.GetArray(d.xs, apart, fetch, kMaxPoints);
      r.GetArray(d.ys, apart, fetch, kMaxPoints);
      r.GetAll(d.texts, 8);
      r.Get(d.handles);
      r.Get(d.extents);
      std::int64_t leftOut = 0, tableLayers = 0;
      r.Get(leftOut);
      r.Get(d.blocksLeftOut);
      r.Get(tableLayers);
      d.leftOut = static_cast<long>(leftOut);
      d.tableLayers = static_cast<long>(tableLayers);
      std::int64_t notShaped = 0;
      r.Get(notShaped);
      d.notShaped = static_cast<long>(notShaped);
      std::int64_t parts = 1;
      r.Get(parts);
      d.parts = static_cast<long>(parts);
      r.GetAll(d.leftOutKinds, 8);
      std::vector<std::int64_t> counts;
      r.GetAll(counts, 8);
      d.leftOutKindCounts.assign(counts.begin(), counts.end());
      if (r.ok() && !HoldsTogether(d)) return false;
      break;
    }
    default:
      return false;
  }
  return r.AtEnd();
}

}  // namespace korvalo::viewer

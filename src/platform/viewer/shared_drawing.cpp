/*
 * Shares parsed drawings among holders of the same file. ReadSharedDrawing stats the path and
 * returns a drawing still held for an identical key; otherwise it reads the file. The new drawing
 * is registered only if a second stat matches the first. The registry keeps weak pointers under
 * one mutex, so an entry lapses when its last holder lets go; lapsed entries are pruned on every
 * lookup and registration. The grid index and the layer-name map are built once, at first use.
 */
#include "platform/viewer/shared_drawing.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace korvalo::viewer {
namespace {

// What identifies one state of one file.
struct FileKey {
  // Every field must match: a replaced file (new inode), a rewrite (size or time) or another path
  // is a different key.
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long seconds = 0;
  long nanoseconds = 0;
  bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> KeyOf(const std::string& path) {
  struct stat st {};
  // A missing path, a failed stat or anything but a regular file gives no key, and such a drawing
  // is never shared.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileKey{path, st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec),
                 static_cast<long>(st.st_mtim.tv_nsec)};
}

struct Entry {
  FileKey key;
  std::weak_ptr<const SharedDrawing> drawing;
};

std::mutex g_mutex;
std::vector<Entry> g_entries;

std::shared_ptr<const SharedDrawing> Find(const FileKey& key) {
  std::lock_guard lock(g_mutex);
  std::erase_if(g_entries, [](const Entry& e) { return e.drawing.expired(); });
  for (const Entry& e : g_entries)
    if (e.key == key)
      if (auto held = e.drawing.lock()) return held;
  return nullptr;
}

void Remember(const FileKey& key, const std::shared_ptr<const SharedDrawing>& drawing) {
  std::lock_guard lock(g_mutex);
  // A new entry replaces any older one for the same path, so each path has at most one.
  std::erase_if(g_entries, [&](const Entry& e) { return e.drawing.expired() || e.key.path == key.path; });
  g_entries.push_back({key, drawing});
}

}  // namespace

const GridIndex& SharedDrawing::Index() const {
  std::call_once(indexed_, [this] { index_.Build(drawing); });
  return index_;
}

std::vector<Layer> SharedDrawing::TableLayers() const {
  // A negative count or a non-DXF format gives every layer; otherwise the count is clamped to the
  // layers read, so 5 of 3 gives 3.
  if (drawing.format != DrawingFormat::Dxf || drawing.tableLayers < 0) return drawing.layers;
  const auto n = std::min(static_cast<std::size_t>(drawing.tableLayers), drawing.layers.size());
  return {drawing.layers.begin(), drawing.layers.begin() + static_cast<std::ptrdiff_t>(n)};
}

int SharedDrawing::FindLayer(const std::string& name) const {
  // The keys view the names inside drawing.layers, which never change after the read; emplace
  // keeps the first index of a repeated name.
  std::call_once(layersIndexed_, [this] {
    layerByName_.reserve(drawing.layers.size());
    for (std::size_t i = 0; i < drawing.layers.size(); ++i)
      layerByName_.emplace(drawing.layers[i].name, static_cast<int>(i));
  });
  const auto it = layerByName_.find(name);
  return it == layerByName_.end() ? -1 : it->second;
}

std::shared_ptr<const SharedDrawing> ReadSharedDrawing(const std::string& path, ReadError& error) {
  const std::optional<FileKey> before = KeyOf(path);
  if (before)
    if (auto held = Find(*before)) return held;
  auto read = std::make_shared<SharedDrawing>();
  if (auto failed = ReadDrawing(path, read->drawing)) {
    error = std::move(*failed);
    return nullptr;
  }
  // A file that changed while it was read is not shared: the next load reads
  // it again.
  if (before && KeyOf(path) == before) Remember(*before, read);
  return read;
}

const std::shared_ptr<const SharedDrawing>& NoDrawing() {
  static const std::shared_ptr<const SharedDrawing> none = std::make_shared<const SharedDrawing>();
  return none;
}

}  // namespace korvalo::viewer

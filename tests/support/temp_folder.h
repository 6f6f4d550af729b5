#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Each test case gets its own.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalo-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a folder under `base` whose path is longer than `length` characters,
// nested in folders of 100 characters each, and gives its path.
inline std::string MakeDeepFolder(const std::string& base, std::size_t length = 255) {
  std::string path = base;
  while (path.size() <= length) path += "/" + std::string(100, 'd');
  std::filesystem::create_directories(path);
  return path;
}

/*
 * Sets GDAL up for one read and takes it down again. The DXF, CAD and DGN drivers are registered
 * once per process. A handler gathers failures and block-recursion warnings into the session's
 * Messages. DXF options are set on this thread only, and the destructor restores their earlier
 * values. MemoryFile shows a caller's string as a file in GDAL's in-memory file system, and Told
 * turns that file's name in GDAL's messages back into the disk path.
 */
#include "platform/viewer/reader_session.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <charconv>
#include <filesystem>
#include <mutex>

namespace korvalo::viewer::gdal_reader {

long ErrorLine(std::string_view text) {
  constexpr std::string_view kAt = "error at line ";
  const std::size_t at = text.find(kAt);
  if (at == std::string_view::npos) return 0;
  long line = 0;
  const char* first = text.data() + at + kAt.size();
  std::from_chars(first, text.data() + text.size(), line);
  return line;
}

namespace {

// Keeps GDAL's messages in the session's Messages.
void CPL_STDCALL CollectMessage(CPLErr level, CPLErrorNum, const char* text) {
  // The user data is the address of the session's Messages, pushed with this handler in the
  // constructor.
  auto* messages = static_cast<Messages*>(CPLGetErrorHandlerUserData());
  if (!messages || !text) return;
  if (level == CE_Failure || level == CE_Fatal) {
    // Only the first failure's text is kept; each one is counted.
    if (messages->error.empty()) messages->error = text;
    ++messages->errors;
    // The list stops at 100,000 lines, but errors keeps counting.
    if (const long line = ErrorLine(text); line > 0 && messages->errorLines.size() < 100'000)
      messages->errorLines.push_back(line);
  } else if (level == CE_Warning) {
    if (std::string_view(text).find("block recursion") != std::string_view::npos) messages->blockRecursion = true;
  }
}

}  // namespace

GdalSession::GdalSession() {
  // Only the drivers of the formats we read, and only once a drawing is
  // read: registering every driver of GDAL costs time and memory the
  // program does not need.
  static std::once_flag registered;
  // call_once keeps concurrent first sessions from registering the drivers twice.
  std::call_once(registered, [] {
    RegisterOGRDXF();
    RegisterOGRCAD();
    RegisterOGRDGN();
  });
  // The handler holds the address of this object's messages, so the session cannot be copied and
  // must outlive the read.
  CPLPushErrorHandlerEx(CollectMessage, &messages);
  Set("DXF_TRANSLATE_ESCAPE_SEQUENCES", "FALSE");
  Set("DXF_MERGE_BLOCK_GEOMETRIES", "FALSE");
  Set("DXF_INLINE_BLOCKS", "TRUE");
}

GdalSession::~GdalSession() {
  // Undone newest first, so a key set twice ends with the value it had before the session; a key
  // that had none is cleared with nullptr.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    CPLSetThreadLocalConfigOption(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
  CPLPopErrorHandler();
}

void GdalSession::Set(const char* key, const char* value) {
  const char* old = CPLGetThreadLocalConfigOption(key, nullptr);
  saved_.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
  CPLSetThreadLocalConfigOption(key, value);
}

void DatasetCloser::operator()(void* ds) const { GDALClose(ds); }

MemoryFile::MemoryFile(const std::string& path, std::string& content) {
  // Each object gets its own directory, so two files of the same name read at once do not collide.
  static std::atomic<unsigned long> next{0};
  name_ = "/vsimem/korvalo-drawing-" + std::to_string(++next) + "/" +
          std::filesystem::path(path).filename().string();
  // FALSE leaves the buffer owned by the caller: content must stay alive and unresized until the
  // destructor unlinks the file.
  VSILFILE* file = VSIFileFromMemBuffer(name_.c_str(), reinterpret_cast<GByte*>(content.data()),
                                        static_cast<vsi_l_offset>(content.size()), FALSE);
  if (file) VSIFCloseL(file);
}
MemoryFile::~MemoryFile() { VSIUnlink(name_.c_str()); }

std::string MemoryFile::Told(std::string message, const std::string& path) const {
  // The search resumes past the inserted path, so a path that itself contains the memory name is
  // not replaced again.
  for (std::size_t at = message.find(name_); at != std::string::npos; at = message.find(name_, at + path.size()))
    message.replace(at, name_.size(), path);
  return message;
}

}  // namespace korvalo::viewer::gdal_reader

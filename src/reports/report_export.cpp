/*
 * Saves the report window's text as plain text, rich text or the full report's CSV, choosing the
 * format from the file name. ExportReport sets up a source of bytes, either the preview or the
 * build's CSV scratch file, read in pieces. It picks a writer for the format and hands it to
 * ReplaceFile. ReplaceFile writes into a temporary file beside the target and renames it into
 * place only when every step succeeded. ForEachLinePiece cuts the stream after line feeds, so the
 * rich-text writer never sees half of a CR LF or of a UTF-8 character.
 */
#include "reports/report_export.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/utf8.h"
#include "reports/rtf_writer.h"

namespace korvalo::reports {
namespace {

ExportResult Refused(const char* message) { return {ExportResult::Status::Refused, message}; }

using Pieces = std::function<std::size_t(char* buffer, std::size_t room)>;

// A short write is carried on from where it stopped; a negative return ends the loop with false.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Hands the text to `take` in pieces that end after a line's LF (the last
// piece excepted), so that no line ending or character is cut.
bool ForEachLinePiece(const Pieces& pieces, const std::function<bool(std::string_view)>& take) {
  // Reads one MiB at a time; a line longer than that is held in `carried` until its LF arrives.
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<char> read(kPiece);
  std::string carried;  // the start of a line not yet ended
  while (true) {
    const std::size_t got = pieces(read.data(), read.size());
    // At the end of the input, an unfinished last line is handed over on its own; an empty input
    // never calls `take`.
    if (got == 0) return carried.empty() || take(carried);
    const std::string_view piece(read.data(), got);
    // Example: carried "x", piece "ab\ncd" hands on "xab\n" and keeps "cd" for the next piece.
    const std::size_t lf = piece.rfind('\n');
    if (lf == std::string_view::npos) {
      carried.append(piece);
      continue;
    }
    carried.append(piece.substr(0, lf + 1));
    if (!take(carried)) return false;
    carried.assign(piece.substr(lf + 1));
  }
}

// A file that cannot be opened gives nullptr, which ExportReport turns into a refusal; the
// shared_ptr lets the copyable function own the stream.
Pieces FilePieces(const std::string& path) {
  auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
  if (!*in) return nullptr;
  return [in](char* buffer, std::size_t room) {
    in->read(buffer, static_cast<std::streamsize>(room));
    return static_cast<std::size_t>(in->gcount());
  };
}

// Writes the content (`write` writes it to the descriptor) to a new file
// beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& write) {
  struct stat existing {};
  // A path that names a directory or another non-regular file is refused before anything is
  // created.
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return false;
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the XXXXXX and creates the file in the target's folder, so the rename stays
  // on one file system.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write(fd);
  // The new file takes the permissions of the one it replaces, or the usual
  // ones of a new file.
  if (ok) {
    mode_t mode = 0666;
    if (::stat(path.c_str(), &existing) == 0) {
      mode = existing.st_mode & 07777;
    } else {
      // The umask can only be read by setting it, so it is set to 0 and restored at once; a mask
      // of 022 gives 0666 & ~022 = 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode &= ~mask;
    }
    ok = ::fchmod(fd, mode) == 0;
  }
  // The descriptor is closed even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  // On any failure the temporary file goes, and an existing target is left as it was.
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

ExportFormat ExportFormatFor(std::string_view fileName) {
  // Counts code points, not bytes: "a.Csv" gives "CSV", and a name shorter than three characters
  // is compared whole, so "ab" falls to Rtf.
  const std::size_t length = utf8::Length(fileName);
  const std::string last =
      utf8::AsciiUpper(length >= 3 ? utf8::Substr(fileName, length - 3) : std::string(fileName));
  if (last == "TXT") return ExportFormat::Text;
  if (last == "CSV") return ExportFormat::Csv;
  return ExportFormat::Rtf;
}

std::string SaveDialogFilter(Edition edition) {
  if (edition == Edition::R14) {
    return "Rich Text File(*.rtf)|*.rtf|TEXT (*.txt)|*.txt|Excel File(*.csv)|*.csv|";
  }
  return "TEXT (*.txt)|*.txt|Rich Text File(*.rtf)|*.rtf|Excel File(*.csv)|*.csv|";
}

ExportResult ExportReport(const std::optional<std::string>& fileName, const ExportSource& source) {
  if (!fileName) return {ExportResult::Status::Cancelled, {}};
  if (fileName->empty()) return Refused(kInvalidFileNameMessage);
  Pieces preview = source.previewPieces;
  if (!preview) {
    // Serves `previewText` through a view that shrinks as it is copied out, so both sources are
    // read the same way.
    preview = [text = std::string_view(source.previewText)](char* buffer, std::size_t room) mutable {
      const std::size_t n = std::min(room, text.size());
      std::copy_n(text.data(), n, buffer);
      text.remove_prefix(n);
      return n;
    };
  }
  std::function<bool(int)> write;
  switch (ExportFormatFor(*fileName)) {
    case ExportFormat::Text:
      write = [&](int fd) { return ForEachLinePiece(preview, [fd](std::string_view piece) { return WriteAll(fd, piece); }); };
      break;
    case ExportFormat::Rtf:
      write = [&](int fd) {
        // Carried across pieces so that the tail knows whether the last line still needs its \par.
        bool lineOpen = false;
        if (!WriteAll(fd, RtfHead())) return false;
        const bool ok = ForEachLinePiece(preview, [&](std::string_view piece) {
          std::string part;
          AppendRtfText(part, piece, lineOpen);
          return WriteAll(fd, part);
        });
        return ok && WriteAll(fd, RtfTail(lineOpen));
      };
      break;
    case ExportFormat::Csv: {
      // These refusals come before ReplaceFile, so no file is created or touched.
      if (!source.fullReportShown) return Refused(kOnlyFullReportCsvMessage);
      const Pieces csv = FilePieces(source.csvPath);
      if (!csv) return Refused(kInvalidFileNameMessage);
      write = [csv](int fd) { return ForEachLinePiece(csv, [fd](std::string_view piece) { return WriteAll(fd, piece); }); };
      break;
    }
  }
  if (!ReplaceFile(*fileName, write)) return Refused(kInvalidFileNameMessage);
  return {ExportResult::Status::Saved, {}};
}

}  // namespace korvalo::reports

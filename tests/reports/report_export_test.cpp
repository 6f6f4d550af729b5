/*
 * Tests that report export chooses a format from the file name's last three letters and writes
 * plain text, RTF, or a copy of the CSV scratch file under exactly the name given. ExportReport
 * takes an optional destination name, where an empty optional means the user cancelled, and an
 * ExportSource. The source holds the preview text, whether the full report was built, and the CSV
 * scratch path, and it can also supply the preview through the previewPieces callback. Refusals
 * and cancels must leave the folder untouched, and RtfDocument, tested on its own at the end, also
 * supplies the expected RTF output.
 */
#include "reports/report_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "reports/rtf_writer.h"
#include "support/temp_folder.h"

namespace korvalo::reports {
namespace {

// Binary mode keeps CR LF and UTF-8 bytes unchanged for comparison; a missing file reads as an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Holds CR LF line ends, a degree sign and braces, so each format's escaping and line handling are
// exercised.
const std::string kPreview = "Lot Closure Report - Lot # {A}\r\n   1   N45°0'0\"E   1,234.500\r\n\r\n";

TEST(ExportTest, TheLastThreeLettersChooseTheFormat) {
  const struct {
    const char* name;
    ExportFormat format;
  } cases[] = {
      {"/r/a.TXT", ExportFormat::Text}, {"/r/a.txt", ExportFormat::Text}, {"/r/a.Txt", ExportFormat::Text},
      {"/r/atxt", ExportFormat::Text},  {"/r/a.rtf", ExportFormat::Rtf},  {"/r/a.doc", ExportFormat::Rtf},
      {"/r/report", ExportFormat::Rtf}, {"/r/a.csv", ExportFormat::Csv},  {"/r/a.CSV", ExportFormat::Csv},
      {"xt", ExportFormat::Rtf},        {"/r/é.txt", ExportFormat::Text},
  };
  // The match ignores case and needs no dot: "/r/atxt" is Text, while "xt", shorter than three
  // letters, falls to Rtf like ".doc" and no extension.
  for (const auto& c : cases) EXPECT_EQ(ExportFormatFor(c.name), c.format) << c.name;
  // The filter's order depends on the edition: A2004 lists TEXT first and R14 lists RTF first, and
  // every entry ends with "|".
  EXPECT_EQ(SaveDialogFilter(Edition::A2004),
            "TEXT (*.txt)|*.txt|Rich Text File(*.rtf)|*.rtf|Excel File(*.csv)|*.csv|");
  EXPECT_EQ(SaveDialogFilter(Edition::R14),
            "Rich Text File(*.rtf)|*.rtf|TEXT (*.txt)|*.txt|Excel File(*.csv)|*.csv|");
}

TEST(ExportTest, WritesEachFormatUnderTheExactName) {
  TempFolder dir;
  const std::string csv = dir.File("tempcsv.rpt");
  // The CSV export copies this scratch file byte for byte rather than converting the preview.
  std::ofstream(csv, std::ios::binary) << "\"East\",\"1\", N90°0'0\"E,\"1,234.500\"\r\n";
  // The fields are the preview, whether the full report was built, and the CSV scratch path.
  const ExportSource source{kPreview, true, csv};
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"plain.Txt", kPreview},
      {"copy.csv", ReadFile(csv)},
      {"rich.doc", RtfDocument(kPreview)},
      {"no-extension", RtfDocument(kPreview)},
  };
  for (const auto& c : cases) {
    const ExportResult r = ExportReport(dir.File(c.name), source);
    EXPECT_EQ(r.status, ExportResult::Status::Saved) << c.name << " " << r.message;
    EXPECT_EQ(ReadFile(dir.File(c.name)), c.expected) << c.name;
  }
  // An existing file is replaced whole.
  std::ofstream(dir.File("old.txt"), std::ios::binary) << std::string(500, 'x');
  ASSERT_EQ(ExportReport(dir.File("old.txt"), source).status, ExportResult::Status::Saved);
  EXPECT_EQ(ReadFile(dir.File("old.txt")), kPreview);
  // Nothing is left beside the files written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 6);
}

// A preview read in pieces is written as the same preview held whole, in
// every format, however the pieces cut its lines and characters (and a line
// longer than the pieces the writer reads).
TEST(ExportTest, APreviewReadInPiecesWritesTheSameFiles) {
  TempFolder dir;
  const std::string csv = dir.File("tempcsv.rpt");
  std::string longCsv;
  for (int i = 0; i < 3000; ++i) longCsv += "\"Lot " + std::to_string(i) + "\",\"1\", N90°0'0\"E,\"1.5\"\r\n";
  std::ofstream(csv, std::ios::binary) << longCsv;
  std::string preview;
  for (int i = 0; i < 40000; ++i) preview += "   " + std::to_string(i) + "  N45°0'0\"E {x}\\ " + (i % 3 ? "\r\n" : "\n");
  preview += std::string(3'000'000, 'W') + "\r\nend without its ending °";
  const ExportSource held{preview, true, csv};
  for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 16}) {
    SCOPED_TRACE(pieceBytes);
    ExportSource read{"", true, csv};
    std::size_t at = 0;
    // Hands out at most `room` bytes per call and returns 0 once `at` reaches the end of the
    // preview.
    read.previewPieces = [&](char* buffer, std::size_t room) {
      const std::size_t n = std::min({room, pieceBytes, preview.size() - at});
      std::copy_n(preview.data() + at, n, buffer);
      at += n;
      return n;
    };
    for (const char* name : {"plain.txt", "rich.rtf", "copy.csv"}) {
      SCOPED_TRACE(name);
      // Resets the offset so each format reads the preview from its first byte.
      at = 0;
      ASSERT_EQ(ExportReport(dir.File(std::string("held-") + name), held).status, ExportResult::Status::Saved);
      ASSERT_EQ(ExportReport(dir.File(name), read).status, ExportResult::Status::Saved);
      // A boolean check keeps a failure from printing multi-megabyte strings.
      EXPECT_TRUE(ReadFile(dir.File(name)) == ReadFile(dir.File(std::string("held-") + name)));
    }
  }
  // Since each piecewise file equals its held counterpart, these checks pin both to the expected
  // contents.
  EXPECT_TRUE(ReadFile(dir.File("held-plain.txt")) == preview);
  EXPECT_TRUE(ReadFile(dir.File("held-rich.rtf")) == RtfDocument(preview));
  EXPECT_TRUE(ReadFile(dir.File("held-copy.csv")) == longCsv);
}

TEST(ExportTest, RefusalsAndCancelWriteNothing) {
  TempFolder dir;
  const std::string csv = dir.File("tempcsv.rpt");
  std::ofstream(csv, std::ios::binary) << "csv";
  std::filesystem::create_directory(dir.File("folder.txt"));
  const struct {
    std::optional<std::string> name;
    ExportSource source;
    ExportResult::Status status;
    const char* message;
  } cases[] = {
      {std::nullopt, {kPreview, true, csv}, ExportResult::Status::Cancelled, ""},
      {"", {kPreview, true, csv}, ExportResult::Status::Refused, kInvalidFileNameMessage},
      // a summary, or a full report not (fully) built in this opening
      {dir.File("a.csv"), {kPreview, false, csv}, ExportResult::Status::Refused, kOnlyFullReportCsvMessage},
      {dir.File("b.csv"), {kPreview, true, dir.File("gone.rpt")}, ExportResult::Status::Refused,
       kInvalidFileNameMessage},
      {dir.File("no-folder/c.txt"), {kPreview, true, csv}, ExportResult::Status::Refused,
       kInvalidFileNameMessage},
      {dir.File("folder.txt"), {kPreview, true, csv}, ExportResult::Status::Refused, kInvalidFileNameMessage},
  };
  for (const auto& c : cases) {
    const ExportResult r = ExportReport(c.name, c.source);
    EXPECT_EQ(r.status, c.status) << c.name.value_or("(cancel)");
    EXPECT_EQ(r.message, c.message) << c.name.value_or("(cancel)");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.csv")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.csv")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.txt")));
  // Only tempcsv.rpt and folder.txt remain, so no case wrote a file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(RtfTest, OneMonospaceFontAParagraphPerLineAndEscapes) {
  // Each line becomes a \par ended by CR LF, with braces and backslashes escaped; the degree sign
  // is 0xB0 in Windows-1252, so it is written as \'b0.
  EXPECT_EQ(RtfDocument("a{b}\\c 90°\r\n\r\nΩ\tz\r\n"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
            "\\pard\\plain\\f0\\fs20 a\\{b\\}\\\\c 90\\'b0\\par\r\n"
            "\\par\r\n"
            "\\u937?\\tab z\\par\r\n"
            "}\r\n");
  // Windows-1252 characters above 127 keep their code; others go as \u.
  EXPECT_NE(RtfDocument("€ ø 😀").find("\\'80 \\'f8 \\u-10179?\\u-8704?"), std::string::npos);
  // A last line without a line end is a paragraph too.
  EXPECT_NE(RtfDocument("last").find("last\\par\r\n}"), std::string::npos);
}

}  // namespace
}  // namespace korvalo::reports

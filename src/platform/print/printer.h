#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The printer of the reports: a page described in inches from the top-left
// corner of the printable area, with a print position (CurrentX, CurrentY)
// that text moves along, as the program's page layouts expect. Text is
// measured with the printer's own font metrics, without hinting, so a page
// comes out the same at any resolution. The face is Liberation Sans, which
// has Arial's widths: the report layouts place their texts at fixed inches
// for those widths, and the system's sans-serif face (often a far wider one)
// would run one text into the next. The size, bold and underline are set per
// item.
namespace korvalo::print {

// Where a document goes: a printer by its CUPS name, or a PDF file (Letter,
// 0.25 inch margins). A PDF file named without the ending ".pdf" in any case
// ("smith_full", "smith.summary") gets it; an existing folder keeps its
// name (and cannot be written).
struct Destination {
  enum class Kind { Printer, PdfFile };
  Kind kind = Kind::PdfFile;
  std::string printerName;  // Kind::Printer
  std::string pdfPath;      // Kind::PdfFile
  // Device resolution in dots per inch; 0 takes the device's own.
  int resolution = 0;

  static Destination Pdf(std::string path, int resolution = 0);
  static Destination Named(std::string printer);
};

// The file a PDF named `path` is written to: `path` with ".pdf" added when
// it does not end in ".pdf" (any letter case) and is not an existing folder;
// points ending the name give way to it ("report." -> "report.pdf").
std::string PdfFilePath(const std::string& path);

// The name under which Printers() lists the PDF file.
inline constexpr const char* kPdfFileName = "PDF file";

// The destinations a print dialog offers: the CUPS destinations, then
// kPdfFileName. Empty only when the list is replaced for a test.
std::vector<std::string> Printers();

// Tests replace the list of CUPS destinations (nothing: the real list).
void SetPrinterListForTesting(const std::vector<std::string>* printers);

// Tests give PDF files another paper, in inches, as a printer's own paper
// may be (still 0.25 inch margins); 0, 0 goes back to Letter.
void SetPdfPaperForTesting(double widthInches, double heightInches);

// A picture to print: 32-bit pixels 0xAARRGGBB, row after row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
};

// One print document. It starts with the first page and ends with EndDoc
// (or when the object goes). Failures are kept, not thrown: Ok() tells.
class Printer {
 public:
  explicit Printer(const Destination& destination);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // False when the device could not be opened, a page could not be begun or
  // the document could not be finished.
  bool Ok() const;

  // The print position in inches.
  double CurrentX() const;
  double CurrentY() const;
  void SetCurrentX(double inches);
  void SetCurrentY(double inches);

  // The printable area in inches.
  double ScaleWidth() const;
  double ScaleHeight() const;

  double FontSize() const;
  void SetFontSize(double points);
  bool FontBold() const;
  void SetFontBold(bool bold);
  bool FontUnderline() const;
  void SetFontUnderline(bool underline);

  // Width and height of a text in the current font, in inches; the height
  // is that of one line times the lines of the text.
  double TextWidth(std::string_view text) const;
  double TextHeight(std::string_view text = "") const;
  // How far the current font reaches above its baseline, in inches: a text
  // printed at the print position stands on CurrentY() + TextAscent().
  double TextAscent() const;

  // Prints the text at the print position. A CR LF (or a lone LF) inside
  // starts a new line at the left edge. With `endLine` the position then
  // moves to the left edge of the next line; without it, it stays just after
  // the text.
  void Print(std::string_view text, bool endLine = true);
  // Prints like Print, but no line passes the printable area's right edge:
  // a line too long breaks after its last blank that fits (inside a word
  // too long, after its last character that fits) and goes on at `indent`
  // inches on the next line.
  void PrintWrapped(std::string_view text, double indent, bool endLine = true);

  // The picture stretched into the rectangle (inches).
  void PaintPicture(const Picture& picture, double x, double y, double width, double height);

  // Ends the page and begins the next; the print position goes to (0, 0).
  void NewPage();
  // Ends the document; later calls do nothing.
  void EndDoc();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Whether a line of a plain text begins a block that should stand on one
// page (a parcel's block of a report).
using BlockStart = std::function<bool(std::string_view line)>;

// Prints plain text in pages: a monospace font of `points`, lines as the
// text has them (CR LF), a line wider than the paper broken over the next
// lines as PrintWrapped breaks it, a new page when a line would not fit.
// A block (from a line `startsBlock` picks to the next such line) that does
// not fit in the rest of a page starts on a new page, so that one that fits
// on a page is never split. Empty lines never start a page: the empty lines
// ending the text, or ending a page, print nothing.
bool PrintPlainText(const Destination& destination, std::string_view text, double points = 9.75,
                    const BlockStart& startsBlock = {});

// A text read in pieces, as a file is: each call copies the next bytes of
// the text into `buffer` (at most `room`) and returns how many; 0 at the end.
using TextPieces = std::function<std::size_t(char* buffer, std::size_t room)>;

// A text held whole, read in pieces; the text must outlive the reader.
TextPieces PiecesOf(std::string_view text);

// How far a print has come: the bytes of the text read so far, their total
// and the pages begun. Returning false stops the print.
using PrintSteps = std::function<bool(std::uint64_t bytesDone, std::uint64_t bytesTotal, int pages)>;

enum class PrintResult {
  Printed,
  Failed,   // the device could not be opened or a page not begun or finished
  Stopped,  // the steps stopped it: the printer's job is given up, a PDF file removed
};

// PrintPlainText over a text of `totalBytes` read in pieces: the pages are
// the same as the whole text's, and only the lines of the page being
// printed (and of the block being fitted to it) are held at a time.
PrintResult PrintPlainTextPieces(const Destination& destination, const TextPieces& text, std::uint64_t totalBytes,
                                 double points = 9.75, const BlockStart& startsBlock = {},
                                 const PrintSteps& steps = {});

}  // namespace korvalo::print

#pragma once

// The print dialog: which destination a document goes to (a printer, or a
// PDF file named in the dialog) and, for a text with a selection, whether
// all of it or only the selection prints. It is a prompt like the others
// (prompts.h): tests script it with PromptScript::ExpectPrintDialog.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvalo::forms {

struct PrintDialogOptions {
  // The destinations offered, in order (the print layer's Printers()).
  std::vector<std::string> printers;
  // The entry among them that writes a PDF file: choosing it asks for the
  // file's name. Empty: none does.
  std::string pdfEntry;
  // The range "Selection" can be chosen; the dialog opens with it chosen.
  bool selection = false;
  // The file a PDF named as typed is written to (the print layer adds its
  // ending); none: a name without a point in its file part gets ".pdf".
  std::function<std::string(const std::string&)> pdfFileOf;
};

// The question before a file is replaced, after its name.
inline constexpr const char* kReplaceFileQuestion = " already exists.\nDo you want to replace it?";

struct PrintChoice {
  std::string printer;       // one of the offered destinations
  std::string pdfPath;       // the file to write when `printer` is the PDF entry
  bool selectionOnly = false;
};

// The user's choice; nothing when the dialog was cancelled.
std::optional<PrintChoice> PrintDialog(const PrintDialogOptions& options);

}  // namespace korvalo::forms

#include "platform/forms/rich_text_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/utf8.h"

#include "platform/forms/testing.h"
#include "support/temp_folder.h"

namespace korvalo::forms {
namespace {

// Positions count code points of the text as kept, a CR LF being two, with
// or without a widget behind the box.
TEST(RichTextBoxTest, SelectionCountsCodePointsOfTheKeptText) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    Form form("frmTest");
    RichTextBox box(form, "rtfReport");
    box.Move(0, 0, 4000, 2000);
    if (shown) form.Show();
    int changes = 0;
    box.OnChange = [&](int) { ++changes; };
    box.SetText("N45\u00B0E\r\nline two\r\n");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);
    box.SetSelStart(7);  // after the CR LF
    box.SetSelLength(4);
    EXPECT_EQ(box.SelText(), "line");
    box.SetSelStart(2);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelText(), "5\u00B0E");
    box.SetSelLength(1000);  // cut at the end
    EXPECT_EQ(box.SelLength(), 17 - 2);
    box.SetSelStart(1000);
    EXPECT_EQ(box.SelStart(), 17);
    EXPECT_THROW(box.SetSelStart(-1), RuntimeError);
    box.SetText("N45\u00B0E\r\nline two\r\n");
    EXPECT_EQ(changes, 1) << "the same text is no change";
    EXPECT_EQ(box.Text(), "N45\u00B0E\r\nline two\r\n");
  }
}

TEST(RichTextBoxTest, LoadFileReadsTheFileOrLeavesTheTextAsItWas) {
  TempFolder folder;
  const std::string path = folder.File("temp.rpt");
  std::ofstream(path, std::ios::binary) << "Lot Closure Report\r\n\u00B0\r\n";
  Form form("frmTest");
  RichTextBox box(form, "rtfReport");
  box.LoadFile(path, rtfText);
  EXPECT_EQ(box.Text(), "Lot Closure Report\r\n\u00B0\r\n");
  try {
    box.LoadFile(folder.File("missing.rpt"));
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
  EXPECT_EQ(box.Text(), "Lot Closure Report\r\n\u00B0\r\n");
  EXPECT_EQ(box.GetFont().name, "Courier");
  EXPECT_DOUBLE_EQ(box.GetFont().size, 9.75);
}

TEST(RichTextBoxTest, ALongPreviewIsKeptWhole) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "   " + std::to_string(i) + "   N45\u00B00'0\"E     100.000\r\n";
  Form form("frmTest");
  RichTextBox box(form, "rtfReport");
  box.Move(0, 0, 8000, 5000);
  box.SetLocked(true);
  form.Show();
  box.SetText(text);
  EXPECT_EQ(box.Text().size(), text.size());
  const std::string last = "   299999   N45\u00B00'0\"E     100.000\r\n";
  box.SetSelStart(static_cast<int>(utf8::Length(text) - utf8::Length(last)));
  box.SetSelLength(static_cast<int>(utf8::Length(last)));
  EXPECT_EQ(box.SelText(), last);
}

// Reads all that a box's reader gives.
std::string ReadAll(const std::function<std::size_t(char*, std::size_t)>& pieces) {
  std::string out;
  char buffer[7];  // small pieces: a character and a CR LF are cut between them
  while (const std::size_t n = pieces(buffer, sizeof buffer)) out.append(buffer, n);
  return out;
}

// A file shown reads as the same text held: its text, its selections and
// its readers, whatever its line endings, characters and length (more lines
// than the box reads at once).
TEST(RichTextBoxTest, AFileShownReadsAsTheSameTextHeld) {
  std::string longText;
  for (int i = 0; i < 700; ++i) {
    longText += std::string(static_cast<std::size_t>(i % 13), 'x') + (i % 3 ? "°" : "😀") +
                (i % 5 == 0 ? "\n" : i % 7 == 0 ? "\r" : "\r\n");
  }
  const std::string texts[] = {
      "N45°E\r\nline two\r\n", "a\nb\rc\r\n\r\nd", "", "\r\n", "\r", "no ending", longText,
  };
  TempFolder folder;
  const std::string path = folder.File("temp.rpt");
  for (const bool shown : {false, true}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(shown ? "shown, " : "not shown, ") + std::to_string(text.size()) + " bytes");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      Form form("frmTest");
      RichTextBox held(form, "rtfHeld");
      RichTextBox file(form, "rtfFile");
      held.Move(0, 0, 4000, 2000);
      file.Move(0, 2000, 4000, 2000);
      if (shown) form.Show();
      held.SetText(text);
      ASSERT_TRUE(file.ShowFile(path));
      EXPECT_TRUE(file.ShowsFile());
      EXPECT_EQ(ReadAll(file.TextPieces(false)), text);
      EXPECT_EQ(file.TextBytes(false), text.size());
      const int length = static_cast<int>(utf8::Length(text));
      for (const auto& [start, count] : std::vector<std::pair<int, int>>{
               {0, 0}, {0, length}, {1, 3}, {2, 5}, {length / 2, length}, {std::max(0, length - 1), 1}, {7, 200}, {500, 900}}) {
        SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(count));
        held.SetSelStart(start);
        held.SetSelLength(count);
        file.SetSelStart(start);
        file.SetSelLength(count);
        EXPECT_EQ(file.SelStart(), held.SelStart());
        EXPECT_EQ(file.SelLength(), held.SelLength());
        EXPECT_EQ(file.SelText(), held.SelText());
        EXPECT_EQ(ReadAll(file.TextPieces(true)), held.SelText());
        EXPECT_EQ(ReadAll(held.TextPieces(true)), held.SelText());
        EXPECT_EQ(file.TextBytes(true), held.SelText().size());
      }
      EXPECT_EQ(file.Text(), text);
      file.SetText("held");
      EXPECT_FALSE(file.ShowsFile());
      EXPECT_EQ(file.Text(), "held");
    }
  }
}

// The box keeps the file open: a new file written under the name changes
// nothing it shows. A file that cannot be read, or a reading stopped, leaves
// the box as it was.
TEST(RichTextBoxTest, AFileShownKeepsItsTextAndAFailedShowKeepsTheOld) {
  TempFolder folder;
  const std::string path = folder.File("temp.rpt");
  std::ofstream(path, std::ios::binary) << "old report\r\nline two\r\n";
  Form form("frmTest");
  RichTextBox box(form, "rtfReport");
  box.Move(0, 0, 4000, 2000);
  form.Show();
  ASSERT_TRUE(box.ShowFile(path));
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << "new";
  EXPECT_EQ(ReadAll(box.TextPieces(false)), "old report\r\nline two\r\n");
  box.SetSelStart(12);
  box.SetSelLength(4);
  EXPECT_EQ(box.SelText(), "line");

  EXPECT_FALSE(box.ShowFile(folder.File("missing.rpt")));
  EXPECT_FALSE(box.ShowFile(folder.Path()));
  int steps = 0;
  EXPECT_FALSE(box.ShowFile(path, [&](std::uint64_t done, std::uint64_t total) {
    ++steps;
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(total, 3u);
    return false;
  }));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(box.SelText(), "line");
  EXPECT_EQ(box.Text(), "old report\r\nline two\r\n");
}

// The user's keys and mouse select in a file shown as in a text held; the
// box is told each selection.
TEST(RichTextBoxTest, TheUserSelectsInAFileShown) {
  TempFolder folder;
  const std::string path = folder.File("temp.rpt");
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::ofstream(path, std::ios::binary) << text;
  Form form("frmTest");
  RichTextBox box(form, "rtfReport");
  box.Move(0, 0, 4000, 2000);
  form.Show();
  ASSERT_TRUE(box.ShowFile(path));
  int changes = 0;
  box.OnSelChange = [&](int) { ++changes; };
  testing::UserPressKey(box, vbKeyDown);
  testing::UserPressKey(box, vbKeyEnd, vbShiftMask);
  EXPECT_EQ(box.SelText(), "line 1");
  EXPECT_GT(changes, 0);
  testing::UserPressKey(box, vbKeyEnd, vbCtrlMask);
  testing::UserPressKey(box, vbKeyUp, vbShiftMask);
  EXPECT_EQ(box.SelText(), "line 399\r\n");
  testing::UserPressKey(box, vbKeyHome, vbCtrlMask + vbShiftMask);
  EXPECT_EQ(box.SelLength(), static_cast<int>(text.size()));
  testing::UserClick(box);
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_GT(box.SelStart(), 0) << "the click places the cursor on a line in view";
}

TEST(PrintDialogTest, TheScriptAnswersAndChecksTheRange) {
  testing::PromptScript prompts;
  prompts.ExpectPrintDialog(PrintChoice{"PDF file", "/tmp/x.pdf", true}, true);
  prompts.ExpectPrintDialog(std::nullopt);
  PrintDialogOptions options;
  options.printers = {"office", "PDF file"};
  options.pdfEntry = "PDF file";
  options.selection = true;
  const std::optional<PrintChoice> choice = PrintDialog(options);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->pdfPath, "/tmp/x.pdf");
  EXPECT_TRUE(choice->selectionOnly);
  EXPECT_FALSE(PrintDialog(options));
}

// The real dialog: a PDF name typed without its ending gets ".pdf" before
// the name dialog asks about replacing a file, so it asks about the file
// that will be written. No leaves the existing file and the name dialog
// open (here then cancelled); Yes chooses it.
TEST(PrintDialogTest, TheRealDialogAsksAboutTheFileThatWillBeWritten) {
  TempFolder folder;
  const std::string deed = folder.File("deed.pdf");
  PrintDialogOptions options;
  options.printers = {"office", "PDF file"};
  options.pdfEntry = "PDF file";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Yes" : "No");
    std::ofstream(deed) << "KEEP";
    std::vector<std::string> asked;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        asked.push_back(box->text().toStdString());
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (!asked.empty()) {
          files->reject();
          return;
        }
        // The user types the name without its ending.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(folder.File("deed")));
        // Accepted after this turn: the question it may ask waits in a loop
        // of its own, where this timer must still run.
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        auto* printers = dialog->findChild<QComboBox*>();
        printers->setCurrentText(QStringLiteral("PDF file"));
        dialog->accept();
      }
    });
    timer.start();
    const std::optional<PrintChoice> choice = PrintDialog(options);
    timer.stop();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("deed.pdf"), std::string::npos) << asked[0];
    if (replace) {
      ASSERT_TRUE(choice);
      EXPECT_EQ(choice->pdfPath, deed);
    } else {
      EXPECT_FALSE(choice);
    }
    std::ifstream in(deed);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "KEEP");
  }
}

}  // namespace
}  // namespace korvalo::forms

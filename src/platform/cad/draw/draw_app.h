#pragma once

// KorvaloDraw as the link reaches it: the open drawings, the objects the
// link holds by number, and the local socket that answers the calls
// (platform/cad/protocol.h).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/cad/draw/draw_window.h"

class QLocalServer;
class QLocalSocket;

namespace korvalo::draw {

// A named selection set of a drawing.
struct SelectionSetData {
  int id = 0;
  std::string name;
  std::vector<int> entities;
  bool deleted = false;
};

// The message of the drawings named at start that could not be opened:
// failures holds a line for each ("name: reason\n"); one drawing is told in
// the singular.
std::string OpenFailuresMessage(const std::string& failures);

class DrawApp : public QObject {
 public:
  // testInput: the test hook's members are answered (TestInput, TestState,
  // TestBusy: the next call read is taken only after that many ms).
  explicit DrawApp(bool testInput);
  ~DrawApp() override;

  // Opens a window on the file ("" an untitled drawing); it becomes the
  // active one. Throws Failure when the file cannot be read. The window is
  // shown while the file is read; closed then, it goes, and with it the
  // program when no other window is open (Ending).
  DrawWindow& OpenWindow(const std::string& path);
  // Opens a window on each drawing named at start, in order, as OpenWindow
  // does, and an untitled one when none opened (unless the program ends,
  // Ending); the link is answered meanwhile, its calls about the drawings
  // once they are read. The drawings that could not be opened, a line each
  // ("name: reason\n"); one whose window the user closed while it was read
  // is none of them.
  std::string OpenAtStart(const std::vector<std::string>& paths);
  // Whether the program ends: the last window was closed while its drawing
  // was read.
  bool Ending() const { return ending_ && windows_.empty(); }
  // Starts answering on the socket of the program identifier; the caller
  // holds its instance lock (wire::TakeInstanceLock). False (with the
  // reason) when the socket cannot be made.
  bool Listen(const std::string& programId, std::string& error);
  int WindowCount() const { return static_cast<int>(windows_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Connection;
  struct Documents {};
  struct DocumentRef { int window; };
  struct SetsRef { int window; };
  struct SetRef { int window; std::shared_ptr<SelectionSetData> set; };
  struct EntityRef { int window; int generation; int index; };
  using Object = std::variant<Documents, DocumentRef, SetsRef, SetRef, EntityRef>;

  void Accept();
  void ReadCalls(Connection& connection);
  // Answers one call line (its "\n" taken off).
  void TakeCall(Connection& connection, const QByteArray& line);
  // Sets the connection's pause flag and takes its calls again after ms.
  void ReadLater(Connection& connection, int ms, bool Connection::*pause);
  void Reply(Connection& connection, long long seq, const QJsonValue& value);
  // seq: the call's own, as it came (a number, or what a call that has none
  // or a wrong one sent).
  void ReplyFailure(Connection& connection, const QJsonValue& seq, const Failure& failure);
  void Dropped(Connection* connection);
  // Ends a connection KorvaloDraw serves no further: its client sent more
  // than the longest call, or leaves its replies unread.
  void DropClient(Connection& connection);
  // Drops the client when more than the bound of its replies waits unread;
  // true when it was dropped.
  bool Unread(Connection& connection);
  std::weak_ptr<Connection> WeakOf(Connection& connection) const;
  // The value of a call, or nothing when its answer comes later.
  std::optional<QJsonValue> Dispatch(Connection& connection, long long seq, int object,
                                     const std::string& member, const QJsonArray& args);
  std::optional<QJsonValue> Application(Connection& connection, long long seq, const std::string& member,
                                        const QJsonArray& args);
  // Drawings are read one at a time, answered when read (a window's own
  // drawing: `window`; 0 a new window); the link's other calls are
  // answered meanwhile, but for those that wait for the read (WaitsForRead),
  // which are taken after it (AfterRead).
  std::optional<QJsonValue> OpenLater(Connection& connection, long long seq, int window, const std::string& path);
  bool WaitsForRead(int object, const std::string& member) const;
  std::optional<QJsonValue> AfterRead(Connection& connection, long long seq, int object, const std::string& member,
                                      const QJsonArray& args);
  // Runs a call whose answer waited and answers it, when its client is
  // still there; its next calls are taken then.
  void AnswerLater(const std::weak_ptr<Connection>& connection, long long seq,
                   const std::function<std::optional<QJsonValue>()>& call);
  void ReadEnded();
  QJsonValue DocumentCall(DrawWindow& window, const std::string& member, const QJsonArray& args);
  QJsonValue SetsCall(DrawWindow& window, const std::string& member, const QJsonArray& args);
  std::optional<QJsonValue> SetCall(Connection& connection, long long seq, DrawWindow& window,
                                    const std::shared_ptr<SelectionSetData>& set, const std::string& member,
                                    const QJsonArray& args);
  QJsonValue EntityCall(DrawWindow& window, int index, const std::string& member);
  QJsonValue TestInput(const QJsonArray& events);
  QJsonValue TestState();
  void PlayTestInput();

  DrawWindow& Window(int id);
  // The window an object belongs to; 0 for none (the documents).
  static int WindowOfObject(const Object& object);
  DrawWindow& Active();
  int Register(Object object);
  QJsonValue Ref(int id) const { return QJsonObject{{"obj", id}}; }
  int EntityId(DrawWindow& window, int index);
  void WindowClosed(DrawWindow& window);
  // Ends the program once this turn of the event loop is over, if no window
  // is left by then; `closing`, a window whose close is finishing, is kept
  // until that moment.
  void QuitWhenNoWindows(std::shared_ptr<DrawWindow> closing = nullptr);
  // The selection sets of the window go with its drawing (closed or
  // replaced): their numbers name nothing any more.
  void DropSets(int window);
  void WindowActivated(DrawWindow& window);
  DrawWindow* Selecting();

  bool testInput_;
  QLocalServer* server_ = nullptr;
  std::vector<std::shared_ptr<Connection>> connections_;
  // Windows in the order they were opened; the active one last.
  std::vector<std::unique_ptr<DrawWindow>> windows_;
  std::vector<int> activation_;
  int untitled_ = 0;
  int nextWindow_ = 1;
  int nextObject_ = 10;
  std::map<int, Object> objects_;
  std::map<int, int> documentIds_, setsIds_;
  std::map<std::tuple<int, int, int>, int> entityIds_;
  // The selection sets of each window by upper-case name.
  std::map<int, std::map<std::string, std::shared_ptr<SelectionSetData>>> sets_;
  // The sets of each window that hold no name, kept until their drawing is
  // closed or replaced: sets deleted while their selection ran (their name
  // went from the drawing, the set stays for the selection and the client
  // waiting on it) and sets deleted by a call (their numbers answer that
  // they were deleted).
  std::map<int, std::vector<std::shared_ptr<SelectionSetData>>> unnamed_;
  // The set the running selection fills (see Selecting()).
  std::shared_ptr<SelectionSetData> selectionSet_;
  std::vector<QJsonObject> testEvents_;
  int busyNextMs_ = 0;
  bool reading_ = false;  // a drawing is being read (for the link, or named at start)
  int readingWindow_ = 0;
  // The new window whose drawing is being read (it joins the windows once
  // read), and whether the last new window was closed while it was read.
  DrawWindow* opening_ = nullptr;
  bool openingClosed_ = false;
  bool starting_ = false;  // the drawings named at start are being read
  std::deque<std::function<void()>> afterRead_;
  bool ending_ = false;
};

}  // namespace korvalo::draw

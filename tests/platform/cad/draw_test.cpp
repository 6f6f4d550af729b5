// KorvaloDraw in a real process: attaching, starting, the failures of the
// wire, and the selection on screen through the test input hook.

#include <QApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QWidget>
#include <QThread>
#include <atomic>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/cad/draw_fixture.h"

namespace korvalo::cad::test {
namespace {

// The texts of a selection set, in set order.
std::vector<std::string> Texts(SelectionSet& set) {
  std::vector<std::string> out;
  for (int i = 0; i < set.Count(); ++i) {
    auto e = set.Item(i);
    out.push_back(e->EntityName() == "AcDbText" || e->EntityName() == "AcDbMText" ? e->TextString()
                                                                                    : e->EntityName());
  }
  return out;
}

TEST_F(DrawTest, StartsWithOneUntitledDrawingAndAnswersItsMembers) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  EXPECT_EQ(app->Documents()->Count(), 1);
  auto doc = app->ActiveDocument();
  EXPECT_EQ(doc->FullName(), "");
  EXPECT_NE(app->Hwnd(), 0u);

  doc->SetVariable("SDI", 1);
  EXPECT_EQ(doc->GetVariable("sdi"), 1);
  doc->SetVariable("OSMODE", 0);
  EXPECT_EQ(doc->GetVariable("OSMODE"), 0);
  EXPECT_EQ(NumberOf([&] { doc->GetVariable("NOSUCHVAR"); }), wire::kAutomationError);

  EXPECT_FALSE(State(automation)["maximized"].toBool());
  app->SetWindowState(3);
  doc->SetWindowState(3);
  EXPECT_TRUE(State(automation)["maximized"].toBool());
  EXPECT_EQ(State(automation)["status"].toString(), "Ready");

  // Opening in the document replaces its drawing; through the documents it
  // opens a second window, which becomes the active one.
  const std::string first = File("first.dxf", PickDrawing());
  doc->Open(first);
  EXPECT_EQ(doc->FullName(), first);
  const std::string second = File("second.dxf", PickDrawing());
  auto other = app->Documents()->Open(second);
  EXPECT_EQ(app->Documents()->Count(), 2);
  EXPECT_EQ(app->ActiveDocument()->FullName(), second);
  EXPECT_EQ(other->FullName(), second);

  // A file that is not a drawing fails with its number, the drawing stays.
  const std::string junk = File("junk.dwg", "not a drawing");
  EXPECT_EQ(NumberOf([&] { doc->Open(junk); }), 321);
  EXPECT_EQ(NumberOf([&] { doc->Open(dir_ + "/missing.dwg"); }), 53);
  EXPECT_EQ(NumberOf([&] { app->Documents()->Open(""); }), 53);
  EXPECT_EQ(doc->FullName(), first);
  EXPECT_EQ(app->Documents()->Count(), 2);
}

// A drawing file name the system cannot take whole is refused on the socket,
// through the documents and in a document alike, with its reason alone (the
// caller names the file): one holding a NUL is no valid name (the system
// would read it cut, as another file), one too long is told so at any
// length. Nothing opens and the drawing shown stays.
TEST_F(DrawTest, AFileNameWithANulOrTooLongIsRefusedOnTheSocketWithItsReasonAlone) {
  const std::string plat = File("plat.dxf", PickDrawing());
  const std::string shown = File("shown.dxf", PickDrawing());
  // plat.dxf named in `bytes` bytes (the slashes stand for one).
  const auto named = [&](std::size_t bytes) { return dir_ + std::string(bytes - dir_.size() - 8, '/') + "plat.dxf"; };
  const std::string notValid = "The file name is not valid: it holds a NUL character";
  const std::string tooLong = "The file cannot be opened (File name too long)";
  struct Case {
    const char* name;
    std::string path;
    std::string reason;  // "" when it opens
  };
  const Case cases[] = {
      {"a NUL inside", plat + std::string("\0junk", 5), notValid},
      {"a NUL first", std::string("\0/etc/passwd", 12), notValid},
      {"200,000 bytes", named(200000), tooLong},
      {"600,000 bytes", named(600000), tooLong},
      {"one byte more than the system takes", named(wire::kLongestPath), tooLong},
      {"the longest name the system takes", named(wire::kLongestPath - 1), ""},
  };
  DrawAutomation automation(options);
  auto app = Start(automation);
  const std::shared_ptr<DrawConnection> wire = automation.LastConnection();
  const auto objectOf = [&](const char* member) {
    return wire->Call(wire::kApplicationObject, member).toObject().value("obj").toInt();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* through : {"Document", "Documents"}) {
      SCOPED_TRACE(through);
      app->ActiveDocument()->Open(shown);
      const int windows = app->Documents()->Count();
      const bool document = std::string(through) == "Document";
      QJsonArray args;
      args.append(QString::fromStdString(c.path));
      try {
        wire->Call(objectOf(document ? "ActiveDocument" : "Documents"), "Open", args);
        EXPECT_EQ(c.reason, "") << "opened";
      } catch (const CadError& e) {
        EXPECT_EQ(e.Number(), 53);
        EXPECT_EQ(e.Description(), c.reason);
      }
      const bool opened = c.reason.empty();
      EXPECT_EQ(app->Documents()->Count(), windows + (opened && !document ? 1 : 0));
      const QJsonObject state = State(automation);
      EXPECT_EQ(state["fullName"].toString().toStdString(), opened ? plat : shown);
      EXPECT_EQ(state["caption"].toString().toStdString(),
                opened ? "KorvaloDraw - [plat.dxf]" : "KorvaloDraw - [shown.dxf]");
    }
  }

  // The client refuses such a name as KorvaloDraw does, without sending it:
  // also one longer than a call, which would have ended the connection.
  auto doc = app->ActiveDocument();
  doc->Open(shown);
  const Case refused[] = {cases[0], {"beyond a call", named(static_cast<std::size_t>(wire::kLongestCall) + 1), tooLong}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      doc->Open(c.path);
      ADD_FAILURE() << "opened";
    } catch (const CadError& e) {
      EXPECT_EQ(e.Number(), 53);
      EXPECT_EQ(e.Description(), c.reason);
    }
    EXPECT_EQ(doc->FullName(), shown);
  }
}

TEST_F(DrawTest, AttachesToAProgramTheUserStartedWithADrawing) {
  const std::string drawing = File("lots.dxf", PickDrawing());
  DrawAutomation automation(options);
  const auto app = StartByHandAndAttach(automation, {QString::fromStdString(drawing)});
  ASSERT_TRUE(app);
  EXPECT_EQ(app->Documents()->Count(), 1);
  EXPECT_EQ(app->ActiveDocument()->FullName(), drawing);
}

TEST_F(DrawTest, NoProgramToReachFailsAsCannotCreate) {
  DrawAutomation automation(options);
  EXPECT_EQ(NumberOf([&] { automation.GetObject(kProgramId); }), kCannotCreateObject);

  // Not in the program folder.
  DrawOptions missing = options;
  missing.programFolder = dir_;
  DrawAutomation nowhere(missing);
  EXPECT_EQ(NumberOf([&] { nowhere.CreateObject(kProgramId); }), kCannotCreateObject);

  // A program that starts but never opens its socket: the wait is bounded,
  // and the silent program is ended.
  DrawOptions silentOptions = ScriptedProgram("silent", "echo $$ > \"$0.pid\"\nexec sleep 30\n");
  const std::string folder = silentOptions.programFolder;
  silentOptions.startTimeoutMs = 1000;
  DrawAutomation silent(silentOptions);
  EXPECT_EQ(NumberOf([&] { silent.CreateObject(kProgramId); }), kCannotCreateObject);
  std::ifstream pidFile(folder + "/KorvaloDraw.pid");
  long long pid = 0;
  pidFile >> pid;
  pids_.insert(pid);
  for (int i = 0; i < 100 && Alive(pid); ++i) QThread::msleep(20);
  EXPECT_FALSE(Alive(pid));
}

TEST_F(DrawTest, StaleObjectsFailWithTheirNumber) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  doc->Open(File("a.dxf", PickDrawing()));
  auto sets = doc->SelectionSets();
  auto set = sets->Add("SS1");
  EXPECT_EQ(NumberOf([&] { sets->Add("ss1"); }), wire::kAutomationError);
  EXPECT_EQ(NumberOf([&] { sets->Item("SS2"); }), wire::kAutomationError);
  EXPECT_EQ(set->Count(), 0);

  // A set of a drawing that was replaced, a deleted set, a made-up number.
  doc->Open(File("b.dxf", PickDrawing()));
  EXPECT_EQ(NumberOf([&] { set->Count(); }), wire::kUnknownObject);
  auto again = doc->SelectionSets()->Add("SS1");
  again->Delete();
  EXPECT_EQ(NumberOf([&] { again->SelectOnScreen(); }), wire::kUnknownObject);
  EXPECT_EQ(NumberOf([&] { automation.LastConnection()->Call(987654, "FullName"); }), wire::kUnknownObject);
  EXPECT_EQ(NumberOf([&] { automation.LastConnection()->Call(wire::kApplicationObject, "Quit"); }), 438);
  // The connection still works after those.
  EXPECT_EQ(doc->SelectionSets()->Add("SS2")->Count(), 0);
}

// A socket that answers like nothing KorvaloDraw says.
class FakeServer {
 public:
  FakeServer(const std::string& path, std::vector<QByteArray> replies) : replies_(std::move(replies)) {
    QLocalServer::removeServer(QString::fromStdString(path));
    EXPECT_TRUE(server_.listen(QString::fromStdString(path)));
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      QLocalSocket* s = server_.nextPendingConnection();
      QObject::connect(s, &QLocalSocket::readyRead, [this, s] {
        while (s->canReadLine()) {
          s->readLine();
          if (next_ < replies_.size()) s->write(replies_[next_++]);
          s->flush();
        }
      });
    });
  }

 private:
  QLocalServer server_;
  std::vector<QByteArray> replies_;
  std::size_t next_ = 0;
};

TEST_F(DrawTest, AGarbledReplyFailsAndDropsTheConnection) {
  {
    FakeServer fake(SocketPath(), {"garbage\n"});
    DrawAutomation automation(options);
    EXPECT_EQ(NumberOf([&] { automation.GetObject(kProgramId); }), wire::kAutomationError);
  }
  {
    // A reply to another call, then nothing more.
    FakeServer fake(SocketPath(), {R"({"seq":1,"ok":true,"value":{"app":1,"pid":1}})"
                                   "\n",
                                   R"({"seq":99,"ok":true,"value":1})"
                                   "\n"});
    DrawAutomation automation(options);
    auto app = automation.GetObject(kProgramId);
    EXPECT_EQ(NumberOf([&] { app->Documents()->Count(); }), wire::kAutomationError);
    EXPECT_EQ(NumberOf([&] { app->Documents(); }), wire::kServerUnavailable);
  }
  {
    // A server that accepts and never answers: the call's time runs out.
    FakeServer fake(SocketPath(), {R"({"seq":1,"ok":true,"value":{"app":1,"pid":1}})"
                                   "\n"});
    DrawOptions quick = options;
    quick.callTimeoutMs = 300;
    DrawAutomation automation(quick);
    auto app = automation.GetObject(kProgramId);
    EXPECT_EQ(NumberOf([&] { app->Documents(); }), wire::kServerUnavailable);
  }
}

TEST_F(DrawTest, AKilledProgramFailsTheNextCall) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  const long long pid = automation.LastConnection()->Pid();
  kill(static_cast<pid_t>(pid), SIGKILL);
  for (int i = 0; i < 200 && Alive(pid); ++i) QThread::msleep(10);
  EXPECT_EQ(NumberOf([&] { doc->FullName(); }), wire::kServerUnavailable);
  EXPECT_EQ(NumberOf([&] { app->Documents(); }), wire::kServerUnavailable);
  // The socket it left behind answers nobody.
  EXPECT_EQ(NumberOf([&] { automation.GetObject(kProgramId); }), kCannotCreateObject);
  // A new one starts over the stale socket.
  auto fresh = Start(automation);
  EXPECT_EQ(fresh->Documents()->Count(), 1);
}

struct SelectionCase {
  const char* name;
  std::vector<QJsonObject> input;
  std::vector<std::string> expected;
};

TEST_F(DrawTest, SelectionOnScreen) {
  const std::vector<SelectionCase> cases = {
      {"clicks in selection order", {Click(11, 21), Click(11, 11), Press("Enter")}, {"100.00", "N45%%d30'15\"E"}},
      // The line crosses the text there: the text wins.
      {"a text before a line", {Click(12, 11.5), Press("Enter")}, {"N45%%d30'15\"E"}},
      {"a line where no text is", {Click(55, 11), Press("Enter")}, {"AcDbLine"}},
      {"the same entity once", {Click(11, 21), Click(11, 21), Press("Enter")}, {"100.00"}},
      {"shift+click removes",
       {Click(11, 11), Click(11, 21), Click(11, 11, true), Click(11, 31, true), Press("Enter")},
       {"100.00"}},
      {"a box adds what lies wholly inside, in drawing order",
       {Click(11, 21), Box(-1, 5, 70, 40), Press("Enter")},
       {"100.00", "AcDbLine", "N45%%d30'15\"E", "{\\A1;R=150.00}"}},
      {"a box misses what crosses it", {Box(5, 5, 40, 40), Press("Enter")},
       {"N45%%d30'15\"E", "100.00", "{\\A1;R=150.00}"}},
      {"nothing under the click", {Click(100, 100), Press("Enter")}, {}},
      {"Escape returns the set empty", {Click(11, 11), Click(11, 21), Press("Escape")}, {}},
  };
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  doc->Open(File("pick.dxf", PickDrawing()));
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto sets = doc->SelectionSets();
    try {
      sets->Item("SS1")->Delete();
    } catch (const CadError&) {
    }
    auto set = sets->Add("SS1");
    QJsonArray events;
    for (const QJsonObject& e : c.input) events.append(e);
    Input(automation, events);
    set->SelectOnScreen();
    EXPECT_EQ(Texts(*set), c.expected);
    EXPECT_EQ(State(automation)["status"].toString(), "Ready");
  }
}

TEST_F(DrawTest, RemovingItemsLeavesTheDrawing) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  doc->Open(File("pick.dxf", PickDrawing()));
  auto set = doc->SelectionSets()->Add("SS1");
  Input(automation, {Box(-1, 5, 70, 40), Press("Enter")});
  set->SelectOnScreen();
  ASSERT_EQ(set->Count(), 4);
  set->RemoveItems({set->Item(0)});
  EXPECT_EQ(Texts(*set), (std::vector<std::string>{"N45%%d30'15\"E", "100.00", "{\\A1;R=150.00}"}));
  // The entities are still in the drawing: a new selection finds the line.
  auto next = doc->SelectionSets()->Add("SS2");
  Input(automation, {Click(55, 11), Press("Enter")});
  next->SelectOnScreen();
  EXPECT_EQ(Texts(*next), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(NumberOf([&] { next->Item(1); }), 5);
  EXPECT_EQ(NumberOf([&] { next->Item(0)->TextString(); }), 438);
}

TEST_F(DrawTest, ClosingTheWindowFailsTheSelectionAndEndsTheProgram) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  const long long pid = automation.LastConnection()->Pid();
  auto set = app->ActiveDocument()->SelectionSets()->Add("SS1");
  Input(automation, {Click(11, 11), QJsonObject{{"do", "close"}}});
  EXPECT_EQ(NumberOf([&] { set->SelectOnScreen(); }), wire::kAutomationError);
  for (int i = 0; i < 200 && Alive(pid); ++i) QThread::msleep(20);
  EXPECT_FALSE(Alive(pid));
}

TEST_F(DrawTest, TheStatusLineTellsTheSelectionAndOtherCallersAreServedMeanwhile) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  doc->Open(File("pick.dxf", PickDrawing()));
  auto set = doc->SelectionSets()->Add("SS1");
  Input(automation, {Click(11, 11), Click(11, 21)});

  // A second connection on a thread of its own watches and ends the selection.
  std::string socket = SocketPath();
  QJsonObject seen;
  std::atomic<bool> failed = false;
  std::thread watcher([&] {
    try {
      auto other = DrawConnection::Open(socket, 30000);
      for (int i = 0; i < 500; ++i) {
        seen = other->Call(wire::kApplicationObject, "TestState").toObject();
        if (seen["selected"].toArray().size() == 2) break;
        QThread::msleep(10);
      }
      QJsonArray args;
      args.append(QJsonArray{QJsonObject{{"do", "wheel"}, {"delta", 120}, {"x", 10}, {"y", 10}},
                             QJsonObject{{"do", "key"}, {"key", "Enter"}}});
      other->Call(wire::kApplicationObject, "TestInput", args);
    } catch (const CadError&) {
      failed = true;
    }
  });
  double before[4];
  {
    const QJsonArray v = State(automation)["view"].toArray();
    for (int i = 0; i < 4; ++i) before[i] = v[i].toDouble();
  }
  set->SelectOnScreen();
  watcher.join();
  ASSERT_FALSE(failed);
  EXPECT_TRUE(seen["status"].toString().startsWith("Select objects")) << seen["status"].toString().toStdString();
  EXPECT_TRUE(seen["status"].toString().endsWith("Selected: 2")) << seen["status"].toString().toStdString();
  EXPECT_EQ(set->Count(), 2);
  // The wheel zoomed in about the cursor.
  const QJsonArray after = State(automation)["view"].toArray();
  EXPECT_NEAR(after[2].toDouble() - after[0].toDouble(), 0.8 * (before[2] - before[0]), 1e-6 * (before[2] - before[0]));
  EXPECT_NEAR(after[0].toDouble(), 10 + (before[0] - 10) * 0.8, 1e-6 * (before[2] - before[0]));
}

// A widget that counts what reaches it.
class Counter : public QWidget {
 public:
  int keys = 0, clicks = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

TEST_F(DrawTest, UserInputDuringACallIsDroppedNotQueued) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto set = app->ActiveDocument()->SelectionSets()->Add("SS1");
  Counter editor;
  editor.show();
  QCoreApplication::postEvent(&editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  QCoreApplication::postEvent(&editor, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  Input(automation, {Press("Enter")});
  set->SelectOnScreen();
  QCoreApplication::processEvents();
  EXPECT_EQ(editor.keys, 0);
  EXPECT_EQ(editor.clicks, 0);
  // Out of the call, input reaches the window again.
  QCoreApplication::postEvent(&editor, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  QCoreApplication::processEvents();
  EXPECT_EQ(editor.keys, 1);
}

// A raw client of KorvaloDraw's socket.
class RawClient {
 public:
  explicit RawClient(const std::string& path) { socket_.connectToServer(QString::fromStdString(path)); }
  bool Connected() { return socket_.state() == QLocalSocket::ConnectedState || socket_.waitForConnected(5000); }
  // Whether KorvaloDraw answers its greeting.
  bool Hello() {
    if (!Connected()) return false;
    socket_.write(R"({"seq":1,"obj":0,"call":"Hello","args":[]})" "\n");
    socket_.flush();
    for (int i = 0; i < 100 && !socket_.canReadLine(); ++i) {
      if (!socket_.waitForReadyRead(100) && socket_.state() != QLocalSocket::ConnectedState) return false;
    }
    if (!socket_.canReadLine()) return false;
    const std::optional<QJsonObject> reply = wire::Parse(socket_.readLine().chopped(1));
    return reply && reply->value("ok").toBool();
  }
  // Sends the bytes; true when KorvaloDraw ends the connection meanwhile or
  // within a few seconds after.
  bool SendAndSeeItDropped(const QByteArray& bytes) {
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size() && Open(); at += kChunk) {
      socket_.write(bytes.mid(at, kChunk));
      socket_.waitForBytesWritten(2000);
    }
    for (int i = 0; i < 100 && Open(); ++i) socket_.waitForDisconnected(100);
    return !Open();
  }
  // Sends one call line and reads the line that answers it; nothing when no
  // line comes within a few seconds.
  std::optional<QJsonObject> Ask(const std::string& line) {
    if (!Connected()) return std::nullopt;
    socket_.write(QByteArray::fromStdString(line + "\n"));
    socket_.flush();
    for (int i = 0; i < 100 && !socket_.canReadLine(); ++i) {
      if (!socket_.waitForReadyRead(100) && socket_.state() != QLocalSocket::ConnectedState) return std::nullopt;
    }
    if (!socket_.canReadLine()) return std::nullopt;
    return wire::Parse(socket_.readLine().chopped(1));
  }
  // The number of the object a call hands out, as a text for the next
  // calls; "-1" when it hands out none.
  std::string ObjectOf(const std::string& line) {
    const std::optional<QJsonObject> reply = Ask(line);
    return reply ? std::to_string(reply->value("value").toObject().value("obj").toInt(-1)) : "-1";
  }
  bool Open() const { return socket_.state() != QLocalSocket::UnconnectedState; }
  void Close() {
    socket_.disconnectFromServer();
    if (Open()) socket_.waitForDisconnected(2000);
  }

 private:
  QLocalSocket socket_;
};

// A client that sends bytes without end, a line far too long, or one
// connection too many is dropped or refused; the socket keeps listening and
// every other client is served.
TEST_F(DrawTest, OversizedCallsAndOneClientTooManyAreRefusedWhileTheSocketListens) {
  ::signal(SIGPIPE, SIG_IGN);
  DrawAutomation automation(options);
  auto app = Start(automation);  // one connection

  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"bytes without a line end", QByteArray(wire::kLongestCall + 65536, 'x')},
      {"one line longer than a call", QByteArray(wire::kLongestCall + 65536, ' ') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient hostile(SocketPath());
    ASSERT_TRUE(hostile.Connected());
    EXPECT_TRUE(hostile.SendAndSeeItDropped(c.bytes));
    RawClient next(SocketPath());
    EXPECT_TRUE(next.Hello());
  }
  EXPECT_EQ(app->Documents()->Count(), 1);

  // Every connection up to the limit is served; the next one is refused.
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 1; i < wire::kMostConnections; ++i) {
    idle.push_back(std::make_unique<RawClient>(SocketPath()));
    ASSERT_TRUE(idle.back()->Hello()) << i;
  }
  RawClient refused(SocketPath());
  EXPECT_TRUE(refused.SendAndSeeItDropped({}));
  EXPECT_FALSE(refused.Hello());
  EXPECT_EQ(app->Documents()->Count(), 1);  // the link's own connection goes on

  // One connection ends: a new client is served again.
  idle.back()->Close();
  idle.pop_back();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    RawClient again(SocketPath());
    served = again.Hello();
    if (!served) QThread::msleep(100);
  }
  EXPECT_TRUE(served);
}

// A client that writes calls and never reads a reply: KorvaloDraw keeps a
// bounded part of the replies and then drops it, and another client is
// answered all along.
TEST_F(DrawTest, AClientThatNeverReadsIsDroppedAndTheOthersAreServedMeanwhile) {
  ::signal(SIGPIPE, SIG_IGN);
  DrawAutomation automation(options);
  auto app = Start(automation);

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = SocketPath();
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

  // Each call fails with a reply longer than itself.
  QByteArray calls;
  for (int i = 0; i < 1000; ++i) calls += R"({"seq":1,"obj":999999,"call":"Count","args":[]})" "\n";
  long long written = 0;
  bool dropped = false;
  int served = 0;
  while (!dropped && written < 64LL << 20) {
    qsizetype at = 0;
    while (at < calls.size()) {
      pollfd room{fd, POLLOUT, 0};
      // KorvaloDraw takes calls as long as it keeps the client: no write
      // waits long.
      ASSERT_GT(::poll(&room, 1, 20000), 0) << "KorvaloDraw stopped taking calls after " << written;
      const ssize_t n = ::send(fd, calls.constData() + at, static_cast<size_t>(calls.size() - at),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) {
        dropped = true;
        break;
      }
      at += n;
      written += n;
    }
    if (written / (1 << 20) > served) {  // once a megabyte
      EXPECT_EQ(app->Documents()->Count(), 1);
      ++served;
    }
  }
  ::close(fd);
  EXPECT_TRUE(dropped) << written << " bytes of calls taken without a reply read";
  EXPECT_GT(served, 0);
  EXPECT_EQ(app->Documents()->Count(), 1);
}

// Numbers that fit no member's argument are refused, naming what came; the
// program goes on (no conversion of a value out of range).
TEST_F(DrawTest, NumbersOutOfRangeAreRefusedNamingTheValue) {
  DrawAutomation automation(options);
  Start(automation);
  auto doc = automation.LastConnection()->Call(wire::kApplicationObject, "ActiveDocument").toObject()["obj"].toInt();
  struct Case {
    int object;  // 0: the active document
    const char* member;
    QJsonArray args;
    const char* description;
  };
  const Case cases[] = {
      {wire::kApplicationObject, "Activate", {1e308}, "Invalid window handle 1e+308"},
      {wire::kApplicationObject, "Activate", {-1e308}, "Invalid window handle -1e+308"},
      {wire::kApplicationObject, "Activate", {2.5}, "Invalid window handle 2.5"},
      {wire::kApplicationObject, "Activate", {std::numeric_limits<double>::quiet_NaN()},
       "Type mismatch: a number was expected, not null"},
      {wire::kApplicationObject, "SetWindowState", {99999999999.0}, "Invalid window state 99999999999"},
      {wire::kApplicationObject, "SetWindowState", {-1e308}, "Invalid window state -1e+308"},
      {0, "SetWindowState", {99999999999.0}, "Invalid window state 99999999999"},
      {0, "SetVariable", {"SDI", 1e10}, "Invalid value for SDI 10000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.description);
    try {
      automation.LastConnection()->Call(c.object == 0 ? doc : c.object, c.member, c.args);
      ADD_FAILURE() << "accepted";
    } catch (const CadError& e) {
      EXPECT_EQ(e.Number(), 5);
      EXPECT_EQ(e.Description(), c.description);
    }
  }
  EXPECT_EQ(State(automation)["windows"].toInt(), 1);
}

// A call whose parts are values of the wrong kind is refused with a line
// that names the value, under the seq it came with: no window hidden by
// "yes", no object -1 for an object that is no number, no seq -1 for a seq
// that is none, no item of a set removed by a call that is refused.
TEST_F(DrawTest, ValuesOfTheWrongKindAreRefusedNamingTheValue) {
  ::signal(SIGPIPE, SIG_IGN);
  DrawAutomation automation(options);
  auto doc = Start(automation)->ActiveDocument();
  doc->Open(File("pick.dxf", PickDrawing()));
  auto set = doc->SelectionSets()->Add("SS1");
  Input(automation, {Click(55, 11), Press("Enter")});  // the line
  set->SelectOnScreen();
  ASSERT_EQ(set->Count(), 1);

  RawClient raw(SocketPath());
  ASSERT_TRUE(raw.Hello());
  const auto objectOf = [&](const std::string& call) {
    const std::optional<QJsonObject> reply = raw.Ask(call);
    return reply ? reply->value("value").toObject().value("obj").toInt(-1) : -1;
  };
  const std::string docId = std::to_string(objectOf(R"({"seq":2,"obj":1,"call":"ActiveDocument","args":[]})"));
  const std::string setsId = std::to_string(objectOf(R"({"seq":3,"obj":)" + docId + R"(,"call":"SelectionSets"})"));
  const std::string setId = std::to_string(objectOf(R"({"seq":4,"obj":)" + setsId + R"(,"call":"Item","args":["SS1"]})"));
  const std::string entityId = std::to_string(objectOf(R"({"seq":5,"obj":)" + setId + R"(,"call":"Item","args":[0]})"));
  ASSERT_NE(entityId, "-1");

  struct Case {
    std::string call;
    QJsonValue seq;  // of the reply
    int number;
    std::string description;
  };
  const std::string remove = R"({"seq":9,"obj":)" + setId + R"(,"call":"RemoveItems","args":)";
  const Case cases[] = {
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":["yes"]})", 9, 5,
       R"(Type mismatch: true or false was expected, not "yes")"},
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":[1]})", 9, 5,
       "Type mismatch: true or false was expected, not 1"},
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":[[]]})", 9, 5,
       "Type mismatch: true or false was expected, not []"},
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":[null]})", 9, 5,
       "Type mismatch: true or false was expected, not null"},
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":[]})", 9, 5, "Argument not optional"},
      {R"({"seq":9,"obj":1,"call":"SetVisible","args":"false"})", 9, 5,
       R"(Type mismatch: an array of arguments was expected, not "false")"},
      {R"({"seq":9,"obj":2.5,"call":"Count","args":[]})", 9, 440, "Invalid object 2.5"},
      {R"({"seq":9,"obj":-1,"call":"Count","args":[]})", 9, 440, "Invalid object -1"},
      {R"({"seq":9,"obj":1e308,"call":"Count","args":[]})", 9, 440, "Invalid object 1e+308"},
      {R"({"seq":9,"obj":"2","call":"Count","args":[]})", 9, 440,
       R"(Type mismatch: an object number was expected, not "2")"},
      {R"({"seq":9,"obj":null,"call":"Count","args":[]})", 9, 440,
       "Type mismatch: an object number was expected, not null"},
      {R"({"seq":9,"call":"Count","args":[]})", 9, 440, "The call names no object"},
      {R"({"seq":9,"obj":2,"call":7,"args":[]})", 9, 440, "Type mismatch: a member name was expected, not 7"},
      {R"({"seq":1e308,"obj":2,"call":"Count","args":[]})", 1e308, 440,
       "Invalid seq 1e+308: a whole number was expected"},
      {R"({"seq":7.5,"obj":2,"call":"Count","args":[]})", 7.5, 440, "Invalid seq 7.5: a whole number was expected"},
      {R"({"seq":"7","obj":2,"call":"Count","args":[]})", "7", 440,
       R"(Invalid seq "7": a whole number was expected)"},
      {R"({"obj":2,"call":"Count","args":[]})", QJsonValue(), 440, "The call has no seq"},
      {remove + R"(["all"]})", 9, 5, R"(Type mismatch: an array was expected, not "all")"},
      {remove + "[[" + entityId + ",2.5]]}", 9, 5, "Invalid object 2.5 among the items"},
      {remove + "[[" + entityId + R"(,")" + entityId + R"("]]})", 9, 5,
       "Invalid object \"" + entityId + "\" among the items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::optional<QJsonObject> reply = raw.Ask(c.call);
    ASSERT_TRUE(reply) << "no answer";
    const QJsonObject expected{{"seq", c.seq},
                               {"ok", false},
                               {"number", c.number},
                               {"description", QString::fromStdString(c.description)}};
    EXPECT_EQ(*reply, expected) << wire::Line(*reply).toStdString();
  }
  // Nothing was done by the refused calls, and the program goes on.
  const QJsonObject state = State(automation);
  EXPECT_EQ(state["windows"].toInt(), 1);
  EXPECT_TRUE(state["visible"].toBool());
  EXPECT_EQ(set->Count(), 1);
  // The values of their kind are taken.
  EXPECT_EQ(*raw.Ask(R"({"seq":10,"obj":1,"call":"SetVisible","args":[false]})"),
            *wire::Parse(R"({"seq":10,"ok":true,"value":null})"));
  EXPECT_FALSE(State(automation)["visible"].toBool());
  EXPECT_EQ(*raw.Ask(remove + "[[" + entityId + "]]}"), *wire::Parse(R"({"seq":9,"ok":true,"value":null})"));
  EXPECT_EQ(set->Count(), 0);
}

// A name that is no valid text (an escaped lone surrogate, which read as
// "?" would name another file), a symbolic link that loops and a socket are
// refused with their causes, by KorvaloDraw and by the client alike; a
// character outside the basic plane, escaped as a pair, opens its file.
TEST_F(DrawTest, ANameThatIsNoTextALinkLoopAndASocketAreToldByTheirCauses) {
  const std::string shown = File("shown.dxf", PickDrawing());
  File("?bad.dxf", PickDrawing());
  const std::string smile = File("\xF0\x9F\x98\x80.dxf", PickDrawing());
  const std::string loop = dir_ + "/loop.dxf";
  std::filesystem::create_symlink("loop.dxf", loop);
  std::filesystem::create_symlink("folder", dir_ + "/folder");
  const std::string noText = wire::kNoTextName;
  const std::string loops = "The file cannot be opened: its symbolic links form a loop";
  const std::string socket = "This is not a drawing file but a socket";
  struct Case {
    const char* name;
    std::string json;  // the name as the call's JSON writes it
    long number;       // 0 when it opens
    std::string reason;
  };
  DrawAutomation automation(options);
  auto app = Start(automation);
  const Case cases[] = {
      {"a lone low surrogate", dir_ + "/\\udcffbad.dxf", 53, noText},
      {"a lone high surrogate", dir_ + "/\\ud83dbad.dxf", 53, noText},
      {"a link to itself", loop, 53, loops},
      {"a folder that links to itself", dir_ + "/folder/plat.dxf", 53, loops},
      {"KorvaloDraw's own socket", SocketPath(), 321, socket},
      {"a surrogate pair", dir_ + "/\\ud83d\\ude00.dxf", 0, ""},
  };
  RawClient raw(SocketPath());
  ASSERT_TRUE(raw.Hello());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* through : {"Document", "Documents"}) {
      SCOPED_TRACE(through);
      app->ActiveDocument()->Open(shown);
      const int windows = app->Documents()->Count();
      const bool document = std::string(through) == "Document";
      const std::string object = raw.ObjectOf(document ? R"({"seq":2,"obj":1,"call":"ActiveDocument"})"
                                                       : R"({"seq":2,"obj":1,"call":"Documents"})");
      const std::optional<QJsonObject> reply =
          raw.Ask(R"({"seq":3,"obj":)" + object + R"(,"call":"Open","args":[")" + c.json + R"("]})");
      ASSERT_TRUE(reply) << "no answer";
      EXPECT_EQ(reply->value("ok").toBool(), c.number == 0);
      EXPECT_EQ(reply->value("number").toInt(), c.number);
      EXPECT_EQ(reply->value("description").toString().toStdString(), c.reason);
      EXPECT_EQ(app->Documents()->Count(), windows + (c.number == 0 && !document ? 1 : 0));
      EXPECT_EQ(State(automation)["fullName"].toString().toStdString(), c.number == 0 ? smile : shown);
    }
  }

  // The client refuses them without sending: bytes that are no UTF-8 would
  // go out as another name.
  auto doc = app->ActiveDocument();
  doc->Open(shown);
  const Case refused[] = {{"bytes that are no text", dir_ + "/\xFF" "bad.dxf", 53, noText},
                          {"a link to itself", loop, 53, loops},
                          {"KorvaloDraw's own socket", SocketPath(), 321, socket}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    for (const bool documents : {false, true}) {
      try {
        if (documents) {
          app->Documents()->Open(c.json);
        } else {
          doc->Open(c.json);
        }
        ADD_FAILURE() << "opened";
      } catch (const CadError& e) {
        EXPECT_EQ(e.Number(), c.number);
        EXPECT_EQ(e.Description(), c.reason);
      }
    }
    EXPECT_EQ(doc->FullName(), shown);
  }
}

// The selection sets answer an unknown member as unknown, with or without
// arguments, and a set deleted by a call as deleted until its drawing goes.
TEST_F(DrawTest, UnknownMembersAndDeletedSetsAreToldAsTheyAre) {
  DrawAutomation automation(options);
  auto doc = Start(automation)->ActiveDocument();
  doc->Open(File("pick.dxf", PickDrawing()));
  RawClient raw(SocketPath());
  ASSERT_TRUE(raw.Hello());
  const std::string docId = raw.ObjectOf(R"({"seq":2,"obj":1,"call":"ActiveDocument"})");
  const std::string setsId = raw.ObjectOf(R"({"seq":3,"obj":)" + docId + R"(,"call":"SelectionSets"})");
  const std::string setId = raw.ObjectOf(R"({"seq":4,"obj":)" + setsId + R"(,"call":"Add","args":["SS1"]})");
  ASSERT_NE(setId, "-1");
  ASSERT_EQ(raw.Ask(R"({"seq":5,"obj":)" + setId + R"(,"call":"Delete"})")->value("ok").toBool(), true);
  const std::string unknown = "Object doesn't support this property or method: ";
  struct Case {
    std::string call;
    int number;
    std::string description;
  };
  const Case cases[] = {
      {R"({"seq":9,"obj":)" + setsId + R"(,"call":"Clear"})", 438, unknown + "Clear"},
      {R"({"seq":9,"obj":)" + setsId + R"(,"call":"Clear","args":[]})", 438, unknown + "Clear"},
      {R"({"seq":9,"obj":)" + setsId + R"(,"call":"Clear","args":["SS1"]})", 438, unknown + "Clear"},
      {R"({"seq":9,"obj":)" + setsId + R"(,"call":"Item","args":[]})", 5, "Argument not optional"},
      {R"({"seq":9,"obj":)" + setId + R"(,"call":"Count"})", 424, "The selection set SS1 was deleted"},
      {R"({"seq":9,"obj":)" + setId + R"(,"call":"Delete"})", 424, "The selection set SS1 was deleted"},
      {R"({"seq":9,"obj":)" + setId + R"(,"call":"SelectOnScreen"})", 424, "The selection set SS1 was deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::optional<QJsonObject> reply = raw.Ask(c.call);
    ASSERT_TRUE(reply) << "no answer";
    EXPECT_EQ(reply->value("number").toInt(), c.number);
    EXPECT_EQ(reply->value("description").toString().toStdString(), c.description);
  }
  // A new set may take the name; once the drawing is replaced the deleted
  // set's number names nothing.
  EXPECT_EQ(doc->SelectionSets()->Add("SS1")->Count(), 0);
  doc->Open(File("other.dxf", PickDrawing()));
  const std::optional<QJsonObject> reply = raw.Ask(R"({"seq":9,"obj":)" + setId + R"(,"call":"Count"})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->value("description").toString().toStdString(),
            "Object " + setId + " does not exist (its drawing was closed or replaced)");
}

// Documents.Open opens a window a call up to the bound of windows and
// refuses beyond it, the windows open as they were.
TEST_F(DrawTest, DocumentsOpenRefusesAWindowBeyondTheBound) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  const std::string plat = File("plat.dxf", PickDrawing());
  auto documents = app->Documents();
  ASSERT_EQ(documents->Count(), 1);
  for (int i = 2; i <= 32; ++i) documents->Open(plat);
  EXPECT_EQ(documents->Count(), 32);
  for (int i = 0; i < 2; ++i) {
    try {
      documents->Open(plat);
      ADD_FAILURE() << "a window beyond the bound opened";
    } catch (const CadError& e) {
      EXPECT_EQ(e.Number(), wire::kAutomationError);
      EXPECT_EQ(e.Description(), "KorvaloDraw has 32 drawings open, its most: close one and try again");
    }
  }
  EXPECT_EQ(documents->Count(), 32);
  // The drawings open still answer, and may be replaced.
  app->ActiveDocument()->Open(File("other.dxf", PickDrawing()));
  EXPECT_EQ(State(automation)["fullName"].toString().toStdString(), dir_ + "/other.dxf");
}

TEST(DrawWire, TheRuntimeFolderIsPrivate) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string keep = saved ? saved : "";
  unsetenv("XDG_RUNTIME_DIR");
  std::string error;
  const auto folder = wire::RuntimeFolder(error);
  ASSERT_TRUE(folder) << error;
  struct stat st {};
  ASSERT_EQ(lstat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  if (saved) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
}

}  // namespace
}  // namespace korvalo::cad::test

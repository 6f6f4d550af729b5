#include "platform/cad/draw/draw_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "common/utf8.h"
#include "platform/cad/cad.h"
#include "platform/cad/protocol.h"

namespace korvalo::draw {
namespace wire = cad::wire;

namespace {

constexpr int kDocumentsObject = 2;
constexpr long kNoSuchMember = 438;
constexpr long kBadArgument = 5;
// Calls taken from one connection before the others get their turn.
constexpr int kCallsPerTurn = 64;
// Windows open at once: each holds its drawing, and a client that opened
// one for every call would take all memory.
constexpr int kMostWindows = 32;
constexpr const char* kOtherSelection =
    "Another program's selection is running in KorvaloDraw: end it there (Enter or Escape), then pick again";

std::string S(const QString& s) { return s.toStdString(); }

std::string Upper(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

QJsonValue Arg(const QJsonArray& args, int i) {
  if (i >= args.size()) throw Failure{kBadArgument, "Argument not optional"};
  return args.at(i);
}

std::string TextArg(const QJsonArray& args, int i) {
  const QJsonValue v = Arg(args, i);
  if (!v.isString()) throw Failure{kBadArgument, "Type mismatch: a text was expected"};
  return S(v.toString());
}

// A drawing file to open; an empty name names no file. A name holding an
// escaped lone surrogate ("\udcff") is no text: converted it would read "?"
// and name another file.
std::string DrawingArg(const QJsonArray& args, int i) {
  const QJsonValue v = Arg(args, i);
  if (!v.isString()) throw Failure{kBadArgument, "Type mismatch: a text was expected"};
  if (!v.toString().isValidUtf16()) throw Failure{wire::kBadFileName, wire::kNoTextName};
  std::string path = S(v.toString());
  if (path.empty()) throw Failure{53, "File not found"};
  return path;
}

// A whole number within [least, most]; what names it in the refusal of any
// other value ("window state" gives "Invalid window state 99999999999").
long long WholeArg(const QJsonArray& args, int i, long long least, long long most, const std::string& what) {
  const QJsonValue v = Arg(args, i);
  if (!v.isDouble()) throw Failure{kBadArgument, "Type mismatch: a number was expected, not " + wire::WireText(v)};
  const std::optional<long long> n = wire::WholeNumber(v, least, most);
  if (!n) throw Failure{kBadArgument, "Invalid " + what + " " + wire::WireText(v)};
  return *n;
}

int IntArg(const QJsonArray& args, int i, const std::string& what) {
  return static_cast<int>(
      WholeArg(args, i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what));
}

// What a call names: its object, member and arguments. A value of the wrong
// kind is refused (never taken as object -1 or as no arguments); a call
// without arguments has none.
struct CallParts {
  int object = 0;
  std::string member;
  QJsonArray args;
};

CallParts PartsOf(const QJsonObject& call) {
  CallParts parts;
  const QJsonValue object = call.value("obj");
  if (!object.isDouble()) {
    throw Failure{wire::kAutomationError, object.isUndefined()
                                              ? std::string("The call names no object")
                                              : "Type mismatch: an object number was expected, not " +
                                                    wire::WireText(object)};
  }
  const std::optional<long long> number = wire::WholeNumber(object, 0, std::numeric_limits<int>::max());
  if (!number) throw Failure{wire::kAutomationError, "Invalid object " + wire::WireText(object)};
  parts.object = static_cast<int>(*number);
  const QJsonValue member = call.value("call");
  if (!member.isString()) {
    throw Failure{wire::kAutomationError, "Type mismatch: a member name was expected, not " + wire::WireText(member)};
  }
  parts.member = S(member.toString());
  const QJsonValue args = call.value("args");
  if (!args.isUndefined() && !args.isArray()) {
    throw Failure{kBadArgument, "Type mismatch: an array of arguments was expected, not " + wire::WireText(args)};
  }
  parts.args = args.toArray();
  return parts;
}

// True or false, and nothing else: "yes", 1, [] or null is no answer to
// whether the windows show.
bool BoolArg(const QJsonArray& args, int i) {
  const QJsonValue v = Arg(args, i);
  if (!v.isBool()) throw Failure{kBadArgument, "Type mismatch: true or false was expected, not " + wire::WireText(v)};
  return v.toBool();
}

// An array argument.
QJsonArray ArrayArg(const QJsonArray& args, int i) {
  const QJsonValue v = Arg(args, i);
  if (!v.isArray()) throw Failure{kBadArgument, "Type mismatch: an array was expected, not " + wire::WireText(v)};
  return v.toArray();
}

[[noreturn]] void NoMember(const std::string& member) {
  throw Failure{kNoSuchMember, "Object doesn't support this property or method: " + member};
}

}  // namespace

std::string OpenFailuresMessage(const std::string& failures) {
  const bool one = std::count(failures.begin(), failures.end(), '\n') == 1;
  return (one ? "This drawing could not be opened:\n" : "These drawings could not be opened:\n") + failures;
}

struct DrawApp::Connection {
  QLocalSocket* socket = nullptr;
  bool waiting = false;  // a selection's answer is due first
  bool held = false;     // the test hook keeps the next call waiting
  bool resuming = false; // the rest of its calls are taken on the next turn
  bool afterRead = false; // its answer waits for a drawing's read
};

DrawApp::DrawApp(bool testInput) : testInput_(testInput) {
  objects_[kDocumentsObject] = Documents{};
  QCoreApplication::instance()->installEventFilter(this);
}

DrawApp::~DrawApp() {
  QCoreApplication::instance()->removeEventFilter(this);
  if (server_) server_->close();
  for (auto& c : connections_) c->socket->abort();
}

bool DrawApp::Listen(const std::string& programId, std::string& error) {
  const std::optional<std::string> path = wire::SocketPath(programId, error);
  if (!path) return false;
  const QString name = QString::fromStdString(*path);
  // The caller holds the instance lock: what is left there is the socket of
  // a KorvaloDraw that ended. (A running one, even one too busy to take a
  // connection, holds the lock, so its socket is never taken.)
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    error = "Cannot listen on " + *path + ": " + S(server_->errorString());
    return false;
  }
  chmod(path->c_str(), 0600);
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
  return true;
}

void DrawApp::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (connections_.size() >= static_cast<std::size_t>(wire::kMostConnections)) {
      // Refused with the reason, and the connection ends: the socket keeps
      // listening (connections that piled up until no file could be opened
      // would close it for good).
      socket->write(wire::Refusal(
          cad::kServerBusy, "KorvaloDraw is running but is at its limit of " +
                                std::to_string(wire::kMostConnections) +
                                " connections. Close programs linked to it, or KorvaloDraw, and try again."));
      socket->flush();
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Qt reads no more than one call's bytes ahead of the calls taken.
    socket->setReadBufferSize(wire::kLongestCall + 1);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connections_.push_back(connection);
    std::weak_ptr<Connection> weak = connection;
    connect(socket, &QLocalSocket::readyRead, this, [this, weak] {
      if (auto c = weak.lock()) ReadCalls(*c);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, weak] {
      if (auto c = weak.lock()) Dropped(c.get());
    });
    ReadCalls(*connection);
  }
}

void DrawApp::Dropped(Connection* connection) {
  // A selection nobody waits for any more ends without an answer.
  if (connection->waiting && !connection->afterRead) {
    if (DrawWindow* w = Selecting()) w->AbandonSelection();
  }
  connection->socket->deleteLater();
  std::erase_if(connections_, [connection](const auto& c) { return c.get() == connection; });
}

std::weak_ptr<DrawApp::Connection> DrawApp::WeakOf(Connection& c) const {
  for (const auto& shared : connections_) {
    if (shared.get() == &c) return shared;
  }
  return {};
}

void DrawApp::DropClient(Connection& c) {
  QLocalSocket* socket = c.socket;
  socket->disconnect(this);
  Dropped(&c);
  socket->abort();
}

void DrawApp::ReadCalls(Connection& c) {
  // Bytes without a line end beyond the longest call: no call comes of them.
  if (!c.socket->canReadLine() && c.socket->bytesAvailable() > wire::kLongestCall) {
    DropClient(c);
    return;
  }
  for (int taken = 0; !c.waiting && !c.held && c.socket->canReadLine(); ++taken) {
    if (taken == kCallsPerTurn) {
      // A client with many calls queued waits its turn behind the others.
      if (!c.resuming) ReadLater(c, 0, &Connection::resuming);
      return;
    }
    if (busyNextMs_ > 0) {
      // The test hook: the call is taken only when the time has passed, as
      // by a program busy with something else.
      ReadLater(c, std::exchange(busyNextMs_, 0), &Connection::held);
      return;
    }
    QByteArray line = c.socket->readLine(wire::kLongestCall + 1);
    if (!line.endsWith('\n')) {  // a line longer than the longest call
      DropClient(c);
      return;
    }
    line.chop(1);
    TakeCall(c, line);
    if (Unread(c)) return;
  }
}

void DrawApp::ReadLater(Connection& c, int ms, bool Connection::*pause) {
  c.*pause = true;
  QTimer::singleShot(ms, this, [this, pause, weak = WeakOf(c)] {
    if (auto connection = weak.lock()) {
      connection.get()->*pause = false;
      ReadCalls(*connection);
    }
  });
}

void DrawApp::TakeCall(Connection& c, const QByteArray& line) {
  const std::optional<QJsonObject> call = wire::Parse(line);
  if (!call) {
    ReplyFailure(c, -1, Failure{wire::kAutomationError, "A call that could not be read"});
    return;
  }
  // A call is answered under its own seq. One that is no whole number is
  // refused, its reply carrying the value as it came: a client that sent it
  // still knows which call was refused, and no other call is answered for it.
  const QJsonValue seqValue = call->value("seq");
  const std::optional<long long> seq = wire::WholeNumber(seqValue, -wire::kMostSeq, wire::kMostSeq);
  if (!seq) {
    ReplyFailure(c, seqValue.isUndefined() ? QJsonValue() : seqValue,
                 Failure{wire::kAutomationError, seqValue.isUndefined()
                                                     ? std::string("The call has no seq")
                                                     : "Invalid seq " + wire::WireText(seqValue) +
                                                           ": a whole number was expected"});
    return;
  }
  try {
    const CallParts parts = PartsOf(*call);
    const std::optional<QJsonValue> value = Dispatch(c, *seq, parts.object, parts.member, parts.args);
    if (value) {
      Reply(c, *seq, *value);
    } else {
      c.waiting = true;
    }
  } catch (const Failure& failure) {
    ReplyFailure(c, *seq, failure);
  } catch (const std::exception& e) {
    ReplyFailure(c, *seq, Failure{wire::kAutomationError, e.what()});
  }
}

bool DrawApp::Unread(Connection& c) {
  if (c.socket->bytesToWrite() <= wire::kMostUnread) return false;
  DropClient(c);
  return true;
}

void DrawApp::Reply(Connection& c, long long seq, const QJsonValue& value) {
  c.socket->write(wire::Line(QJsonObject{{"seq", seq}, {"ok", true}, {"value", value}}));
  c.socket->flush();
}

void DrawApp::ReplyFailure(Connection& c, const QJsonValue& seq, const Failure& failure) {
  c.socket->write(wire::Line(QJsonObject{{"seq", seq},
                                         {"ok", false},
                                         {"number", static_cast<qint64>(failure.number)},
                                         {"description", QString::fromStdString(failure.description)}}));
  c.socket->flush();
}

int DrawApp::Register(Object object) {
  const int id = nextObject_++;
  objects_.emplace(id, std::move(object));
  return id;
}

int DrawApp::WindowOfObject(const Object& object) {
  return std::visit(
      [](const auto& o) {
        if constexpr (requires { o.window; }) {
          return o.window;
        } else {
          return 0;
        }
      },
      object);
}

DrawWindow& DrawApp::Window(int id) {
  for (auto& w : windows_) {
    if (w->Id() == id) return *w;
  }
  throw Failure{wire::kUnknownObject, "The drawing was closed"};
}

DrawWindow& DrawApp::Active() {
  for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
    for (auto& w : windows_) {
      if (w->Id() == *it) return *w;
    }
  }
  if (windows_.empty()) throw Failure{wire::kAutomationError, "No drawing is open"};
  return *windows_.back();
}

DrawWindow* DrawApp::Selecting() {
  for (auto& w : windows_) {
    if (w->Selecting()) return w.get();
  }
  return nullptr;
}

int DrawApp::EntityId(DrawWindow& window, int index) {
  const auto key = std::make_tuple(window.Id(), window.Generation(), index);
  if (auto it = entityIds_.find(key); it != entityIds_.end()) return it->second;
  const int id = Register(EntityRef{window.Id(), window.Generation(), index});
  entityIds_[key] = id;
  return id;
}

DrawWindow& DrawApp::OpenWindow(const std::string& path) {
  if (windows_.size() >= static_cast<std::size_t>(kMostWindows)) {
    throw Failure{wire::kAutomationError, "KorvaloDraw has " + std::to_string(kMostWindows) +
                                              " drawings open, its most: close one and try again"};
  }
  const int id = nextWindow_++;
  DrawWindow::Events events;
  events.closed = [this](DrawWindow& w) { WindowClosed(w); };
  events.activated = [this](DrawWindow& w) { WindowActivated(w); };
  // A window on a file is named by it from the start: it is shown while
  // the file is read.
  const std::string name = path.empty() ? "Drawing" + std::to_string(untitled_ + 1) + ".dwg"
                                        : std::filesystem::path(path).filename().string();
  auto window = std::make_unique<DrawWindow>(id, name, events);
  openingClosed_ = false;
  if (!path.empty()) {
    opening_ = window.get();
    try {
      window->Open(path, true);
    } catch (const Failure&) {
      opening_ = nullptr;
      std::erase(activation_, id);
      openingClosed_ = window->ClosedWhileReading();
      if (openingClosed_ && windows_.empty()) {
        ending_ = true;
        QuitWhenNoWindows();
      }
      throw;
    }
    opening_ = nullptr;
  }
  if (path.empty()) ++untitled_;
  DrawWindow& w = *window;
  windows_.push_back(std::move(window));
  const int documentId = Register(DocumentRef{id});
  documentIds_[id] = documentId;
  w.Show();
  WindowActivated(w);
  return w;
}

std::string DrawApp::OpenAtStart(const std::vector<std::string>& paths) {
  // One read after the other, as the link's opens are read; the link's
  // calls about the drawings wait for them (WaitsForRead).
  reading_ = true;
  readingWindow_ = 0;
  starting_ = true;
  std::string failures;
  for (const std::string& path : paths) {
    try {
      OpenWindow(path);
    } catch (const Failure& f) {
      // The user's own close stopped the read: nothing failed.
      if (!openingClosed_) failures += path + ": " + f.description + "\n";
    }
  }
  // Without a drawing the program shows an untitled one; the last window
  // closed while it was read ends it instead.
  if (!Ending() && windows_.empty()) OpenWindow("");
  starting_ = false;
  ReadEnded();
  return failures;
}

void DrawApp::WindowActivated(DrawWindow& window) {
  std::erase(activation_, window.Id());
  activation_.push_back(window.Id());
}

void DrawApp::WindowClosed(DrawWindow& window) {
  const int id = window.Id();
  std::erase(activation_, id);
  std::erase_if(objects_, [id](const auto& entry) { return WindowOfObject(entry.second) == id; });
  std::erase_if(entityIds_, [id](const auto& entry) { return std::get<0>(entry.first) == id; });
  DropSets(id);
  documentIds_.erase(id);
  setsIds_.erase(id);
  // The window goes once its close has finished; the program ends with the
  // last one.
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const auto& w) { return w->Id() == id; });
  if (it == windows_.end()) return;
  std::shared_ptr<DrawWindow> closing(std::move(*it));
  windows_.erase(it);
  QuitWhenNoWindows(std::move(closing));
}

void DrawApp::QuitWhenNoWindows(std::shared_ptr<DrawWindow> closing) {
  QTimer::singleShot(0, this, [this, closing = std::move(closing)] {
    if (windows_.empty()) QCoreApplication::quit();
  });
}

void DrawApp::DropSets(int window) {
  const auto drop = [this](const std::shared_ptr<SelectionSetData>& set) {
    set->deleted = true;
    objects_.erase(set->id);
  };
  if (auto it = sets_.find(window); it != sets_.end()) {
    for (const auto& [name, set] : it->second) drop(set);
    sets_.erase(it);
  }
  if (auto it = unnamed_.find(window); it != unnamed_.end()) {
    for (const auto& set : it->second) drop(set);
    unnamed_.erase(it);
  }
}

std::optional<QJsonValue> DrawApp::Dispatch(Connection& c, long long seq, int object, const std::string& member,
                                            const QJsonArray& args) {
  if (object == 0) {
    if (member != "Hello") NoMember(member);
    return QJsonObject{{"app", wire::kApplicationObject}, {"pid", static_cast<qint64>(getpid())}};
  }
  if (WaitsForRead(object, member)) return AfterRead(c, seq, object, member, args);
  if (object == wire::kApplicationObject) return Application(c, seq, member, args);
  const auto it = objects_.find(object);
  if (it == objects_.end()) {
    throw Failure{wire::kUnknownObject,
                  "Object " + std::to_string(object) + " does not exist (its drawing was closed or replaced)"};
  }
  Object& o = it->second;
  if (std::holds_alternative<Documents>(o)) {
    if (member == "Count") return static_cast<int>(windows_.size());
    if (member == "Open") return OpenLater(c, seq, 0, DrawingArg(args, 0));
    NoMember(member);
  }
  if (auto* d = std::get_if<DocumentRef>(&o)) {
    if (member == "Open") {
      if (Window(d->window).Selecting()) throw Failure{wire::kAutomationError, "The drawing is busy with a selection"};
      return OpenLater(c, seq, d->window, DrawingArg(args, 0));
    }
    return DocumentCall(Window(d->window), member, args);
  }
  if (auto* s = std::get_if<SetsRef>(&o)) return SetsCall(Window(s->window), member, args);
  if (auto* s = std::get_if<SetRef>(&o)) {
    // A copy: a Delete takes the set's object out of objects_.
    const std::shared_ptr<SelectionSetData> set = s->set;
    return SetCall(c, seq, Window(s->window), set, member, args);
  }
  const EntityRef e = std::get<EntityRef>(o);
  DrawWindow& w = Window(e.window);
  if (w.Generation() != e.generation) throw Failure{wire::kUnknownObject, "The drawing of the entity was replaced"};
  return EntityCall(w, e.index, member);
}

std::optional<QJsonValue> DrawApp::Application(Connection&, long long, const std::string& member,
                                               const QJsonArray& args) {
  if (member == "SetVisible") {
    const bool visible = BoolArg(args, 0);
    for (auto& w : windows_) w->SetVisible(visible);
    return QJsonValue();
  }
  if (member == "ActiveDocument") return Ref(documentIds_.at(Active().Id()));
  if (member == "Documents") return Ref(kDocumentsObject);
  if (member == "SetWindowState") {
    Active().SetWindowState(IntArg(args, 0, "window state"));
    return QJsonValue();
  }
  if (member == "Hwnd") return static_cast<double>(Active().Handle());
  if (member == "Activate") {
    const auto handle = static_cast<std::uint64_t>(WholeArg(args, 0, 0, wire::kMostWindowHandle, "window handle"));
    for (auto& w : windows_) {
      if (w->Handle() == handle) w->Activate();
    }
    return QJsonValue();
  }
  if (testInput_ && member == "TestInput") return TestInput(Arg(args, 0).toArray());
  if (testInput_ && member == "TestState") return TestState();
  if (testInput_ && member == "TestBusy") {
    busyNextMs_ = IntArg(args, 0, "time");
    return QJsonValue();
  }
  NoMember(member);
}

std::optional<QJsonValue> DrawApp::OpenLater(Connection& c, long long seq, int window, const std::string& path) {
  c.afterRead = true;
  reading_ = true;
  readingWindow_ = window;
  // Read from the event loop, not inside the call's own reading: a client
  // gone meanwhile takes nothing with it.
  QTimer::singleShot(0, this, [this, weak = WeakOf(c), seq, window, path] {
    AnswerLater(weak, seq, [&]() -> std::optional<QJsonValue> {
      if (window == 0) return Ref(documentIds_.at(OpenWindow(path).Id()));
      DrawWindow& w = Window(window);
      w.Open(path);
      // The selection sets went with the drawing they were made in.
      DropSets(w.Id());
      return QJsonValue();
    });
    ReadEnded();
  });
  return std::nullopt;
}

bool DrawApp::WaitsForRead(int object, const std::string& member) const {
  if (!reading_) return false;
  if (member == "Open") return true;
  // While the drawings named at start are read the program has none yet:
  // every call but the test hook's waits for them.
  if (starting_) {
    return object != wire::kApplicationObject ||
           (member != "TestState" && member != "TestInput" && member != "TestBusy");
  }
  // The objects of the window whose drawing is being replaced.
  const auto it = objects_.find(object);
  return readingWindow_ != 0 && it != objects_.end() && WindowOfObject(it->second) == readingWindow_;
}

std::optional<QJsonValue> DrawApp::AfterRead(Connection& c, long long seq, int object, const std::string& member,
                                             const QJsonArray& args) {
  c.afterRead = true;
  afterRead_.push_back([this, weak = WeakOf(c), seq, object, member, args] {
    const std::shared_ptr<Connection> connection = weak.lock();
    if (!connection) return;
    connection->afterRead = false;
    AnswerLater(weak, seq, [&] { return Dispatch(*connection, seq, object, member, args); });
  });
  return std::nullopt;
}

void DrawApp::AnswerLater(const std::weak_ptr<Connection>& weak, long long seq,
                          const std::function<std::optional<QJsonValue>()>& call) {
  std::optional<QJsonValue> value;
  std::optional<Failure> failure;
  try {
    value = call();
    if (!value) return;  // answered later still (a selection, another read)
  } catch (const Failure& f) {
    failure = f;
  } catch (const std::exception& e) {
    failure = Failure{wire::kAutomationError, e.what()};
  }
  const std::shared_ptr<Connection> c = weak.lock();
  if (!c) return;
  c->waiting = false;
  c->afterRead = false;
  if (failure) {
    ReplyFailure(*c, seq, *failure);
  } else {
    Reply(*c, seq, *value);
  }
  if (Unread(*c)) return;
  QTimer::singleShot(0, this, [this, weak] {
    if (auto connection = weak.lock()) ReadCalls(*connection);
  });
}

void DrawApp::ReadEnded() {
  reading_ = false;
  readingWindow_ = 0;
  while (!reading_ && !afterRead_.empty()) {
    const std::function<void()> next = std::move(afterRead_.front());
    afterRead_.pop_front();
    next();
  }
}

QJsonValue DrawApp::DocumentCall(DrawWindow& w, const std::string& member, const QJsonArray& args) {
  if (member == "FullName") return QString::fromStdString(w.FullName());
  if (member == "GetVariable" || member == "SetVariable") {
    const std::string name = Upper(TextArg(args, 0));
    const auto it = w.Variables().find(name);
    if (it == w.Variables().end()) throw Failure{wire::kAutomationError, "Unknown system variable " + name};
    if (member == "GetVariable") return it->second;
    const int value = static_cast<int>(WholeArg(args, 1, -32768, 32767, "value for " + name));
    it->second = value;
    return QJsonValue();
  }
  if (member == "SetWindowState") {
    w.SetWindowState(IntArg(args, 0, "window state"));
    return QJsonValue();
  }
  if (member == "SelectionSets") {
    auto it = setsIds_.find(w.Id());
    if (it == setsIds_.end()) it = setsIds_.emplace(w.Id(), Register(SetsRef{w.Id()})).first;
    return Ref(it->second);
  }
  NoMember(member);
}

QJsonValue DrawApp::SetsCall(DrawWindow& w, const std::string& member, const QJsonArray& args) {
  if (member != "Item" && member != "Add") NoMember(member);
  const std::string name = TextArg(args, 0);
  auto& sets = sets_[w.Id()];
  const auto it = sets.find(Upper(name));
  if (member == "Item") {
    if (it == sets.end()) throw Failure{wire::kAutomationError, "No selection set named " + name};
    return Ref(it->second->id);
  }
  if (it != sets.end()) throw Failure{wire::kAutomationError, "A selection set named " + name + " exists"};
  auto set = std::make_shared<SelectionSetData>();
  set->name = name;
  set->id = Register(SetRef{w.Id(), set});
  sets[Upper(name)] = set;
  return Ref(set->id);
}

std::optional<QJsonValue> DrawApp::SetCall(Connection& c, long long seq, DrawWindow& w,
                                           const std::shared_ptr<SelectionSetData>& keep, const std::string& member,
                                           const QJsonArray& args) {
  SelectionSetData& set = *keep;
  if (set.deleted) throw Failure{wire::kUnknownObject, "The selection set " + set.name + " was deleted"};
  if (member == "Delete") {
    auto& named = sets_[w.Id()];
    const auto it = named.find(Upper(set.name));
    const bool holdsName = it != named.end() && it->second == keep;
    if (Selecting() && keep == selectionSet_) {
      // Another client's pick clears the sets it uses before its own
      // selection is refused: the set of the running selection gives up its
      // name, which a new set may take, and stays whole for the selection
      // and the client waiting on it.
      if (holdsName) {
        unnamed_[w.Id()].push_back(keep);
        named.erase(it);
      }
      return QJsonValue();
    }
    // Its number stays known as a deleted set until its drawing goes.
    set.deleted = true;
    set.entities.clear();
    auto& unnamed = unnamed_[w.Id()];
    if (std::find(unnamed.begin(), unnamed.end(), keep) == unnamed.end()) unnamed.push_back(keep);
    if (holdsName) named.erase(it);
    return QJsonValue();
  }
  if (member == "SelectOnScreen") {
    // Only another client's selection can be running: a client waiting on
    // its own sends nothing meanwhile.
    if (Selecting()) throw Failure{wire::kAutomationError, kOtherSelection};
    set.entities.clear();
    selectionSet_ = keep;
    const std::weak_ptr<Connection> weak = WeakOf(c);
    w.BeginSelection([this, weak, seq, keep](bool closed, const std::vector<int>& entities) {
      const std::shared_ptr<Connection> connection = weak.lock();
      if (!connection) return;
      connection->waiting = false;
      if (closed) {
        ReplyFailure(*connection, seq,
                     Failure{wire::kAutomationError, "The selection ended: the drawing window was closed."});
      } else {
        keep->entities = entities;
        Reply(*connection, seq, QJsonValue());
      }
      if (Unread(*connection)) return;
      QTimer::singleShot(0, this, [this, weak] {
        if (auto c = weak.lock()) ReadCalls(*c);
      });
    });
    QTimer::singleShot(0, this, [this] { PlayTestInput(); });
    return std::nullopt;
  }
  if (member == "Count") return static_cast<int>(set.entities.size());
  if (member == "Item") {
    const int index = IntArg(args, 0, "index");
    if (index < 0 || index >= static_cast<int>(set.entities.size())) {
      throw Failure{kBadArgument, "Index " + std::to_string(index) + " out of range"};
    }
    return Ref(EntityId(w, set.entities[static_cast<std::size_t>(index)]));
  }
  if (member == "RemoveItems") {
    // Every item is checked before any goes: a refused call leaves the set
    // as it was.
    std::vector<int> indexes;
    for (const QJsonValue& id : ArrayArg(args, 0)) {
      const std::optional<long long> number = wire::WholeNumber(id, 0, std::numeric_limits<int>::max());
      if (!number) throw Failure{kBadArgument, "Invalid object " + wire::WireText(id) + " among the items"};
      const auto it = objects_.find(static_cast<int>(*number));
      const EntityRef* e = it == objects_.end() ? nullptr : std::get_if<EntityRef>(&it->second);
      if (!e || e->window != w.Id() || e->generation != w.Generation()) {
        throw Failure{wire::kUnknownObject, "Not an entity of this drawing"};
      }
      indexes.push_back(e->index);
    }
    for (const int index : indexes) std::erase(set.entities, index);
    return QJsonValue();
  }
  NoMember(member);
}

QJsonValue DrawApp::EntityCall(DrawWindow& w, int index, const std::string& member) {
  if (member == "EntityName") return QString::fromStdString(w.EntityName(index));
  if (member == "TextString") {
    if (w.EntityName(index) != "AcDbText" && w.EntityName(index) != "AcDbMText") NoMember(member);
    return QString::fromStdString(w.TextString(index));
  }
  NoMember(member);
}

// --- the test hook: input played into the window that selects ---------------

QJsonValue DrawApp::TestInput(const QJsonArray& events) {
  for (const QJsonValue& e : events) testEvents_.push_back(e.toObject());
  PlayTestInput();
  return QJsonValue();
}

void DrawApp::PlayTestInput() {
  while (!testEvents_.empty()) {
    DrawWindow* w = Selecting();
    if (!w) return;
    const QJsonObject e = testEvents_.front();
    testEvents_.erase(testEvents_.begin());
    const std::string kind = S(e.value("do").toString());
    const bool shift = e.value("shift").toBool();
    if (kind == "click") {
      const double x = e.value("x").toDouble(), y = e.value("y").toDouble();
      w->MouseMove(x, y);
      w->MouseDown(1, x, y, shift);
      w->MouseUp(1, x, y, shift);
    } else if (kind == "box" || kind == "pan") {
      const int button = kind == "box" ? 1 : 4;
      const double x1 = e.value("x1").toDouble(), y1 = e.value("y1").toDouble();
      const double x2 = e.value("x2").toDouble(), y2 = e.value("y2").toDouble();
      w->MouseMove(x1, y1);
      w->MouseDown(button, x1, y1, shift);
      w->MouseMove(x2, y2);
      w->MouseUp(button, x2, y2, shift);
    } else if (kind == "wheel") {
      w->MouseMove(e.value("x").toDouble(), e.value("y").toDouble());
      w->Wheel(e.value("delta").toInt());
    } else if (kind == "key") {
      w->KeyPressed(e.value("key").toString() == "Escape" ? Key::Escape : Key::Enter);
    } else if (kind == "close") {
      w->CloseByUser();
    } else if (kind == "busy") {
      busyNextMs_ = e.value("ms").toInt();
    }
  }
}

QJsonValue DrawApp::TestState() {
  QJsonObject state{{"windows", static_cast<int>(windows_.size())}};
  // The status line of a new window while its drawing is read, and the
  // title of a box waiting for the user.
  if (opening_) state["opening"] = QString::fromStdString(opening_->StatusText());
  if (const QWidget* modal = QApplication::activeModalWidget()) state["modal"] = modal->windowTitle();
  if (windows_.empty()) return state;
  DrawWindow& w = Selecting() ? *Selecting() : Active();
  QJsonArray selected;
  for (const int i : w.Selected()) selected.append(i);
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  w.ViewWindow(xmin, ymin, xmax, ymax);
  state["status"] = QString::fromStdString(w.StatusText());
  state["selected"] = selected;
  state["maximized"] = w.Maximized();
  state["fullName"] = QString::fromStdString(w.FullName());
  state["view"] = QJsonArray{xmin, ymin, xmax, ymax};
  state["caption"] = QString::fromStdString(w.GetForm().Caption());
  state["visible"] = w.GetForm().Visible();
  return state;
}

bool DrawApp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
  for (auto& w : windows_) {
    if (w->GetForm().Window() == widget->window()) {
      return w->KeyPressed(key == Qt::Key_Escape ? Key::Escape : Key::Enter);
    }
  }
  return false;
}

}  // namespace korvalo::draw

#pragma once

// Drawings are read in a process of their own: the drawing reader's program
// (korvalo_drawing_reader, beside the program) reads through the reader
// module (reader_module.h) under a memory limit and hands each result back
// through shared memory; the program waits for a read no longer than the
// file's time bound and ends the reader past that (a new one is started at
// once, ready for the next read). ReadDrawing and ReadLayers (reader.h) are
// this: nothing of a hostile file's reading, GDAL's own loops included, can
// reach the program. The reader stays for the next read, GDAL loaded and
// its memory warm, as long as it reads. Linux (posix_spawn, memfd, a socket
// pair).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/viewer/drawing_transfer.h"

namespace korvalo::viewer {

// The reader program's name. It reads requests from descriptor 3 (a
// sequenced-packet socket: the mode, a newline and the path), writes each
// result (drawing_transfer.h) into the shared memory of descriptor 4, made
// as large as it needs, and answers with the result's size (8 bytes). Once
// started (GDAL loaded) it tells so with one byte, kReaderReady, followed by
// the place in its memory of kReaderProbe (8 bytes), by which the program
// finds whether it can copy from the reader's memory: the time bound of a
// read counts from there, never the reader's start.
inline constexpr const char* kReaderProgramName = "korvalo_drawing_reader";
inline constexpr const char* kReadDrawingMode = "drawing";
// A drawing whose large arrays the program copies from the reader's memory
// (drawing_transfer.h): they stay there unchanged until the next request.
inline constexpr const char* kReadDrawingApartMode = "drawing apart";
// The program has copied the arrays of the last drawing (no answer).
inline constexpr const char* kResultTakenMode = "taken";
inline constexpr const char* kReadLayersMode = "layers";
// The mode of RefuseLayersOver (reader.h): this, a blank and the most
// layers allowed.
inline constexpr const char* kLayersOverMode = "layers-over";
inline constexpr int kRequestDescriptor = 3;
inline constexpr int kResultDescriptor = 4;
inline constexpr char kReaderReady = 'R';
inline constexpr std::uint64_t kReaderProbe = 0x4B564F5242455250ULL;
// What a reader's start is allowed (GDAL's libraries loaded, slow on a busy
// machine), apart from the read's own bound: never the file's doing.
inline constexpr double kReaderStartSeconds = 10;

// How a read is waited for. Left alone the waiting thread sleeps until the
// reader answers; a program whose windows must keep answering while a
// drawing is read sets its own way for the thread (read_wait.h): it waits
// until `socket` can be read (Answered) or `milliseconds` have passed
// (TimeUp), or tells that the read is to stop (Stopped: the reader is
// ended and the read refused as stopped, kErrNotReadInTime).
enum class Waited { Answered, TimeUp, Stopped };
using ReadWaiter = std::function<Waited(int socket, int milliseconds)>;
// The waiter of this thread's reads (empty: the thread sleeps); returns the
// one before.
ReadWaiter SetReadWaiter(ReadWaiter waiter);

// The program's path, "" when it cannot be found.
const std::string& ReaderProgram();

// One read by a reader `program` started for it and ended after it, waited
// for `seconds` at most once the reader is ready (its start waited for
// kReaderStartSeconds at most): what ReadDrawing and ReadLayers do with the
// reader they keep and the file's time bound.
ReadResult RunReader(const std::string& program, const char* mode, const std::string& path, double seconds);

}  // namespace korvalo::viewer

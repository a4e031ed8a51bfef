// FileWriter: where every file the game keeps (the save, the settings, any
// other file replaced whole) is written. The frame loop hands over a file's
// whole new contents and goes on; a writer replaces the file with them as
// replaceFileAtomically does (temporary file, fsync, rename, directory
// fsync), either at once (the inline writer) or on a thread that does
// nothing but these writes (the background writer), so a slow disk never
// stalls a frame. A platform without threads brings its own writer.
// A log (the spin log) is appended to by the same writer, so that each of its
// lines reaches the disk only behind the file write it must follow.
// Depends on platform/app_services.h for the replace itself.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileSystemCalls;

// Told, on the frame loop's thread, how a write ended: empty when the file
// was replaced, else the reason it was not.
using WriteDone = std::function<void(const std::string& error)>;

// A file that is only ever added to at its end (a log). The file writer
// calls append, on its own thread for a writer off the frame loop; nothing
// else may write the file while a writer holds text for it.
class AppendedFile {
 public:
  virtual ~AppendedFile() = default;
  // Adds `text` at the end of the file in one piece: one system write where
  // the system takes it whole, so a program killed meanwhile leaves the text
  // either all there or not there at all. A failure is kept by the file.
  virtual void append(const std::string& text) = 0;
  // The file's path, for a record that must tell which log its text went
  // to; "" for a log that is no file on the disk.
  virtual std::string location() const { return {}; }
};

// Text for an appended file, handed over with a write or on its own.
struct AppendedText {
  AppendedFile* file = nullptr;  // none: nothing to append
  std::string text;
  bool empty() const { return !file || text.empty(); }
};

// One file's new contents in a write.
struct FileContents {
  std::string path;
  std::vector<unsigned char> bytes;
};

// The contract every writer keeps:
//  - Order: writes reach the disk in the order they were handed over, across
//    all files. Once a write is on the disk, every write handed over before
//    it is on the disk too (or has failed, and its `done` says so), so the
//    files always stand as they stood after some handed-over write. A failed
//    write is not tried again; those behind it go on.
//  - A write of several files replaces them one after the other, in the
//    order given, each whole; the first is the one that counts (the game's
//    record), the others are copies made from it (the save file), so the
//    write's result is the first file's. A later file's failure is reported
//    too, after the first's.
//  - Newest wins: a write still waiting when a newer one of the same files
//    is handed over directly behind it is dropped for the newer one, unless
//    it carries text to append (that text belongs behind its own contents);
//    one waiting behind another write is written first, as the order above
//    needs.
//  - Durability: each file is whole when done, as replaceFileAtomically.
//  - Results: each write's `done` (and that of every write dropped for it) is
//    called on the frame loop's thread, in the order the writes were handed
//    over: at once by the inline writer; by deliverFinished or
//    waitUntilWritten for a writer working off the frame loop.
//  - Appended text: text handed over with a write is appended only once the
//    write's first file is in place and its directory flushed, before the
//    other files of the write: a log never tells of anything the disk does
//    not hold, and a kill between the two leaves the log behind, which the
//    game's start can tell from the record and mend. Text handed over with
//    append goes behind the last write of the file it names. Text for one
//    appended file keeps the order it was handed over in. Text is appended
//    even when its write fails: a log loses nothing because a save could
//    not be made.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Hands over the new contents of `files`, to be written through `calls`
  // (which must outlive the write), and `after` to be appended once the
  // first file is replaced (its file must outlive the write). Returns at
  // once, unless far more writes wait than a game makes (a few hundred):
  // then it waits for room.
  virtual void writeFiles(std::vector<FileContents> files, FileSystemCalls& calls, WriteDone done,
                          AppendedText after) = 0;
  // One file.
  void write(std::string path, std::vector<unsigned char> bytes, FileSystemCalls& calls, WriteDone done,
             AppendedText after = {}) {
    std::vector<FileContents> files;
    files.push_back({std::move(path), std::move(bytes)});
    writeFiles(std::move(files), calls, std::move(done), std::move(after));
  }
  // Hands over `text` to be appended once the write of `behind` handed over
  // last is on the disk (or has failed): at once, in order, when every such
  // write is done. Text already waiting for the same appended file behind a
  // later write keeps its place ahead of it.
  virtual void append(const std::string& behind, AppendedText text) = 0;
  // Calls `done` of the writes finished since the last call. Cheap when
  // none finished; the frame loop calls it at the start of every frame.
  virtual void deliverFinished() = 0;
  // Waits until every write handed over is on the disk, then delivers their
  // results. Every way out of the game passes here.
  virtual void waitUntilWritten() = 0;
  // Writes handed over whose results are not delivered yet.
  virtual std::size_t pending() const = 0;
};

// Replaces `files` in order, as a writer does; the first failure's reason,
// or "". `between` runs once the first file is in place (or has failed).
std::string replaceFilesInOrder(const std::vector<FileContents>& files, FileSystemCalls& calls,
                                const std::function<void()>& between);

// Writes at once, on the caller's thread; `done` is called before write returns.
std::unique_ptr<FileWriter> makeInlineFileWriter();
// Writes off the frame loop: on the desktop a thread of its own that does
// only file writes; a platform without threads links its own in its place.
std::unique_ptr<FileWriter> makeBackgroundFileWriter();

}  // namespace platform

// FileWriter: where every file the game keeps (the save, the settings, any
// other file replaced whole) is written. The frame loop hands over a file's
// whole new contents and goes on; a writer replaces the file with them as
// replaceFileAtomically does (temporary file, fsync, rename, directory
// fsync), either at once (the inline writer) or on a thread that does
// nothing but these writes (the background writer), so a slow disk never
// stalls a frame. A platform without threads brings its own writer.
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

// The contract every writer keeps:
//  - Order: writes reach the disk in the order they were handed over, across
//    all files. Once a write is on the disk, every write handed over before
//    it is on the disk too (or has failed, and its `done` says so), so the
//    files always stand as they stood after some handed-over write (a spin's
//    record reaches the disk before a save that reflects its stake, whatever
//    the files). A failed write is not tried again; those behind it go on.
//  - Newest wins per file: a write still waiting when a newer one of the same
//    file is handed over directly behind it is dropped for the newer one;
//    one waiting behind another file's write is written first, as the order
//    above needs.
//  - Durability: each write is whole when done, as replaceFileAtomically.
//  - Results: each write's `done` (and that of every write dropped for it) is
//    called on the frame loop's thread, in the order the writes were handed
//    over: at once by the inline writer; by deliverFinished or
//    waitUntilWritten for a writer working off the frame loop.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Hands over `bytes` as the new contents of `path`, to be written through
  // `calls` (which must outlive the write). Returns at once, unless far
  // more writes wait than a game makes (a few hundred): then it waits for room.
  virtual void write(std::string path, std::vector<unsigned char> bytes, FileSystemCalls& calls,
                     WriteDone done) = 0;
  // Calls `done` of the writes finished since the last call. Cheap when
  // none finished; the frame loop calls it at the start of every frame.
  virtual void deliverFinished() = 0;
  // Waits until every write handed over is on the disk, then delivers their
  // results. Every way out of the game passes here.
  virtual void waitUntilWritten() = 0;
  // Writes handed over whose results are not delivered yet.
  virtual std::size_t pending() const = 0;
};

// Writes at once, on the caller's thread; `done` is called before write returns.
std::unique_ptr<FileWriter> makeInlineFileWriter();
// Writes off the frame loop: on the desktop a thread of its own that does
// only file writes; a platform without threads links its own in its place.
std::unique_ptr<FileWriter> makeBackgroundFileWriter();

}  // namespace platform

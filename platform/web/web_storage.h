// The page's persistent storage: a folder of the emscripten file system kept
// in the browser's IndexedDB (IDBFS). web_pre.js mounts it and loads what the
// browser holds before the program starts. The page's background file
// writer (makeBackgroundFileWriter, built here in place of the desktop's
// thread) replaces each file in the page's file system at once and then has
// the page copy the folder into IndexedDB on the browser's own asynchronous
// storage: one copy at a time, each of the whole folder in one transaction,
// a write made while one runs copied by the next. A write's result is
// delivered once the copy that holds it is stored. Built only with emscripten.
#pragma once

namespace platform {

// Where web_pre.js mounts the persistent folder.
inline constexpr const char* kWebPersistentDir = "/persistent";

// True once the page holds the persistent folder (false when the browser
// refused IndexedDB, say in a private window: files then last for the visit).
bool webStoragePersistent();

}  // namespace platform

// The page's persistent storage: a folder of the emscripten file system kept
// in the browser's IndexedDB (IDBFS). web_pre.js mounts it and loads what the
// browser holds before the program starts; every file replace made through
// webFileSystem() then asks the page to copy the folder back into IndexedDB.
// The copies run one at a time, in order, on the browser's own asynchronous
// storage, and a replace made while one runs is copied by the next: the
// stored files are always whole, and the last replace always reaches the
// store. Built only with emscripten.
#pragma once

#include <string>

#include "platform/app_services.h"

namespace platform {

// Where web_pre.js mounts the persistent folder.
inline constexpr const char* kWebPersistentDir = "/persistent";

// The system's calls, with the copy to IndexedDB after each completed replace.
FileSystemCalls& webFileSystem();

// True once the page holds the persistent folder (false when the browser
// refused IndexedDB, say in a private window: files then last for the visit).
bool webStoragePersistent();

}  // namespace platform

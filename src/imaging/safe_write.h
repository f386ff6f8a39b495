// Replacing a file only by a complete one: output goes to a temporary file in
// the destination folder, renamed over the destination once fully written.
#pragma once

#include <functional>
#include <string>

namespace pictavo {

// Calls `write` with the path of a new, empty temporary file beside
// `destination`; when `write` returns, the file is flushed to disk and renamed
// over `destination`. When `write` throws, or flushing or renaming fails, the
// temporary file is removed, `destination` is left as it was and the error
// propagates (as pictavo::Error for the file-system failures). A file that is
// replaced keeps its permission bits and is on disk before the rename; a
// read-only file is not replaced.
void WriteFileSafely(const std::string& destination,
                     const std::function<void(const std::string& tempPath)>& write);

// Waits until the file's data is on disk, before a copy of it is deleted;
// throws pictavo::Error when it cannot.
void SyncFile(const std::string& path);

// Writes `size` bytes to `path` (creating or truncating it); throws on failure.
void WriteBytes(const std::string& path, const void* data, std::size_t size);

// Reads a whole file; throws pictavo::Error when it cannot.
std::string ReadBytes(const std::string& path);

}  // namespace pictavo

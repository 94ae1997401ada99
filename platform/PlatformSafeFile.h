#pragma once
// Replacing a file so that a failure or a crash at any moment leaves either the old file or the new
// one whole: a temporary file beside it, written, synced, then renamed over it.

#include <cstddef>
#include <functional>
#include <string>

namespace PlatformSafeFile {

enum class Step { CREATE_TEMPORARY, WRITE, SYNC, CLOSE, RENAME };

// Asked before each step (before each written chunk for WRITE); answering true makes the step fail
// as a refusing system would. Lets tests interrupt a replace anywhere. An empty hook removes it.
using FaultHook = std::function<bool(Step)>;
void SetFaultHook(FaultHook hook);

// Writes 'size' bytes to a new temporary file in the folder of 'path' whose name starts with
// 'prefix' (prefix + six characters + ".tmp"), locked while it is written, syncs it and renames it
// over 'path'. On failure the temporary file is removed, 'path' keeps its old contents and *error
// (if given) names the failed step and the reason. Only a regular file (or nothing) at 'path' is
// replaced: a folder, a device, a pipe or a socket there, or a link to one, is refused and left.
bool ReplaceFile(const std::string& path, const std::string& prefix, const void* data, size_t size,
                 std::string* error);

// Renames the file to the first free name of path + suffix, path + suffix + "-2", ...
// and answers that name in *movedTo. False (with *error) when no such rename succeeds, or when
// what stands at the path is not a regular file (it is then left as it is).
bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo, std::string* error);

// Removes the temporary files that ReplaceFile made in 'folder' with 'prefix' and that no live
// process is writing (a write interrupted by a crash or a kill leaves its temporary file behind).
// Answers how many were removed.
int RemoveLeftTemporaries(const std::string& folder, const std::string& prefix);

}  // namespace PlatformSafeFile

#pragma once

// What the engine asks of the system that not every platform has, in one
// place: core/PlatformLinux.cpp or core/PlatformWeb.cpp (WebAssembly under
// Emscripten) implements it, chosen in core/CMakeLists.txt.

#include <cstddef>
#include <cstdint>

namespace terzine {

// Copies up to `size` bytes from `offset` of the file `from` to the end of
// `to` without passing them through the program; returns how many, 0 where
// the platform cannot (the caller then copies them itself), -1 with errno set
// on a failure.
int64_t CopyFileBytes(int from, uint64_t offset, int to, uint64_t size);

// Fills `out` with up to `size` random bytes from the system; returns how
// many, -1 with errno set when it gave none.
int64_t SystemRandomBytes(void* out, size_t size);

// Whether descriptor `fd` may be seeked: false where the system cannot tell
// a pipe from a file by lseek, and `fd` is not a file.
bool MaySeek(int fd);

// Whether descriptor `fd` is a terminal a person watches.
bool IsTerminal(int fd);

} // namespace terzine

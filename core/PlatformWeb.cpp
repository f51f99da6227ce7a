#include "core/Platform.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

namespace {

// Emscripten's isatty says yes for every stream; node knows. (JavaScript,
// which clang-format would break.)
// clang-format off
EM_JS(int, NodeIsTerminal, (int fd), {
    if (typeof process !== 'object' || !process.versions || !process.versions.node) return 0;
    return require('tty').isatty(fd) ? 1 : 0;
});
// clang-format on

} // namespace

// No copy in the kernel here: the caller copies the bytes itself.
int64_t CopyFileBytes(int, uint64_t, int, uint64_t) {
    return 0;
}

// getentropy gives at most 256 bytes a call, from the host's crypto.
int64_t SystemRandomBytes(void* out, size_t size) {
    const size_t asked = size < 256 ? size : 256;
    return ::getentropy(out, asked) == 0 ? static_cast<int64_t>(asked) : -1;
}

// Emscripten's lseek moves a position of its own even on a pipe.
bool MaySeek(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsTerminal(int fd) {
    return NodeIsTerminal(fd) != 0;
}

} // namespace terzine

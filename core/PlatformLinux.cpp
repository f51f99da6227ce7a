/*
 * Hands copying, random bytes and the terminal check straight to Linux, whose errno reaches the
 * caller.
 */
#include "core/Platform.h"

#include <sys/random.h>
#include <unistd.h>

namespace terzine {

int64_t CopyFileBytes(int from, uint64_t offset, int to, uint64_t size) {
    auto at = static_cast<off64_t>(offset);
    // Reading through `at` leaves the file position of `from` unmoved; the null writes at that of
    // `to` and advances it.
    return ::copy_file_range(from, &at, to, nullptr, size, 0);
}

int64_t SystemRandomBytes(void* out, size_t size) {
    return ::getrandom(out, size, 0);
}

// lseek itself refuses a pipe here.
bool MaySeek(int) {
    return true;
}

bool IsTerminal(int fd) {
    return ::isatty(fd);
}

} // namespace terzine

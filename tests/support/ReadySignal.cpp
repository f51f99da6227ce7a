/*
 * Carries one byte over a pipe from a forked child to its parent. After the fork both processes
 * hold both ends: Tell writes and closes the child's writing end, Wait closes the parent's and
 * polls the reading end. End of file without a byte therefore means that the child went without
 * telling.
 */
#include "support/ReadySignal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace terzine::test {

TReadySignal::TReadySignal() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    ReadEnd = ends[0];
    WriteEnd = ends[1];
}

TReadySignal::~TReadySignal() {
    if (ReadEnd >= 0) ::close(ReadEnd);
    if (WriteEnd >= 0) ::close(WriteEnd);
}

void TReadySignal::Tell() {
    if (WriteEnd < 0) return;
    const char ready = 'r';
    while (::write(WriteEnd, &ready, 1) < 0 && errno == EINTR) {
    }
    ::close(WriteEnd);
    WriteEnd = -1;
}

bool TReadySignal::Wait(std::chrono::milliseconds guard) {
    // Without the parent's own writing end, a child that dies untold ends
    // the wait at once.
    if (WriteEnd >= 0) ::close(WriteEnd);
    WriteEnd = -1;
    // The deadline is fixed once, so a retry after EINTR waits only for the time left, not for the
    // whole guard again.
    const auto deadline = std::chrono::steady_clock::now() + guard;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{ReadEnd, POLLIN, 0};
        const int ready =
            ::poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char told;
        const ssize_t got = ::read(ReadEnd, &told, 1);
        if (got < 0 && errno == EINTR) continue;
        // A closed pipe also wakes poll; read then returns 0, which gives false.
        return got == 1;
    }
}

} // namespace terzine::test

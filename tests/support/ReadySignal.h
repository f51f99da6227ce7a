#pragma once

#include <chrono>

namespace terzine::test {

// A forked child's word to its parent that it has got going (a byte on a
// pipe), so that the parent acts on that event instead of after a delay
// guessed long enough. Made before the fork; the child tells, the parent
// waits.
class TReadySignal {
  public:
    TReadySignal();
    ~TReadySignal();
    TReadySignal(const TReadySignal&) = delete;
    TReadySignal& operator=(const TReadySignal&) = delete;

    // In the child: async-signal-safe; only the first call tells.
    void Tell();
    // In the parent: true once the child has told; false when the child
    // ended without telling, or after `guard`, which only keeps a broken
    // child from hanging the test.
    bool Wait(std::chrono::milliseconds guard = std::chrono::minutes(2));

  private:
    int ReadEnd = -1;
    int WriteEnd = -1;
};

} // namespace terzine::test

#pragma once

// A thread joined when it goes out of scope: what the engine uses of
// std::jthread, which not every standard library has (clang 14's libc++, of
// the WebAssembly build, lacks it). No stop token: the engine's workers watch
// a stop flag of their own.

#include <thread>
#include <utility>

namespace terzine {

class TJoiningThread {
  public:
    TJoiningThread() = default;
    template <typename TBody>
    explicit TJoiningThread(TBody&& body) : Thread(std::forward<TBody>(body)) {}
    TJoiningThread(TJoiningThread&&) = default;
    TJoiningThread& operator=(TJoiningThread&& other) {
        JoinIfRunning();
        Thread = std::move(other.Thread);
        return *this;
    }
    ~TJoiningThread() { JoinIfRunning(); }

    // As std::thread's, which the names follow.
    bool joinable() const { return Thread.joinable(); }
    void join() { Thread.join(); }

  private:
    void JoinIfRunning() {
        if (Thread.joinable()) Thread.join();
    }

    std::thread Thread;
};

} // namespace terzine

#pragma once

// Text gathered in a large buffer and handed on a mebibyte at a time: the
// rows of millions of games or spins would otherwise cost a write each. The
// per-game CSV, the spool of a study's rows and the trace of a single run
// all write through it.

#include <functional>
#include <string>
#include <string_view>

namespace terzine {

class TBufferedText {
  public:
    static constexpr size_t kSize = 1 << 20;
    using TSink = std::function<void(std::string_view)>;

    explicit TBufferedText(TSink sink) : Sink(std::move(sink)) { Buffer.reserve(kSize + 256); }
    // The sink is often a lambda bound to the owner, which must not move.
    TBufferedText(const TBufferedText&) = delete;
    TBufferedText& operator=(const TBufferedText&) = delete;

    // The buffer's end, for a row to be appended in place; call Wrote after.
    std::string& Text() { return Buffer; }
    // Hands the text on once the buffer is full.
    void Wrote() {
        if (Buffer.size() >= kSize) Flush();
    }
    void Write(std::string_view text) {
        Buffer += text;
        Wrote();
    }
    // Hands on whatever is buffered.
    void Flush() {
        Sink(Buffer);
        Buffer.clear();
    }

  private:
    TSink Sink;
    std::string Buffer;
};

} // namespace terzine

#pragma once

namespace terzine {

// Held while one spin is being processed. A spin can open a message box,
// and the box's event loop goes on delivering the run timer's ticks; a tick
// that finds the latch held starts no spin, so no spin ever runs inside
// another and the game is only ever changed by one procedure at a time.
class TSpinLatch {
public:
    bool IsHeld() const { return Held; }

    class TScope {
    public:
        explicit TScope(TSpinLatch& latch) : Latch(latch) { Latch.Held = true; }
        ~TScope() { Latch.Held = false; }
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TSpinLatch& Latch;
    };

private:
    bool Held = false;
};

} // namespace terzine

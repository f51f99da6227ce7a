#pragma once

#include "core/Game.h"
#include "core/TextFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace terzine {

enum class TMethod { Auto, Manual };

// The names a method goes by on the command line, in reports and in partial
// files: auto, manual.
const char* MethodName(TMethod method);
std::optional<TMethod> MethodNamed(const std::string& name);

// How a run ended.
enum class TRunEnd { Won, Lost, WonAndLost, FileEnd, Done };

const char* RunEndKey(TRunEnd end);     // won, lost, won+lost, file_end, done
const char* RunEndCaption(TRunEnd end); // the window's words

// Stop-win is tested before stop-loss, as the figures display does; both can
// hold at once when the levels overlap.
std::optional<TRunEnd> StopReached(const TGame& game);

// An automatic run on random spins: `spins` spins, each the number drawn as
// RandomInt(37) and then the streets drawn for the next spin, from a
// generator seeded `seed`, played on `game` from the state ResetGame leaves.
// Unless `ignoreStops`, the run ends on the first spin that reaches a stop
// level. Returns how the run ended and leaves the game as its last spin left
// it: what playing the game spin by spin gives, much faster.
TRunEnd PlayAutoRandomRun(TGame& game, uint32_t seed, uint64_t spins, bool ignoreStops);

// What the coming spin stakes if it is settled while attacked (stake times
// streets): the amount a study adds to a game's "staked". Automatic spins
// settle only from the third spin of a game on.
inline int64_t StakeOfNextSpin(const TGame& game, TMethod method) {
    const bool settled = method == TMethod::Manual || game.SpinCount >= 2;
    return settled && game.Attacking > 0 ? game.Stake * game.StreetsToPlay : 0;
}

// A game without a window: no pause on attack, messages are not shown.
class TQuietHost final : public TGameHost {
public:
    void StopRun() override {}
    bool PauseOnAttack() override { return false; }
    void Alert(const char*) override {}
};

// Writes one CSV row per processed spin into a large buffer.
class TTraceWriter {
public:
    static const char* const kHeader;

    explicit TTraceWriter(TOutputFile& out);
    void WriteHeader();
    void WriteRow(const TGame& game);
    // Writes what is buffered and commits the file; throws TIoError.
    void Finish();

private:
    void FlushBuffer();

    TOutputFile& Out;
    std::string Buffer;
};

} // namespace terzine

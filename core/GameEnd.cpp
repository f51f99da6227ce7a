/*
 * Maps a game's end to constant key text, with a run's key falling back on the game's.
 */
#include "core/GameEnd.h"

namespace terzine {

const char* GameEndKey(TGameEnd end) {
    switch (end) {
    case TGameEnd::Won:
        return "won";
    case TGameEnd::Lost:
        return "lost";
    case TGameEnd::WonAndLost:
        return "won+lost";
    case TGameEnd::Unfinished:
        return "unfinished";
    case TGameEnd::FileEnd:
        return "file_end";
    }
    // Reached only by a value outside the enum.
    return "unfinished";
}

const char* RunEndKey(TGameEnd end) {
    return end == TGameEnd::Unfinished ? "done" : GameEndKey(end);
}

} // namespace terzine

#pragma once

// How a game ends, in the two forms the program counts: a run played from
// the window or the command line, and a game of a study or of the exact
// answer. Both the Monte Carlo runner and the exact solver count games by
// these, so they live below both.

#include <cstdint>

namespace terzine {

// How a run ended.
enum class TRunEnd { Won, Lost, WonAndLost, FileEnd, Done };

const char* RunEndKey(TRunEnd end);     // won, lost, won+lost, file_end, done
const char* RunEndCaption(TRunEnd end); // the window's words

// How a study's game ended; every count of game ends is indexed by it.
enum class TGameEnd : uint8_t { Won, Lost, WonAndLost, Unfinished };
constexpr int kGameEnds = 4;

const char* GameEndKey(TGameEnd end); // won, lost, won+lost, unfinished

} // namespace terzine

#pragma once

// How a game ends, for every part of the program: a study's game and the
// exact answer, a run played from the window or the command line. The
// Monte Carlo runner and the exact solver both count games by it, so it
// lives below both. Its keys and captions are here too, so that no output
// spells an end on its own or recognises one by its words.

#include <array>
#include <cstddef>
#include <cstdint>

namespace terzine {

// Unfinished: the spins ran out before a stop level was reached. FileEnd:
// the spin file ran out, which ends only a run read from a file; it comes
// last so that a study's counts, indexed by the first kGameEnds ends, never
// hold it.
enum class TGameEnd : uint8_t { Won, Lost, WonAndLost, Unfinished, FileEnd };

// The ends a study or the exact answer counts; every count of game ends is
// indexed by them.
inline constexpr int kGameEnds = 4;
// Every end, a run's included.
inline constexpr int kAllGameEnds = 5;

// A study's, a sweep's and the exact answer's key: won, lost, won+lost,
// unfinished (file_end for a run's FileEnd).
const char* GameEndKey(TGameEnd end);
// A single run's JSON "end": as GameEndKey, except that a run whose spins ran
// out is "done".
const char* RunEndKey(TGameEnd end);

// An end's words in one language, one for every end.
struct TGameEndCaptions {
    std::array<const char*, kAllGameEnds> Text;

    constexpr const char* operator[](TGameEnd end) const { return Text[static_cast<size_t>(end)]; }
};

// The reports' and the pages' words for the games that ended so.
inline constexpr TGameEndCaptions kEnglishEndCaptions{
    {"Won", "Lost", "Won and lost", "Unfinished", "Spin file ended"}};

// The window's message when a run ends so, the source its translations
// start from: both stop levels reached show "Hai Vinto" and then "Hai
// perso". The window shows nothing when spins run out.
inline constexpr TGameEndCaptions kItalianEndCaptions{
    {"Hai Vinto", "Hai perso", "Hai Vinto, Hai perso", "Non finita", "Fine Estrazione"}};

// What the window says when a run ends so: nullptr for a run whose spins ran
// out, on which it says nothing.
constexpr const char* WindowEndCaption(TGameEnd end) {
    return end == TGameEnd::Unfinished ? nullptr : kItalianEndCaptions[end];
}

} // namespace terzine

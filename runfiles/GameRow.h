#pragma once

// The row of one game as the files of a study hold it: the per-game CSV
// writes it after the game's number, a partial file keeps it as a string and
// merge reads it back. One table of fields, so that the writer, the reader
// and the CSV header cannot drift apart.

#include "study/StudyStats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// A figure of the row after its end, in the row's order.
struct TGameRowField {
    const char* Name; // the CSV header's column
    int64_t TGameResult::*Member;
};

inline constexpr TGameRowField kGameRowFields[] = {
    {"spins", &TGameResult::Spins},
    {"balance", &TGameResult::Balance},
    {"min_balance", &TGameResult::MinBalance},
    {"max_balance", &TGameResult::MaxBalance},
    {"max_stake", &TGameResult::MaxStake},
    {"attacks", &TGameResult::Attacks},
    {"staked", &TGameResult::Staked},
};

// "end,spins,...,staked": the row's columns, without the game's number.
std::string GameRowHeader();

// The game's end key and figures, comma-separated, without its number and
// without a newline: "won,12,55,-3,55,4,6,84".
void AppendGameRow(std::string& out, const TGameResult& game);

// The game of a row AppendGameRow wrote, its Index left 0; nothing when the
// row is not one (an unknown end, a missing, extra or out-of-range figure, or
// negative spins).
std::optional<TGameResult> GameFromRow(std::string_view row);

} // namespace terzine

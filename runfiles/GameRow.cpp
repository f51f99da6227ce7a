/*
 * Turns a game result into one comma-separated row and back, the end key first and then the
 * figures in kGameRowFields order. Figures are told apart by position alone, so reordering that
 * table changes what rows already written mean.
 */
#include "runfiles/GameRow.h"

#include "core/Text.h"

#include <charconv>

namespace terzine {

std::string GameRowHeader() {
    std::string header = "end";
    for (const TGameRowField& field : kGameRowFields) {
        header += ',';
        header += field.Name;
    }
    return header;
}

void AppendGameRow(std::string& out, const TGameResult& game) {
    out += GameEndKey(game.End);
    for (const TGameRowField& field : kGameRowFields) {
        out += ',';
        AppendDecimal(out, game.*field.Member);
    }
}

namespace {

std::optional<TGameEnd> EndOfKey(std::string_view key) {
    for (int e = 0; e < kGameEnds; ++e)
        if (key == GameEndKey(static_cast<TGameEnd>(e))) return static_cast<TGameEnd>(e);
    return std::nullopt;
}

} // namespace

std::optional<TGameResult> GameFromRow(std::string_view row) {
    TGameResult game;
    const size_t comma = row.find(',');
    const std::optional<TGameEnd> end = EndOfKey(row.substr(0, comma));
    // Without a comma substr takes the whole row, so a bare "won" passes EndOfKey; it must be
    // refused here, before npos is added to the data pointer.
    if (!end || comma == std::string_view::npos) return std::nullopt;
    game.End = *end;
    const char* next = row.data() + comma;
    const char* const last = row.data() + row.size();
    for (const TGameRowField& field : kGameRowFields) {
        // next must rest on the comma before each figure: "12x,55" stops at the x and is refused,
        // as is a row that ends early.
        if (next == last || *next != ',') return std::nullopt;
        const auto [after, error] = std::from_chars(next + 1, last, game.*field.Member);
        if (error != std::errc() || after == next + 1) return std::nullopt;
        next = after;
    }
    if (next != last || game.Spins < 0) return std::nullopt;
    return game;
}

} // namespace terzine

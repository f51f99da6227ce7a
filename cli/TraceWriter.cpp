/*
 * Turns the state of a game after each spin into one CSV row, collected in a buffer that passes
 * its text on to the output file. WriteHeader comes first, then the rows, then Finish, without
 * which the file is not committed.
 */
#include "cli/TraceWriter.h"

#include "core/Text.h"
#include "core/Wheel.h"

namespace terzine {

const char* const TTraceWriter::kHeader =
    "spin,number,street,balance,stake,max_balance,min_balance,max_stake,attacks,attacking,"
    "in_recovery,recovery_balance,cycle_pos,cycle_losses,played,marks\n";

TTraceWriter::TTraceWriter(TOutputFile& out)
    : Out(out), Buffered([&out](std::string_view text) { out.Write(text); }) {}

void TTraceWriter::WriteHeader() {
    Buffered.Write(kHeader);
}

void TTraceWriter::WriteRow(const TGame& game) {
    std::string& text = Buffered.Text();
    // These fourteen values must keep the order of kHeader.
    const int64_t columns[] = {game.SpinCount,  game.CurrentNumber, TerzinaOf(game.CurrentNumber),
                               game.Balance,    game.Stake,         game.MaxBalance,
                               game.MinBalance, game.MaxStakeSeen,  game.AttackCount,
                               game.Attacking,  game.InRecovery,    game.RecoveryBalance,
                               game.CyclePos,   game.CycleLosses};
    for (int64_t value : columns) {
        AppendDecimal(text, value);
        text += ',';
    }
    // Streets 2 and 5 give "2-5"; with none played the field stays empty.
    bool first = true;
    for (int s = 1; s <= TGame::kStreets; ++s) {
        if (!game.IsShownAsPlayed(s)) continue;
        if (!first) text += '-';
        AppendDecimal(text, s);
        first = false;
    }
    text += ',';
    for (int s = 1; s <= TGame::kStreets; ++s) {
        if (s > 1) text += ' ';
        AppendDecimal(text, game.PlayMarks[s]);
    }
    text += '\n';
    Buffered.Wrote();
}

void TTraceWriter::Finish() {
    // Flushed before the commit, so the last rows are in the file.
    Buffered.Flush();
    Out.Commit();
}

} // namespace terzine

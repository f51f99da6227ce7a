#include "cli/TraceWriter.h"

#include "core/Text.h"
#include "core/Wheel.h"

namespace terzine {

const char* const TTraceWriter::kHeader =
    "spin,number,street,balance,stake,max_balance,min_balance,max_stake,attacks,attacking,"
    "in_recovery,recovery_balance,cycle_pos,cycle_losses,played,marks\n";

namespace {
constexpr size_t kTraceBufferSize = 1 << 20;
}

TTraceWriter::TTraceWriter(TOutputFile& out) : Out(out) {
    Buffer.reserve(kTraceBufferSize + 256);
}

void TTraceWriter::WriteHeader() {
    Buffer += kHeader;
}

void TTraceWriter::WriteRow(const TGame& game) {
    const int64_t columns[] = {game.SpinCount,  game.CurrentNumber, TerzinaOf(game.CurrentNumber),
                               game.Balance,    game.Stake,         game.MaxBalance,
                               game.MinBalance, game.MaxStakeSeen,  game.AttackCount,
                               game.Attacking,  game.InRecovery,    game.RecoveryBalance,
                               game.CyclePos,   game.CycleLosses};
    for (int64_t value : columns) {
        AppendDecimal(Buffer, value);
        Buffer += ',';
    }
    bool first = true;
    for (int s = 1; s <= TGame::kStreets; ++s) {
        if (!game.IsShownAsPlayed(s)) continue;
        if (!first) Buffer += '-';
        AppendDecimal(Buffer, s);
        first = false;
    }
    Buffer += ',';
    for (int s = 1; s <= TGame::kStreets; ++s) {
        if (s > 1) Buffer += ' ';
        AppendDecimal(Buffer, game.PlayMarks[s]);
    }
    Buffer += '\n';
    if (Buffer.size() >= kTraceBufferSize) FlushBuffer();
}

void TTraceWriter::FlushBuffer() {
    Out.Write(Buffer);
    Buffer.clear();
}

void TTraceWriter::Finish() {
    FlushBuffer();
    Out.Commit();
}

} // namespace terzine

#include "study/SimRun.h"

#include "core/StreetDraw.h"
#include "core/Text.h"
#include "core/Wheel.h"
#include "study/AutoFigures.h"

#include <array>

namespace terzine {

const char* MethodName(TMethod method) { return method == TMethod::Auto ? "auto" : "manual"; }

std::optional<TMethod> MethodNamed(const std::string& name) {
    for (const TMethod method : {TMethod::Auto, TMethod::Manual})
        if (name == MethodName(method)) return method;
    return std::nullopt;
}

const char* RunEndKey(TRunEnd end) {
    switch (end) {
    case TRunEnd::Won: return "won";
    case TRunEnd::Lost: return "lost";
    case TRunEnd::WonAndLost: return "won+lost";
    case TRunEnd::FileEnd: return "file_end";
    case TRunEnd::Done: return "done";
    }
    return "done";
}

const char* RunEndCaption(TRunEnd end) {
    switch (end) {
    case TRunEnd::Won: return "Hai Vinto";
    case TRunEnd::Lost: return "Hai perso";
    case TRunEnd::WonAndLost: return "Hai Vinto, Hai perso";
    case TRunEnd::FileEnd: return "Fine Estrazione";
    case TRunEnd::Done: return "spins done";
    }
    return "";
}

std::optional<TRunEnd> StopReached(const TGame& game) {
    const bool won = HasReachedStopWin(game);
    const bool lost = HasReachedStopLoss(game);
    if (won && lost) return TRunEnd::WonAndLost;
    if (won) return TRunEnd::Won;
    if (lost) return TRunEnd::Lost;
    return std::nullopt;
}

namespace {

// Spins drawn ahead of the game at a time.
constexpr size_t kSpinsDrawnAtOnce = 256;

struct TBlockPlayed {
    size_t Spins = 0;
    bool Stopped = false; // the last spin played reached a stop level
};

// Plays spins[0 .. n-1], or up to the first that reaches a stop level unless
// the stops are ignored.
TBlockPlayed PlayDrawnSpins(TAutoFigures& figures, const TAutoRules& rules, const TDrawnSpin* spins, size_t n,
                            bool ignoreStops) {
    TAutoFigures played = figures; // in registers for the whole block
    TBlockPlayed block;
    while (block.Spins < n && !block.Stopped) {
        const TDrawnSpin& spin = spins[block.Spins++];
        const auto street = static_cast<uint32_t>(TerzinaOf(spin.Number));
        // The figures count street s with bit s, the draws with bit s-1.
        block.Stopped = played.Spin(rules, street, spin.Streets << 1) && !ignoreStops;
    }
    figures = played;
    return block;
}

} // namespace

TRunEnd PlayAutoRandomRun(TGame& game, uint32_t seed, uint64_t spins, bool ignoreStops) {
    const TAutoRules rules(TRunSettings::From(game), spins);
    TAutoFigures figures = TAutoFigures::AtStart(rules);
    TAutoSpinDraws draws(seed, TGame::kStreetsToPlay);
    std::array<TDrawnSpin, kSpinsDrawnAtOnce> block;
    TBlockPlayed played;
    for (uint64_t left = spins; left > 0 && !played.Stopped; left -= played.Spins) {
        const size_t count = left < block.size() ? static_cast<size_t>(left) : block.size();
        draws.Draw(block.data(), count);
        played = PlayDrawnSpins(figures, rules, block.data(), count, ignoreStops);
        game.CurrentNumber = block[played.Spins - 1].Number;
    }
    figures.ApplyTo(game);
    return played.Stopped ? *StopReached(game) : TRunEnd::Done;
}

const char* const TTraceWriter::kHeader =
    "spin,number,street,balance,stake,max_balance,min_balance,max_stake,attacks,attacking,"
    "in_recovery,recovery_balance,cycle_pos,cycle_losses,played,marks\n";

namespace {
constexpr size_t kTraceBufferSize = 1 << 20;
}

TTraceWriter::TTraceWriter(TOutputFile& out) : Out(out) { Buffer.reserve(kTraceBufferSize + 256); }

void TTraceWriter::WriteHeader() { Buffer += kHeader; }

void TTraceWriter::WriteRow(const TGame& game) {
    const int64_t columns[] = {game.SpinCount,  game.CurrentNumber,   TerzinaOf(game.CurrentNumber),
                               game.Balance,    game.Stake,           game.MaxBalance,
                               game.MinBalance, game.MaxStakeSeen,    game.AttackCount,
                               game.Attacking,  game.InRecovery,      game.RecoveryBalance,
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

// Plays any mix of drawn, file and manual spins under any 32-bit settings,
// with settings changes, re-seeding, new games and imports between them,
// through the session's own operations, and checks the game's invariants
// after every spin, and that undo gives back exactly the game each spin
// found. The sanitizers catch overflow on the way.
#include "fuzz/FuzzInput.h"
#include "session/Session.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using terzine::TGame;
using terzine::TGameSnapshot;

class TFuzzHost final : public terzine::TSessionHost {
  public:
    void StopRun() override {}
    bool PauseOnAttack() override { return Pause; }
    void Alert(const char*) override {}
    void ShowMessage(const char*) override {}
    void ShowIoError(const terzine::TIoError&) override {}
    void ShowFileWithoutSpins(const std::string&) override {}
    bool Pause = false;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const terzine::TGame& g) {
    Check(g.Attacking == 0 || g.Attacking == 1);
    Check(g.RecentPos >= 1 && g.RecentPos <= 12);
    Check(g.MinBalance <= 0 && g.MaxBalance >= 0);
    for (int s = 1; s <= 12; ++s) {
        Check(g.RecentStreets[s] >= 0 && g.RecentStreets[s] <= 12);
        Check(g.PlayMarks[s] >= 0 && g.PlayMarks[s] <= 12);
    }
}

// A spin list file in memory: a line per byte, a few of them off the wheel
// or no number at all, which the session skips.
std::string SpinFileText(TFuzzInput& in) {
    std::string text;
    for (uint8_t lines = in.Take<uint8_t>(); lines > 0 && !in.Empty(); --lines) {
        const uint8_t value = in.Take<uint8_t>();
        text += value == 255 ? std::string("x") : std::to_string(value % 40);
        text += "\r\n";
    }
    return text;
}

struct TFuzzGame {
    TFuzzHost Host;
    // Short stretches between checkpoints, so that short inputs cross many.
    terzine::TSession Session{Host, std::string(), 3};
    std::vector<TGameSnapshot> Before; // the game each listed spin found
    std::string FileText;
    std::FILE* Stream = nullptr; // the spin file the session reads

    TFuzzGame() {
        // Silent, so that no end of a game re-seeds from the clock and an
        // input always plays the same.
        Session.SetReplaying(true);
    }
    ~TFuzzGame() {
        if (Stream) std::fclose(Stream);
    }

    const TGame& Game() const { return Session.Game(); }

    void Spin(uint8_t op) {
        const TGameSnapshot before = TGameSnapshot::Take(Game());
        const size_t listed = Session.Spins().NumberCount();
        if (op % 3 == 2)
            Session.ManualSpin(op % 37);
        else
            Session.AutoSpin();                              // from the spin file while one is read
        if (Session.Spins().NumberCount() == listed) return; // a line without a spin
        Before.push_back(before);
        CheckInvariants(Game());
    }

    void UndoNewest() {
        if (Before.empty()) {
            Check(!Session.UndoSpin());
            return;
        }
        const int32_t settings[] = {Game().BaseStake, Game().StakeCap, Game().RiskLevel};
        const uint32_t seed = Session.Generator().GetSeed();
        Check(Session.UndoSpin());
        Check(TGameSnapshot::Take(Game()) == Before.back());
        Before.pop_back();
        // Undo rewinds neither the settings nor the generator.
        Check(Game().BaseStake == settings[0] && Game().StakeCap == settings[1] &&
              Game().RiskLevel == settings[2]);
        Check(Session.Generator().GetSeed() == seed);
    }

    // Empties the number list and reads the spin file from its start.
    void Import() {
        if (FileText.empty()) return;
        std::FILE* stream = fmemopen(FileText.data(), FileText.size(), "r");
        if (!stream) return;
        Session.Import(terzine::TSpinFile::Borrow(stream, "spins"));
        if (Stream) std::fclose(Stream);
        Stream = stream;
        Before.clear();
    }

    void NewGame() {
        Session.NewGame();
        Before.clear();
    }
};

// Enough spins to cross dozens of undo checkpoints; more would only make
// each input slower without reaching new states.
constexpr size_t kMaxSpinsPerInput = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFuzzInput in(data, size);
    TFuzzGame f;
    f.Session.SetSeed(in.Take<uint32_t>());
    for (int32_t TGame::*setting : {&TGame::StopWin, &TGame::StopLoss, &TGame::BaseStake,
                                    &TGame::StakeCap, &TGame::RiskLevel})
        f.Session.ChangeSetting(setting, in.Take<int32_t>());
    f.NewGame();
    f.FileText = SpinFileText(in);

    while (!in.Empty() && f.Before.size() < kMaxSpinsPerInput) {
        const uint8_t op = in.Take<uint8_t>();
        f.Host.Pause = (op & 0x80) != 0;
        switch (op & 0x7F) {
        case 120:
            f.UndoNewest();
            break;
        case 121:
            f.Import();
            break;
        case 122:
            f.NewGame();
            break;
        case 123:
            f.Session.SetSeed(in.Take<uint32_t>());
            break;
        case 124:
            f.Session.ChangeSetting(&TGame::BaseStake, in.Take<int32_t>());
            break;
        case 125:
            f.Session.ChangeSetting(&TGame::StakeCap, in.Take<int32_t>());
            break;
        case 126:
            f.Session.ChangeSetting(&TGame::RiskLevel, in.Take<int32_t>());
            break;
        case 127: // a stretch of spins, to cross checkpoints
            for (int i = 0; i < 16; ++i)
                f.Spin(static_cast<uint8_t>(i * 7));
            break;
        default:
            f.Spin(op & 0x7F);
        }
    }
    // Everything unwinds back to the first listed spin.
    while (!f.Before.empty())
        f.UndoNewest();
    return 0;
}

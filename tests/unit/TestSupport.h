#pragma once

#include "core/Game.h"
#include "core/Random.h"
#include "core/TextFile.h"
#include "session/SessionObserver.h"
#include "support/Environment.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace terzine::test {

// A host that answers PauseOnAttack as told and records every call, so tests
// can see which spin asked to stop or alerted. It hosts a session too.
class TRecordingHost final : public TSessionHost {
  public:
    bool Pause = false;
    int StopRuns = 0;
    int PauseQuestions = 0;
    std::vector<std::string> Alerts;
    std::vector<std::string> Messages; // without a beep
    std::vector<std::string> IoErrors;
    std::vector<std::string> FilesWithoutSpins;
    // Runs inside an alert, as a user's click in the message box would.
    std::function<void()> DuringAlert;

    void StopRun() override { ++StopRuns; }
    bool PauseOnAttack() override {
        ++PauseQuestions;
        return Pause;
    }
    void Alert(const char* text) override {
        Alerts.emplace_back(text);
        if (DuringAlert) DuringAlert();
    }
    void ShowMessage(const char* text) override { Messages.emplace_back(text); }
    void ShowIoError(const TIoError& error) override { IoErrors.emplace_back(error.what()); }
    void ShowFileWithoutSpins(const std::string& path) override {
        FilesWithoutSpins.push_back(path);
    }
};

constexpr int32_t kHitNumber = 1;   // street 1, marked by SettledAuto
constexpr int32_t kMissNumber = 34; // street 12, never marked by SettledAuto

// A game with its own host and generator, reset with the given settings, as a
// new game starts.
struct TGameFixture {
    TRecordingHost Host;
    TRandom Rng{1};
    TGame Game{Host, Rng};

    explicit TGameFixture(int32_t baseStake = 1, int32_t stakeCap = 64, int32_t riskLevel = 5) {
        Game.StopWin = 50;
        Game.StopLoss = 1000;
        Game.BaseStake = baseStake;
        Game.StakeCap = stakeCap;
        Game.RiskLevel = riskLevel;
        Game.ResetGame();
    }

    void Manual(int32_t number) {
        Game.CurrentNumber = number;
        Game.ProcessManualSpin();
    }
    void Auto(int32_t number) {
        Game.CurrentNumber = number;
        Game.ProcessAutoSpin();
    }

    // One settled automatic spin against streets 1..9 marked by hand and the
    // attack set by hand; street 1 may carry another mark, as a manual spin
    // can leave it. ProcessAutoSpin draws new marks afterwards, so this sets
    // them again before every spin.
    void SettledAuto(int32_t number, bool attacking, int32_t streetOneMark = 1) {
        if (Game.SpinCount < 2) Game.SpinCount = 2;
        for (int s = 1; s <= TGame::kStreets; ++s)
            Game.PlayMarks[s] = s <= 9 ? 1 : 0;
        Game.PlayMarks[1] = streetOneMark;
        Game.Attacking = attacking ? 1 : 0;
        Auto(number);
    }
};

// The streets shown as played for the next spin, ascending, a mark above 1 in
// brackets: "2(2) 3 4".
inline std::string PlayedStreets(const TGame& game) {
    std::string text;
    for (int s = 1; s <= TGame::kStreets; ++s) {
        if (!game.IsShownAsPlayed(s)) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(s);
        if (game.PlayMarks[s] > 1) {
            text += '(';
            text += std::to_string(game.PlayMarks[s]);
            text += ')';
        }
    }
    return text;
}

} // namespace terzine::test

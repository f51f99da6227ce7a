#pragma once

// The five settings a game is played with, and the one table that says, for
// each, its default, its line of the settings file, its command-line option,
// its key in the JSON and CSV reports, its words in the text reports and the
// range and caption of the window's control. Every reader and writer of the
// settings walks this table, so a setting is added, renamed or reordered here
// alone.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace terzine {

class TGame;

// The rows of kSettings, in the settings file's order, which every report
// follows too.
enum class TSetting { StopWin, StopLoss, BaseStake, StakeCap, Risk };

struct TRunSettings {
    int32_t StopWin;
    int32_t StopLoss;
    int32_t BaseStake;
    int32_t StakeCap;
    int32_t RiskLevel;

    // The table's defaults: those of the first start.
    constexpr TRunSettings();
    constexpr TRunSettings(int32_t stopWin, int32_t stopLoss, int32_t baseStake, int32_t stakeCap,
                           int32_t riskLevel)
        : StopWin(stopWin), StopLoss(stopLoss), BaseStake(baseStake), StakeCap(stakeCap),
          RiskLevel(riskLevel) {}

    constexpr int32_t& operator[](TSetting setting);
    constexpr int32_t operator[](TSetting setting) const;

    void ApplyTo(TGame& game) const;
    static TRunSettings From(const TGame& game);
    bool operator==(const TRunSettings&) const = default;
};

struct TSettingRange {
    int32_t Low, High;
};

struct TSettingInfo {
    TSetting Setting;
    int32_t TRunSettings::*Member;
    int32_t Default;
    // The file's line is "KEY = value". A value missing or not a whole
    // number reads as the fallback, which differs from the default: a short
    // or damaged file keeps reading as it always has.
    const char* FileKey;
    int32_t FileFallback;
    const char* Option;     // terzine-sim's override, and a sweep's list
    const char* OptionNoun; // the help's "override the <noun>", a sweep's "<noun>s"
    const char* Key;        // JSON and CSV
    const char* Words;      // the text reports' "Settings:" line
    // Read by the spin procedures; the stop levels only end games, so undo
    // need not replay them.
    bool SteersPlay;
    // What the window's control offers (its stop levels refuse 0 and
    // below). The file, the command line and the reports take any 32-bit
    // value, so that extreme settings can still be studied.
    TSettingRange ControlRange;
    const char* Caption; // the window's label of the control
};

inline constexpr int32_t kMaxSetting = std::numeric_limits<int32_t>::max();

inline constexpr TSettingInfo kSettings[] = {
    {.Setting = TSetting::StopWin,
     .Member = &TRunSettings::StopWin,
     .Default = 50,
     .FileKey = "STOP WIN",
     .FileFallback = 20,
     .Option = "--stop-win",
     .OptionNoun = "stop-win level",
     .Key = "stop_win",
     .Words = "stop win",
     .SteersPlay = false,
     .ControlRange = {1, kMaxSetting},
     .Caption = "Stopwin"},
    {.Setting = TSetting::StopLoss,
     .Member = &TRunSettings::StopLoss,
     .Default = 1000,
     .FileKey = "STOP LOSS",
     .FileFallback = 10,
     .Option = "--stop-loss",
     .OptionNoun = "stop-loss amount",
     .Key = "stop_loss",
     .Words = "stop loss",
     .SteersPlay = false,
     .ControlRange = {1, kMaxSetting},
     .Caption = "Stoploss"},
    {.Setting = TSetting::BaseStake,
     .Member = &TRunSettings::BaseStake,
     .Default = 1,
     .FileKey = "PUNTATA BASE",
     .FileFallback = 10,
     .Option = "--base-stake",
     .OptionNoun = "base stake",
     .Key = "base_stake",
     .Words = "base stake",
     .SteersPlay = true,
     .ControlRange = {0, 100},
     .Caption = "Puntata base"},
    {.Setting = TSetting::StakeCap,
     .Member = &TRunSettings::StakeCap,
     .Default = 64,
     .FileKey = "MAX PUNTATA",
     .FileFallback = 10,
     .Option = "--stake-cap",
     .OptionNoun = "stake cap",
     .Key = "stake_cap",
     .Words = "stake cap",
     .SteersPlay = true,
     .ControlRange = {0, 500},
     .Caption = "Max puntata tappero"},
    {.Setting = TSetting::Risk,
     .Member = &TRunSettings::RiskLevel,
     .Default = 5,
     .FileKey = "LIVELLO RISCHIO",
     .FileFallback = 10,
     .Option = "--risk",
     .OptionNoun = "risk level",
     .Key = "risk",
     .Words = "risk",
     .SteersPlay = true,
     .ControlRange = {1, 10},
     .Caption = "Livello di rischio"},
};

inline constexpr size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

constexpr const TSettingInfo& InfoOf(TSetting setting) {
    return kSettings[static_cast<size_t>(setting)];
}

// The row of an option or a JSON key; nullptr for a name of no setting.
constexpr const TSettingInfo* SettingWithOption(std::string_view option) {
    for (const TSettingInfo& info : kSettings)
        if (option == info.Option) return &info;
    return nullptr;
}
constexpr const TSettingInfo* SettingWithKey(std::string_view key) {
    for (const TSettingInfo& info : kSettings)
        if (key == info.Key) return &info;
    return nullptr;
}

constexpr TRunSettings::TRunSettings()
    : StopWin(), StopLoss(), BaseStake(), StakeCap(), RiskLevel() {
    for (const TSettingInfo& info : kSettings)
        this->*info.Member = info.Default;
}

constexpr int32_t& TRunSettings::operator[](TSetting setting) {
    return this->*InfoOf(setting).Member;
}
constexpr int32_t TRunSettings::operator[](TSetting setting) const {
    return this->*InfoOf(setting).Member;
}

namespace detail {
// Each row sits at its enum's place and names a member of its own, and every
// member has a row.
constexpr bool IsSettingsTableWhole() {
    if (sizeof(TRunSettings) != kSettingCount * sizeof(int32_t)) return false;
    for (size_t i = 0; i < kSettingCount; ++i) {
        if (static_cast<size_t>(kSettings[i].Setting) != i) return false;
        for (size_t j = 0; j < i; ++j)
            if (kSettings[j].Member == kSettings[i].Member) return false;
    }
    return true;
}
static_assert(IsSettingsTableWhole());
} // namespace detail

} // namespace terzine

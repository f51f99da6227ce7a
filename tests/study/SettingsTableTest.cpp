// The settings table: a row whose names belong to another member would
// still write files and reports of the right shape, so each setting is
// followed by a value of its own through every reader and writer, under the
// names users, scripts and old files know it by.

#include "cli/SimCommand.h"
#include "report/SweepReport.h"
#include "settings/Settings.h"
#include "settings/SettingsOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace terzine {
namespace {

struct TNames {
    int32_t TRunSettings::*Member;
    const char* Option;
    const char* Key;
    const char* FileLine;
    const char* Words;
};

const TNames kNames[] = {
    {&TRunSettings::StopWin, "--stop-win", "stop_win", "STOP WIN = ", "stop win"},
    {&TRunSettings::StopLoss, "--stop-loss", "stop_loss", "STOP LOSS = ", "stop loss"},
    {&TRunSettings::BaseStake, "--base-stake", "base_stake", "PUNTATA BASE = ", "base stake"},
    {&TRunSettings::StakeCap, "--stake-cap", "stake_cap", "MAX PUNTATA = ", "stake cap"},
    {&TRunSettings::RiskLevel, "--risk", "risk", "LIVELLO RISCHIO = ", "risk"},
};

// Defaults with one setting changed to a value no other setting holds.
TRunSettings WithOnly(int32_t TRunSettings::*member, int32_t value) {
    TRunSettings settings;
    settings.*member = value;
    return settings;
}

TCommandLine Parse(TCommandLineParser& parser, std::vector<std::string> args) {
    std::vector<const char*> argv{"terzine-sim"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    TCommandLine line = parser.Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_NE(line.Command, TCommand::BadInput) << line.Text;
    return line;
}

class TQuietGame {
  public:
    TQuietHost Host;
    TRandom Rng;
    TGame Game{Host, Rng};
};

TEST(SettingsTableTest, EachSettingKeepsItsOwnValueUnderItsOwnNames) {
    constexpr int32_t kValue = -424242;
    TCommandLineParser parser;
    for (const TNames& names : kNames) {
        SCOPED_TRACE(names.Option);
        const TRunSettings expected = WithOnly(names.Member, kValue);
        const std::string value = std::to_string(kValue);

        TRunSettings overridden;
        ApplySettingOverrides(Parse(parser, {"study", names.Option, value}).Study.Settings,
                              overridden);
        EXPECT_EQ(overridden, expected);

        const TSweepConfig sweep =
            CheckSweepOptions(Parse(parser, {"sweep", "--games", "1", names.Option, value}).Sweep);
        ASSERT_EQ(sweep.Grid.Cells(), 1u);
        EXPECT_EQ(sweep.Grid.CellSettings(0).*names.Member, kValue);

        const nlohmann::ordered_json json = SettingsJson(expected);
        EXPECT_EQ(json.at(names.Key), kValue);
        EXPECT_EQ(
            SweepGridFromJson(nlohmann::json::parse(SweepGridJson(TSweepGrid(expected, {})).dump()))
                .Base(),
            expected);

        EXPECT_NE(SettingsText(expected).find(names.Words + (" " + value)), std::string::npos);
        EXPECT_NE(SettingsOptions(expected).find(names.Option + (" " + value)), std::string::npos);

        TQuietGame game;
        expected.ApplyTo(game.Game);
        const std::string file = FormatSettings(game.Game);
        EXPECT_NE(file.find(names.FileLine + value + "\r\n"), std::string::npos) << file;
    }
}

// A partial file's grid is read back from a file a user hands over: a
// setting that is no whole number of 32 bits is refused, never converted.
TEST(SettingsTableTest, AGridWhoseSettingsAreNoWholeNumbersIsRefused) {
    const nlohmann::json good =
        nlohmann::json::parse(SweepGridJson(TSweepGrid(TRunSettings{}, {{TSetting::Risk, {2, 9}}})).dump());
    const struct {
        const char* Name;
        const char* Pointer;
        nlohmann::json Value;
    } cases[] = {
        {"a base setting past any integer", "/base_settings/risk", 7.7e104},
        {"a base setting with a fraction", "/base_settings/stop_win", 50.5},
        {"a base setting past 32 bits", "/base_settings/stake_cap", 4294967296LL},
        {"a swept value past any integer", "/axes/0/values/1", -1e300},
        {"a swept value past 32 bits", "/axes/0/values/0", uint64_t{1} << 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        nlohmann::json grid = good;
        grid[nlohmann::json::json_pointer(c.Pointer)] = c.Value;
        EXPECT_THROW(SweepGridFromJson(grid), TSweepError);
    }
}

} // namespace
} // namespace terzine

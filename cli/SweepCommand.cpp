#include "cli/SweepCommand.h"

#include "cli/RunCommand.h"

#include "report/SweepReport.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

namespace terzine {

namespace {

void AddListOption(CLI::App& sweep, TSweepOptions& o, TSetting setting) {
    const TSettingInfo& info = InfoOf(setting);
    sweep.add_option(info.Option, o.Study.Settings.Override(setting),
                     std::string(info.OptionNoun) +
                         "s; LIST: a value, a comma list (8,16,32) or a range (1..10)")
        ->type_name("LIST");
}

// The grid takes the order the lists were typed in, which CLI11 keeps only
// in its parse order; that one also holds the options of every earlier parse
// of the same parser, which `first` skips.
void TakeOrder(const CLI::App& sweep, size_t first, std::vector<TSetting>& order) {
    order.clear();
    const std::vector<CLI::Option*>& parsed = sweep.parse_order();
    for (size_t i = first; i < parsed.size(); ++i) {
        const TSettingInfo* info = SettingWithOption(parsed[i]->get_name());
        if (info && std::find(order.begin(), order.end(), info->Setting) == order.end())
            order.push_back(info->Setting);
    }
}

} // namespace

std::vector<TSweepAxis> SweepAxes(const TSweepOptions& o) {
    std::vector<TSweepAxis> axes;
    for (const TSetting setting : o.Order) {
        const std::optional<std::string>& list = o.Study.Settings.Override(setting);
        if (!list) continue;
        const std::string option = InfoOf(setting).Option;
        // Each value is read exactly as `study` reads that setting.
        auto parseValue = [&option](const std::string& text) {
            return ParseSetting(text, option.c_str());
        };
        axes.push_back({setting, ParseSweepList(*list, option, parseValue)});
    }
    return axes;
}

CLI::App* AddSweepCommand(CLI::App& app, TSweepOptions& o) {
    CLI::App* sweep = app.add_subcommand(
        "sweep",
        "Plays the same games under every combination of lists of settings and compares them");
    TStudyOptions& s = o.Study;
    sweep->add_option("--games", s.Games, "games N of every cell (game g plays stream g of the seed)")
        ->type_name("N");
    AddPlayOptions(*sweep, s, "sweep's");
    sweep->add_option("--settings", s.Settings.SettingsPath,
                      "settings not swept come from this settings file")
        ->type_name("FILE");
    // The help's established order, not the file's.
    for (const TSetting setting : {TSetting::Risk, TSetting::StakeCap, TSetting::BaseStake,
                                   TSetting::StopWin, TSetting::StopLoss})
        AddListOption(*sweep, o, setting);
    sweep->add_flag("--json", s.Json, "the report as one JSON object, one entry per cell");
    sweep->add_option("--csv", s.CsvPath, "one CSV row per cell; - for standard output")
        ->type_name("FILE");
    sweep->add_option("--shard", s.Shard,
                      "every cell plays only shard K of N (K/N, 0 <= K < N) of the games")
        ->type_name("K/N");
    sweep->add_option(
        "--partial", s.PartialPath,
        "every cell's exact figures over the shard for terzine-sim merge, instead of a report")
        ->type_name("FILE");
    auto first = std::make_shared<size_t>(0);
    sweep->preparse_callback([sweep, first](size_t) { *first = sweep->parse_order().size(); });
    sweep->parse_complete_callback([sweep, first, &o] { TakeOrder(*sweep, *first, o.Order); });
    sweep->footer(
        "Cells are every combination of the lists, in grid order: the list given first varies "
        "slowest, the last fastest.");
    return sweep;
}

TSweepConfig CheckSweepOptions(const TSweepOptions& o) {
    TSweepConfig config;
    config.Study = CheckStudyOptions(o.Study);
    config.Shard = CheckShardOptions(o.Study, config.Study.Games);
    std::vector<TSweepAxis> axes = SweepAxes(o);
    // The grid's size is checked before the settings file is read.
    TSweepGrid(TRunSettings{}, axes);
    TSettingOptions unswept;
    unswept.SettingsPath = o.Study.Settings.SettingsPath;
    config.Grid = TSweepGrid(ResolveSettings(unswept), std::move(axes));
    config.Study.Settings = config.Grid.Base();
    return config;
}

int RunSweepCommand(const TSweepOptions& options) {
    TSweepConfig config;
    try {
        config = CheckSweepOptions(options);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        return PlayRun(config, options.Study);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine

#include "cli/SweepCommand.h"

#include "cli/RunCommand.h"

#include "exact/Exact.h"
#include "report/SweepReport.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>

namespace terzine {

namespace {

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
        // Each value is read as `study` reads that setting: any 32-bit value.
        axes.push_back({setting, ParseSweepList(*list, setting)});
    }
    return axes;
}

CLI::App* AddSweepCommand(CLI::App& app, TSweepOptions& o) {
    const TCommandWords words = CommandWords(TSubcommand::Sweep);
    CLI::App* sweep = AddSubcommand(app, words);
    TStudyOptions& s = o.Study;
    AddTableOption(*sweep, words, "--games", s.Games);
    AddPlayOptions(*sweep, words, s);
    AddTableOption(*sweep, words, "--settings", s.Settings.SettingsPath);
    // The lists in the table's order, each read as the setting it sweeps.
    for (const TOptionWord& word : words.Options)
        if (const TSettingInfo* info = SettingWithOption(word.Name))
            AddTableOption(*sweep, words, word.Name, s.Settings.Override(info->Setting));
    AddTableFlag(*sweep, words, "--json", s.Json);
    AddTableOption(*sweep, words, "--csv", s.CsvPath);
    AddTableOption(*sweep, words, "--shard", s.Shard);
    AddTableOption(*sweep, words, "--partial", s.PartialPath);
    AddCheckpointOptions(*sweep, words, s);
    auto first = std::make_shared<size_t>(0);
    sweep->preparse_callback([sweep, first](size_t) { *first = sweep->parse_order().size(); });
    sweep->parse_complete_callback([sweep, first, &o] { TakeOrder(*sweep, *first, o.Order); });
    return sweep;
}

namespace {

// What a sweep of no games cannot do: it has no games to share out or keep,
// and the manual method has no exact figures to give instead.
void CheckExactOnlyOptions(const TSweepConfig& config, const TStudyOptions& o) {
    if (config.Study.Method == TMethod::Manual)
        throw TUsageError(std::string("sweep: --games 0 gives the exact figures alone, and ") +
                          kManualHasNoExactAnswer);
    struct TNotApplying {
        bool Given;
        const char* Option;
    };
    for (const TNotApplying& option : {TNotApplying{o.Shard.has_value(), "--shard"},
                                       TNotApplying{o.PartialPath.has_value(), "--partial"},
                                       TNotApplying{o.CheckpointPath.has_value(), "--checkpoint"}})
        if (option.Given)
            throw TUsageError(std::string("sweep: --games 0 plays no games, so ") + option.Option +
                              " does not apply");
}

} // namespace

TSweepConfig CheckSweepOptions(const TSweepOptions& o) {
    TSweepConfig config;
    // Without games, --exact gives each cell's exact figures alone.
    config.Study = CheckStudyOptions(o.Study, o.Study.Exact);
    if (IsExactOnly(config))
        CheckExactOnlyOptions(config, o.Study);
    else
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

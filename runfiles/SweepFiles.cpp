/*
 * Converts a study or sweep between its configuration in memory and what partial files hold, and
 * rebuilds it after a merge. PartialHeader stores the grid as the text of SweepGridJson.
 * MergedSweepConfig parses that text back and checks the merged cells against the grid, and its
 * result is the config MergedSweepOutcome needs to summarise those cells.
 */
#include "runfiles/SweepFiles.h"

#include "runfiles/JsonWhole.h"
#include "settings/SettingsOutput.h"

namespace terzine {

// Settings are named by key, and SweepGridFromJson looks them up by the same keys. It does not
// read "order", which only explains the layout.
nlohmann::ordered_json SweepGridJson(const TSweepGrid& grid) {
    nlohmann::ordered_json axes = nlohmann::ordered_json::array();
    for (const TSweepAxis& axis : grid.Axes())
        axes.push_back({{"setting", InfoOf(axis.Setting).Key}, {"values", axis.Values}});
    return {{"order", "the first axis varies slowest, the last fastest"},
            {"axes", axes},
            {"base_settings", SettingsJson(grid.Base())}};
}

namespace {

int32_t SettingFromJson(const nlohmann::json& value) {
    const std::optional<int32_t> setting = WholeInt32(value);
    if (!setting) throw TSweepError(TSweepErrorKind::Unreadable, "a setting is out of range");
    return *setting;
}

} // namespace

TSweepGrid SweepGridFromJson(const nlohmann::json& json) {
    TRunSettings base;
    const nlohmann::json& settings = json.at("base_settings");
    // Each known setting must be present: at() throws for a missing key, so a setting never
    // silently keeps its default.
    for (const TSettingInfo& info : kSettings)
        base.*info.Member = SettingFromJson(settings.at(info.Key));
    std::vector<TSweepAxis> axes;
    for (const nlohmann::json& axis : json.at("axes")) {
        const TSettingInfo* info = SettingWithKey(axis.at("setting").get<std::string>());
        if (!info) throw TSweepError(TSweepErrorKind::Unreadable, "unknown setting " + axis.at("setting").dump());
        const nlohmann::json& values = axis.at("values");
        // Checked before the values are converted, so an overlong list is refused without building
        // a second copy of it.
        if (!values.is_array() || values.size() > kMaxSweepCells)
            throw TSweepError(TSweepErrorKind::Unreadable, "a list is too long");
        std::vector<int32_t> list;
        for (const nlohmann::json& value : values) list.push_back(SettingFromJson(value));
        axes.push_back({info->Setting, std::move(list)});
    }
    return TSweepGrid(base, std::move(axes));
}

TPartialHeader PartialHeader(const TSweepConfig& config, std::vector<TPartialCell> cells,
                             std::chrono::steady_clock::duration elapsed) {
    const TStudyConfig& study = config.Study;
    TPartialHeader header;
    header.Study = {IsStudy(config) ? "study" : "sweep",
                    study.Games,
                    study.MaxSpins,
                    study.Seed,
                    study.Method,
                    IsStudy(config) ? "" : SweepGridJson(config.Grid).dump()};
    // A run without shards is written as the only shard: 1000 games give index 0 of 1, covering
    // games 0 up to but not including 1000.
    header.Shard = config.Shard.value_or(TShard{0, 1, {0, study.Games}});
    header.Threads = study.Threads;
    header.Seconds = std::chrono::duration<double>(elapsed).count();
    header.Cells = std::move(cells);
    return header;
}

TSweepConfig MergedSweepConfig(const TMergedPartials& merged) {
    // Needs at least one shard and one cell. The grid is common to all shards, so the first file's
    // path stands for them in errors.
    const std::string& path = merged.Shards.front().Path;
    TSweepConfig config;
    config.Study.Games = merged.Study.Games;
    config.Study.MaxSpins = merged.Study.MaxSpins;
    config.Study.Seed = merged.Study.Seed;
    config.Study.Method = merged.Study.Method;
    config.Study.Threads = merged.Threads;
    if (merged.Study.Command == "study") {
        // A study becomes a grid without axes, so the check of the cells below serves it too.
        config.Grid = TSweepGrid(merged.Settings.front(), {});
    } else {
        try {
            config.Grid = SweepGridFromJson(nlohmann::json::parse(merged.Study.Grid));
        } catch (const std::exception& e) {
            throw TPartialError(path + ": damaged partial file (grid: " + e.what() + ")");
        }
    }
    // The counts are compared first, so the loop never asks the grid for a cell it lacks. Order
    // matters as well: the right settings in another order are refused.
    bool same = merged.Settings.size() == config.Grid.Cells();
    for (uint64_t cell = 0; same && cell < merged.Settings.size(); ++cell)
        same = merged.Settings[cell] == config.Grid.CellSettings(cell);
    if (!same)
        throw TPartialError(path + ": damaged partial file (the cells are not those of the grid)");
    config.Study.Settings = config.Grid.Base();
    return config;
}

TSweepOutcome MergedSweepOutcome(const TSweepConfig& config, const TMergedPartials& merged) {
    TSweepOutcome sweep;
    for (uint64_t cell = 0; cell < merged.Cells.size(); ++cell)
        sweep.Cells.push_back(SummarizeCell(config, cell, merged.Cells[cell]));
    // One cell's time is taken, not the sum over cells: it already adds up the shards, so shards
    // of 10 and 12 seconds give 22.
    if (!merged.Cells.empty()) sweep.Elapsed = merged.Cells.front().Elapsed;
    return sweep;
}

} // namespace terzine

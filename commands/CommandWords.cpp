#include "commands/CommandWords.h"

#include "settings/SettingsOutput.h"
#include "study/Sweep.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace terzine {
namespace {

bool NeedsQuotes(const std::string& word) {
    if (word.empty()) return true;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("-_./=:,+@%").find(c) == std::string_view::npos)
            return true;
    return false;
}

} // namespace

std::string ShellCommand(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        if (!NeedsQuotes(word)) {
            text += word;
            continue;
        }
        text += '\'';
        for (const char c : word)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += '\'';
    }
    return text;
}

std::vector<std::string> SettingWords(const TRunSettings& settings) {
    std::vector<std::string> words;
    for (const TSettingInfo& info : kSettings) {
        words.push_back(info.Option);
        words.push_back(std::to_string(settings.*info.Member));
    }
    return words;
}

std::string ShardText(const TShard& shard) {
    std::string text = std::to_string(shard.Index);
    text += '/';
    text += std::to_string(shard.Count);
    return text;
}

std::string ListText(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size();) {
        size_t end = i + 1;
        while (end < values.size() && int64_t{values[end]} == int64_t{values[end - 1]} + 1)
            ++end;
        if (!text.empty()) text += ',';
        text += std::to_string(values[i]);
        // Appended piece by piece: GCC 12 at -O3 takes a literal + temporary
        // string for an overlapping copy (-Werror=restrict).
        if (end - i > 2) {
            text += "..";
            text += std::to_string(values[end - 1]);
        } else if (end - i == 2) {
            text += ',';
            text += std::to_string(values[i + 1]);
        }
        i = end;
    }
    return text;
}

std::string ReproducingCommand(const TSweepConfig& config, bool exact,
                               const std::string& htmlPath) {
    const TStudyConfig& s = config.Study;
    std::vector<std::string> words = {"terzine-sim", IsStudy(config) ? "study" : "sweep",
                                      "--games",     std::to_string(s.Games),
                                      "--max-spins", std::to_string(s.MaxSpins),
                                      "--seed",      std::to_string(s.Seed),
                                      "--method",    MethodName(s.Method)};
    const std::vector<std::string> base = SettingWords(config.Grid.Base());
    for (size_t i = 0; i < kSettingCount; ++i) {
        const auto swept = std::find_if(
            config.Grid.Axes().begin(), config.Grid.Axes().end(),
            [i](const TSweepAxis& axis) { return static_cast<size_t>(axis.Setting) == i; });
        if (swept == config.Grid.Axes().end())
            words.insert(words.end(), {base[2 * i], base[2 * i + 1]});
    }
    for (const TSweepAxis& axis : config.Grid.Axes())
        words.insert(words.end(), {InfoOf(axis.Setting).Option, ListText(axis.Values)});
    if (config.Shard) words.insert(words.end(), {"--shard", ShardText(*config.Shard)});
    if (exact) words.push_back("--exact");
    words.insert(words.end(), {"--html", htmlPath});
    return ShellCommand(words);
}

std::string ReplayCommand(const TStudyConfig& config, const std::string& game,
                          const std::string& settings) {
    return "terzine-sim --random " + std::to_string(config.MaxSpins) + " --seed " +
           std::to_string(config.Seed) + " --game " + game + " --method " +
           MethodName(config.Method) + " " +
           (settings.empty() ? SettingsOptions(config.Settings) : settings);
}

} // namespace terzine

/*
 * Declares a command's options with CLI11 and later turns the typed text into checked values.
 * CLI11 stores settings and seeds as plain strings, so range checks happen here after parsing, and
 * a bad value throws TUsageError naming its option. Settings build up in layers, each over the
 * last: defaults, one settings file, then typed overrides. Messages for the user leave through
 * Warn, which keeps them on one line.
 */
#include "cli/CommandLine.h"

#include "core/Random.h"
#include "core/Text.h"
#include "settings/Settings.h"
#include "study/Study.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <iostream>
#include <string_view>
#include <sys/stat.h>

namespace terzine {

int32_t ParseSetting(const std::string& text, const char* what) {
    const auto value = ParseInt(text);
    if (!value)
        throw TUsageError(std::string(what) + ": '" + text +
                          "' is not a whole number from -2147483648 to 2147483647");
    return *value;
}

TMethod ParseMethod(const std::string& text) {
    if (const std::optional<TMethod> method = MethodNamed(text)) return *method;
    throw TUsageError("--method: '" + text + "' is not auto or manual");
}

CLI::App* AddSubcommand(CLI::App& app, const TCommandWords& words) {
    CLI::App* command = app.add_subcommand(words.Name, words.Description);
    if (!words.Footer.empty()) command->footer(words.Footer);
    return command;
}

namespace {

// CLI11 keeps a reference to `value` and writes it while parsing, so the variable must outlive the
// parse.
template <typename T>
CLI::Option* Declare(CLI::App& app, const TCommandWords& words, std::string_view name, T& value) {
    const TOptionWord& word = words.Option(name);
    return app.add_option(word.Name, value, word.Help)->type_name(word.ValueName);
}

} // namespace

// The overloads are plain functions because the header only forward-declares the CLI11 classes;
// the template stays in this file.
CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::optional<std::string>& value) {
    return Declare(app, words, name, value);
}

CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::string& value) {
    return Declare(app, words, name, value);
}

CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::vector<std::string>& values) {
    return Declare(app, words, name, values);
}

CLI::Option* AddTableFlag(CLI::App& app, const TCommandWords& words, std::string_view name,
                          bool& value) {
    const TOptionWord& word = words.Option(name);
    return app.add_flag(word.Name, value, word.Help);
}

void AddSettingOptions(CLI::App& app, const TCommandWords& words, TSettingOptions& o) {
    AddTableOption(app, words, "--settings", o.SettingsPath);
    for (const TSettingInfo& info : kSettings)
        AddTableOption(app, words, info.Option, o.Override(info.Setting));
}

namespace {

// A directory counts as absent, and so does a path that stat cannot reach for whatever reason.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace

TRunSettings ResolveSettings(const TSettingOptions& o) {
    // The settings are loaded into a scratch game, which is never played, and then read out of it.
    TQuietHost host;
    TRandom rng;
    TGame scratch(host, rng);
    SetDefaultSettings(scratch);
    // A path given with --settings goes to LoadSettings without an existence test, while an absent
    // user file just leaves the defaults.
    if (o.SettingsPath) {
        LoadSettings(scratch, *o.SettingsPath);
    } else if (const std::string user = SettingsFilePath(); FileExists(user)) {
        LoadSettings(scratch, user);
    }
    TRunSettings settings = TRunSettings::From(scratch);
    ApplySettingOverrides(o, settings);
    return settings;
}

// Settings not typed keep their value in `s`. A bad value throws after earlier ones in table order
// are already written, so `s` may then be partly changed.
void ApplySettingOverrides(const TSettingOptions& o, TRunSettings& s) {
    for (const TSettingInfo& info : kSettings)
        if (const auto& typed = o.Override(info.Setting))
            s.*info.Member = ParseSetting(*typed, info.Option);
}

uint32_t ResolveSeed(const std::optional<std::string>& seed) {
    if (seed) return ParseUnsigned<uint32_t>(*seed, UINT32_MAX, "--seed");
    return ClockSeed();
}

uint64_t ResolveStudySeed(const std::optional<std::string>& seed) {
    if (seed) return ParseUnsigned<uint64_t>(*seed, UINT64_MAX, "--seed");
    return RandomStudySeed();
}

void CheckOneStandardOutput(const std::optional<std::string>& html, bool json,
                            const std::optional<std::string>& other, const char* otherOption) {
    // An absent --html also compares unequal to "-", so it returns here too.
    if (html != "-") return;
    if (json) throw TUsageError("--html - and --json would both write to standard output");
    if (other == "-")
        throw TUsageError(std::string("--html - and ") + otherOption +
                          " - would both write to standard output");
}

// Each break becomes its own space and trailing spaces go: "a\r\nb\n" gives "a", two spaces, "b".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Handing the status back lets a caller report and return in one statement.
int Fail(int status, const std::string& message) {
    Warn(message);
    return status;
}

void Warn(const std::string& message) {
    std::cerr << "terzine-sim: " << OneLine(message) << std::endl;
}

} // namespace terzine

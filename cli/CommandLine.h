#pragma once

// What the single run and the study share on the command line: number
// parsing, the five settings and the one-line error contract.

#include "commands/CommandOptions.h"
#include "commands/CommandWords.h"
#include "core/WholeNumber.h"
#include "study/SimRun.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace terzine {

constexpr int kExitRunFailed = 1;
constexpr int kExitBadInput = 2;

// Bad input on the command line: reported on one line, exit status 2.
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename T> T ParseUnsigned(const std::string& text, T max, const char* what) {
    const std::optional<uint64_t> value = ParseWholeNumber(text, max);
    if (!value)
        throw TUsageError(std::string(what) + ": '" + text + "' is not a whole number from 0 to " +
                          std::to_string(max));
    return static_cast<T>(*value);
}

int32_t ParseSetting(const std::string& text, const char* what);

TMethod ParseMethod(const std::string& text);

// --settings and the five overrides, as typed.
struct TSettingOptions {
    std::optional<std::string> SettingsPath;
    std::optional<std::string> Overrides[kSettingCount]; // in the settings table's order

    std::optional<std::string>& Override(TSetting setting) {
        return Overrides[static_cast<size_t>(setting)];
    }
    const std::optional<std::string>& Override(TSetting setting) const {
        return Overrides[static_cast<size_t>(setting)];
    }
};

// A command of the table and its options as CLI11 declares them: each takes
// its name, value name and help from the table, so a name the table lacks
// throws std::logic_error when the parser is built.
CLI::App* AddSubcommand(CLI::App& app, const TCommandWords& words);
CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::optional<std::string>& value);
CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::string& value);
CLI::Option* AddTableOption(CLI::App& app, const TCommandWords& words, std::string_view name,
                            std::vector<std::string>& values);
CLI::Option* AddTableFlag(CLI::App& app, const TCommandWords& words, std::string_view name,
                          bool& value);

// --settings and the five overrides, in the settings table's order.
void AddSettingOptions(CLI::App& app, const TCommandWords& words, TSettingOptions& o);

// Defaults, then --settings or else the user's settings file, then the
// overrides. Throws TUsageError or TIoError.
TRunSettings ResolveSettings(const TSettingOptions& o);

// The five overrides over `s`; reads no file. Throws TUsageError.
void ApplySettingOverrides(const TSettingOptions& o, TRunSettings& s);

// --seed of a single run as typed, else a seed from the clock, so every run
// can be repeated.
uint32_t ResolveSeed(const std::optional<std::string>& seed);

// --seed of a study, or of a study's game replayed, as typed (0..2^64-1),
// else 64 bits from the system's random source.
uint64_t ResolveStudySeed(const std::optional<std::string>& seed);

// Standard output takes one output at most: "--html -" beside --json (the
// JSON goes there) or beside another output given "-" (`otherOption`) is
// bad input. Throws TUsageError.
void CheckOneStandardOutput(const std::optional<std::string>& html, bool json,
                            const std::optional<std::string>& other, const char* otherOption);

// CLI11 messages can span lines; the contract is one line on standard error.
std::string OneLine(std::string text);

// Writes "terzine-sim: message" on one line of standard error; returns status.
int Fail(int status, const std::string& message);
// The same line for a run that still succeeds.
void Warn(const std::string& message);

} // namespace terzine

// Parses any argument vector as terzine-sim's command line (the bytes split
// on NUL) and checks what needs no file: the single run's options, the
// study's and the sweep's options, the setting overrides and the sweep's
// lists. Bad input must end as a usage error (anything else thrown ends the
// program), and accepted values must be the ones typed, in range. Nothing
// here opens a file.
#include "cli/SimCommand.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace terzine;

namespace {

// More arguments only repeat what a few already reach.
constexpr size_t kMaxArguments = 64;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::string> SplitOnNul(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"terzine-sim"};
    if (size == 0) return words;
    const auto* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size && words.size() < kMaxArguments; ++i) {
        if (i < size && text[i] != '\0') continue;
        words.emplace_back(text + start, i - start);
        start = i + 1;
    }
    return words;
}

bool IsDigits(const std::optional<std::string>& text) {
    return text && !text->empty() && text->find_first_not_of("0123456789") == std::string::npos;
}

// Bad input always says what is wrong.
void CheckMessage(const std::string& message) {
    Check(!message.empty());
}

template <typename F> void ExpectUsageErrorOr(F&& check) {
    try {
        check();
    } catch (const TUsageError& e) {
        CheckMessage(e.what());
    }
}

// An accepted override sets its own setting to the number typed, and only it.
void CheckOverrides(const TSettingOptions& o) {
    const TRunSettings start{-1, -2, -3, -4, -5};
    const std::pair<const std::optional<std::string>*, int32_t TRunSettings::*> overrides[] = {
        {&o.Override(TSetting::StopWin), &TRunSettings::StopWin},
        {&o.Override(TSetting::StopLoss), &TRunSettings::StopLoss},
        {&o.Override(TSetting::BaseStake), &TRunSettings::BaseStake},
        {&o.Override(TSetting::StakeCap), &TRunSettings::StakeCap},
        {&o.Override(TSetting::Risk), &TRunSettings::RiskLevel},
    };
    ExpectUsageErrorOr([&] {
        TRunSettings settings = start;
        ApplySettingOverrides(o, settings);
        for (const auto& [text, field] : overrides)
            Check(settings.*field == (*text ? ParseInt(**text).value() : start.*field));
    });
}

void CheckRun(const TSimOptions& o) {
    ExpectUsageErrorOr([&] {
        const TSimChecks checks = CheckSimOptions(o);
        Check(checks.Method == (o.Method == "manual" ? TMethod::Manual : TMethod::Auto));
        Check(checks.RandomSpins.has_value() != o.SpinsPath.has_value());
        if (checks.RandomSpins) Check(IsDigits(o.RandomSpins) && *checks.RandomSpins <= INT64_MAX);
        if (o.Seed) Check(IsDigits(o.Seed) && std::stoull(*o.Seed) == checks.Seed);
        // A replayed game takes a study's 64-bit seed; the single run's
        // generator only 32 bits.
        Check(checks.Game.has_value() == o.Game.has_value());
        if (checks.Game) Check(checks.RandomSpins && IsDigits(o.Game) && std::stoull(*o.Game) == *checks.Game);
        else Check(checks.Seed <= UINT32_MAX);
    });
    CheckOverrides(o.Settings);
}

void CheckStudy(const TStudyOptions& o) {
    ExpectUsageErrorOr([&] {
        const TStudyConfig config = CheckStudyOptions(o);
        Check(IsDigits(o.Games) && config.Games >= 1 && config.Games <= INT64_MAX);
        Check(config.Threads >= 1 && config.Threads <= 1024);
        Check(config.MaxSpins <= INT64_MAX);
        if (o.Seed) Check(IsDigits(o.Seed) && std::stoull(*o.Seed) == config.Seed);
    });
    CheckOverrides(o.Settings);
}

// Accepted lists hold values typed in the options given, each once, and
// form a grid of at most kMaxSweepCells cells.
void CheckSweep(const TSweepOptions& o) {
    CheckStudy(o.Study);
    try {
        const std::vector<TSweepAxis> axes = SweepAxes(o);
        Check(axes.size() == o.Order.size());
        uint64_t cells = 1;
        for (const TSweepAxis& axis : axes) {
            Check(!axis.Values.empty() && axis.Values.size() <= kMaxSweepCells);
            std::vector<int32_t> sorted = axis.Values;
            std::sort(sorted.begin(), sorted.end());
            Check(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            cells *= axis.Values.size();
            if (cells > kMaxSweepCells) break;
        }
        try {
            Check(TSweepGrid({}, axes).Cells() == cells);
        } catch (const TSweepError& e) {
            Check(cells > kMaxSweepCells);
            CheckMessage(e.what());
        }
    } catch (const TUsageError& e) {
        CheckMessage(e.what());
    } catch (const TSweepError& e) {
        CheckMessage(e.what());
    }
}

// Building CLI11's options costs far more than a parse, so a parser serves
// many inputs; but CLI11 2.1 keeps every option it parsed in its parse order
// across parses, so each parser is replaced after a while.
TCommandLineParser& Parser() {
    constexpr int kParsesPerParser = 100000;
    static std::unique_ptr<TCommandLineParser> parser;
    static int parses = 0;
    if (!parser || ++parses == kParsesPerParser) {
        parser = std::make_unique<TCommandLineParser>();
        parses = 0;
    }
    return *parser;
}

} // namespace

// The user's settings file must never be found, let alone read: the
// configuration folder is an empty one of our own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char folder[] = "/tmp/cli_fuzz.XXXXXX";
    Check(::mkdtemp(folder) != nullptr);
    Check(::setenv("XDG_CONFIG_HOME", folder, 1) == 0);
    std::atexit([] { ::rmdir(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> words = SplitOnNul(data, size);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const TCommandLine line = Parser().Parse(static_cast<int>(argv.size()), argv.data());
    switch (line.Command) {
    case TCommand::Help:
    case TCommand::Version:
        Check(!line.Text.empty() && line.Text.back() == '\n');
        break;
    case TCommand::BadInput:
        CheckMessage(line.Text);
        break;
    case TCommand::Run:
        CheckRun(line.Run);
        break;
    case TCommand::Study:
        CheckStudy(line.Study);
        break;
    case TCommand::Sweep:
        CheckSweep(line.Sweep);
        break;
    case TCommand::Exact:
        // Solving belongs to the exact tests; the parse must keep the settings.
        CheckOverrides(line.Exact.Settings);
        break;
    case TCommand::Merge:
        // Its only input is files, which are not opened here.
        break;
    }
    return 0;
}

// The options table of terzine-sim against everything that spells the
// options again: the parser's declarations, the shell completion, and the
// command lines the pages and reports write for the user to type.

#include "commands/CommandWords.h"
#include "cli/SimCommand.h"
#include "commands/CommandOptions.h"
#include "study/Sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace terzine {

void PrintTo(const TOptionWord& option, std::ostream* out) {
    *out << option.Name << " " << option.ValueName << ": " << option.Help;
}

namespace {

std::set<std::string> OptionNames(TSubcommand command) {
    std::set<std::string> names;
    for (const TOptionWord& option : CommandWords(command).Options)
        if (!option.IsPositional()) names.insert(option.Name);
    return names;
}

TEST(CommandWordsTest, TheParserDeclaresExactlyTheTablesOptionsInItsOrder) {
    const TCommandLineParser parser;
    for (const TSubcommand command : kSubcommands) {
        SCOPED_TRACE(CommandWords(command).Name);
        EXPECT_EQ(parser.DeclaredOptions(command), CommandWords(command).Options);
    }
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        if (word != "|" && word != "\\") words.push_back(word);
    return words;
}

// The completion's word lists by variable, and its `case $prev` arms in order.
struct TCompletion {
    std::map<std::string, std::set<std::string>> Lists;
    std::vector<std::set<std::string>> ValueArms;
};

TCompletion ReadCompletion() {
    std::ifstream in(TERZINE_COMPLETION_PATH);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    EXPECT_FALSE(text.empty()) << TERZINE_COMPLETION_PATH;
    TCompletion completion;
    const std::regex list(R"re((\w+)\+?="([^"]*)")re");
    for (std::sregex_iterator m(text.begin(), text.end(), list), end; m != end; ++m)
        for (const std::string& word : Words((*m)[2]))
            completion.Lists[(*m)[1]].insert(word);
    const std::regex arm(R"re(\n\s*((?:--[\w-]+[\s|\\]*)+)\)\n)re");
    for (std::sregex_iterator m(text.begin(), text.end(), arm), end; m != end; ++m) {
        const std::vector<std::string> words = Words((*m)[1]);
        completion.ValueArms.emplace_back(words.begin(), words.end());
    }
    return completion;
}

std::set<std::string> With(std::set<std::string> names, std::initializer_list<const char*> more) {
    names.insert(more.begin(), more.end());
    return names;
}

TEST(CommandWordsTest, TheCompletionOffersEveryOptionOfTheTableAndNoOther) {
    const TCompletion completion = ReadCompletion();
    auto list = [&completion](const char* name) {
        const auto found = completion.Lists.find(name);
        return found == completion.Lists.end() ? std::set<std::string>() : found->second;
    };
    EXPECT_EQ(list("single"), With(OptionNames(TSubcommand::Run), {"--help", "--version"}));
    // A study and a sweep complete from one list: they take the same options.
    EXPECT_EQ(list("study"), With(OptionNames(TSubcommand::Study), {"--help"}));
    EXPECT_EQ(list("study"), With(OptionNames(TSubcommand::Sweep), {"--help"}));
    EXPECT_EQ(list("merge"), With(OptionNames(TSubcommand::Merge), {"--help"}));
    // exact takes --spins only to refuse it with a message of its own.
    std::set<std::string> exact = With(OptionNames(TSubcommand::Exact), {"--help"});
    exact.erase("--spins");
    EXPECT_EQ(list("exact"), exact);
    std::set<std::string> subcommands;
    for (const TSubcommand command : kSubcommands)
        if (command != TSubcommand::Run) subcommands.insert(CommandWords(command).Name);
    EXPECT_EQ(list("subcommands"), subcommands);
}

// After an option that takes a value the completion offers the methods, file
// names or nothing: each such option of the table must be in the right arm.
TEST(CommandWordsTest, TheCompletionKnowsWhatEveryOptionsValueIs) {
    std::set<std::string> methods, files, values;
    for (const TSubcommand command : kSubcommands)
        for (const TOptionWord& option : CommandWords(command).Options) {
            if (option.IsFlag() || option.IsPositional()) continue;
            if (option.Name == "--method")
                methods.insert(option.Name);
            else if (option.ValueName == "FILE")
                files.insert(option.Name);
            else
                values.insert(option.Name);
        }
    const TCompletion completion = ReadCompletion();
    const std::vector<std::set<std::string>> expected = {methods, files, values};
    EXPECT_EQ(completion.ValueArms, expected);
}

// Each command a page or report writes must be taken by the parser as the
// command it names: an option it lacks, or a value it reads otherwise,
// would make the command the user is told to type fail.
TCommandLine Parsed(const std::string& command) {
    std::vector<std::string> words = Words(command);
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return TCommandLineParser().Parse(static_cast<int>(argv.size()), argv.data());
}

TStudyConfig SomeStudy() {
    TStudyConfig study;
    study.Games = 1000;
    study.MaxSpins = 500;
    study.Seed = 18446744073709551615u;
    study.Method = TMethod::Manual;
    study.Settings = TRunSettings(-5, 2147483647, 1, 64, 3);
    return study;
}

TEST(CommandWordsTest, TheStudysCommandReadsBackAsTheStudy) {
    const TStudyConfig study = SomeStudy();
    const TSweepConfig config = StudySweep(study, TShard{1, 3, ShardGames(1, 3, study.Games)});
    const TCommandLine line = Parsed(ReproducingCommand(config, true, "page.html"));
    ASSERT_EQ(line.Command, TCommand::Study) << line.Text;
    EXPECT_EQ(line.Study.Games, "1000");
    EXPECT_EQ(line.Study.Shard, "1/3");
    EXPECT_TRUE(line.Study.Exact);
    EXPECT_EQ(line.Study.HtmlPath, "page.html");
    TRunSettings settings;
    ApplySettingOverrides(line.Study.Settings, settings);
    EXPECT_EQ(settings, study.Settings);
}

TEST(CommandWordsTest, TheSweepsCommandReadsBackAsItsGrid) {
    TSweepConfig config;
    config.Study = SomeStudy();
    config.Grid =
        TSweepGrid(config.Study.Settings,
                   {{TSetting::StakeCap, {8, 16, 32, 33, 40}},
                    {TSetting::StopWin,
                     {INT32_MIN, INT32_MIN + 1, 0, INT32_MAX - 2, INT32_MAX - 1, INT32_MAX}}});
    const TCommandLine line = Parsed(ReproducingCommand(config, false, "-"));
    ASSERT_EQ(line.Command, TCommand::Sweep) << line.Text;
    // The settings not swept come back as lists of one value, which give the
    // same cells.
    std::vector<TSweepAxis> swept;
    for (const TSweepAxis& axis : SweepAxes(line.Sweep)) {
        if (axis.Values.size() > 1)
            swept.push_back(axis);
        else
            EXPECT_EQ(axis.Values, std::vector<int32_t>{config.Grid.Base()[axis.Setting]});
    }
    ASSERT_EQ(swept.size(), config.Grid.Axes().size());
    for (size_t i = 0; i < swept.size(); ++i) {
        EXPECT_EQ(swept[i].Setting, config.Grid.Axes()[i].Setting);
        EXPECT_EQ(swept[i].Values, config.Grid.Axes()[i].Values);
    }
}

// A sweep of no games draws no seed and is always one of exact figures: its
// command says --exact even when asked before any cell has its answer.
TEST(CommandWordsTest, ASweepOfNoGamesReadsBackAsOneOfExactFiguresWithoutASeed) {
    TSweepConfig config;
    config.Study = SomeStudy();
    config.Study.Games = 0;
    config.Grid = TSweepGrid(config.Study.Settings, {{TSetting::Risk, {1, 2}}});
    const std::string command = ReproducingCommand(config, false, "-");
    const TCommandLine line = Parsed(command);
    ASSERT_EQ(line.Command, TCommand::Sweep) << command;
    EXPECT_EQ(line.Sweep.Study.Games, "0");
    EXPECT_TRUE(line.Sweep.Study.Exact) << command;
    EXPECT_FALSE(line.Sweep.Study.Seed.has_value()) << command;
}

// A sweep's lists are written by ListText and read by ParseSweepList: every
// list must come back as it was, ranges and single values alike.
TEST(CommandWordsTest, AListReadsBackAsItWasWritten) {
    const std::vector<std::vector<int32_t>> lists = {
        {0},
        {-3, -2, -1, 0, 1},
        {1, 2},
        {1, 2, 3},
        {5, 3, 4},
        {10, 9, 8},
        {1, 3, 5, 6, 7, 9},
        {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2},
        {INT32_MAX - 2, INT32_MAX - 1, INT32_MAX},
        {INT32_MAX, INT32_MIN},
    };
    for (const std::vector<int32_t>& values : lists) {
        const std::string text = ListText(values);
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseSweepList(text, TSetting::Risk), values);
    }
}

TEST(CommandWordsTest, TheSingleRunsCommandsReadBackAsTheRun) {
    TSingleRunWords run{TMethod::Manual,      77,  "", 4294967295u, std::nullopt,
                        SomeStudy().Settings, true};
    TCommandLine line = Parsed(ReproducingCommand(run, "run.html"));
    ASSERT_EQ(line.Command, TCommand::Run) << line.Text;
    EXPECT_EQ(line.Run.RandomSpins, "77");
    EXPECT_EQ(line.Run.Method, "manual");
    EXPECT_TRUE(line.Run.IgnoreStops);

    run.RandomSpins.reset();
    run.SpinsPath = "spins.txt";
    run.Game = 12;
    line = Parsed(ReproducingCommand(run, "run.html"));
    ASSERT_EQ(line.Command, TCommand::Run) << line.Text;
    EXPECT_EQ(line.Run.SpinsPath, "spins.txt");
    EXPECT_EQ(line.Run.Game, "12");

    line = Parsed(ReplayCommand(SomeStudy(), "41"));
    ASSERT_EQ(line.Command, TCommand::Run) << line.Text;
    EXPECT_EQ(line.Run.Game, "41");
    EXPECT_EQ(line.Run.RandomSpins, "500");
    EXPECT_EQ(line.Run.Seed, "18446744073709551615");
    TRunSettings settings;
    ApplySettingOverrides(line.Run.Settings, settings);
    EXPECT_EQ(settings, SomeStudy().Settings);
}

TEST(CommandWordsTest, TheExactAndMergeCommandsReadBack) {
    TCommandLine line = Parsed(ExactReproducingCommand(2000, SomeStudy().Settings, "e.html"));
    ASSERT_EQ(line.Command, TCommand::Exact) << line.Text;
    EXPECT_EQ(line.Exact.MaxSpins, "2000");
    line = Parsed(MergeReproducingCommand({"b.part", "a.part"}, "m.html"));
    ASSERT_EQ(line.Command, TCommand::Merge) << line.Text;
    EXPECT_EQ(line.Merge.Paths, (std::vector<std::string>{"b.part", "a.part"}));
    EXPECT_EQ(line.Merge.HtmlPath, "m.html");
}

// A page's command holds paths as the user typed them: a shell must read
// every word back whole, whatever it holds.
TEST(CommandWordsTest, AShellReadsEveryQuotedWordBackWhole) {
    const std::vector<std::string> words = {
        "plain",          "",          "two words", "it's",       "'",
        "$HOME",          "`x`",       "a\\b",      "*",          "~",
        "--x=1,2",        "tab\there", "new\nline", "\"quoted\"", "semi;colon",
        "r\xff\xfe.html", "-"};
    const std::string command = "printf '%s\\0' " + ShellCommand(words);
    FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string output;
    char buffer[256];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        output.append(buffer, read);
    EXPECT_EQ(::pclose(shell), 0);
    std::vector<std::string> readBack;
    for (size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos;
         start = end + 1)
        readBack.push_back(output.substr(start, end - start));
    EXPECT_EQ(readBack, words) << ShellCommand(words);
}

TEST(CommandWordsTest, AnOptionTheTableLacksCannotBeWritten) {
    TCommandText command(TSubcommand::Merge);
    EXPECT_THROW(command.Option("--games", "5"), std::logic_error);
    EXPECT_THROW(command.Option("--json", "5"), std::logic_error);
    EXPECT_THROW(command.Flag("--csv"), std::logic_error);
}

} // namespace
} // namespace terzine

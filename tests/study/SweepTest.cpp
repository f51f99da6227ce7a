// The sweep: its lists, its grid, its cells and its report, without a
// process.

#include "ReportJson.h"
#include "SplitText.h"
#include "cli/SimCommand.h"
#include "report/StudyReport.h"
#include "report/SweepReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace terzine {
namespace {

using test::WithoutPerformance;

using nlohmann::json;

// Called without an accepted range, ParseSweepList takes each 32-bit value; the setting then
// matters just for the option name in a refusal.
std::vector<int32_t> ParseRiskList(const std::string& text) {
    return ParseSweepList(text, TSetting::Risk);
}

struct TListCase {
    const char* Text;
    std::vector<int32_t> Values;
};

TEST(SweepListTest, ValuesCommaListsAndRanges) {
    // The values keep the order written, so "64,8" is not sorted. A minus sign belongs to the
    // number and not to the range, so "-2..-1" runs upwards. The range ending at 2147483647
    // catches a 32-bit counter that steps past its last value and overflows.
    const TListCase cases[] = {
        {"8", {8}},
        {"8,16,32,64", {8, 16, 32, 64}},
        {"64,8", {64, 8}},
        {"1..4", {1, 2, 3, 4}},
        {"3..3", {3}},
        {"-500..-498", {-500, -499, -498}},
        {"-1..1", {-1, 0, 1}},
        {"1..3,7,-2..-1", {1, 2, 3, 7, -2, -1}},
        {"2147483646..2147483647", {2147483646, 2147483647}},
        {"-2147483648..-2147483647", {INT32_MIN, INT32_MIN + 1}},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseRiskList(c.Text), c.Values);
    }
    // 1 to 100000 is exactly the most values allowed; the refusals below start one higher, with
    // the 100001 values of 0..100000.
    EXPECT_EQ(ParseRiskList("1..100000").size(), kMaxSweepCells);
}

struct TRefusal {
    const char* Why;
    std::vector<const char*> Texts;
};

TEST(SweepListTest, RefusalsNameTheOption) {
    // The limit holds for the list as a whole: 1..50000 and 50001..100001 are each within it, but
    // give 50000 + 50001 = 100001 values. The full 32-bit range holds 2^32, a count that wraps to
    // 0 in 32 bits. Likewise a value counts as given twice when one of the two comes from a range,
    // as in "1..3,2".
    const TRefusal refusals[] = {
        {"empty items", {"", ",", "1,", ",1", "1,,2"}},
        {"reversed ranges", {"5..1", "-1..-2"}},
        {"malformed ranges", {"..3", "1..", "..", "1..2..3", "1...3"}},
        {"values study refuses", {"x", "1.5", "2147483648", "1..x", "-2147483649..0"}},
        {"a value twice", {"3,3", "1..3,2"}},
        {"more values than cells",
         {"0..100000", "1..50000,50001..100001", "-2147483648..2147483647"}},
    };
    for (const TRefusal& refusal : refusals)
        for (const char* text : refusal.Texts) {
            SCOPED_TRACE(std::string(refusal.Why) + ": '" + text + "'");
            try {
                ParseRiskList(text);
                // Reached if the list is accepted; ADD_FAILURE records it without ending the loop,
                // so the remaining texts are still tried.
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()).rfind("--risk: ", 0), 0u) << e.what();
            }
        }
}

// What a window reads of a refusal, and the message the command line has
// always printed for it.
struct TStructuredRefusal {
    const char* List;
    TSetting Setting;
    TSettingRange Accepted;
    TSweepErrorKind Kind;
    // The part at fault, which may be less than the list: "x" for "2,x", "1" for "1,3,1".
    const char* Text;
    // Zero unless the kind is about a count; of the cases here TooManyValues alone sets it.
    uint64_t Limit;
    const char* Message;
};

TEST(SweepListTest, RefusalsSayWhatIsWrongWithWhichTextOfWhichSetting) {
    constexpr TSettingRange any = kAnySettingValue;
    constexpr TSettingRange control = InfoOf(TSetting::StakeCap).ControlRange;
    using K = TSweepErrorKind;
    // With the control's range, 501 is a number but OutOfRange, and "ten" is NotANumber, though
    // both messages read alike. A number past 32 bits, such as 2147483648, is NotANumber too, and
    // inside a range the bound at fault is named, not the range.
    const TStructuredRefusal cases[] = {
        {"1,,3", TSetting::Risk, any, K::EmptyItem, "1,,3", 0, "--risk: '1,,3' has an empty item"},
        {"4..", TSetting::StopWin, any, K::NotARange, "4..", 0,
         "--stop-win: '4..' is not a range a..b"},
        {"9..3", TSetting::StopLoss, any, K::ReversedRange, "9..3", 0,
         "--stop-loss: the range '9..3' is reversed; write 3..9"},
        {"2,x", TSetting::BaseStake, any, K::NotANumber, "x", 0,
         "--base-stake: 'x' is not a whole number from -2147483648 to 2147483647"},
        {"1..2147483648", TSetting::Risk, any, K::NotANumber, "2147483648", 0,
         "--risk: '2147483648' is not a whole number from -2147483648 to 2147483647"},
        {"1,3,1", TSetting::Risk, any, K::ValueTwice, "1", 0, "--risk: 1 is given twice"},
        {"0..100000", TSetting::StakeCap, any, K::TooManyValues, "0..100000", kMaxSweepCells,
         "--stake-cap: '0..100000' gives more than 100000 values"},
        // The window's control offers 0 to 500 only.
        {"10,501", TSetting::StakeCap, control, K::OutOfRange, "501", 0,
         "--stake-cap: '501' is not a whole number from 0 to 500"},
        {"-1..3", TSetting::StakeCap, control, K::OutOfRange, "-1", 0,
         "--stake-cap: '-1' is not a whole number from 0 to 500"},
        {"ten", TSetting::StakeCap, control, K::NotANumber, "ten", 0,
         "--stake-cap: 'ten' is not a whole number from 0 to 500"},
    };
    for (const TStructuredRefusal& c : cases) {
        SCOPED_TRACE(c.List);
        try {
            ParseSweepList(c.List, c.Setting, c.Accepted);
            ADD_FAILURE() << "accepted";
        } catch (const TSweepError& e) {
            EXPECT_EQ(e.Kind, c.Kind);
            EXPECT_EQ(e.Setting, c.Setting);
            EXPECT_EQ(e.Text, c.Text);
            EXPECT_EQ(e.Limit, c.Limit);
            EXPECT_STREQ(e.what(), c.Message);
            if (c.Kind == K::NotANumber || c.Kind == K::OutOfRange) {
                // The range is optional, and is checked here for the two kinds that are about a
                // number. ASSERT guards the dereferences after it.
                ASSERT_TRUE(e.Range);
                EXPECT_EQ(e.Range->Low, c.Accepted.Low);
                EXPECT_EQ(e.Range->High, c.Accepted.High);
            }
        }
    }
    EXPECT_EQ(ParseSweepList("0..2,500", TSetting::StakeCap, control),
              (std::vector<int32_t>{0, 1, 2, 500}));
}

TSweepAxis Axis(TSetting setting, std::vector<int32_t> values) {
    return {setting, std::move(values)};
}

TEST(SweepGridTest, TheFirstAxisVariesSlowest) {
    TRunSettings base;
    // The stop win is not swept below, so each cell has to take this value from the base.
    base.StopWin = 77;
    const TSweepGrid grid(base,
                          {Axis(TSetting::StakeCap, {10, 20, 30}), Axis(TSetting::Risk, {1, 2})});
    ASSERT_EQ(grid.Cells(), 6u);
    const std::pair<int32_t, int32_t> expected[] = {{10, 1}, {10, 2}, {20, 1},
                                                    {20, 2}, {30, 1}, {30, 2}};
    // The cell number reads as cap index times 2 plus risk index: cell 3 is 1 * 2 + 1, so cap 20
    // and risk 2.
    for (uint64_t cell = 0; cell < 6; ++cell) {
        const TRunSettings s = grid.CellSettings(cell);
        EXPECT_EQ(std::make_pair(s.StakeCap, s.RiskLevel), expected[cell]) << cell;
        EXPECT_EQ(s.StopWin, 77);
        EXPECT_EQ(s.StopLoss, base.StopLoss);
    }
    EXPECT_EQ(TSweepGrid(base, {}).Cells(), 1u) << "no list: one cell with the base settings";
}

TEST(SweepGridTest, RefusesMoreThanTheMostCellsAndASettingTwice) {
    // 1000 by 100 is exactly the limit of 100000 and passes; 1000 by 101 does not. The fills make
    // the values of each list distinct.
    std::vector<int32_t> thousand(1000), hundred(100), hundredAndOne(101);
    for (size_t i = 0; i < thousand.size(); ++i)
        thousand[i] = static_cast<int32_t>(i);
    for (size_t i = 0; i < hundredAndOne.size(); ++i)
        hundredAndOne[i] = static_cast<int32_t>(i);
    std::copy_n(hundredAndOne.begin(), 100, hundred.begin());
    EXPECT_EQ(
        TSweepGrid({}, {Axis(TSetting::Risk, thousand), Axis(TSetting::StakeCap, hundred)}).Cells(),
        kMaxSweepCells);
    try {
        TSweepGrid({}, {Axis(TSetting::Risk, thousand), Axis(TSetting::StakeCap, hundredAndOne)});
        ADD_FAILURE() << "101000 cells accepted";
    } catch (const TSweepError& e) {
        EXPECT_EQ(e.Kind, TSweepErrorKind::TooManyCells);
        // Setting names the axis at which the product passes the limit, the second here, while the
        // message lists both swept options.
        EXPECT_EQ(e.Setting, TSetting::StakeCap);
        EXPECT_EQ(e.Limit, kMaxSweepCells);
        EXPECT_STREQ(e.what(), "--risk, --stake-cap: the grid has more than 100000 cells");
    }
    // Five axes of 100000 values: the product must not wrap around to a small
    // number.
    const std::vector<TSweepAxis> huge{
        Axis(TSetting::StopWin, std::vector<int32_t>(kMaxSweepCells)),
        Axis(TSetting::StopLoss, std::vector<int32_t>(kMaxSweepCells)),
        Axis(TSetting::BaseStake, std::vector<int32_t>(kMaxSweepCells))};
    EXPECT_THROW(TSweepGrid({}, huge), TSweepError);
    // Each case has to name Risk: the setting that is repeated, or the one without values. StopWin
    // comes first in the second case, so naming the first axis would fail.
    const std::pair<std::vector<TSweepAxis>, TSweepErrorKind> refused[] = {
        {{Axis(TSetting::Risk, {1}), Axis(TSetting::Risk, {2})}, TSweepErrorKind::SweptTwice},
        {{Axis(TSetting::StopWin, {1}), Axis(TSetting::Risk, {})}, TSweepErrorKind::NoValues},
    };
    for (const auto& [axes, kind] : refused) {
        try {
            TSweepGrid({}, axes);
            ADD_FAILURE() << "accepted";
        } catch (const TSweepError& e) {
            EXPECT_EQ(e.Kind, kind);
            EXPECT_EQ(e.Setting, TSetting::Risk);
        }
    }
}

// argv holds pointers into args, which therefore has to stay alive and unchanged until Parse
// returns. The parser is the caller's, so a test can reuse one for several command lines.
TSweepConfig ConfigOf(TCommandLineParser& parser, const std::vector<std::string>& args) {
    std::vector<const char*> argv{"terzine-sim", "sweep"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    const TCommandLine line = parser.Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.Command, TCommand::Sweep) << line.Text;
    return CheckSweepOptions(line.Sweep);
}

// The axes follow the command line, not the order the options were declared
// nor that of an earlier command line read by the same parser.
TEST(SweepOptionsTest, AxesComeInTheOrderGiven) {
    TCommandLineParser parser;
    // One parser reads three command lines with the order switched each time, so an order kept
    // from an earlier one would show.
    for (const bool capFirst : {true, false, true}) {
        // /dev/null reads as an empty file, so no setting comes from a settings file.
        std::vector<std::string> args{"--games", "3", "--settings", "/dev/null"};
        const std::vector<std::string> cap{"--stake-cap", "16,32"}, risk{"--risk", "1..3"};
        for (const auto& option : capFirst ? std::vector{cap, risk} : std::vector{risk, cap})
            args.insert(args.end(), option.begin(), option.end());
        const TSweepConfig config = ConfigOf(parser, args);
        ASSERT_EQ(config.Grid.Axes().size(), 2u);
        EXPECT_EQ(config.Grid.Axes()[0].Setting, capFirst ? TSetting::StakeCap : TSetting::Risk);
        EXPECT_EQ(config.Grid.Cells(), 6u);
        // Cell 1 differs from cell 0 in the last axis: with caps first it is cap 16 and risk 2,
        // otherwise risk 1 and cap 32.
        const TRunSettings second = config.Grid.CellSettings(1);
        EXPECT_EQ(second.StakeCap, capFirst ? 16 : 32);
        EXPECT_EQ(second.RiskLevel, capFirst ? 2 : 1);
    }
}

TSweepConfig SmallSweep(unsigned threads) {
    TSweepConfig config;
    config.Study.Games = 40;
    config.Study.Seed = 0x8000000000000001u; // past 32 bits
    config.Study.Threads = threads;
    config.Study.MaxSpins = 5000;
    config.Grid = TSweepGrid({}, {Axis(TSetting::Risk, {3, 9}), Axis(TSetting::StakeCap, {4, 64})});
    return config;
}

TEST(SweepRunTest, FiguresDoNotDependOnTheThreads) {
    const std::atomic<bool> stop{false};
    const TSweepConfig one = SmallSweep(1), three = SmallSweep(3);
    const TSweepOutcome a = RunSweep(one, stop), b = RunSweep(three, stop);
    EXPECT_EQ(WithoutPerformance(json::parse(SweepJson(one, a))),
              WithoutPerformance(json::parse(SweepJson(three, b))));
    EXPECT_EQ(SweepCsv(a), SweepCsv(b));
    // The text is cut where "Elapsed" begins, as what follows may differ from run to run;
    // everything before it has to be the same, so it must not mention the thread count.
    EXPECT_EQ(SweepText(one, a).substr(0, SweepText(one, a).find("Elapsed")),
              SweepText(three, b).substr(0, SweepText(three, b).find("Elapsed")));
}

// Each cell is the study of its settings: same games, same figures.
TEST(SweepRunTest, EveryCellIsTheStudyOfItsSettings) {
    const std::atomic<bool> stop{false};
    const TSweepConfig config = SmallSweep(2);
    const TSweepOutcome sweep = RunSweep(config, stop);
    ASSERT_EQ(sweep.Cells.size(), 4u);
    for (const TSweepCell& cell : sweep.Cells) {
        SCOPED_TRACE(cell.Index);
        TStudyConfig study = config.Study;
        // Only the settings vary between cells; the seed, games and spins are the sweep's own, so
        // all cells start from the same seed.
        study.Settings = config.Grid.CellSettings(cell.Index);
        json expected = StudyJsonObject(study, Summarize(study, RunStudy(study, stop)));
        json actual = StudyJsonObject(cell.Config, cell.Summary);
        expected.erase("performance");
        actual.erase("performance");
        EXPECT_EQ(actual, expected);
    }
}

TEST(SweepRunTest, AStopBeforeTheFirstGameLeavesNoCell) {
    const std::atomic<bool> stop{true};
    const TSweepOutcome outcome = RunSweep(SmallSweep(2), stop);
    EXPECT_TRUE(outcome.Interrupted);
    EXPECT_TRUE(outcome.Cells.empty());
}

// `error` is the standard error of the cost, from which the report works out the interval. Equal
// Games and GamesRequested stand for a cell that finished.
TSweepCell CellWithCost(const TSweepConfig& config, uint64_t index, double cost, double error) {
    TSweepCell cell;
    cell.Index = index;
    cell.Config = CellConfig(config, index);
    cell.Summary.Games = 10;
    cell.Summary.GamesRequested = 10;
    cell.Summary.CostPercent = cost;
    cell.Summary.CostErrorPercent = error;
    return cell;
}

TEST(SweepReportTest, NamesTheCellsWhoseCostIntervalExcludesTheWheel) {
    TSweepConfig config;
    config.Grid = TSweepGrid({}, {Axis(TSetting::Risk, {2, 4, 6, 8})});
    TSweepOutcome outcome;
    // At about two standard errors each way, cell 0 spans roughly 0.7 to 4.7 and includes 2.7027,
    // cell 1 starts near 3.0, and cell 2 ends near 1.5.
    outcome.Cells = {CellWithCost(config, 0, 2.7, 1.0), CellWithCost(config, 1, 5.0, 1.0),
                     CellWithCost(config, 2, 0.5, 0.5), CellWithCost(config, 3, 2.7, 0.0001)};
    // Cell 3's interval is narrow, yet 100/37 = 2.7027... lies just above it.
    EXPECT_NE(SweepText(config, outcome)
                  .find("excludes the wheel's 2.70% in: cell 1 (risk 4); cell 2 (risk 6); "
                        "cell 3 (risk 8)."),
              std::string::npos)
        << SweepText(config, outcome);
    EXPECT_EQ(json::parse(SweepJson(config, outcome))["cells_cost_excluding_wheel"],
              json::array({1, 2, 3}));

    // Leaves cell 0 alone, whose interval includes the wheel's cost, so the report has to say so
    // in words rather than print an empty list.
    outcome.Cells.resize(1);
    EXPECT_NE(
        SweepText(config, outcome).find("No cell's cost interval excludes the wheel's 2.70%."),
        std::string::npos);
}

TEST(SweepReportTest, CsvHasTheHeaderAndOneFullRowPerCell) {
    const std::atomic<bool> stop{false};
    TSweepConfig config = SmallSweep(2);
    config.Study.Games = 1; // no interval of the mean or the cost: empty fields
    const TSweepOutcome outcome = RunSweep(config, stop);
    const std::vector<std::string> lines = test::SplitLines(SweepCsv(outcome));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0] + "\n", SweepCsvHeader());
    EXPECT_EQ(
        lines[0],
        "cell,stop_win,stop_loss,base_stake,stake_cap,risk,games,partial,"
        "won_share,won_low,won_high,lost_share,lost_low,lost_high,"
        "mean_net,mean_net_low,mean_net_high,cost_percent,cost_low,cost_high,"
        "cost_excludes_wheel,lowest_balance_p5,mean_spins,exact_won,exact_lost,exact_mean_net");
    // Counting commas shows that an empty field still keeps its place, and that no value brings a
    // comma of its own.
    const auto columns = std::count(lines[0].begin(), lines[0].end(), ',');
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), columns) << lines[i];
        // Row i is cell i - 1; 50, 1000 and 1 are the default stop win, stop loss and base stake,
        // which this sweep leaves alone.
        EXPECT_EQ(lines[i].rfind(std::to_string(i - 1) + ",50,1000,1,", 0), 0u) << lines[i];
    }
}

} // namespace
} // namespace terzine

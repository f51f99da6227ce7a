// `terzine-sim sweep` run end to end, as a user runs it.

#include "ReportJson.h"
#include "SimFolderTest.h"
#include "SplitText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace terzine::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SweepCommandTest : public TSimFolderTest {
  protected:
    // The arguments must include --json. The status is checked with EXPECT because ASSERT cannot
    // be used in a function that returns a value; after a failed run json::parse still gets the
    // output and throws if it is not JSON, which fails the test.
    json ParsedRun(const std::vector<std::string>& args) {
        const TProcessResult run = Sim(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        return json::parse(run.Out);
    }
};

// Each cell plays exactly what `study` plays with the cell's settings; the
// settings not swept come from the settings file, as they do for `study`.
TEST_F(SweepCommandTest, EveryCellEqualsTheStudyOfItsSettings) {
    const std::string settings = (Base / "settings.ini").string();
    // The STOP LOSS of 300 here is overridden by --stop-loss on both command lines, while the base
    // stake of 2 has no option there and must come through from the file.
    WriteBytes(settings, "REVISIONE = 1\r\nSTOP WIN = 40\r\nSTOP LOSS = 300\r\nPUNTATA BASE = 2\r\n"
                         "MAX PUNTATA = 8\r\nLIVELLO RISCHIO = 6\r\n");
    // Both commands get these same arguments, so they play the same games. The seed is 2^63 - 1,
    // the largest value of a signed 64-bit integer.
    const std::vector<std::string> common{
        "--games",     "60",     "--seed",    "9223372036854775807",
        "--max-spins", "4000",   "--threads", "2",
        "--settings",  settings, "--json"};
    std::vector<std::string> sweepArgs{"sweep", "--stop-loss", "100,-5", "--risk", "3..4"};
    sweepArgs.insert(sweepArgs.end(), common.begin(), common.end());
    const json sweep = ParsedRun(sweepArgs);

    ASSERT_EQ(sweep["cells"].size(), 4u);
    EXPECT_EQ(sweep["cells_total"], 4);
    EXPECT_EQ(sweep["partial"], false);
    const std::pair<int, int> grid[] = {
        {100, 3}, {100, 4}, {-5, 3}, {-5, 4}}; // the first list varies slowest
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A non-const copy, because operator[] on a missing key then yields null and the
        // comparison fails plainly; on a const json a missing key is undefined behaviour.
        json cell = sweep["cells"][i];
        EXPECT_EQ(cell["cell"], i);
        std::vector<std::string> studyArgs{"study", "--stop-loss", std::to_string(grid[i].first),
                                           "--risk", std::to_string(grid[i].second)};
        studyArgs.insert(studyArgs.end(), common.begin(), common.end());
        json study = ParsedRun(studyArgs);
        EXPECT_EQ(study["settings"]["base_stake"], 2) << "from the settings file";
        study.erase("performance");
        // The loop walks the study's keys, so the cell may have more, such as "cell" and
        // "cost_excludes_wheel", but must lack none.
        for (const auto& [key, value] : study.items())
            EXPECT_EQ(cell[key], value) << key;
        const bool excludes = cell["cost_excludes_wheel"];
        const auto& ids = sweep["cells_cost_excluding_wheel"];
        // The flag in the cell and the list at the top of the report state one fact twice, and
        // must agree for each cell.
        EXPECT_EQ(excludes, std::find(ids.begin(), ids.end(), json(i)) != ids.end());
    }
}

TEST_F(SweepCommandTest, CsvToStandardOutputSendsTheReportToStandardError) {
    const TProcessResult run = Sim(
        {"sweep", "--games", "20", "--seed", "3", "--stake-cap", "8,16", "--quiet", "--csv", "-"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // With "--csv -" standard output must hold the CSV alone: the header and one row for each of
    // the two stake caps, 8 and 16.
    const std::vector<std::string> rows = SplitLines(run.Out);
    ASSERT_EQ(rows.size(), 3u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(rows[0].rfind("cell,stop_win,stop_loss,base_stake,stake_cap,risk,games,", 0), 0u);
    EXPECT_NE(run.Err.find("Sweep: 2 cells of 20 games"), std::string::npos) << run.Err;
}

// Shards played apart and merged, given in any order, report exactly what
// the whole sweep reports; shards of another grid are refused.
TEST_F(SweepCommandTest, ThreeShardsMergedEqualTheWholeSweep) {
    // Two risks by two caps make 4 cells, 200 games in all. Neither 4, 50 nor 200 divides by
    // three, so the shards cannot all be of one size.
    const std::vector<std::string> sweep{"sweep",      "--games",     "50",   "--seed",
                                         "4294967290", "--max-spins", "3000", "--risk",
                                         "3,9",        "--stake-cap", "8..9", "--quiet"};
    std::vector<std::string> merge{"merge"};
    for (int k = 0; k < 3; ++k) {
        const std::string partial = OutFile("shard" + std::to_string(k) + ".json").string();
        std::vector<std::string> args = sweep;
        // Each shard runs on a different number of threads, 1 to 3, which must not show in the
        // merged figures.
        args.insert(args.end(), {"--shard", std::to_string(k) + "/3", "--partial", partial,
                                 "--threads", std::to_string(k + 1)});
        const TProcessResult run = Sim(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        // Inserting just after "merge" puts the latest file first, so the shards are given in the
        // order 2, 1, 0.
        merge.insert(merge.begin() + 1, partial);
    }
    std::vector<std::string> whole = sweep;
    whole.insert(whole.end(), {"--json", "--csv", OutFile("whole.csv").string()});
    const json expected = ParsedRun(whole);
    merge.insert(merge.end(), {"--json", "--csv", OutFile("merged.csv").string()});
    const json merged = ParsedRun(merge);
    EXPECT_EQ(WithoutPerformance(merged), WithoutPerformance(expected));
    EXPECT_EQ(ReadBytes(OutFile("merged.csv")), ReadBytes(OutFile("whole.csv")));

    std::vector<std::string> other = sweep;
    // The index counts from the end: "--quiet" is last and the cap list comes before it, so a
    // change to the order of `sweep` must be followed here. "8,10" also gives two values, so the
    // grids have equally many cells and differ only in a value.
    other[other.size() - 2] = "8,10"; // another --stake-cap list
    // It is shard 2 of 3, the one that shards 0 and 1 still need, so the set of numbers is
    // complete and only the grid can be at fault.
    other.insert(other.end(), {"--shard", "2/3", "--partial", OutFile("other.json").string()});
    ASSERT_EQ(Sim(other).Status, 0);
    const TProcessResult refused =
        Sim({"merge", OutFile("shard0.json").string(), OutFile("shard1.json").string(),
             OutFile("other.json").string()});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("different grids"), std::string::npos) << refused.Err;
}

// Each cell's exact answer is what `exact` gives for the cell's settings, in
// the JSON, the CSV and the table.
TEST_F(SweepCommandTest, ExactAnswerOfEveryCellIsTheExactCommandsOfItsSettings) {
    // These go to both commands, while the games and the seed go to the sweep alone: an exact
    // answer does not depend on them.
    const std::vector<std::string> common{"--max-spins", "2000", "--stake-cap", "16", "--quiet"};
    std::vector<std::string> sweep{"sweep",   "--games",     "300",     "--seed", "9",
                                   "--exact", "--stop-loss", "200,400", "--risk", "7..8"};
    sweep.insert(sweep.end(), common.begin(), common.end());
    const TProcessResult text = Sim(sweep);
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(text.Out.find("exact won %"), std::string::npos) << text.Out;
    EXPECT_EQ(text.Out.find("Exact: none"), std::string::npos) << text.Out;
    sweep.insert(sweep.end(), {"--json", "--csv", OutFile("cells.csv").string()});
    const json report = ParsedRun(sweep);

    const std::vector<std::string> rows = SplitLines(ReadBytes(OutFile("cells.csv")));
    ASSERT_EQ(rows.size(), 5u);
    // The substring runs from the mean_spins column to the end of the line, which pins the exact
    // columns as the last three. Were the column missing, rfind would give npos and substr would
    // throw.
    EXPECT_EQ(rows[0].substr(rows[0].rfind(",mean_spins,")),
              ",mean_spins,exact_won,exact_lost,exact_mean_net");
    const std::pair<int, int> grid[] = {{200, 7}, {200, 8}, {400, 7}, {400, 8}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> args{"exact",
                                      "--stop-loss",
                                      std::to_string(grid[i].first),
                                      "--risk",
                                      std::to_string(grid[i].second),
                                      "--json"};
        args.insert(args.end(), common.begin(), common.end());
        json exact = ParsedRun(args);
        exact.erase("performance");
        EXPECT_EQ(report["cells"][i]["exact"], exact);
        // The CSV's last three fields read back as the same doubles.
        const std::vector<std::string> row = SplitFields(rows[i + 1]);
        // Stops the test before size() - 3 could wrap around to a huge index.
        ASSERT_GE(row.size(), 3u);
        // EXPECT_EQ allows no rounding, so the CSV needs enough digits, up to 17, to restore each
        // double.
        EXPECT_EQ(std::stod(row[row.size() - 3]),
                  exact["ends"]["won"]["probability"].get<double>());
        EXPECT_EQ(std::stod(row[row.size() - 2]),
                  exact["ends"]["lost"]["probability"].get<double>());
        EXPECT_EQ(std::stod(row.back()), exact["final_balance"]["mean"].get<double>());
    }
}

// Cells without an exact answer say why in one line, and the estimates are
// reported as ever; the CSV leaves their exact fields empty.
TEST_F(SweepCommandTest, CellsWithoutAnExactAnswerSayWhyInOneLine) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
        std::string Line;
        // One flag per cell in cell order; its length also gives the number of CSV rows expected.
        std::vector<bool> HasExact;
    };
    // The manual method rules out an answer for the whole sweep, so the line names no cell. In the
    // second case just the stop loss of 2000000000 is too much, so the line names cell 1 and cell
    // 0 keeps its figures.
    const TCase cases[] = {
        {"manual method",
         {"--method", "manual", "--risk", "7,8"},
         "Exact: none, the manual method",
         {false, false}},
        {"chain over the limit in one cell",
         {"--stop-loss", "300,2000000000"},
         "Exact: none for cell 1, these settings make a chain of",
         {true, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"sweep",       "--games", "40",      "--seed", "2",
                                      "--max-spins", "300",     "--exact", "--quiet"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TProcessResult text = Sim(args);
        ASSERT_EQ(text.Status, 0) << text.Err;
        const size_t at = text.Out.find(c.Line);
        ASSERT_NE(at, std::string::npos) << text.Out;
        // Searching from at + 1 passes over the line just found, so a hit would be a second one.
        EXPECT_EQ(text.Out.find("Exact: none", at + 1), std::string::npos) << "one line only";
        EXPECT_NE(text.Out.find("won % [95%]"), std::string::npos) << text.Out;

        args.insert(args.end(), {"--json", "--csv", OutFile("cells.csv").string()});
        const json report = ParsedRun(args);
        const std::vector<std::string> rows = SplitLines(ReadBytes(OutFile("cells.csv")));
        ASSERT_EQ(rows.size(), c.HasExact.size() + 1);
        for (size_t i = 0; i < c.HasExact.size(); ++i) {
            const json& exact = report["cells"][i]["exact"];
            EXPECT_EQ(exact.contains("none"), !c.HasExact[i]) << exact;
            EXPECT_GT(report["cells"][i]["games"].get<int>(), 0);
            // The exact fields are the last three, so when they are empty the row ends in the
            // three commas that precede them.
            EXPECT_EQ(rows[i + 1].substr(rows[i + 1].size() - 3) == ",,,", !c.HasExact[i])
                << rows[i + 1];
        }
    }
}

// With no games, --exact gives each cell's exact figures alone: the very
// object `exact --json` gives for its settings, beside a cell that says it
// played no games.
TEST_F(SweepCommandTest, NoGamesGiveEveryCellsExactFiguresAlone) {
    const std::vector<std::string> common{"--max-spins", "2000", "--stake-cap", "16", "--quiet"};
    // Risk comes first and so varies slowest: 2 risks by 3 stop losses make 6 cells, and the stop
    // loss of 2000000000 falls on cells 2 and 5.
    std::vector<std::string> sweep{"sweep", "--games", "0",    "--exact",     "--threads",
                                   "2",     "--risk",  "7..8", "--stop-loss", "200,400,2000000000"};
    sweep.insert(sweep.end(), common.begin(), common.end());
    const TProcessResult text = Sim(sweep);
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_NE(text.Out.find("exact figures only (no games played)"), std::string::npos) << text.Out;
    EXPECT_EQ(text.Out.find("won % [95%]"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("Exact: none for cell 5, these settings make a chain of"),
              std::string::npos)
        << text.Out;
    sweep.insert(sweep.end(), {"--json", "--csv", OutFile("cells.csv").string()});
    const json report = ParsedRun(sweep);
    EXPECT_EQ(report["games_per_cell"], 0);
    EXPECT_EQ(report["partial"], false);
    ASSERT_EQ(report["cells"].size(), 6u);
    const std::vector<std::string> rows = SplitLines(ReadBytes(OutFile("cells.csv")));
    ASSERT_EQ(rows.size(), 7u);
    // Just the cells that have an exact answer; 2 and 5 are checked after the loop.
    for (const size_t i : {0, 1, 3, 4}) {
        SCOPED_TRACE(i);
        const json& cell = report["cells"][i];
        // The settings are taken from the cell itself; dump() of a JSON number is its plain text,
        // fit for the command line.
        std::vector<std::string> args{"exact",
                                      "--risk",
                                      cell["settings"]["risk"].dump(),
                                      "--stop-loss",
                                      cell["settings"]["stop_loss"].dump(),
                                      "--json"};
        args.insert(args.end(), common.begin(), common.end());
        json exact = ParsedRun(args);
        exact.erase("performance");
        EXPECT_EQ(cell["exact"], exact);
        EXPECT_EQ(cell["games"], 0);
        // A share of no games is null and not 0, which would read as an estimate that no game was
        // won.
        EXPECT_TRUE(cell["ends"]["won"]["share"].is_null()) << cell["ends"];
        EXPECT_TRUE(cell["final_balance"]["mean"].is_null());
        EXPECT_TRUE(cell["final_balance_ci95"].is_null());
        const std::vector<std::string> row = SplitFields(rows[i + 1]);
        ASSERT_GE(row.size(), 3u);
        // Counting from 0, field 6 is games, after cell and the five settings; then come partial
        // and won_share, field 8.
        EXPECT_EQ(row[6], "0") << "games";
        EXPECT_EQ(row[8], "") << "no estimate of the share won";
        EXPECT_EQ(std::stod(row[row.size() - 3]),
                  exact["ends"]["won"]["probability"].get<double>());
    }
    // A chain over the limit has no answer, in cells 2 and 5 alone.
    EXPECT_TRUE(report["cells"][2]["exact"].contains("none"));
    EXPECT_TRUE(report["cells"][5]["exact"].contains("none"));
}

// `--games 0` is only for the exact figures; what needs games, and the
// method without an exact answer, are refused. Without --exact the refusal
// is the one every command has always given.
TEST_F(SweepCommandTest, NoGamesRefuseWhatNeedsGamesWithOneLine) {
    const std::string csv = OutFile("cells.csv").string();
    PlainFileInOut();
    // Says is the whole of standard error, newline included. The first two cases show that --games
    // 0 needs both the sweep and --exact: `study` with --exact is refused, and so is a sweep
    // without it.
    const TBadCase cases[] = {
        {"study of no games",
         {"study", "--games", "0", "--exact"},
         "terzine-sim: --games: '0' is not a whole number from 1 to 18446744073709551615\n"},
        {"sweep of no games without --exact",
         {"sweep", "--games", "0", "--risk", "1,2", "--csv", csv},
         "terzine-sim: --games: '0' is not a whole number from 1 to 18446744073709551615\n"},
        {"manual method",
         {"sweep", "--games", "0", "--exact", "--method", "manual", "--risk", "1,2"},
         "terzine-sim: sweep: --games 0 gives the exact figures alone, and the manual method "
         "remembers the last twelve streets, so its chain is far too large for an exact answer\n"},
        {"shard",
         {"sweep", "--games", "0", "--exact", "--shard", "0/2"},
         "terzine-sim: sweep: --games 0 plays no games, so --shard does not apply\n"},
        {"partial",
         {"sweep", "--games", "0", "--exact", "--partial", OutFile("p.json").string()},
         "terzine-sim: sweep: --games 0 plays no games, so --partial does not apply\n"},
        {"checkpoint",
         {"sweep", "--games", "0", "--exact", "--checkpoint", OutFile("c").string()},
         "terzine-sim: sweep: --games 0 plays no games, so --checkpoint does not apply\n"},
    };
    ExpectRefusedAsBadInput(cases);
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Comparing the whole of Err also fails if anything is printed beside the one line.
        EXPECT_EQ(Sim(c.Args).Err, c.Says);
    }
}

TEST_F(SweepCommandTest, BadInputExitsTwoWithOneLineNamingTheOptionAndLeavesNoFile) {
    const std::string csv = OutFile("cells.csv").string();
    PlainFileInOut();
    // Some numbers lie just past a limit: 1000 risks by 101 stop wins make 101000 cells of the
    // 100000 allowed, 2147483648 is 2^31, 18446744073709551616 is 2^64, and shard 3/3 does not
    // exist as shards count from 0. Most cases ask for a CSV, so that a file left behind would
    // show.
    const TBadCase cases[] = {
        {"no games", {"sweep", "--risk", "1,2", "--csv", csv}},
        {"reversed range", {"sweep", "--games", "5", "--risk", "9..2", "--csv", csv}},
        {"empty range", {"sweep", "--games", "5", "--stake-cap", "..", "--csv", csv}},
        {"malformed list", {"sweep", "--games", "5", "--base-stake", "1,,2", "--csv", csv}},
        {"value twice", {"sweep", "--games", "5", "--stop-win", "10,10", "--csv", csv}},
        {"value study refuses", {"sweep", "--games", "5", "--stop-loss", "-100..x", "--csv", csv}},
        {"value out of range", {"sweep", "--games", "5", "--risk", "2147483648", "--csv", csv}},
        {"unknown setting", {"sweep", "--games", "5", "--colour", "1..3", "--csv", csv}},
        {"option twice", {"sweep", "--games", "5", "--risk", "1", "--risk", "2", "--csv", csv}},
        {"too many cells",
         {"sweep", "--games", "5", "--risk", "1..1000", "--stop-win", "1..101", "--csv", csv}},
        {"zero threads", {"sweep", "--games", "5", "--threads", "0", "--csv", csv}},
        {"seed past 64 bits",
         {"sweep", "--games", "5", "--seed", "18446744073709551616", "--csv", csv}},
        {"games past 64 bits", {"sweep", "--games", "18446744073709551616", "--csv", csv}},
        {"missing settings file",
         {"sweep", "--games", "5", "--settings", (Base / "none.ini").string(), "--csv", csv}},
        {"bad shard", {"sweep", "--games", "5", "--shard", "3/3", "--csv", csv}},
        {"partial with csv",
         {"sweep", "--games", "5", "--partial", OutFile("p.json").string(), "--csv", csv}},
        {"partial with exact",
         {"sweep", "--games", "5", "--partial", OutFile("p.json").string(), "--exact"}},
        {"single-run option before sweep", {"--seed", "1", "sweep", "--games", "5", "--csv", csv}},
    };
    ExpectRefusedAsBadInput(cases);
}

// A sweep that would take hours, stopped once its first games have ended:
// the cells done and the one interrupted, marked partial, and exactly those
// rows in the CSV.
TEST_F(SweepCommandTest, CtrlCLeavesAPartialReportAndExits130) {
    // Three cells of 5,000,000 games each: too long to finish before the signal, so it arrives in
    // the first cell.
    const std::vector<std::string> sweep{"sweep",     "--games", "5000000", "--risk", "2..4",
                                         "--threads", "2",       "--seed",  "5"};
    // Two runs are stopped: the first result is read as JSON below, the second as the text report.
    const auto [jsonResult, textResult] =
        InterruptedOnceUnderWay(sweep, {"--json", "--csv", OutFile("cells.csv").string()});

    ExpectStoppedByItsHandler(jsonResult);
    const json report = json::parse(jsonResult.Out);
    EXPECT_TRUE(report["partial"]);
    // cells_total counts the grid, risks 2 to 4, while "cells" holds just the one that had
    // started.
    EXPECT_EQ(report["cells_total"], 3);
    ASSERT_EQ(report["cells"].size(), 1u);
    const json& cell = report["cells"][0];
    EXPECT_TRUE(cell["partial"]);
    EXPECT_GT(cell["games"].get<uint64_t>(), 0u);
    // The interrupted cell reports the games it finished: at least one, and fewer than asked.
    EXPECT_LT(cell["games"].get<uint64_t>(), 5000000u);

    const std::vector<std::string> rows = SplitLines(ReadBytes(OutFile("cells.csv")));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].rfind("0,", 0), 0u) << rows[1];
    EXPECT_EQ(FilesInOut(), 1u) << "the CSV alone, no temporary file left";

    ExpectStoppedByItsHandler(textResult);
    EXPECT_EQ(textResult.Out.rfind("PARTIAL", 0), 0u) << textResult.Out;
}

} // namespace
} // namespace terzine::test

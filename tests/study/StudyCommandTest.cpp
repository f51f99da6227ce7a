// `terzine-sim study` run end to end, as a user runs it.

#include "SimFolderTest.h"
#include "SplitText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

namespace terzine::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The columns stand in the order of TCsvRow's members, which ParseRow relies on; a change to one
// needs the same change in the others.
constexpr const char* kCsvHeader =
    "game,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked";

// One game's line of the CSV. Game is unsigned because game numbers use all 64 bits: the shard
// test reads 18446744073709551612, which int64_t cannot hold.
struct TCsvRow {
    uint64_t Game = 0;
    std::string End;
    int64_t Spins = 0, Balance = 0, MinBalance = 0, MaxBalance = 0, MaxStake = 0, Attacks = 0,
            Staked = 0;
};

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value. A
// line with the wrong number of fields is reported and gives a default row, so that f[8] is never
// read past the end.
TCsvRow ParseRow(const std::string& line) {
    const std::vector<std::string> f = SplitFields(line);
    EXPECT_EQ(f.size(), 9u) << line;
    if (f.size() != 9) return {};
    // Fills the members by position, so the order here must follow both the struct and the header.
    // A field that does not start with a number makes stoull or stoll throw, which gtest reports
    // as a failed test.
    return {std::stoull(f[0]), f[1],
            std::stoll(f[2]),  std::stoll(f[3]),
            std::stoll(f[4]),  std::stoll(f[5]),
            std::stoll(f[6]),  std::stoll(f[7]),
            std::stoll(f[8])};
}

// Splits at runs of white space and knows no quoting, so an argument that contains a space would
// come apart.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class StudyCommandTest : public TSimFolderTest {
  protected:
    // Checks the header line and parses the rest. A file with only a header gives no rows and no
    // failure, so a caller that needs rows has to check their number itself.
    std::vector<TCsvRow> CsvRows(const fs::path& path) const {
        const std::vector<std::string> lines = SplitLines(ReadBytes(path));
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return {};
        EXPECT_EQ(lines[0], kCsvHeader);
        std::vector<TCsvRow> rows;
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(ParseRow(lines[i]));
        return rows;
    }
};

TEST_F(StudyCommandTest, ReportAndCsvAreTheSameForOneAndTwoThreads) {
    for (const std::string method : {"auto", "manual"}) {
        SCOPED_TRACE(method);
        // Index 0 holds the run with one thread and index 1 the run with two. The CSV files have
        // the same names for both methods, so the second method writes over the first one's.
        json reports[2];
        std::string csvs[2];
        for (int threads = 1; threads <= 2; ++threads) {
            const fs::path csv = OutFile("threads" + std::to_string(threads) + ".csv");
            reports[threads - 1] =
                JsonReport("study", {"--games", "400", "--max-spins", "20000", "--seed",
                                     "18446744073709551000", "--method", method, "--threads",
                                     std::to_string(threads), "--csv", csv.string()});
            EXPECT_EQ(reports[threads - 1]["performance"]["threads"], threads);
            // This section names the thread count, which differs between the runs by design, so it
            // has to go before the reports are compared.
            reports[threads - 1].erase("performance");
            csvs[threads - 1] = ReadBytes(csv);
        }
        EXPECT_EQ(reports[0], reports[1]);
        EXPECT_EQ(csvs[0], csvs[1]);
        // Two equal reports could still both be wrong; this ties them to the number of games asked
        // for.
        EXPECT_EQ(reports[0]["games"], 400);

        const std::vector<TCsvRow> rows = CsvRows(OutFile("threads1.csv"));
        ASSERT_EQ(rows.size(), 400u);
        // The rows must come in game order, not in the order in which threads finish. The CSVs
        // were found equal above, so checking one of them is enough.
        for (uint64_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].Game, i);
    }
}

// Without --seed the seed takes 64 bits from the system's random source: two
// studies started together differ, and a seed below 2^32 from both would
// happen once in 2^64 pairs.
TEST_F(StudyCommandTest, WithoutASeedTheReportedSeedRepeatsTheStudy) {
    json first = JsonReport("study", {"--games", "50", "--max-spins", "5000"});
    json second = JsonReport("study", {"--games", "50", "--max-spins", "5000"});
    // The seed must be a plain JSON integer: only then does dump() below give bare digits that
    // --seed can take, with no quotes, exponent or rounding.
    ASSERT_TRUE(first["seed"].is_number_unsigned());
    EXPECT_NE(first["seed"], second["seed"]);
    EXPECT_TRUE(first["seed"].get<uint64_t>() > UINT32_MAX ||
                second["seed"].get<uint64_t>() > UINT32_MAX);
    // Same options as the first study plus its reported seed, so only the performance section may
    // differ.
    json again = JsonReport(
        "study", {"--games", "50", "--max-spins", "5000", "--seed", first["seed"].dump()});
    first.erase("performance");
    again.erase("performance");
    EXPECT_EQ(first, again);
}

struct TReplayCase {
    const char* Name;
    std::vector<std::string> Options; // of the study, settings and method
    uint64_t MaxSpins;
    // Each of these must end at least one of the 16 games. Other ends do not fail the test, so
    // this guards only against a case that no longer reaches what it was chosen for.
    std::vector<std::string> EndsExpected;
};

// The text report's replay command with game `game` in place of G, as
// arguments after the program's name.
std::vector<std::string> ReplayArgs(const std::string& report, uint64_t game) {
    const std::string caption = "Replay game G: ";
    const size_t start = report.find(caption);
    EXPECT_NE(start, std::string::npos) << report;
    // Without the caption there is no command to cut out, and `start` could not be used as a
    // position.
    if (start == std::string::npos) return {};
    const size_t end = report.find('\n', start);
    // Takes the rest of the caption's line. For game 7, a line ending in "terzine-sim --seed 5
    // --game G" becomes --seed, 5, --game, 7.
    std::vector<std::string> words =
        SplitWords(report.substr(start + caption.size(), end - start - caption.size()));
    EXPECT_EQ(words.front(), "terzine-sim");
    words.erase(words.begin());
    // Only a word that is exactly G is replaced; a G inside a longer word stays.
    std::replace(words.begin(), words.end(), std::string("G"), std::to_string(game));
    return words;
}

// Every game of a study replays alone with the command its report prints:
// the same stream, so the same row, whichever way the game ends; the seed
// is past 2^63, so that it must be carried as 64 bits all the way.
TEST_F(StudyCommandTest, TheReportsReplayCommandGivesEachGamesRow) {
    const TReplayCase cases[] = {
        {"auto",
         {"--method", "auto", "--stop-win", "20", "--stop-loss", "60"},
         300,
         {"won", "lost", "unfinished"}},
        {"manual", {"--method", "manual", "--stop-loss", "100"}, 150, {"lost", "unfinished"}},
        {"both stops at once", {"--stop-win", "0", "--stop-loss", "0"}, 100, {"won+lost"}},
    };
    // This is 2^64 - 6. Kept as text, it goes to the command line and into the comparison below
    // without passing through a number type.
    const std::string seed = "18446744073709551610";
    for (const TReplayCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"study",
                                      "--games",
                                      "16",
                                      "--seed",
                                      seed,
                                      "--max-spins",
                                      std::to_string(c.MaxSpins),
                                      "--csv",
                                      OutFile("games.csv").string()};
        // The options go last, after the ones shared by all cases. The replay gets none of them
        // from here: the printed command must carry the settings and the method itself.
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TProcessResult study = Sim(args);
        ASSERT_EQ(study.Status, 0) << study.Err;
        const std::vector<TCsvRow> rows = CsvRows(OutFile("games.csv"));
        ASSERT_EQ(rows.size(), 16u);

        std::set<std::string> ends;
        for (const TCsvRow& row : rows) {
            // Names the game in any failure below, since the same checks run for 16 games in each
            // case.
            SCOPED_TRACE(row.Game);
            std::vector<std::string> replay = ReplayArgs(study.Out, row.Game);
            replay.push_back("--json");
            const TProcessResult run = Sim(replay);
            ASSERT_EQ(run.Status, 0) << run.Err;
            const json s = json::parse(run.Out);
            // A single run that uses up its spins calls its end "done", where the study's row says
            // "unfinished"; the other ends have the same name in both.
            EXPECT_EQ(s["end"] == "done" ? "unfinished" : s["end"].get<std::string>(), row.End);
            // Compares digits, so a seed that was rounded or turned negative on the way would
            // show.
            EXPECT_EQ(s["seed"].dump(), seed);
            EXPECT_EQ(s["game"], row.Game);
            EXPECT_EQ(s["spins"], row.Spins);
            EXPECT_EQ(s["balance"], row.Balance);
            EXPECT_EQ(s["min_balance"], row.MinBalance);
            EXPECT_EQ(s["max_balance"], row.MaxBalance);
            EXPECT_EQ(s["max_stake"], row.MaxStake);
            EXPECT_EQ(s["attacks"], row.Attacks);
            EXPECT_EQ(s["staked"], row.Staked);
            ends.insert(row.End);
        }
        for (const std::string& end : c.EndsExpected)
            EXPECT_TRUE(ends.count(end)) << "no game ended " << end;
    }
}

// A game of a shard replays as the game of the whole study it is: the CSV
// numbers it in the whole study, and so does --game, up to the last game of
// the largest study.
TEST_F(StudyCommandTest, AShardsGamesReplayByTheirNumberInTheWholeStudy) {
    struct TCase {
        const char *Name, *Games, *Seed, *Shard;
        size_t Rows;
        uint64_t FirstGame;
    };
    // Shards count from 0 and split the games evenly here. Shard 2 of 3 over 30 games holds games
    // 20 to 29. In the second case 2^64 - 1 is 3 * 6148914691236517205, so the last shard starts
    // at 3 * 6148914691236517204 = 18446744073709551612 and ends at 18446744073709551614, the last
    // game there is.
    const TCase cases[] = {
        {"a third of 30 games", "30", "12345678901234", "2/3", 10, 20},
        {"the last 3 of 2^64 - 1 games", "18446744073709551615", "18446744073709551615",
         "6148914691236517204/6148914691236517205", 3, 18446744073709551612u},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProcessResult shard =
            Sim({"study", "--games", c.Games, "--seed", c.Seed, "--max-spins", "2000", "--shard",
                 c.Shard, "--csv", OutFile("shard.csv").string()});
        ASSERT_EQ(shard.Status, 0) << shard.Err;
        const std::vector<TCsvRow> rows = CsvRows(OutFile("shard.csv"));
        // Fatal, because front() and back() below need at least one row.
        ASSERT_EQ(rows.size(), c.Rows);
        EXPECT_EQ(rows.front().Game, c.FirstGame);
        // The two ends of the shard are enough to show a shift in the numbering, and each replay
        // costs a process.
        for (const TCsvRow& row : {rows.front(), rows.back()}) {
            SCOPED_TRACE(row.Game);
            // The spins must equal the study's --max-spins, or an unfinished game would stop at
            // another point. The game number is the one from the CSV, not the position within the
            // shard.
            const TProcessResult run = Sim({"--random", "2000", "--seed", c.Seed, "--game",
                                            std::to_string(row.Game), "--json"});
            ASSERT_EQ(run.Status, 0) << run.Err;
            const json s = json::parse(run.Out);
            EXPECT_EQ(s["spins"], row.Spins);
            EXPECT_EQ(s["balance"], row.Balance);
            EXPECT_EQ(s["staked"], row.Staked);
        }
    }
}

// The stake of each spin settled while attacked, read from the single run's
// trace: a spin is attacked when the row before it says so, and automatic
// spins settle only from the third on.
int64_t StakedFromTrace(const std::string& trace, bool automatic) {
    const std::vector<std::string> lines = SplitLines(trace);
    int64_t staked = 0;
    int64_t stakeBefore = 0;
    bool attackedBefore = false;
    // Starts at 1 to skip the trace's header line.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        const int64_t spin = std::stoll(f[0]);
        // Uses the values of the previous row, so the two assignments must stay below this line.
        // If the row of spin 4 has stake 2 and is marked attacked, spin 5 adds 9 * 2 = 18, one
        // stake for each of nine streets. In automatic mode spins 1 and 2 add nothing.
        if (attackedBefore && (!automatic || spin >= 3)) staked += 9 * stakeBefore;
        stakeBefore = std::stoll(f[4]);
        attackedBefore = f[9] == "1";
    }
    return staked;
}

// Works out the staked sum a second way, from the trace of a replay, and compares it with both the
// study's CSV and the run's own summary. Both methods are needed because they differ in which
// spins settle.
TEST_F(StudyCommandTest, StakedColumnAddsTheStakesOfTheAttackedSettledSpins) {
    for (const std::string method : {"auto", "manual"}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(Sim({"study", "--games", "4", "--seed", "77", "--max-spins", "3000", "--method",
                       method, "--csv", OutFile("games.csv").string()})
                      .Status,
                  0);
        for (const TCsvRow& row : CsvRows(OutFile("games.csv"))) {
            SCOPED_TRACE(row.Game);
            const TProcessResult run =
                Sim({"--random", "3000", "--seed", "77", "--game", std::to_string(row.Game),
                     "--method", method, "--trace", "-", "--json"});
            ASSERT_EQ(run.Status, 0);
            // The summary follows the trace on the last line.
            const std::string trace =
                run.Out.substr(0, run.Out.rfind('\n', run.Out.size() - 2) + 1);
            // Keeps the comparison below from passing on 0 == 0, when nothing was attacked.
            EXPECT_GT(row.Staked, 0);
            EXPECT_EQ(row.Staked, StakedFromTrace(trace, method == "auto"));
            // The summary begins where the trace ends. For an output of "a\nb\nS\n" the trace is
            // "a\nb\n", four characters, and the rest is "S\n".
            EXPECT_EQ(json::parse(run.Out.substr(trace.size()))["staked"], row.Staked);
        }
    }
}

// With risk 10 every settled spin is attacked on nine of twelve streets at a
// stake of 1: it loses 9 and wins 12 with probability 27/37, so the method
// costs exactly the wheel's 1/37 of the amount staked.
TEST_F(StudyCommandTest, AConstantStakeCostsTheWheelsEdge) {
    const int games = 200, spins = 20000;
    const json report =
        JsonReport("study", {"--games", std::to_string(games), "--max-spins", std::to_string(spins),
                             "--seed", "2024", "--risk", "10", "--base-stake", "1", "--stake-cap",
                             "1", "--stop-win", "2000000000", "--stop-loss", "2000000000"});
    // The stops lie out of reach: at 9 lost per spin, 20000 spins lose at most 180000 of the
    // 2000000000 allowed. So each game plays all its spins, and the number of settled spins is
    // known exactly.
    EXPECT_EQ(report["ends"]["unfinished"]["games"], games);
    // The first two spins of each game settle nothing, which leaves 200 * 19998 = 3999600 settled
    // spins and 35996400 staked.
    const int64_t settledSpins = int64_t{games} * (spins - 2);
    EXPECT_EQ(report["staked"], 9 * settledSpins);

    // Per settled spin the net is 12 * hit - 9, of variance 144 p (1 - p).
    const double p = 27.0 / 37.0;
    // The standard error of the mean net per spin, divided by the 9 staked and given in percent.
    // The variance is about 28.4, its root about 5.33; over the root of 3999600 that is 0.00266,
    // and a ninth of it is about 0.0296 percent.
    const double expectedError =
        100 * std::sqrt(144 * p * (1 - p) / static_cast<double>(settledSpins)) / 9;
    const double cost = report["cost"]["percent"];
    const double error = report["cost"]["standard_error_percent"];
    // Checked before the cost, because the next check takes its tolerance from this reported
    // error: one that came out far too large would let any cost pass.
    EXPECT_NEAR(error, expectedError, 0.15 * expectedError); // about 0.03 points
    // Three standard errors: a fixed seed must not sit on the 5% edge of a
    // 95% interval, which any change of generator moves.
    EXPECT_NEAR(cost, 100.0 / 37.0, 3 * error);
    // The reported interval must be the normal 95% one around the reported cost. Both sides come
    // from the same report, so the tolerance only covers rounding.
    const double halfWidth = 1.959963984540054 * error;
    EXPECT_NEAR(report["cost"]["ci95_percent"][0].get<double>(), cost - halfWidth, 1e-9);
    EXPECT_NEAR(report["cost"]["ci95_percent"][1].get<double>(), cost + halfWidth, 1e-9);
}

TEST_F(StudyCommandTest, BadInputExitsTwoWithOneLineAndLeavesNoFile) {
    const std::string csv = OutFile("games.csv").string();
    const std::string part = OutFile("games.part").string();
    const std::string plain = PlainFileInOut();
    // What the 32-bit generator's shards began with.
    const std::string old = (Base / "old.part").string();
    WriteBytes(old, R"({"format":"terzine-sim partial","version":1,"command":"study","games":5})");
    // The numeric cases sit just past a limit: 18446744073709551616 is 2^64, 9223372036854775808
    // is 2^63, and shard 3/3 is one past the last index, 2. Nearly all cases name an output, so
    // that a file created before the input was checked would be found.
    const TBadCase cases[] = {
        {"no games", {"study", "--csv", csv}},
        {"zero games", {"study", "--games", "0", "--csv", csv}},
        {"games not a number", {"study", "--games", "many", "--csv", csv}},
        {"negative games", {"study", "--games", "-5", "--csv", csv}},
        {"zero threads", {"study", "--games", "5", "--threads", "0", "--csv", csv}},
        {"threads not a number", {"study", "--games", "5", "--threads", "two", "--csv", csv}},
        {"max spins not a number", {"study", "--games", "5", "--max-spins", "1e5", "--csv", csv}},
        {"seed past 64 bits",
         {"study", "--games", "5", "--seed", "18446744073709551616", "--csv", csv}},
        {"negative seed", {"study", "--games", "5", "--seed", "-1", "--csv", csv}},
        {"games past 64 bits", {"study", "--games", "18446744073709551616", "--csv", csv}},
        {"max spins past int64",
         {"study", "--games", "5", "--max-spins", "9223372036854775808", "--csv", csv}},
        {"bad method", {"study", "--games", "5", "--method", "fast", "--csv", csv}},
        {"bad setting", {"study", "--games", "5", "--risk", "1.5", "--csv", csv}},
        {"missing settings file",
         {"study", "--games", "5", "--settings", (Base / "none.ini").string(), "--csv", csv}},
        {"unknown option", {"study", "--games", "5", "--bogus", "--csv", csv}},
        {"single-run option before study", {"--seed", "1", "study", "--games", "5", "--csv", csv}},
        {"shard without a count", {"study", "--games", "5", "--shard", "1", "--partial", part}},
        {"shard past the count", {"study", "--games", "5", "--shard", "3/3", "--partial", part}},
        {"no shards", {"study", "--games", "5", "--shard", "0/0", "--partial", part}},
        {"shard not numbers", {"study", "--games", "5", "--shard", "a/b", "--partial", part}},
        {"shard with a sign", {"study", "--games", "5", "--shard", "-1/3", "--partial", part}},
        {"partial and a report", {"study", "--games", "5", "--json", "--partial", part}},
        {"partial and a CSV", {"study", "--games", "5", "--partial", part, "--csv", csv}},
        {"merge of nothing", {"merge", "--csv", csv}},
        {"merge of a missing file", {"merge", "--csv", csv, (Base / "none.part").string()}},
        {"merge of another file", {"merge", "--csv", csv, plain}},
        {"merge of a version 1 partial", {"merge", "--csv", csv, old}},
        {"single-run option before merge", {"--seed", "1", "merge", "--csv", csv, plain}},
    };
    ExpectRefusedAsBadInput(cases);
}

// An output that cannot be written fails the run (status 1), before any game
// is played or any report is printed.
TEST_F(StudyCommandTest, UnwritableCsvExitsOneWithOneLineAndLeavesNoFile) {
    // Creates the plain file that the last case uses as if it were a folder. It is also the one
    // file counted at the end.
    PlainFileInOut();
    const TBadCase cases[] = {
        {"csv in a missing folder",
         {"study", "--games", "5", "--csv", OutFile("missing/games.csv").string()}},
        {"csv is a folder", {"study", "--games", "5", "--csv", (Base / "out").string()}},
        {"csv under a file",
         {"study", "--games", "5", "--csv", OutFile("plain/games.csv").string()}},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProcessResult run = Sim(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        // The message must name the path that failed. This takes the last argument, so --csv and
        // its path have to stay last in each case.
        EXPECT_NE(run.Err.find(c.Args.back()), std::string::npos) << run.Err;
        EXPECT_EQ(FilesInOut(), 1u) << "only the plain file may be there";
    }
}

// A study that would take hours, stopped once its first games have ended.
TEST_F(StudyCommandTest, CtrlCLeavesAPartialReportAndExits130) {
    // Far more games than can finish before the signal, so that the run is sure to be cut short.
    const std::vector<std::string> study{"study", "--games", "100000000", "--threads",
                                         "2",     "--seed",  "5"};
    const auto [jsonResult, textResult] =
        InterruptedOnceUnderWay(study, {"--json", "--csv", OutFile("games.csv").string()});

    ExpectStoppedByItsHandler(jsonResult);
    const json report = json::parse(jsonResult.Out);
    EXPECT_TRUE(report["partial"]);
    const uint64_t games = report["games"];
    EXPECT_GT(games, 0u);
    EXPECT_LT(games, 100000000u);
    EXPECT_EQ(report["games_requested"], 100000000u);
    // Adds up the games of all the ends: a game counted in the total but missing from them, or the
    // reverse, would show here.
    uint64_t counted = 0;
    for (const auto& [end, share] : report["ends"].items())
        counted += share["games"].get<uint64_t>();
    EXPECT_EQ(counted, games);

    // The CSV of an interrupted study holds exactly the games of its report.
    const std::vector<TCsvRow> rows = CsvRows(OutFile("games.csv"));
    // Fatal, because the next line reads the last row.
    ASSERT_EQ(rows.size(), games);
    // With the number of rows this shows that the games kept run on from 0: 1500 rows must end
    // with game 1499. A game finished ahead of a missing one would push the last number higher.
    EXPECT_EQ(rows.back().Game, games - 1);
    // The CSV alone: no temporary file may stay beside it.
    EXPECT_EQ(FilesInOut(), 1u);

    ExpectStoppedByItsHandler(textResult);
    // With position 0, rfind looks only at the very start, so this asks whether the text begins
    // with the word.
    EXPECT_EQ(textResult.Out.rfind("PARTIAL", 0), 0u) << textResult.Out;
}

// A shard stopped part way must not leave a file that a merge would take for
// the whole shard.
TEST_F(StudyCommandTest, CtrlCWritesNoPartialFileAndExits130) {
    const std::string part = OutFile("shard.part").string();
    // The pipe has to be open here: without one, WaitUntilUnderWay returns false at once and could
    // not tell when the shard is at work.
    TSimProcess shard({"study", "--games", "100000000", "--threads", "2", "--seed", "5", "--shard",
                       "1/4", "--partial", part},
                      IoFolder("shard"), TSimProcess::TReadyPipe::Open);
    const TProcessResult result = InterruptOnceUnderWay(shard);
    ExpectStoppedByItsHandler(result);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_NE(result.Err.find(part + " was not written"), std::string::npos) << result.Err;
    // Nothing at all may remain, neither the named file nor one still being written under another
    // name.
    EXPECT_EQ(FilesInOut(), 0u);
}

} // namespace
} // namespace terzine::test

// `terzine-sim study` run end to end, as a user runs it.

#include "SimFolderTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace terzine::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kCsvHeader = "game,seed,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked";

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

struct TCsvRow {
    uint64_t Game = 0;
    uint32_t Seed = 0;
    std::string End;
    int64_t Spins = 0, Balance = 0, MinBalance = 0, MaxBalance = 0, MaxStake = 0, Attacks = 0, Staked = 0;
};

TCsvRow ParseRow(const std::string& line) {
    const std::vector<std::string> f = SplitFields(line);
    EXPECT_EQ(f.size(), 10u) << line;
    if (f.size() != 10) return {};
    return {std::stoull(f[0]), static_cast<uint32_t>(std::stoul(f[1])), f[2], std::stoll(f[3]), std::stoll(f[4]),
            std::stoll(f[5]), std::stoll(f[6]),  std::stoll(f[7]), std::stoll(f[8]), std::stoll(f[9])};
}

class StudyCommandTest : public TSimFolderTest {
  protected:
    // A study that must succeed, its JSON report parsed.
    json StudyJson(std::vector<std::string> args) {
        args.insert(args.begin(), "study");
        args.push_back("--json");
        const TProcessResult run = Sim(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        return json::parse(run.Out);
    }

    std::vector<TCsvRow> CsvRows(const fs::path& path) const {
        const std::vector<std::string> lines = SplitLines(ReadFile(path));
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return {};
        EXPECT_EQ(lines[0], kCsvHeader);
        std::vector<TCsvRow> rows;
        for (size_t i = 1; i < lines.size(); ++i) rows.push_back(ParseRow(lines[i]));
        return rows;
    }
};

TEST_F(StudyCommandTest, ReportAndCsvAreTheSameForOneAndTwoThreads) {
    for (const std::string method : {"auto", "manual"}) {
        SCOPED_TRACE(method);
        json reports[2];
        std::string csvs[2];
        for (int threads = 1; threads <= 2; ++threads) {
            const fs::path csv = OutFile("threads" + std::to_string(threads) + ".csv");
            reports[threads - 1] = StudyJson({"--games", "400", "--max-spins", "20000", "--seed", "4294967000",
                                              "--method", method, "--threads", std::to_string(threads), "--csv",
                                              csv.string()});
            EXPECT_EQ(reports[threads - 1]["performance"]["threads"], threads);
            reports[threads - 1].erase("performance");
            csvs[threads - 1] = ReadFile(csv);
        }
        EXPECT_EQ(reports[0], reports[1]);
        EXPECT_EQ(csvs[0], csvs[1]);
        EXPECT_EQ(reports[0]["games"], 400);

        const std::vector<TCsvRow> rows = CsvRows(OutFile("threads1.csv"));
        ASSERT_EQ(rows.size(), 400u);
        for (uint64_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Game, i);
            EXPECT_EQ(rows[i].Seed, static_cast<uint32_t>(4294967000u + i));
        }
    }
}

TEST_F(StudyCommandTest, WithoutASeedTheReportedSeedRepeatsTheStudy) {
    json first = StudyJson({"--games", "50", "--max-spins", "5000"});
    json again = StudyJson({"--games", "50", "--max-spins", "5000", "--seed", first["seed"].dump()});
    first.erase("performance");
    again.erase("performance");
    EXPECT_EQ(first, again);
}

struct TSingleRunCase {
    const char* Name;
    std::vector<std::string> Options; // shared by the study and the single runs
    uint64_t MaxSpins;
    std::vector<std::string> EndsExpected;
};

// Game i of a study plays what `terzine-sim --random M --seed (S+i)` plays,
// whichever way it ends; the seeds wrap past 2^32 on the way.
TEST_F(StudyCommandTest, GameIPlaysTheSingleRunWithSeedSPlusI) {
    const TSingleRunCase cases[] = {
        {"auto", {"--method", "auto", "--stop-win", "20", "--stop-loss", "60"}, 300, {"won", "lost", "unfinished"}},
        {"manual", {"--method", "manual", "--stop-loss", "100"}, 150, {"lost", "unfinished"}},
        {"both stops at once", {"--stop-win", "0", "--stop-loss", "0"}, 100, {"won+lost"}},
    };
    const uint32_t seed = 4294967290u;
    for (const TSingleRunCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> args{"study", "--games", "16", "--seed", std::to_string(seed),
                                      "--max-spins", std::to_string(c.MaxSpins), "--csv", OutFile("games.csv").string()};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        ASSERT_EQ(Sim(args).Status, 0);
        const std::vector<TCsvRow> rows = CsvRows(OutFile("games.csv"));
        ASSERT_EQ(rows.size(), 16u);

        std::set<std::string> ends;
        for (const TCsvRow& row : rows) {
            SCOPED_TRACE(row.Game);
            std::vector<std::string> single{"--random", std::to_string(c.MaxSpins), "--seed",
                                            std::to_string(static_cast<uint32_t>(seed + row.Game)), "--json"};
            single.insert(single.end(), c.Options.begin(), c.Options.end());
            const TProcessResult run = Sim(single);
            ASSERT_EQ(run.Status, 0) << run.Err;
            const json s = json::parse(run.Out);
            EXPECT_EQ(s["end"] == "done" ? "unfinished" : s["end"].get<std::string>(), row.End);
            EXPECT_EQ(s["seed"], row.Seed);
            EXPECT_EQ(s["spins"], row.Spins);
            EXPECT_EQ(s["balance"], row.Balance);
            EXPECT_EQ(s["min_balance"], row.MinBalance);
            EXPECT_EQ(s["max_balance"], row.MaxBalance);
            EXPECT_EQ(s["max_stake"], row.MaxStake);
            EXPECT_EQ(s["attacks"], row.Attacks);
            ends.insert(row.End);
        }
        for (const std::string& end : c.EndsExpected) EXPECT_TRUE(ends.count(end)) << "no game ended " << end;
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
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = SplitFields(lines[i]);
        const int64_t spin = std::stoll(f[0]);
        if (attackedBefore && (!automatic || spin >= 3)) staked += 9 * stakeBefore;
        stakeBefore = std::stoll(f[4]);
        attackedBefore = f[9] == "1";
    }
    return staked;
}

TEST_F(StudyCommandTest, StakedColumnAddsTheStakesOfTheAttackedSettledSpins) {
    for (const std::string method : {"auto", "manual"}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(Sim({"study", "--games", "4", "--seed", "77", "--max-spins", "3000", "--method", method,
                       "--csv", OutFile("games.csv").string()})
                      .Status,
                  0);
        for (const TCsvRow& row : CsvRows(OutFile("games.csv"))) {
            SCOPED_TRACE(row.Game);
            const TProcessResult run = Sim({"--random", "3000", "--seed", std::to_string(row.Seed), "--method", method,
                                            "--trace", "-", "--json"});
            ASSERT_EQ(run.Status, 0);
            // The summary follows the trace on the last line.
            const std::string trace = run.Out.substr(0, run.Out.rfind('\n', run.Out.size() - 2) + 1);
            EXPECT_GT(row.Staked, 0);
            EXPECT_EQ(row.Staked, StakedFromTrace(trace, method == "auto"));
        }
    }
}

// With risk 10 every settled spin is attacked on nine of twelve streets at a
// stake of 1: it loses 9 and wins 12 with probability 27/37, so the method
// costs exactly the wheel's 1/37 of the amount staked.
TEST_F(StudyCommandTest, AConstantStakeCostsTheWheelsEdge) {
    const int games = 200, spins = 20000;
    const json report = StudyJson({"--games", std::to_string(games), "--max-spins", std::to_string(spins), "--seed",
                                   "2024", "--risk", "10", "--base-stake", "1", "--stake-cap", "1", "--stop-win",
                                   "2000000000", "--stop-loss", "2000000000"});
    EXPECT_EQ(report["ends"]["unfinished"]["games"], games);
    const int64_t settledSpins = int64_t{games} * (spins - 2);
    EXPECT_EQ(report["staked"], 9 * settledSpins);

    // Per settled spin the net is 12 * hit - 9, of variance 144 p (1 - p).
    const double p = 27.0 / 37.0;
    const double expectedError = 100 * std::sqrt(144 * p * (1 - p) / static_cast<double>(settledSpins)) / 9;
    const double cost = report["cost"]["percent"];
    const double error = report["cost"]["standard_error_percent"];
    EXPECT_NEAR(error, expectedError, 0.15 * expectedError); // about 0.03 points
    // A fault in the stream or in settling (hits off by one number in 37, say)
    // moves the cost by dozens of standard errors; chance moves it beyond four
    // for one seed in 16,000, where a 95% interval misses for one in 20.
    EXPECT_NEAR(cost, 100.0 / 37.0, 4 * error);
    const json& interval = report["cost"]["ci95_percent"];
    EXPECT_NEAR(interval[0].get<double>(), cost - 1.96 * error, 0.01 * error);
    EXPECT_NEAR(interval[1].get<double>(), cost + 1.96 * error, 0.01 * error);
}

TEST_F(StudyCommandTest, BadInputExitsTwoWithOneLineAndLeavesNoFile) {
    const std::string csv = OutFile("games.csv").string();
    const std::string part = OutFile("games.part").string();
    std::ofstream(OutFile("plain")).put('x');
    const TBadCase cases[] = {
        {"no games", {"study", "--csv", csv}},
        {"zero games", {"study", "--games", "0", "--csv", csv}},
        {"games not a number", {"study", "--games", "many", "--csv", csv}},
        {"negative games", {"study", "--games", "-5", "--csv", csv}},
        {"zero threads", {"study", "--games", "5", "--threads", "0", "--csv", csv}},
        {"threads not a number", {"study", "--games", "5", "--threads", "two", "--csv", csv}},
        {"max spins not a number", {"study", "--games", "5", "--max-spins", "1e5", "--csv", csv}},
        {"seed too large", {"study", "--games", "5", "--seed", "4294967296", "--csv", csv}},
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
        {"merge of another file", {"merge", "--csv", csv, OutFile("plain").string()}},
        {"single-run option before merge",
         {"--seed", "1", "merge", "--csv", csv, OutFile("plain").string()}},
    };
    ExpectRefusedAsBadInput(cases);
}

// An output that cannot be written fails the run (status 1), before any game
// is played or any report is printed.
TEST_F(StudyCommandTest, UnwritableCsvExitsOneWithOneLineAndLeavesNoFile) {
    std::ofstream(OutFile("plain")).put('x');
    const TBadCase cases[] = {
        {"csv in a missing folder", {"study", "--games", "5", "--csv", OutFile("missing/games.csv").string()}},
        {"csv is a folder", {"study", "--games", "5", "--csv", (Base / "out").string()}},
        {"csv under a file", {"study", "--games", "5", "--csv", OutFile("plain/games.csv").string()}},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProcessResult run = Sim(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
        EXPECT_NE(run.Err.find(c.Args.back()), std::string::npos) << run.Err;
        EXPECT_EQ(FilesInOut(), 1u) << "only the plain file may be there";
    }
}

// A study that would take hours, stopped after a second.
TEST_F(StudyCommandTest, CtrlCLeavesAPartialReportAndExits130) {
    const std::vector<std::string> study{"study", "--games", "100000000", "--threads", "2", "--seed", "5"};
    const auto [jsonResult, textResult] =
        InterruptedAfterASecond(study, {"--json", "--csv", OutFile("games.csv").string()});

    EXPECT_EQ(jsonResult.Status, 130) << jsonResult.Err;
    const json report = json::parse(jsonResult.Out);
    EXPECT_TRUE(report["partial"]);
    const uint64_t games = report["games"];
    EXPECT_GT(games, 0u);
    EXPECT_LT(games, 100000000u);
    EXPECT_EQ(report["games_requested"], 100000000u);
    uint64_t counted = 0;
    for (const auto& [end, share] : report["ends"].items()) counted += share["games"].get<uint64_t>();
    EXPECT_EQ(counted, games);

    // The CSV of an interrupted study holds exactly the games of its report.
    const std::vector<TCsvRow> rows = CsvRows(OutFile("games.csv"));
    ASSERT_EQ(rows.size(), games);
    EXPECT_EQ(rows.back().Game, games - 1);
    EXPECT_EQ(FilesInOut(), 1u);

    EXPECT_EQ(textResult.Status, 130) << textResult.Err;
    EXPECT_EQ(textResult.Out.rfind("PARTIAL", 0), 0u) << textResult.Out;
}

// A shard stopped part way must not leave a file that a merge would take for
// the whole shard.
TEST_F(StudyCommandTest, CtrlCWritesNoPartialFileAndExits130) {
    const std::string part = OutFile("shard.part").string();
    TSimProcess shard({"study", "--games", "100000000", "--threads", "2", "--seed", "5", "--shard",
                       "1/4", "--partial", part},
                      IoFolder("shard"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    shard.SendSignal(SIGINT);
    const TProcessResult result = shard.Wait(std::chrono::seconds(30));
    EXPECT_EQ(result.Status, 130) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_NE(result.Err.find(part + " was not written"), std::string::npos) << result.Err;
    EXPECT_EQ(FilesInOut(), 0u);
}

} // namespace
} // namespace terzine::test

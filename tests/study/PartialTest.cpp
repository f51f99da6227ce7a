// Partial files: the shards of a study written, read back and merged into the
// figures and rows of the whole study, and every file that must be refused.

#include "SameStats.h"

#include "report/StudyReport.h"
#include "runfiles/Partial.h"
#include "runfiles/SweepFiles.h"
#include "study/Sweep.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>

namespace terzine {
namespace {

namespace fs = std::filesystem;

// A seed past 32 bits; short games of both kinds of end.
TStudyConfig SmallStudy() {
    TStudyConfig config;
    // The expectations below spell out figures that follow from 40 games, such as shard 1/2
    // covering games 20 to 39 and shard 1/3 holding 13 games, so a change here must be carried
    // through to them.
    config.Games = 40;
    config.MaxSpins = 800;
    // 2^64 - 16, which neither a signed 64-bit integer nor a double can hold exactly, so a seed
    // that passes through either on its way to the file and back comes out changed.
    config.Seed = 18446744073709551600u;
    config.Threads = 2;
    return config;
}

// What one run gives: its figures, and its games in the order OnGame received them.
struct TPlayed {
    TStudyOutcome Outcome;
    std::vector<TGameResult> Games;
};

// Plays the study to its end and, when a spool is given, also writes each game to it. The stop
// flag stays false, so the run is not interrupted from here.
TPlayed Play(const TStudyConfig& config, TPartialRowSpool* rows = nullptr) {
    const std::atomic<bool> stop{false};
    TPlayed played;
    TStudyCallbacks callbacks;
    callbacks.OnGame = [&](const TGameResult& game) {
        // There is no lock, so this relies on RunStudy calling OnGame for one game at a time even
        // with two threads. The comparison of rows further down also needs the calls to come in
        // game order.
        played.Games.push_back(game);
        if (rows) rows->Write(game);
    };
    played.Outcome = RunStudy(config, stop, callbacks);
    return played;
}

// Game rows alone, without a header line, so that the rows of several shards can be joined and
// compared with those of the whole study.
std::string CsvRows(const std::vector<TGameResult>& games) {
    std::string rows;
    for (const TGameResult& game : games)
        AppendStudyCsvRow(rows, game);
    return rows;
}

class PartialTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(Folder); }

    std::string PathOf(const std::string& name) const { return (Folder / name).string(); }

    // Plays shard `index` of `count` of `whole` and writes its partial.
    std::string WriteShard(const TStudyConfig& whole, uint64_t index, uint64_t count,
                           const std::string& name) {
        // The range of games is worked out from the whole study's count, and ShardConfig then
        // narrows the study to that range. The header below still describes the whole study, which
        // is how shards are recognised as belonging together.
        TShard shard{index, count, ShardGames(index, count, whole.Games)};
        const TStudyConfig config = ShardConfig(whole, shard);
        TPartialRowSpool rows;
        const TPlayed played = Play(config, &rows);
        TOutputFile out(PathOf(name));
        // The header carries the finished figures, so it can be made only after the last game;
        // until then the rows wait in the spool.
        WritePartial(out,
                     PartialHeader(StudySweep(whole, shard),
                                   {{config.Settings, played.Outcome.Stats}},
                                   played.Outcome.Elapsed),
                     &rows);
        return PathOf(name);
    }

    // The paths come back in shard order, so element 1 is shard 1 of the split; the refusal cases
    // rely on this when they leave out or replace p[1].
    std::vector<std::string> WriteShards(const TStudyConfig& whole, uint64_t count,
                                         const std::string& prefix) {
        std::vector<std::string> paths;
        for (uint64_t k = 0; k < count; ++k)
            paths.push_back(WriteShard(whole, k, count, prefix + std::to_string(k) + ".part"));
        return paths;
    }

    // A copy of `path` with the first match of `pattern` replaced.
    std::string Edited(const std::string& path, const std::string& pattern,
                       const std::string& replacement) {
        const std::string text = test::ReadBytes(path);
        // The replacement may use $1 for the first group of the pattern, which lets a case keep
        // the start of a row and change only what follows it.
        const std::string edited = std::regex_replace(text, std::regex(pattern), replacement,
                                                      std::regex_constants::format_first_only);
        // regex_replace returns the text unchanged when nothing matches. Without this check, a
        // pattern that no longer fits the file format would hand an undamaged shard to the test.
        EXPECT_NE(edited, text) << pattern;
        // Each copy gets a number of its own, because the refusal cases are all built before the
        // first merge and a shared name would leave them with the last edit only.
        return Written("edited" + std::to_string(++Edits) + ".part", edited);
    }

    std::string Written(const std::string& name, const std::string& text) {
        test::WriteBytes(PathOf(name), text);
        return PathOf(name);
    }

    // Must stay declared before Folder, whose initial value is taken from it; members are
    // initialised in the order of their declaration.
    test::TTempDir Temp;
    const fs::path Folder{Temp.Path("partial")};
    int Edits = 0;
};

TEST_F(PartialTest, ShardsInAnyOrderMergeToTheWholeStudy) {
    const TStudyConfig whole = SmallStudy();
    const TPlayed reference = Play(whole);
    // One shard, a few, and more shards than games, some of them empty.
    for (uint64_t count : {uint64_t{1}, uint64_t{3}, uint64_t{7}, whole.Games + 3}) {
        SCOPED_TRACE(count);
        // The number of shards goes into the file names, so one round does not overwrite the files
        // of another.
        const std::string prefix = std::string("s").append(std::to_string(count)).append("-");
        std::vector<std::string> paths = WriteShards(whole, count, prefix);
        // Reversing and then rotating by half leaves the paths neither ascending nor descending:
        // three shards 0, 1, 2 become 2, 1, 0 and then 1, 0, 2.
        std::reverse(paths.begin(), paths.end());
        std::rotate(paths.begin(), paths.begin() + static_cast<long>(paths.size() / 2),
                    paths.end());
        const TMergedPartials merged = MergePartials(paths);
        ASSERT_EQ(merged.Cells.size(), 1u);
        ExpectSameStats(merged.Cells[0].Stats, reference.Outcome.Stats);
        // All games must be accounted for, and the cell must not count as interrupted merely
        // because some shards had no games to play.
        EXPECT_EQ(merged.Cells[0].GamesDone, whole.Games);
        EXPECT_FALSE(merged.Cells[0].Interrupted);
        EXPECT_EQ(merged.Study, (TPartialStudy{"study", whole.Games, whole.MaxSpins, whole.Seed,
                                               whole.Method, ""}));
        // The merged rows are the whole study's CSV, game numbers included.
        std::string rows;
        // The rows are joined in the order of merged.Shards, so they can equal the whole study's
        // only if the merge has put the shuffled shards back in game order.
        for (const TPartialFile& shard : merged.Shards)
            ForEachPartialGame(shard,
                               [&rows](const TGameResult& game) { AppendStudyCsvRow(rows, game); });
        EXPECT_EQ(rows, CsvRows(reference.Games));
    }
}

TEST_F(PartialTest, ReadingGivesBackWhatWasWritten) {
    TStudyConfig whole = SmallStudy();
    whole.Method = TMethod::Manual;
    // Five different values, so that two settings swapped in writing or reading would show in the
    // comparison below.
    whole.Settings = {7, 300, 2, 40, 8};
    const std::string path = WriteShard(whole, 1, 2, "one.part");
    const TPartialFile file = ReadPartial(path);
    EXPECT_TRUE(file.HasRows);
    EXPECT_EQ(file.Header.Study,
              (TPartialStudy{"study", 40, 800, 18446744073709551600u, TMethod::Manual, ""}));
    EXPECT_EQ(file.Header.Shard.Index, 1u);
    EXPECT_EQ(file.Header.Shard.Count, 2u);
    // The second half of 40 games numbered from 0: First belongs to the shard and End does not, so
    // it holds games 20 to 39.
    EXPECT_EQ(file.Header.Shard.Games.First, 20u);
    EXPECT_EQ(file.Header.Shard.Games.End, 40u);
    EXPECT_EQ(file.Header.Threads, 2u);
    ASSERT_EQ(file.Header.Cells.size(), 1u);
    EXPECT_EQ(file.Header.Cells[0].Settings, whole.Settings);
    // The shard is played again from the bounds just read back, so the figures can agree only if a
    // game depends on the study and its number and not on the run that plays it.
    ExpectSameStats(file.Header.Cells[0].Stats,
                    Play(ShardConfig(whole, file.Header.Shard)).Outcome.Stats);
}

// A sweep writes one cell per grid point and no rows; each cell merges on
// its own.
TEST_F(PartialTest, CellsOfASweepMergeSeparately) {
    const TStudyConfig whole = SmallStudy();
    // The two cells differ only in the last value, 2 against 9, which are the values the grid text
    // below gives for the risk.
    const TRunSettings settings[] = {{50, 1000, 1, 64, 2}, {50, 1000, 1, 64, 9}};
    std::vector<std::string> paths;
    for (uint64_t k = 0; k < 2; ++k) {
        const TShard shard{k, 2, ShardGames(k, 2, whole.Games)};
        TPartialHeader header;
        header.Study = {"sweep",    whole.Games,  whole.MaxSpins,
                        whole.Seed, whole.Method, R"({"risk":[2,9]})"};
        header.Shard = shard;
        for (const TRunSettings& cell : settings) {
            TStudyConfig config = ShardConfig(whole, shard);
            config.Settings = cell;
            // Cells are added in the order of the settings, and the checks after the merge look
            // them up by the same position.
            header.Cells.push_back({cell, Play(config).Outcome.Stats});
        }
        TOutputFile out(PathOf("sweep" + std::to_string(k) + ".part"));
        // Without a spool the file has no rows, which reading reports as HasRows being false.
        WritePartial(out, header, nullptr);
        paths.push_back(PathOf("sweep" + std::to_string(k) + ".part"));
    }
    const TMergedPartials merged = MergePartials(paths);
    EXPECT_FALSE(merged.Shards[0].HasRows);
    EXPECT_EQ(merged.Study.Grid, R"({"risk":[2,9]})");
    ASSERT_EQ(merged.Cells.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The reference for each cell is the whole study played at once with that cell's settings,
        // so figures that leaked from one cell into the other would differ from it.
        TStudyConfig config = whole;
        config.Settings = settings[i];
        ExpectSameStats(merged.Cells[i].Stats, Play(config).Outcome.Stats);
        EXPECT_EQ(merged.Settings[i], settings[i]);
    }
}

TEST_F(PartialTest, AnythingButTheShardsOfOneStudyEachOnceIsRefused) {
    const TStudyConfig whole = SmallStudy();
    const std::vector<std::string> p = WriteShards(whole, 3, "p");
    // Writes shard 1/3 of a study that differs from the others in one respect. Put between p[0]
    // and p[2] it completes the split, so that one difference is all there is to refuse.
    const auto variant = [&](const std::string& name,
                             const std::function<void(TStudyConfig&)>& change) {
        TStudyConfig other = whole;
        change(other);
        return WriteShard(other, 1, 3, name);
    };
    const std::string otherSeed = variant("seed.part", [](TStudyConfig& c) { c.Seed = 1; });
    const std::string otherGames = variant("games.part", [](TStudyConfig& c) { c.Games = 41; });
    const std::string otherSpins = variant("spins.part", [](TStudyConfig& c) { c.MaxSpins = 801; });
    const std::string otherMethod =
        variant("method.part", [](TStudyConfig& c) { c.Method = TMethod::Manual; });
    const std::string otherRisk =
        variant("risk.part", [](TStudyConfig& c) { c.Settings.RiskLevel = 7; });
    const std::string halves = WriteShard(whole, 1, 2, "half.part");
    const std::string csv = Written("games.csv", "game,end\n0,won\n");
    const std::string full = test::ReadBytes(p[1]);

    // Most cases keep shards 0/3 and 2/3 intact and put one bad file between them, so the refusal
    // has to come from that file. The patterns spell out text of this very study: "games":13 is
    // the share of shard 1/3 in 40 games. The edits to rows leave valid JSON behind, so they are
    // caught only by reading the rows as games and comparing them with the figures in the header.
    const struct {
        const char* Name;
        std::vector<std::string> Files;
        // A part of the expected message, specific enough to tell the intended refusal from one
        // for another reason.
        const char* Message;
    } cases[] = {
        {"a shard missing", {p[0], p[2]}, "shard 1/3 is missing"},
        {"a shard twice", {p[0], p[1], p[2], p[1]}, "are both shard 1/3"},
        {"shards of two splits", {p[0], halves, p[2]}, "shards 0/3 and 1/2, which overlap"},
        {"another seed",
         {p[0], otherSeed, p[2]},
         "different studies (seeds 18446744073709551600 and 1)"},
        {"more games", {p[0], otherGames, p[2]}, "different studies (40 and 41 games)"},
        {"longer games", {p[0], otherSpins, p[2]}, "different studies (at most 800 and 801 spins)"},
        {"another method",
         {p[0], otherMethod, p[2]},
         "different studies (methods auto and manual)"},
        {"other settings", {p[0], otherRisk, p[2]}, "different studies (settings"},
        {"no such file", {p[0], PathOf("none.part"), p[2]}, "none.part: No such file or directory"},
        {"cut short",
         {p[0], Written("short.part", full.substr(0, full.size() / 2)), p[2]},
         "damaged partial file (cut short or not JSON)"},
        {"a CSV file", {p[0], csv, p[2]}, "games.csv: not a terzine-sim partial file"},
        {"an empty file",
         {p[0], Written("empty.part", ""), p[2]},
         "not a terzine-sim partial file"},
        {"another JSON object",
         {p[0], Written("other.json", R"({"format":"x","version":1})"), p[2]},
         "not a terzine-sim partial file"},
        {"a newer version",
         {p[0], Edited(p[1], R"("version":2)", R"("version":3)"), p[2]},
         "version 3, written by a newer terzine-sim"},
        {"version 0",
         {p[0], Edited(p[1], R"("version":2)", R"("version":0)"), p[2]},
         "version is missing or not a version"},
        {"version 1, of the 32-bit generator",
         {p[0], Edited(p[1], R"("version":2,"generator":"philox4x32-10")", R"("version":1)"), p[2]},
         "version 1, made with the 32-bit generator"},
        {"another generator",
         {p[0], Edited(p[1], R"("generator":"philox4x32-10")", R"("generator":"mt19937")"), p[2]},
         "generator is not philox4x32-10"},
        {"a key missing",
         {p[0], Edited(p[1], R"("method":"auto",)", ""), p[2]},
         "(method is missing)"},
        {"a row changed",
         {p[0], Edited(p[1], R"(\n"(won|lost),\d+,)", "\n\"$1,1,"), p[2]},
         "the rows do not give its figures"},
        {"a row lost",
         {p[0], Edited(p[1], R"(,\n"[^"]*")", ""), p[2]},
         "the rows do not give its figures"},
        {"a row with a field too many",
         {p[0], Edited(p[1], R"(\n"(\w+),)", "\n\"$1,0,"), p[2]},
         "a row is not a game"},
        {"a row that is not text",
         {p[0], Edited(p[1], R"("rows":\[)", R"("rows":[7,)"), p[2]},
         "rows holds something else than rows"},
        {"ends that do not add up",
         {p[0], Edited(p[1], R"("unfinished":\d+)", R"("unfinished":1000)"), p[2]},
         "(cells[0].ends do not add up to the games)"},
        {"a bucket out of range",
         {p[0], Edited(p[1], R"("min_balance_depth":\[\d+)", R"("min_balance_depth":[9999999)"),
          p[2]},
         "min_balance_depth is not a list of buckets"},
        {"a sum too wide",
         {p[0],
          Edited(
              p[1], R"("balance_squares":")",
              R"("balance_squares":"9999999999999999999999999999999999999999999999999999999999)"),
          p[2]},
         "balance_squares is not a whole number in range"},
        {"a sum beyond its games",
         {p[0], Edited(p[1], R"("staked_sum":"\d+")", R"("staked_sum":"99999999999999999999999")"),
          p[2]},
         "staked_sum is not a whole number in range"},
        {"a folder", {p[0], Folder.string(), p[2]}, "Is a directory"},
        {"a negative count",
         {p[0], Edited(p[1], R"("games":13,"ends")", R"("games":-13,"ends")"), p[2]},
         "cells[0].games is out of range"},
        {"bounds of another shard",
         {p[0], Edited(p[1], R"("end_game":\d+)", R"("end_game":27)"), p[2]},
         "do not match the shard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            MergePartials(c.Files);
            // Reached only when the merge did not throw. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "merged";
        } catch (const TPartialError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.Message), std::string::npos) << message;
            // The message must fit on one line, whatever file name or damaged content it speaks
            // of.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace terzine

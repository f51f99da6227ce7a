// The per-game CSV file appears under its name only when committed.

#include "runfiles/StudyCsv.h"
#include "core/TextFile.h"
#include "runfiles/GameRow.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace terzine {
namespace {

namespace fs = std::filesystem;

class StudyCsvTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(Folder); }

    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(Folder), {}));
    }

    test::TTempDir Temp;
    const fs::path Folder{Temp.Path("csv")};
};

TEST_F(StudyCsvTest, CommitWritesTheHeaderAndTheRows) {
    const fs::path target = Folder / "games.csv";
    TStudyCsvFile csv(target.string());
    const TGameResult game{.Index = 7,
                           .End = TGameEnd::WonAndLost,
                           .Spins = 12,
                           .Balance = -3,
                           .MinBalance = -40,
                           .MaxBalance = 5,
                           .MaxStake = 6,
                           .Attacks = 7,
                           .Staked = -9};
    csv.WriteRow(game);
    csv.Commit();
    EXPECT_EQ(test::ReadBytes(target), TStudyCsvFile::Header() + "7,won+lost,12,-3,-40,5,6,7,-9\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

// Files already written name these columns: the header must not move, and
// every figure of the row table must be a column of it, in its order.
TEST(GameRowTest, TheCsvHeaderListsTheRowTable) {
    EXPECT_EQ(TStudyCsvFile::Header(),
              "game,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked\n");
    std::string columns = "game,end";
    for (const TGameRowField& field : kGameRowFields)
        columns += std::string(",") + field.Name;
    EXPECT_EQ(TStudyCsvFile::Header(), columns + "\n");
}

// A merge rebuilds the CSV and checks the figures from the rows a partial
// holds, so a row must read back to the very game, whatever its figures.
TEST(GameRowTest, ARowReadsBackAsTheGameItWasWrittenFrom) {
    const int64_t extremes[] = {0, 1, -1, INT64_MAX, INT64_MIN, INT32_MIN};
    std::vector<TGameResult> games;
    for (int end = 0; end < kGameEnds; ++end)
        for (const int64_t value : extremes) {
            TGameResult game;
            game.End = static_cast<TGameEnd>(end);
            for (const TGameRowField& field : kGameRowFields)
                game.*field.Member = value;
            game.Spins = value < 0 ? 0 : value; // a row's spins are never negative
            games.push_back(game);
        }
    // Each figure in its own place, so that two swapped columns show.
    TGameResult distinct;
    int64_t next = INT64_MAX;
    for (const TGameRowField& field : kGameRowFields)
        distinct.*field.Member = next--;
    games.push_back(distinct);
    for (const TGameResult& game : games) {
        std::string row;
        AppendGameRow(row, game);
        SCOPED_TRACE(row);
        EXPECT_EQ(GameFromRow(row), game);
    }
}

TEST(GameRowTest, WhatIsNotARowIsRefused) {
    for (const std::string_view row :
         {"", "won", "won,1,2,3,4,5,6", "won,1,2,3,4,5,6,7,8", "drawn,1,2,3,4,5,6,7",
          "won,-1,2,3,4,5,6,7", "won,1,2,3,4,5,6,9223372036854775808", "won,1,2,,4,5,6,7",
          "won,1,2,3,4,5,6,7,", "won,1,2,3,4,5,6,x"}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(GameFromRow(row), std::nullopt);
    }
}

// Rows past the buffer's size must reach the file whole and in order.
TEST_F(StudyCsvTest, RowsBeyondTheBufferArriveWholeAndInOrder) {
    const fs::path target = Folder / "games.csv";
    TStudyCsvFile csv(target.string());
    std::string expected = TStudyCsvFile::Header();
    TGameResult game;
    game.Balance = INT64_MIN;
    for (uint64_t index = 0; expected.size() < 3 * TBufferedText::kSize; ++index) {
        game.Index = index;
        csv.WriteRow(game);
        AppendStudyCsvRow(expected, game);
    }
    csv.Commit();
    EXPECT_EQ(test::ReadBytes(target), expected);
}

TEST_F(StudyCsvTest, AnUncommittedFileLeavesNothingBehind) {
    {
        TStudyCsvFile csv((Folder / "games.csv").string());
        csv.WriteRow(TGameResult{});
    }
    EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(StudyCsvTest, ATargetThatCannotBeCreatedIsRefusedAtOnce) {
    test::WriteBytes(Folder / "plain", "x");
    for (const fs::path& target :
         {Folder, Folder / "missing" / "games.csv", Folder / "plain" / "games.csv"}) {
        SCOPED_TRACE(target);
        EXPECT_THROW(TStudyCsvFile(target.string()), TIoError);
    }
    EXPECT_EQ(FilesInFolder(), 1u);
}

} // namespace
} // namespace terzine

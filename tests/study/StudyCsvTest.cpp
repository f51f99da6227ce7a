// The per-game CSV file appears under its name only when committed.

#include "runfiles/StudyCsv.h"
#include "core/TextFile.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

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
    EXPECT_EQ(test::ReadBytes(target),
              std::string(TStudyCsvFile::kHeader) + "7,won+lost,12,-3,-40,5,6,7,-9\n");
    EXPECT_EQ(FilesInFolder(), 1u);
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

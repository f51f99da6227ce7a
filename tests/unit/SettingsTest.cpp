/*
 * Runs the settings functions against real files in a temporary folder. Most tests put a game into
 * a known state, call one function with a path, then compare the five settings as one TFive and
 * the file as raw bytes, so wrong line ends and unwanted rewrites show up. The fixture starts from
 * values unlike the defaults and the fallbacks, so a field that was never set is noticed. Failing
 * saves are checked with a folder snapshot taken before and after.
 */
#include "TestSupport.h"
#include "support/SaveFailures.h"

#include "core/TextFile.h"
#include "settings/Settings.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

namespace terzine {
namespace {

using test::ReadBytes;
using test::TRecordingHost;
using test::TTempDir;
using test::WriteBytes;

// After the revision line come the kDefaults values in the member order of TFive. Loading goes by
// this order and not by the keys. CR LF is spelled out so that a byte comparison fails if either
// half of a line end is lost.
const std::string kDefaultFile = "REVISIONE = 1\r\n"
                                 "STOP WIN = 50\r\n"
                                 "STOP LOSS = 1000\r\n"
                                 "PUNTATA BASE = 1\r\n"
                                 "MAX PUNTATA = 64\r\n"
                                 "LIVELLO RISCHIO = 5\r\n";

// The members follow the order of the value lines in the file, so a braced row in a table reads
// like the file from top to bottom. The defaulted comparison covers all five, so one EXPECT_EQ
// checks them together.
struct TFive {
    int32_t StopWin, StopLoss, BaseStake, StakeCap, RiskLevel;
    bool operator==(const TFive&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of TFive. Without it a failed comparison would show only the bytes of the object.
void PrintTo(const TFive& v, std::ostream* os) {
    *os << "{" << v.StopWin << ", " << v.StopLoss << ", " << v.BaseStake << ", " << v.StakeCap
        << ", " << v.RiskLevel << "}";
}

TFive SettingsOf(const TGame& game) {
    return {game.StopWin, game.StopLoss, game.BaseStake, game.StakeCap, game.RiskLevel};
}

// Stores the values without a range check, which lets the tests use extremes such as INT32_MIN.
void Apply(TGame& game, const TFive& v) {
    game.StopWin = v.StopWin;
    game.StopLoss = v.StopLoss;
    game.BaseStake = v.BaseStake;
    game.StakeCap = v.StakeCap;
    game.RiskLevel = v.RiskLevel;
}

constexpr TFive kDefaults{50, 1000, 1, 64, 5};
// What a load gives for a line that is absent or holds no integer. Each value differs from its
// counterpart in kDefaults, so the two cannot be confused: an unreadable STOP WIN must load as 20,
// not 50.
constexpr TFive kFallbacks{20, 10, 10, 10, 10};

// A game whose settings are set to values no file case produces.
struct TSettingsFixture {
    // Game is built from Host and Rng, so both must stay declared before it: members are
    // constructed in declaration order and destroyed in reverse.
    TRecordingHost Host;
    TRandom Rng;
    TGame Game{Host, Rng};
    TTempDir Dir;
    TSettingsFixture() { Apply(Game, {-7, -7, -7, -7, -7}); }
};

// Counts the entries as well as matching the name, so a second file beside the expected one gives
// false, and so does an empty folder.
bool FolderHoldsOnly(const std::filesystem::path& folder, const std::string& name) {
    int entries = 0;
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++entries;
        found = found || entry.path().filename() == name;
    }
    return entries == 1 && found;
}

TEST(SettingsTest, DefaultsAreTheFirstStartValues) {
    TSettingsFixture f;
    SetDefaultSettings(f.Game);
    EXPECT_EQ(SettingsOf(f.Game), kDefaults);
}

TEST(SettingsTest, FormatWritesSixCrLfLinesWithPlainDecimals) {
    struct TCase {
        TFive Values;
        std::string Bytes;
    };
    // The second row checks signs and the 32-bit limits: INT32_MIN takes eleven characters and
    // must appear without grouping or padding.
    const TCase cases[] = {
        {kDefaults, kDefaultFile},
        {{-1, INT32_MIN, 0, INT32_MAX, -10},
         "REVISIONE = 1\r\nSTOP WIN = -1\r\nSTOP LOSS = -2147483648\r\nPUNTATA BASE = 0\r\n"
         "MAX PUNTATA = 2147483647\r\nLIVELLO RISCHIO = -10\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes);
        TSettingsFixture f;
        Apply(f.Game, c.Values);
        EXPECT_EQ(FormatSettings(f.Game), c.Bytes);
    }
    // Pins the literal itself, with two bytes for each line end: 15 + 15 + 18 + 18 + 18 + 21 =
    // 105.
    EXPECT_EQ(kDefaultFile.size(), 105u);
}

TEST(SettingsTest, FirstStartCallsBackThenWritesTheDefaultFile) {
    TSettingsFixture f;
    // The configuration folder does not exist yet on a fresh account.
    const std::string path = f.Dir.Path("config/terzine/MorlanVestri.ini");
    int calls = 0;
    // The callback checks the order from inside InitSettings: at that moment the defaults are in
    // the game and the file does not exist. The call count below matters, because expectations in
    // a callback that never ran could not fail.
    const bool first = InitSettings(f.Game, path, [&] {
        ++calls;
        EXPECT_FALSE(std::filesystem::exists(path))
            << "the file is written after the first-start window";
        EXPECT_EQ(SettingsOf(f.Game), kDefaults) << "defaults are set before the window shows";
    });
    EXPECT_TRUE(first);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SettingsOf(f.Game), kDefaults);
    EXPECT_EQ(ReadBytes(path), kDefaultFile);
}

TEST(SettingsTest, LaterStartLoadsTheFileWithoutCallingBack) {
    TSettingsFixture f;
    const std::string path = f.Dir.Path("MorlanVestri.ini");
    // None of these values equals the default or the fallback of its field, so a match can only
    // come from the file.
    const std::string bytes =
        "REVISIONE = 1\r\nSTOP WIN = 7\r\nSTOP LOSS = 8\r\nPUNTATA BASE = 9\r\n"
        "MAX PUNTATA = 11\r\nLIVELLO RISCHIO = 3\r\n";
    WriteBytes(path, bytes);
    int calls = 0;
    const bool first = InitSettings(f.Game, path, [&] { ++calls; });
    EXPECT_FALSE(first);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SettingsOf(f.Game), (TFive{7, 8, 9, 11, 3}));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(SettingsTest, FirstStartThatCannotWriteIsAFirstStartAgainNextTime) {
    TSettingsFixture f;
    // A plain file stands where the path needs a folder, so the folder cannot be made and the
    // write fails whatever rights the user has.
    WriteBytes(f.Dir.Path("plain"), "x");
    const std::string path = f.Dir.Path("plain/MorlanVestri.ini");
    // Both rounds use the same game and path. The failed write leaves no file behind, so the
    // second round must call back again, and the defaults stay in the game although InitSettings
    // throws.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        int calls = 0;
        EXPECT_THROW(InitSettings(f.Game, path, [&] { ++calls; }), TIoError);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(SettingsOf(f.Game), kDefaults);
    }
}

TEST(SettingsTest, LoadReadsByPositionWithFallbacks) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        TFive Values;
    };
    const std::string head = "REVISIONE = 1\r\n";
    // The revision line is passed over and the next five lines fill the fields in order. "STOP WIN
    // == 75" leaves "= 75" after the first equals sign, which is no integer, so the result is 20.
    // 2147483648 is one too large and gives 10, while $FFFFFFFF is read as a 32-bit pattern and
    // gives -1. In the row with LF ends and one final CR LF, the whole file counts as the revision
    // line, so all five fields fall back.
    const TCase cases[] = {
        {"the saved defaults", kDefaultFile, kDefaults},
        {"not an integer takes the fallback, not the default",
         head + "STOP WIN = abc\r\nSTOP LOSS = 1000\r\nPUNTATA BASE = 1\r\nMAX PUNTATA = "
                "64\r\nLIVELLO RISCHIO = 5\r\n",
         {20, 1000, 1, 64, 5}},
        {"only the first line", head, kFallbacks},
        {"empty file", "", kFallbacks},
        {"keys are not compared",
         head + "STOP LOSS = 1000\r\nSTOP WIN = 50\r\nPUNTATA BASE = 1\r\nMAX PUNTATA = "
                "64\r\nLIVELLO RISCHIO = 5\r\n",
         {1000, 50, 1, 64, 5}},
        {"any key text", head + "A = 1\r\nB = 2\r\n = 3\r\nXYZ= 4\r\n=5\r\n", {1, 2, 3, 4, 5}},
        {"line without equals sign is all value", head + "75\r\n  -4  \r\n", {75, -4, 10, 10, 10}},
        {"text after the first equals sign", head + "STOP WIN == 75\r\nSTOP LOSS = 5 = 6\r\n",
         kFallbacks},
        {"blanks and tabs around the value",
         head + "STOP WIN =\t 75 \t\r\nSTOP LOSS=80\r\nPUNTATA BASE =   2\t\r\n",
         {75, 80, 2, 10, 10}},
        {"values outside the usual range are kept",
         head + "STOP WIN = -50\r\nSTOP LOSS = -1\r\nPUNTATA BASE = 100\r\nMAX PUNTATA = "
                "0\r\nLIVELLO RISCHIO = 0\r\n",
         {-50, -1, 100, 0, 0}},
        {"32-bit limits",
         head + "STOP WIN = 2147483647\r\nSTOP LOSS = -2147483648\r\nPUNTATA BASE = 2147483648\r\n"
                "MAX PUNTATA = -2147483649\r\nLIVELLO RISCHIO = $FFFFFFFF\r\n",
         {INT32_MAX, INT32_MIN, 10, 10, -1}},
        {"lines after the sixth are ignored",
         kDefaultFile + "LIVELLO RISCHIO = 3\r\nSTOP WIN = 1\r\n", kDefaults},
        {"LF ends the lines of a file without CR",
         "REVISIONE = 1\nSTOP WIN = 50\nSTOP LOSS = 1000\nPUNTATA BASE = 1\nMAX PUNTATA = "
         "64\nLIVELLO RISCHIO = 5\n",
         {50, 1000, 1, 64, 5}},
        {"with a CR anywhere, a lone LF stays inside its line",
         "REVISIONE = 1\nSTOP WIN = 50\nSTOP LOSS = 1000\nPUNTATA BASE = 1\nMAX PUNTATA = "
         "64\nLIVELLO RISCHIO = 5\r\n",
         kFallbacks},
        {"CR alone ends lines",
         "REVISIONE = 1\rSTOP WIN = 1\rSTOP LOSS = 2\rPUNTATA BASE = 3\rMAX PUNTATA = 4\rLIVELLO "
         "RISCHIO = 5",
         {1, 2, 3, 4, 5}},
        {"revision value is never read",
         "REVISIONE = 7\r\nSTOP WIN = 1\r\nSTOP LOSS = 2\r\nPUNTATA BASE = 3\r\nMAX PUNTATA = "
         "4\r\nLIVELLO RISCHIO = 5\r\n",
         {1, 2, 3, 4, 5}},
        {"byte 26 ends the file",
         head + "STOP WIN = 1\r\nSTOP LOSS = 2\x1a\r\nPUNTATA BASE = 3\r\n",
         {1, 2, 10, 10, 10}},
        {"last line without its end", head + "STOP WIN = 1\r\nSTOP LOSS = 2", {1, 2, 10, 10, 10}},
        {"blank lines take the fallback",
         head + "\r\n\r\nPUNTATA BASE = 3\r\n",
         {20, 10, 3, 10, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new fixture for each case keeps values loaded by an earlier row from passing for the
        // result of this one.
        TSettingsFixture f;
        const std::string path = f.Dir.Path("MorlanVestri.ini");
        WriteBytes(path, c.Bytes);
        LoadSettings(f.Game, path);
        EXPECT_EQ(SettingsOf(f.Game), c.Values);
        EXPECT_EQ(ReadBytes(path), c.Bytes) << "loading never rewrites the file";
    }
}

TEST(SettingsTest, SaveRewritesTheWholeFileAndLoadsBackTheSameValues) {
    const TFive values[] = {
        kDefaults,
        {0, 0, 0, 0, 0},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
        {-1, -2, -3, -4, 99},
    };
    for (const TFive& v : values) {
        SCOPED_TRACE(testing::PrintToString(v));
        TSettingsFixture f;
        const std::string path = f.Dir.Path("MorlanVestri.ini");
        // An old file with a different revision and extra lines.
        WriteBytes(path, "REVISIONE = 7\r\n" + std::string(500, 'x') + "\r\nmore\r\n");
        Apply(f.Game, v);
        SaveSettings(f.Game, path);
        // The old file was longer than any text saved here, so a save that wrote over it without
        // cutting it would leave a tail and fail this comparison.
        EXPECT_EQ(ReadBytes(path), FormatSettings(f.Game));
        // Wipes the fields before loading, so the next comparison sees what the file gave back and
        // not what was set above.
        Apply(f.Game, {-7, -7, -7, -7, -7});
        LoadSettings(f.Game, path);
        EXPECT_EQ(SettingsOf(f.Game), v);
        EXPECT_TRUE(FolderHoldsOnly(f.Dir.Path(""), "MorlanVestri.ini"))
            << "a temporary file was left";
    }
}

TEST(SettingsTest, SaveCreatesMissingFolders) {
    TSettingsFixture f;
    Apply(f.Game, {1, 2, 3, 4, 5});
    const std::string path = f.Dir.Path("a/b/c/MorlanVestri.ini");
    SaveSettings(f.Game, path);
    EXPECT_EQ(ReadBytes(path), FormatSettings(f.Game));
}

// Passes only if the action throws TIoError; any other exception leaves this function. The reason
// is compared as the text of strerror, so the check does not depend on the language of the system
// messages. ADD_FAILURE does not return, so a caller's loop goes on to its next case.
void ExpectIoErrorNaming(const std::function<void()>& action, const std::string& path, int reason) {
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const TIoError& error) {
        const std::string text = error.what();
        EXPECT_EQ(error.Path(), path);
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find(std::strerror(reason)), std::string::npos) << text;
    }
}

// Every way a save can fail but a missing folder, which a save makes: the
// report names the path and the reason, and nothing that was there changes;
// no temporary file is left.
TEST(SettingsTest, SaveThatFailsNamesThePathAndTheReasonAndChangesNothing) {
    TSettingsFixture f;
    Apply(f.Game, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
    for (const test::TSaveFailure& c : test::SetUpSaveFailures(f.Dir.Path(""))) {
        if (c.MissingFolder) continue;
        SCOPED_TRACE(c.Name);
        // Taken anew for each case, after all the failures have been set up, so it holds exactly
        // what the failing save finds.
        const std::string before = test::FolderSnapshot(f.Dir.Path(""));
        c.Attempt(
            [&] { ExpectIoErrorNaming([&] { SaveSettings(f.Game, c.Path); }, c.Path, c.Reason); });
        EXPECT_EQ(test::FolderSnapshot(f.Dir.Path("")), before);
    }
}

TEST(SettingsTest, FilePathFollowsTheConfigurationFolder) {
    const test::TXdgVariable xdg("XDG_CONFIG_HOME", ".config");
    for (const test::TXdgCase& c : xdg.Cases()) {
        SCOPED_TRACE(c.Name);
        xdg.Apply(c);
        // Asked again after each Apply, so the path has to follow the environment of that moment;
        // a path remembered from an earlier case would fail once the folder differs.
        EXPECT_EQ(SettingsFilePath(), c.Folder + "/MorlanVestri.ini");
    }
}

} // namespace
} // namespace terzine

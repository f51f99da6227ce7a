/*
 * Checks that each line of a spin file gives one draw, and that lines made by AppendSpinListLine
 * read back as the same numbers. The cases write raw bytes, open the file and draw until AtEnd,
 * then compare the whole list. The number and street lines are compared as literal text, blanks
 * included.
 */
#include "TestSupport.h"

#include "input/SpinFile.h"
#include "input/SpinLines.h"

#include <vector>

namespace terzine {
namespace {

using test::TTempDir;
using test::WriteBytes;

// A line that gives this value is still used up, so it takes a place in the expected lists.
constexpr int32_t kNoSpin = TSpinFile::kNoSpin;

// Every draw until the one that meets the end of the file.
std::vector<int32_t> DrawAll(TSpinFile& file) {
    // AtEnd is asked before each draw, so an empty file gives an empty list and not one kNoSpin.
    std::vector<int32_t> draws;
    while (!file.AtEnd())
        draws.push_back(file.ReadSpin());
    return draws;
}

std::string SavedSpins(const std::vector<int32_t>& numbers) {
    std::string bytes;
    for (int32_t n : numbers)
        AppendSpinListLine(bytes, n);
    return bytes;
}

TEST(SpinFileTest, EachDrawReadsOneLine) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<int32_t> Draws;
    };
    // Numbers from 0 to 36 are spins. $24 is hexadecimal for 36 and passes; $25 is 37 and does
    // not. In "5\n7\r\n9\r\n" the CR makes "5\n7" a single line, which is no integer, so the draws
    // are kNoSpin and 9.
    const TCase cases[] = {
        {"saved lines with blanks", SavedSpins({5, 0, 10, 36, 2}), {5, 0, 10, 36, 2}},
        {"bare numbers", "1\r\n2\r\n3", {1, 2, 3}},
        {"not integers give no spin",
         "\r\n7a\r\nabc\r\n1 2\r\n   \r\n4\r\n",
         {kNoSpin, kNoSpin, kNoSpin, kNoSpin, kNoSpin, 4}},
        {"signs", "+5\r\n-3\r\n-0\r\n", {5, kNoSpin, 0}},
        {"numbers off the wheel give no spin",
         "37\r\n99\r\n2147483647\r\n2147483648\r\n36\r\n",
         {kNoSpin, kNoSpin, kNoSpin, kNoSpin, 36}},
        {"hexadecimal", "$24\r\n$25\r\n$FFFFFFFF\r\n", {36, kNoSpin, kNoSpin}},
        {"tabs and blanks around", "\t 7 \t\r\n", {7}},
        {"blank lines at the end delay the end", "5\r\n\r\n\r\n", {5, kNoSpin, kNoSpin}},
        {"LF ends the lines of a file without CR", "5\n7\n", {5, 7}},
        {"with a CR anywhere, a lone LF stays inside its line", "5\n7\r\n9\r\n", {kNoSpin, 9}},
        {"one number and LF", "5\n", {5}},
        {"empty file", "", {}},
        {"byte 26 mid-file",
         "1\r\n2\x1a"
         "3\r\n4\r\n",
         {1, 2}},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Path("spins.txt");
        WriteBytes(path, c.Bytes);
        TSpinFile file = TSpinFile::Open(path);
        EXPECT_EQ(DrawAll(file), c.Draws);
        EXPECT_TRUE(file.AtEnd());
        file.Close();
    }
}

TEST(SpinFileTest, MissingFileIsAnErrorNamingIt) {
    TTempDir dir;
    const std::string path = dir.Path("none.txt");
    try {
        TSpinFile::Open(path);
        FAIL() << "no error";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.Path(), path);
    }
}

TEST(SpinLinesTest, NumberAndStreetLines) {
    struct TCase {
        int32_t Number;
        std::string NumberLine;
        std::string StreetLine;
    };
    // A street holds three numbers: 10 to 12 are street 4, and 36 ends street 12. Zero gives
    // street 0. The indent sets the column: none for red, 8 blanks for zero, 15 for black.
    const TCase cases[] = {
        {0, "        0", "  0"},
        {1, "1", "  1"},
        {2, "               2", "  1"},
        {10, "               10", "  4"},
        {11, "               11", "  4"},
        {19, "19", "  7"},
        {35, "               35", "  12"},
        {36, "36", "  12"},
        // Off the wheel: the black column, never a look-up past the colour table.
        {37, "               37", "  0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("number " + std::to_string(c.Number));
        EXPECT_EQ(NumberLine(c.Number), c.NumberLine);
        EXPECT_EQ(StreetLine(c.Number), c.StreetLine);
    }
}

TEST(SpinLinesTest, SavedSpinListOfThreeSpins) {
    const std::string expected = "5\r\n"
                                 "        0\r\n"
                                 "               10\r\n";
    // With indents of 0, 8 and 15 blanks and CR LF on each line, the sizes are 3 + 11 + 19 = 33.
    EXPECT_EQ(expected.size(), 33u);
    EXPECT_EQ(SavedSpins({5, 0, 10}), expected);
}

} // namespace
} // namespace terzine

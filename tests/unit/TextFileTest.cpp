/*
 * Pins the rules by which TTextLineReader cuts bytes into lines. In a file, a CR anywhere before
 * byte 26 makes CR or CR LF the line end, and otherwise LF is; byte 26 ends the input. Most tests
 * write raw bytes to a temporary file and read them back, while others use a borrowed stream or a
 * pipe, where only the first line end can decide. Failing opens and the number text after a
 * separator are checked as well.
 */
#include "TestSupport.h"

#include "core/Text.h"
#include "core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace terzine {
namespace {

using test::TTempDir;
using test::WriteBytes;

// Asks for the end before each line, so a final line end adds no empty line: "12\r\n34\r\n" gives
// two lines, not three. The reader is left at its end, where the first test goes on reading.
std::vector<std::string> ReadAllLines(TTextLineReader& reader) {
    std::vector<std::string> lines;
    while (!reader.AtEnd())
        lines.push_back(reader.ReadLine());
    return lines;
}

TEST(TextLineReaderTest, SplitsLinesByTheProgramsRules) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    // In "1\r\r\n2" the first CR ends "1" and the CR LF ends an empty line. In "1\n2\x1a\r\n" the
    // CR lies behind the end mark, so LF still splits the lines. The rows of 200000 bytes put the
    // deciding byte far from the start, out of reach of a short look-ahead. Literals are split
    // after \x1a because a hex escape would take in the digits that follow. The lengths 7 and 5
    // keep the zero byte, where a plain literal would be cut.
    const TCase cases[] = {
        {"CR LF", "12\r\n34\r\n", {"12", "34"}},
        {"CR alone", "12\r34\r", {"12", "34"}},
        {"lone LF belongs to a line of a file with a CR", "12\n34\r\n56\r\n", {"12\n34", "56"}},
        {"LF before CR belongs to the line", "12\n\r\n34", {"12\n", "34"}},
        {"LF ends the lines of a file without CR", "12\n34\n", {"12", "34"}},
        {"LF, last line without end", "12\n34", {"12", "34"}},
        {"LF, empty lines count", "\n\n5\n", {"", "", "5"}},
        {"a CR after byte 26 is not read", "1\n2\x1a\r\n", {"1", "2"}},
        {"a CR far down decides", std::string(200000, '\n') + "\r", {std::string(200000, '\n')}},
        {"a long LF file", std::string(200000, '7') + "\n8\n", {std::string(200000, '7'), "8"}},
        {"CR CR LF leaves an empty line", "1\r\r\n2", {"1", "", "2"}},
        {"empty lines count", "\r\n\r\n5\r\n", {"", "", "5"}},
        {"last line without end", "12\r\n34", {"12", "34"}},
        {"no line end at all", "abc", {"abc"}},
        {"empty file", "", {}},
        {"byte 26 ends the file",
         "1\r\n\x1a"
         "2\r\n",
         {"1"}},
        {"byte 26 mid-line ends line and file",
         "1\r\n23\x1a"
         "45\r\n6\r\n",
         {"1", "23"}},
        {"byte 26 first",
         "\x1a"
         "1\r\n",
         {}},
        {"byte 26 right after CR", "1\r\x1a\n2", {"1"}},
        {"other control bytes are kept",
         std::string("a\0b\tc\r\n", 7),
         {std::string("a\0b\tc", 5)}},
        {"long line", std::string(100000, 'x') + "\r\n", {std::string(100000, 'x')}},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.Path("lines.txt");
        WriteBytes(path, c.Bytes);
        TTextLineReader reader = TTextLineReader::Open(path);
        EXPECT_EQ(ReadAllLines(reader), c.Lines);
        // Past the end: empty lines, no error, and the end stays the end.
        EXPECT_EQ(reader.ReadLine(), "");
        EXPECT_EQ(reader.ReadLine(), "");
        EXPECT_TRUE(reader.AtEnd());
        reader.Close();
    }
}

TEST(TextLineReaderTest, EndIsNoticedOnlyAfterTheLastLineIsRead) {
    TTempDir dir;
    const std::string path = dir.Path("two.txt");
    WriteBytes(path, "5\r\n7\r\n");
    TTextLineReader reader = TTextLineReader::Open(path);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_FALSE(reader.AtEnd()) << "asking twice reads nothing";
    EXPECT_EQ(reader.ReadLine(), "5");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "7");
    // The last CR LF was used up together with "7", so no empty third line is left.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TextLineReaderTest, ReadingWithoutAskingForTheEndGivesEmptyLinesAfterIt) {
    TTempDir dir;
    const std::string path = dir.Path("short.txt");
    WriteBytes(path, "REVISIONE = 1\r\nSTOP WIN = 5");
    TTextLineReader reader = TTextLineReader::Open(path);
    EXPECT_EQ(reader.ReadLine(), "REVISIONE = 1");
    EXPECT_EQ(reader.ReadLine(), "STOP WIN = 5");
    // A caller that reads a fixed number of lines can do so without asking for the end: here two
    // lines exist, and the other four of six come back empty.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reader.ReadLine(), "");
}

TEST(TextLineReaderTest, OpenFailuresNameThePathAndTheReason) {
    TTempDir dir;
    WriteBytes(dir.Path("plain.txt"), "1\r\n");
    struct TCase {
        const char* Name;
        std::string Path;
        int Reason;
    };
    // On Linux a folder can be opened for reading and fail only at the first read, so the EISDIR
    // row needs Open itself to find this out.
    const TCase cases[] = {
        {"missing file", dir.Path("missing.txt"), ENOENT},
        {"missing folder", dir.Path("no-such-folder/spins.txt"), ENOENT},
        {"folder instead of file", dir.Path(""), EISDIR},
        {"file used as folder", dir.Path("plain.txt/spins.txt"), ENOTDIR},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            TTextLineReader::Open(c.Path);
            // Not FAIL, which would return from the test and skip the remaining cases.
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const TIoError& error) {
            EXPECT_EQ(error.Path(), c.Path);
            EXPECT_NE(std::string(error.what()).find(c.Path), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(std::strerror(c.Reason)), std::string::npos)
                << error.what();
        }
    }
}

TEST(TextLineReaderTest, NumberTextTakesWhatFollowsTheFirstSeparator) {
    struct TCase {
        std::string Line;
        char Separator;
        std::optional<int32_t> Value;
    };
    const std::string longKey(1 << 20, 'K');
    // "STOP WIN=40=5" leaves "40=5", which is no integer. A line without the separator is taken
    // whole, so "  41  " gives 41, and " 43 = 44" with '\0' as separator gives nothing. In the
    // long row the key, the blanks and the tabs each fill 1048576 bytes, and 42 must still come
    // out.
    const TCase cases[] = {
        {"STOP WIN = 40", '=', 40},
        {"STOP WIN=40=5", '=', std::nullopt},
        {"  41  ", '=', 41},
        {"KEY =", '=', std::nullopt},
        {longKey + " = " + std::string(1 << 20, ' ') + "42" + std::string(1 << 20, '\t'), '=', 42},
        {" 43 = 44", '\0', std::nullopt},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line.substr(0, 20));
        const std::string path = dir.Path("values.txt");
        WriteBytes(path, c.Line + "\r\n" + c.Line);
        TTextLineReader reader = TTextLineReader::Open(path);
        EXPECT_EQ(ParseInt(reader.ReadNumberText(c.Separator)), c.Value) << "a line with its end";
        EXPECT_EQ(ParseInt(reader.ReadNumberText(c.Separator)), c.Value) << "the last line";
        EXPECT_EQ(reader.ReadNumberText(c.Separator), "") << "past the end";
    }
}

TEST(TextLineReaderTest, BorrowedStreamFollowsTheSameRulesAndStaysOpen) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // The CR after "5" keeps the earlier LF inside its line, and the "7" behind byte 26 must not
    // be read.
    std::fputs("4\n5\r6\x1a"
               "7",
               stream);
    // Writing left the position at the end, and C requires a reposition between writing to a
    // stream and reading from it.
    std::rewind(stream);
    {
        TTextLineReader reader = TTextLineReader::Borrow(stream, "-");
        EXPECT_EQ(reader.Name(), "-");
        EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"4\n5", "6"}));
        // Neither this call nor the destructor at the end of the block may close the borrowed
        // stream, which is used and closed below.
        reader.Close();
    }
    // The caller still owns the stream.
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(stream), '4');
    std::fclose(stream);
}

// A pipe cannot be read twice: its first line end decides, and the line
// is given out as soon as it is there.
TEST(TextLineReaderTest, APipesFirstLineEndDecides) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    // In "4\r\n5\n6\r\n" the first line end is CR LF, so the later LF stays inside "5\n6".
    const TCase cases[] = {
        {"LF", "4\n5\n", {"4", "5"}},
        {"CR LF", "4\r\n5\n6\r\n", {"4", "5\n6"}},
        {"byte 26 first",
         "\x1a"
         "4\r\n",
         {}},
        {"empty", "", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // Nothing reads yet, so the bytes have to fit into the pipe's buffer; a very long case
        // would block here.
        ASSERT_EQ(::write(ends[1], c.Bytes.data(), c.Bytes.size()),
                  static_cast<ssize_t>(c.Bytes.size()));
        ::close(ends[1]);
        // The write end is already closed, so the reader can meet an end of file instead of
        // waiting for more bytes. The stream takes over ends[0], and fclose below releases it.
        std::FILE* stream = ::fdopen(ends[0], "rb");
        ASSERT_NE(stream, nullptr);
        TTextLineReader reader = TTextLineReader::Borrow(stream, "-");
        EXPECT_EQ(ReadAllLines(reader), c.Lines);
        // The reader is destroyed after this call, so its destructor must leave a borrowed stream
        // alone.
        std::fclose(stream);
    }
}

} // namespace
} // namespace terzine

// terzine-sim's --html pages, run end to end: well-formed and self-contained,
// holding the numbers of --json, refused beside another output on standard
// output, and drawn by a browser.

#include "SimFolderTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

namespace terzine::test {
namespace {

using nlohmann::json;

// A page and the command line that writes it, without --html.
struct TPageCase {
    const char* Name;
    // The subcommand, where there is one, comes first, so tests add their own options at the end.
    std::vector<std::string> Args;
};

// Asks the shell whether it can find the command; exit status 0 means it can. The name goes in
// unquoted, so it must be a plain word.
bool HasTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Appended piece by piece: GCC 12 at -O3 takes a literal + temporary string
// for an overlapping copy (-Werror=restrict).
std::string Quoted(const std::filesystem::path& path) {
    // Single quotes keep the shell from reading <, &, spaces or double quotes in the path. A
    // single quote inside the path would end the quoting, so a caller with such a name must spell
    // it as '\'' beforehand.
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

class HtmlPageTest : public TSimFolderTest {
  protected:
    // Writes the page of `args` with its report alongside, and returns the page.
    std::string Page(std::vector<std::string> args, const std::string& name) {
        const std::filesystem::path page = OutFile(name + ".html");
        args.insert(args.end(), {"--html", page.string()});
        const TProcessResult run = Sim(args);
        // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return without a value
        // and can't be used in a function that returns a string.
        EXPECT_EQ(run.Status, 0) << run.Err;
        return ReadBytes(page);
    }

    // Two shards of a study or sweep merged: the merge command's arguments.
    std::vector<std::string> Shards(std::vector<std::string> args, const std::string& name) {
        // Plays shards 0/2 and 1/2 of the same command, each into its own partial file, and
        // returns "merge" followed by the two paths. The name keeps the files of different callers
        // apart: "study" gives study-0.part and study-1.part under Base.
        std::vector<std::string> merge = {"merge"};
        for (const char* shard : {"0/2", "1/2"}) {
            const std::string partial =
                (Base / (name + "-" + std::string(1, shard[0]) + ".part")).string();
            // A fresh copy for each shard, so the second run doesn't inherit the first one's
            // --shard and --partial.
            std::vector<std::string> played = args;
            played.insert(played.end(), {"--shard", shard, "--partial", partial});
            EXPECT_EQ(Sim(played).Status, 0);
            merge.push_back(partial);
        }
        return merge;
    }

    std::vector<TPageCase> Cases() {
        return {
            {"single run", {"--random", "3000", "--seed", "7", "--ignore-stops"}},
            {"replayed game", {"--random", "100000", "--seed", "1", "--game", "3"}},
            {"study", {"study", "--games", "400", "--seed", "1", "--quiet"}},
            {"study with exact",
             {"study", "--games", "300", "--seed", "2", "--quiet", "--exact", "--max-spins",
              "400"}},
            {"manual study",
             {"study", "--games", "200", "--seed", "3", "--quiet", "--method", "manual"}},
            {"sweep of one list",
             {"sweep", "--games", "60", "--seed", "1", "--quiet", "--risk", "2..6"}},
            {"sweep of two lists",
             {"sweep", "--games", "60", "--seed", "1", "--quiet", "--risk", "2,8", "--stake-cap",
              "16,32,64"}},
            {"sweep of three lists",
             {"sweep", "--games", "40", "--seed", "1", "--quiet", "--risk", "3,9", "--stop-win",
              "20,50", "--stake-cap", "16,64"}},
            {"merged study",
             Shards({"study", "--games", "300", "--seed", "5", "--quiet"}, "study")},
            {"merged sweep", Shards({"sweep", "--games", "50", "--seed", "5", "--quiet", "--risk",
                                     "4,7", "--stake-cap", "8,64"},
                                    "sweep")},
            {"exact", {"exact", "--max-spins", "2000", "--quiet"}},
            {"sweep of one list with exact", SweepWithExact(kOneListWithExact)},
            {"sweep of two lists with exact", SweepWithExact(kTwoListsWithExact)},
            {"sweep of exact figures alone", ExactSweep({"--risk", "7,8"})},
            {"heat maps of exact figures alone",
             ExactSweep({"--risk", "7,8", "--stake-cap", "8,16", "--stop-loss", "200,400"})},
        };
    }

    // A sweep of no games over `lists`, small enough to solve at once.
    static std::vector<std::string> ExactSweep(const std::vector<std::string>& lists) {
        // The lists go in after the fixed options, so a caller can pass further options through
        // them too, as the test with --threads does.
        std::vector<std::string> args = {"sweep",       "--games", "0",      "--exact",
                                         "--max-spins", "500",     "--quiet"};
        args.insert(args.end(), lists.begin(), lists.end());
        return args;
    }

    // A sweep of a few games beside each cell's exact answer; `more` holds
    // its lists and may give the seed.
    static std::vector<std::string> SweepWithExact(const std::vector<std::string>& more) {
        std::vector<std::string> args = {"sweep",       "--games", "300",    "--exact",
                                         "--max-spins", "500",     "--quiet"};
        if (std::find(more.begin(), more.end(), "--seed") == more.end())
            args.insert(args.end(), {"--seed", "1"});
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // With seed 1 the exact lost share of cell 2 lies outside its interval,
    // and the chains of the cells of no stop loss are over the limit.
    inline static const std::vector<std::string> kTwoListsWithExact = {
        "--risk", "2..8", "--stop-loss", "200,2000000000"};
    // With seed 6 the exact won share of cell 4 lies outside its interval.
    inline static const std::vector<std::string> kOneListWithExact = {"--seed", "6", "--risk",
                                                                      "2..8"};
};

// Every figure the page ties to the JSON report: a cell's own pointer
// (data-json), or a sweep row's pointer and the figure's place under it
// (data-key), with the exact value.
std::vector<std::pair<std::string, double>> PageFigures(const std::string& page) {
    // Walks the row and cell tags in page order and remembers the pointer of the latest row for
    // the cells after it. The attributes are matched only directly after the tag name and in the
    // order data-json, data-key, data-value; a tag written otherwise still matches, but its figure
    // is lost.
    std::vector<std::pair<std::string, double>> figures;
    static const std::regex tag(
        R"re(<(tr|td)( data-json="([^"]*)")?( data-key="([^"]*)")?( data-value="([^"]*)")?)re");
    std::string row;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1] == "tr") {
            // A row without data-json empties the prefix, so its cells can't pick up the pointer
            // of an earlier row.
            row = m[3];
            continue;
        }
        // Cells without an exact value, such as plain text, tie to nothing in the report.
        if (!m[7].matched) continue;
        // A cell's own pointer wins. Otherwise the two parts are joined: row "/cells/2" and key
        // "exact/cost/percent" give "/cells/2/exact/cost/percent".
        const std::string pointer = m[3].matched ? m[3].str() : row + "/" + m[5].str();
        figures.emplace_back(pointer, std::stod(m[7]));
    }
    return figures;
}

TEST_F(HtmlPageTest, EveryPageIsWellFormedAndSelfContained) {
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
    for (const TPageCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::string page = Page(c.Args, "page");
        const std::filesystem::path path = OutFile("page.html");
        // With --noout xmllint only parses the file and sets its exit status, so an unclosed tag
        // or a bare ampersand fails here.
        EXPECT_EQ(std::system(("xmllint --noout " + Quoted(path)).c_str()), 0);
        // The search covers the whole text, so even an SVG namespace declaration, which contains
        // "http:", would fail. Inline SVG in an HTML page needs none.
        EXPECT_EQ(page.find("http:"), std::string::npos);
        EXPECT_EQ(page.find("https:"), std::string::npos);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_NE(page.find("<svg"), std::string::npos);
        EXPECT_NE(page.find("@media print"), std::string::npos);
        EXPECT_NE(page.find("id=\"manifest\""), std::string::npos);
        EXPECT_NE(page.find("id=\"timing\""), std::string::npos);
    }
}

TEST_F(HtmlPageTest, TextFromTheCommandLineIsEscaped) {
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
    // The name holds all five characters that are special in XML: <, >, &, the double quote and
    // the apostrophe.
    const std::filesystem::path odd = OutFile("a<b>&\"c'.html");
    ASSERT_EQ(Sim({"--random", "50", "--seed", "1", "--html", odd.string()}).Status, 0);
    // The name is spelled again for the shell: '\'' closes the quoted text, adds an escaped
    // apostrophe and opens the quotes again, so the argument reaches xmllint as the file's real
    // name.
    EXPECT_EQ(std::system(
                  ("xmllint --noout " + Quoted(odd.parent_path() / "a<b>&\"c'\\''.html")).c_str()),
              0);
    // The searched text stops at the c, which leaves open how the page escapes the apostrophe
    // after it.
    EXPECT_NE(ReadBytes(odd).find("a&lt;b&gt;&amp;&quot;c"), std::string::npos);
}

// A path may hold any bytes but / and NUL: bytes that start no UTF-8
// character, sequences cut short, control characters. The page names its
// command line and its files, so each such byte must come out as U+FFFD.
TEST_F(HtmlPageTest, PagesStayWellFormedWhateverBytesPathsHold) {
    if (!HasTool("xmllint")) GTEST_SKIP() << "xmllint is not installed (Debian: libxml2-utils)";
    // In order: two bytes that start no character, a three-byte sequence missing its last byte, a
    // four-byte one missing its last, two control characters, and a valid two-byte letter that
    // must survive.
    const std::string odd = "r\xFF\xFE-\xE2\x82-\xF0\x9F\x8E-\x01\x1B-\xC3\xA8";
    // FF and FE must give one U+FFFD each, not one for the pair. EF BF BD is that character in
    // UTF-8.
    const std::string replaced = "r\xEF\xBF\xBD\xEF\xBF\xBD-";
    const std::vector<TPageCase> cases = {
        {"study", {"study", "--games", "20", "--seed", "1", "--quiet"}},
        {"merged study",
         Shards({"study", "--games", "40", "--seed", "5", "--quiet"}, "study-" + odd)},
        {"sweep", {"sweep", "--games", "20", "--seed", "1", "--quiet", "--risk", "2,8"}},
        {"exact", {"exact", "--max-spins", "500", "--quiet"}},
    };
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string page = Page(c.Args, odd);
        EXPECT_EQ(std::system(("xmllint --noout " + Quoted(OutFile(odd + ".html"))).c_str()), 0);
        EXPECT_NE(page.find(replaced), std::string::npos);
        EXPECT_NE(page.find("\xC3\xA8"), std::string::npos);
    }
}

TEST_F(HtmlPageTest, PagesHoldTheNumbersOfTheJsonReport) {
    for (const TPageCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::string page = Page(c.Args, "page");
        // The same arguments are run a second time with --json in place of --html, so the
        // comparison also needs both runs to arrive at the same figures.
        std::vector<std::string> withJson = c.Args;
        withJson.push_back("--json");
        const TProcessResult report = Sim(withJson);
        ASSERT_EQ(report.Status, 0) << report.Err;
        const json j = json::parse(report.Out);
        const auto figures = PageFigures(page);
        // Without a lower bound, a page whose tags the pattern no longer matches would give an
        // empty list and pass the loop below.
        EXPECT_GE(figures.size(), 5u);
        for (const auto& [pointer, value] : figures) {
            const json::json_pointer at(pointer);
            // Checked first because at() throws on a missing pointer, which would end the test
            // without naming the figure.
            ASSERT_TRUE(j.contains(at)) << pointer;
            // Compared with no tolerance, so data-value must carry enough digits to read back as
            // the very same double.
            EXPECT_EQ(j.at(at).get<double>(), value) << pointer;
        }
    }
}

// A sweep of no games: its page draws the exact figures alone, every one the
// JSON holds, says why a cell has none, and shows no estimate or interval.
TEST_F(HtmlPageTest, SweepOfNoGamesChartsEveryCellsExactFigures) {
    const std::vector<std::string> args =
        ExactSweep({"--stop-loss", "200,400,2000000000", "--threads", "2"});
    const std::string page = Page(args, "exact-sweep");
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const TProcessResult report = Sim(withJson);
    ASSERT_EQ(report.Status, 0) << report.Err;
    const json j = json::parse(report.Out);
    std::set<std::string> shown;
    for (const auto& figure : PageFigures(page))
        shown.insert(figure.first);
    const char* const keys[] = {"/exact/ends/won/probability", "/exact/ends/lost/probability",
                                "/exact/final_balance/mean", "/exact/cost/percent"};
    ASSERT_EQ(j["cells"].size(), 3u);
    for (size_t i = 0; i < j["cells"].size(); ++i) {
        SCOPED_TRACE(i);
        const json& exact = j["cells"][i]["exact"];
        for (const char* key : keys)
            EXPECT_EQ(shown.count("/cells/" + std::to_string(i) + key), exact.contains("ends"))
                << key;
        if (exact.contains("none")) {
            EXPECT_NE(page.find("<td class=\"why\">" + exact["none"].get<std::string>() + "</td>"),
                      std::string::npos);
        }
    }
    EXPECT_TRUE(j["cells"][2]["exact"].contains("none")) << "a chain over the limit";
    EXPECT_TRUE(shown.count("/wheel_cost_percent"));
    EXPECT_NE(page.find("No games were played: these are the exact figures of the automatic "
                        "method"),
              std::string::npos);
    EXPECT_NE(page.find("Wheel&#39;s edge 2.70%"), std::string::npos) << "the cost chart's line";
    EXPECT_NE(page.find("--games 0 --max-spins 500 --method auto"), std::string::npos);
    const std::string body = page.substr(page.find("<body"));
    for (const char* estimate : {"95%", "ends/won/share", "Seed", "Spins per second", "["})
        EXPECT_EQ(body.find(estimate), std::string::npos) << estimate;
}

// Each exact value in a sweep page's table, by its JSON pointer, and whether
// the page marks it as outside the estimate's interval.
std::map<std::string, bool> ExactCellsMarked(const std::string& page) {
    std::map<std::string, bool> marked;
    static const std::regex tag(
        R"re(<tr data-json="([^"]*)"|)re"
        R"re(<td data-key="(exact/[^"]*)" data-value="[^"]*"( class="out")?)re");
    std::string row;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched)
            row = m[1];
        else
            marked[row + "/" + m[2].str()] = m[3].matched;
    }
    return marked;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A sweep with --exact: the page sets each exact value the JSON report holds
// beside its estimate, marks exactly those outside the estimate's interval,
// in the table and on the charts, and says why a cell has none.
TEST_F(HtmlPageTest, SweepPageMarksTheExactValuesOutsideTheirIntervals) {
    struct TBeside {
        const char* Exact;
        const char* Interval;
    };
    const TBeside figures[] = {
        {"/exact/ends/won/probability", "/ends/won/ci95"},
        {"/exact/ends/lost/probability", "/ends/lost/ci95"},
        {"/exact/final_balance/mean", "/final_balance_ci95"},
        {"/exact/cost/percent", "/cost/ci95_percent"},
    };
    // How each kind of chart marks an exact value outside the interval;
    // the legend of each of the four charts with exact values shows one too.
    const TPageCase cases[] = {
        {"heat maps", SweepWithExact(kTwoListsWithExact)},
        {"line charts", SweepWithExact(kOneListWithExact)},
    };
    const char* chartMarks[] = {"class=\"spot\"", "class=\"exact out\""};
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].Name);
        const std::string page = Page(cases[k].Args, "sweep-exact");
        std::vector<std::string> withJson = cases[k].Args;
        withJson.push_back("--json");
        const TProcessResult report = Sim(withJson);
        ASSERT_EQ(report.Status, 0) << report.Err;
        const json j = json::parse(report.Out);
        std::map<std::string, bool> outside;
        for (size_t i = 0; i < j["cells"].size(); ++i) {
            const json& cell = j["cells"][i];
            if (cell["exact"].contains("none")) {
                EXPECT_NE(page.find("<td class=\"why\">" +
                                    cell["exact"]["none"].get<std::string>() + "</td>"),
                          std::string::npos)
                    << i;
                continue;
            }
            for (const TBeside& figure : figures) {
                const double exact = cell.at(json::json_pointer(figure.Exact)).get<double>();
                const json& interval = cell.at(json::json_pointer(figure.Interval));
                outside["/cells/" + std::to_string(i) + figure.Exact] =
                    exact < interval[0].get<double>() || exact > interval[1].get<double>();
            }
        }
        EXPECT_EQ(ExactCellsMarked(page), outside);
        const auto out = static_cast<size_t>(
            std::count_if(outside.begin(), outside.end(), [](const auto& o) { return o.second; }));
        EXPECT_GT(out, 0u) << "a fixture with an exact value outside its interval";
        EXPECT_LT(out, outside.size());
        const std::string charts = page.substr(0, page.find("id=\"cells\""));
        EXPECT_EQ(Occurrences(charts, chartMarks[k]), out + 4);
        EXPECT_NE(page.find("Exact value outside the estimate&#39;s 95% interval</p>"),
                  std::string::npos);
    }
}

TEST_F(HtmlPageTest, PageOnStandardOutputMovesTheReportToStandardError) {
    const TProcessResult run =
        Sim({"study", "--games", "100", "--seed", "1", "--quiet", "--html", "-"});
    EXPECT_EQ(run.Status, 0);
    // Searching backwards from position 0 can only match at the very start, so nothing may be
    // printed ahead of the page.
    EXPECT_EQ(run.Out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(run.Err.find("Study: 100 games"), std::string::npos);
}

// Where the command has an output besides the two on standard output, it
// names a file in out/, which a run that wrote anything would leave; the
// other rows write nothing but standard output, which must stay empty.
TEST_F(HtmlPageTest, TwoOutputsOnStandardOutputAreBadInput) {
    PlainFileInOut();
    const std::string page = OutFile("page.html").string();
    const std::string csv = OutFile("games.csv").string();
    const char* both = "would both write to standard output";
    // The merge row names a partial file that this test doesn't create, yet it expects the message
    // about the outputs, so that clash has to be reported ahead of the absent input. The last row
    // is of another kind: --html goes to a file there but is refused together with --partial.
    const TBadCase cases[] = {
        {"study json", {"study", "--games", "5", "--html", "-", "--json", "--csv", csv}, both},
        {"study csv", {"study", "--games", "5", "--html", "-", "--csv", "-"}, both},
        {"sweep csv",
         {"sweep", "--games", "5", "--risk", "1,2", "--html", "-", "--csv", "-"},
         both},
        {"run json",
         {"--random", "5", "--html", "-", "--json", "--trace", OutFile("trace.csv").string()},
         both},
        {"run trace", {"--random", "5", "--html", "-", "--trace", "-"}, both},
        {"exact json", {"exact", "--html", "-", "--json"}, both},
        {"merge json", {"merge", "none.part", "--html", "-", "--json", "--csv", csv}, both},
        {"partial with html",
         {"study", "--games", "5", "--partial", OutFile("p.part").string(), "--html", page},
         "--html does not apply"},
    };
    ExpectRefusedAsBadInput(cases);
}

// The share of distinct byte values in a PNG's pixel rows: a blank page
// inflates to one colour and the filter bytes.
size_t DistinctPixelBytes(const std::string& png) {
    // Walks the PNG's chunks, joins the image data, inflates it and counts the different byte
    // values. Returns 0 when the data can't be inflated, which the caller's lower bound also turns
    // into a failure.
    std::string compressed;
    uint32_t width = 0, height = 0;
    // Chunks start after the 8-byte signature. The condition guarantees that a chunk's length and
    // type can be read, but not its data.
    for (size_t at = 8; at + 8 <= png.size();) {
        const auto byte = [&png](size_t i) {
            // Through unsigned char first, because a signed char such as 0x89 would widen to
            // 0xFFFFFF89 and spoil the other bytes of the number.
            return static_cast<uint32_t>(static_cast<unsigned char>(png[i]));
        };
        const uint32_t length =
            byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = byte(at + 8) << 24 | byte(at + 9) << 16 | byte(at + 10) << 8 | byte(at + 11);
            height = byte(at + 12) << 24 | byte(at + 13) << 16 | byte(at + 14) << 8 | byte(at + 15);
        }
        // The image data may be split over several chunks, but it is one zlib stream and can only
        // be inflated once joined.
        if (type == "IDAT") compressed += png.substr(at + 8, length);
        // Besides its data, a chunk has 4 bytes of length, 4 of type and 4 of checksum.
        at += 12 + length;
    }
    // Room for four bytes a pixel and one filter byte a row: 1200 by 1600 pixels need 1600 * 4801
    // = 7681600 bytes. An image with three bytes a pixel fits as well, since uncompress sets size
    // to what it wrote and only that much is counted.
    uLongf size = static_cast<uLongf>(height) * (width * 4 + 1);
    std::string pixels(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK)
        return 0;
    return std::set<char>(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(size))
        .size();
}

// The study's won share as the text report prints it, "88.95%".
std::string WonShareOfReport(const std::string& report) {
    // The leading newline ties the match to the start of a line. With 1779 of 2000 games won, the
    // line holds 1779 and then 88.95%, and the share is what gets captured.
    static const std::regex won(R"(\nWon\s+\d+\s+(\d+\.\d\d%))");
    std::smatch m;
    return std::regex_search(report, m, won) ? m[1].str() : "";
}

TEST_F(HtmlPageTest, BrowserDrawsTheStudyAndSweepPages) {
    if (!HasTool("chromium")) GTEST_SKIP() << "chromium is not installed (Debian: chromium)";
    const std::vector<std::string> study = {"study", "--games", "2000", "--seed", "1", "--quiet"};
    const TProcessResult report = Sim(study);
    const std::string won = WonShareOfReport(report.Out);
    ASSERT_FALSE(won.empty()) << report.Out;
    Page(study, "study");
    Page({"sweep", "--games", "100", "--seed", "1", "--quiet", "--risk", "2,5,8", "--stake-cap",
          "16,64"},
         "sweep");
    Page(SweepWithExact(kTwoListsWithExact), "sweep-exact");
    const std::string chromium = "chromium --headless --disable-gpu --no-sandbox --user-data-dir=" +
                                 Quoted(Base / "profile") + " --window-size=1200,1600 ";
    for (const char* name : {"study", "sweep", "sweep-exact"}) {
        SCOPED_TRACE(name);
        const std::string url = "file://" + OutFile(std::string(name) + ".html").string();
        const std::filesystem::path shot = Base / (std::string(name) + ".png"),
                                    dom = Base / "dom.html";
        ASSERT_EQ(
            std::system((chromium + "--screenshot=" + Quoted(shot) + " " + url + " >/dev/null 2>&1")
                            .c_str()),
            0);
        EXPECT_GT(DistinctPixelBytes(ReadBytes(shot)), 16u) << "the screenshot is blank";
        ASSERT_EQ(
            std::system(
                (chromium + "--dump-dom " + url + " >" + Quoted(dom) + " 2>/dev/null").c_str()),
            0);
        const std::string drawn = ReadBytes(dom);
        EXPECT_NE(drawn.find("<svg"), std::string::npos);
        if (std::string(name) == "study") {
            EXPECT_NE(drawn.find(">" + won + "<"), std::string::npos) << won;
        }
        if (std::string(name) == "sweep-exact") {
            EXPECT_NE(drawn.find("class=\"out\""), std::string::npos) << "the marked exact value";
        }
    }
}

} // namespace
} // namespace terzine::test

// The escaping of every text that goes into a page: markup characters become
// references, and whatever XML cannot hold (bytes that are not UTF-8, control
// characters, U+FFFE and U+FFFF) becomes U+FFFD, so a page stays well-formed
// whatever a path or a command line holds.

#include "report/html/HtmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace terzine::test {
namespace {

// The UTF-8 bytes of U+FFFD. Expected texts join one copy for each replacement, so the number of
// copies in a row is itself part of the check.
const std::string kFffd = "\xEF\xBF\xBD";

struct TEscapeCase {
    const char* Name;
    // A std::string rather than a C string, because the control character case holds a zero byte
    // in its middle.
    std::string Text;
    std::string Escaped;
};

// A malformed sequence costs one U+FFFD for each of its bytes: E2 82 at the end of the text gives
// two, and the eleven bytes of overlong forms give eleven. U+FFFE and U+FFFF are well-formed, so
// their three bytes give one each. After a cut sequence, reading goes on at the next byte: E2 C3
// A8 gives one replacement and then C3 A8 untouched, and a "<" after a cut is still escaped.
TEST(XmlEscapedTest, KeepsCharactersAndReplacesEachByteXmlCannotHold) {
    const TEscapeCase cases[] = {
        {"plain text", "risk 2..6, 5 games", "risk 2..6, 5 games"},
        {"markup", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {"tab and line ends", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"control characters", std::string("a\x01") + '\0' + "\x1F" + "b",
         "a" + kFffd + kFffd + kFffd + "b"},
        {"delete", "a\x7F", "a\x7F"},
        {"two, three and four bytes", "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x8E\xB2",
         "\xC3\xA8 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"lowest and highest of each length",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"bytes that start nothing", "r\xFF\xFE.html", "r" + kFffd + kFffd + ".html"},
        {"stray continuation bytes",
         "a\x80\xBF"
         "b",
         "a" + kFffd + kFffd + "b"},
        {"sequence cut by the end", "a\xE2\x82", "a" + kFffd + kFffd},
        {"sequence cut by an ASCII byte", "\xF0\x9F\x8E<", kFffd + kFffd + kFffd + "&lt;"},
        {"sequence cut by a lead byte", "\xE2\xC3\xA8", kFffd + "\xC3\xA8"},
        {"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF",
         std::string() + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd + kFffd +
             kFffd + kFffd},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", kFffd + kFffd + kFffd + kFffd + kFffd + kFffd},
        {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80",
         kFffd + kFffd + kFffd + kFffd + kFffd + kFffd},
        {"not XML characters", "\xEF\xBF\xBE\xEF\xBF\xBF", kFffd + kFffd},
    };
    for (const TEscapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(XmlEscaped(c.Text), c.Escaped);
    }
}

TEST(XmlEscapedTest, AttributesAndElementsEscapeTheirText) {
    EXPECT_EQ(Attribute("title", "\"a\xFF\""), " title=\"&quot;a" + kFffd + "&quot;\"");
    // The third argument is markup that is already written, so its quotes come out as they are;
    // only the element's text is escaped.
    EXPECT_EQ(Element("td", "<\x01>", " class=\"x\""),
              "<td class=\"x\">&lt;" + kFffd + "&gt;</td>");
}

} // namespace
} // namespace terzine::test

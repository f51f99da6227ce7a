// The reports' formatting: a line of any length comes out whole (lines
// used to be cut at 255 characters), and a right-aligned column stays
// right-aligned whatever the number, as printf aligned it.

#include "report/ReportFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace terzine::test {
namespace {

struct TFormatCase {
    const char* Name;
    std::string Formatted;
    std::string Expected;
};

TEST(ReportFormatTest, LinesComeOutWholeAndColumnsAligned) {
    const std::string path(300, 'p');
    const double inf = std::numeric_limits<double>::infinity();
    const TFormatCase cases[] = {
        {"a line past 255 characters", Format("{:<22} {}\n", "Partial file", path),
         "Partial file           " + path + "\n"},
        {"a column wider than its width", Format("{:>7}|", "cellcellcell"), "cellcellcell|"},
        {"a negative zero keeps its sign", Format("{:.2f}", -0.0), "-0.00"},
        {"halves round to even as printf does", Format("{:.0f} {:.1f} {:.2f}", 2.5, 0.25, 1.005),
         "2 0.2 1.00"},
        {"a precision from an argument", Format("{:.{}f}", 3.14159, 3), "3.142"},
        {"general format as printf's %.3g",
         Format("{:.3g} {:.3g} {:.3g}", 0.0, 1234567.0, -3.5e-14), "0 1.23e+06 -3.5e-14"},
        {"infinity right-aligned", Format("{:>13.6f}%", inf), "          inf%"},
        {"whole numbers right-aligned", Format("{:>6}|{:>11}", 42ull, -7), "    42|         -7"},
    };
    for (const TFormatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Formatted, c.Expected);
    }
}

} // namespace
} // namespace terzine::test

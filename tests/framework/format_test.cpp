#include "framework/convert.h"
#include "framework/format.h"

#include "framework/qtprint_p.h"

#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

struct FormatCase {
    const char *fmt;
    TVarRecs args;
    const char *expected;
};

std::ostream &operator<<(std::ostream &os, const FormatCase &c)
{
    return os << c.fmt;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override
    {
        m_saved = FormatSettings();
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        FormatSettings().CurrencyString = "$";
        FormatSettings().CurrencyFormat = 0;
        FormatSettings().NegCurrFormat = 0;
        FormatSettings().CurrencyDecimals = 2;
    }
    void TearDown() override { FormatSettings() = m_saved; }
    TFormatSettings m_saved;
};

TEST_P(FormatTest, FormatsLikeThePlatform)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args), QString::fromUtf8(c.expected)) << c.fmt;
}

const int kAnswer = 42;

INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatTest,
    // clang-format off
    ::testing::Values(
        FormatCase{"%s and %s", {"one", QString("two")}, "one and two"},
        FormatCase{"[%5s|%-5s|%.2s]", {"ab", "cd", "xyz"}, "[   ab|cd   |xy]"},
        FormatCase{"%s%s", {QChar(u'Z'), 'q'}, "Zq"},
        FormatCase{"%d %d %d", {0, -17, 2147483647}, "0 -17 2147483647"},
        FormatCase{"%.5d|%8.3d|%-6d|", {-12, 7, 3}, "-00012|     007|3     |"},
        FormatCase{"%d", {9000000000LL}, "9000000000"},
        FormatCase{"%u %u", {-1, 5}, "4294967295 5"},
        FormatCase{"%x %X %x", {255, 255, -1}, "FF FF FFFFFFFF"},
        FormatCase{"%x", {-1LL}, "FFFFFFFFFFFFFFFF"},
        FormatCase{"%.8X|%.4x|%.2x", {0xBEEF, 10, 0x12345}, "0000BEEF|000A|12345"},
        FormatCase{"%f %.0f %.3f", {1.0 / 3, 2.5, -0.0004}, "0.33 3 0.000"},
        // An exact tie rounds away from zero; -1.005 is stored just above -1.005.
        FormatCase{"%.2f %.2f %.0f", {0.125, -1.005, -0.5}, "0.13 -1.00 -1"},
        FormatCase{"%e", {1234.5}, "1.23450000000000E+003"},
        FormatCase{"%.3e|%.1e", {-0.000123456, 0.0}, "-1.23E-004|0E+000"},
        FormatCase{"%g|%g|%g|%g", {8.25, 1e20, 0.00001, 0.000001}, "8.25|1E20|0.00001|1E-6"},
        FormatCase{"%.3g|%8.2g", {3.14159, 123.456}, "3.14|   1.2E2"},
        FormatCase{"%n|%.0n|%n", {1234567.891, 999.5, -1000.0}, "1,234,567.89|1,000|-1,000.00"},
        FormatCase{"%m|%m", {1234.5, -2.0}, "$1,234.50|($2.00)"},
        FormatCase{"%.1m", {3.14}, "$3.1"},
        FormatCase{"%*d|%-*d|%.*f", {4, 7, 3, 8, 1, 2.25}, "   7|8  |2.3"},
        FormatCase{"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
        FormatCase{"%0:s-%0:s", {"x"}, "x-x"},
        FormatCase{"100%% %s", {"sure"}, "100% sure"},
        FormatCase{"%s %d", {QVariant(QString("v")), QVariant(5)}, "v 5"},
        FormatCase{"no specifiers", {}, "no specifiers"}));
// clang-format on

TEST(FormatTest, PointerHasAllHexDigits)
{
    const QString p = Format("%p", {static_cast<const void *>(&kAnswer)});
    EXPECT_EQ(p.size(), static_cast<qsizetype>(sizeof(void *) * 2));
    EXPECT_EQ(p.toULongLong(nullptr, 16), reinterpret_cast<quintptr>(&kAnswer));
    EXPECT_EQ(p, p.toUpper());
}

struct BadCase {
    const char *fmt;
    TVarRecs args;
};

std::ostream &operator<<(std::ostream &os, const BadCase &c)
{
    return os << c.fmt;
}

class FormatErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(FormatErrors, RaisesOnMismatch)
{
    const BadCase &c = GetParam();
    EXPECT_THROW(Format(QString::fromUtf8(c.fmt), c.args), EConvertError) << c.fmt;
}

INSTANTIATE_TEST_SUITE_P(Mismatches, FormatErrors,
                         ::testing::Values(BadCase{"%d", {"text"}}, BadCase{"%s", {5}}, BadCase{"%f", {5}},
                                           BadCase{"%x", {1.5}}, BadCase{"%d", {1.5}}, BadCase{"%p", {5}},
                                           BadCase{"%d %d", {1}}, BadCase{"%s", {}}, BadCase{"%*d", {"w", 1}},
                                           BadCase{"%k", {1}}, BadCase{"trailing %", {}}, BadCase{"%3:s", {"a"}},
                                           BadCase{"%.", {1}}, BadCase{"%d", {QVariant(QString("x"))}}));

TEST(FormatTest, ErrorNamesTheFormat)
{
    try {
        Format("%d items", {"x"});
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains("'%d items'")) << e.message().toStdString();
    }
}

} // namespace

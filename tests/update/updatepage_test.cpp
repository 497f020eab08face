// The update page parser, the version comparison, the checksum and the
// date-time value, by table.

#include "update/updatepage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zel::update;

TEST(UpdatePage, TheFirstNonBlankLineGivesTheVersion)
{
    const struct {
        QStringList lines;
        const char *version;
    } table[] = {
        {{"5.0.2.13\t2026/03/01 10:00:00", "5.0.2.12\t2026/02/01 10:00:00"}, "5.0.2.13"},
        {{"", "  \t ", "05000C0D=x"}, "5.0.3.13"},
        {{"zz=1"}, "0.0.0.0"},
        {{" 5000C0D = a=b"}, "5.0.3.13"},
        {{"=5.0"}, "0.0.0.0"},
        {{"1FFFFFFFF=x"}, "0.0.0.0"},
        {{"FFFFFFFF="}, "255.255.63.1023"},
        {{"  5.0.2.13  "}, "5.0.2.13"},
        {{"5.0 beta \t date"}, "5.0 beta"},
        {{}, ""},
        {{"", " "}, ""},
    };
    for (const auto &c : table)
        EXPECT_EQ(ParseUpdatePageVersion(c.lines), QString::fromLatin1(c.version)) << c.lines.join("|").toStdString();
}

TEST(UpdatePage, LinesFollowTheByteOrderMark)
{
    EXPECT_EQ(updatePageLines("a\r\nb\nc\rd\r\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(updatePageLines("\xEF\xBB\xBF"
                              "5.0\xC3\xA9\n"),
              QStringList{QStringLiteral("5.0\u00e9")});
    EXPECT_EQ(updatePageLines(QByteArray("\xFF\xFE"
                                         "5\0.\0"
                                         "1\0",
                                         8)),
              QStringList{"5.1"});
    EXPECT_EQ(updatePageLines(QByteArray("\xFE\xFF\0"
                                         "5\0.\0"
                                         "2",
                                         8)),
              QStringList{"5.2"});
    EXPECT_TRUE(updatePageLines("").isEmpty());
}

TEST(CompareVersions, NumbersCompareOneByOne)
{
    const struct {
        const char *a, *b;
        int sign;
        // clang-format off
    } table[] = {
        {"5.0", "5.0.0.0", 0},       {"5.0", "5.0.0.1", -1},       {"5.10", "5.9", 1},
        {"5.0.2.13", "5.0.2.13", 0}, {"5.0.2.13", "5.0.2.14", -1}, {"5.0.2.13", "", 1},
        {"abc", "1.0", -1},          {"v5-0_3", "5.0.3", 0},        {"5 1.2", "51.2", 0},
        {"99999999999.1", "0.1", 0}, {"2147483647", "0", 1},       {"", "", 0},
        {"5\t1", "0", 0},            {"1..2", "1.2", 0},
    };
    // clang-format on
    for (const auto &c : table) {
        const int r = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(CompareVersions("5.10", "5.9"), 1);
    EXPECT_EQ(CompareVersions("2147483647", "0"), 2147483647);
}

TEST(FileCRC32, ChecksumsOfFiles)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    EXPECT_EQ(FileCRC32(write("empty", "")), "$00000000");
    EXPECT_EQ(FileCRC32(write("check", "123456789")), "$CBF43926");
    // Exactly one and two blocks (an empty read ends them), and one byte
    // over a block; the figures are zlib's.
    EXPECT_EQ(FileCRC32(write("block", QByteArray(256, 'a'))), "$B07D3659");
    EXPECT_EQ(FileCRC32(write("over", QByteArray(257, 'a'))), "$FAB02A25");
    EXPECT_EQ(FileCRC32(write("zeros", QByteArray(512, '\0'))), "$B2AA7578");
    EXPECT_EQ(FileCRC32(dir.filePath("missing")), "error");
    EXPECT_EQ(FileCRC32(dir.path()), "error");
}

TEST(DateTimeValue, DaysSinceTheEpochAndBack)
{
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(dateTimeToValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime)), 0.0);
    EXPECT_DOUBLE_EQ(dateTimeToValue(QDateTime(QDate(1900, 1, 1), QTime(18, 0), Qt::LocalTime)), 2.75);
    EXPECT_EQ(valueToDateTime(dateTimeToValue(noon)), noon);
    double v = 0;
    ASSERT_TRUE(dateTimeValueFromBytes(dateTimeValueBytes(2.75), v));
    EXPECT_DOUBLE_EQ(v, 2.75);
    EXPECT_EQ(dateTimeValueBytes(1.0), QByteArray("\0\0\0\0\0\0\xF0\x3F", 8));
    EXPECT_FALSE(dateTimeValueFromBytes(QByteArray(4, '\0'), v));
}

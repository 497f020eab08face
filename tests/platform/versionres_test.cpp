#include "platform/versionres.h"

#include "platform/pe_builder_p.h"

#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace zel::platform;
using zel::test::buildPeImage;
using zel::test::PeImageLayout;

namespace {

VersionRecordFields launcherLikeFields()
{
    VersionRecordFields fields;
    fields.fixed.dwFileVersionMS = 0x00050000;
    fields.fixed.dwFileVersionLS = 0x0000000C;
    fields.fixed.dwProductVersionMS = 0x00050000;
    fields.fixed.dwProductVersionLS = 0x0000000C;
    fields.language = 0x040C;
    fields.codePage = 1252;
    fields.strings = {
        {"CompanyName", ""}, {"FileVersion", "5.0.0.12"}, {"ProductVersion", "1.0.0.0"}, {"Comments", "odd length"}};
    return fields;
}

void expectLauncherLike(const VersionRecord &rec)
{
    const auto fixed = rec.fixedFileInfo();
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00050000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x0000000Cu);
    ASSERT_EQ(rec.translations().size(), 1);
    EXPECT_EQ(rec.translations()[0], (VersionTranslation{0x040C, 1252}));
    EXPECT_EQ(rec.queryString("\\StringFileInfo\\040C04E4\\FileVersion"), QString("5.0.0.12"));
    // Keys compare without regard to case, as VerQueryValue compares them.
    EXPECT_EQ(rec.queryString("\\stringfileinfo\\040c04e4\\productversion"), QString("1.0.0.0"));
    EXPECT_EQ(rec.queryString("\\StringFileInfo\\040C04E4\\CompanyName"), QString(""));
    EXPECT_EQ(rec.queryString("\\StringFileInfo\\040C04E4\\Comments"), QString("odd length"));
    EXPECT_FALSE(rec.queryString("\\StringFileInfo\\040C04E4\\LegalTrademarks"));
    EXPECT_FALSE(rec.queryString("\\StringFileInfo\\04090000\\FileVersion"));
}

} // namespace

TEST(VersionRecord, BuiltRecordAnswersEveryQuery)
{
    const QByteArray bytes = buildVersionRecord(launcherLikeFields());
    EXPECT_EQ(bytes.size() % 4, 0);
    const auto rec = VersionRecord::parse(bytes);
    ASSERT_TRUE(rec);
    expectLauncherLike(*rec);
}

TEST(VersionRecord, DamagedRecordsAreRefused)
{
    const QByteArray good = buildVersionRecord(launcherLikeFields());
    const qsizetype stringFileInfo = good.indexOf(QByteArray("S\0t\0r\0i\0n\0g\0F", 13)) - 6;
    const qsizetype firstString = good.indexOf(QByteArray("C\0o\0m\0p\0a\0n\0y", 13)) - 6;
    ASSERT_GT(stringFileInfo, 0);
    ASSERT_GT(firstString, stringFileInfo);
    const QList<std::pair<const char *, std::function<void(QByteArray &)>>> damage = {
        {"root key", [](QByteArray &b) { b[6 + 2 * 14] = 'X'; }}, // "VS_VERSION_INFX"
        {"signature", [](QByteArray &b) { b[40] = 0x00; }},       // first byte of dwSignature
        {"string table length zeroed", [&](QByteArray &b) { b[stringFileInfo] = b[stringFileInfo + 1] = 0; }},
        {"first string length zeroed", [&](QByteArray &b) { b[firstString] = b[firstString + 1] = 0; }},
        // A root value of 48 bytes makes the fixed block's last word read as a
        // zero length with the strings behind it.
        {"root value length", [](QByteArray &b) { b[2] = 48; }},
    };
    ASSERT_EQ(good.mid(40, 4), QByteArray("\xBD\x04\xEF\xFE", 4)) << "the fixed block starts at byte 40";
    for (const auto &[what, damageIt] : damage) {
        QByteArray bytes = good;
        damageIt(bytes);
        EXPECT_FALSE(VersionRecord::parse(bytes)) << what;
    }
    // Zero bytes after the last block of a list are padding, not damage.
    QByteArray padded = good;
    padded.append(QByteArray(12, '\0'));
    const uint16_t length = static_cast<uint16_t>(padded.size());
    padded[0] = static_cast<char>(length & 0xFF);
    padded[1] = static_cast<char>(length >> 8);
    const auto rec = VersionRecord::parse(padded);
    ASSERT_TRUE(rec);
    expectLauncherLike(*rec);
}

TEST(VersionRecord, EveryTruncationFailsCleanly)
{
    const QByteArray bytes = buildVersionRecord(launcherLikeFields());
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(VersionRecord::parse(bytes.first(n))) << "length " << n;
}

TEST(VersionRecord, CorruptBytesNeverCrash)
{
    const QByteArray good = buildVersionRecord(launcherLikeFields());
    QRandomGenerator rng(1234);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + rng.bounded(8);
        for (int i = 0; i < flips; ++i)
            bytes[rng.bounded(bytes.size())] = static_cast<char>(rng.bounded(256));
        if (const auto rec = VersionRecord::parse(bytes)) {
            (void)rec->fixedFileInfo();
            (void)rec->translations();
            (void)rec->queryString("\\StringFileInfo\\040C04E4\\FileVersion");
        }
    }
}

TEST(VersionRecord, VersionQuadsPackAndReject)
{
    EXPECT_EQ(parseVersionQuad("5.0.0.12"), (QPair<uint32_t, uint32_t>(0x00050000, 0x0000000C)));
    EXPECT_EQ(parseVersionQuad("65535.1.2.3"), (QPair<uint32_t, uint32_t>(0xFFFF0001, 0x00020003)));
    for (const char *bad : {"", "5.0.0", "5.0.0.12.1", "5.0.x.1", "65536.0.0.0", "-1.0.0.0"})
        EXPECT_FALSE(parseVersionQuad(bad)) << bad;
}

struct PeCase {
    const char *name;
    bool pe32Plus;
};

class PeVersion : public testing::TestWithParam<PeCase> {};

TEST_P(PeVersion, FindsTheRecordOfAHandMadeImage)
{
    PeImageLayout pe;
    pe.pe32Plus = GetParam().pe32Plus;
    pe.resourceData = buildVersionRecord(launcherLikeFields());
    const QByteArray image = buildPeImage(pe);
    const auto record = versionRecordFromImage(image);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, pe.resourceData);
    const auto rec = VersionRecord::parse(*record);
    ASSERT_TRUE(rec);
    expectLauncherLike(*rec);
}

TEST_P(PeVersion, ARecordInSeveralLanguagesIsTakenAsTheSystemTakesIt)
{
    const auto recordNamed = [](const QString &product) {
        VersionRecordFields fields = launcherLikeFields();
        fields.strings.append({"ProductName", product});
        return buildVersionRecord(fields);
    };
    const auto productOf = [](const std::optional<QByteArray> &record) -> QString {
        if (!record)
            return "none";
        const auto rec = VersionRecord::parse(*record);
        return rec ? rec->queryString("\\StringFileInfo\\040C04E4\\ProductName").value_or("?") : "unparsed";
    };
    struct Case {
        QList<uint16_t> languages; // in table order, as a linker sorts them
        uint16_t user;
        const char *expected;
    };
    const QList<Case> table = {
        {{0x0401, 0x0407, 0x0409, 0x040C, 0x0C0C}, 0x040C, "040c"},
        {{0x0401, 0x0407, 0x0409, 0x040C, 0x0C0C}, 0x080C, "040c"}, // another French
        {{0x0401, 0x0407, 0x0409, 0x040C, 0x0C0C}, 0x0411, "0409"}, // no Japanese: US English
        {{0x0000, 0x0401, 0x0409}, 0x0411, "0000"},                 // neutral before English
        {{0x0401, 0x0809, 0x0C09}, 0x0411, "0809"},                 // any English
        {{0x0401, 0x0407}, 0x0411, "0401"},                         // else the first
    };
    for (const Case &c : table) {
        PeImageLayout pe;
        pe.pe32Plus = GetParam().pe32Plus;
        for (uint16_t language : c.languages)
            pe.languages.append({language, recordNamed(QString("%1").arg(language, 4, 16, QLatin1Char('0')))});
        EXPECT_EQ(productOf(versionRecordFromPe(buildPeImage(pe), c.user)), QString(c.expected))
            << "user language " << std::hex << c.user;
    }
}

TEST_P(PeVersion, OnlyTheResourceWithIdOneIsTheVersionRecord)
{
    PeImageLayout pe;
    pe.pe32Plus = GetParam().pe32Plus;
    pe.resourceData = buildVersionRecord(launcherLikeFields());
    for (uint32_t name : {2u, 0u, 7u}) {
        pe.resourceName = name;
        EXPECT_FALSE(versionRecordFromPe(buildPeImage(pe), 0x040C)) << name;
    }
    pe.resourceName = 1;
    EXPECT_TRUE(versionRecordFromPe(buildPeImage(pe), 0x040C));
}

TEST_P(PeVersion, ImagesWithoutAVersionResourceAnswerNone)
{
    PeImageLayout noDirectory;
    noDirectory.pe32Plus = GetParam().pe32Plus;
    noDirectory.resourceData = buildVersionRecord(launcherLikeFields());
    noDirectory.withResourceDirectory = false;
    EXPECT_FALSE(versionRecordFromPe(buildPeImage(noDirectory)));

    PeImageLayout iconsOnly = noDirectory;
    iconsOnly.withResourceDirectory = true;
    iconsOnly.resourceType = 14; // RT_GROUP_ICON
    EXPECT_FALSE(versionRecordFromPe(buildPeImage(iconsOnly)));
}

TEST_P(PeVersion, TruncatedAndCorruptImagesAnswerNoneOrAWholeRecord)
{
    PeImageLayout pe;
    pe.pe32Plus = GetParam().pe32Plus;
    pe.resourceData = buildVersionRecord(launcherLikeFields());
    const QByteArray image = buildPeImage(pe);
    const qsizetype recordEnd = 0x200 + 0x58 + pe.resourceData.size();
    for (qsizetype n = 0; n < image.size(); n += 7) {
        const auto record = versionRecordFromPe(image.first(n));
        EXPECT_EQ(record.has_value(), n >= recordEnd) << "length " << n;
    }
    QRandomGenerator rng(99);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = image;
        // Damage the headers and the resource tree, where the offsets live.
        for (int i = 0; i < 4; ++i) {
            const int at = rng.bounded(2) ? rng.bounded(0x200) : 0x200 + rng.bounded(0x58);
            bytes[at] = static_cast<char>(rng.bounded(256));
        }
        if (const auto record = versionRecordFromPe(bytes))
            (void)VersionRecord::parse(*record);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PeVersion, testing::Values(PeCase{"pe32", false}, PeCase{"pe32plus", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ElfVersion, OwnExecutableCarriesTheEmbeddedRecord)
{
    // This test program is built with the launcher's version record.
    const auto record = readVersionRecord(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(record);
    const auto rec = VersionRecord::parse(*record);
    ASSERT_TRUE(rec);
    const auto fixed = rec->fixedFileInfo();
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00050000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 12u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00050000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 12u);
    EXPECT_EQ(rec->translations(), (QList<VersionTranslation>{{0x040C, 1252}}));
    EXPECT_EQ(rec->queryString("\\StringFileInfo\\040C04E4\\FileVersion"), QString("5.0.0.12"));
    EXPECT_EQ(rec->queryString("\\StringFileInfo\\040C04E4\\ProductVersion"), QString("1.0.0.0"));
    for (const char *empty : {"CompanyName", "FileDescription", "InternalName", "LegalCopyright", "LegalTrademarks",
                              "OriginalFilename", "ProductName", "Comments"})
        EXPECT_EQ(rec->queryString(QString("\\StringFileInfo\\040C04E4\\") + empty), QString("")) << empty;
}

TEST(ElfVersion, ExecutableWithoutTheSectionAndDamagedHeadersAnswerNone)
{
    const QString tool = qEnvironmentVariable("ZEL_BIN_DIR") + "/zelverres";
    ASSERT_TRUE(QFile::exists(tool));
    EXPECT_FALSE(readVersionRecord(tool));
    EXPECT_FALSE(readVersionRecord("/nonexistent/file"));

    QFile self(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray image = self.readAll();
    ASSERT_TRUE(versionRecordFromElf(image));
    // The section table sits at the end of the file: without it there is no record.
    EXPECT_FALSE(versionRecordFromElf(image.first(image.size() / 2)));
    EXPECT_FALSE(versionRecordFromElf(image.first(64)));
    QByteArray farTable = image;
    zel::test::putLe(farTable, 0x28, static_cast<uint64_t>(image.size()) * 4, 8); // e_shoff past the end
    EXPECT_FALSE(versionRecordFromElf(farTable));
    // One damaged header byte at a time, put back after each round: copying
    // the whole image per round would make this the slowest test by far.
    QRandomGenerator rng(7);
    QByteArray bytes = image;
    for (int round = 0; round < 500; ++round) {
        const int at = rng.bounded(64);
        bytes[at] = static_cast<char>(rng.bounded(256));
        (void)versionRecordFromElf(bytes);
        bytes[at] = image[at];
    }
}

TEST(VersionTool, WritesTheRecordAndRefusesBadArguments)
{
    const QString tool = qEnvironmentVariable("ZEL_BIN_DIR") + "/zelverres";
    QTemporaryDir dir;
    const QString out = dir.filePath("record.cpp");
    const auto run = [&](const QStringList &args) {
        QFile::remove(out);
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.start(tool, QStringList{out} + args);
        if (!process.waitForFinished(10000))
            return -1;
        return process.exitCode();
    };
    const struct {
        QStringList args;
        int exitCode;
    } refused[] = {
        {{"5.0.0", "1.0.0.0", "0x040C", "1252"}, 2},
        {{"5.0.0.12", "1.0.0.0", "French", "1252"}, 2},
        {{"5.0.0.12", "1.0.0.0", "0x040C", "70000"}, 2},
        {{"5.0.0.12", "1.0.0.0", "0x040C", "1252", "=x"}, 2},
        {{"5.0.0.12"}, 2},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(run(c.args), c.exitCode) << c.args.join(' ');
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ');
    }

    ASSERT_EQ(run({"5.0.0.12", "5.0.0.12", "0x040C", "1252", "FileVersion=5.0.0.12", "Extra=a=b"}), 0);
    QFile source(out);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll();
    EXPECT_TRUE(text.contains("gnu::section(\".zelver\")"));
    // The array holds exactly the record the library builds for these values.
    QByteArray bytes;
    const qsizetype open = text.indexOf('{'), close = text.lastIndexOf('}');
    for (const QByteArray &item : text.mid(open + 1, close - open - 1).split(',')) {
        if (!item.trimmed().isEmpty())
            bytes.append(static_cast<char>(item.trimmed().toInt()));
    }
    const auto rec = VersionRecord::parse(bytes);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->queryString("\\StringFileInfo\\040C04E4\\FileVersion"), QString("5.0.0.12"));
    EXPECT_EQ(rec->queryString("\\StringFileInfo\\040C04E4\\Extra"), QString("a=b"));
    EXPECT_EQ(rec->queryString("\\StringFileInfo\\040C04E4\\ProductVersion"), QString(""));
    EXPECT_EQ(rec->fixedFileInfo()->dwProductVersionLS, 12u);
}

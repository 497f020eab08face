// Language files to gettext PO and back: the unedited round trip gives the
// same bytes (on the shipped French file and on a file with every kind of
// section), translators' edits set the revisions, and the reader survives
// what editors and accidents produce.
#include "localisation/po_file.h"

#include "framework/inifile.h"
#include "localisation/localiser.h"
#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace zel::localisation;
using zel::framework::TIniFile;

namespace {

QByteArray shippedFrench()
{
    QFile f(QStringLiteral(ZEL_SOURCE_DIR "/localisation/lang/STARTER_France.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray roundTrip(const QByteArray &bytes, QByteArray *poText = nullptr)
{
    TIniFile ini;
    ini.LoadFromBytes(bytes);
    const auto po = languageFileToPo(ini);
    if (!po)
        return {};
    const QByteArray text = writePo(*po);
    if (poText)
        *poText = text;
    TIniFile back;
    return poToLanguageFile(readPo(text), back) ? back.ToBytes() : QByteArray();
}

/// A language file with a comment, a tag, a protected key, an obsolete
/// string, an out-of-date and an empty translation, line breaks and quotes.
QByteArray varietyFile()
{
    TLocaliser loc(nullptr);
    loc.set_revision(6);
    auto *a = static_cast<Tin_code_string *>(loc.in_code()->direct_add("Burning \"%s\"\r\n  done"));
    a->set_locale("Gravure de « %s »\r\n  terminée");
    a->set_locale_rev(6);
    a->set_tag("log");
    a->set_comment("two\nlines");
    auto *b = loc.in_code()->direct_add("old text");
    b->set_locale("ancien texte");
    b->set_locale_rev(4);
    b->set_obsolete(true);
    auto *c = loc.in_code()->direct_add("Protected");
    c->set_ValidationRequired(true);
    c->set_locale("Protégé");
    c->set_locale_rev(6);
    c->set_key(c->BuildKey());
    auto *d = loc.in_comps()->direct_add("Form_Main.Lab.Items.2");
    d->set_original("it's");
    d->set_locale_rev(6); // an empty translation that claims a revision
    TLocale_file file(&loc);
    file.set_comment(" header\r\ncomment ");
    file.set_LCID(0x040C);
    TIniFile ini;
    file.WriteTo(ini);
    return ini.ToBytes();
}

} // namespace

TEST(PoConversion, UneditedRoundTripsGiveTheSameBytes)
{
    const QByteArray french = shippedFrench();
    ASSERT_FALSE(french.isEmpty());
    EXPECT_EQ(roundTrip(french), french);
    QByteArray po;
    const QByteArray variety = varietyFile();
    EXPECT_EQ(roundTrip(variety, &po), variety);
    const QString text = QString::fromUtf8(po);
    EXPECT_TRUE(text.contains("msgctxt \"Form_Main.Lab.Items.2\"\nmsgid \"it's\"\nmsgstr \"\""));
    EXPECT_TRUE(text.contains("# two\n# lines\n"));
    EXPECT_TRUE(text.contains("#, fuzzy\nmsgctxt \"old text\""));
    EXPECT_TRUE(text.contains("\"Language: fr_FR\\n\""));
}

TEST(PoConversion, TranslatorsEditsSetTheRevisions)
{
    TIniFile ini;
    ini.LoadFromBytes(varietyFile());
    PoCatalogue po = *languageFileToPo(ini);
    for (PoEntry &e : po.entries) {
        if (e.msgid == "old text") {
            e.msgstr = "texte revu";
            e.flags.removeAll("fuzzy"); // reviewed: up to date now
        } else if (e.msgid == "it's") {
            e.msgstr = "c'est";
        }
    }
    TIniFile back;
    ASSERT_TRUE(poToLanguageFile(po, back));
    EXPECT_EQ(back.ReadString("0001_INCODE", "locale", ""), QString("'texte revu'"));
    EXPECT_EQ(back.ReadInteger("0001_INCODE", "locale_rev", 0), back.ReadInteger("0001_INCODE", "revision", -1));
    EXPECT_EQ(back.ReadString("0000_INCOMP", "locale", ""), QString("'c''est'"));
    EXPECT_EQ(back.ReadInteger("0000_INCOMP", "locale_rev", 0), 6);
    EXPECT_EQ(back.ReadString("0002_INCODE", "key", ""), ini.ReadString("0002_INCODE", "key", "?"));
}

TEST(PoConversion, NotALanguageFile)
{
    TIniFile ini;
    ini.LoadFromBytes(zel::framework::encodeUtf16Le("[Locale]\r\nIdent=something else\r\nversion=1\r\n"));
    EXPECT_FALSE(languageFileToPo(ini).has_value());
    TIniFile out;
    QString error;
    EXPECT_FALSE(poToLanguageFile(readPo("msgid \"a\"\nmsgstr \"b\"\n"), out, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PoReader, EditorsFormsAndDamage)
{
    const QByteArray text =
        "\xEF\xBB\xBF# header comment\r\nmsgid \"\"\r\nmsgstr \"\"\r\n\"Language: fr\\n\"\r\n\r\n"
        "# translator\n#. extracted\n#: file.cpp:12\n#, fuzzy, c-format\n#| msgid \"older\"\n"
        "msgctxt \"ctx\"\nmsgid \"\"\n\"multi \"\n\"line\\n\"\nmsgstr \"tab\\there \\\"q\\\" back\\\\slash\"\n"
        "msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"un\"\nmsgstr[1] \"plusieurs\"\n\n"
        "#~ msgid \"gone\"\n#~ msgstr \"parti\"\n\n"
        "garbage line\nmsgstr \"orphan\"\n\"dangling\nmsgid \"unterminated\n";
    const PoCatalogue po = readPo(text);
    EXPECT_EQ(po.headerValue("language"), QString("fr"));
    ASSERT_GE(po.entries.size(), 3);
    const PoEntry &e = po.entries.at(0);
    EXPECT_EQ(e.msgctxt, QString("ctx"));
    EXPECT_EQ(e.msgid, QString("multi line\n"));
    EXPECT_EQ(e.msgstr, QString("tab\there \"q\" back\\slash"));
    EXPECT_TRUE(e.isFuzzy());
    EXPECT_EQ(e.translatorComments, QStringList{"translator"});
    EXPECT_EQ(po.entries.at(1).msgstr, QString("un"));
    EXPECT_TRUE(po.entries.at(2).obsolete);
    // Writing and reading again keeps the entries.
    const PoCatalogue again = readPo(writePo(po));
    ASSERT_EQ(again.entries.size(), po.entries.size());
    EXPECT_EQ(again.entries.at(0).msgid, e.msgid);
    EXPECT_EQ(again.entries.at(0).msgstr, e.msgstr);
    for (const QByteArray &bad : {QByteArray(), QByteArray("\"\"\"\""), QByteArray("msgid"), QByteArray(1000, '\\'),
                                  QByteArray("msgstr[9999999999] \"x\""), QByteArray("\xff\xfe\x00m", 4)})
        readPo(bad);
}

// Stored strings: keys, status rules, the hash index, binding and writing
// translations into components, and the INI sections of both lists.
#include "localisation/localiser.h"
#include "localisation/value_codec.h"

#include "fixtures.h"
#include "framework/inifile.h"
#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zel::localisation;
using namespace zel::framework;
using zel::test::Column;
using zel::test::Widgetish;

namespace {

struct StringsTest : testing::Test {
    TComponent form;
    TLocaliser *loc;
    StringsTest()
    {
        form.SetName("Form_Main");
        loc = new TLocaliser(&form);
        loc->SetName("Localiser1");
        loc->set_revision(6);
    }
    Tin_code_string *code(const QString &original, const QString &locale, int localeRev)
    {
        auto *s = static_cast<Tin_code_string *>(loc->in_code()->Find_or_add(original));
        s->set_locale(locale);
        s->set_locale_rev(localeRev);
        return s;
    }
    Tin_comp_string *comp(const QString &key)
    {
        return static_cast<Tin_comp_string *>(loc->in_comps()->Find_or_add(key));
    }
};

} // namespace

TEST_F(StringsTest, StatusRules)
{
    Tin_code_string *s = code("%d of %d file(s)", "%d sur %d fichier(s)", 6);
    EXPECT_EQ(s->revision(), 6); // taken from the localiser
    EXPECT_EQ(s->status(), STS_UP_TO_DATE);
    s->set_locale("%s fichiers");
    EXPECT_EQ(s->status(), STS_INVALID);
    s->set_locale("");
    EXPECT_EQ(s->status(), STS_INVALID); // empty translation of a text
    s->set_locale("%d sur %d fichier(s)");
    s->set_locale_rev(5);
    EXPECT_EQ(s->status(), STS_NEED_UPDATE);
    s->set_locale_rev(7);
    EXPECT_EQ(s->status(), STS_CHECK_UPDATE);
    s->set_locale_rev(0);
    EXPECT_EQ(s->status(), STS_NEW_STRING);
    s->set_locale_rev(6);
    s->set_ValidationRequired(true);
    EXPECT_EQ(s->status(), STS_NEED_KEY);
    s->set_key("0BADF00D");
    EXPECT_EQ(s->status(), STS_NEED_KEY);
    s->set_key(s->BuildKey());
    EXPECT_EQ(s->key().size(), 8);
    EXPECT_EQ(s->key(), s->key().toUpper());
    EXPECT_EQ(s->status(), STS_UP_TO_DATE);
    s->set_obsolete(true);
    EXPECT_EQ(s->status(), STS_OBSOLETE);
    EXPECT_EQ(status_caption(STS_NEED_KEY), QString("unverified"));
}

TEST_F(StringsTest, ComponentKeysSplitAtDots)
{
    struct Case {
        QString key, name, prop;
        int index;
    } cases[] = {
        {"Form_Main.AdvReflectionImage17.Hint", "Form_Main.AdvReflectionImage17", "Hint", -1},
        {"FrmMain.Wd_CbTargetCdSpeed.Items.16", "FrmMain.Wd_CbTargetCdSpeed", "Items", 16},
        {"A.B.C.-2", "A.B.C", "-2", -1},
        {"Form_Main.Pane.@.0", "Form_Main.Pane", "@", 0},
    };
    for (const Case &c : cases) {
        Tin_comp_string *s = comp(c.key);
        EXPECT_EQ(s->name(), c.name);
        EXPECT_EQ(s->prop_name(), c.prop);
        EXPECT_EQ(s->prop_index(), c.index);
        EXPECT_EQ(loc->in_comps()->Find(c.key == "A.B.C.-2" ? "A.B.C.-2" : c.key), s);
    }
    Tin_comp_string *s = comp("Form_Main.Img_Background.Hint");
    s->set_prop_name("Caption"); // re-indexed
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Img_Background.Hint"), nullptr);
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Img_Background.Caption"), s);
    s->set_name("");
    EXPECT_EQ(s->StringForSorting(), QString());
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Img_Background.Caption"), nullptr);
}

TEST_F(StringsTest, SharedKeysNeverLeaveADanglingEntry)
{
    Tin_code_strings &list = *loc->in_code();
    TStored_string *first = list.direct_add("Data");
    TStored_string *second = list.direct_add("Data");
    EXPECT_EQ(list.Find("Data"), second);
    delete second;
    EXPECT_EQ(list.Find("Data"), first);
    TStored_string *third = list.direct_add("Data");
    delete first; // the older one goes: the newer one stays found
    EXPECT_EQ(list.Find("Data"), third);
    delete third;
    EXPECT_EQ(list.Find("Data"), nullptr);
    EXPECT_EQ(list.Count(), 0);

    // Many keys in few buckets.
    for (int i = 0; i < 3000; ++i)
        list.direct_add(QString("text %1").arg(i));
    EXPECT_EQ(list.hashList().bucketCount(), 512);
    for (int i = 0; i < 3000; i += 97)
        EXPECT_EQ(list.Find(QString("text %1").arg(i))->original(), QString("text %1").arg(i));
    int index = -1;
    EXPECT_TRUE(list.Find("text 5", index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.Find_original("text 7"), list.Items(7));
    for (int i = 0; i < 3000; i += 2)
        list.Items(i)->set_obsolete(true);
    EXPECT_EQ(list.remove_obsolete(), 1500);
    EXPECT_EQ(list.Find("text 4"), nullptr);
    EXPECT_NE(list.Find("text 5"), nullptr);
}

TEST_F(StringsTest, NumberedTextsSpreadOverTheChains)
{
    // Texts that differ only some characters before their end: the index
    // hash moves those characters into its high bits.
    const TStored_StringHash &hash = loc->in_code()->hashList();
    QSet<uint32_t> buckets;
    for (int i = 0; i < 2000; ++i)
        buckets.insert(hash.bucketIndex(QString("Burn the project number %1 to a disc").arg(i)));
    EXPECT_GT(buckets.size(), 400);
}

TEST_F(StringsTest, TranslationsGoIntoBoundComponentsOnly)
{
    auto *w = new Widgetish(&form, "Lab");
    Tin_comp_string *caption = comp("Form_Main.Lab.Caption");
    caption->set_original("Data");
    caption->set_locale("Données");
    caption->set_locale_rev(6);
    EXPECT_FALSE(caption->update_locale(false)); // unbound
    caption->set_source(w);
    EXPECT_TRUE(caption->update_locale(false));
    EXPECT_EQ(w->Caption(), QString("Données"));
    caption->set_locale_rev(5);
    EXPECT_FALSE(caption->update_locale(false)); // out of date: the original goes back
    EXPECT_EQ(w->Caption(), QString("Data"));
    EXPECT_TRUE(caption->update_locale(true));
    EXPECT_EQ(w->Caption(), QString("Données"));

    // Destroying the component unbinds the string; nothing is written later.
    delete w;
    EXPECT_EQ(caption->source(), nullptr);
    EXPECT_FALSE(caption->update_locale(true));
    EXPECT_FALSE(caption->restore_original());
}

TEST_F(StringsTest, ApplyValueByPropertyShape)
{
    auto *w = new Widgetish(&form, "W");
    w->Items()->AddStrings(QStringList{"one", "two"});
    auto *col = static_cast<Column *>(w->Columns()->Add());
    col->SetTitle("Size");

    struct Case {
        QString key, value;
        bool ok;
    } cases[] = {
        {"Form_Main.W.Items.1", "deux", true},
        {"Form_Main.W.Items.2", "trois", false},
        {"Form_Main.W.Columns.0", "Title=Taille|Width=30", true},
        {"Form_Main.W.Columns.3", "Title=x", false},
        {"Form_Main.W.Font", "Name=Verdana|Style=fsBold", true},
        {"Form_Main.W.Missing", "x", false},
        {"Form_Main.W.Ratio", "0,5", true},
    };
    for (const Case &c : cases) {
        Tin_comp_string *s = comp(c.key);
        s->set_source(w);
        s->set_locale(c.value);
        EXPECT_EQ(s->update_locale(true), c.ok) << c.key.toStdString();
    }
    EXPECT_EQ(w->Items()->Strings(1), QString("deux"));
    EXPECT_EQ(col->Title(), QString("Taille"));
    EXPECT_EQ(col->Width(), 30);
    EXPECT_EQ(w->Font()->Name(), QString("Verdana"));
    EXPECT_EQ(w->Font()->Style(), TFontStyles(fsBold));

    Tin_comp_string *whole = comp("Form_Main.W.Items");
    whole->set_source(w);
    whole->set_locale("a\r\nb\r\nc");
    EXPECT_TRUE(whole->update_locale(true));
    EXPECT_EQ(w->Items()->Count(), 3);

    // One property of an object by index, by the value's name, by the original's.
    Tin_comp_string *one = comp("Form_Main.W.Font.3");
    one->set_source(w);
    EXPECT_TRUE(one->SetClassProp(w->Font(), "Arial"));
    EXPECT_EQ(w->Font()->Name(), QString("Arial"));
    EXPECT_TRUE(one->SetClassProp(w->Font(), "Height=-13"));
    EXPECT_EQ(w->Font()->Height(), -13);
    one->set_original("Name=Tahoma");
    EXPECT_TRUE(one->SetClassProp(w->Font(), "Courier"));
    EXPECT_EQ(w->Font()->Name(), QString("Courier"));
    EXPECT_EQ(one->BuildClassProp(w->Font()), QString("Courier"));
    EXPECT_FALSE(one->SetClassProp(nullptr, "x"));
}

TEST_F(StringsTest, ExposedStringsByIndex)
{
    auto *pane = new zel::test::Exposing(&form, "Pane", {"first", "second"});
    Tin_comp_string *s = comp("Form_Main.Pane.@.1");
    s->set_source(pane);
    s->set_locale("deuxième");
    EXPECT_TRUE(s->update_locale(true));
    EXPECT_EQ(pane->texts.at(1), QString("deuxième"));
    Tin_comp_string *beyond = comp("Form_Main.Pane.@.5");
    beyond->set_source(pane);
    EXPECT_FALSE(beyond->update_locale(true));
}

TEST_F(StringsTest, SectionsRoundTripWithTranslations)
{
    Tin_code_string *a = code("Burn files\r\n  with spaces ", "Graver des fichiers\r\n  avec espaces ", 6);
    a->set_tag("log");
    a->set_comment("it's a comment");
    Tin_code_string *p = code("Protected", "Protégé", 6);
    p->set_ValidationRequired(true);
    p->set_key(p->BuildKey());
    Tin_comp_string *c = comp("Form_Main.Lab.Items.2");
    c->set_original("Music");
    c->set_locale("Musique");
    c->set_locale_rev(6);

    TIniFile ini;
    loc->in_code()->Save(ini, true);
    loc->in_comps()->Save(ini, true);
    EXPECT_EQ(ini.ReadInteger("Global", "Tin_code_string_count", -1), 2);
    EXPECT_EQ(ini.ReadString("0000_INCODE", "tag", ""), QString("'log'"));
    EXPECT_FALSE(ini.ValueExists("0000_INCODE", "key"));
    EXPECT_EQ(ini.ReadString("0001_INCODE", "key", ""), p->key());
    EXPECT_EQ(ini.ReadString("0000_INCOMP", "control", ""), QString("Form_Main.Lab.Items.2"));

    // Reading it back outside edition: known strings take their translations.
    TComponent other;
    other.SetName("Form_Main");
    TLocaliser reader(&other);
    reader.set_revision(6);
    reader.in_code()->direct_add("Burn files\r\n  with spaces ");
    reader.in_code()->direct_add("Protected")->set_ValidationRequired(true);
    reader.in_comps()->direct_add("Form_Main.Lab.Items.2");
    reader.in_code()->Load(ini, false);
    reader.in_comps()->Load(ini, false);
    EXPECT_EQ(reader.in_code()->Count(), 2);
    EXPECT_EQ(reader.in_code()->Items(0)->locale(), a->locale());
    EXPECT_EQ(reader.in_code()->Items(1)->status(), STS_UP_TO_DATE);
    EXPECT_EQ(reader.in_comps()->Items(0)->locale(), QString("Musique"));

    // Unknown strings are ignored outside edition, added as obsolete in it.
    TLocaliser empty(&other);
    empty.in_code()->Load(ini, false);
    EXPECT_EQ(empty.in_code()->Count(), 0);
    empty.in_code()->Load(ini, true);
    empty.in_comps()->Load(ini, true);
    ASSERT_EQ(empty.in_code()->Count(), 2);
    EXPECT_TRUE(empty.in_code()->Items(0)->obsolete());
    EXPECT_EQ(static_cast<Tin_code_string *>(empty.in_code()->Items(0))->tag(), QString("log"));
    EXPECT_EQ(empty.in_code()->Items(0)->comment(), QString("it's a comment"));
    ASSERT_EQ(empty.in_comps()->Count(), 1);
    EXPECT_EQ(empty.in_comps()->Items(0)->original(), QString("Music"));
    EXPECT_TRUE(empty.in_comps()->Items(0)->obsolete());
}

TEST_F(StringsTest, ComponentSectionOfAnInCodeTextMovesItsTranslation)
{
    TIniFile ini;
    ini.WriteInteger("Global", "Tin_comp_string_count", 1);
    ini.WriteString("0000_INCOMP", "control", "Form_Old.Label.Caption");
    ini.WriteString("0000_INCOMP", "original", "'Data'");
    ini.WriteInteger("0000_INCOMP", "revision", 3);
    ini.WriteString("0000_INCOMP", "locale", "'Données'");
    ini.WriteInteger("0000_INCOMP", "locale_rev", 2);
    Tin_code_string *s = code("Data", "", 0);
    loc->in_comps()->Load(ini, true);
    EXPECT_EQ(loc->in_comps()->Count(), 0);
    EXPECT_EQ(s->locale(), QString("Données"));
    EXPECT_EQ(s->locale_rev(), 5); // below the section's revision: one below its own
}

TEST_F(StringsTest, OriginalSectionsAndHostileCounts)
{
    code("Data", "", 0)->set_tag("cat");
    comp("Form_Main.Lab.Caption")->set_original("Video");
    TIniFile ini;
    loc->in_code()->Save_original(ini);
    loc->in_comps()->Save_original(ini);
    EXPECT_EQ(ini.ReadString("0000_INCODE", "comment", "x"), QString("''"));
    EXPECT_EQ(ini.ReadString("0000_INCODE", "obsolete", ""), QString("0"));

    // A huge count does not drive the loop: only present sections are read.
    ini.WriteInteger("Global", "Tin_code_string_count", 2147483647);
    ini.WriteString("7FFFFFF0_INCODE", "original", "'far away'");
    ini.WriteString("0005_incode", "original", "'lower case'");
    TLocaliser reader(nullptr);
    reader.in_code()->Load_original(ini);
    reader.in_comps()->Load_original(ini);
    ASSERT_EQ(reader.in_code()->Count(), 3);
    EXPECT_EQ(reader.in_code()->Items(0)->original(), QString("Data"));
    EXPECT_EQ(reader.in_code()->Items(1)->original(), QString("lower case"));
    EXPECT_EQ(reader.in_comps()->Items(0)->StringForSorting(), QString("Form_Main.Lab.Caption"));
    EXPECT_EQ(reader.in_comps()->Items(0)->original(), QString("Video"));

    ini.WriteInteger("Global", "Tin_code_string_count", -4);
    reader.in_code()->Load_original(ini);
    EXPECT_EQ(reader.in_code()->Count(), 0);
}

TEST_F(StringsTest, SectionNamesGrowPastFourDigits)
{
    EXPECT_EQ(TStored_Strings::sectionName(0, true), QString("0000_INCODE"));
    EXPECT_EQ(TStored_Strings::sectionName(31, false), QString("001F_INCOMP"));
    EXPECT_EQ(TStored_Strings::sectionName(65536, true), QString("10000_INCODE"));
}

TEST_F(StringsTest, RestoreAndClearDoNotMarkModified)
{
    auto *w = new Widgetish(&form, "Lab");
    Tin_comp_string *c = comp("Form_Main.Lab.Caption");
    c->set_original("Data");
    c->set_source(w);
    Tin_code_string *s = code("Music", "Musique", 6);
    s->set_key("ABCDEF01");
    loc->in_code()->update_locale(false);
    EXPECT_TRUE(s->OkToApply());
    loc->clearModified();
    loc->restore_original();
    EXPECT_FALSE(loc->Modified());
    EXPECT_FALSE(s->OkToApply());
    EXPECT_EQ(s->locale(), QString());
    EXPECT_EQ(s->key(), QString("ABCDEF01"));
    EXPECT_EQ(w->Caption(), QString("Data"));
    loc->clear_localisation();
    EXPECT_EQ(s->key(), QString());
    EXPECT_FALSE(loc->Modified());
}

TEST_F(StringsTest, ListsTellTheLocaliserAndMarkAndFindByComponent)
{
    QStringList notices;
    loc->OnStoredStringNotify = [&](TLocaliser *sender, TStored_string *item, TCollectionNotification action) {
        EXPECT_EQ(sender, loc);
        const char *what[] = {"added", "extracting", "deleting"};
        notices << QString::fromLatin1(what[action]) + (action == cnAdded ? QString() : " " + item->original());
    };
    comp("Form_Main.Lab.Caption");
    comp("Form_Main.Pane.@.0");
    code("Music", QString(), 0);
    EXPECT_EQ(notices, (QStringList{"added", "added", "added"}));

    EXPECT_TRUE(loc->in_comps()->find_component("form_main.LAB")); // letter case ignored
    EXPECT_TRUE(loc->in_comps()->find_component("Form_Main.Pane"));
    EXPECT_FALSE(loc->in_comps()->find_component("Form_Main"));

    loc->in_code()->Set_obsolete(true);
    EXPECT_TRUE(loc->in_code()->Items(0)->obsolete());
    EXPECT_FALSE(loc->in_comps()->Items(0)->obsolete());
    notices.clear();
    EXPECT_EQ(loc->remove_obsolete(), 1);
    EXPECT_EQ(notices, (QStringList{"deleting Music", "extracting Music"}));
    EXPECT_EQ(loc->in_code()->Find("Music"), nullptr);
    EXPECT_TRUE(loc->Modified());
    loc->OnStoredStringNotify = nullptr; // the list outlives `notices`
}

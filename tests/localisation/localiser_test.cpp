// The language files, the localiser and the language selection, on real
// files below a private prefix's drive C: and the prefix's registry.
#include "localisation/localiser.h"

#include "fixtures.h"
#include "framework/application.h"
#include "framework/inifile.h"
#include "platform/paths.h"
#include "platform/qstring_printer_p.h"
#include "platform/registry.h"
#include "support/scoped_env.h"
#include "support/temp_prefix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

using namespace zel::localisation;
using namespace zel::framework;
namespace platform = zel::platform;
using zel::test::Widgetish;

namespace {

const QString kFolder = QStringLiteral("C:\\Prog\\Lang");

void writeBytes(const QString &windowsPath, const QByteArray &bytes)
{
    const QString host = platform::hostPath(windowsPath);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// A form with a localised label and a localiser whose files live in
/// C:\Prog\Lang, on a fresh prefix with a registry of its own.
struct LocaliserTest : testing::Test {
    zel::test::TempPrefix prefix;
    TApplication app;
    TComponent *form;
    Widgetish *label;
    TLocaliser *loc;

    LocaliserTest()
    {
        form = new TComponent(&app);
        form->SetName("Form_Main");
        label = new Widgetish(form, "Lab");
        label->SetCaption("Data");
        loc = new TLocaliser(form);
        loc->SetName("Localiser1");
        loc->set_revision(6);
        loc->set_folder_origin(SP_ABSOLUTE);
        loc->set_folder_name(kFolder);
        loc->set_file_prefix("STARTER_");
        loc->set_reg_key("\\Software\\Zel\\Discwright\\5.0\\Starter");
        loc->in_code()->direct_add("Music");
        loc->in_code()->direct_add("%d files");
        auto *caption = loc->in_comps()->direct_add("Form_Main.Lab.Caption");
        caption->set_original("Data");
    }

    /// A language file translating the form's strings, written by the
    /// localiser itself (so through Save), with its header fields.
    QString writeLanguage(const QString &name, platform::LCID lcid, int localeRev = 6)
    {
        TLocaliser writer(nullptr);
        writer.set_folder_origin(SP_ABSOLUTE);
        writer.set_folder_name(kFolder);
        writer.set_revision(6);
        auto *music = writer.in_code()->direct_add("Music");
        music->set_locale("Musique");
        music->set_locale_rev(localeRev);
        auto *files = writer.in_code()->direct_add("%d files");
        files->set_locale("%s fichiers"); // wrong conversion: never applied
        files->set_locale_rev(6);
        auto *cap = writer.in_comps()->direct_add("Form_Main.Lab.Caption");
        cap->set_original("Data");
        cap->set_locale("Données");
        cap->set_locale_rev(localeRev);
        TLocale_file file(&writer);
        file.set_LCID(lcid);
        file.set_localised_language_name("français (France)");
        file.set_file_name(name);
        EXPECT_TRUE(file.Save());
        return file.FQfile_name();
    }
};

} // namespace

TEST_F(LocaliserTest, InCodeLookupFollowsTheDefaultLocaliser)
{
    EXPECT_EQ(default_localiser, loc);
    TLocaliser second(nullptr); // later localisers do not replace it
    EXPECT_EQ(default_localiser, loc);
    writeLanguage("STARTER_France.ini", 0x040C);
    EXPECT_EQ(in_code_lookup("Music"), QString("Music")); // nothing applied yet
    ASSERT_TRUE(loc->parse_translation());
    ASSERT_TRUE(loc->locale_files()->Select("STARTER_France.ini"));
    EXPECT_EQ(in_code_lookup("Music"), QString("Musique"));
    EXPECT_EQ(in_code_lookup("music"), QString("music"));
    EXPECT_EQ(in_code_lookup("%d files"), QString("%d files")); // invalid translation
    EXPECT_EQ(in_code_lookup("Unknown"), QString("Unknown"));
    EXPECT_EQ(in_code_lookup("Unknown"), QString("Unknown"));
    EXPECT_EQ(loc->in_code()->Count(), 2); // the lookup never registers
    delete loc;
    EXPECT_EQ(default_localiser, nullptr);
    EXPECT_EQ(in_code_lookup("Music"), QString("Music"));
}

TEST_F(LocaliserTest, OutOfDateTranslationsShowTheOriginal)
{
    writeLanguage("STARTER_France.ini", 0x040C, 5);
    loc->initialise();
    label->SetCaption("Data");
    ASSERT_TRUE(loc->locale_files()->Select("STARTER_France.ini"));
    EXPECT_EQ(in_code_lookup("Music"), QString("Music"));
    EXPECT_EQ(label->Caption(), QString("Data"));
}

TEST_F(LocaliserTest, InitialiseBindsAppliesAndRestores)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    loc->initialise();
    EXPECT_EQ(loc->nb_Parsed(), 2); // the form and the label, not the localiser
    EXPECT_EQ(loc->locale_files()->Count(), 1);
    EXPECT_EQ(loc->in_comps()->Items(0)->source(), label);
    int changed = 0;
    loc->OnLocaleFileChanged = [&](TLocaliser *, TLocale_file *) { ++changed; };
    ASSERT_TRUE(loc->locale_files()->Select("STARTER_France.ini"));
    EXPECT_EQ(label->Caption(), QString("Données"));
    EXPECT_EQ(changed, 1);
    loc->set_selected(nullptr);
    EXPECT_EQ(label->Caption(), QString("Data"));
    EXPECT_EQ(in_code_lookup("Music"), QString("Music"));
    EXPECT_EQ(changed, 2);

    // A second initialise lists every file again.
    loc->initialise();
    EXPECT_EQ(loc->locale_files()->Count(), 2);

    // A bound component that goes away is never written into.
    ASSERT_TRUE(loc->locale_files()->Select("STARTER_France.ini"));
    delete label;
    EXPECT_EQ(loc->in_comps()->Items(0)->source(), nullptr);
    loc->set_selected(loc->locale_files()->Items(1));
    loc->set_selected(nullptr);
}

TEST_F(LocaliserTest, ComponentScanRules)
{
    auto *hidden = new Widgetish(form, "Hidden");
    hidden->SetCaption("###");
    auto *list = new Widgetish(form, "List");
    list->Items()->AddStrings(QStringList{"", "###", "kept"});
    list->Items()->SetObjects(2, reinterpret_cast<QObject *>(quintptr(11)));
    auto *pane = new zel::test::Exposing(form, "Pane", {"one"});
    new Widgetish(pane, "Inside"); // not visited: the pane says so
    const int bound = loc->parse_components(form, true, true, nullptr);
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Hidden.Caption"), nullptr);
    EXPECT_NE(loc->in_comps()->Find("Form_Main.List.Items.0"), nullptr); // list lines are not skipped
    EXPECT_NE(loc->in_comps()->Find("Form_Main.List.Items.1"), nullptr);
    ASSERT_NE(loc->in_comps()->Find("Form_Main.Pane.@.0"), nullptr);
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Pane.@.0")->original(), QString("one"));
    EXPECT_EQ(loc->in_comps()->Find("Form_Main.Pane.Inside.Caption"), nullptr);
    EXPECT_EQ(bound, 5); // Lab caption, three list lines, the pane's string

    // An obsolete list line stays obsolete only with the marker object.
    loc->in_comps()->Find("Form_Main.List.Items.2")->set_obsolete(true);
    loc->in_comps()->Find("Form_Main.List.Items.0")->set_obsolete(true);
    loc->parse_components(form, false, false, nullptr);
    EXPECT_TRUE(loc->in_comps()->Find("Form_Main.List.Items.2")->obsolete());
    EXPECT_FALSE(loc->in_comps()->Find("Form_Main.List.Items.0")->obsolete());

    // Without adding, missing keys are counted.
    loc->reset_parse_component_counters();
    TLocaliser fresh(nullptr);
    fresh.parse_components(form, false, false, nullptr);
    EXPECT_EQ(fresh.nb_AddedOrMissing(), 5);
}

TEST_F(LocaliserTest, ApplyingRemovesObsoleteStringsFirst)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    loc->in_code()->Find("Music")->set_obsolete(true);
    loc->parse_translation();
    ASSERT_TRUE(loc->locale_files()->Select("STARTER_France.ini"));
    EXPECT_EQ(loc->in_code()->Find("Music"), nullptr);
    EXPECT_EQ(in_code_lookup("Music"), QString("Music"));
}

TEST_F(LocaliserTest, AFileThatWentBadOnDiskIsRefused)
{
    const QString path = writeLanguage("STARTER_France.ini", 0x040C);
    loc->parse_translation();
    TLocale_file *file = loc->locale_files()->Items(0);
    ASSERT_TRUE(file->Valid());
    writeBytes(path, encodeUtf16Le("[Locale]\r\nIdent=Zel Unicode localisation file\r\nversion=0\r\n"));
    EXPECT_FALSE(loc->apply_translation_file(file));
    EXPECT_FALSE(file->Valid());
    EXPECT_FALSE(loc->locale_files()->Select("STARTER_France.ini")); // not valid: never selected
}

TEST_F(LocaliserTest, FoundFilesAskTheHandlerAndOutsideFilesLeaveTheSelection)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    writeLanguage("STARTER_Belgium.ini", 0x080C);
    QStringList offered;
    loc->OnLocaleFileFound = [&](TLocaliser *, TLocale_file *f, bool &allowed) {
        offered << f->file_name();
        allowed = f->LCID() == 0x040C;
    };
    loc->initialise();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"STARTER_Belgium.ini", "STARTER_France.ini"}));
    ASSERT_EQ(loc->locale_files()->Count(), 1);
    EXPECT_EQ(loc->locale_files()->Items(0)->file_name(), QString("STARTER_France.ini"));
    loc->HotLanguageSwitch(); // initialise again: the list is not cleared first
    EXPECT_EQ(loc->locale_files()->Count(), 2);
    EXPECT_EQ(offered.size(), 4);

    // A file outside the list applies without becoming the selection and
    // without removing obsolete strings first.
    loc->in_code()->direct_add("Old text")->set_obsolete(true);
    EXPECT_TRUE(loc->load_translation_file(kFolder + "\\STARTER_Belgium.ini"));
    EXPECT_EQ(loc->selected(), nullptr);
    EXPECT_EQ(label->Caption(), QString("Données"));
    EXPECT_EQ(in_code_lookup("Music"), QString("Musique"));
    EXPECT_NE(loc->in_code()->Find("Old text"), nullptr);
    EXPECT_FALSE(loc->load_translation_file(kFolder + "\\STARTER_Nowhere.ini"));
}

TEST_F(LocaliserTest, HeaderChecksAndBrokenFiles)
{
    const QByteArray good = encodeUtf16Le("[Locale]\r\nIdent=Zel Unicode localisation file\r\nversion=1\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"good", good, true},
        {"no BOM", good.mid(2), true},
        {"ident case", encodeUtf16Le("[Locale]\r\nIdent=zel unicode localisation file\r\nversion=1\r\n"), false},
        {"ident trailing", encodeUtf16Le("[Locale]\r\nIdent=Zel Unicode localisation file v2\r\nversion=1\r\n"), false},
        {"version 0", encodeUtf16Le("[Locale]\r\nIdent=Zel Unicode localisation file\r\nversion=0\r\n"), false},
        {"no version", encodeUtf16Le("[Locale]\r\nIdent=Zel Unicode localisation file\r\n"), false},
        {"UTF-8", QByteArray("[Locale]\r\nIdent=Zel Unicode localisation file\r\nversion=1\r\n"), false},
        {"truncated", good.left(41), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases) {
        writeBytes(kFolder + "\\x.ini", c.bytes);
        TLocale_file f(loc);
        EXPECT_EQ(f.Load(kFolder + "\\x.ini"), c.valid) << c.name;
        EXPECT_EQ(f.Valid(), c.valid) << c.name;
    }
    TLocale_file missing(loc);
    EXPECT_FALSE(missing.Load(kFolder + "\\missing.ini"));
}

TEST_F(LocaliserTest, HostileLanguageFilesAreSkippedNotFollowed)
{
    QString text = "[Locale]\r\nIdent=Zel Unicode localisation file\r\nversion=1\r\n"
                   "[Global]\r\nTin_code_string_count=2147483647\r\nTin_comp_string_count=99999999\r\n"
                   "[0000_INCODE]\r\noriginal='Music\r\nlocale=#99999#$FFFF\r\nlocale_rev=6\r\n"
                   "[0001_INCOMP]\r\ncontrol=Form_Nope.X.Caption\r\nlocale='x'\r\nlocale_rev=6\r\n"
                   "[7FFFFFFF_INCOMP]\r\ncontrol=Form_Main.Lab.Caption\r\nlocale='Données'\r\nlocale_rev=abc\r\n";
    writeBytes(kFolder + "\\STARTER_Bad.ini", encodeUtf16Le(text));
    loc->initialise();
    ASSERT_TRUE(loc->locale_files()->Select("starter_bad.INI"));
    EXPECT_EQ(loc->in_comps()->Count(), 1);
    EXPECT_EQ(label->Caption(), QString("Data")); // locale_rev unreadable: 0, not applied
    EXPECT_EQ(loc->in_code()->Count(), 2);
}

TEST_F(LocaliserTest, HeaderFieldsSurviveSaveAndLoad)
{
    TLocale_file f(loc);
    f.set_comment("  two\r\nlines ");
    f.set_email("  me@example.org");
    f.set_translator_name("Jeanne");
    f.set_localised_language_name("français (France)");
    f.set_flag_file("flag_France.PNG");
    f.set_file_name("STARTER_France.ini");
    EXPECT_EQ(f.FQfile_name(), kFolder + "\\STARTER_France.ini");
    ASSERT_TRUE(f.Save());
    EXPECT_FALSE(loc->Modified());
    TLocale_file back(loc);
    ASSERT_TRUE(back.Load(f.FQfile_name()));
    EXPECT_EQ(back.comment(), QString("  two\r\nlines "));
    EXPECT_EQ(back.email(), QString("me@example.org"));
    EXPECT_EQ(back.Display_string(), QString("français (France) - Jeanne (me@example.org)"));
    EXPECT_EQ(back.translation_date().toSecsSinceEpoch() / 60, f.translation_date().toSecsSinceEpoch() / 60);

    // Flags come from the file's own folder, chosen by extension.
    EXPECT_EQ(back.Image(), nullptr);
    QImage flag(4, 3, QImage::Format_RGB32);
    flag.fill(Qt::blue);
    ASSERT_TRUE(flag.save(platform::hostPath(kFolder + "\\flag_France.PNG"), "PNG"));
    ASSERT_NE(back.Image(), nullptr);
    EXPECT_EQ(back.Image()->width(), 4);
    back.set_flag_file("flag_France.ico");
    writeBytes(kFolder + "\\flag_France.ico", "not a picture");
    EXPECT_EQ(back.Image(), nullptr);

    // Saving again replaces the whole file.
    loc->in_code()->Clear();
    ASSERT_TRUE(f.Save());
    TIniFile ini;
    ASSERT_TRUE(read_ini_file(f.FQfile_name(), ini));
    EXPECT_EQ(ini.ReadInteger("Global", "Tin_code_string_count", -1), 0);
    EXPECT_FALSE(ini.SectionExists("0000_INCODE"));
}

TEST_F(LocaliserTest, DefaultsForANewLanguage)
{
    const zel::test::ScopedEnv lc("LC_ALL", "fr_FR.UTF-8");
    std::unique_ptr<TLocale_file> f(loc->build_translation_file(0));
    EXPECT_EQ(f->english_language_name(), QString("French (France)"));
    EXPECT_EQ(f->code_page(), 1252);
    EXPECT_EQ(f->LCID(), 0x040Cu);
    EXPECT_EQ(f->flag_file(), QString("flag_France.png"));
    EXPECT_EQ(f->file_name(), QString("STARTER_France.ini"));
    EXPECT_EQ(f->translator_name(), QString("Zel Team"));
    EXPECT_TRUE(f->comment().startsWith("EMPTY localisation file generated on "));
    const QString path = loc->Generate_translation_file(0x0407);
    EXPECT_EQ(path, kFolder + "\\STARTER_Germany.ini");
    TLocale_file back(loc);
    EXPECT_TRUE(back.Load(path));
    EXPECT_EQ(back.LCID(), 0x0407u);
}

TEST_F(LocaliserTest, OriginalFileRoundTrip)
{
    loc->in_code()->Items(0)->set_comment("tile caption");
    const QString path = loc->save_original(QString());
    EXPECT_EQ(path, kFolder + "\\STARTER_original.ini");
    EXPECT_EQ(loc->original_file_name(), path);
    TIniFile ini;
    ASSERT_TRUE(read_ini_file(path, ini));
    EXPECT_EQ(ini.ReadString("Original", "folder_origin", ""), QString("SP_ABSOLUTE"));
    EXPECT_EQ(ini.ReadInteger("Original", "revision", 0), 6);
    EXPECT_TRUE(ini.ReadString("Original", "exe_rev", "").endsWith(")"));

    TLocaliser reader(nullptr);
    ASSERT_TRUE(reader.load_original(ini));
    EXPECT_EQ(reader.revision(), 6);
    EXPECT_EQ(reader.file_prefix(), QString("STARTER_"));
    EXPECT_EQ(reader.folder_origin(), SP_ABSOLUTE);
    EXPECT_EQ(reader.in_code()->Count(), 2);
    EXPECT_EQ(reader.in_code()->Items(0)->comment(), QString("tile caption"));
    EXPECT_EQ(reader.in_comps()->Items(0)->original(), QString("Data"));

    ini.WriteInteger("Original", "revision", -1);
    ini.WriteString("Original", "folder_origin", "SP_NOWHERE");
    EXPECT_FALSE(reader.load_original(ini));
    EXPECT_EQ(reader.revision(), 6);
    ini.WriteInteger("Original", "revision", 2);
    ASSERT_TRUE(reader.load_original(ini));
    EXPECT_EQ(special_path(reader.folder_origin(), "Lang"), QString()); // unknown origin: no path
}

TEST_F(LocaliserTest, OriginalFilesBesideTheExecutable)
{
    // The search looks beside the running program: this test runs again as
    // a copy of this program in a folder of its own, where it makes the files.
    if (qEnvironmentVariableIsEmpty("ZEL_TEST_ORIGINALS_COPY")) {
        const QString copy = prefix.scratch("prog/test_localisation");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(QFile::copy(QFile::symLinkTarget("/proc/self/exe"), copy));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEL_TEST_ORIGINALS_COPY", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(copy, {"--gtest_filter=LocaliserTest.OriginalFilesBesideTheExecutable"});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QString exeFolder = special_path(SP_EXELOCATION, QString());
    ASSERT_FALSE(exeFolder.isEmpty());
    TStrings names;
    loc->GetAllOriginalFiles(&names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(loc->parse_original());

    // One original file without a revision (never read by the search), one
    // with; a folder and a language file that only look alike.
    ASSERT_FALSE(loc->save_original(exeFolder + "AAA_original.ini").isEmpty());
    TIniFile noRevision(platform::hostPath(exeFolder + "AAA_original.ini"));
    noRevision.DeleteKey("Original", "revision");
    ASSERT_TRUE(noRevision.UpdateFile());
    ASSERT_EQ(loc->save_original(exeFolder + "STARTER_original.ini"), exeFolder + "STARTER_original.ini");
    ASSERT_TRUE(QDir().mkpath(platform::hostPath(exeFolder + "DIR_original.ini")));
    writeBytes(exeFolder + "STARTER_original.ini.bak", "x");

    names.Add("left over");
    loc->GetAllOriginalFiles(&names);
    QStringList listed;
    for (int i = 0; i < names.Count(); ++i)
        listed << names.Strings(i);
    listed.sort();
    EXPECT_EQ(listed.join(' '), QString("AAA_original.ini STARTER_original.ini"));

    TLocaliser reader(nullptr);
    ASSERT_TRUE(reader.parse_original());
    EXPECT_EQ(reader.original_file_name(), exeFolder + "STARTER_original.ini");
    EXPECT_EQ(reader.revision(), 6);
    EXPECT_EQ(reader.in_code()->Count(), 2);
    EXPECT_EQ(reader.in_comps()->Items(0)->original(), QString("Data"));
}

TEST_F(LocaliserTest, AnUnwritableFolderIsReportedAsFailure)
{
    // A file where the folder should be: no folder can be made there,
    // whoever runs the test.
    writeBytes("C:\\Blocked", "a file, not a folder");
    loc->set_folder_name("C:\\Blocked\\Lang");
    QStringList saved;
    loc->OnFileSaved = [&](TLocaliser *, const QString &name) { saved << name; };
    EXPECT_EQ(loc->save_original(QString()), QString());
    EXPECT_EQ(loc->Generate_translation_file(0x040C), QString());
    EXPECT_EQ(saved, QStringList{QString()});
}

// Language selection -------------------------------------------------------

TEST_F(LocaliserTest, SelectionByNameAndLocale)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    writeLanguage("STARTER_France2.ini", 0x040C);
    writeLanguage("STARTER_Germany.ini", 0x0407);
    loc->parse_translation();
    ASSERT_EQ(loc->locale_files()->Count(), 3);
    EXPECT_TRUE(loc->locale_files()->Select("STARTER_FRANCE.INI"));
    EXPECT_EQ(loc->selected()->file_name(), QString("STARTER_France.ini"));
    EXPECT_FALSE(loc->locale_files()->Select("STARTER_Spain.ini"));
    EXPECT_EQ(loc->selected()->file_name(), QString("STARTER_France.ini"));
    EXPECT_TRUE(loc->locale_files()->Select(platform::LCID(0x0407)));
    EXPECT_EQ(loc->selected()->file_name(), QString("STARTER_Germany.ini"));
    EXPECT_TRUE(loc->locale_files()->Select(platform::LCID(0x040C)));
    EXPECT_EQ(loc->selected()->file_name(), QString("STARTER_France.ini")); // the first of two
    EXPECT_EQ(loc->selected_LCID(), 0x040C);
}

TEST_F(LocaliserTest, SelectionEventsAndRefusal)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    writeLanguage("STARTER_Germany.ini", 0x0407);
    loc->parse_translation();
    int changing = 0, changed = 0;
    bool refuse = false;
    loc->OnLocaleFileChanging = [&](TLocaliser *, TLocale_file *, TLocale_file *, bool &allowed) {
        ++changing;
        allowed = !refuse;
    };
    loc->OnLocaleFileChanged = [&](TLocaliser *, TLocale_file *) { ++changed; };
    TLocale_file *france = loc->locale_files()->Items(0);
    loc->set_selected(france);
    loc->set_selected(france); // already selected: nothing
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    refuse = true;
    EXPECT_TRUE(loc->locale_files()->Select("STARTER_Germany.ini"));
    EXPECT_EQ(loc->selected(), france);
    EXPECT_EQ(changed, 1);
}

TEST_F(LocaliserTest, RegistryRemembersOnlyWithAutoLoad)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    loc->parse_translation();
    const QString key = loc->reg_key();
    loc->locale_files()->Select("STARTER_France.ini");
    EXPECT_FALSE(platform::RegistryKey::open(platform::RegRoot::CurrentUser, key).hasValue("locale_file"));
    loc->set_selected(nullptr);
    loc->set_auto_load(true);
    loc->locale_files()->Select("STARTER_France.ini");
    EXPECT_EQ(platform::RegistryKey::open(platform::RegRoot::CurrentUser, key).readString("locale_file"),
              QString("STARTER_France.ini"));

    // Start-up restores it; an empty reg_key turns auto-loading off.
    TComponent other(&app);
    TLocaliser next(&other);
    next.set_folder_origin(SP_ABSOLUTE);
    next.set_folder_name(kFolder);
    next.set_file_prefix("STARTER_");
    next.set_reg_key(key);
    next.set_auto_load(true);
    next.initialise();
    ASSERT_NE(next.selected(), nullptr);
    EXPECT_EQ(next.selected()->file_name(), QString("STARTER_France.ini"));
    next.set_reg_key("");
    EXPECT_FALSE(next.auto_load());
}

TEST_F(LocaliserTest, AutoLoadFailureIsReported)
{
    const zel::test::ScopedEnv lc("LC_ALL", "ja_JP.UTF-8");
    QStringList failures;
    loc->OnAutoLoadFailed = [&](TLocaliser *, const QString &name) { failures << name; };
    EXPECT_FALSE(loc->do_load());
    EXPECT_EQ(failures, QStringList{QString()});
    EXPECT_EQ(loc->selected_code_page(), static_cast<uint32_t>(platform::systemAnsiCodePage()));
    EXPECT_EQ(loc->selected_LCID(), static_cast<int32_t>(platform::userDefaultLcid()));
}

TEST_F(LocaliserTest, LanguageChoiceControlsFollowTheList)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    loc->parse_translation();
    auto *choice = new zel::test::LanguageList(form);
    loc->RegisterLanguageChoice(choice);
    loc->RegisterLanguageChoice(label); // not a language-choice control: ignored
    ASSERT_EQ(choice->entries.size(), 1);
    EXPECT_EQ(choice->entries[0].first, QString("français (France)"));
    EXPECT_EQ(choice->selectedIndex, -1);
    writeLanguage("STARTER_Germany.ini", 0x0407);
    loc->parse_translation(); // adds both again: France twice, Germany
    EXPECT_EQ(choice->entries.size(), 3);
    loc->locale_files()->Select("STARTER_Germany.ini");
    EXPECT_EQ(choice->selectedIndex, 2);
    loc->locale_files()->Delete(0);
    EXPECT_EQ(choice->entries.size(), 2);
    delete choice; // unregistered by its removal notice
    loc->locale_files()->Select("STARTER_France.ini");
    auto *again = new zel::test::LanguageList(form);
    loc->RegisterLanguageChoice(again);
    loc->UnregisterLanguageChoice(again);
    EXPECT_TRUE(again->entries.isEmpty());
}

TEST_F(LocaliserTest, EnumLocalesMarksTheSelection)
{
    writeLanguage("STARTER_France.ini", 0x040C);
    writeLanguage("STARTER_Germany.ini", 0x0407);
    loc->parse_translation();
    loc->locale_files()->Select("STARTER_Germany.ini");
    QStringList seen;
    loc->enum_locales([&](TLocale_file *f, bool selected) { seen << f->file_name() + (selected ? "*" : ""); });
    EXPECT_EQ(seen, (QStringList{"STARTER_France.ini", "STARTER_Germany.ini*"}));
}

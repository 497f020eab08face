// zellocale: the translator's tool for the launcher's language files.
//
//   zellocale original [FOLDER]        writes STARTER_original.ini (as "/co" does)
//   zellocale new LCID [FOLDER]        writes an empty language file for a locale
//   zellocale stats FILE...            counts the strings of each file by status
//   zellocale export-po FILE [OUT.po]  a language file as a gettext PO file
//   zellocale import-po FILE.po [OUT]  a PO file back as a language file
//
// FOLDER defaults to the current directory; paths are host paths. Every
// command answers 0 on success and 1, with a message on the standard
// error, when it cannot do its work.

#include "framework/application.h"
#include "framework/inifile.h"
#include "launcher/formmain.h"
#include "localisation/localiser.h"
#include "localisation/po_file.h"
#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <memory>

using namespace zel;
using namespace zel::localisation;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "zellocale: %s\n", qPrintable(message));
    return 1;
}

int usage()
{
    std::fprintf(stderr, "usage: zellocale original [FOLDER]\n"
                         "       zellocale new LCID [FOLDER]\n"
                         "       zellocale stats FILE...\n"
                         "       zellocale export-po FILE [OUT.po]\n"
                         "       zellocale import-po FILE.po [OUT.ini]\n");
    return 2;
}

/// The launcher's window with its localiser, its components scanned as at
/// start-up, so that the strings are those the program writes with "/co".
struct Launcher {
    framework::TApplication app;
    launcher::TForm_Main *form = nullptr;
    Launcher()
    {
        app.CreateForm(form);
        TLocaliser *l = form->Localiser1;
        l->reset_parse_component_counters();
        l->parse_components(form, false, false, nullptr);
    }
    TLocaliser *localiser() const { return form->Localiser1; }
};

QString windowsFolder(const QString &hostFolder)
{
    return include_backslash(platform::windowsPath(QFileInfo(hostFolder).absoluteFilePath()));
}

bool readHostIni(const QString &path, framework::TIniFile &ini)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ini.LoadFromBytes(f.readAll());
    return true;
}

int original(const QString &folder)
{
    Launcher launcher;
    TLocaliser *l = launcher.localiser();
    const QString path = l->save_original(windowsFolder(folder) + l->file_prefix() + QStringLiteral("original.ini"));
    if (path.isEmpty())
        return fail(QStringLiteral("cannot write the original file into %1").arg(folder));
    std::printf("%s\n", qPrintable(platform::hostPath(path)));
    return 0;
}

int newFile(const QString &lcidText, const QString &folder)
{
    bool ok = false;
    const uint lcid = lcidText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? lcidText.mid(2).toUInt(&ok, 16)
                                                                                    : lcidText.toUInt(&ok, 10);
    if (!ok || (lcid != 0 && platform::lcidToLocaleName(lcid).isEmpty()))
        return fail(QStringLiteral("%1 is not a locale identifier").arg(lcidText));
    Launcher launcher;
    std::unique_ptr<TLocale_file> file(launcher.localiser()->build_translation_file(lcid));
    file->set_FQfile_name(windowsFolder(folder) + file->file_name());
    if (!file->Save())
        return fail(QStringLiteral("cannot write %1 into %2").arg(file->file_name(), folder));
    std::printf("%s\n", qPrintable(platform::hostPath(file->FQfile_name())));
    return 0;
}

int stats(const QStringList &files)
{
    int result = 0;
    for (const QString &path : files) {
        framework::TIniFile ini;
        if (!readHostIni(path, ini) || !is_language_header(ini)) {
            result = fail(QStringLiteral("%1 is not a language file").arg(path));
            continue;
        }
        // Against the program's own strings, as the launcher would apply it.
        Launcher launcher;
        TLocaliser *l = launcher.localiser();
        l->remove_obsolete();
        l->in_code()->Load(ini, false);
        l->in_comps()->Load(ini, false);
        std::map<TStored_string_status, int> counts;
        for (TStored_Strings *list :
             {static_cast<TStored_Strings *>(l->in_code()), static_cast<TStored_Strings *>(l->in_comps())})
            for (int i = 0; i < list->Count(); ++i)
                ++counts[list->Items(i)->status()];
        std::printf("%s: %d up to date, %d new, %d out of date, %d unverified, %d invalid\n", qPrintable(path),
                    counts[STS_UP_TO_DATE], counts[STS_NEW_STRING], counts[STS_NEED_UPDATE] + counts[STS_CHECK_UPDATE],
                    counts[STS_NEED_KEY], counts[STS_INVALID]);
    }
    return result;
}

int exportPo(const QString &path, QString out)
{
    framework::TIniFile ini;
    if (!readHostIni(path, ini))
        return fail(QStringLiteral("cannot read %1").arg(path));
    const auto po = languageFileToPo(ini);
    if (!po)
        return fail(QStringLiteral("%1 is not a language file").arg(path));
    if (out.isEmpty())
        out = QFileInfo(path).completeBaseName() + QStringLiteral(".po");
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(writePo(*po)) < 0 || !f.flush())
        return fail(QStringLiteral("cannot write %1").arg(out));
    std::printf("%s\n", qPrintable(out));
    return 0;
}

int importPo(const QString &path, QString out)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(path));
    framework::TIniFile ini;
    QString error;
    if (!poToLanguageFile(readPo(in.readAll()), ini, &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    if (out.isEmpty())
        out = QFileInfo(path).completeBaseName() + QStringLiteral(".ini");
    if (!ini.SaveToFile(out))
        return fail(QStringLiteral("cannot write %1").arg(out));
    std::printf("%s\n", qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The launcher's window is made but never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const QString second = args.value(1);
    if (command == u"original" && args.size() <= 1)
        return original(args.value(0, QStringLiteral(".")));
    if (command == u"new" && (args.size() == 1 || args.size() == 2))
        return newFile(args.at(0), args.value(1, QStringLiteral(".")));
    if (command == u"stats" && !args.isEmpty())
        return stats(args);
    if (command == u"export-po" && (args.size() == 1 || args.size() == 2))
        return exportPo(args.at(0), second);
    if (command == u"import-po" && (args.size() == 1 || args.size() == 2))
        return importPo(args.at(0), second);
    return usage();
}

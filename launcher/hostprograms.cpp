#include "launcher/hostprograms.h"

#include "platform/cmdline.h"
#include "platform/debugout.h"
#include "platform/prefix.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace zel::launcher {

namespace {

const QString kFile = QStringLiteral("programs.ini");

/// One row of the built-in table: a task and its choices, Brasero, K3b and
/// Xfburn in that order. The switches are the programs' own:
///   brasero --data, --audio, --video (a video DVD project), --copy (the
///     copy dialog), --image (the image burning dialog, asking for the
///     image), --blank, --image-file (an image file as the target);
///   k3b --data, --audiocd, --videodvd, --copy=, --image=, --format= (the
///     copy, image and format dialogs take a device or image, which an
///     empty value leaves to the dialog);
///   xfburn --data-composition, --audio-composition, --burn-image, --blank.
/// K3b and Xfburn write an image from a data project's burn dialog; only K3b
/// copies Blu-ray discs.
struct DefaultRow {
    const char *key;
    std::vector<HostProgramChoice> choices;
};

const std::vector<DefaultRow> &defaultTable()
{
    static const std::vector<DefaultRow> table = {
        {"CREATEDATA", {{"brasero", {"--data"}}, {"k3b", {"--data"}}, {"xfburn", {"--data-composition"}}}},
        {"MULTISESSION", {{"brasero", {"--data"}}, {"k3b", {"--data"}}}},
        {"CREATEISO",
         {{"brasero", {"--image-file", "--data"}}, {"k3b", {"--data"}}, {"xfburn", {"--data-composition"}}}},
        {"BURNISO", {{"brasero", {"--image"}}, {"k3b", {"--image="}}, {"xfburn", {"--burn-image"}}}},
        {"COPYDVD", {{"brasero", {"--copy"}}, {"k3b", {"--copy="}}}},
        {"CREATEDVD", {{"brasero", {"--video"}}, {"k3b", {"--videodvd"}}}},
        {"COPYBLURAY", {{"k3b", {"--copy="}}}},
        {"CREATEAUDIO", {{"brasero", {"--audio"}}, {"k3b", {"--audiocd"}}, {"xfburn", {"--audio-composition"}}}},
        {"COPYAUDIO", {{"brasero", {"--copy"}}, {"k3b", {"--copy="}}}},
        {"CREATEMP3", {{"brasero", {"--data"}}, {"k3b", {"--data"}}, {"xfburn", {"--data-composition"}}}},
        {"WIPEWELL", {{"brasero", {"--blank"}}, {"k3b", {"--format="}}, {"xfburn", {"--blank"}}}},
    };
    return table;
}

/// A [defaults] switch: the desktop-entry "false", or 0, no, off.
bool isOff(const QString &value)
{
    static const QStringList kOff = {QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                     QStringLiteral("off")};
    return kOff.contains(value.trimmed(), Qt::CaseInsensitive);
}

/// A [tasks] value as an argument vector. A task opens no file, so the file
/// and URL field codes expand to nothing, and the empty arguments they
/// leave are dropped.
QStringList splitTaskLine(const QString &key, const QString &line)
{
    bool ok = false;
    const QStringList split = platform::splitExecLine(line, &ok);
    if (!ok) {
        platform::outputDebugString(
            QStringLiteral("%1: the program of %2 has an unterminated quote: %3").arg(kFile, key, line));
        return {};
    }
    QStringList args = platform::execArguments(split, QString());
    args.removeAll(QString());
    return args;
}

} // namespace

std::vector<HostProgramChoice> defaultHostPrograms(const QString &key)
{
    for (const DefaultRow &row : defaultTable()) {
        if (key == QLatin1String(row.key))
            return row.choices;
    }
    return {};
}

QString findHostProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

HostPrograms HostPrograms::fromPrefix()
{
    return fromKeyFile(platform::KeyFile::fromPrefix(kFile));
}

HostPrograms HostPrograms::fromText(const QByteArray &text)
{
    return fromKeyFile(platform::KeyFile::fromText(text));
}

HostPrograms HostPrograms::fromKeyFile(const platform::KeyFile &ini)
{
    HostPrograms table;
    table.m_defaults = !isOff(ini.value(QStringLiteral("defaults"), QStringLiteral("enabled")));
    const QString tasks = QStringLiteral("tasks");
    for (const QString &key : ini.keys(tasks))
        table.m_tasks[key.toUpper()] = splitTaskLine(key, ini.value(tasks, key));
    return table;
}

QStringList HostPrograms::command(const QString &key) const
{
    const QString upper = key.toUpper();
    if (const auto entry = m_tasks.find(upper); entry != m_tasks.end()) {
        if (entry->second.isEmpty())
            return {};
        const QString program = findHostProgram(entry->second.first());
        if (program.isEmpty())
            return {};
        return QStringList(program) + entry->second.mid(1);
    }
    if (!m_defaults)
        return {};
    for (const HostProgramChoice &choice : defaultHostPrograms(upper)) {
        const QString program = findHostProgram(QString::fromLatin1(choice.program));
        if (program.isEmpty())
            continue;
        QStringList command(program);
        for (const char *argument : choice.arguments)
            command << QString::fromLatin1(argument);
        return command;
    }
    return {};
}

} // namespace zel::launcher

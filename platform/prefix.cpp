#include "platform/prefix.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zel::platform {

QString prefixFolder()
{
    QString folder = qEnvironmentVariable("ZEL_PREFIX");
    if (folder.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        folder = data + QStringLiteral("/zel");
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir dir(folder);
    if (!dir.exists() && dir.mkpath(QStringLiteral("."))) {
        // The prefix holds per-user settings: keep it private.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

QString prefixPath(const QString &relative)
{
    return prefixFolder() + QLatin1Char('/') + relative;
}

KeyFile KeyFile::fromPrefix(const QString &name)
{
    return fromFile(prefixPath(name));
}

KeyFile KeyFile::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KeyFile();
    // Configuration files are a few lines; a bound keeps a stray device or a
    // huge file from being read whole.
    constexpr qint64 kMaxSize = 1 << 20;
    return fromText(file.read(kMaxSize));
}

KeyFile KeyFile::fromText(const QByteArray &text)
{
    KeyFile result;
    QString section;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        QHash<QString, QString> &values = result.m_values[section];
        if (!values.contains(key))
            result.m_order[section].append(key);
        values.insert(key, line.mid(eq + 1).trimmed());
    }
    return result;
}

QString KeyFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const auto s = m_values.constFind(section);
    if (s == m_values.cend())
        return fallback;
    return s->value(key, fallback);
}

QStringList KeyFile::keys(const QString &section) const
{
    return m_order.value(section);
}

} // namespace zel::platform

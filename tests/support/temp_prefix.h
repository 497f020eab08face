#pragma once

// A fresh prefix folder: ZEL_PREFIX points at a new, private temporary
// folder for the lifetime of the object and is restored afterwards. The
// prefix is a subfolder of a temporary folder, so that a test also has room
// for files outside the prefix (scratch()).
//
//     zel::test::TempPrefix prefix;
//     QFile hosts(prefix.filePath(QStringLiteral("hosts.ini")));

#include "support/scoped_env.h"

#include <QString>
#include <QTemporaryDir>

namespace zel::test {

class TempPrefix {
public:
    TempPrefix();
    TempPrefix(const TempPrefix &) = delete;
    TempPrefix &operator=(const TempPrefix &) = delete;

    /// False when the temporary folder could not be made.
    bool isValid() const { return m_dir.isValid(); }
    /// The prefix folder.
    QString path() const { return m_path; }
    /// A path below the prefix folder.
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    /// A path beside the prefix, in the same temporary folder.
    QString scratch(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    ScopedEnv m_env;
};

} // namespace zel::test

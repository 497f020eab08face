#pragma once

// A fresh prefix folder for one Qt test: ZEL_PREFIX points at a new, private
// temporary folder for the lifetime of the object and is restored afterwards
// (FreshPrefix, with Qt's strings). The prefix is a subfolder of a temporary
// folder, so that a test also has room for files outside the prefix
// (scratch()).
//
//     zel::test::TempPrefix prefix;
//     QFile hosts(prefix.filePath(QStringLiteral("hosts.ini")));

#include "support/fresh_prefix.h"

#include <QFile>
#include <QString>

namespace zel::test {

class TempPrefix {
public:
    TempPrefix() = default;
    TempPrefix(const TempPrefix &) = delete;
    TempPrefix &operator=(const TempPrefix &) = delete;

    /// False when the temporary folder could not be made.
    bool isValid() const { return m_fresh.isValid(); }
    /// The prefix folder.
    QString path() const { return QFile::decodeName(m_fresh.path().c_str()); }
    /// A path below the prefix folder.
    QString filePath(const QString &name) const { return path() + QLatin1Char('/') + name; }
    /// A path beside the prefix, in the same temporary folder.
    QString scratch(const QString &name) const
    {
        return QFile::decodeName(m_fresh.folder().c_str()) + QLatin1Char('/') + name;
    }

private:
    FreshPrefix m_fresh;
};

} // namespace zel::test

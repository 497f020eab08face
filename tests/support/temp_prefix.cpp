#include "support/temp_prefix.h"

#include <QDir>
#include <QFile>

namespace zel::test {

namespace {

// Makes the prefix below `dir` owner-only, as the prefix helpers make a new one.
QString makePrefix(const QTemporaryDir &dir)
{
    const QString name = QStringLiteral("prefix");
    QDir(dir.path()).mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.filePath(name);
}

} // namespace

TempPrefix::TempPrefix() : m_path(makePrefix(m_dir)), m_env("ZEL_PREFIX", QFile::encodeName(m_path)) {}

} // namespace zel::test

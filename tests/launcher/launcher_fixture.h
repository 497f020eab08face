#pragma once

// Shared by the launcher's tests: a fresh prefix folder per test (ZEL_PREFIX),
// and helpers that "install" programs in it the way their installers would:
// folders and files below its drive C:, string values in its registry. The
// built-in host programs are off in it (programs.ini), so that a Brasero or
// K3b on the test machine's PATH does not turn a web page into a start.

#include "framework/controls/glowbutton.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "support/temp_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::test {

/// The tiles on a window, in the order they were laid out.
inline QList<framework::TGlowButton *> tilesOf(const framework::TComponent *form)
{
    QList<framework::TGlowButton *> tiles;
    for (framework::TComponent *c : form->components()) {
        if (auto *t = qobject_cast<framework::TGlowButton *>(c))
            tiles.append(t);
    }
    return tiles;
}

class LauncherPrefix : public TempPrefix {
public:
    LauncherPrefix()
    {
        QDir().mkpath(filePath(QStringLiteral("drive_c")));
        setHostPrograms("[defaults]\nenabled=false\n");
    }

    /// Replaces the prefix's programs.ini.
    void setHostPrograms(const QByteArray &ini) const
    {
        QFile f(filePath(QStringLiteral("programs.ini")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(ini);
    }

    /// Creates a folder given as a Windows path ("C:\Suite Dir").
    static void makeFolder(const QString &windowsPath) { QDir().mkpath(platform::hostPath(windowsPath)); }
    /// Creates a file (and its folder) given as a Windows path.
    static void makeFile(const QString &windowsPath, const QByteArray &content = "x")
    {
        const QString host = platform::hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }
    /// Copies an executable to a Windows path, with a window title for it.
    static bool installProgram(const QString &source, const QString &windowsPath, const QString &title)
    {
        return installHostProgram(source, platform::hostPath(windowsPath), title);
    }
    /// Copies an executable to a host path, with a window title for it.
    static bool installHostProgram(const QString &source, const QString &host, const QString &title)
    {
        QDir().mkpath(QFileInfo(host).path());
        QFile::remove(host);
        if (!QFile::copy(source, host))
            return false;
        QFile(host).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile t(host + QStringLiteral(".title"));
        return t.open(QIODevice::WriteOnly) && t.write(title.toUtf8()) >= 0;
    }
    /// Writes a string value, creating the key.
    static void setValue(platform::RegRoot root, const QString &key, const QString &name, const QString &value)
    {
        const auto k = platform::RegistryKey::open(root, key, platform::RegAccess::Create);
        k.writeString(name, value);
    }
};

} // namespace zel::test

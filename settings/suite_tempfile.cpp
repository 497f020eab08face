// The disc-image path builder and the writing-speed choice of the suite
// settings.

#include "settings/embersuitesettings.h"

#include "framework/stringlist.h"
#include "localisation/system_helpers.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>

#include <bit>
#include <cmath>

namespace zel::settings {

namespace {

bool isDriveLetterPath(const QString &p)
{
    return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter() && p[0].unicode() < 128;
}

// Whether the drive that holds `folder` (its root, for a drive-letter path, so
// that a folder yet to be created can be asked about) has more than `minSize`
// bytes free; any free space, none included, is more than a negative size.
bool enoughSpace(const QString &folder, qint64 minSize)
{
    return minSize < 0 || localisation::free_disk_space(folder) > static_cast<quint64>(minSize);
}

// The file name part of `p`: the text after its last "\", "/" or ":".
QString fileNamePart(const QString &p)
{
    qsizetype cut = -1;
    for (QChar delimiter : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, p.lastIndexOf(delimiter));
    return p.mid(cut + 1);
}

bool createFolder(const QString &folder)
{
    const QString host = platform::hostPath(folder);
    return !host.isEmpty() && QDir().mkpath(host);
}

} // namespace

bool TEmberSuiteSettings::BuildTempFileName(QString &BaseName, qint64 MinSize)
{
    BaseName = fileNamePart(BaseName) + QLatin1Char('_')
               + QDateTime::currentDateTime().toString(QStringLiteral("MMddyyyy_HHmmss_zzz")) + QStringLiteral(".iso");
    const QString bare = BaseName;
    auto useFolder = [&](const QString &folder) {
        m_We_TempFolder = folder;
        BaseName = localisation::include_backslash(folder) + bare;
        return true;
    };

    if (!m_We_AutoTemp && !m_We_TempFolder.isEmpty()) {
        BaseName = localisation::include_backslash(m_We_TempFolder) + bare;
        return enoughSpace(m_We_TempFolder, MinSize);
    }

    const QString candidate
        = platform::directoryExists(m_We_TempFolder)
              ? localisation::include_backslash(m_We_TempFolder)
              : localisation::exclude_delimiter(platform::specialFolder(platform::Csidl::CommonAppData))
                    + QStringLiteral("\\Zel");
    if (createFolder(candidate) && enoughSpace(candidate, MinSize))
        return useFolder(candidate);

    const QString current = platform::currentDirectory();
    if (isDriveLetterPath(current) && enoughSpace(current, MinSize))
        return useFolder(current);

    for (QChar letter : localisation::local_drive_letters()) {
        const QString root = letter + QStringLiteral(":\\");
        if (enoughSpace(root, MinSize))
            return useFolder(root);
    }
    return false;
}

QObject *TEmberSuiteSettings::speedObject(float speed)
{
    // The platform's lists carry small values in the object slot itself; the
    // slot is never dereferenced and the list must not own its objects.
    return reinterpret_cast<QObject *>(static_cast<quintptr>(std::bit_cast<std::uint32_t>(speed)));
}

float TEmberSuiteSettings::speedOfObject(const QObject *slot)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<quintptr>(slot)));
}

float TEmberSuiteSettings::nearestSpeed(const QList<float> &speeds, float DesiredSpeed, int &Index)
{
    if (speeds.isEmpty()) {
        Index = -1;
        return 0.0f;
    }
    const int last = static_cast<int>(speeds.size()) - 1;
    if (DesiredSpeed > speeds.first()) {
        Index = 0;
    } else if (DesiredSpeed < speeds.last()) {
        Index = last;
    } else {
        int i = 0;
        while (i < last && speeds[i] != DesiredSpeed
               && std::fabs(speeds[i + 1] - DesiredSpeed) <= std::fabs(speeds[i] - DesiredSpeed))
            ++i;
        Index = i;
    }
    return speeds[Index];
}

float TEmberSuiteSettings::GetNearestFloatWritingSpeed(const framework::TStrings *Sl, float DesiredSpeed,
                                                       int &Index) const
{
    QList<float> speeds;
    for (int i = 0; Sl && i < Sl->Count(); ++i)
        speeds.append(speedOfObject(Sl->Objects(i)));
    return nearestSpeed(speeds, DesiredSpeed, Index);
}

} // namespace zel::settings

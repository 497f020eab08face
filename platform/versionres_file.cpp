// The version records of files on disk and of images in memory, in the
// user's language: the glue between the image readers (versionres_image.cpp,
// which know nothing of the user) and the locale.
#include "platform/versionres.h"

#include "platform/locale.h"

#include <QFile>

namespace zel::platform {

std::optional<QByteArray> versionRecordFromPe(QByteArrayView file)
{
    return versionRecordFromPe(file, static_cast<uint16_t>(userDefaultLcid() & 0xFFFF));
}

std::optional<QByteArray> versionRecordFromImage(QByteArrayView file)
{
    if (file.startsWith("MZ"))
        return versionRecordFromPe(file);
    return versionRecordFromElf(file);
}

std::optional<QByteArray> readVersionRecord(const QString &hostPath)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return std::nullopt;
    const qint64 size = f.size();
    if (uchar *mapped = f.map(0, size)) {
        auto record = versionRecordFromImage(QByteArrayView(reinterpret_cast<const char *>(mapped), size));
        f.unmap(mapped);
        return record;
    }
    return versionRecordFromImage(f.readAll());
}

} // namespace zel::platform

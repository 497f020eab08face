#include "update/updatepage.h"

#include "localisation/system_helpers.h"
#include "platform/locale.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace zel::update {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// Trims characters up to the space code at both ends (not Unicode spaces).
QString trimControls(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

QString packedVersion(const QString &line)
{
    const QString number = trimControls(line.left(line.indexOf(QLatin1Char('='))));
    bool ok = !number.isEmpty();
    quint64 value = 0;
    for (QChar c : number) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || (value = value * 16 + digit) > 0xFFFFFFFFu) {
            ok = false;
            break;
        }
    }
    return localisation::version_text(ok ? static_cast<uint32_t>(value) : 0u);
}

bool isNumberChar(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Step 2 of the comparison: the next number of `s` from `pos`, moving `pos`
// past it.
qint64 nextNumber(const QString &s, qsizetype &pos)
{
    while (pos < s.size() && !isNumberChar(s.at(pos)))
        ++pos;
    QString digits;
    bool hasTab = false;
    while (pos < s.size() && isNumberChar(s.at(pos))) {
        const QChar c = s.at(pos++);
        if (c == QLatin1Char('\t'))
            hasTab = true;
        if (c != QLatin1Char(' '))
            digits.append(c);
    }
    if (digits.isEmpty() || hasTab)
        return 0;
    qint64 value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return value;
}

} // namespace

QString ParseUpdatePageVersion(const QStringList &lines)
{
    for (const QString &raw : lines) {
        const QString line = trimControls(raw);
        if (line.isEmpty())
            continue;
        if (line.contains(QLatin1Char('=')))
            return packedVersion(line);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 1)
            return trimControls(line.left(tab));
        return line;
    }
    return {};
}

int CompareVersions(const QString &a, const QString &b)
{
    qsizetype pa = 0;
    qsizetype pb = 0;
    for (;;) {
        // Both numbers lie in 0 .. 2^31 - 1, so the difference fits.
        const qint64 diff = nextNumber(a, pa) - nextNumber(b, pb);
        if (diff != 0)
            return static_cast<int>(diff);
        if (pa >= a.size() && pb >= b.size())
            return 0;
    }
}

QStringList updatePageLines(const QByteArray &bytes)
{
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decode(*encoding); // drops the byte-order mark
        text = decode(bytes);
    } else {
        text = platform::fromCodePage(bytes, platform::systemAnsiCodePage());
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FileCRC32(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("error");
    uLong crc = crc32(0L, Z_NULL, 0);
    char block[256];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0)
            return QStringLiteral("error");
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block), static_cast<uInt>(n));
        if (n < static_cast<qint64>(sizeof block))
            break;
    }
    return QStringLiteral("$%1").arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0')).toUpper();
}

namespace {
const QDateTime &epoch()
{
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return e;
}
} // namespace

double dateTimeToValue(const QDateTime &local)
{
    // The wall-clock reading, whatever the time zone says.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return static_cast<double>(epoch().msecsTo(wall)) / 86400000.0;
}

QDateTime valueToDateTime(double value)
{
    const QDateTime wall = epoch().addMSecs(static_cast<qint64>(std::llround(value * 86400000.0)));
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

QByteArray dateTimeValueBytes(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(8, '\0');
    qToLittleEndian(bits, out.data());
    return out;
}

bool dateTimeValueFromBytes(const QByteArray &bytes, double &value)
{
    if (bytes.size() != 8)
        return false;
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace zel::update

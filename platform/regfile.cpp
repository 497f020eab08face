// Reading and writing the registry's text exchange format.
//
// Input is decoded to text first (UTF-16 LE by its mark, else UTF-8, else
// Latin-1 for old 8-bit files), split into lines, and hex data continued with
// a trailing "\" is joined into one logical line. Each line is then one of:
// blank, comment (";"), key section ("[...]") or value ("name"=data).

#include "platform/regfile.h"

#include <QStringDecoder>
#include <QtEndian>

#include <optional>

namespace zel::platform {

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");
constexpr int kLineWidth = 80;

QString decodeText(QByteArrayView bytes)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        QString out((bytes.size() - 2) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 + 2 * i));
        return out;
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return text;
}

// Reads a quoted string at `pos` (which points at the opening quote),
// undoing the \\ and \" escapes. Advances `pos` past the closing quote.
std::optional<QString> readQuoted(const QString &line, qsizetype &pos)
{
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            out.append(line.at(++i));
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return out;
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> readHexBytes(QStringView text)
{
    QByteArray out;
    const QString compact = text.toString().remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (compact.isEmpty())
        return out;
    for (const QString &part : compact.split(QLatin1Char(','))) {
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out.append(char(byte));
    }
    return out;
}

// Parses the data after "=": an error message, or the value filled in.
QString parseData(QStringView data, RegFileValue &value)
{
    if (data == u"-") {
        value.remove = true;
        return {};
    }
    if (data.startsWith(u'"')) {
        const QString line = data.toString();
        qsizetype pos = 0;
        const auto text = readQuoted(line, pos);
        if (!text)
            return QStringLiteral("unterminated string");
        if (!QStringView(line).mid(pos).trimmed().isEmpty())
            return QStringLiteral("text after the string");
        value.type = RegType::String;
        value.data = regEncodeString(*text);
        return {};
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QStringView digits = data.mid(6).trimmed();
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return QStringLiteral("bad dword");
        value.type = RegType::DWord;
        value.data = regEncodeDWord(number);
        return {};
    }
    if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
        QStringView rest = data.mid(3);
        uint type = uint(RegType::Binary);
        if (rest.startsWith(u'(')) {
            const qsizetype close = rest.indexOf(u')');
            bool ok = false;
            const QStringView digits = close > 1 ? rest.mid(1, close - 1) : QStringView();
            type = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
                return QStringLiteral("bad hex type");
            rest = rest.mid(close + 1);
        }
        if (!rest.startsWith(u':'))
            return QStringLiteral("bad hex data");
        const auto bytes = readHexBytes(rest.mid(1));
        if (!bytes)
            return QStringLiteral("bad hex data");
        value.type = RegType(type);
        value.data = *bytes;
        return {};
    }
    return QStringLiteral("unknown data form");
}

// Whether a line is a value whose data is hex bytes, the one form that may
// continue on the next line. Comments, key lines and quoted text never do,
// whatever they contain or end with.
bool isHexValueLine(const QString &line)
{
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@')))
        pos = 1;
    else if (!line.startsWith(QLatin1Char('"')) || !readQuoted(line, pos))
        return false;
    const QStringView rest = QStringView(line).mid(pos).trimmed();
    return rest.startsWith(u'=') && rest.mid(1).trimmed().startsWith(u"hex", Qt::CaseInsensitive);
}

// Joins physical lines: hex data ending in "\" continues on the next line.
QStringList logicalLines(const QString &text, QList<int> *lineNumbers)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList physical = normalised.split(QLatin1Char('\n'));
    QStringList out;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        QString line = physical.at(i).trimmed();
        lineNumbers->append(int(i + 1));
        const bool isHexValue = isHexValueLine(line);
        while (isHexValue && line.endsWith(QLatin1Char('\\')) && i + 1 < physical.size()) {
            line.chop(1);
            line += physical.at(++i).trimmed();
        }
        out.append(line);
    }
    return out;
}

QString escapeQuoted(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Whether a string value can be written as quoted text and read back the same.
bool isPlainString(const RegValue &v)
{
    if (v.type != RegType::String)
        return false;
    const QString text = regDecodeString(v.data);
    return regEncodeString(text) == v.data && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

void appendHex(QString &out, const QString &lead, const QByteArray &data)
{
    QString line = lead;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QString byte = QStringLiteral("%1").arg(uchar(data[i]), 2, 16, QLatin1Char('0'));
        const bool last = i + 1 == data.size();
        if (line.size() + 3 > kLineWidth - 2 && !last) {
            // Wrap as the registry editor does: a trailing backslash, then
            // the next line indented by two spaces.
            out += line + QLatin1String("\\\r\n");
            line = QStringLiteral("  ");
        }
        line += byte;
        if (!last)
            line += QLatin1Char(',');
    }
    out += line + QLatin1String("\r\n");
}

} // namespace

RegFileParse parseRegFile(QByteArrayView bytes)
{
    RegFileParse result;
    QList<int> numbers;
    const QStringList lines = logicalLines(decodeText(bytes), &numbers);
    qsizetype i = 0;
    while (i < lines.size() && lines.at(i).isEmpty())
        ++i;
    if (i == lines.size() || (lines.at(i) != kHeader5 && lines.at(i) != kHeader4)) {
        result.errors.append(QStringLiteral("line 1: not a registry file"));
        return result;
    }
    // REGEDIT4 files hold the hex forms of string types as 8-bit text.
    const bool eightBit = lines.at(i) == kHeader4;
    bool skipping = false; // inside a section whose key line was faulty
    for (++i; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        auto error = [&](const QString &what) {
            result.errors.append(QStringLiteral("line %1: %2").arg(numbers.at(i)).arg(what));
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            QString name = close > 0 ? line.mid(1, close - 1) : QString();
            RegFileKey key;
            if (name.startsWith(QLatin1Char('-'))) {
                key.remove = true;
                name.remove(0, 1);
            }
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            const auto root = regParseRoot(slash < 0 ? name : name.left(slash));
            skipping = close < 0 || !root;
            if (skipping) {
                error(close < 0 ? QStringLiteral("unterminated key name") : QStringLiteral("unknown root key"));
                continue;
            }
            key.root = *root;
            key.path = slash < 0 ? QString() : regSplitPath(name.mid(slash + 1)).join(QLatin1Char('\\'));
            result.keys.append(key);
            continue;
        }
        if (skipping)
            continue;
        if (result.keys.isEmpty() || result.keys.last().remove) {
            error(QStringLiteral("value outside a key"));
            continue;
        }
        RegFileValue value;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (line.startsWith(QLatin1Char('"'))) {
            const auto name = readQuoted(line, pos);
            if (!name) {
                error(QStringLiteral("unterminated value name"));
                continue;
            }
            value.name = *name;
        } else {
            error(QStringLiteral("not a key or value"));
            continue;
        }
        const QStringView rest = QStringView(line).mid(pos).trimmed();
        if (!rest.startsWith(u'=')) {
            error(QStringLiteral("missing \"=\""));
            continue;
        }
        const QStringView data = rest.mid(1).trimmed();
        const QString why = parseData(data, value);
        if (!why.isEmpty()) {
            error(why);
            continue;
        }
        const bool stringType = value.type == RegType::String || value.type == RegType::ExpandString
                                || value.type == RegType::MultiString;
        if (eightBit && stringType && data.startsWith(u"hex", Qt::CaseInsensitive)) {
            const QString wide = QString::fromLatin1(value.data);
            value.data = regEncodeString(wide).chopped(2);
        }
        result.keys.last().values.append(value);
    }
    return result;
}

QByteArray writeRegFile(const QList<RegFileKey> &keys)
{
    QString text = kHeader5 + QLatin1String("\r\n\r\n");
    for (const RegFileKey &key : keys) {
        text += QLatin1Char('[') + QLatin1String(key.remove ? "-" : "") + regRootName(key.root);
        if (!key.path.isEmpty())
            text += QLatin1Char('\\') + key.path;
        text += QLatin1String("]\r\n");
        for (const RegFileValue &v : key.values) {
            const QString lead = (v.name.isEmpty() ? QStringLiteral("@") : escapeQuoted(v.name)) + QLatin1Char('=');
            const RegValue plain{v.name, v.type, v.data};
            if (v.remove)
                text += lead + QLatin1String("-\r\n");
            else if (isPlainString(plain))
                text += lead + escapeQuoted(regDecodeString(v.data)) + QLatin1String("\r\n");
            else if (v.type == RegType::DWord && v.data.size() == 4)
                text += lead + QStringLiteral("dword:%1\r\n").arg(qFromLittleEndian<quint32>(v.data.constData()), 8, 16, QLatin1Char('0'));
            else if (v.type == RegType::Binary)
                appendHex(text, lead + QLatin1String("hex:"), v.data);
            else
                appendHex(text, lead + QStringLiteral("hex(%1):").arg(uint(v.type), 0, 16), v.data);
        }
        text += QLatin1String("\r\n");
    }
    QByteArray out("\xFF\xFE", 2);
    out.append(regEncodeString(text).chopped(2));
    return out;
}

QString regFileUnwritable(const QList<RegFileKey> &keys)
{
    // A line break ends a key line or a value line, so such a name would be
    // cut in two and the file refused (or misread) on import.
    const auto breaks = [](const QString &name) {
        return name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'));
    };
    for (const RegFileKey &key : keys) {
        if (breaks(key.path))
            return QStringLiteral("key \"%1\"").arg(key.path);
        for (const RegFileValue &v : key.values) {
            if (breaks(v.name))
                return QStringLiteral("value \"%1\" of key \"%2\"").arg(v.name, key.path);
        }
    }
    return QString();
}

} // namespace zel::platform

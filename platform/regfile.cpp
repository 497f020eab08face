// Reading and writing the registry's text exchange format.
//
// Input is read in chunks and cut into physical lines in its own encoding
// (UTF-16 LE by its mark, UTF-8 by its mark or by default, the ANSI code page
// for REGEDIT4 files without a mark), each line decoded on its own, so time
// and memory grow with the file and one line is the most held at once. A hex
// value ending in "\" continues on the following lines. Each logical line is
// then one of: blank, comment (";" or "#"), key section ("[...]") or value
// ("name"=data).

#include "platform/regfile.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>

#include <unicode/ucnv.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace zel::platform {

namespace {

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");
constexpr int kLineWidth = 80;
constexpr qint64 kChunk = qint64(1) << 20;

// An ICU converter for a Windows code page.
class CodePage {
public:
    explicit CodePage(int page)
    {
        for (const char *prefix : {"windows-", "cp", "ibm-"}) {
            UErrorCode status = U_ZERO_ERROR;
            m_conv = ucnv_open((QByteArray(prefix) + QByteArray::number(page)).constData(), &status);
            if (U_SUCCESS(status) && m_conv)
                break;
            m_conv = nullptr;
        }
        if (m_conv) {
            // A character the page lacks is an error, never a "?".
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(m_conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
            status = U_ZERO_ERROR;
            ucnv_setToUCallBack(m_conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
    }
    ~CodePage()
    {
        if (m_conv)
            ucnv_close(m_conv);
    }
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    bool isValid() const { return m_conv != nullptr; }

    std::optional<QString> decode(QByteArrayView bytes)
    {
        QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(m_conv);
        const int32_t n = ucnv_toUChars(m_conv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                        bytes.data(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        out.truncate(n);
        return out;
    }

    std::optional<QByteArray> encode(const QString &text)
    {
        QByteArray out(text.size() * 4 + 1, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(m_conv);
        const int32_t n = ucnv_fromUChars(m_conv, out.data(), int32_t(out.size()),
                                          reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        out.truncate(n);
        // Only a mapping that reads back is one (no best-fit stand-ins).
        if (decode(out) != text)
            return std::nullopt;
        return out;
    }

private:
    UConverter *m_conv = nullptr;
};

QString fromUtf16Le(const char *data, qsizetype bytes)
{
    QString out(bytes / 2, Qt::Uninitialized);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(out.data(), data, size_t(out.size()) * 2);
    } else {
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    }
    return out;
}

// Cuts the input into physical lines and decodes them.
class LineReader {
public:
    enum class Encoding { Utf16, Utf8, CodePage };

    LineReader(QIODevice &in, const RegFileOptions &options) : m_in(in), m_options(options) {}

    /// The next physical line without its line end; false at the end of the
    /// input or when reading stops (stopped()). `badEncoding` is set for a
    /// line that does not decode.
    bool next(QString &line, bool &badEncoding)
    {
        if (!m_stopped.isEmpty())
            return false;
        if (!m_started && !start())
            return false;
        qsizetype end = -1;
        for (;;) {
            end = findLineEnd();
            if (end >= 0 || m_eof)
                break;
            if (m_buf.size() - m_pos > m_options.maxLineBytes)
                return stop(
                    QStringLiteral("line %1 is longer than %2 bytes").arg(m_line + 1).arg(m_options.maxLineBytes));
            if (!fill() && !m_stopped.isEmpty())
                return false;
        }
        const qsizetype stopAt = end >= 0 ? end : m_buf.size();
        if (end < 0 && stopAt == m_pos)
            return false; // the input has ended
        if (stopAt - m_pos > m_options.maxLineBytes)
            return stop(QStringLiteral("line %1 is longer than %2 bytes").arg(m_line + 1).arg(m_options.maxLineBytes));
        ++m_line;
        badEncoding = false;
        const QByteArrayView bytes(m_buf.constData() + m_pos, stopAt - m_pos);
        m_pos = end >= 0 ? end + (m_encoding == Encoding::Utf16 ? 2 : 1) : m_buf.size();
        line = decode(bytes, badEncoding);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return true;
    }

    qint64 lineNumber() const { return m_line; }
    QString stopped() const { return m_stopped; }
    bool hadMark() const { return m_mark; }
    /// A REGEDIT4 file without a mark is in the ANSI code page.
    bool useCodePage()
    {
        m_codePage = std::make_unique<CodePage>(m_options.codePage);
        if (!m_codePage->isValid())
            return stop(QStringLiteral("there is no converter for code page %1").arg(m_options.codePage));
        m_encoding = Encoding::CodePage;
        return true;
    }
    bool stop(const QString &why)
    {
        if (m_stopped.isEmpty())
            m_stopped = why;
        return false;
    }

private:
    bool start()
    {
        m_started = true;
        while (m_buf.size() < 3 && !m_eof)
            if (!fill())
                break;
        if (!m_stopped.isEmpty())
            return false;
        const auto byte = [&](int i) { return m_buf.size() > i ? uchar(m_buf[i]) : 0; };
        if (byte(0) == 0xFF && byte(1) == 0xFE) {
            m_encoding = Encoding::Utf16;
            m_pos = 2;
            m_mark = true;
        } else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
            m_pos = 3;
            m_mark = true;
        }
        return true;
    }

    bool fill()
    {
        if (m_pos > 0) {
            m_buf.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype old = m_buf.size();
        m_buf.resize(old + kChunk);
        const qint64 n = m_in.read(m_buf.data() + old, kChunk);
        m_buf.resize(old + std::max<qint64>(n, 0));
        if (n < 0)
            return stop(QStringLiteral("cannot read the file: %1").arg(m_in.errorString()));
        if (n == 0)
            m_eof = true;
        m_total += n;
        if (m_total > m_options.maxFileBytes)
            return stop(QStringLiteral("the file is larger than %1 bytes").arg(m_options.maxFileBytes));
        return n > 0;
    }

    qsizetype findLineEnd() const
    {
        const char *base = m_buf.constData();
        qsizetype from = m_pos;
        const qsizetype size = m_buf.size();
        while (from < size) {
            const void *hit = std::memchr(base + from, '\n', size_t(size - from));
            if (!hit)
                return -1;
            const qsizetype at = static_cast<const char *>(hit) - base;
            if (m_encoding != Encoding::Utf16)
                return at;
            if ((at - m_pos) % 2 == 0) {
                if (at + 1 >= size)
                    return m_eof ? at : -1;
                if (base[at + 1] == 0)
                    return at;
            }
            from = at + 1;
        }
        return -1;
    }

    QString decode(QByteArrayView bytes, bool &bad)
    {
        switch (m_encoding) {
        case Encoding::Utf16: return fromUtf16Le(bytes.data(), bytes.size());
        case Encoding::CodePage: {
            auto text = m_codePage->decode(bytes);
            bad = !text;
            return text.value_or(QString());
        }
        case Encoding::Utf8: break;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        bad = utf8.hasError();
        return text;
    }

    QIODevice &m_in;
    const RegFileOptions &m_options;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_total = 0;
    qint64 m_line = 0;
    bool m_started = false;
    bool m_eof = false;
    bool m_mark = false;
    Encoding m_encoding = Encoding::Utf8;
    std::unique_ptr<CodePage> m_codePage;
    QString m_stopped;
};

// Reads a quoted string at `pos` (which points at the opening quote),
// undoing the \\, \", \n and \r escapes (a backslash before any other
// character stands for that character). Advances `pos` past the closing
// quote.
std::optional<QString> readQuoted(QStringView line, qsizetype &pos)
{
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar e = line.at(++i);
            out.append(e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('r') ? QChar(u'\r') : e);
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return out;
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

// Whether what follows an item is nothing or a comment.
bool onlyComment(QStringView rest)
{
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

// The text before a comment (hex data holds no quotes, so ";" starts one).
QStringView beforeComment(QStringView text)
{
    const qsizetype semi = text.indexOf(u';');
    return (semi < 0 ? text : text.left(semi)).trimmed();
}

bool isHexDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
}

// Hex bytes "01,02,ff", blanks allowed, one trailing comma allowed.
std::optional<QByteArray> readHexBytes(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() / 3 + 1);
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        qsizetype start = i;
        while (i < n && i - start < 3 && text[i] != u',' && text[i] != u' ' && text[i] != u'\t')
            ++i;
        const QStringView digits = text.mid(start, i - start);
        if (digits.size() > 2 || !isHexDigits(digits))
            return std::nullopt;
        out.append(char(digits.size() == 1 ? hexValue(digits[0]) : hexValue(digits[0]) * 16 + hexValue(digits[1])));
        skipBlanks();
        if (i == n)
            break;
        if (text[i] != u',')
            return std::nullopt;
        ++i;
        skipBlanks();
    }
    return out;
}

class Parser {
public:
    Parser(LineReader &reader, RegFileSink &sink, RegFileParse &result, const RegFileOptions &options)
        : m_reader(reader), m_sink(sink), m_result(result), m_codePage(options.codePage),
          m_maxLine(options.maxLineBytes)
    {
    }

    void run()
    {
        QString line;
        bool bad = false;
        // The header: the first line that is not blank.
        for (;;) {
            if (!m_reader.next(line, bad)) {
                m_reader.stop(QStringLiteral("line 1: not a registry file"));
                return finish();
            }
            if (!line.trimmed().isEmpty())
                break;
        }
        const QString header = line.trimmed();
        if (header != kHeader5 && header != kHeader4) {
            m_reader.stop(QStringLiteral("line %1: not a registry file").arg(m_reader.lineNumber()));
            return finish();
        }
        m_eightBit = header == kHeader4;
        if (m_eightBit && !m_reader.hadMark() && !m_reader.useCodePage())
            return finish();
        if (m_eightBit)
            m_strings = std::make_unique<CodePage>(m_codePage);
        while (m_reader.next(line, bad)) {
            m_lineNumber = m_reader.lineNumber();
            if (bad) {
                error(QStringLiteral("the line is not valid text in the file's encoding"));
                continue;
            }
            if (!handle(line))
                break;
        }
        finish();
    }

private:
    void finish()
    {
        if (!m_reader.stopped().isEmpty() && m_result.stopped.isEmpty())
            m_result.stopped = m_reader.stopped();
    }

    void error(const QString &what)
    {
        m_result.errors.append(QStringLiteral("line %1: %2").arg(m_lineNumber).arg(what));
    }

    // One logical line; false when reading must stop.
    bool handle(const QString &raw)
    {
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return true;
        if (line.startsWith(u'['))
            return keyLine(line);
        if (m_skipping)
            return true;
        if (!m_inKey) {
            m_result.warnings.append(
                QStringLiteral("line %1: a value before the first key is skipped").arg(m_lineNumber));
            return true;
        }
        if (m_inRemoved) {
            error(m_inUsers ? QStringLiteral("HKEY_USERS holds no values of its own")
                            : QStringLiteral("value in a deleted key"));
            return true;
        }
        RegFileValue value;
        qsizetype pos = 0;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else if (line.startsWith(u'"')) {
            const auto name = readQuoted(line, pos);
            if (!name) {
                error(QStringLiteral("unterminated value name"));
                return true;
            }
            // The \n and \r escapes could make one, which no export can hold.
            if (!regFileCanHoldName(*name)) {
                error(QStringLiteral("a value name cannot hold a line break"));
                return true;
            }
            value.name = *name;
        } else {
            error(QStringLiteral("not a key or value"));
            return true;
        }
        const QStringView rest = line.mid(pos).trimmed();
        if (!rest.startsWith(u'=')) {
            error(QStringLiteral("missing \"=\""));
            return true;
        }
        QStringView data = rest.mid(1).trimmed();
        QString joined;
        if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
            if (!continueHex(data, joined))
                return false;
            data = joined;
        }
        const QString why = parseData(data, value);
        if (!why.isEmpty()) {
            error(why);
            return true;
        }
        QString sinkError;
        if (!m_sink.value(value, &sinkError))
            return m_reader.stop(sinkError);
        return true;
    }

    // Joins a hex value continued with "\" at line ends; blank and comment
    // lines inside it are passed over, and the file may end after a "\".
    bool continueHex(QStringView first, QString &joined)
    {
        joined = beforeComment(first).toString();
        QString line;
        bool bad = false;
        while (joined.endsWith(QLatin1Char('\\'))) {
            joined.chop(1);
            bool more = false;
            while (m_reader.next(line, bad)) {
                const QStringView t = QStringView(line).trimmed();
                if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
                    continue;
                more = true;
                break;
            }
            if (!more)
                return m_reader.stopped().isEmpty();
            if (bad) {
                joined = QStringLiteral("\x01"); // not hex: refused with this value's line number
                return true;
            }
            joined += beforeComment(line);
            if (joined.size() * 2 > m_maxLine)
                return m_reader.stop(
                    QStringLiteral("the value of line %1 is longer than %2 bytes").arg(m_lineNumber).arg(m_maxLine));
        }
        return true;
    }

    bool keyLine(QStringView line)
    {
        const qsizetype close = line.lastIndexOf(u']');
        m_skipping = true;
        if (close < 0) {
            error(QStringLiteral("unterminated key name (its values are skipped)"));
            return true;
        }
        if (!onlyComment(line.mid(close + 1))) {
            error(QStringLiteral("text after the key name (its values are skipped)"));
            return true;
        }
        QStringView name = line.mid(1, close - 1);
        RegFileKey key;
        if (name.startsWith(u'-')) {
            key.remove = true;
            name = name.mid(1);
        }
        QString why;
        const auto parsed = regParseKeyName(name.toString(), &why);
        if (!parsed) {
            // [HKEY_USERS] alone (editors write it before the profiles) names
            // no key that could hold values: nothing to do.
            const QStringView bare = name.trimmed();
            if (!key.remove
                && (bare.compare(u"HKEY_USERS", Qt::CaseInsensitive) == 0
                    || bare.compare(u"HKU", Qt::CaseInsensitive) == 0)) {
                m_skipping = false;
                m_inKey = m_inRemoved = m_inUsers = true;
                return true;
            }
            error(why + QStringLiteral(" (its values are skipped)"));
            return true;
        }
        key.root = parsed->root;
        key.path = parsed->path;
        if (key.remove && key.path.isEmpty()) {
            error(QStringLiteral("a root key cannot be deleted"));
            return true;
        }
        m_skipping = m_inUsers = false;
        m_inKey = true;
        m_inRemoved = key.remove;
        QString sinkError;
        if (!m_sink.section(key, &sinkError))
            return m_reader.stop(sinkError);
        return true;
    }

    // Parses the data after "=": an error message, or the value filled in.
    QString parseData(QStringView data, RegFileValue &value)
    {
        if (data.startsWith(u'-') && onlyComment(data.mid(1))) {
            value.remove = true;
            return {};
        }
        if (data.startsWith(u'"')) {
            qsizetype pos = 0;
            const auto text = readQuoted(data, pos);
            if (!text)
                return QStringLiteral("unterminated string");
            if (!onlyComment(data.mid(pos)))
                return QStringLiteral("text after the string");
            value.type = RegType::String;
            value.data = regEncodeString(*text);
            return {};
        }
        if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
            // Exactly what the editors write: one to eight hex digits.
            const QStringView digits = beforeComment(data.mid(6));
            if (!isHexDigits(digits) || digits.size() > 8)
                return QStringLiteral("bad dword (1 to 8 hex digits)");
            value.type = RegType::DWord;
            value.data = regEncodeDWord(digits.toUInt(nullptr, 16));
            return {};
        }
        if (data.startsWith(u"hex", Qt::CaseInsensitive)) {
            QStringView rest = data.mid(3);
            uint type = uint(RegType::Binary);
            if (rest.startsWith(u'(')) {
                const qsizetype close = rest.indexOf(u')');
                const QStringView digits = close > 1 ? rest.mid(1, close - 1) : QStringView();
                if (!isHexDigits(digits) || digits.size() > 8)
                    return QStringLiteral("bad hex type");
                type = digits.toUInt(nullptr, 16);
                rest = rest.mid(close + 1);
            }
            if (!rest.startsWith(u':'))
                return QStringLiteral("bad hex data");
            const auto bytes = readHexBytes(beforeComment(rest.mid(1)));
            if (!bytes)
                return QStringLiteral("bad hex data");
            value.type = RegType(type);
            value.data = *bytes;
            const bool stringType = value.type == RegType::String || value.type == RegType::ExpandString
                                    || value.type == RegType::MultiString;
            if (m_eightBit && stringType) {
                // REGEDIT4 holds the string types' hex data as 8-bit text of
                // the code page.
                const auto wide = m_strings && m_strings->isValid() ? m_strings->decode(value.data) : std::nullopt;
                if (!wide)
                    return QStringLiteral("string data that is not text of code page %1").arg(m_codePage);
                value.data = regEncodeString(*wide).chopped(2);
            }
            return {};
        }
        return QStringLiteral("unknown data form");
    }

    LineReader &m_reader;
    RegFileSink &m_sink;
    RegFileParse &m_result;
    int m_codePage;
    qint64 m_maxLine;
    std::unique_ptr<CodePage> m_strings;
    qint64 m_lineNumber = 0;
    bool m_eightBit = false;
    bool m_inKey = false;
    bool m_inRemoved = false;
    bool m_inUsers = false;  // in the bare [HKEY_USERS] section
    bool m_skipping = false; // inside a section whose key line was faulty
};

// Collects sections for parseRegFile.
class CollectingSink : public RegFileSink {
public:
    explicit CollectingSink(QList<RegFileKey> &keys) : m_keys(keys) {}
    bool section(const RegFileKey &key, QString *) override
    {
        m_keys.append(key);
        return true;
    }
    bool value(const RegFileValue &value, QString *) override
    {
        m_keys.last().values.append(value);
        return true;
    }

private:
    QList<RegFileKey> &m_keys;
};

QString escapeQuoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Whether a string value can be written as quoted text and read back the same.
bool isPlainString(const RegFileValue &v)
{
    if (v.type != RegType::String)
        return false;
    const QString text = regDecodeString(v.data);
    return regEncodeString(text) == v.data && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

void appendHex(QString &out, const QString &lead, const QByteArray &data)
{
    static const char digits[] = "0123456789abcdef";
    qsizetype lineStart = out.size();
    out += lead;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        if (out.size() - lineStart + 3 > kLineWidth - 2 && !last) {
            // Wrap as the registry editor does: a trailing backslash, then
            // the next line indented by two spaces.
            out += QLatin1String("\\\r\n  ");
            lineStart = out.size() - 2;
        }
        const uchar b = uchar(data[i]);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 15]);
        if (!last)
            out += QLatin1Char(',');
    }
    out += QLatin1String("\r\n");
}

} // namespace

RegFileParse readRegFile(QIODevice &in, RegFileSink &sink, const RegFileOptions &options)
{
    RegFileParse result;
    LineReader reader(in, options);
    Parser parser(reader, sink, result, options);
    parser.run();
    return result;
}

RegFileParse parseRegFile(QByteArrayView bytes, const RegFileOptions &options)
{
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QList<RegFileKey> keys;
    CollectingSink sink(keys);
    RegFileParse result = readRegFile(buffer, sink, options);
    result.keys = std::move(keys);
    return result;
}

struct RegFileWriter::Converter {
    explicit Converter(int page) : codePage(page) {}
    CodePage codePage;
};

RegFileWriter::RegFileWriter(QIODevice &out, RegFileFormat format, int codePage) : m_out(out), m_format(format)
{
    if (format == RegFileFormat::Ansi)
        m_converter = new Converter(codePage);
}

RegFileWriter::~RegFileWriter()
{
    delete m_converter;
}

bool RegFileWriter::put(const QString &text)
{
    QByteArray bytes;
    if (m_format == RegFileFormat::Unicode) {
        bytes = regEncodeString(text).chopped(2);
    } else {
        auto encoded = m_converter->codePage.isValid() ? m_converter->codePage.encode(text) : std::nullopt;
        if (!encoded) {
            m_error = QStringLiteral("the code page cannot hold a character of: %1").arg(text.trimmed().left(200));
            return false;
        }
        bytes = std::move(*encoded);
    }
    errno = 0;
    if (m_out.write(bytes) != bytes.size()) {
        // Qt's text can be "Unknown error" where the system said more.
        m_error = QStringLiteral("cannot write: %1")
                      .arg(errno ? QString::fromLocal8Bit(std::strerror(errno)) : m_out.errorString());
        return false;
    }
    return true;
}

bool RegFileWriter::finish()
{
    if (m_started)
        return m_error.isEmpty();
    m_started = true;
    if (m_format == RegFileFormat::Unicode && m_out.write("\xFF\xFE", 2) != 2) {
        m_error = QStringLiteral("cannot write: %1").arg(m_out.errorString());
        return false;
    }
    return put((m_format == RegFileFormat::Unicode ? kHeader5 : kHeader4) + QLatin1String("\r\n\r\n"));
}

bool RegFileWriter::write(const RegFileKey &key)
{
    if (!m_error.isEmpty() || !finish())
        return false;
    if (!regFileCanHoldName(key.path)) {
        m_error = QStringLiteral("the .reg format cannot hold the name of key \"%1\"").arg(key.path);
        return false;
    }
    QString text;
    text += QLatin1Char('[') + QLatin1String(key.remove ? "-" : "") + regRootName(key.root);
    if (!key.path.isEmpty())
        text += QLatin1Char('\\') + key.path;
    text += QLatin1String("]\r\n");
    for (const RegFileValue &v : key.values) {
        if (!regFileCanHoldName(v.name)) {
            m_error = QStringLiteral("the .reg format cannot hold the name of value \"%1\" of key \"%2\"")
                          .arg(v.name, key.path);
            return false;
        }
        const QString lead = (v.name.isEmpty() ? QStringLiteral("@") : escapeQuoted(v.name)) + QLatin1Char('=');
        const bool stringType =
            v.type == RegType::String || v.type == RegType::ExpandString || v.type == RegType::MultiString;
        if (v.remove) {
            text += lead + QLatin1String("-\r\n");
        } else if (isPlainString(v)) {
            text += lead + escapeQuoted(regDecodeString(v.data)) + QLatin1String("\r\n");
        } else if (v.type == RegType::DWord && v.data.size() == 4) {
            text += lead
                    + QStringLiteral("dword:%1\r\n")
                          .arg(qFromLittleEndian<quint32>(v.data.constData()), 8, 16, QLatin1Char('0'));
        } else if (v.type == RegType::Binary) {
            appendHex(text, lead + QLatin1String("hex:"), v.data);
        } else if (m_format == RegFileFormat::Ansi && stringType) {
            // REGEDIT4 holds string data as 8-bit text of its code page.
            const QByteArray units = v.data.size() % 2 ? QByteArray() : v.data;
            const QString wide =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(units.constData()), units.size() / 2);
            auto narrow = m_converter->codePage.isValid() && !units.isEmpty() ? m_converter->codePage.encode(wide)
                                                                              : std::optional<QByteArray>();
            if (!narrow && !v.data.isEmpty()) {
                m_error = QStringLiteral("the code page cannot hold the data of value \"%1\" of key \"%2\"")
                              .arg(v.name, key.path);
                return false;
            }
            appendHex(text, lead + QStringLiteral("hex(%1):").arg(uint(v.type), 0, 16), narrow.value_or(QByteArray()));
        } else {
            appendHex(text, lead + QStringLiteral("hex(%1):").arg(uint(v.type), 0, 16), v.data);
        }
    }
    text += QLatin1String("\r\n");
    return put(text);
}

QByteArray writeRegFile(const QList<RegFileKey> &keys, RegFileFormat format, int codePage)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    RegFileWriter writer(buffer, format, codePage);
    for (const RegFileKey &key : keys) {
        if (!writer.write(key))
            break;
    }
    writer.finish();
    return out;
}

bool regFileCanHoldName(const QString &name)
{
    return !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

QString regFileUnwritable(const QList<RegFileKey> &keys)
{
    // A line break ends a key line or a value line, so such a name would be
    // cut in two and the file refused (or misread) on import.
    for (const RegFileKey &key : keys) {
        if (!regFileCanHoldName(key.path))
            return QStringLiteral("key \"%1\"").arg(key.path);
        for (const RegFileValue &v : key.values) {
            if (!regFileCanHoldName(v.name))
                return QStringLiteral("value \"%1\" of key \"%2\"").arg(v.name, key.path);
        }
    }
    return QString();
}

} // namespace zel::platform

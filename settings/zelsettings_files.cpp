// The INI and XML forms of TZelSettings. Both parse from bytes, convert every
// value before applying any, and write files atomically.

#include "settings/files_p.h"
#include "settings/properties_p.h"
#include "settings/zelsettings.h"

#include "framework/inifile.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zel::settings {

namespace {

const QString kSection = QStringLiteral("Settings");

// Values for the storages: the stored properties with their text forms;
// nothing when the class cannot be stored.
std::optional<QList<QPair<QString, QString>>> textValues(const QObject *object)
{
    const auto properties = detail::storedProperties(object, nullptr);
    if (!properties)
        return std::nullopt;
    QList<QPair<QString, QString>> values;
    for (const detail::SettingProperty &p : *properties)
        values.append({p.name(), detail::toText(p, object)});
    return values;
}

// Converts the entries found (by lower-case name) for every stored property
// and writes them into the object; false, with no property changed, when one
// does not convert or the class cannot be stored.
bool applyTexts(QObject *object, const QHash<QString, QString> &found)
{
    const auto properties = detail::storedProperties(object, nullptr);
    if (!properties)
        return false;
    detail::Staging staged;
    for (const detail::SettingProperty &p : *properties) {
        const auto it = found.constFind(p.name().toLower());
        if (it == found.constEnd())
            continue;
        std::optional<detail::StoredValue> v = detail::fromText(p, *it);
        if (!v)
            return false;
        staged.append({p, std::move(*v)});
    }
    return detail::applyStaged(object, staged, nullptr);
}

// A UTF-16 unit outside the surrogates that XML 1.0 allows.
bool isXmlChar(char16_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

bool fitsXml(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || !isXmlChar(c.unicode()))
            return false; // unpaired surrogates cannot be written either
    }
    return true;
}

QString xmlName(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool start = c.isLetter() || c == QLatin1Char('_');
        const bool inner = start || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
        out += (i == 0 ? start : inner) ? c : QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// The settings' INI file is 8-bit text (UTF-8 here), as the INI storage of the
// suite's programs writes it, while framework::TIniFile reads and writes the
// UTF-16 files of the language subsystem. So the bytes are decoded and encoded
// here and TIniFile keeps the sections and keys; a file that starts with a
// UTF-16 byte-order mark is read too.
QString decodeIniText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return framework::decodeUtf16Le(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool isQuoted(const QString &v)
{
    return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
}

// TIniFile trims values: one pair of surrounding quotes keeps a value's edge
// blanks, and quotes that belong to the value, as the platform's INI files do.
QString quotedIniValue(const QString &v)
{
    const bool edgeSpace = !v.isEmpty() && (v.front().isSpace() || v.back().isSpace());
    return edgeSpace || isQuoted(v) ? QLatin1Char('"') + v + QLatin1Char('"') : v;
}

QString unquotedIniValue(const QString &v)
{
    return isQuoted(v) ? v.mid(1, v.size() - 2) : v;
}

} // namespace

bool TZelSettings::LoadFromIniBytes(const QByteArray &bytes)
{
    framework::TIniFile ini;
    ini.SetText(decodeIniText(bytes));
    // "key=value" lines only: a line without "=" names no value.
    QHash<QString, QString> found;
    for (const QString &line : ini.ReadSectionValues(kSection)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString lower = line.left(eq).toLower();
        if (eq >= 0 && !found.contains(lower))
            found.insert(lower, unquotedIniValue(line.mid(eq + 1)));
    }
    return applyTexts(this, found);
}

std::optional<QByteArray> TZelSettings::SaveToIniBytes(const QByteArray &existing) const
{
    const auto values = textValues(this);
    if (!values)
        return std::nullopt;
    framework::TIniFile ini;
    ini.SetText(decodeIniText(existing));
    for (const auto &[name, value] : *values) {
        // A line break would end the value early: the format cannot hold it.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return std::nullopt;
        ini.WriteString(kSection, name, quotedIniValue(value));
    }
    return ini.Text().toUtf8();
}

bool TZelSettings::LoadFromIni(const QString &FileName)
{
    const QString path = detail::formFileName(FileName, QStringLiteral(".ini"));
    if (!QFileInfo::exists(path))
        return true;
    const std::optional<QByteArray> bytes = detail::readWholeFile(path);
    return bytes && LoadFromIniBytes(*bytes);
}

bool TZelSettings::SaveToIni(const QString &FileName)
{
    const QString path = detail::formFileName(FileName, QStringLiteral(".ini"));
    QByteArray existing;
    if (QFileInfo::exists(path)) {
        const std::optional<QByteArray> bytes = detail::readWholeFile(path);
        if (!bytes)
            return false;
        existing = *bytes;
    }
    const std::optional<QByteArray> out = SaveToIniBytes(existing);
    return out && detail::writeWholeFile(path, *out);
}

bool TZelSettings::LoadFromXmlBytes(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QHash<QString, QString> found;
    if (!xml.readNextStartElement())
        return false; // no root element
    bool sawSettings = false;
    while (xml.readNextStartElement()) {
        if (sawSettings || xml.name().compare(kSection, Qt::CaseInsensitive) != 0) {
            xml.skipCurrentElement();
            continue;
        }
        sawSettings = true;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString().toLower();
            const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (!found.contains(name))
                found.insert(name, text);
        }
    }
    // Read to the end so that a malformed tail is noticed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    return applyTexts(this, found);
}

std::optional<QByteArray> TZelSettings::SaveToXmlBytes(const QString &rootName) const
{
    const auto values = textValues(this);
    if (!values)
        return std::nullopt;
    for (const auto &[name, value] : *values)
        if (!fitsXml(value))
            return std::nullopt;
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(xmlName(rootName));
    xml.writeStartElement(kSection);
    for (const auto &[name, value] : *values) {
        xml.writeStartElement(name);
        // Readers turn a literal carriage return into a line feed: write it
        // as a character reference so that it survives.
        const QStringList pieces = value.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                xml.writeEntityReference(QStringLiteral("#13"));
            if (!pieces[i].isEmpty())
                xml.writeCharacters(pieces[i]);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool TZelSettings::LoadFromFile(const QString &FileName)
{
    const QString path = detail::formFileName(FileName, QStringLiteral(".xml"));
    const std::optional<QByteArray> bytes = detail::readWholeFile(path);
    return bytes && LoadFromXmlBytes(*bytes);
}

bool TZelSettings::SavetoFile(const QString &FileName)
{
    const QString path = detail::formFileName(FileName, QStringLiteral(".xml"));
    const std::optional<QByteArray> out = SaveToXmlBytes(detail::withoutExtension(QFileInfo(path).fileName()));
    return out && detail::writeWholeFile(path, *out);
}

} // namespace zel::settings

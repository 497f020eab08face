#include "framework/inifile.h"

#include "framework/convert.h"

#include <QFile>
#include <QSaveFile>

namespace zel::framework {

QString decodeUtf16Le(const QByteArray &bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE)
        start = 2;
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData()) + start;
    for (qsizetype i = 0; i < units; ++i)
        out[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    return text;
}

QByteArray encodeUtf16Le(const QString &text)
{
    QByteArray bytes;
    bytes.resize(2 + text.size() * 2);
    bytes[0] = static_cast<char>(0xFF);
    bytes[1] = static_cast<char>(0xFE);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bytes[2 + 2 * i] = static_cast<char>(c & 0xFF);
        bytes[3 + 2 * i] = static_cast<char>(c >> 8);
    }
    return bytes;
}

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        LoadFromBytes(f.readAll());
        m_loaded = true;
    }
}

void TIniFile::LoadFromBytes(const QByteArray &bytes)
{
    SetText(decodeUtf16Le(bytes));
}

TIniFile::Section &TIniFile::appendSection(const QString &name)
{
    m_sections.append(Section{name, {}});
    // Only the first occurrence of a name is found.
    const QString key = name.toCaseFolded();
    if (!m_index.contains(key))
        m_index.insert(key, m_sections.size() - 1);
    return m_sections.last();
}

void TIniFile::reindex()
{
    m_index.clear();
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        m_index.insert(m_sections[i].name.toCaseFolded(), i);
}

void TIniFile::SetText(const QString &text)
{
    m_sections.clear();
    m_index.clear();
    Section *current = nullptr;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QString line = text.mid(start, i - start).trimmed();
        // CR LF is one line end.
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            current = &appendSection(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->entries.append(Entry{line, QString(), false});
        else
            current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), true});
    }
}

QString TIniFile::Text() const
{
    QString out;
    for (const Section &s : m_sections) {
        out += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            out += (e.hasValue ? e.key + u'=' + e.value : e.key) + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

QByteArray TIniFile::ToBytes() const
{
    return encodeUtf16Le(Text());
}

bool TIniFile::UpdateFile()
{
    return !m_fileName.isEmpty() && SaveToFile(m_fileName);
}

bool TIniFile::SaveToFile(const QString &fileName) const
{
    // Written aside and renamed over the old file: a crash never leaves
    // half a file.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

const TIniFile::Section *TIniFile::findSection(const QString &name) const
{
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

TIniFile::Section *TIniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const TIniFile::Entry *TIniFile::findEntry(const Section &section, const QString &key)
{
    for (const Entry &e : section.entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    const Entry *e = s ? findEntry(*s, key) : nullptr;
    return e ? e->value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Section *s = findSection(section);
    const Entry *e = s ? findEntry(*s, key) : nullptr;
    if (!e)
        return defaultValue;
    return TryStrToIntHex(e->value).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s)
        s = &appendSection(section);
    if (auto *e = const_cast<Entry *>(findEntry(*s, key))) {
        e->value = value;
        e->hasValue = true;
        return;
    }
    s->entries.append(Entry{key, value, true});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findEntry(*s, key);
}

QStringList TIniFile::ReadSections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries)
            out << e.key;
    }
    return out;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries)
            out << (e.hasValue ? e.key + u'=' + e.value : e.key);
    }
    return out;
}

void TIniFile::EraseSection(const QString &section)
{
    const QString folded = section.toCaseFolded();
    if (m_sections.removeIf([&](const Section &s) { return s.name.toCaseFolded() == folded; }) > 0)
        reindex();
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->entries.size(); ++i) {
        if (s->entries[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.removeAt(i);
            return;
        }
    }
}

void TIniFile::Clear()
{
    m_sections.clear();
    m_index.clear();
}

} // namespace zel::framework

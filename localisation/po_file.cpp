#include "localisation/po_file.h"

#include "localisation/locale_file.h"
#include "localisation/stored_strings.h"
#include "localisation/value_codec.h"

#include "framework/inifile.h"

namespace zel::localisation {

using framework::TIniFile;

namespace {

const QString kLocale = QStringLiteral("Locale");
const QString kHeaderPrefix = QStringLiteral("X-Zel-Locale-");
// The "Locale" keys in the order a language file holds them.
// clang-format off
const char *const kLocaleKeys[] = {"Ident", "version", "translation_date", "translation_date_locale", "email",
                                   "loc_name", "eng_name", "comment", "translator_name", "code_page",
                                   "lang_code", "flag_file"};
// clang-format on

QString unescape(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s.at(++i);
        switch (n.unicode()) {
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'a': out += u'\a'; break;
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'v': out += u'\v'; break;
        default: out += n; break; // \\ \" and unknown escapes keep the character
        }
    }
    return out;
}

QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c; break;
        }
    }
    return out;
}

// The quoted string of a keyword line or a continuation line; nothing when
// the line holds none.
std::optional<QString> quoted(QStringView line)
{
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = line.lastIndexOf(u'"');
    if (open < 0 || close <= open)
        return std::nullopt;
    return unescape(line.mid(open + 1, close - open - 1));
}

// Writes `keyword "text"`, splitting after each line break as PO editors do.
void writeString(QString &out, const char *keyword, const QString &text)
{
    const QString escaped = escape(text);
    const qsizetype breaks = text.count(u'\n');
    if (breaks == 0 || (breaks == 1 && text.endsWith(u'\n'))) {
        out += QLatin1String(keyword) + QStringLiteral(" \"") + escaped + QStringLiteral("\"\n");
        return;
    }
    out += QLatin1String(keyword) + QStringLiteral(" \"\"\n");
    qsizetype start = 0;
    while (start < escaped.size()) {
        qsizetype end = escaped.indexOf(QStringLiteral("\\n"), start);
        end = end < 0 ? escaped.size() : end + 2;
        out += u'"' + escaped.mid(start, end - start) + QStringLiteral("\"\n");
        start = end;
    }
}

} // namespace

std::optional<QString> PoEntry::extracted(const QString &name) const
{
    const QString prefix = name + QStringLiteral(": ");
    for (const QString &c : extractedComments) {
        if (c.startsWith(prefix))
            return c.mid(prefix.size());
    }
    return std::nullopt;
}

QString PoCatalogue::headerValue(const QString &name) const
{
    for (const auto &field : header) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return {};
}

PoCatalogue readPo(const QByteArray &utf8)
{
    PoCatalogue po;
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    PoEntry entry;
    bool hasId = false;
    QString *target = nullptr; // the string continuation lines add to
    bool headerDone = false;

    auto finish = [&] {
        if (hasId) {
            if (!headerDone && entry.msgid.isEmpty() && !entry.hasContext) {
                for (const QString &line : entry.msgstr.split(u'\n', Qt::SkipEmptyParts)) {
                    const qsizetype colon = line.indexOf(u':');
                    if (colon > 0)
                        po.header.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                }
                headerDone = true;
            } else {
                po.entries.append(entry);
            }
        }
        entry = PoEntry();
        hasId = false;
        target = nullptr;
    };

    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringView l = QStringView(line).trimmed();
        if (l.isEmpty()) {
            finish();
            continue;
        }
        bool obsolete = false;
        if (l.startsWith(u"#~")) {
            obsolete = true;
            l = l.mid(2).trimmed();
        } else if (l.startsWith(u'#')) {
            // A comment after the strings starts the next entry.
            if (hasId && target)
                finish();
            if (l.startsWith(u"#."))
                entry.extractedComments << l.mid(2).trimmed().toString();
            else if (l.startsWith(u"#:"))
                entry.references << l.mid(2).trimmed().toString();
            else if (l.startsWith(u"#,")) {
                for (QStringView f : l.mid(2).split(u','))
                    if (!f.trimmed().isEmpty())
                        entry.flags << f.trimmed().toString();
            } else if (l.startsWith(u"#|"))
                ; // previous strings are not kept
            else
                entry.translatorComments << (l.size() > 1 && l.at(1) == u' ' ? l.mid(2) : l.mid(1)).toString();
            continue;
        }
        if (l.startsWith(u'"')) {
            if (target) {
                if (const auto s = quoted(l))
                    *target += *s;
            }
            continue;
        }
        const auto value = quoted(l);
        if (l.startsWith(u"msgctxt")) {
            if (hasId)
                finish();
            entry.hasContext = true;
            entry.msgctxt = value.value_or(QString());
            target = &entry.msgctxt;
        } else if (l.startsWith(u"msgid_plural")) {
            target = nullptr; // plural forms are not used by language files
        } else if (l.startsWith(u"msgid")) {
            if (hasId)
                finish();
            hasId = true;
            entry.obsolete = obsolete;
            entry.msgid = value.value_or(QString());
            target = &entry.msgid;
        } else if (l.startsWith(u"msgstr")) {
            // The first plural form stands for the translation.
            if (l.startsWith(u"msgstr[") && !l.startsWith(u"msgstr[0]")) {
                target = nullptr;
                continue;
            }
            entry.msgstr = value.value_or(QString());
            target = &entry.msgstr;
        } else {
            target = nullptr;
        }
    }
    finish();
    return po;
}

QByteArray writePo(const PoCatalogue &catalogue)
{
    QString out;
    out += QStringLiteral("msgid \"\"\nmsgstr \"\"\n");
    for (const auto &field : catalogue.header)
        out += u'"' + escape(field.first + QStringLiteral(": ") + field.second + u'\n') + QStringLiteral("\"\n");
    for (const PoEntry &e : catalogue.entries) {
        out += u'\n';
        for (const QString &c : e.translatorComments)
            out += (c.isEmpty() ? QStringLiteral("#") : QStringLiteral("# ") + c) + u'\n';
        for (const QString &c : e.extractedComments)
            out += QStringLiteral("#. ") + c + u'\n';
        for (const QString &c : e.references)
            out += QStringLiteral("#: ") + c + u'\n';
        if (!e.flags.isEmpty())
            out += QStringLiteral("#, ") + e.flags.join(QStringLiteral(", ")) + u'\n';
        if (e.hasContext)
            writeString(out, "msgctxt", e.msgctxt);
        writeString(out, "msgid", e.msgid);
        writeString(out, "msgstr", e.msgstr);
    }
    return out.toUtf8();
}

std::optional<PoCatalogue> languageFileToPo(const TIniFile &ini)
{
    if (!is_language_header(ini))
        return std::nullopt;
    PoCatalogue po;
    const QString lang = platform::lcidToLocaleName(
        static_cast<platform::LCID>(ini.ReadInteger(kLocale, QStringLiteral("lang_code"), 0)));
    po.header.append({QStringLiteral("Project-Id-Version"), QStringLiteral("zelstart")});
    po.header.append({QStringLiteral("Language"), QString(lang).replace(u'-', u'_')});
    po.header.append({QStringLiteral("MIME-Version"), QStringLiteral("1.0")});
    po.header.append({QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=UTF-8")});
    po.header.append({QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit")});
    for (const char *key : kLocaleKeys) {
        const QString k = QLatin1String(key);
        if (ini.ValueExists(kLocale, k))
            po.header.append({kHeaderPrefix + k, ini.ReadString(kLocale, k, QString())});
    }
    for (const bool inCode : {true, false}) {
        const QString countKey =
            inCode ? QStringLiteral("Tin_code_string_count") : QStringLiteral("Tin_comp_string_count");
        const int count = ini.ReadInteger(QStringLiteral("Global"), countKey, 0);
        for (const int pos : TStored_Strings::sectionPositions(ini, inCode, count)) {
            const QString section = TStored_Strings::sectionName(pos, inCode);
            auto read = [&](const char *key) { return ini.ReadString(section, QLatin1String(key), QString()); };
            PoEntry e;
            e.msgid = unquote_value(read("original"));
            e.msgstr = unquote_value(read("locale"));
            e.hasContext = true;
            e.msgctxt = inCode ? e.msgid : read("control");
            if (ini.ValueExists(section, QStringLiteral("comment")))
                e.translatorComments = unquote_value(read("comment")).split(u'\n');
            const int revision = ini.ReadInteger(section, QStringLiteral("revision"), 0);
            const int localeRev = ini.ReadInteger(section, QStringLiteral("locale_rev"), 0);
            e.extractedComments << QStringLiteral("zel-section: ") + section
                                << QStringLiteral("zel-revision: ") + QString::number(revision)
                                << QStringLiteral("zel-locale-rev: ") + QString::number(localeRev);
            if (ini.ValueExists(section, QStringLiteral("tag")))
                e.extractedComments << QStringLiteral("zel-tag: ") + unquote_value(read("tag"));
            if (ini.ReadBool(section, QStringLiteral("obsolete"), false))
                e.extractedComments << QStringLiteral("zel-obsolete: 1");
            if (ini.ValueExists(section, QStringLiteral("key")))
                e.extractedComments << QStringLiteral("zel-key: ") + read("key");
            // Out of date: a translation made for another revision, or an
            // empty one that still claims a revision.
            if (localeRev != (e.msgstr.isEmpty() ? 0 : revision))
                e.flags << QStringLiteral("fuzzy");
            po.entries.append(e);
        }
    }
    return po;
}

bool poToLanguageFile(const PoCatalogue &po, TIniFile &ini, QString *error)
{
    ini.Clear();
    for (const char *key : kLocaleKeys) {
        const QString k = QLatin1String(key);
        for (const auto &field : po.header) {
            if (field.first.compare(kHeaderPrefix + k, Qt::CaseInsensitive) == 0) {
                ini.WriteString(kLocale, k, field.second);
                break;
            }
        }
    }
    if (!is_language_header(ini)) {
        if (error)
            *error = QStringLiteral(
                "the PO file carries no language file header (X-Zel-Locale-Ident, X-Zel-Locale-version)");
        return false;
    }
    Tin_code_strings code(nullptr);
    Tin_comps_strings comps(nullptr);
    for (const PoEntry &e : po.entries) {
        if (e.obsolete)
            continue;
        const QString section = e.extracted(QStringLiteral("zel-section")).value_or(QString());
        const bool inCode = !section.endsWith(QStringLiteral("_INCOMP"), Qt::CaseInsensitive);
        if (!inCode && e.msgctxt.isEmpty())
            continue;
        if (inCode && e.msgid.isEmpty())
            continue;
        TStored_string *s = inCode ? code.direct_add(e.msgid) : comps.direct_add(e.msgctxt);
        if (!inCode)
            s->set_original(e.msgid);
        const int revision = e.extracted(QStringLiteral("zel-revision")).value_or(QString()).toInt();
        s->set_revision(revision);
        s->set_comment(e.translatorComments.join(u'\n'));
        s->set_obsolete(e.extracted(QStringLiteral("zel-obsolete")).has_value());
        if (inCode) {
            if (const auto tag = e.extracted(QStringLiteral("zel-tag")))
                static_cast<Tin_code_string *>(s)->set_tag(*tag);
        }
        if (const auto key = e.extracted(QStringLiteral("zel-key"))) {
            s->set_ValidationRequired(true);
            s->set_key(*key);
        }
        s->set_locale(e.msgstr);
        const int recorded = e.extracted(QStringLiteral("zel-locale-rev")).value_or(QString()).toInt();
        s->set_locale_rev(e.isFuzzy() ? recorded : (e.msgstr.isEmpty() ? 0 : revision));
    }
    code.Save(ini, true);
    comps.Save(ini, true);
    return true;
}

} // namespace zel::localisation

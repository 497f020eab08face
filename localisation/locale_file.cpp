#include "localisation/locale_file.h"

#include "localisation/localiser.h"
#include "localisation/system_helpers.h"
#include "localisation/value_codec.h"

#include "framework/inifile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::localisation {

using framework::TIniFile;

namespace {
const QString kLocale = QStringLiteral("Locale");

QString namePart(const QString &path)
{
    const qsizetype cut = std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}
} // namespace

bool is_language_header(const TIniFile &ini)
{
    return ini.ReadString(kLocale, QStringLiteral("Ident"), QString()) == QLatin1String(kLocaleFileIdent)
           && ini.ReadInteger(kLocale, QStringLiteral("version"), 0) > 0;
}

bool read_ini_file(const QString &windowsPath, TIniFile &ini)
{
    QFile f(platform::hostPath(windowsPath));
    if (windowsPath.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    ini.LoadFromBytes(f.readAll());
    return true;
}

TLocale_file::TLocale_file(TLocaliser *aOwner)
    : m_owner(aOwner)
{
}

TLocale_file::~TLocale_file() = default;

void TLocale_file::markModified()
{
    if (m_owner)
        m_owner->SetModified();
}

void TLocale_file::set_translation_date(const QDateTime &v)
{
    setMarked(m_translationDate, v);
}

void TLocale_file::set_email(const QString &v)
{
    setMarked(m_email, v);
}

void TLocale_file::set_english_language_name(const QString &v)
{
    setMarked(m_englishName, v);
}

void TLocale_file::set_comment(const QString &v)
{
    setMarked(m_comment, v);
}

void TLocale_file::set_translator_name(const QString &v)
{
    setMarked(m_translatorName, v);
}

void TLocale_file::set_code_page(int v)
{
    setMarked(m_codePage, v);
}

void TLocale_file::set_LCID(platform::LCID v)
{
    setMarked(m_lcid, v);
}

void TLocale_file::set_localised_language_name(const QString &v)
{
    setMarked(m_localisedName, v);
}

void TLocale_file::set_flag_file(const QString &v)
{
    if (m_flagFile == v)
        return;
    m_flagFile = v;
    m_flag.reset();
    markModified();
}

void TLocale_file::set_file_name(const QString &v)
{
    if (m_fileName == v)
        return;
    m_fileName = v;
    markModified();
    if (m_owner)
        m_fqFileName = m_owner->language_file_path(v);
    else
        m_fqFileName = include_backslash(platform::currentDirectory()) + v;
}

QString TLocale_file::Display_string() const
{
    QString s = m_localisedName;
    if (!m_translatorName.isEmpty())
        s += QStringLiteral(" - ") + m_translatorName;
    if (!m_email.isEmpty())
        s += QStringLiteral(" (") + m_email + u')';
    return s;
}

QString TLocale_file::FQflag_file() const
{
    return include_backslash(extract_dir(m_fqFileName)) + namePart(m_flagFile);
}

const QImage *TLocale_file::Image()
{
    if (!m_flag) {
        const QString path = FQflag_file();
        const QString host = platform::hostPath(path);
        if (!QFileInfo::exists(host))
            return nullptr;
        const QString ext = path.mid(path.lastIndexOf(u'.') + 1).toLower();
        const char *format = ext == u"bmp"   ? "BMP"
                             : ext == u"jpg" ? "JPG"
                             : ext == u"png" ? "PNG"
                             : ext == u"gif" ? "GIF"
                                             : nullptr;
        if (!format || !path.contains(u'.'))
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->load(host, format))
            return nullptr;
        m_flag = std::move(image);
    }
    return m_flag.get();
}

bool TLocale_file::Load(const QString &Fn)
{
    if (!Fn.isEmpty()) {
        m_fileName = namePart(Fn);
        m_fqFileName = Fn;
    }
    TIniFile ini;
    if (!read_ini_file(m_fqFileName, ini)) {
        m_valid = false;
        return false;
    }
    return LoadHeader(ini, QFileInfo(platform::hostPath(m_fqFileName)).lastModified());
}

bool TLocale_file::LoadHeader(const TIniFile &ini, const QDateTime &fileTime)
{
    m_valid = is_language_header(ini);
    if (!m_valid)
        return false;
    const QString date = ini.ReadString(kLocale, QStringLiteral("translation_date"), QString());
    const auto parsed = platform::parseUsDateTime(date);
    m_translationDate = parsed ? *parsed : fileTime;
    m_translationDateLocale =
        ini.ReadString(kLocale, QStringLiteral("translation_date_locale"), m_translationDateLocale);
    m_email = ini.ReadString(kLocale, QStringLiteral("email"), m_email);
    m_localisedName = ini.ReadString(kLocale, QStringLiteral("loc_name"), m_localisedName);
    m_englishName = ini.ReadString(kLocale, QStringLiteral("eng_name"), m_englishName);
    if (ini.ValueExists(kLocale, QStringLiteral("comment")))
        m_comment = unquote_value(ini.ReadString(kLocale, QStringLiteral("comment"), QString()));
    m_translatorName = ini.ReadString(kLocale, QStringLiteral("translator_name"), m_translatorName);
    m_codePage = ini.ReadInteger(kLocale, QStringLiteral("code_page"), m_codePage);
    m_lcid =
        static_cast<platform::LCID>(ini.ReadInteger(kLocale, QStringLiteral("lang_code"), static_cast<int>(m_lcid)));
    m_flagFile = ini.ReadString(kLocale, QStringLiteral("flag_file"), m_flagFile);
    if (m_owner)
        m_owner->clearModified();
    return true;
}

void TLocale_file::WriteTo(TIniFile &ini)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_translationDate = now;
    m_translationDateLocale = platform::formatUserLongDateTime(now);
    ini.WriteString(kLocale, QStringLiteral("Ident"), QLatin1String(kLocaleFileIdent));
    ini.WriteInteger(kLocale, QStringLiteral("version"), 1);
    ini.WriteString(kLocale, QStringLiteral("translation_date"), platform::formatUsDateTime(m_translationDate));
    ini.WriteString(kLocale, QStringLiteral("translation_date_locale"), m_translationDateLocale);
    ini.WriteString(kLocale, QStringLiteral("email"), m_email);
    ini.WriteString(kLocale, QStringLiteral("loc_name"), m_localisedName);
    ini.WriteString(kLocale, QStringLiteral("eng_name"), m_englishName);
    ini.WriteString(kLocale, QStringLiteral("comment"), quote_value(m_comment));
    ini.WriteString(kLocale, QStringLiteral("translator_name"), m_translatorName);
    ini.WriteInteger(kLocale, QStringLiteral("code_page"), m_codePage);
    ini.WriteInteger(kLocale, QStringLiteral("lang_code"), static_cast<int>(m_lcid));
    ini.WriteString(kLocale, QStringLiteral("flag_file"), m_flagFile);
    if (m_owner) {
        m_owner->in_code()->Save(ini, true);
        m_owner->in_comps()->Save(ini, true);
    }
}

bool TLocale_file::Save()
{
    const QString host = platform::hostPath(m_fqFileName);
    if (m_fqFileName.isEmpty() || host.isEmpty())
        return false;
    // A link to a folder in the file's place goes; the file replaces it.
    const QFileInfo old(host);
    if (old.isSymLink() || old.isFile())
        QFile::remove(host);
    if (!QDir().mkpath(QFileInfo(host).absolutePath()))
        return false;
    TIniFile ini;
    WriteTo(ini);
    if (!ini.SaveToFile(host))
        return false;
    if (m_owner)
        m_owner->clearModified();
    m_valid = true;
    return true;
}

bool TLocale_file::Apply()
{
    return m_owner ? m_owner->apply_translation_file(this) : false;
}

void TLocale_file::SetLocaleDefaults(platform::LCID LCID)
{
    if (LCID == 0)
        LCID = platform::userDefaultLcid();
    m_codePage = ansi_code_page(LCID);
    m_lcid = LCID;
    m_translationDate = QDateTime();
    m_email = QLatin1String(kLocalisationContact);
    const QString country = locale_info(LCID, platform::LOCALE_SENGCOUNTRY);
    m_englishName = locale_info(LCID, platform::LOCALE_SENGLANGUAGE) + QStringLiteral(" (") + country + u')';
    m_localisedName = locale_info(LCID, platform::LOCALE_SNATIVELANGNAME) + QStringLiteral(" (")
                      + locale_info(LCID, platform::LOCALE_SNATIVECTRYNAME) + u')';
    m_comment = QStringLiteral("EMPTY localisation file generated on ")
                + platform::formatUserLongDateTime(QDateTime::currentDateTime());
    m_translatorName = QStringLiteral("Zel Team");
    m_flagFile = QStringLiteral("flag_") + country + QStringLiteral(".png");
    set_file_name((m_owner ? m_owner->file_prefix() : QString()) + country + QStringLiteral(".ini"));
}

} // namespace zel::localisation

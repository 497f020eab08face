#pragma once

// One language file of a localiser: its header ("Locale" section), how it is
// read, written and applied, and the defaults for a new language. The
// string sections themselves are the collections' (stored_strings.h).
//
// Both the language files and the original file are UTF-16 INI files
// (framework::TIniFile); paths are Windows paths that the platform layer
// maps onto the host.

#include "platform/locale.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <memory>

namespace zel::framework {
class TIniFile;
}

namespace zel::localisation {

class TLocaliser;

/// The "Ident" of a language file.
inline constexpr char kLocaleFileIdent[] = "Zel Unicode localisation file";
/// The maker's address for translators, written into new language files.
inline constexpr char kLocalisationContact[] = "localisation@zel.example";

/// Whether a language file's header passes: "Locale"/"Ident" exactly the
/// ident text and "version" above 0.
bool is_language_header(const framework::TIniFile &ini);

/// Reads a UTF-16 INI file from a Windows path; false when it cannot be read.
bool read_ini_file(const QString &windowsPath, framework::TIniFile &ini);

/// One language file.
class TLocale_file
{
public:
    explicit TLocale_file(TLocaliser *aOwner);
    ~TLocale_file();
    TLocale_file(const TLocale_file &) = delete;
    TLocale_file &operator=(const TLocale_file &) = delete;

    TLocaliser *Owner() const { return m_owner; }

    QDateTime translation_date() const { return m_translationDate; }
    void set_translation_date(const QDateTime &v);
    QString translation_date_locale() const { return m_translationDateLocale; }
    QString email() const { return m_email; }
    void set_email(const QString &v);
    QString english_language_name() const { return m_englishName; }
    void set_english_language_name(const QString &v);
    QString comment() const { return m_comment; }
    void set_comment(const QString &v);
    QString translator_name() const { return m_translatorName; }
    void set_translator_name(const QString &v);
    /// The name without folder; setting it recomputes FQfile_name.
    QString file_name() const { return m_fileName; }
    void set_file_name(const QString &v);
    int code_page() const { return m_codePage; }
    void set_code_page(int v);
    platform::LCID LCID() const { return m_lcid; }
    void set_LCID(platform::LCID v);
    QString flag_file() const { return m_flagFile; }
    void set_flag_file(const QString &v);
    /// The full path; setting it only stores it.
    QString FQfile_name() const { return m_fqFileName; }
    void set_FQfile_name(const QString &v) { m_fqFileName = v; }
    QString localised_language_name() const { return m_localisedName; }
    void set_localised_language_name(const QString &v);
    /// The header was read, the file written or applied successfully.
    bool Valid() const { return m_valid; }
    void setValid(bool v) { m_valid = v; }

    /// The language's own name, " - " translator, " (" e-mail ")".
    QString Display_string() const;
    /// The flag picture's path: the file's folder and the flag's name part.
    QString FQflag_file() const;
    /// The flag picture (".bmp", ".jpg", ".png", ".gif"), loaded on first
    /// use; null when there is none.
    const QImage *Image();

    /// Reads the header of Fn (empty: FQfile_name); sets and answers Valid.
    bool Load(const QString &Fn);
    /// Reads the header from an INI file already in memory.
    bool LoadHeader(const framework::TIniFile &ini, const QDateTime &fileTime);
    /// Writes the header and the owner's strings with translations to
    /// FQfile_name; false on any error.
    bool Save();
    /// Writes the whole file into an INI file in memory.
    void WriteTo(framework::TIniFile &ini);
    /// Asks the owner to apply this file.
    bool Apply();
    /// Fills the header for a new language (0: the user's default locale).
    void SetLocaleDefaults(platform::LCID LCID);

private:
    void markModified();
    /// Stores a header field and marks the owner modified when it changed.
    template <class T>
    void setMarked(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        markModified();
    }

    TLocaliser *m_owner;
    QDateTime m_translationDate;
    QString m_translationDateLocale;
    QString m_email;
    QString m_englishName;
    QString m_comment;
    QString m_translatorName;
    QString m_fileName;
    int m_codePage = 0;
    platform::LCID m_lcid = 0;
    QString m_flagFile;
    QString m_fqFileName;
    QString m_localisedName;
    bool m_valid = false;
    std::unique_ptr<QImage> m_flag;
};

} // namespace zel::localisation

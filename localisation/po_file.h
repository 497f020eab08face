#pragma once

// Gettext PO catalogues and their conversion to and from language files,
// so that translators can work in the usual PO editors.
//
// Each stored string of a language file becomes one entry: its key as
// msgctxt, its original as msgid, its translation as msgstr, its comment as
// the translator's comment, "fuzzy" when the translation was made for
// another revision, and the file's bookkeeping as extracted comments
// ("#. zel-section: 0003_INCODE"). The "Locale" header travels in the PO
// header as "X-Zel-Locale-<key>" fields. A language file written by the
// localiser comes back byte for byte from a PO file that nobody edited.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zel::framework {
class TIniFile;
}

namespace zel::localisation {

/// One PO entry.
struct PoEntry
{
    QStringList translatorComments; // "# ..." lines
    QStringList extractedComments;  // "#. ..." lines
    QStringList references;         // "#: ..." lines
    QStringList flags;              // from "#, a, b"
    QString msgctxt;
    bool hasContext = false;
    QString msgid;
    QString msgstr;
    bool obsolete = false; // "#~" entries

    bool isFuzzy() const { return flags.contains(QStringLiteral("fuzzy")); }
    /// The value of an extracted comment "name: value"; nothing when absent.
    std::optional<QString> extracted(const QString &name) const;
};

/// A PO file: its header entry's fields and the other entries in order.
struct PoCatalogue
{
    QList<QPair<QString, QString>> header; // "Name: value" fields of msgid ""
    QList<PoEntry> entries;

    QString headerValue(const QString &name) const;
};

/// Reads PO text (UTF-8). Lines it does not understand are skipped; an
/// entry without msgid is dropped. Never fails.
PoCatalogue readPo(const QByteArray &utf8);
/// Writes PO text in UTF-8 with "\n" line ends.
QByteArray writePo(const PoCatalogue &catalogue);

/// A language file (already read) as a PO catalogue; nothing when its
/// header is not a language file's.
std::optional<PoCatalogue> languageFileToPo(const framework::TIniFile &ini);
/// The language file of a PO catalogue made by languageFileToPo, with the
/// translators' changes: a non-fuzzy, non-empty msgstr is a translation
/// for the string's revision, a fuzzy one keeps the revision it had, an
/// empty one is no translation. False when the catalogue has no language
/// file header; `error` says why.
bool poToLanguageFile(const PoCatalogue &po, framework::TIniFile &ini, QString *error = nullptr);

} // namespace zel::localisation

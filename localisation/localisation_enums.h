#pragma once

#include <QObject>
#include <QString>

namespace zel::localisation {

/// Holder of the localisation enumerations' meta-data, so that published
/// properties of these types carry their value names.
class LocalisationEnums
{
    Q_GADGET
public:
    /// How a localisable property is read.
    enum TPropKind {
        PROP_ORDINAL = 0,          // integer, enumeration, 64-bit: the value as text
        PROP_FLOAT = 1,            // floating point: the value as text
        PROP_TEXT = 2,             // a text
        PROP_STRINGS = 3,          // one stored string per line of a string list
        PROP_STRINGS_ASSTRING = 4, // a string list's whole text as one string
        PROP_FONT = 5,             // every property of a font as one string
        PROP_CLASS = 6,            // selected (or all) properties of an object as one string
        PROP_COLLECTION = 7,       // one string per collection item
        PROP_SET = 8,              // a set as text
    };
    Q_ENUM(TPropKind)

    /// Whether a stored string's translation may be used, by the first rule
    /// that applies (see TStored_string::status).
    enum TStored_string_status {
        STS_NEW_STRING = 0,   // not translated
        STS_INVALID = 1,      // the translation's format conversions differ
        STS_NEED_UPDATE = 2,  // the original changed after translation
        STS_NEED_KEY = 3,     // a protected string without a valid key
        STS_CHECK_UPDATE = 4, // translated for a newer revision
        STS_UP_TO_DATE = 5,   // applicable
        STS_OBSOLETE = 6,     // no longer used by the program
    };
    Q_ENUM(TStored_string_status)
};
using TPropKind = LocalisationEnums::TPropKind;
using enum LocalisationEnums::TPropKind;
using TStored_string_status = LocalisationEnums::TStored_string_status;
using enum LocalisationEnums::TStored_string_status;

/// The caption of a status: "new", "invalid", "need update", "unverified",
/// "Check string", "up to date", "unused".
QString status_caption(TStored_string_status status);

} // namespace zel::localisation

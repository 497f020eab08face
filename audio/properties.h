#pragma once
// Settings of audio objects as text lines "name=value", walked through the
// framework's run-time type information: the published properties in
// declaration order (inherited first), objects held by class properties
// under their class name, and the items of a collection under their number.
//
//     TStringList lines;
//     SaveProperties("TGain.", gain, &lines);   // "TGain.gain=-3", "TGain.mode=gmHardClip"
//     LoadProperties("TGain.", other, &lines);

#include "framework/stringlist.h"

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace zel::audio {

/// An internal consistency check that failed, with its source position.
class EAssertionFailed : public std::logic_error
{
public:
    EAssertionFailed(const std::string &message, const char *file, int line);
    const char *file() const { return m_file; }
    int line() const { return m_line; }

private:
    const char *m_file;
    int m_line;
};

/// The class name of an object without namespace ("TGain").
QString ShortClassName(const QObject *object);
QString ShortClassName(const QMetaObject *meta);

/// Appends prefix + property name + "=" + value for every published
/// property with a non-empty value: integers and characters as decimal
/// numbers, enumerations and sets by name, floats in the general format
/// with the current decimal separator, strings as they are; an object held
/// by a class property is walked with prefix + its class name + ".". A
/// collection then adds prefix + "count=" + its count and its items with
/// prefix + k + "." (k from 1).
void SaveProperties(const QString &prefix, const QObject *object, framework::TStrings *list);

/// Sets the published properties from the lines of `list` written as
/// SaveProperties writes them (names compared ignoring case; absent or
/// empty values leave a property as it is, numbers that do not parse keep
/// the current value). A collection is cleared and refilled with
/// prefix + "count" items. Answers false when an enumeration or set text
/// named no value; raises EAssertionFailed for a value given for a property
/// of a kind that cannot be read from text.
bool LoadProperties(const QString &prefix, QObject *object, const framework::TStrings *list);

} // namespace zel::audio

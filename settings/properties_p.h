#pragma once

// The published properties of a settings object as the storages see them.
// Listing, kinds and typed access come from the framework's RTTI
// (framework/rtti.h); this file adds the one mapping from a type kind to a
// stored form, and the conversions between a value and its registry and text
// forms.

#include "framework/rtti.h"
#include "platform/registry.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

class QObject;

namespace zel::settings::detail {

/// How a published property is stored.
enum class StorageForm {
    Boolean,     // "TRUE" / "FALSE"
    Integer,     // integers of 32 bits or fewer: a DWORD, decimal text
    Character,   // the character code: a DWORD, decimal text
    Enumeration, // the value's identifier
    Set,         // the bits: a DWORD, decimal text
    Int64,       // 64-bit integers: decimal text, also in the registry
    Float,       // an 80-bit extended binary, shortest round-trip text
    String,
    NotStored, // events and objects, which settings classes do not store
    Refused,   // a kind no storage can hold: the class cannot be stored
};

/// The stored form of a type kind; `property` tells Booleans from other
/// enumerations.
StorageForm storageFormOf(const framework::TPropInfo &property);

/// One published property and its stored form.
struct SettingProperty {
    framework::TPropInfo info;
    StorageForm form = StorageForm::NotStored;

    QString name() const { return info.Name(); }
};

/// The published properties of `object` that the storages write, in
/// declaration order (inherited first). Nothing, with `error` set and the
/// reason sent to the debugger output, when one of them has a kind that no
/// storage can hold: such a class is refused whole rather than stored without
/// that value.
std::optional<QList<SettingProperty>> storedProperties(const QObject *object, QString *error);

/// A value in the registry's layout.
struct RegistryForm {
    platform::RegType type = platform::RegType::None;
    QByteArray data;
};

/// The registry form of a property's current value.
RegistryForm toRegistry(const SettingProperty &p, const QObject *object);

/// The text form (INI and XML files) of a property's current value.
QString toText(const SettingProperty &p, const QObject *object);

/// A value converted from a storage, before it is written into its property:
/// an ordinal, a floating-point number or a text for the framework's typed
/// setters, or an unsigned 64-bit number beyond the signed range.
using StoredValue = std::variant<std::int64_t, double, QString, std::uint64_t>;

struct StagedValue {
    SettingProperty property;
    StoredValue value;
};
using Staging = QList<StagedValue>;

/// The value a registry value gives for `p`; nothing with `error` set when
/// the value has the wrong type or content.
std::optional<StoredValue> fromRegistry(const SettingProperty &p, const platform::RegValue &value, QString *error);

/// The value a text form gives for `p`; nothing when it does not convert.
std::optional<StoredValue> fromText(const SettingProperty &p, const QString &text);

/// Writes every staged value into `object`, in order. A value the property
/// refuses (out of its type's range, naming no value of its enumeration or
/// set) puts back the values written before it and answers false, with
/// `error` set.
bool applyStaged(QObject *object, const Staging &staged, QString *error);

/// Reads a Boolean text: "TRUE", "YES", "Y" / "FALSE", "NO", "N" in any case,
/// else a 32-bit integer (non-zero is true); nothing for anything else.
std::optional<bool> parseBoolean(const QString &text);

} // namespace zel::settings::detail

// Stored forms of published properties and the conversions of their values.
// Properties are listed, read and written through the framework's RTTI, which
// also checks each type's range; text is converted by these rules, never
// through QVariant's own conversions (which turn "no" into true and truncate
// out-of-range numbers silently).

#include "settings/properties_p.h"

#include "settings/extended.h"

#include "framework/convert.h"
#include "platform/debugout.h"

#include <QObject>

#include <charconv>
#include <cstring>

namespace zel::settings::detail {

namespace {

using namespace framework;
using platform::RegType;

int typeId(const SettingProperty &p)
{
    return p.info.metaProperty().metaType().id();
}

bool isSingleFloat(const SettingProperty &p)
{
    return typeId(p) == QMetaType::Float;
}

// 64-bit unsigned values above the signed range do not pass through the
// framework's signed ordinals: they are copied as they are.
bool isUnsigned64(const SettingProperty &p)
{
    const int id = typeId(p);
    return p.form == StorageForm::Int64 && (id == QMetaType::ULongLong || id == QMetaType::ULong);
}

// A DWORD holds a 32-bit unsigned value by its bits; narrower and signed
// types read it as a signed number and their setter checks the range.
bool isUnsigned32(const SettingProperty &p)
{
    const int id = typeId(p);
    return id == QMetaType::UInt || (id == QMetaType::ULong && sizeof(long) == 4);
}

std::uint64_t unsigned64Of(const SettingProperty &p, const QObject *object)
{
    const QVariant v = GetVariantProp(object, p.info);
    std::uint64_t u = 0;
    std::memcpy(&u, v.constData(), sizeof u);
    return u;
}

QString invalidValueText(const QString &text, const QString &name)
{
    return QStringLiteral("\"%1\" is not a valid value for \"%2\"").arg(text, name);
}

QString floatText(const SettingProperty &p, double value)
{
    char buffer[64];
    const auto result = isSingleFloat(p) ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

template <class T>
std::optional<T> numberFromText(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *end = bytes.constData() + bytes.size();
    T value{};
    const auto r = std::from_chars(bytes.constData(), end, value);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return value;
}

// A 32-bit integer as the platform reads one (optional sign, decimal, or up
// to 8 hexadecimal digits after "$" or "0x"), else a 64-bit decimal, which
// the setter then holds to the type's range.
std::optional<std::int64_t> integerFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (const auto n = TryStrToIntHex(t))
        return *n;
    return TryStrToInt64(t);
}

bool isStringType(RegType t)
{
    return t == RegType::String || t == RegType::ExpandString;
}

std::optional<quint32> dwordOf(const platform::RegValue &v)
{
    if (v.type != RegType::DWord || v.data.size() != 4)
        return std::nullopt;
    quint32 u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<quint8>(v.data[i]);
    return u;
}

// Writes one value through the framework's setter of its kind.
bool writeValue(QObject *object, const SettingProperty &p, const StoredValue &value)
{
    if (const auto *n = std::get_if<std::int64_t>(&value))
        return SetOrdProp(object, p.info, *n);
    if (const auto *d = std::get_if<double>(&value))
        return SetFloatProp(object, p.info, *d);
    if (const auto *s = std::get_if<QString>(&value))
        return SetStrProp(object, p.info, *s);
    const std::uint64_t u = std::get<std::uint64_t>(value);
    QVariant raw(p.info.metaProperty().metaType());
    std::memcpy(raw.data(), &u, sizeof u);
    return p.info.metaProperty().write(object, raw);
}

QString valueText(const StoredValue &value)
{
    if (const auto *n = std::get_if<std::int64_t>(&value))
        return QString::number(*n);
    if (const auto *d = std::get_if<double>(&value))
        return QString::number(*d);
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    return QString::number(std::get<std::uint64_t>(value));
}

} // namespace

StorageForm storageFormOf(const TPropInfo &property)
{
    switch (property.Kind()) {
    case tkInteger:
        return StorageForm::Integer;
    case tkChar:
    case tkWChar:
        return StorageForm::Character;
    case tkEnumeration:
        return property.metaProperty().metaType().id() == QMetaType::Bool ? StorageForm::Boolean
                                                                          : StorageForm::Enumeration;
    case tkSet:
        return StorageForm::Set;
    case tkInt64:
        return StorageForm::Int64;
    case tkFloat:
        return StorageForm::Float;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return StorageForm::String;
    case tkMethod:
    case tkClass:
        return StorageForm::NotStored;
    default:
        return StorageForm::Refused;
    }
}

std::optional<QList<SettingProperty>> storedProperties(const QObject *object, QString *error)
{
    QList<SettingProperty> out;
    for (const TPropInfo &info : GetPropList(object)) {
        const QMetaProperty &mp = info.metaProperty();
        if (!mp.isReadable() || !mp.isWritable() || !mp.isStored())
            continue;
        const StorageForm form = storageFormOf(info);
        if (form == StorageForm::Refused) {
            const QString why = QStringLiteral("%1.%2 is of type %3, which settings cannot store")
                                    .arg(QString::fromLatin1(object->metaObject()->className()), info.Name(),
                                         QString::fromLatin1(mp.typeName()));
            platform::outputDebugString(why);
            if (error)
                *error = why;
            return std::nullopt;
        }
        if (form != StorageForm::NotStored)
            out.append({info, form});
    }
    return out;
}

std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *word : {"TRUE", "YES", "Y"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *word : {"FALSE", "NO", "N"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    if (const auto n = TryStrToIntHex(t))
        return *n != 0;
    return std::nullopt;
}

RegistryForm toRegistry(const SettingProperty &p, const QObject *object)
{
    switch (p.form) {
    case StorageForm::Integer:
    case StorageForm::Character:
    case StorageForm::Set:
        // The low 32 bits: a negative value of a narrow type reads back as itself.
        return {RegType::DWord, platform::regEncodeDWord(static_cast<quint32>(GetOrdProp(object, p.info).value_or(0)))};
    case StorageForm::Float: {
        const double d = GetFloatProp(object, p.info).value_or(0.0);
        const Extended80 e = isSingleFloat(p) ? floatToExtended(static_cast<float>(d)) : doubleToExtended(d);
        return {RegType::Binary, QByteArray(reinterpret_cast<const char *>(e.data()), static_cast<int>(e.size()))};
    }
    default:
        return {RegType::String, platform::regEncodeString(toText(p, object))};
    }
}

std::optional<StoredValue> fromRegistry(const SettingProperty &p, const platform::RegValue &value, QString *error)
{
    const QString name = p.name();
    auto fail = [&](const QString &why) -> std::optional<StoredValue> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    switch (p.form) {
    case StorageForm::Integer:
    case StorageForm::Character:
    case StorageForm::Set: {
        const auto n = dwordOf(value);
        if (!n)
            return fail(platform::regWrongTypeText(name));
        return StoredValue(isUnsigned32(p) ? std::int64_t(*n) : std::int64_t(static_cast<qint32>(*n)));
    }
    case StorageForm::Float: {
        if (value.type != RegType::Binary || value.data.size() != 10)
            return fail(platform::regWrongTypeText(name));
        Extended80 e;
        std::memcpy(e.data(), value.data.constData(), e.size());
        if (isSingleFloat(p)) {
            if (const auto f = extendedToFloat(e))
                return StoredValue(double(*f));
        } else if (const auto d = extendedToDouble(e)) {
            return StoredValue(*d);
        }
        return fail(invalidValueText(QString::fromLatin1(value.data.toHex()), name));
    }
    case StorageForm::Boolean:
        if (const auto n = dwordOf(value))
            return StoredValue(std::int64_t(*n != 0));
        [[fallthrough]];
    default: {
        if (!isStringType(value.type))
            return fail(platform::regWrongTypeText(name));
        const QString text = platform::regDecodeString(value.data);
        if (auto v = fromText(p, text))
            return v;
        return fail(invalidValueText(text, name));
    }
    }
}

QString toText(const SettingProperty &p, const QObject *object)
{
    switch (p.form) {
    case StorageForm::Boolean:
        return GetOrdProp(object, p.info).value_or(0) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case StorageForm::Enumeration: {
        const std::int64_t v = GetOrdProp(object, p.info).value_or(0);
        const QString identifier = GetEnumName(p.info, v);
        return identifier.isEmpty() ? QString::number(v) : identifier;
    }
    case StorageForm::Int64:
        if (isUnsigned64(p))
            return QString::number(unsigned64Of(p, object));
        [[fallthrough]];
    case StorageForm::Integer:
    case StorageForm::Character:
    case StorageForm::Set:
        return QString::number(GetOrdProp(object, p.info).value_or(0));
    case StorageForm::Float:
        return floatText(p, GetFloatProp(object, p.info).value_or(0.0));
    case StorageForm::String:
        return GetStrProp(object, p.info);
    default:
        return {};
    }
}

std::optional<StoredValue> fromText(const SettingProperty &p, const QString &text)
{
    switch (p.form) {
    case StorageForm::Boolean:
        if (const auto b = parseBoolean(text))
            return StoredValue(std::int64_t(*b));
        break;
    case StorageForm::Enumeration: {
        const std::int64_t v = GetEnumValue(p.info, text.trimmed());
        if (v >= 0)
            return StoredValue(v);
        break;
    }
    case StorageForm::Int64:
        if (isUnsigned64(p)) {
            if (const auto u = numberFromText<std::uint64_t>(text))
                return StoredValue(*u);
            break;
        }
        if (const auto n = TryStrToInt64(text.trimmed()))
            return StoredValue(*n);
        break;
    case StorageForm::Integer:
    case StorageForm::Character:
    case StorageForm::Set:
        if (const auto n = integerFromText(text))
            return StoredValue(*n);
        break;
    case StorageForm::Float:
        if (isSingleFloat(p)) {
            if (const auto f = numberFromText<float>(text))
                return StoredValue(double(*f));
        } else if (const auto d = numberFromText<double>(text)) {
            return StoredValue(*d);
        }
        break;
    case StorageForm::String:
        return StoredValue(text);
    default:
        break;
    }
    return std::nullopt;
}

bool applyStaged(QObject *object, const Staging &staged, QString *error)
{
    QList<QVariant> before;
    before.reserve(staged.size());
    for (const StagedValue &s : staged) {
        const QVariant old = GetVariantProp(object, s.property.info);
        if (!writeValue(object, s.property, s.value)) {
            for (qsizetype i = before.size() - 1; i >= 0; --i)
                staged[i].property.info.metaProperty().write(object, before[i]);
            if (error)
                *error = invalidValueText(valueText(s.value), s.property.name());
            return false;
        }
        before.append(old);
    }
    return true;
}

} // namespace zel::settings::detail

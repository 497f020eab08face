#include "framework/rtti.h"

#include "framework/convert.h"
#include "framework/rtti_p.h"
#include "framework/stringlist.h"

#include <QMetaEnum>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

// Typed and text access to published properties: values go through the
// property's own meta-type, bytes for ordinals, and the text rules of the
// platform's kind table.

namespace zel::framework {

using detail::isSingleBit;

namespace {

// The value range of an ordinal meta-type; the enumeration and set checks
// are done against their names instead.
struct Range
{
    std::int64_t min;
    std::int64_t max;
};

std::optional<Range> ordinalRange(int id)
{
    using L = std::numeric_limits<std::int64_t>;
    switch (id) {
    case QMetaType::Bool:
        return Range{0, 1};
    case QMetaType::Int:
        return Range{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case QMetaType::UInt:
        return Range{0, std::numeric_limits<std::uint32_t>::max()};
    case QMetaType::Short:
        return Range{std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case QMetaType::UShort:
    case QMetaType::QChar:
    case QMetaType::Char16:
        return Range{0, 0xFFFF};
    case QMetaType::UChar:
    case QMetaType::Char:
        return Range{0, 0xFF};
    case QMetaType::SChar:
        return Range{-128, 127};
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Range{L::min(), L::max()};
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // The unsigned 64-bit range above the signed one is not reachable
        // through a signed ordinal.
        return Range{0, L::max()};
    default:
        return std::nullopt;
    }
}

std::int64_t readRaw(const void *data, qsizetype size, bool isUnsigned)
{
    switch (size) {
    case 1: {
        std::uint8_t v;
        std::memcpy(&v, data, 1);
        return isUnsigned ? v : static_cast<std::int8_t>(v);
    }
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, data, 2);
        return isUnsigned ? v : static_cast<std::int16_t>(v);
    }
    case 4: {
        std::uint32_t v;
        std::memcpy(&v, data, 4);
        return isUnsigned ? static_cast<std::int64_t>(v) : static_cast<std::int32_t>(v);
    }
    case 8: {
        std::int64_t v;
        std::memcpy(&v, data, 8);
        return v;
    }
    default:
        return 0;
    }
}

QVariant makeRaw(QMetaType type, std::int64_t value)
{
    const qsizetype size = type.sizeOf();
    unsigned char buf[8] = {};
    if (size <= 0 || size > 8)
        return {};
    // Little-endian machine: the low bytes of the value are the narrow value.
    std::memcpy(buf, &value, static_cast<size_t>(size));
    return QVariant(type, buf);
}

bool isUnsignedType(QMetaType type)
{
    if (type.flags().testFlag(QMetaType::IsUnsignedEnumeration))
        return true;
    switch (type.id()) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::QChar:
    case QMetaType::Char16:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isOrdinalKind(TTypeKind k)
{
    return k == tkInteger || k == tkChar || k == tkWChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

bool isStringKind(TTypeKind k)
{
    return k == tkString || k == tkLString || k == tkWString || k == tkUString;
}

bool isEnumName(const TPropInfo &prop, std::int64_t value)
{
    if (prop.metaProperty().metaType().id() == QMetaType::Bool)
        return value == 0 || value == 1;
    const QMetaEnum e = prop.metaProperty().enumerator();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (e.value(i) == value)
            return true;
    }
    return false;
}

std::int64_t setMask(const TPropInfo &prop)
{
    const QMetaEnum e = prop.metaProperty().enumerator();
    std::int64_t mask = 0;
    for (int i = 0; i < e.keyCount(); ++i) {
        if (isSingleBit(e.value(i)))
            mask |= e.value(i);
    }
    return mask;
}

// Variants print the platform's way where it differs from Qt's.
QString variantText(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

std::optional<std::int64_t> GetOrdProp(const QObject *object, const TPropInfo &prop)
{
    if (!object || !isOrdinalKind(prop.Kind()))
        return std::nullopt;
    const QVariant v = prop.metaProperty().read(object);
    if (!v.isValid())
        return std::nullopt;
    const QMetaType type = v.metaType();
    return readRaw(v.constData(), type.sizeOf(), isUnsignedType(type));
}

bool SetOrdProp(QObject *object, const TPropInfo &prop, std::int64_t value)
{
    if (!object || !isOrdinalKind(prop.Kind()) || !prop.metaProperty().isWritable())
        return false;
    const QMetaType type = prop.metaProperty().metaType();
    if (prop.Kind() == tkEnumeration && !isEnumName(prop, value))
        return false;
    if (prop.Kind() == tkSet && (value < 0 || (value & ~setMask(prop)) != 0))
        return false;
    if (const auto range = ordinalRange(type.id())) {
        if (value < range->min || value > range->max)
            return false;
    }
    const QVariant v = makeRaw(type, value);
    return v.isValid() && prop.metaProperty().write(object, v);
}

std::optional<double> GetFloatProp(const QObject *object, const TPropInfo &prop)
{
    if (!object || prop.Kind() != tkFloat)
        return std::nullopt;
    const QVariant v = prop.metaProperty().read(object);
    if (v.metaType().id() == QMetaType::Float)
        return static_cast<double>(*static_cast<const float *>(v.constData()));
    return *static_cast<const double *>(v.constData());
}

bool SetFloatProp(QObject *object, const TPropInfo &prop, double value)
{
    if (!object || prop.Kind() != tkFloat || !prop.metaProperty().isWritable())
        return false;
    if (prop.metaProperty().metaType().id() == QMetaType::Float) {
        if (std::isfinite(value) && std::abs(value) > FLT_MAX)
            return false;
        return prop.metaProperty().write(object, QVariant(static_cast<float>(value)));
    }
    return prop.metaProperty().write(object, QVariant(value));
}

QString GetStrProp(const QObject *object, const TPropInfo &prop)
{
    if (!object)
        return {};
    const QVariant v = prop.metaProperty().read(object);
    switch (prop.Kind()) {
    case tkLString:
        return QString::fromUtf8(v.toByteArray());
    case tkString:
    case tkWString:
    case tkUString:
        return v.toString();
    case tkChar:
    case tkWChar: {
        const auto code = GetOrdProp(object, prop);
        return code ? QString(QChar(static_cast<char16_t>(*code))) : QString();
    }
    default:
        return {};
    }
}

bool SetStrProp(QObject *object, const TPropInfo &prop, const QString &value)
{
    if (!object || !prop.metaProperty().isWritable())
        return false;
    if (prop.Kind() == tkLString)
        return prop.metaProperty().write(object, QVariant(value.toUtf8()));
    if (isStringKind(prop.Kind()))
        return prop.metaProperty().write(object, QVariant(value));
    return false;
}

QObject *GetObjectProp(const QObject *object, const TPropInfo &prop)
{
    if (!object || prop.Kind() != tkClass)
        return nullptr;
    const QVariant v = prop.metaProperty().read(object);
    return *static_cast<QObject *const *>(v.constData());
}

bool SetObjectProp(QObject *object, const TPropInfo &prop, QObject *value)
{
    if (!object || prop.Kind() != tkClass || !prop.metaProperty().isWritable())
        return false;
    const QMetaType type = prop.metaProperty().metaType();
    void *typed = nullptr;
    if (value) {
        const QMetaObject *target = type.metaObject();
        if (!target || !value->metaObject()->inherits(target))
            return false;
        // The address of the target class's part of value.
        typed = value->qt_metacast(target->className());
        if (!typed)
            return false;
    }
    return prop.metaProperty().write(object, QVariant(type, &typed));
}

QVariant GetVariantProp(const QObject *object, const TPropInfo &prop)
{
    return object && prop.isValid() ? prop.metaProperty().read(object) : QVariant();
}

QString GetPropText(const QObject *object, const TPropInfo &prop)
{
    if (!object || !prop.isValid())
        return {};
    switch (prop.Kind()) {
    case tkInteger:
    case tkInt64: {
        const auto v = GetOrdProp(object, prop);
        return v ? QString::number(*v) : QString();
    }
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return GetStrProp(object, prop);
    case tkEnumeration: {
        const auto v = GetOrdProp(object, prop);
        return v ? GetEnumName(prop, *v) : QString();
    }
    case tkSet: {
        const auto v = GetOrdProp(object, prop);
        return v ? SetToString(prop, *v) : QString();
    }
    case tkFloat: {
        const auto v = GetFloatProp(object, prop);
        return v ? FloatToStr(*v) : QString();
    }
    case tkClass: {
        const auto *list = qobject_cast<const TStrings *>(GetObjectProp(object, prop));
        return list ? list->Text() : QString();
    }
    case tkMethod:
        return prop.TypeName();
    case tkVariant:
        return variantText(GetVariantProp(object, prop).value<QVariant>());
    case tkDynArray:
        return GetVariantProp(object, prop).toStringList().join(u',');
    default:
        return {};
    }
}

QString GetPropText(const QObject *object, const QString &name)
{
    return GetPropText(object, GetPropInfo(object, name));
}

bool SetPropText(QObject *object, const TPropInfo &prop, const QString &text)
{
    if (!object || !prop.isValid())
        return false;
    // A string list is changed in place, so even a read-only property
    // holding one takes a new text.
    if (prop.Kind() != tkClass && !prop.metaProperty().isWritable())
        return false;
    switch (prop.Kind()) {
    case tkInteger: {
        const auto v = TryStrToInt64(text);
        return v && SetOrdProp(object, prop, *v);
    }
    case tkInt64: {
        const auto v = TryStrToInt64(text);
        return v && SetOrdProp(object, prop, *v);
    }
    case tkChar:
    case tkWChar:
        return !text.isEmpty() && SetOrdProp(object, prop, text.at(0).unicode());
    case tkEnumeration: {
        const std::int64_t v = GetEnumValue(prop, text);
        return v >= 0 && SetOrdProp(object, prop, v);
    }
    case tkSet: {
        const auto v = StringToSet(prop, text);
        return v && SetOrdProp(object, prop, *v);
    }
    case tkFloat: {
        const auto v = TryStrToFloat(text);
        return v && SetFloatProp(object, prop, *v);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return SetStrProp(object, prop, text);
    case tkClass: {
        auto *list = qobject_cast<TStrings *>(GetObjectProp(object, prop));
        if (!list)
            return false;
        list->SetText(text);
        return true;
    }
    case tkVariant:
        return prop.metaProperty().write(object, QVariant::fromValue(QVariant(text)));
    case tkDynArray:
        return prop.metaProperty().write(object, QVariant(text.isEmpty() ? QStringList() : text.split(u',')));
    default:
        return false;
    }
}

bool SetPropText(QObject *object, const QString &name, const QString &text)
{
    return SetPropText(object, GetPropInfo(object, name), text);
}

} // namespace zel::framework

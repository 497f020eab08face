#include "framework/rtti.h"

#include "framework/rtti_p.h"
#include "framework/types.h"

#include <QHash>
#include <QMetaEnum>
#include <QMutex>

#include <algorithm>

namespace zel::framework {

using detail::isSingleBit;

namespace {

struct MethodTypes
{
    QMutex mutex;
    QList<int> ids = {QMetaType::fromType<TNotifyEvent>().id(), QMetaType::fromType<TMouseEvent>().id(),
                      QMetaType::fromType<TMouseMoveEvent>().id(), QMetaType::fromType<TCloseEvent>().id()};
};

MethodTypes &methodTypes()
{
    static MethodTypes types;
    return types;
}

bool isMethodType(QMetaType type)
{
    MethodTypes &t = methodTypes();
    QMutexLocker lock(&t.mutex);
    return t.ids.contains(type.id());
}

} // namespace

void RegisterMethodType(QMetaType type)
{
    MethodTypes &t = methodTypes();
    QMutexLocker lock(&t.mutex);
    if (!t.ids.contains(type.id()))
        t.ids.append(type.id());
}

TTypeKind typeKindOf(const QMetaProperty &property)
{
    if (!property.isValid())
        return tkUnknown;
    if (property.isFlagType())
        return tkSet;
    if (property.isEnumType())
        return tkEnumeration;
    const QMetaType type = property.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return tkInteger;
    case QMetaType::Long:
    case QMetaType::ULong:
        return sizeof(long) == 8 ? tkInt64 : tkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return tkInt64;
    case QMetaType::Char:
    case QMetaType::SChar:
        return tkChar;
    case QMetaType::QChar:
    case QMetaType::Char16:
        return tkWChar;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::QString:
        return tkUString;
    case QMetaType::QByteArray:
        return tkLString;
    case QMetaType::QVariant:
        return tkVariant;
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return tkDynArray;
    default:
        break;
    }
    const QMetaType::TypeFlags flags = type.flags();
    if (flags.testFlag(QMetaType::PointerToQObject))
        return tkClass;
    if (isMethodType(type))
        return tkMethod;
    if (flags.testFlag(QMetaType::IsPointer))
        return tkPointer;
    if (flags.testFlag(QMetaType::IsEnumeration))
        return tkUnknown; // an enumeration without names
    if (type.isValid())
        return tkRecord;
    return tkUnknown;
}

TPropInfo::TPropInfo(const QMetaProperty &property, int position)
    : m_property(property)
    , m_position(position)
    , m_kind(typeKindOf(property))
{
}

QString TPropInfo::Name() const
{
    return QString::fromLatin1(m_property.name());
}

QString TPropInfo::TypeName() const
{
    QString name = QString::fromLatin1(m_property.typeName());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    if (colon >= 0)
        name = name.mid(colon + 2);
    if (name.endsWith(u'*'))
        name.chop(1);
    return name.trimmed();
}

QStringList TPropInfo::ValueNames() const
{
    if (m_kind == tkEnumeration && m_property.metaType().id() == QMetaType::Bool)
        return {QStringLiteral("False"), QStringLiteral("True")};
    if (m_kind != tkEnumeration && m_kind != tkSet)
        return {};
    QStringList names;
    const QMetaEnum e = m_property.enumerator();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (m_kind == tkEnumeration || isSingleBit(e.value(i)))
            names << QString::fromLatin1(e.key(i));
    }
    return names;
}

static QList<TPropInfo> buildPropList(const QMetaObject *meta)
{
    QList<TPropInfo> list;
    const int first = QObject::staticMetaObject.propertyCount();
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // A subclass that declares a property again replaces the inherited
        // one in its place, so each name is listed once.
        auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo &known) {
            return QLatin1String(known.metaProperty().name()).compare(QLatin1String(p.name()), Qt::CaseInsensitive)
                   == 0;
        });
        if (same != list.end())
            *same = TPropInfo(p, same->Position());
        else
            list.append(TPropInfo(p, static_cast<int>(list.size())));
    }
    return list;
}

QList<TPropInfo> GetPropList(const QMetaObject *meta)
{
    if (!meta)
        return {};
    // Meta-objects never change: each class's list is built once.
    static QMutex mutex;
    static QHash<const QMetaObject *, QList<TPropInfo>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(meta);
    if (it == cache.constEnd())
        it = cache.insert(meta, buildPropList(meta));
    return *it;
}

QList<TPropInfo> GetPropList(const QObject *object)
{
    return object ? GetPropList(object->metaObject()) : QList<TPropInfo>();
}

int GetPropCount(const QMetaObject *meta)
{
    return static_cast<int>(GetPropList(meta).size());
}

int GetPropCount(const QObject *object)
{
    return object ? GetPropCount(object->metaObject()) : 0;
}

TPropInfo GetPropInfo(const QMetaObject *meta, const QString &name)
{
    if (!meta || name.isEmpty())
        return {};
    for (const TPropInfo &p : GetPropList(meta)) {
        if (QLatin1String(p.metaProperty().name()).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

TPropInfo GetPropInfo(const QObject *object, const QString &name)
{
    return object ? GetPropInfo(object->metaObject(), name) : TPropInfo();
}

bool IsPublishedProp(const QObject *object, const QString &name)
{
    return GetPropInfo(object, name).isValid();
}

TTypeKind PropType(const QObject *object, const QString &name)
{
    return GetPropInfo(object, name).Kind();
}

QString GetEnumName(const TPropInfo &prop, std::int64_t value)
{
    if (prop.Kind() != tkEnumeration)
        return {};
    if (prop.metaProperty().metaType().id() == QMetaType::Bool)
        return value == 0 ? QStringLiteral("False") : value == 1 ? QStringLiteral("True") : QString();
    const QMetaEnum e = prop.metaProperty().enumerator();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (e.value(i) == value)
            return QString::fromLatin1(e.key(i));
    }
    return {};
}

std::int64_t GetEnumValue(const TPropInfo &prop, const QString &name)
{
    if (prop.Kind() != tkEnumeration && prop.Kind() != tkSet)
        return -1;
    if (prop.metaProperty().metaType().id() == QMetaType::Bool) {
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return 1;
        return -1;
    }
    const QMetaEnum e = prop.metaProperty().enumerator();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (QLatin1String(e.key(i)).compare(name, Qt::CaseInsensitive) == 0)
            return e.value(i);
    }
    return -1;
}

QString SetToString(const TPropInfo &prop, std::int64_t value, bool brackets)
{
    QStringList names;
    if (prop.Kind() == tkSet) {
        const QMetaEnum e = prop.metaProperty().enumerator();
        for (int i = 0; i < e.keyCount(); ++i) {
            const std::int64_t v = e.value(i);
            if (isSingleBit(v) && (value & v) == v)
                names << QString::fromLatin1(e.key(i));
        }
    }
    const QString joined = names.join(u',');
    return brackets ? u'[' + joined + u']' : joined;
}

std::optional<std::int64_t> StringToSet(const TPropInfo &prop, const QString &text)
{
    if (prop.Kind() != tkSet)
        return std::nullopt;
    const QMetaEnum e = prop.metaProperty().enumerator();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto isGap = [](QChar c) { return c == u',' || c == u' ' || c == u']'; };
    while (p < n && (text[p] == u'[' || text[p] == u' '))
        ++p;
    std::int64_t result = 0;
    while (p < n) {
        const qsizetype start = p;
        while (p < n && !isGap(text[p]))
            ++p;
        const QString word = text.mid(start, p - start);
        while (p < n && isGap(text[p]))
            ++p;
        if (word.isEmpty())
            continue;
        std::int64_t v = -1;
        for (int i = 0; i < e.keyCount(); ++i) {
            if (isSingleBit(e.value(i)) && QLatin1String(e.key(i)).compare(word, Qt::CaseInsensitive) == 0)
                v = e.value(i);
        }
        if (v < 0)
            return std::nullopt;
        result |= v;
    }
    return result;
}

} // namespace zel::framework

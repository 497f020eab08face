#include "audio/properties.h"

#include "framework/collection.h"
#include "framework/convert.h"
#include "framework/rtti.h"

namespace zel::audio {

using namespace zel::framework;

namespace {

// Where the check of LoadProperties reports a property kind it cannot set.
constexpr const char *kAssertFile = "audio_processor/U_AudioProcessorBase";
constexpr int kAssertLine = 1691;

bool isStringKind(TTypeKind k)
{
    return k == tkString || k == tkLString || k == tkWString || k == tkUString;
}

QString valueText(const QObject *object, const TPropInfo &p)
{
    switch (p.Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkInt64:
        if (const auto v = GetOrdProp(object, p))
            return QString::number(*v);
        return {};
    case tkEnumeration:
        if (const auto v = GetOrdProp(object, p))
            return GetEnumName(p, *v);
        return {};
    case tkFloat:
        if (const auto v = GetFloatProp(object, p))
            return FloatToStr(*v, FormatSettings().DecimalSeparator);
        return {};
    case tkSet:
        if (const auto v = GetOrdProp(object, p))
            return SetToString(p, *v, false);
        return {};
    default: return isStringKind(p.Kind()) ? GetStrProp(object, p) : QString();
    }
}

// The value of the line named `name`, letter case ignored ("" when none).
QString lookup(const TStrings *list, const QString &name)
{
    for (int i = 0; i < list->Count(); ++i) {
        const QString line = list->Strings(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// Sets one property from text; false only for names that name no value.
bool setFromText(QObject *object, const TPropInfo &p, const QString &text)
{
    if (!p.metaProperty().isWritable())
        return true;
    switch (p.Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
        if (const auto v = TryStrToInt(text))
            SetOrdProp(object, p, *v);
        return true;
    case tkInt64:
        if (const auto v = TryStrToInt64(text))
            SetOrdProp(object, p, *v);
        return true;
    case tkFloat:
        if (const auto v = TryStrToFloat(text, FormatSettings().DecimalSeparator))
            SetFloatProp(object, p, *v);
        return true;
    case tkEnumeration: {
        const std::int64_t v = GetEnumValue(p, text.trimmed());
        return v >= 0 && SetOrdProp(object, p, v);
    }
    case tkSet: {
        const auto v = StringToSet(p, text);
        return v && SetOrdProp(object, p, *v);
    }
    default:
        if (isStringKind(p.Kind()))
            return SetStrProp(object, p, text);
        throw EAssertionFailed("a parameter was given for property " + p.Name().toStdString() +
                                   " of a kind that cannot be read from text",
                               kAssertFile, kAssertLine);
    }
}

} // namespace

EAssertionFailed::EAssertionFailed(const std::string &message, const char *file, int line)
    : std::logic_error(message + " (" + file + ", line " + std::to_string(line) + ")"), m_file(file), m_line(line)
{
}

QString ShortClassName(const QMetaObject *meta)
{
    return meta ? QString::fromLatin1(meta->className()).section(QLatin1String("::"), -1) : QString();
}

QString ShortClassName(const QObject *object)
{
    return object ? ShortClassName(object->metaObject()) : QString();
}

void SaveProperties(const QString &prefix, const QObject *object, TStrings *list)
{
    if (!object || !list)
        return;
    for (const TPropInfo &p : GetPropList(object)) {
        if (p.Kind() == tkClass) {
            if (const QObject *held = GetObjectProp(object, p))
                SaveProperties(prefix + ShortClassName(held) + QLatin1Char('.'), held, list);
            continue;
        }
        const QString value = valueText(object, p);
        if (!value.isEmpty())
            list->Add(prefix + p.Name() + QLatin1Char('=') + value);
    }
    if (const auto *collection = qobject_cast<const TCollection *>(object)) {
        list->Add(prefix + QStringLiteral("count=") + QString::number(collection->Count()));
        for (int k = 1; k <= collection->Count(); ++k)
            SaveProperties(prefix + QString::number(k) + QLatin1Char('.'), collection->Items(k - 1), list);
    }
}

bool LoadProperties(const QString &prefix, QObject *object, const TStrings *list)
{
    if (!object || !list)
        return true;
    bool ok = true;
    for (const TPropInfo &p : GetPropList(object)) {
        if (p.Kind() == tkClass) {
            if (QObject *held = GetObjectProp(object, p))
                ok = LoadProperties(prefix + ShortClassName(held) + QLatin1Char('.'), held, list) && ok;
            continue;
        }
        const QString value = lookup(list, prefix + p.Name());
        if (!value.isEmpty())
            ok = setFromText(object, p, value) && ok;
    }
    if (auto *collection = qobject_cast<TCollection *>(object)) {
        const int count = TryStrToInt(lookup(list, prefix + QStringLiteral("count"))).value_or(0);
        collection->BeginUpdate();
        collection->Clear();
        for (int k = 1; k <= count; ++k) {
            if (TCollectionItem *item = collection->Add())
                ok = LoadProperties(prefix + QString::number(k) + QLatin1Char('.'), item, list) && ok;
        }
        collection->EndUpdate();
    }
    return ok;
}

} // namespace zel::audio

// Exchange of settings with the controls of a window, by name: each published
// property of the settings goes to the like-named published property of the
// window itself, or else to the like-named component, through the first of a
// list of control properties ("Checked", "ItemIndex", "Text", ...) that the
// component has.

#include "settings/zelsettings.h"

#include "framework/component.h"
#include "framework/font.h"
#include "framework/rtti.h"
#include "framework/stringlist.h"

namespace zel::settings {

namespace {

using framework::TComponent;
using framework::TPropInfo;

// Case-insensitive key for the component map.
struct CaseInsensitiveLess {
    bool operator()(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};
using ComponentMap = std::map<QString, TComponent *, CaseInsensitiveLess>;

// Base first, then the components it owns, depth-first; the first component
// collected under a name keeps it.
void collect(TComponent *c, ComponentMap &map)
{
    map.emplace(c->Name(), c);
    for (TComponent *child : c->components())
        collect(child, map);
}

// How a setting is exchanged, by the rows of the exchange table.
enum class Row { Ordinal, Boolean, Enumeration, Float, Font, Text };

Row rowOf(const TPropInfo &p)
{
    switch (p.Kind()) {
    case framework::tkInteger:
    case framework::tkChar:
    case framework::tkWChar:
        return Row::Ordinal;
    case framework::tkEnumeration:
        return p.metaProperty().metaType().id() == QMetaType::Bool ? Row::Boolean : Row::Enumeration;
    case framework::tkFloat:
        return Row::Float;
    case framework::tkClass:
        if (p.metaProperty().metaType() == QMetaType::fromType<framework::TFont *>())
            return Row::Font;
        return Row::Text;
    default:
        return Row::Text;
    }
}

// The first of `names` that `c` publishes; invalid when none.
TPropInfo firstOf(const QObject *c, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (TPropInfo p = framework::GetPropInfo(c, QLatin1String(name)))
            return p;
    return {};
}

// The string list a control's "Items" holds, or null.
framework::TStrings *itemsOf(const QObject *c)
{
    const TPropInfo items = framework::GetPropInfo(c, QStringLiteral("Items"));
    if (!items || items.Kind() != framework::tkClass)
        return nullptr;
    return qobject_cast<framework::TStrings *>(framework::GetObjectProp(c, items));
}

void putText(const QString &value, QObject *c)
{
    framework::TStrings *items = itemsOf(c);
    const TPropInfo index = framework::GetPropInfo(c, QStringLiteral("ItemIndex"));
    if (items && index) {
        int found = -1;
        for (int i = 0; !value.isEmpty() && i < items->Count() && found < 0; ++i)
            if (items->Strings(i) == value)
                found = i;
        framework::SetOrdProp(c, index, found);
        return;
    }
    if (const TPropInfo target = firstOf(c, {"Text", "Caption"}))
        framework::SetPropText(c, target, value);
}

std::optional<QString> getText(const QObject *c)
{
    framework::TStrings *items = itemsOf(c);
    const TPropInfo index = framework::GetPropInfo(c, QStringLiteral("ItemIndex"));
    if (items && index) {
        const std::int64_t i = framework::GetOrdProp(c, index).value_or(-1);
        return i >= 0 && i < items->Count() ? items->Strings(static_cast<int>(i)) : QString();
    }
    if (const TPropInfo source = firstOf(c, {"Text", "FontName", "Caption"}))
        return framework::GetPropText(c, source);
    return std::nullopt;
}

void putToControl(const QObject *settings, const TPropInfo &p, QObject *c)
{
    switch (rowOf(p)) {
    case Row::Ordinal: {
        const std::int64_t v = framework::GetOrdProp(settings, p).value_or(0);
        if (const TPropInfo t = firstOf(c, {"ItemIndex"}))
            framework::SetOrdProp(c, t, v);
        else if (const TPropInfo t = firstOf(c, {"Text"}))
            framework::SetPropText(c, t, QString::number(v));
        else if (const TPropInfo t = firstOf(c, {"Position", "Value"}))
            framework::SetOrdProp(c, t, v);
        break;
    }
    case Row::Boolean:
    case Row::Enumeration: {
        const std::int64_t v = framework::GetOrdProp(settings, p).value_or(0);
        const TPropInfo t = rowOf(p) == Row::Boolean ? firstOf(c, {"Checked", "ItemIndex"}) : firstOf(c, {"ItemIndex"});
        if (t)
            framework::SetOrdProp(c, t, v);
        break;
    }
    case Row::Float:
        if (const TPropInfo t = firstOf(c, {"DateTime", "Time", "Date"}))
            framework::SetFloatProp(c, t, framework::GetFloatProp(settings, p).value_or(0.0));
        break;
    case Row::Font:
        if (const TPropInfo t = firstOf(c, {"Font"}))
            framework::SetObjectProp(c, t, framework::GetObjectProp(settings, p));
        break;
    case Row::Text:
        putText(framework::GetPropText(settings, p), c);
        break;
    }
}

void getFromControl(QObject *settings, const TPropInfo &p, const QObject *c)
{
    switch (rowOf(p)) {
    case Row::Ordinal:
        if (const TPropInfo s = firstOf(c, {"ItemIndex"})) {
            framework::SetOrdProp(settings, p, framework::GetOrdProp(c, s).value_or(0));
        } else if (const TPropInfo s = firstOf(c, {"Text"})) {
            bool ok = false;
            const int v = framework::GetPropText(c, s).trimmed().toInt(&ok);
            framework::SetOrdProp(settings, p, ok ? v : 0);
        } else if (const TPropInfo s = firstOf(c, {"Position", "Value"})) {
            framework::SetOrdProp(settings, p, framework::GetOrdProp(c, s).value_or(0));
        }
        break;
    case Row::Boolean:
        if (const TPropInfo s = firstOf(c, {"ItemIndex"})) {
            // Item 0 is "no", item 1 "yes"; no selection keeps the setting.
            const std::int64_t i = framework::GetOrdProp(c, s).value_or(-1);
            if (i == 0 || i == 1)
                framework::SetOrdProp(settings, p, i);
        } else if (const TPropInfo s = firstOf(c, {"Checked"})) {
            framework::SetOrdProp(settings, p, framework::GetOrdProp(c, s).value_or(0));
        }
        break;
    case Row::Enumeration:
        // SetOrdProp refuses an index that names no value: the setting keeps it.
        if (const TPropInfo s = firstOf(c, {"ItemIndex", "Checked"}))
            framework::SetOrdProp(settings, p, framework::GetOrdProp(c, s).value_or(-1));
        break;
    case Row::Float:
        if (const TPropInfo s = firstOf(c, {"DateTime", "Time", "Date"}))
            if (const std::optional<double> v = framework::GetFloatProp(c, s))
                framework::SetFloatProp(settings, p, *v);
        break;
    case Row::Font:
        if (const TPropInfo s = firstOf(c, {"Font"}))
            framework::SetObjectProp(settings, p, framework::GetObjectProp(c, s));
        break;
    case Row::Text:
        if (const std::optional<QString> text = getText(c))
            framework::SetPropText(settings, p, *text);
        break;
    }
}

// Walks the settings' published properties and hands each to the window's
// like-named published property or component, in the direction asked.
void exchange(QObject *settings, TComponent *Base, bool put)
{
    if (!Base)
        return;
    ComponentMap components;
    collect(Base, components);
    for (const TPropInfo &p : framework::GetPropList(settings)) {
        if (p.Kind() == framework::tkMethod)
            continue;
        if (const TPropInfo own = framework::GetPropInfo(Base, p.Name())) {
            QObject *from = put ? settings : Base;
            QObject *to = put ? Base : settings;
            const TPropInfo &fromProp = put ? p : own;
            const TPropInfo &toProp = put ? own : p;
            if (p.Kind() == framework::tkClass)
                framework::SetObjectProp(to, toProp, framework::GetObjectProp(from, fromProp));
            else
                framework::SetPropText(to, toProp, framework::GetPropText(from, fromProp));
        } else if (const auto it = components.find(p.Name()); it != components.end()) {
            if (put)
                putToControl(settings, p, it->second);
            else
                getFromControl(settings, p, it->second);
        }
    }
}

} // namespace

void TZelSettings::PutToComp(framework::TComponent *Base) const
{
    // Putting only reads the settings.
    exchange(const_cast<TZelSettings *>(this), Base, true);
}

void TZelSettings::GetFromComp(framework::TComponent *Base)
{
    exchange(this, Base, false);
}

} // namespace zel::settings

#include "localisation/saved_props.h"

#include "framework/component.h"
#include "framework/convert.h"
#include "framework/font.h"

namespace zel::localisation {

using namespace zel::framework;

TStringList *newNameList(QObject *parent)
{
    auto *list = new TStringList(parent);
    list->SetSorted(true);
    list->SetCaseSensitive(false);
    list->SetDuplicates(TDuplicates::dupIgnore);
    return list;
}

QString qualified_name(const TComponent *C)
{
    if (!C)
        return {};
    QString name = C->Name();
    for (const TComponent *owner = C->Owner(); owner; owner = owner->Owner()) {
        if (!owner->Name().isEmpty())
            name = owner->Name() + u'.' + name;
    }
    return name;
}

namespace {

// A 64-bit property is written from a 32-bit decimal number; text that is
// not one leaves the lower 32 bits of the value, sign-extended.
bool setInt64FromText(QObject *obj, const TPropInfo &p, const QString &text)
{
    if (const auto v = TryStrToInt(text))
        return SetOrdProp(obj, p, *v);
    const auto current = GetOrdProp(obj, p);
    if (current)
        SetOrdProp(obj, p, static_cast<std::int32_t>(static_cast<std::uint32_t>(*current)));
    return false;
}

bool isOrdinalGate(TTypeKind k)
{
    return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkWChar || k == tkInt64;
}

} // namespace

QString get_prop_text(const QObject *Obj, const QString &PropName)
{
    const TPropInfo p = Obj ? GetPropInfo(Obj, PropName) : TPropInfo();
    return p ? GetPropText(Obj, p) : QString();
}

bool set_prop_text(QObject *Obj, const QString &PropName, const QString &Text)
{
    const TPropInfo p = Obj ? GetPropInfo(Obj, PropName) : TPropInfo();
    if (!p)
        return false;
    if (p.Kind() == tkInt64)
        setInt64FromText(Obj, p, Text);
    else
        SetPropText(Obj, p, Text);
    return true;
}

namespace {

// The object named by the first segment of path and the rest of the path;
// null when that segment is not a property holding an object.
QObject *descend(const QObject *obj, const QString &path, QString &rest)
{
    const qsizetype dot = path.indexOf(u'.');
    if (dot < 0) {
        rest = path;
        return const_cast<QObject *>(obj);
    }
    const TPropInfo p = GetPropInfo(obj, path.left(dot));
    if (!p || p.Kind() != tkClass)
        return nullptr;
    QObject *inner = GetObjectProp(obj, p);
    if (!inner)
        return nullptr;
    return descend(inner, path.mid(dot + 1), rest);
}

} // namespace

QString get_path_text(const QObject *Obj, const QString &Path)
{
    if (!Obj)
        return {};
    QString last;
    const QObject *target = descend(Obj, Path, last);
    if (!target)
        return {};
    if (const auto *list = qobject_cast<const TStrings *>(target);
        list && last.compare(u"text", Qt::CaseInsensitive) == 0)
        return list->Text();
    return get_prop_text(target, last);
}

bool set_path_text(QObject *Obj, const QString &Path, const QString &Text)
{
    if (!Obj)
        return false;
    QString last;
    QObject *target = descend(Obj, Path, last);
    if (!target)
        return false;
    if (auto *list = qobject_cast<TStrings *>(target); list && last.compare(u"text", Qt::CaseInsensitive) == 0) {
        list->SetText(Text);
        return true;
    }
    return set_prop_text(target, last, Text);
}

bool has_path(const QObject *Obj, const QString &Path)
{
    if (!Obj)
        return false;
    const qsizetype dot = Path.indexOf(u'.');
    const TPropInfo p = GetPropInfo(Obj, dot < 0 ? Path : Path.left(dot));
    if (!p)
        return false;
    if (dot < 0)
        return true;
    const QObject *inner = p.Kind() == tkClass ? GetObjectProp(Obj, p) : nullptr;
    return inner && has_path(inner, Path.mid(dot + 1));
}

// Tsaved_prop ---------------------------------------------------------------

Tsaved_prop::Tsaved_prop(TCollection *Collection)
    : TCollectionItem(Collection)
    , m_components(newNameList(this))
    , m_subPropNames(newNameList(this))
{
}

Tsaved_prop::~Tsaved_prop() = default;

void Tsaved_prop::Assign(const Tsaved_prop *source)
{
    if (!source || source == this)
        return;
    m_name = source->m_name;
    m_kind = source->m_kind;
    m_components->Assign(source->m_components);
    m_componentsExcluded = source->m_componentsExcluded;
    m_checkName = source->m_checkName;
    m_checkValue = source->m_checkValue;
}

TTypeKinds Tsaved_prop::AllowedKinds() const
{
    switch (m_kind) {
    case PROP_ORDINAL: return {tkInteger, tkEnumeration, tkInt64};
    case PROP_FLOAT: return {tkFloat};
    case PROP_TEXT: return {tkChar, tkString, tkWChar, tkLString, tkWString, tkVariant, tkUString};
    case PROP_STRINGS:
    case PROP_STRINGS_ASSTRING:
    case PROP_FONT:
    case PROP_CLASS:
    case PROP_COLLECTION: return {tkClass};
    case PROP_SET: return {tkSet};
    }
    return {};
}

const Tsaved_props *Tsaved_prop::list() const
{
    return qobject_cast<const Tsaved_props *>(Collection());
}

bool Tsaved_prop::Accept(const TComponent *C) const
{
    if (!C || C->Name().isEmpty())
        return false;
    const QString qname = qualified_name(C);
    if (const Tsaved_props *owner = list(); owner && owner->excluded()->IndexOf(qname) >= 0)
        return false;
    if ((m_components->IndexOf(qname) >= 0) == m_componentsExcluded)
        return false;
    const TPropInfo p = GetPropInfo(C, m_name);
    if (!p || !AllowedKinds().contains(p.Kind()))
        return false;
    if (!m_checkName.isEmpty()) {
        if (const TPropInfo gate = GetPropInfo(C, m_checkName)) {
            if (!isOrdinalGate(gate.Kind()))
                return false;
            const auto v = GetOrdProp(C, gate);
            if (!v || *v != m_checkValue)
                return false;
        }
    }
    QObject *held = p.Kind() == tkClass ? GetObjectProp(C, p) : nullptr;
    switch (m_kind) {
    case PROP_STRINGS:
    case PROP_STRINGS_ASSTRING: return qobject_cast<TStrings *>(held) != nullptr;
    case PROP_FONT: return qobject_cast<TFont *>(held) != nullptr;
    case PROP_COLLECTION: return qobject_cast<TCollection *>(held) != nullptr;
    case PROP_CLASS:
        if (!held)
            return false;
        if (m_subPropNames->Count() == 0)
            return GetPropCount(held) > 0;
        for (int i = 0; i < m_subPropNames->Count(); ++i) {
            if (has_path(held, m_subPropNames->Strings(i)))
                return true;
        }
        return false;
    default: return true;
    }
}

QString Tsaved_prop::Get_original_SearchName(const TComponent *C, int O_Index) const
{
    QString key = qualified_name(C) + u'.' + m_name;
    if (O_Index >= 0)
        key += u'.' + QString::number(O_Index);
    return key;
}

QString Tsaved_prop::objectPairs(const QObject *obj) const
{
    if (!obj)
        return {};
    QString out;
    if (m_subPropNames->Count() > 0) {
        for (int i = 0; i < m_subPropNames->Count(); ++i) {
            const QString path = m_subPropNames->Strings(i);
            const QString value = get_path_text(obj, path);
            if (!value.isEmpty())
                out += path + u'=' + value + u'|';
        }
    } else {
        for (const TPropInfo &p : GetPropList(obj))
            out += p.Name() + u'=' + GetPropText(obj, p) + u'|';
    }
    out.chop(1);
    return out;
}

QString Tsaved_prop::Get_original_value(const QObject *C) const
{
    const TPropInfo p = C ? GetPropInfo(C, m_name) : TPropInfo();
    if (!p)
        return {};
    if (p.Kind() != tkClass)
        return GetPropText(C, p);
    const QObject *held = GetObjectProp(C, p);
    if (const auto *strings = qobject_cast<const TStrings *>(held))
        return strings->Text();
    return objectPairs(held);
}

TStrings *Tsaved_prop::Get_original_list(const QObject *C) const
{
    if (m_kind != PROP_STRINGS || !C)
        return nullptr;
    const TPropInfo p = GetPropInfo(C, m_name);
    if (!p || p.Kind() != tkClass)
        return nullptr;
    QObject *held = GetObjectProp(C, p);
    if (auto *strings = qobject_cast<TStrings *>(held))
        return strings;
    if (!held || GetPropCount(held) == 0)
        return nullptr;
    if (!m_classList)
        m_classList = new TStringList(const_cast<Tsaved_prop *>(this));
    m_classList->Clear();
    for (const TPropInfo &sub : GetPropList(held))
        m_classList->Add(sub.Name() + u'=' + GetPropText(held, sub));
    return m_classList;
}

TCollection *Tsaved_prop::get_collection(const QObject *C) const
{
    if (m_kind != PROP_COLLECTION || !C)
        return nullptr;
    const TPropInfo p = GetPropInfo(C, m_name);
    return p && p.Kind() == tkClass ? qobject_cast<TCollection *>(GetObjectProp(C, p)) : nullptr;
}

QString Tsaved_prop::Get_collection_Item_value(const TCollection *Collection, int Index) const
{
    if (!Collection || Index < 0 || Index >= Collection->Count())
        return {};
    return objectPairs(Collection->Items(Index));
}

int Tsaved_prop::Get_Original_count(const QObject *C) const
{
    const TPropInfo p = C ? GetPropInfo(C, m_name) : TPropInfo();
    if (!p)
        return 0;
    if (p.Kind() != tkClass)
        return 1;
    const QObject *held = GetObjectProp(C, p);
    if (const auto *strings = qobject_cast<const TStrings *>(held))
        return strings->Count();
    return held ? GetPropCount(held) : 0;
}

// Tsaved_props --------------------------------------------------------------

Tsaved_props::Tsaved_props(QObject *AOwner)
    : TCollection(AOwner, [] { return new Tsaved_prop(nullptr); })
    , m_excluded(newNameList(this))
{
}

Tsaved_prop *Tsaved_props::AddProp(const QString &name, TPropKind kind, const QString &checkName, int checkValue)
{
    auto *p = static_cast<Tsaved_prop *>(Add());
    p->set_name(name);
    p->set_kind(kind);
    p->SetCheckName(checkName);
    p->SetCheckValue(checkValue);
    return p;
}

void Tsaved_props::SetDefaultProps()
{
    Clear();
    AddProp(QStringLiteral("Caption"), PROP_TEXT);
    AddProp(QStringLiteral("EmptyText"), PROP_TEXT);
    AddProp(QStringLiteral("Text"), PROP_TEXT);
    AddProp(QStringLiteral("HTMLText"), PROP_STRINGS_ASSTRING);
    AddProp(QStringLiteral("Hint"), PROP_TEXT, QStringLiteral("ShowHint"), 1);
    AddProp(QStringLiteral("HTMLHint"), PROP_TEXT, QStringLiteral("ShowHint"), 1);
    AddProp(QStringLiteral("Items"), PROP_STRINGS);
    AddProp(QStringLiteral("Strings"), PROP_STRINGS);
    AddProp(QStringLiteral("Lines"), PROP_STRINGS);
    AddProp(QStringLiteral("Font"), PROP_FONT, QStringLiteral("ParentFont"), 0);
}

void Tsaved_props::Assign(const Tsaved_props *source)
{
    if (!source || source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        static_cast<Tsaved_prop *>(Add())->Assign(source->Items(i));
    m_excluded->Assign(source->m_excluded);
}

} // namespace zel::localisation

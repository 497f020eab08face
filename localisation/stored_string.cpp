// The stored string items: keys, status rules, translation state and the
// writing of a translation into the bound component.

#include "localisation/localiser.h"
#include "localisation/saved_props.h"
#include "localisation/stored_strings.h"
#include "localisation/value_codec.h"

#include "framework/inifile.h"
#include "framework/rtti.h"
#include "framework/stringlist.h"

namespace zel::localisation {

using namespace zel::framework;

QString status_caption(TStored_string_status status)
{
    switch (status) {
    case STS_NEW_STRING: return QStringLiteral("new");
    case STS_INVALID: return QStringLiteral("invalid");
    case STS_NEED_UPDATE: return QStringLiteral("need update");
    case STS_NEED_KEY: return QStringLiteral("unverified");
    case STS_CHECK_UPDATE: return QStringLiteral("Check string");
    case STS_UP_TO_DATE: return QStringLiteral("up to date");
    case STS_OBSOLETE: return QStringLiteral("unused");
    }
    return {};
}

// TStored_string ------------------------------------------------------------

TStored_string::~TStored_string()
{
    // Leave the collection while this part still exists, so that the index
    // entry goes with the key it was registered under.
    SetCollection(nullptr);
}

TStored_Strings *TStored_string::strings() const
{
    return qobject_cast<TStored_Strings *>(Collection());
}

TLocaliser *TStored_string::localiser() const
{
    const TStored_Strings *s = strings();
    return s ? s->localiser() : nullptr;
}

void TStored_string::markModified()
{
    if (TLocaliser *l = localiser())
        l->SetModified();
}

void TStored_string::set_original(const QString &v)
{
    m_original = v;
}

namespace {
// Stores a translation field; answers whether it changed.
template <class T>
bool store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TStored_string::set_locale(const QString &v)
{
    if (store(m_locale, v))
        markModified();
}

void TStored_string::set_locale_rev(int v)
{
    if (store(m_localeRev, v))
        markModified();
}

void TStored_string::set_key(const QString &v)
{
    if (store(m_key, v))
        markModified();
}

void TStored_string::set_ValidationRequired(bool v)
{
    if (store(m_validationRequired, v))
        markModified();
}

void TStored_string::reindex()
{
    if (TStored_Strings *s = strings())
        s->reregister(this, StringForSorting());
}

bool TStored_string::KeyValid() const
{
    if (!m_validationRequired)
        return true;
    if (m_key.isEmpty())
        return false;
    return key_hash(m_locale, m_localeRev) == hex_key_value(m_key);
}

TStored_string_status TStored_string::status() const
{
    if (m_obsolete)
        return STS_OBSOLETE;
    if (m_localeRev == 0)
        return STS_NEW_STRING;
    if (m_localeRev < m_revision)
        return STS_NEED_UPDATE;
    if (m_localeRev > m_revision)
        return STS_CHECK_UPDATE;
    if (!KeyValid())
        return STS_NEED_KEY;
    return same_format_signature(m_locale, m_original) ? STS_UP_TO_DATE : STS_INVALID;
}

bool TStored_string::update_locale(bool force)
{
    return force || status() == STS_UP_TO_DATE;
}

bool TStored_string::update_original(const QString &S)
{
    if (S == m_original)
        return false;
    m_original = S;
    if (TLocaliser *l = localiser())
        m_revision = l->revision();
    return true;
}

QString TStored_string::BuildKey() const
{
    return QStringLiteral("%1").arg(key_hash(m_locale, m_localeRev), 8, 16, QLatin1Char('0')).toUpper();
}

void TStored_string::AssignTo(TStored_string *Dest) const
{
    auto *dest = qobject_cast<Tin_code_string *>(Dest);
    if (!dest || dest == this)
        return;
    dest->m_comment = m_comment;
    dest->m_revision = m_revision;
    dest->m_original = m_original;
    dest->m_locale = m_locale;
    dest->m_localeRev = m_localeRev;
    dest->m_obsolete = m_obsolete;
    dest->m_validationRequired = m_validationRequired;
    dest->m_key = m_key;
    dest->reindex();
}

void TStored_string::saveTail(TIniFile &Ini, const QString &Section, bool with_locale) const
{
    if (!m_comment.isEmpty())
        Ini.WriteString(Section, QStringLiteral("comment"), quote_value(m_comment));
    if (m_obsolete)
        Ini.WriteBool(Section, QStringLiteral("obsolete"), true);
    if (with_locale) {
        Ini.WriteString(Section, QStringLiteral("locale"), quote_value(m_locale));
        Ini.WriteInteger(Section, QStringLiteral("locale_rev"), m_localeRev);
        if (m_validationRequired)
            Ini.WriteString(Section, QStringLiteral("key"), m_key);
    }
}

void TStored_string::clearLocaleDirect(bool clearKey)
{
    m_locale.clear();
    m_localeRev = 0;
    if (clearKey)
        m_key.clear();
}

// Tin_code_string -----------------------------------------------------------

void Tin_code_string::set_original(const QString &v)
{
    m_original = v;
    reindex();
    Changed();
}

void Tin_code_string::set_tag(const QString &v)
{
    m_tag = v;
    Changed();
}

void Tin_code_string::SetStringForSorting(const QString &v)
{
    set_original(v);
}

bool Tin_code_string::update_locale(bool force)
{
    m_okToApply = TStored_string::update_locale(force);
    return m_okToApply;
}

void Tin_code_string::AssignTo(TStored_string *Dest) const
{
    TStored_string::AssignTo(Dest);
    if (auto *dest = qobject_cast<Tin_code_string *>(Dest); dest && dest != this)
        dest->m_tag = m_tag;
}

void Tin_code_string::clearLocaleDirect(bool clearKey)
{
    TStored_string::clearLocaleDirect(clearKey);
    m_okToApply = false;
}

void Tin_code_string::Save(TIniFile &Ini, const QString &Section, bool with_locale) const
{
    Ini.WriteString(Section, QStringLiteral("original"), quote_value(m_original));
    Ini.WriteInteger(Section, QStringLiteral("revision"), m_revision);
    if (!m_tag.isEmpty())
        Ini.WriteString(Section, QStringLiteral("tag"), quote_value(m_tag));
    saveTail(Ini, Section, with_locale);
}

// Tin_comp_string -----------------------------------------------------------

void Tin_comp_string::set_original(const QString &v)
{
    // The key does not contain the original: no re-indexing.
    m_original = v;
}

void Tin_comp_string::set_name(const QString &v)
{
    m_name = v;
    reindex();
    Changed();
}

void Tin_comp_string::set_prop_name(const QString &v)
{
    m_propName = v;
    reindex();
    Changed();
}

void Tin_comp_string::set_prop_index(int v)
{
    m_propIndex = v;
    reindex();
    Changed();
}

TComponent *Tin_comp_string::source() const
{
    // A component that is going away is never written into, even before its
    // removal notice has unbound it.
    TComponent *c = m_source.data();
    return c && !c->isDestroying() ? c : nullptr;
}

void Tin_comp_string::set_source(TComponent *c)
{
    m_source = c;
    m_sourceAddress = c;
    if (c) {
        if (TLocaliser *l = localiser())
            l->FreeNotification(c);
    }
}

QString Tin_comp_string::StringForSorting() const
{
    if (m_name.isEmpty())
        return {};
    QString key = m_name + u'.' + m_propName;
    if (m_propIndex >= 0)
        key += u'.' + QString::number(m_propIndex);
    return key;
}

void Tin_comp_string::SetStringForSorting(const QString &v)
{
    if (v == StringForSorting())
        return;
    m_name = v;
    const qsizetype dot = m_name.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString tail = m_name.mid(dot + 1);
        bool ok = false;
        int index = tail.toInt(&ok, 10);
        if (!ok)
            index = -2;
        m_name.truncate(dot);
        if (index == -2) {
            m_propName = tail;
            m_propIndex = -1;
        } else {
            m_propIndex = index;
            const qsizetype dot2 = m_name.lastIndexOf(u'.');
            // Without a second dot the text before the index is the property.
            m_propName = m_name.mid(dot2 + 1);
            m_name.truncate(dot2 < 0 ? 0 : dot2);
        }
    }
    reindex();
}

void Tin_comp_string::Save(TIniFile &Ini, const QString &Section, bool with_locale) const
{
    Ini.WriteString(Section, QStringLiteral("control"), StringForSorting());
    Ini.WriteString(Section, QStringLiteral("original"), quote_value(m_original));
    Ini.WriteInteger(Section, QStringLiteral("revision"), m_revision);
    saveTail(Ini, Section, with_locale);
}

bool Tin_comp_string::update_locale(bool force)
{
    if (!source())
        return false;
    if (force || status() == STS_UP_TO_DATE)
        return apply_value(m_locale);
    apply_value(m_original);
    return false;
}

bool Tin_comp_string::restore_original()
{
    return source() ? apply_value(m_original) : false;
}

/// Strings a component exposes besides its published properties.
bool Tin_comp_string::apply_value(const QString &Value)
{
    TComponent *src = source();
    if (!src)
        return false;
    if (m_propName == QStringLiteral("@") && m_propIndex >= 0) {
        if (auto *exposed = dynamic_cast<ILocalisedStrings *>(src)) {
            if (m_propIndex < exposed->StringCount()) {
                exposed->SetString(m_propIndex, Value);
                return true;
            }
            return false;
        }
    }
    const TPropInfo p = GetPropInfo(src, m_propName);
    if (!p)
        return false;
    if (p.Kind() == tkClass) {
        QObject *held = GetObjectProp(src, p);
        if (auto *list = qobject_cast<TStrings *>(held)) {
            if (m_propIndex == -1) {
                list->SetText(Value);
                return true;
            }
            if (m_propIndex >= 0 && m_propIndex < list->Count()) {
                list->SetStrings(m_propIndex, Value);
                return true;
            }
            return false;
        }
        if (held) {
            if (qobject_cast<TCollection *>(held))
                return SetCollectionProp(held, Value);
            return SetClassProp(held, Value);
        }
    }
    return set_prop_text(src, m_propName, Value);
}

bool Tin_comp_string::SetClassProp(QObject *Obj, const QString &Value)
{
    if (!Obj)
        return false;
    if (m_propIndex == -1) {
        for (const QString &pair : split_values(Value)) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq > 0)
                set_path_text(Obj, pair.left(eq), pair.mid(eq + 1));
        }
        return true;
    }
    const qsizetype eq = Value.indexOf(u'=');
    if (eq >= 0)
        return set_prop_text(Obj, Value.left(eq), Value.mid(eq + 1));
    const qsizetype oeq = m_original.indexOf(u'=');
    if (oeq >= 0)
        return set_prop_text(Obj, m_original.left(oeq), Value);
    const QList<TPropInfo> props = GetPropList(Obj);
    if (m_propIndex < props.size())
        return SetPropText(Obj, props.at(m_propIndex), Value);
    return false;
}

bool Tin_comp_string::SetCollectionProp(QObject *Obj, const QString &Value)
{
    auto *collection = qobject_cast<TCollection *>(Obj);
    if (!collection || m_propIndex < 0 || m_propIndex >= collection->Count())
        return false;
    QObject *item = collection->Items(m_propIndex);
    bool result = false;
    for (const QString &pair : split_values(Value)) {
        const qsizetype eq = pair.indexOf(u'=');
        result = eq >= 0 ? set_path_text(item, pair.left(eq), pair.mid(eq + 1)) : false;
    }
    return result;
}

QString Tin_comp_string::BuildClassProp(const QObject *Obj) const
{
    if (!Obj)
        return {};
    const QList<TPropInfo> props = GetPropList(Obj);
    if (m_propIndex >= 0)
        return m_propIndex < props.size() ? GetPropText(Obj, props.at(m_propIndex)) : QString();
    QStringList pairs;
    for (const TPropInfo &p : props)
        pairs << p.Name() + u'=' + GetPropText(Obj, p);
    return pairs.join(u'|');
}

} // namespace zel::localisation

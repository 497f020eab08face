// The stored string collections: the hash index, the list operations and
// the string sections of the original and language files.

#include "localisation/localiser.h"
#include "localisation/stored_strings.h"
#include "localisation/value_codec.h"

#include "framework/inifile.h"

#include <algorithm>

namespace zel::localisation {

using namespace zel::framework;

namespace {
const QString kGlobal = QStringLiteral("Global");
const QString kInCodeSuffix = QStringLiteral("_INCODE");
const QString kInCompSuffix = QStringLiteral("_INCOMP");
} // namespace

// TStored_StringHash --------------------------------------------------------

TStored_StringHash::TStored_StringHash(int bucketCount)
    : Buckets(static_cast<size_t>(std::max(bucketCount, 1)), nullptr)
    , m_filter(size_t(1) << kFilterBits, 0)
{
}

TStored_StringHash::~TStored_StringHash()
{
    Clear();
}

uint32_t TStored_StringHash::hash_of(QStringView Key) const
{
    return localisation::hash_of(Key);
}

uint32_t TStored_StringHash::bucketIndex(QStringView key) const
{
    // hash_of moves a character's bits two places per following character,
    // so texts that differ only a few characters before their end differ
    // only in high bits: every 9-bit group is folded in before the modulo,
    // or such texts (numbered messages, lines of one list) share a chain.
    return foldedBucket(hash_of(key));
}

uint32_t TStored_StringHash::foldedBucket(uint32_t h) const
{
    return (h ^ (h >> 9) ^ (h >> 18) ^ (h >> 27)) % static_cast<uint32_t>(Buckets.size());
}

TStored_stringHashItem *&TStored_StringHash::bucket(QStringView key)
{
    return Buckets[bucketIndex(key)];
}

void TStored_StringHash::Add(const QString &Key, TStored_string *Value)
{
    TStored_stringHashItem *&head = bucket(Key);
    head = new TStored_stringHashItem{head, Key, Value, hash_of(Key)};
    ++m_filter[filterSlot(head->Hash)];
}

void TStored_StringHash::Remove(const QString &Key, const TStored_string *Value)
{
    TStored_stringHashItem **link = &bucket(Key);
    for (; *link; link = &(*link)->Next) {
        if ((*link)->Value == Value && (*link)->Key == Key) {
            TStored_stringHashItem *gone = *link;
            *link = gone->Next;
            --m_filter[filterSlot(gone->Hash)];
            delete gone;
            return;
        }
    }
}

TStored_string *TStored_StringHash::Find(QStringView Key) const
{
    const uint32_t h = hash_of(Key);
    if (m_filter[filterSlot(h)] == 0)
        return nullptr;
    const TStored_stringHashItem *e = Buckets[foldedBucket(h)];
    for (; e; e = e->Next) {
        if (e->Hash == h && e->Key == Key)
            return e->Value;
    }
    return nullptr;
}

void TStored_StringHash::Clear()
{
    for (TStored_stringHashItem *&head : Buckets) {
        while (head) {
            TStored_stringHashItem *next = head->Next;
            delete head;
            head = next;
        }
    }
    std::fill(m_filter.begin(), m_filter.end(), 0);
}

// TStored_Strings -----------------------------------------------------------

TStored_Strings::TStored_Strings(QObject *AOwner, ItemFactory factory)
    : TCollection(AOwner, std::move(factory))
    , FHash_List(new TStored_StringHash(512))
{
}

TStored_Strings::~TStored_Strings()
{
    // The strings leave the index as they go; free them while it exists.
    Clear();
    delete FHash_List;
}

TLocaliser *TStored_Strings::localiser() const
{
    return qobject_cast<TLocaliser *>(Owner());
}

void TStored_Strings::reregister(TStored_string *s, const QString &newKey)
{
    if (!s->m_indexedKey.isEmpty())
        FHash_List->Remove(s->m_indexedKey, s);
    s->m_indexedKey = newKey;
    if (!newKey.isEmpty())
        FHash_List->Add(newKey, s);
}

void TStored_Strings::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    // Items are made complete before they join (the factories take no
    // collection), and leave before their own part is destroyed.
    auto *s = static_cast<TStored_string *>(Item);
    if (Action == cnAdded) {
        if (TLocaliser *l = localiser())
            s->m_revision = l->revision();
        const QString key = s->StringForSorting();
        s->m_indexedKey.clear();
        reregister(s, key);
    } else if (!s->m_indexedKey.isEmpty()) {
        FHash_List->Remove(s->m_indexedKey, s);
        s->m_indexedKey.clear();
    }
    TCollection::Notify(Item, Action);
    if (TLocaliser *l = localiser())
        l->DoStoredStringNotify(s, Action);
}

TStored_string *TStored_Strings::Find(const QString &S) const
{
    return FHash_List->Find(S);
}

bool TStored_Strings::Find(const QString &S, int &Index) const
{
    const TStored_string *s = Find(S);
    Index = s ? IndexOf(s) : -1;
    return s != nullptr;
}

TStored_string *TStored_Strings::Find_original(const QString &S) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->original() == S)
            return Items(i);
    }
    return nullptr;
}

TStored_string *TStored_Strings::Find_or_add(const QString &S, bool *Found)
{
    TStored_string *s = Find(S);
    if (Found)
        *Found = s != nullptr;
    return s ? s : direct_add(S);
}

TStored_string *TStored_Strings::direct_add(const QString &S)
{
    auto *s = static_cast<TStored_string *>(Add());
    s->SetStringForSorting(S);
    return s;
}

int TStored_Strings::update_locale(bool force)
{
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->update_locale(force))
            ++n;
    }
    m_nbValid = n;
    return n;
}

void TStored_Strings::Set_obsolete(bool Value)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->set_obsolete(Value);
}

int TStored_Strings::remove_obsolete()
{
    int removed = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->obsolete()) {
            Delete(i);
            ++removed;
        }
    }
    return removed;
}

void TStored_Strings::restore_original()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->clearLocaleDirect(false);
}

void TStored_Strings::clear_localisation()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->clearLocaleDirect(true);
}

QString TStored_Strings::sectionName(int position, bool inCode)
{
    return QString::number(position, 16).toUpper().rightJustified(4, u'0') + (inCode ? kInCodeSuffix : kInCompSuffix);
}

QList<int> TStored_Strings::sectionPositions(const TIniFile &Ini, bool inCode, int count)
{
    const QString &suffix = inCode ? kInCodeSuffix : kInCompSuffix;
    QList<int> positions;
    for (const QString &section : Ini.ReadSections()) {
        if (section.size() <= suffix.size() || !section.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const uint pos = section.left(section.size() - suffix.size()).toUInt(&ok, 16);
        if (ok && pos < static_cast<uint>(std::max(count, 0)))
            positions << static_cast<int>(pos);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void TStored_Strings::Save(TIniFile &Ini, bool with_locale) const
{
    Ini.WriteInteger(kGlobal, countKey(), Count());
    for (int i = 0; i < Count(); ++i)
        Items(i)->Save(Ini, sectionName(i, inCode()), with_locale);
}

void TStored_Strings::Load(const TIniFile &, bool) {}

namespace {

// Sets the translation fields of s from a language file's section.
void takeLocale(TStored_string *s, const TIniFile &ini, const QString &section)
{
    s->set_locale(unquote_value(ini.ReadString(section, QStringLiteral("locale"), QString())));
    s->set_locale_rev(ini.ReadInteger(section, QStringLiteral("locale_rev"), 0));
    if (s->ValidationRequired())
        s->set_key(ini.ReadString(section, QStringLiteral("key"), QString()));
}

void resetLocales(TStored_Strings &list)
{
    for (int i = 0; i < list.Count(); ++i) {
        TStored_string *s = list.Items(i);
        s->set_locale(QString());
        s->set_locale_rev(0);
        s->set_key(QString());
    }
}

QString readDecoded(const TIniFile &ini, const QString &section, const QString &key)
{
    return unquote_value(ini.ReadString(section, key, QString()));
}

// The fields both kinds of string keep in the original file, after their
// key and (for in-code strings) tag.
void readOriginalFields(TStored_string *s, const TIniFile &ini, const QString &section)
{
    s->set_comment(readDecoded(ini, section, QStringLiteral("comment")));
    s->set_revision(ini.ReadInteger(section, QStringLiteral("revision"), 0));
    s->set_obsolete(ini.ReadBool(section, QStringLiteral("obsolete"), false));
    s->set_ValidationRequired(ini.ReadBool(section, QStringLiteral("protected"), false));
}

void writeOriginalFields(const TStored_string *s, TIniFile &ini, const QString &section)
{
    ini.WriteString(section, QStringLiteral("comment"), quote_value(s->comment()));
    ini.WriteInteger(section, QStringLiteral("revision"), s->revision());
    ini.WriteBool(section, QStringLiteral("obsolete"), s->obsolete());
    ini.WriteBool(section, QStringLiteral("protected"), s->ValidationRequired());
}

} // namespace

// Tin_code_strings ----------------------------------------------------------

Tin_code_strings::Tin_code_strings(QObject *AOwner)
    : TStored_Strings(AOwner, [] { return new Tin_code_string(); })
{
}

void Tin_code_strings::Assign(const Tin_code_strings *source)
{
    if (!source || source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        auto *s = static_cast<Tin_code_string *>(Add());
        source->Items(i)->AssignTo(s);
    }
}

void Tin_code_strings::Load(const TIniFile &Ini, bool For_Edition)
{
    resetLocales(*this);
    const int count = Ini.ReadInteger(kGlobal, countKey(), 0);
    for (const int pos : sectionPositions(Ini, true, count)) {
        const QString section = sectionName(pos, true);
        const QString original = readDecoded(Ini, section, QStringLiteral("original"));
        if (original.isEmpty())
            continue;
        TStored_string *s = nullptr;
        if (For_Edition) {
            bool found = false;
            s = Find_or_add(original, &found);
            if (!found) {
                auto *added = static_cast<Tin_code_string *>(s);
                added->set_tag(readDecoded(Ini, section, QStringLiteral("tag")));
                added->set_comment(readDecoded(Ini, section, QStringLiteral("comment")));
                added->set_revision(Ini.ReadInteger(section, QStringLiteral("revision"), 0));
                added->set_obsolete(true);
                added->set_ValidationRequired(Ini.ReadBool(section, QStringLiteral("protected"), false));
            }
        } else {
            s = Find(original);
        }
        if (s)
            takeLocale(s, Ini, section);
    }
}

void Tin_code_strings::Load_original(const TIniFile &Ini)
{
    Clear();
    const int count = Ini.ReadInteger(kGlobal, countKey(), 0);
    for (const int pos : sectionPositions(Ini, true, count)) {
        const QString section = sectionName(pos, true);
        const QString original = readDecoded(Ini, section, QStringLiteral("original"));
        if (original.isEmpty())
            continue;
        auto *s = static_cast<Tin_code_string *>(direct_add(original));
        s->set_tag(readDecoded(Ini, section, QStringLiteral("tag")));
        readOriginalFields(s, Ini, section);
    }
}

void Tin_code_strings::Save_original(TIniFile &Ini) const
{
    Ini.WriteInteger(kGlobal, countKey(), Count());
    for (int i = 0; i < Count(); ++i) {
        const Tin_code_string *s = Items(i);
        const QString section = sectionName(i, true);
        Ini.WriteString(section, QStringLiteral("original"), quote_value(s->original()));
        Ini.WriteString(section, QStringLiteral("tag"), quote_value(s->tag()));
        writeOriginalFields(s, Ini, section);
    }
}

// Tin_comps_strings ---------------------------------------------------------

Tin_comps_strings::Tin_comps_strings(QObject *AOwner)
    : TStored_Strings(AOwner, [] { return new Tin_comp_string(); })
{
}

void Tin_comps_strings::Assign(const Tin_comps_strings *source)
{
    if (!source || source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        const Tin_comp_string *from = source->Items(i);
        auto *s = static_cast<Tin_comp_string *>(direct_add(from->StringForSorting()));
        s->set_original(from->original());
        s->set_comment(from->comment());
        s->set_revision(from->revision());
        s->set_obsolete(from->obsolete());
        s->set_ValidationRequired(from->ValidationRequired());
    }
}

void Tin_comps_strings::Load(const TIniFile &Ini, bool For_Edition)
{
    resetLocales(*this);
    TLocaliser *owner = localiser();
    const int count = Ini.ReadInteger(kGlobal, countKey(), 0);
    for (const int pos : sectionPositions(Ini, false, count)) {
        const QString section = sectionName(pos, false);
        const QString control = Ini.ReadString(section, QStringLiteral("control"), QString());
        if (control.isEmpty())
            continue;
        if (TStored_string *s = Find(control)) {
            takeLocale(s, Ini, section);
            continue;
        }
        if (!For_Edition || !owner)
            continue;
        const QString original = readDecoded(Ini, section, QStringLiteral("original"));
        const int revision = Ini.ReadInteger(section, QStringLiteral("revision"), 0);
        if (TStored_string *code = owner->in_code()->Find(original)) {
            // A component text that moved into code keeps its translation,
            // its relation to the revision carried over.
            const int localeRev = Ini.ReadInteger(section, QStringLiteral("locale_rev"), 0);
            code->set_locale(readDecoded(Ini, section, QStringLiteral("locale")));
            code->set_locale_rev(localeRev < revision   ? code->revision() - 1
                                 : localeRev > revision ? code->revision() + 1
                                                        : code->revision());
            if (code->ValidationRequired())
                code->set_key(Ini.ReadString(section, QStringLiteral("key"), QString()));
            continue;
        }
        auto *s = static_cast<Tin_comp_string *>(Find_or_add(control));
        s->set_original(original);
        s->set_comment(readDecoded(Ini, section, QStringLiteral("comment")));
        s->set_revision(revision);
        s->set_obsolete(true);
        s->set_ValidationRequired(Ini.ReadBool(section, QStringLiteral("protected"), false));
        takeLocale(s, Ini, section);
    }
}

void Tin_comps_strings::restore_original()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->restore_original();
}

void Tin_comps_strings::Load_original(const TIniFile &Ini)
{
    Clear();
    const int count = Ini.ReadInteger(kGlobal, countKey(), 0);
    for (const int pos : sectionPositions(Ini, false, count)) {
        const QString section = sectionName(pos, false);
        const QString control = Ini.ReadString(section, QStringLiteral("control"), QString());
        if (control.isEmpty())
            continue;
        auto *s = static_cast<Tin_comp_string *>(direct_add(control));
        s->set_original(readDecoded(Ini, section, QStringLiteral("original")));
        readOriginalFields(s, Ini, section);
    }
}

void Tin_comps_strings::Save_original(TIniFile &Ini) const
{
    Ini.WriteInteger(kGlobal, countKey(), Count());
    for (int i = 0; i < Count(); ++i) {
        const Tin_comp_string *s = Items(i);
        const QString section = sectionName(i, false);
        Ini.WriteString(section, QStringLiteral("control"), s->StringForSorting());
        Ini.WriteString(section, QStringLiteral("original"), quote_value(s->original()));
        writeOriginalFields(s, Ini, section);
    }
}

bool Tin_comps_strings::find_component(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->name().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int Tin_comps_strings::Remove_component_ref(const TComponent *aComponent)
{
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        Tin_comp_string *s = Items(i);
        // Compared by address: the component may be half destroyed already.
        if (aComponent && s->boundTo(aComponent)) {
            s->set_source(nullptr);
            ++n;
        }
    }
    return n;
}

} // namespace zel::localisation

#pragma once

// Stored strings: each translatable text with its translation and the
// bookkeeping that decides whether the translation may be used.
//
// An in-code string (Tin_code_string) is identified by its original text; a
// component string (Tin_comp_string) by "component.property[.index]" and is
// bound to the live component its translation is written into. Each kind
// lives in a collection (Tin_code_strings, Tin_comps_strings) with a
// 512-bucket hash index from key to string; the index never owns strings and
// never holds a destroyed one. The collections read and write the string
// sections of the original and language files.

#include "framework/collection.h"
#include "framework/component.h"
#include "localisation/localisation_enums.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

namespace zel::framework {
class TIniFile;
class TStrings;
}

namespace zel::localisation {

class TLocaliser;
class TStored_Strings;

/// One translatable text, its translation and its state.
class TStored_string : public framework::TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString original READ original WRITE set_original)
    Q_PROPERTY(int revision READ revision WRITE set_revision)
    Q_PROPERTY(QString comment READ comment WRITE set_comment)
    Q_PROPERTY(bool obsolete READ obsolete WRITE set_obsolete)
    Q_PROPERTY(bool ValidationRequired READ ValidationRequired WRITE set_ValidationRequired)

public:
    ~TStored_string() override;

    QString original() const { return m_original; }
    virtual void set_original(const QString &v);
    /// Revision of the localiser at which the original was added or changed.
    int revision() const { return m_revision; }
    void set_revision(int v) { m_revision = v; }
    QString comment() const { return m_comment; }
    void set_comment(const QString &v) { m_comment = v; }
    bool obsolete() const { return m_obsolete; }
    void set_obsolete(bool v) { m_obsolete = v; }
    /// The translation, empty when none.
    QString locale() const { return m_locale; }
    void set_locale(const QString &v);
    /// The revision the translation was made for; 0: not translated.
    int locale_rev() const { return m_localeRev; }
    void set_locale_rev(int v);
    /// Validation key: 8 upper-case hexadecimal digits.
    QString key() const { return m_key; }
    void set_key(const QString &v);
    /// The translation is used only with a valid key ("protected" in files).
    bool ValidationRequired() const { return m_validationRequired; }
    void set_ValidationRequired(bool v);

    /// The key of the string in its collection's index.
    virtual QString StringForSorting() const = 0;
    virtual void SetStringForSorting(const QString &v) = 0;
    /// Whether the translation's key is valid (always without ValidationRequired).
    virtual bool KeyValid() const;
    /// Writes the string's section of the language or original file.
    virtual void Save(framework::TIniFile &Ini, const QString &Section, bool with_locale) const = 0;
    /// Decides whether the translation is used; answers it.
    virtual bool update_locale(bool force);
    /// Copies this string's fields into Dest (an in-code string only).
    virtual void AssignTo(TStored_string *Dest) const;

    /// The first status rule that applies.
    TStored_string_status status() const;
    /// Sets original to S and revision to the localiser's when S differs.
    bool update_original(const QString &S);
    /// key_hash of the translation as 8 upper-case hexadecimal digits.
    QString BuildKey() const;

    /// The collection and its owning localiser (null when none).
    TStored_Strings *strings() const;
    TLocaliser *localiser() const;

    /// Drops the translation without marking the localiser modified.
    virtual void clearLocaleDirect(bool clearKey);
    /// The key under which the string is registered in its index (empty: none).
    QString indexedKey() const { return m_indexedKey; }

protected:
    TStored_string() = default;
    /// Takes the string out of its index under its old key and registers it
    /// under StringForSorting().
    void reindex();
    void markModified();
    /// The fields every section ends with: comment, obsolete mark and, with
    /// with_locale, the translation.
    void saveTail(framework::TIniFile &Ini, const QString &Section, bool with_locale) const;

    QString m_original;
    QString m_comment;
    QString m_locale;
    QString m_key;
    int m_revision = 0;
    int m_localeRev = 0;
    bool m_obsolete = false;
    bool m_validationRequired = false;

private:
    friend class TStored_Strings;
    QString m_indexedKey;
};

/// A text that code passes through in_code_lookup; its key is its original.
class Tin_code_string : public TStored_string
{
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag WRITE set_tag)

public:
    Tin_code_string() = default;

    void set_original(const QString &v) override;
    /// A free category label ("log" for burn-log messages).
    QString tag() const { return m_tag; }
    void set_tag(const QString &v);
    /// Result of the last update_locale: the translation may be handed out.
    bool OkToApply() const { return m_okToApply; }

    QString StringForSorting() const override { return m_original; }
    void SetStringForSorting(const QString &v) override;
    void Save(framework::TIniFile &Ini, const QString &Section, bool with_locale) const override;
    bool update_locale(bool force) override;
    void AssignTo(TStored_string *Dest) const override;
    void clearLocaleDirect(bool clearKey) override;

private:
    QString m_tag;
    bool m_okToApply = false;
};

/// The value of one published property (or exposed string) of a component.
class Tin_comp_string : public TStored_string
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString prop_name READ prop_name WRITE set_prop_name)
    Q_PROPERTY(int prop_index READ prop_index WRITE set_prop_index)

public:
    Tin_comp_string() = default;

    void set_original(const QString &v) override;
    /// Dotted name of the component ("Form_Main.Img_Background").
    QString name() const { return m_name; }
    void set_name(const QString &v);
    /// Property name; "@" for a string the component exposes itself.
    QString prop_name() const { return m_propName; }
    void set_prop_name(const QString &v);
    /// Index in a list, collection or exposed-string set; -1 for a single value.
    int prop_index() const { return m_propIndex; }
    void set_prop_index(int v);
    /// The live component the string is bound to (weak; null when unbound).
    framework::TComponent *source() const;
    void set_source(framework::TComponent *c);
    /// Whether the string is bound to c (compared by address only).
    bool boundTo(const framework::TComponent *c) const { return c && m_sourceAddress == c; }

    QString StringForSorting() const override;
    void SetStringForSorting(const QString &v) override;
    void Save(framework::TIniFile &Ini, const QString &Section, bool with_locale) const override;
    bool update_locale(bool force) override;

    /// Writes the original back into the bound component.
    bool restore_original();
    /// Writes "path=value|..." (prop_index -1) or one property of Obj.
    bool SetClassProp(QObject *Obj, const QString &Value);
    /// Writes "path=value|..." into item prop_index of a collection.
    bool SetCollectionProp(QObject *Obj, const QString &Value);
    /// The class value of Obj as SetClassProp reads it.
    QString BuildClassProp(const QObject *Obj) const;

private:
    bool apply_value(const QString &Value);

    QString m_name;
    QString m_propName;
    int m_propIndex = -1;
    QPointer<framework::TComponent> m_source;
    const framework::TComponent *m_sourceAddress = nullptr;
};

/// A chain entry of the string index.
struct TStored_stringHashItem
{
    TStored_stringHashItem *Next = nullptr;
    QString Key;
    TStored_string *Value = nullptr;
    uint32_t Hash = 0; // hash_of(Key), compared before the text
};

/// The index from key to string: chains in a fixed number of buckets,
/// newest entry first; keys compare exactly.
class TStored_StringHash
{
public:
    explicit TStored_StringHash(int bucketCount = 512);
    virtual ~TStored_StringHash();
    TStored_StringHash(const TStored_StringHash &) = delete;
    TStored_StringHash &operator=(const TStored_StringHash &) = delete;

    virtual uint32_t hash_of(QStringView Key) const;
    void Add(const QString &Key, TStored_string *Value);
    /// Unlinks Value's entry under Key (strings sharing the key keep theirs).
    void Remove(const QString &Key, const TStored_string *Value);
    /// The string registered last under Key, or null.
    TStored_string *Find(QStringView Key) const;
    void Clear();
    int bucketCount() const { return static_cast<int>(Buckets.size()); }
    /// The chain a key goes into.
    uint32_t bucketIndex(QStringView Key) const;

    std::vector<TStored_stringHashItem *> Buckets;

private:
    // How many entries have each value of a second, wider slice of the
    // hash: a text whose slot is empty is absent without walking a chain
    // (the 512 chains hold dozens of entries each in large lists).
    static constexpr int kFilterBits = 14;
    static uint32_t filterSlot(uint32_t h) { return (h * 2654435761u) >> (32 - kFilterBits); }
    std::vector<uint32_t> m_filter;

    TStored_stringHashItem *&bucket(QStringView key);
    uint32_t foldedBucket(uint32_t h) const;
};

/// The owned collection of stored strings of one kind, with its index.
class TStored_Strings : public framework::TCollection
{
    Q_OBJECT

public:
    ~TStored_Strings() override;

    TStored_string *Items(int index) const { return item<TStored_string>(index); }
    TLocaliser *localiser() const;

    /// Index lookup by key; null when absent.
    TStored_string *Find(const QString &S) const;
    bool Find(const QString &S, int &Index) const;
    /// The first string in order whose original equals S exactly.
    TStored_string *Find_original(const QString &S) const;
    TStored_string *Find_or_add(const QString &S, bool *Found = nullptr);
    /// Adds a string with key S without looking first.
    TStored_string *direct_add(const QString &S);

    /// update_locale of every string; answers (and keeps) how many answered true.
    int update_locale(bool force);
    int nb_valid_locales() const { return m_nbValid; }
    void Set_obsolete(bool Value);
    /// Deletes every obsolete string; answers how many.
    int remove_obsolete();
    virtual void restore_original();
    virtual void clear_localisation();
    /// Writes the count and every string's section.
    virtual void Save(framework::TIniFile &Ini, bool with_locale) const;
    /// Reads the translations of a language file (nothing in the base).
    virtual void Load(const framework::TIniFile &Ini, bool For_Edition);

    const TStored_StringHash &hashList() const { return *FHash_List; }
    /// "0000_INCODE": position in at least four upper-case hexadecimal digits
    /// and the suffix.
    static QString sectionName(int position, bool inCode);
    /// The positions below count whose sections exist in Ini, in order; a
    /// count read from a file never drives a loop by itself.
    static QList<int> sectionPositions(const framework::TIniFile &Ini, bool inCode, int count);

protected:
    TStored_Strings(QObject *AOwner, ItemFactory factory);
    void Notify(framework::TCollectionItem *Item, framework::TCollectionNotification Action) override;
    /// The count key of the "Global" section.
    virtual QString countKey() const = 0;
    virtual bool inCode() const = 0;

private:
    friend class TStored_string;
    void reregister(TStored_string *s, const QString &newKey);

    TStored_StringHash *FHash_List;
    int m_nbValid = 0;
};

/// The in-code strings of a localiser.
class Tin_code_strings : public TStored_Strings
{
    Q_OBJECT

public:
    explicit Tin_code_strings(QObject *AOwner);
    Tin_code_string *Items(int index) const { return item<Tin_code_string>(index); }
    using TStored_Strings::Find;
    Tin_code_string *Find(const QString &S) const { return static_cast<Tin_code_string *>(TStored_Strings::Find(S)); }

    void Load(const framework::TIniFile &Ini, bool For_Edition) override;
    void Load_original(const framework::TIniFile &Ini);
    void Save_original(framework::TIniFile &Ini) const;
    /// Replaces the strings by copies of source's.
    void Assign(const Tin_code_strings *source);

protected:
    QString countKey() const override { return QStringLiteral("Tin_code_string_count"); }
    bool inCode() const override { return true; }
};

/// The component strings of a localiser.
class Tin_comps_strings : public TStored_Strings
{
    Q_OBJECT

public:
    explicit Tin_comps_strings(QObject *AOwner);
    Tin_comp_string *Items(int index) const { return item<Tin_comp_string>(index); }
    using TStored_Strings::Find;
    Tin_comp_string *Find(const QString &S) const { return static_cast<Tin_comp_string *>(TStored_Strings::Find(S)); }

    void Load(const framework::TIniFile &Ini, bool For_Edition) override;
    void restore_original() override;
    void Load_original(const framework::TIniFile &Ini);
    void Save_original(framework::TIniFile &Ini) const;
    /// Whether some string's name equals Name, letter case ignored.
    bool find_component(const QString &Name) const;
    /// Unbinds every string bound to aComponent; answers how many.
    int Remove_component_ref(const framework::TComponent *aComponent);
    void Assign(const Tin_comps_strings *source);

protected:
    QString countKey() const override { return QStringLiteral("Tin_comp_string_count"); }
    bool inCode() const override { return false; }
};

} // namespace zel::localisation

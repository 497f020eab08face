#pragma once

// Localisable properties: the rules (Tsaved_prop, collected in Tsaved_props)
// that say which published property of which component holds a text to
// translate and how its original value is read, and the helpers that read
// and write a published property, or a dotted path of them, as text.
//
//     Tsaved_props rules(nullptr);
//     rules.SetDefaultProps();                       // Caption, Hint, Font, ...
//     rules.Items(4)->Accept(button);                // Hint: only with ShowHint
//     get_path_text(label, "Font.Name");             // "Tahoma"

#include "framework/collection.h"
#include "framework/rtti.h"
#include "framework/stringlist.h"
#include "localisation/localisation_enums.h"

#include <QObject>
#include <QString>

namespace zel::framework {
class TComponent;
}

namespace zel::localisation {

class Tsaved_props;

/// The dotted name of a component: its name preceded by the name and "." of
/// every owner with a name ("Form_Main.Img_Background"); empty for none.
QString qualified_name(const framework::TComponent *C);

/// The published property as text; empty when there is no such property.
QString get_prop_text(const QObject *Obj, const QString &PropName);
/// Writes the published property from text; answers whether the property
/// exists (the write itself may have failed and left it unchanged).
bool set_prop_text(QObject *Obj, const QString &PropName, const QString &Text);
/// The same through a dotted path ("Font.Name"); on a string list the last
/// segment "text" (any case) is its whole text. A missing property or object
/// on the way reads as empty and writes as false.
QString get_path_text(const QObject *Obj, const QString &Path);
bool set_path_text(QObject *Obj, const QString &Path, const QString &Text);
/// Whether every segment is a published property and every one but the last
/// holds an object.
bool has_path(const QObject *Obj, const QString &Path);

/// One rule of the localiser's property list: a property name, how it is
/// read, which components it applies to and a gating property.
class Tsaved_prop : public framework::TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(zel::localisation::LocalisationEnums::TPropKind kind READ kind WRITE set_kind)
    Q_PROPERTY(zel::framework::TStrings *components READ components)
    Q_PROPERTY(bool components_excluded READ components_excluded WRITE set_components_excluded)
    Q_PROPERTY(QString CheckName READ CheckName WRITE SetCheckName)
    Q_PROPERTY(int CheckValue READ CheckValue WRITE SetCheckValue)
    Q_PROPERTY(zel::framework::TStrings *SubPropNames READ SubPropNames)

public:
    explicit Tsaved_prop(framework::TCollection *Collection = nullptr);
    ~Tsaved_prop() override;

    QString name() const { return m_name; }
    void set_name(const QString &v) { m_name = v; }
    TPropKind kind() const { return m_kind; }
    void set_kind(TPropKind v) { m_kind = v; }
    /// Qualified component names the rule names (sorted, case ignored, no duplicates).
    framework::TStringList *components() const { return m_components; }
    /// True: the named components are excluded; false: only they are included.
    bool components_excluded() const { return m_componentsExcluded; }
    void set_components_excluded(bool v) { m_componentsExcluded = v; }
    QString CheckName() const { return m_checkName; }
    void SetCheckName(const QString &v) { m_checkName = v; }
    int CheckValue() const { return m_checkValue; }
    void SetCheckValue(int v) { m_checkValue = v; }
    /// Property paths read from an object or collection item; empty: all.
    framework::TStringList *SubPropNames() const { return m_subPropNames; }

    /// Copies name, kind, components, components_excluded, CheckName and
    /// CheckValue (not SubPropNames).
    void Assign(const Tsaved_prop *source);

    /// The type kinds the rule's kind accepts.
    framework::TTypeKinds AllowedKinds() const;
    /// Whether the rule applies to component C.
    bool Accept(const framework::TComponent *C) const;
    /// The key of the component string: qualified name, ".", property name,
    /// and "." and O_Index when O_Index is 0 or more.
    QString Get_original_SearchName(const framework::TComponent *C, int O_Index) const;
    /// The single original value of the property of C.
    QString Get_original_value(const QObject *C) const;
    /// For PROP_STRINGS: the component's string list, or for another object
    /// the rule's own list refilled with "name=value" lines; else null.
    framework::TStrings *Get_original_list(const QObject *C) const;
    /// For PROP_COLLECTION: the collection the property holds; else null.
    framework::TCollection *get_collection(const QObject *C) const;
    /// The "path=value" pairs of one collection item joined by "|"; empty
    /// for no collection or an index out of range.
    QString Get_collection_Item_value(const framework::TCollection *Collection, int Index) const;
    /// 0 without the property, 1 for a non-class one, the line count of a
    /// string list, else the published property count of the object held.
    int Get_Original_count(const QObject *C) const;

private:
    const Tsaved_props *list() const;
    QString objectPairs(const QObject *obj) const;

    QString m_name;
    TPropKind m_kind = PROP_TEXT;
    framework::TStringList *m_components;
    bool m_componentsExcluded = true;
    QString m_checkName;
    int m_checkValue = 0;
    mutable framework::TStringList *m_classList = nullptr;
    framework::TStringList *m_subPropNames;
};

/// The owned list of property rules, with the components no rule accepts.
class Tsaved_props : public framework::TCollection
{
    Q_OBJECT
    Q_PROPERTY(zel::framework::TStrings *excluded READ excluded)

public:
    explicit Tsaved_props(QObject *AOwner);

    /// Qualified component names no rule of the list may accept.
    framework::TStringList *excluded() const { return m_excluded; }
    Tsaved_prop *Items(int index) const { return item<Tsaved_prop>(index); }
    Tsaved_prop *AddProp(const QString &name, TPropKind kind, const QString &checkName = QString(), int checkValue = 0);
    /// Clears the list and adds the default rules (Caption, EmptyText, Text,
    /// HTMLText, Hint and HTMLHint gated by ShowHint = 1, Items, Strings,
    /// Lines, Font gated by ParentFont = 0).
    void SetDefaultProps();
    /// Replaces the rules by copies of source's.
    void Assign(const Tsaved_props *source);

private:
    framework::TStringList *m_excluded;
};

/// A sorted string list that ignores letter case and drops duplicates.
framework::TStringList *newNameList(QObject *parent);

} // namespace zel::localisation

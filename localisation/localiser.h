#pragma once

// The localiser component: it owns the in-code and component strings and the
// property rules, binds the component strings to the live components of the
// application's forms, reads the original file and lists the language files
// it finds, applies the selected one and answers in_code_lookup.
//
//     auto *loc = new TLocaliser(form);          // the first one is default_localiser
//     loc->set_folder_name("Lang");
//     loc->set_file_prefix("STARTER_");
//     loc->initialise();                          // normally at the first activation
//     loc->locale_files()->Select("STARTER_France.ini");
//     in_code_lookup("Data");                     // "Données" once applied

#include "framework/component.h"
#include "localisation/in_code_lookup.h"
#include "localisation/locale_file.h"
#include "localisation/saved_props.h"
#include "localisation/stored_strings.h"
#include "localisation/system_helpers.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zel::framework {
class TIniFile;
class TStrings;
}

namespace zel::localisation {

class TLocaliser;

/// A component that wants to know the localiser.
/// Interface identifier {D522A5FE-F6AA-495A-8603-9968CC34CF74}.
class ILocaliserClient
{
public:
    virtual ~ILocaliserClient() = default;
    virtual void SetLocaliser(ILocaliser *L) = 0;
};
inline constexpr char kILocaliserClientId[] = "{D522A5FE-F6AA-495A-8603-9968CC34CF74}";

/// A component that adds source texts to a list the localiser gives it.
/// Interface identifier {57B150CD-4F9E-43A5-B7B0-78D2A0CE69AA}.
class ILocaliserSources
{
public:
    virtual ~ILocaliserSources() = default;
    virtual void AddSources(framework::TStrings *List) = 0;
};
inline constexpr char kILocaliserSourcesId[] = "{57B150CD-4F9E-43A5-B7B0-78D2A0CE69AA}";

/// A component that exposes texts that are not published properties; each
/// is a component string "name.@.index".
/// Interface identifier {559BBBB6-8D28-47B8-BFE8-B94F802249E7}.
class ILocalisedStrings
{
public:
    virtual ~ILocalisedStrings() = default;
    /// Whether the property rules still apply to the component.
    virtual bool LocaliseProperties() = 0;
    /// Whether the components it owns are still visited.
    virtual bool LocaliseChildren() = 0;
    virtual int StringCount() = 0;
    virtual QString GetString(int Index) = 0;
    virtual void SetString(int Index, const QString &Value) = 0;
};
inline constexpr char kILocalisedStringsId[] = "{559BBBB6-8D28-47B8-BFE8-B94F802249E7}";

/// A list control that shows the available languages (a component that also
/// implements this is a language-choice control).
class ILanguageChoice
{
public:
    virtual ~ILanguageChoice() = default;
    virtual void AddLanguage(const QString &displayText, TLocale_file *file) = 0;
    /// The position of file's entry, -1 when it has none.
    virtual int IndexOfLanguage(const TLocale_file *file) const = 0;
    virtual void DeleteLanguage(int index) = 0;
    virtual void ClearLanguages() = 0;
    virtual void SetSelectedLanguage(int index) = 0;
};

/// What a language-choice control is told.
enum class TLanguageNotice { Added, Removed, Selected };

/// The language files a localiser found, at most one of them selected.
class TLocale_files
{
public:
    explicit TLocale_files(TLocaliser *aOwner);
    ~TLocale_files();
    TLocale_files(const TLocale_files &) = delete;
    TLocale_files &operator=(const TLocale_files &) = delete;

    TLocaliser *Owner() const { return m_owner; }
    int Count() const { return static_cast<int>(m_files.size()); }
    TLocale_file *Items(int index) const;
    int IndexOf(const TLocale_file *file) const;
    /// Takes ownership and tells the language-choice controls.
    void Add(TLocale_file *file);
    /// Frees file index (deselecting it first when selected).
    void Delete(int index);
    void Clear();

    TLocale_file *selected() const { return m_selected; }
    /// Selects V: events, applying, remembering; see TLocaliser.
    void set_selected(TLocale_file *V);
    /// The first valid file named Fn, letter case of A to Z ignored (empty:
    /// Select(0)); false leaves the selection as it was.
    bool Select(const QString &Fn);
    /// The first valid file of that locale (0: the user's default).
    bool Select(platform::LCID aLCID);

private:
    TLocaliser *m_owner;
    std::vector<std::unique_ptr<TLocale_file>> m_files;
    TLocale_file *m_selected = nullptr;
};

class TLocaliser : public framework::TComponent, public ILocaliser
{
    Q_OBJECT
    Q_PROPERTY(zel::localisation::Tsaved_props *prop_list READ prop_list)
    Q_PROPERTY(zel::localisation::Tin_code_strings *in_code READ in_code)
    Q_PROPERTY(zel::localisation::Tin_comps_strings *in_comps READ in_comps)
    Q_PROPERTY(int revision READ revision WRITE set_revision)
    Q_PROPERTY(QString folder_name READ folder_name WRITE set_folder_name)
    Q_PROPERTY(
        zel::localisation::SpecialPathMeta::Tspecial_Path folder_origin READ folder_origin WRITE set_folder_origin)
    Q_PROPERTY(QString file_prefix READ file_prefix WRITE set_file_prefix)
    Q_PROPERTY(QString reg_key READ reg_key WRITE set_reg_key)
    Q_PROPERTY(bool auto_load READ auto_load WRITE set_auto_load)

public:
    using TLocaliserInitEvent = std::function<void(TLocaliser *sender, bool &EditMode)>;
    using TLocaleFileUsedEvent = std::function<void(TLocaliser *sender, const QString &Filename)>;
    using TLocaleFileFoundEvent = std::function<void(TLocaliser *sender, TLocale_file *aFile, bool &Allowed)>;
    using TLocaleFileChangingEvent =
        std::function<void(TLocaliser *sender, TLocale_file *Oldfile, TLocale_file *NewFile, bool &Allowed)>;
    using TLocaleFileChangedEvent = std::function<void(TLocaliser *sender, TLocale_file *NewFile)>;
    using TStoredStringNotifyEvent =
        std::function<void(TLocaliser *sender, TStored_string *Item, framework::TCollectionNotification Action)>;
    using TLocaliserNotifyEvent = std::function<void(TLocaliser *sender)>;
    using Tlocales_enum_proc = std::function<void(TLocale_file *file, bool selected)>;

    explicit TLocaliser(framework::TComponent *AOwner = nullptr);
    ~TLocaliser() override;

    Tsaved_props *prop_list() const { return m_propList; }
    Tin_code_strings *in_code() const { return m_inCode; }
    Tin_comps_strings *in_comps() const { return m_inComps; }
    /// Copies the given lists' items into the owned ones.
    void set_prop_list(const Tsaved_props *v) { m_propList->Assign(v); }
    void set_in_code(const Tin_code_strings *v) { m_inCode->Assign(v); }
    void set_in_comps(const Tin_comps_strings *v) { m_inComps->Assign(v); }
    int revision() const { return m_revision; }
    void set_revision(int v) { m_revision = v; }
    QString folder_name() const { return m_folderName; }
    void set_folder_name(const QString &v) { m_folderName = v; }
    Tspecial_Path folder_origin() const { return m_folderOrigin; }
    void set_folder_origin(Tspecial_Path v) { m_folderOrigin = v; }
    QString file_prefix() const { return m_filePrefix; }
    void set_file_prefix(const QString &v) { m_filePrefix = v; }
    QString reg_key() const { return m_regKey; }
    void set_reg_key(const QString &v) { m_regKey = v; }
    /// At run time true only when set and reg_key is not empty.
    bool auto_load() const;
    void set_auto_load(bool v) { m_autoLoad = v; }

    TLocale_files *locale_files() const { return m_localeFiles.get(); }
    bool EditMode = false;
    int nb_Parsed() const { return m_nbParsed; }
    int nb_updated() const { return m_nbUpdated; }
    int nb_AddedOrMissing() const { return m_nbAddedOrMissing; }
    QString original_file_name() const { return m_originalFileName; }
    QDateTime original_date() const { return m_originalDate; }
    QString original_date_locale() const { return m_originalDateLocale; }
    QString exe_rev() const { return m_exeRev; }
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    void clearModified() { m_modified = false; }

    TLocale_file *selected() const { return m_localeFiles->selected(); }
    void set_selected(TLocale_file *V) { m_localeFiles->set_selected(V); }
    uint32_t selected_code_page() const;
    int32_t selected_LCID() const;

    /// ILocaliser: the applicable translation of original, or original.
    QString localise(const QString &original) override;

    /// The start-up routine: binds the forms' strings, writes the original
    /// file on "/co" or "-co", reads an original file beside the executable,
    /// lists the language files and, with auto_load, restores the choice.
    void initialise();
    /// Runs the first-activation work now unless it already ran (for a
    /// window that is rendered without being activated).
    void activateNow();
    void HotLanguageSwitch() { initialise(); }

    int parse_components(framework::TComponent *C, bool Auto_create, bool Update_original,
                         framework::TStrings *additionnal_source_list);
    void reset_parse_component_counters();

    QString load_original(const QString &filename);
    bool load_original(const framework::TIniFile &ini);
    QString save_original(const QString &filename);
    bool save_original(framework::TIniFile &ini);
    bool parse_original();
    void GetAllOriginalFiles(framework::TStrings *original_files);

    bool parse_translation();
    bool apply_translation_file(TLocale_file *locale);
    bool load_translation_file(const QString &filename);
    TLocale_file *build_translation_file(platform::LCID locale);
    QString Generate_translation_file(platform::LCID locale);

    void restore_original();
    void clear_localisation();
    int remove_obsolete();
    void next_rev() { ++m_revision; }
    void DoStoredStringNotify(TStored_string *Item, framework::TCollectionNotification Action);

    /// The full path of a language file of that name.
    QString language_file_path(const QString &name) const;

    bool do_load();
    void enum_locales(const Tlocales_enum_proc &ep) const;
    void RegisterLanguageChoice(framework::TComponent *Component);
    void UnregisterLanguageChoice(framework::TComponent *Component);
    /// Tells the registered language-choice controls (file null: all files
    /// for Added, clear for Removed, the selection for Selected).
    void notify_language_choices(TLanguageNotice notice, TLocale_file *file);

    TLocaleFileChangingEvent OnLocaleFileChanging;
    TLocaliserInitEvent OnInit;
    TLocaliserNotifyEvent OnInitDone;
    TLocaleFileChangedEvent OnLocaleFileChanged;
    TLocaleFileFoundEvent OnLocaleFileFound;
    TLocaliserNotifyEvent OnLocaleFilesParsed;
    TLocaleFileUsedEvent OnFileSaved;
    TLocaleFileUsedEvent OnAutoLoadFailed;
    TStoredStringNotifyEvent OnStoredStringNotify;

protected:
    void Loaded() override;
    void Notification(framework::TComponent *AComponent, framework::TOperation Operation) override;

private:
    friend class TLocale_files;
    bool apply(TLocale_file *locale, bool removeObsolete);
    void rememberChoice(const QString &fileName);
    QList<QString> originalFilesBesideExe() const;

    Tin_code_strings *m_inCode;
    Tsaved_props *m_propList;
    int m_revision = 0;
    Tin_comps_strings *m_inComps;
    QString m_regKey;
    Tspecial_Path m_folderOrigin = SP_EXELOCATION;
    QString m_folderName;
    bool m_autoLoad = false;
    int m_nbParsed = 0;
    int m_nbUpdated = 0;
    int m_nbAddedOrMissing = 0;
    QMetaObject::Connection m_activationHook;
    bool m_hooked = false;
    std::unique_ptr<TLocale_files> m_localeFiles;
    QString m_filePrefix;
    QList<framework::TComponent *> m_languageChoices;
    QDateTime m_originalDate;
    QString m_originalDateLocale;
    QString m_originalFileName;
    bool m_modified = false;
    QString m_exeRev;
};

} // namespace zel::localisation

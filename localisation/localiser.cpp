// The localiser component: start-up, the component scan, the original file,
// the language files and the in-code lookup.

#include "localisation/localiser.h"

#include "framework/application.h"
#include "framework/inifile.h"
#include "framework/stringlist.h"
#include "platform/paths.h"
#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zel::localisation {

using namespace zel::framework;

namespace {
const QString kOriginal = QStringLiteral("Original");
// The object a list line carries to keep an obsolete line obsolete.
QObject *const kKeepObsoleteMarker = reinterpret_cast<QObject *>(quintptr(11));

QString enumName(Tspecial_Path origin)
{
    const QMetaEnum e = QMetaEnum::fromType<Tspecial_Path>();
    const char *key = e.valueToKey(origin);
    return key ? QString::fromLatin1(key) : QString();
}

Tspecial_Path originByName(const QString &name)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<Tspecial_Path>().keyToValue(name.toLatin1().constData(), &ok);
    // An unknown name is an origin outside the table, for which every path is empty.
    return ok ? static_cast<Tspecial_Path>(v) : static_cast<Tspecial_Path>(-1);
}

// Deletes what lies at a path before a file is written there: a file, or
// a link (to a folder, too); other failures are left to the write.
void clearPath(const QString &host)
{
    const QFileInfo old(host);
    if (old.isSymLink() || old.isFile())
        QFile::remove(host);
}
} // namespace

TLocaliser::TLocaliser(TComponent *AOwner)
    : TComponent(AOwner)
    , m_inCode(new Tin_code_strings(this))
    , m_propList(new Tsaved_props(this))
    , m_inComps(new Tin_comps_strings(this))
    , m_localeFiles(std::make_unique<TLocale_files>(this))
{
    m_propList->SetDefaultProps();
    if (!default_localiser)
        default_localiser = this;
}

TLocaliser::~TLocaliser()
{
    for (TComponent *c : std::as_const(m_languageChoices))
        RemoveFreeNotification(c);
    m_languageChoices.clear();
    m_localeFiles.reset();
    if (m_hooked)
        QObject::disconnect(m_activationHook);
    if (default_localiser == this)
        default_localiser = nullptr;
    delete m_inCode;
    m_inCode = nullptr;
    delete m_inComps;
    m_inComps = nullptr;
    delete m_propList;
    m_propList = nullptr;
}

bool TLocaliser::auto_load() const
{
    if (isDesigning())
        return m_autoLoad;
    return m_autoLoad && !m_regKey.isEmpty();
}

QString TLocaliser::localise(const QString &original)
{
    const Tin_code_string *s = m_inCode ? m_inCode->Find(original) : nullptr;
    return s && s->OkToApply() ? s->locale() : original;
}

void TLocaliser::Loaded()
{
    TComponent::Loaded();
    if (isDesigning() || m_hooked || !Application)
        return;
    m_hooked = true;
    m_activationHook = QObject::connect(Application, &TApplication::activated, this, [this] {
        if (!EditMode)
            activateNow();
    });
}

void TLocaliser::activateNow()
{
    if (!m_hooked)
        return;
    QObject::disconnect(m_activationHook);
    m_hooked = false;
    initialise();
}

void TLocaliser::initialise()
{
    if (isDesigning())
        return;
    if (OnInit)
        OnInit(this, EditMode);
    if (!EditMode) {
        reset_parse_component_counters();
        if (Application) {
            const QList<TComponent *> forms = Application->components();
            for (TComponent *c : forms)
                parse_components(c, false, false, nullptr);
            for (int i = 1; i <= Application->ParamCount(); ++i) {
                const QString arg = Application->ParamStr(i);
                if (arg == u"/co" || arg == u"-co") {
                    platform::playWavAsync(platform::makeToneWav(4000, 100));
                    const QString written = save_original(QString());
                    if (OnFileSaved)
                        OnFileSaved(this, written);
                    break;
                }
            }
        }
    }
    if (OnInitDone)
        OnInitDone(this);
    if (!EditMode)
        load_original(QString());
    parse_translation();
    if (OnLocaleFilesParsed)
        OnLocaleFilesParsed(this);
    if (auto_load())
        do_load();
}

void TLocaliser::reset_parse_component_counters()
{
    m_nbParsed = m_nbUpdated = m_nbAddedOrMissing = 0;
}

int TLocaliser::parse_components(TComponent *C, bool Auto_create, bool Update_original,
                                 TStrings *additionnal_source_list)
{
    if (!C || C == this)
        return 0;
    ++m_nbParsed;
    if (auto *client = dynamic_cast<ILocaliserClient *>(C))
        client->SetLocaliser(this);
    if (additionnal_source_list) {
        if (auto *sources = dynamic_cast<ILocaliserSources *>(C))
            sources->AddSources(additionnal_source_list);
    }
    int bound = 0;
    // Looks a key up (adding it when asked) and binds what it finds.
    auto take = [&](const QString &key, const QString &value, bool listLine, QObject *lineObject) {
        bool found = false;
        TStored_string *s = nullptr;
        if (Auto_create)
            s = m_inComps->Find_or_add(key, &found);
        else
            found = (s = m_inComps->Find(key)) != nullptr;
        if (!found)
            ++m_nbAddedOrMissing;
        auto *cs = static_cast<Tin_comp_string *>(s);
        if (!cs)
            return;
        cs->set_source(C);
        ++bound;
        if (!listLine || lineObject != kKeepObsoleteMarker)
            cs->set_obsolete(false);
        if (Update_original && cs->update_original(value))
            ++m_nbUpdated;
    };

    bool readProperties = true;
    bool readChildren = true;
    const QString qname = qualified_name(C);
    if (auto *exposed = dynamic_cast<ILocalisedStrings *>(C)) {
        const int count = exposed->StringCount();
        for (int i = 0; i < count; ++i)
            take(qname + QStringLiteral(".@.") + QString::number(i), exposed->GetString(i), false, nullptr);
        readProperties = exposed->LocaliseProperties();
        readChildren = exposed->LocaliseChildren();
    }
    if (readProperties) {
        for (int r = 0; r < m_propList->Count(); ++r) {
            const Tsaved_prop *rule = m_propList->Items(r);
            if (!rule->Accept(C))
                continue;
            if (const TCollection *collection = rule->get_collection(C)) {
                for (int i = 0; i < collection->Count(); ++i) {
                    const QString value = rule->Get_collection_Item_value(collection, i);
                    if (!value.isEmpty() && value != u"###")
                        take(rule->Get_original_SearchName(C, i), value, false, nullptr);
                }
            } else if (const TStrings *lines = rule->Get_original_list(C)) {
                for (int i = 0; i < lines->Count(); ++i)
                    take(rule->Get_original_SearchName(C, i), lines->Strings(i), true, lines->Objects(i));
            } else {
                const QString value = rule->Get_original_value(C);
                if (!value.isEmpty() && value != u"###")
                    take(rule->Get_original_SearchName(C, -1), value, false, nullptr);
            }
        }
    }
    if (readChildren) {
        const QList<TComponent *> owned = C->components();
        for (TComponent *child : owned)
            bound += parse_components(child, Auto_create, Update_original, additionnal_source_list);
    }
    return bound;
}

void TLocaliser::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent && AComponent != this) {
        if (m_inComps)
            m_inComps->Remove_component_ref(AComponent);
        m_languageChoices.removeAll(AComponent);
    }
    TComponent::Notification(AComponent, Operation);
}

// Original file -------------------------------------------------------------

QString TLocaliser::language_file_path(const QString &name) const
{
    if (EditMode)
        return include_backslash(platform::currentDirectory()) + name;
    return special_path(m_folderOrigin, m_folderName, name);
}

QString TLocaliser::save_original(const QString &filename)
{
    const QString path = filename.isEmpty()
                             ? special_path(m_folderOrigin, m_folderName, m_filePrefix + QStringLiteral("original.ini"))
                             : filename;
    const QString host = platform::hostPath(path);
    if (path.isEmpty() || host.isEmpty())
        return {};
    if (!QDir().mkpath(QFileInfo(host).absolutePath()))
        return {};
    clearPath(host);
    m_originalFileName = path;
    TIniFile target(host);
    target.Clear();
    return save_original(target) ? path : QString();
}

bool TLocaliser::save_original(TIniFile &ini)
{
    const QDateTime now = QDateTime::currentDateTime();
    ini.WriteInteger(kOriginal, QStringLiteral("revision"), m_revision);
    ini.WriteString(kOriginal, QStringLiteral("save_date"), platform::formatUsDateTime(now));
    ini.WriteString(kOriginal, QStringLiteral("save_date_locale"), platform::formatUserLongDateTime(now));
    ini.WriteString(kOriginal, QStringLiteral("folder_name"), m_folderName);
    ini.WriteString(kOriginal, QStringLiteral("folder_origin"), enumName(m_folderOrigin));
    ini.WriteString(kOriginal, QStringLiteral("file_prefix"), m_filePrefix);
    ini.WriteString(kOriginal, QStringLiteral("reg_key"), m_regKey);
    QString version;
    file_version_text(QString(), version);
    const QString exe = platform::executablePath();
    m_exeRev = exe.mid(exe.lastIndexOf(u'\\') + 1) + QStringLiteral(" (") + version + u')';
    ini.WriteString(kOriginal, QStringLiteral("exe_rev"), m_exeRev);
    m_inCode->Save_original(ini);
    m_inComps->Save_original(ini);
    return ini.FileName().isEmpty() ? true : ini.UpdateFile();
}

bool TLocaliser::load_original(const TIniFile &ini)
{
    const int revision = ini.ReadInteger(kOriginal, QStringLiteral("revision"), 0);
    if (revision < 0)
        return false;
    m_revision = revision;
    const auto date = platform::parseUsDateTime(ini.ReadString(kOriginal, QStringLiteral("save_date"), QString()));
    m_originalDate = date ? *date : QDateTime();
    m_originalDateLocale = ini.ReadString(kOriginal, QStringLiteral("save_date_locale"), QString());
    m_folderName = ini.ReadString(kOriginal, QStringLiteral("folder_name"), QString());
    m_folderOrigin = originByName(ini.ReadString(kOriginal, QStringLiteral("folder_origin"), QString()));
    m_filePrefix = ini.ReadString(kOriginal, QStringLiteral("file_prefix"), QString());
    m_regKey = ini.ReadString(kOriginal, QStringLiteral("reg_key"), QString());
    m_exeRev = ini.ReadString(kOriginal, QStringLiteral("exe_rev"), QString());
    m_inCode->Load_original(ini);
    m_inComps->Load_original(ini);
    return true;
}

QList<QString> TLocaliser::originalFilesBesideExe() const
{
    const QString folder = include_backslash(special_path(SP_EXELOCATION));
    QList<QString> names;
    for (const platform::FindEntry &e : platform::findFiles(folder + QStringLiteral("*_original.ini"))) {
        if (!e.isDirectory())
            names << folder + e.name;
    }
    return names;
}

QString TLocaliser::load_original(const QString &filename)
{
    if (!filename.isEmpty()) {
        m_originalFileName = filename;
        TIniFile ini;
        if (read_ini_file(filename, ini))
            load_original(ini);
        initialise();
        return filename;
    }
    for (const QString &path : originalFilesBesideExe()) {
        TIniFile ini;
        if (!read_ini_file(path, ini))
            continue;
        m_originalFileName = path;
        if (load_original(ini))
            break;
    }
    return {};
}

bool TLocaliser::parse_original()
{
    for (const QString &path : originalFilesBesideExe()) {
        TIniFile ini;
        if (!read_ini_file(path, ini) || ini.ReadInteger(kOriginal, QStringLiteral("revision"), -1) < 0)
            continue;
        m_originalFileName = path;
        if (load_original(ini))
            return true;
    }
    return false;
}

void TLocaliser::GetAllOriginalFiles(TStrings *original_files)
{
    if (!original_files)
        return;
    original_files->Clear();
    for (const QString &path : originalFilesBesideExe())
        original_files->Add(path.mid(path.lastIndexOf(u'\\') + 1));
}

// Language files ------------------------------------------------------------

bool TLocaliser::parse_translation()
{
    const QString folder =
        include_backslash(EditMode ? special_path(SP_EXELOCATION) : special_path(m_folderOrigin, m_folderName));
    if (folder.size() <= 1)
        return false;
    bool added = false;
    for (const platform::FindEntry &e : platform::findFiles(folder + m_filePrefix + QStringLiteral("*.ini"))) {
        if (e.isDirectory())
            continue;
        auto file = std::make_unique<TLocale_file>(this);
        if (!file->Load(folder + e.name))
            continue;
        bool allowed = true;
        if (OnLocaleFileFound)
            OnLocaleFileFound(this, file.get(), allowed);
        if (allowed) {
            m_localeFiles->Add(file.release());
            added = true;
        }
    }
    return added;
}

bool TLocaliser::apply(TLocale_file *locale, bool removeObsolete)
{
    if (removeObsolete)
        remove_obsolete();
    TIniFile ini;
    if (!read_ini_file(locale->FQfile_name(), ini) || !is_language_header(ini))
        return false;
    m_inCode->Load(ini, EditMode);
    m_inComps->Load(ini, EditMode);
    if (!EditMode) {
        m_inCode->update_locale(false);
        m_inComps->update_locale(false);
    }
    m_modified = false;
    return true;
}

bool TLocaliser::apply_translation_file(TLocale_file *locale)
{
    if (!locale || !locale->Valid())
        return false;
    const bool ok = apply(locale, true);
    locale->setValid(ok);
    return ok;
}

bool TLocaliser::load_translation_file(const QString &filename)
{
    TLocale_file file(this);
    return file.Load(filename) && apply(&file, false);
}

TLocale_file *TLocaliser::build_translation_file(platform::LCID locale)
{
    auto *file = new TLocale_file(this);
    file->SetLocaleDefaults(locale);
    return file;
}

QString TLocaliser::Generate_translation_file(platform::LCID locale)
{
    std::unique_ptr<TLocale_file> file(build_translation_file(locale));
    const QString path = file->Save() ? file->FQfile_name() : QString();
    if (OnFileSaved)
        OnFileSaved(this, path);
    return path;
}

void TLocaliser::restore_original()
{
    m_inCode->restore_original();
    m_inComps->restore_original();
}

void TLocaliser::clear_localisation()
{
    m_inCode->clear_localisation();
    m_inComps->clear_localisation();
}

int TLocaliser::remove_obsolete()
{
    const int n = m_inCode->remove_obsolete() + m_inComps->remove_obsolete();
    if (n > 0)
        m_modified = true;
    return n;
}

void TLocaliser::DoStoredStringNotify(TStored_string *Item, TCollectionNotification Action)
{
    if (OnStoredStringNotify)
        OnStoredStringNotify(this, Item, Action);
}

} // namespace zel::localisation

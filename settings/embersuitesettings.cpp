// TEmberSuiteSettings: creation, defaults, the computed folders, saving with
// the sound-event rule, and the change broadcast.

#include "settings/embersuitesettings.h"

#include "update/products.h"

#include "localisation/system_helpers.h"

#include "framework/stringlist.h"
#include "platform/broadcast.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <algorithm>

namespace zel::settings {

namespace {

constexpr int kSuiteRow = 33; // the launcher's row: "\Software\Zel\Ember Suite\5.0"

const QString kBareProjectFolder = QStringLiteral("Projects\\");

std::function<QString()> &suiteFolderProvider()
{
    static std::function<QString()> provider;
    return provider;
}

// The key of the current product, or the suite's shared key when the running
// program is not in the catalogue (every component of the suite uses that key).
QString suiteKey()
{
    const QString key = update::GetProductRegistryKey(update::GetCurrentProduct(), false, false);
    return key.isEmpty() ? update::GetProductRegistryKey(&update::Products[kSuiteRow], false, false) : key;
}

// The events whose sound files Save checks, each with its file-name prefix.
struct SoundEvent {
    QString (TEmberSuiteSettings::*get)() const;
    void (TEmberSuiteSettings::*set)(const QString &);
    const char *prefix;
};

const SoundEvent kSoundEvents[] = {
    {&TEmberSuiteSettings::Se_OnCompletion, &TEmberSuiteSettings::SetSe_OnCompletion, "OnOperationComplete_"},
    {&TEmberSuiteSettings::Se_OnQuestion, &TEmberSuiteSettings::SetSe_OnQuestion, "OnQuestion_"},
    {&TEmberSuiteSettings::Se_OnMediaRequired, &TEmberSuiteSettings::SetSe_OnMediaRequired, "OnWritableMediaRequired_"},
    {&TEmberSuiteSettings::Se_OnProblemDetected, &TEmberSuiteSettings::SetSe_OnProblemDetected, "OnProblemDetected_"},
    {&TEmberSuiteSettings::Se_OnUpdateAvailable, &TEmberSuiteSettings::SetSe_OnUpdateAvailable, "OnNewVersion_"},
};

// The folder of the suite's sound files: the "SoundPath" value of
// "Software\Zel\Common" under `root`, without a trailing "\", when it names
// an existing folder; else "..\common\sounds" beside the executable.
QString soundFolder(platform::RegRoot root)
{
    const QString configured
        = localisation::exclude_delimiter(platform::RegistryKey::open(root, QStringLiteral("Software\\Zel\\Common"))
                                              .readString(QStringLiteral("SoundPath")));
    if (!configured.isEmpty() && platform::directoryExists(configured))
        return configured;
    return platform::fullPathName(localisation::include_backslash(platform::executableFolder())
                                  + QStringLiteral("..\\common\\sounds"));
}

// The default sound of an event: the first WAV file of `folder`, in name
// order, whose name begins with the event's prefix; empty when there is none.
QString defaultSoundFile(const QString &folder, const char *prefix)
{
    const QString dir = localisation::include_backslash(folder);
    QStringList names;
    for (const platform::FindEntry &e : platform::findFiles(dir + QLatin1String(prefix) + QStringLiteral("*.wav")))
        if (!e.isDirectory())
            names.append(e.name);
    if (names.isEmpty())
        return {};
    // Letter case aside first, as the system lists a folder; then exactly,
    // so that the choice does not depend on the listing's order.
    const auto first = std::min_element(names.cbegin(), names.cend(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return dir + *first;
}

} // namespace

void TEmberSuiteSettings::SetSuiteFolderProvider(std::function<QString()> provider)
{
    suiteFolderProvider() = std::move(provider);
}

TEmberSuiteSettings::TEmberSuiteSettings(QObject *parent)
    : TZelSettings(suiteKey(), parent), m_quickAccess(std::make_unique<framework::TStringList>())
{
    m_notifyMessage = platform::registerWindowMessage(QStringLiteral("PLYD_SETTINGS_HAS_CHANGED"));
    SetDefaults();
}

TEmberSuiteSettings::~TEmberSuiteSettings() = default;

void TEmberSuiteSettings::SetDefaults()
{
    SetGen_QuickAccessButtons(QStringLiteral("0,1,2,3,4"));
    m_Gen_CloseStarter = false;
    m_We_EnableMultiInstance = true;
    m_Gen_DoNotCloseOnCompletion = true;
    m_Gen_Eject = true;
    m_Gen_VerifyMedia = false;
    m_Gen_CheckUpdate = true;
    m_Gen_PollPeriodDays = 7;
    m_Gen_AdvancedUser = false;
    m_Disp_OnTop = false;
    m_Disp_AutoTransparency = false;
    m_Disp_Opacity = 50;
    m_Disp_TimeDelay = 30;
    m_Disp_ShowDetails = false;
    m_Lab_PromptToEdit = false;
    m_Lab_NameChoice = 4;
    m_Lab_FixedName = QStringLiteral("MY_BACKUP");
    m_Fs_WarnOnFileChange = true;
    m_Fs_IncludeSystem = false;
    m_Fs_IncludeHidden = true;
    m_Fs_PreservePathName = false;
    m_Fs_IncludeIso = true;
    m_Fs_IncludeJoliet = true;
    m_Fs_IncludeUdf = false;
    m_Fs_IncludeCGMS = false;
    m_Fs_IncludeIsoFileVersion = false;
    m_Rw_AutoErase = false;
    m_Rw_SlowErase = false;
    m_Log_SaveLog = true;
    m_Log_Incremental = true;
    m_Log_FileName = localisation::include_backslash(platform::specialFolder(platform::Csidl::AppData))
                     + QStringLiteral("Zel\\Discwright.log");
    m_Log_MaxLines = 0;
    m_We_AnotherCopy = false;
    m_We_AutoTemp = true;
    m_We_CacheAllFiles = false;
    m_We_CacheNetworkFiles = true;
    m_We_CacheRemovableMediaFiles = true;
    m_We_CacheSmallFiles = true;
    m_We_SmallBelowSize = 8;
    m_Ms_UseMultisession = false;
    m_Ms_EraseRw = true;
    m_Ms_MsBehaviour = MSP_ASK;
    m_Ms_ImportPreviousSession = true;
    m_Ms_PreserveVolumeName = true;
    m_Ms_DuplicateDirBehaviour = DDB_OVERRIDE;
    m_Ms_DuplicateFileBehaviour = DFB_OVERRIDE;
    m_Aud_AutoAdjust = true;
    m_Aud_NoGap = true;
    m_Aud_SoundLevel = -18;
    m_Aud_ShellTolerance = 50;
    m_Aud_SampleSound.clear();
    m_Wd_DefaultDataWriter = QChar(0);
    m_Wd_DefaultVideoWriter = QChar(0);
    m_Wd_TargetCdFloatingSpeed = 0.0f;
    m_Wd_TargetDvdFloatingSpeed = 0.0f;
    m_Wd_TargetBdFloatingSpeed = 0.0f;
    m_Wd_ShowWriterSelectionDialog = false;
    m_Wd_HdBurn = true;
    m_Wd_Sao = true;
    m_Wd_WriteAsDvdRom = false;
    m_Stat_Allow = true;
    m_Se_PlaySoundEvents = true;
    // Each event starts with the suite's own sound for it, when there is one.
    const QString sounds = soundFolder(platform::RegRoot::CurrentUser);
    for (const SoundEvent &e : kSoundEvents)
        (this->*e.set)(defaultSoundFile(sounds, e.prefix));
    m_Sapp_CurrentPage = 0;
}

bool TEmberSuiteSettings::Save()
{
    // A sound file that is gone, or one of the suite's own default sounds
    // (named with the event's prefix), becomes the machine's default sound
    // for the event (none when it has none).
    const QString sounds = soundFolder(platform::RegRoot::LocalMachine);
    for (const SoundEvent &e : kSoundEvents) {
        const QString file = (this->*e.get)();
        if (!platform::pathExists(file) || file.contains(QLatin1String(e.prefix)))
            (this->*e.set)(defaultSoundFile(sounds, e.prefix));
    }
    return SaveToRegistry();
}

void TEmberSuiteSettings::NotifyChange() const
{
    platform::broadcastWindowMessage(m_notifyMessage, 0, 0);
}

QString TEmberSuiteSettings::Gen_QuickAccessButtons() const
{
    return m_quickAccess->CommaText();
}

void TEmberSuiteSettings::SetGen_QuickAccessButtons(const QString &value)
{
    m_quickAccess->SetCommaText(value);
}

QString TEmberSuiteSettings::We_MP3TempFolder() const
{
    if (m_We_MP3TempFolder.isEmpty())
        m_We_MP3TempFolder = localisation::exclude_delimiter(platform::specialFolder(platform::Csidl::CommonAppData))
                             + QStringLiteral("\\Zel\\MP3Temp\\");
    return m_We_MP3TempFolder;
}

void TEmberSuiteSettings::SetWe_MP3TempFolder(const QString &value)
{
    m_We_MP3TempFolder = value;
}

QString TEmberSuiteSettings::We_DefaultProjectLocation() const
{
    // "Projects\" alone is what a run without a suite folder computed; it is
    // never a usable folder, so it is computed again like an empty value.
    if (m_We_DefaultProjectLocation.isEmpty()
        || m_We_DefaultProjectLocation.compare(kBareProjectFolder, Qt::CaseInsensitive) == 0) {
        const auto &provider = suiteFolderProvider();
        m_We_DefaultProjectLocation
            = localisation::include_backslash(provider ? provider() : QString()) + kBareProjectFolder;
    }
    return m_We_DefaultProjectLocation;
}

void TEmberSuiteSettings::SetWe_DefaultProjectLocation(const QString &value)
{
    m_We_DefaultProjectLocation = value;
}

} // namespace zel::settings

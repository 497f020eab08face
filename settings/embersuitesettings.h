#pragma once

#include "framework/types.h"
#include "settings/zelsettings.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace zel::framework {
class TStrings;
class TStringList;
}

namespace zel::settings {

/// The options that all programs of the suite share, stored under the current
/// product's versioned key ("\Software\Zel\Ember Suite\5.0" for every
/// component of the suite). Each published property is also its registry
/// value name; the order of the declarations is the order of storage.
///
///     TEmberSuiteSettings settings;   // defaults; nothing read yet
///     settings.LoadFromRegistry();    // at every tile click
///     if (settings.Gen_CloseStarter()) ...
class TEmberSuiteSettings : public TZelSettings {
    Q_OBJECT
    Q_PROPERTY(bool Gen_UseSIC MEMBER m_Gen_UseSIC)
    Q_PROPERTY(int Gen_DefaultProjectType MEMBER m_Gen_DefaultProjectType)
    Q_PROPERTY(QString Gen_QuickAccessButtons READ Gen_QuickAccessButtons WRITE SetGen_QuickAccessButtons)
    Q_PROPERTY(bool Gen_CloseStarter READ Gen_CloseStarter WRITE SetGen_CloseStarter)
    Q_PROPERTY(bool We_EnableMultiInstance READ We_EnableMultiInstance WRITE SetWe_EnableMultiInstance)
    Q_PROPERTY(bool We_ShowToolbarCaption MEMBER m_We_ShowToolbarCaption)
    Q_PROPERTY(QString We_MP3TempFolder READ We_MP3TempFolder WRITE SetWe_MP3TempFolder)
    Q_PROPERTY(QString We_DefaultProjectLocation READ We_DefaultProjectLocation WRITE SetWe_DefaultProjectLocation)
    Q_PROPERTY(QString We_DefaultISOLocation MEMBER m_We_DefaultISOLocation)
    Q_PROPERTY(QString We_DefaultDVDVideoLocation MEMBER m_We_DefaultDVDVideoLocation)
    Q_PROPERTY(QString We_DefaultBDVideoLocation MEMBER m_We_DefaultBDVideoLocation)
    Q_PROPERTY(bool Gen_DoNotCloseOnCompletion MEMBER m_Gen_DoNotCloseOnCompletion)
    Q_PROPERTY(bool Gen_Eject READ Gen_Eject WRITE SetGen_Eject)
    Q_PROPERTY(bool Gen_VerifyMedia MEMBER m_Gen_VerifyMedia)
    Q_PROPERTY(bool Gen_CheckUpdate MEMBER m_Gen_CheckUpdate)
    Q_PROPERTY(int Gen_PollPeriodDays READ Gen_PollPeriodDays WRITE SetGen_PollPeriodDays)
    Q_PROPERTY(bool Gen_AdvancedUser MEMBER m_Gen_AdvancedUser)
    Q_PROPERTY(bool Disp_OnTop MEMBER m_Disp_OnTop)
    Q_PROPERTY(bool Disp_AutoTransparency MEMBER m_Disp_AutoTransparency)
    Q_PROPERTY(int Disp_Opacity READ Disp_Opacity WRITE SetDisp_Opacity)
    Q_PROPERTY(int Disp_TimeDelay MEMBER m_Disp_TimeDelay)
    Q_PROPERTY(bool Disp_ShowDetails MEMBER m_Disp_ShowDetails)
    Q_PROPERTY(bool Disp_ShowHint MEMBER m_Disp_ShowHint)
    Q_PROPERTY(bool Lab_PromptToEdit MEMBER m_Lab_PromptToEdit)
    Q_PROPERTY(int Lab_NameChoice READ Lab_NameChoice WRITE SetLab_NameChoice)
    Q_PROPERTY(QString Lab_FixedName READ Lab_FixedName WRITE SetLab_FixedName)
    Q_PROPERTY(bool Fs_WarnOnFileChange MEMBER m_Fs_WarnOnFileChange)
    Q_PROPERTY(bool Fs_IncludeSystem MEMBER m_Fs_IncludeSystem)
    Q_PROPERTY(bool Fs_IncludeHidden MEMBER m_Fs_IncludeHidden)
    Q_PROPERTY(bool Fs_AlwaysUsePathName MEMBER m_Fs_AlwaysUsePathName)
    Q_PROPERTY(bool Fs_PreservePathName MEMBER m_Fs_PreservePathName)
    Q_PROPERTY(bool Fs_IncludeIso MEMBER m_Fs_IncludeIso)
    Q_PROPERTY(bool Fs_IncludeJoliet MEMBER m_Fs_IncludeJoliet)
    Q_PROPERTY(bool Fs_IncludeUdf MEMBER m_Fs_IncludeUdf)
    Q_PROPERTY(bool Fs_IncludeCGMS MEMBER m_Fs_IncludeCGMS)
    Q_PROPERTY(bool Fs_IncludeIsoFileVersion MEMBER m_Fs_IncludeIsoFileVersion)
    Q_PROPERTY(bool Rw_AutoErase MEMBER m_Rw_AutoErase)
    Q_PROPERTY(bool Rw_SlowErase MEMBER m_Rw_SlowErase)
    Q_PROPERTY(bool Log_SaveLog MEMBER m_Log_SaveLog)
    Q_PROPERTY(bool Log_Incremental MEMBER m_Log_Incremental)
    Q_PROPERTY(QString Log_FileName MEMBER m_Log_FileName)
    Q_PROPERTY(int Log_MaxLines MEMBER m_Log_MaxLines)
    Q_PROPERTY(bool We_AnotherCopy MEMBER m_We_AnotherCopy)
    Q_PROPERTY(bool We_AutoTemp READ We_AutoTemp WRITE SetWe_AutoTemp)
    Q_PROPERTY(QString We_DefaultDriveLetter READ We_DefaultDriveLetter WRITE SetWe_DefaultDriveLetter)
    Q_PROPERTY(QString We_TempFolder READ We_TempFolder WRITE SetWe_TempFolder)
    Q_PROPERTY(bool We_CacheAllFiles MEMBER m_We_CacheAllFiles)
    Q_PROPERTY(bool We_CacheNetworkFiles MEMBER m_We_CacheNetworkFiles)
    Q_PROPERTY(bool We_CacheRemovableMediaFiles MEMBER m_We_CacheRemovableMediaFiles)
    Q_PROPERTY(bool We_CacheSmallFiles MEMBER m_We_CacheSmallFiles)
    Q_PROPERTY(qlonglong We_SmallBelowSize MEMBER m_We_SmallBelowSize)
    Q_PROPERTY(bool We_WarnRestrictedProcess MEMBER m_We_WarnRestrictedProcess)
    Q_PROPERTY(bool We_AllowOverburn MEMBER m_We_AllowOverburn)
    Q_PROPERTY(bool Ms_UseMultisession MEMBER m_Ms_UseMultisession)
    Q_PROPERTY(bool Ms_EraseRw MEMBER m_Ms_EraseRw)
    Q_PROPERTY(TMultisessionPolicy Ms_MsBehaviour READ Ms_MsBehaviour WRITE SetMs_MsBehaviour)
    Q_PROPERTY(bool Ms_ImportPreviousSession MEMBER m_Ms_ImportPreviousSession)
    Q_PROPERTY(bool Ms_PreserveVolumeName MEMBER m_Ms_PreserveVolumeName)
    Q_PROPERTY(TDuplicateDirBehaviour Ms_DuplicateDirBehaviour MEMBER m_Ms_DuplicateDirBehaviour)
    Q_PROPERTY(TDuplicateFileBehaviour Ms_DuplicateFileBehaviour MEMBER m_Ms_DuplicateFileBehaviour)
    Q_PROPERTY(bool Aud_AutoAdjust MEMBER m_Aud_AutoAdjust)
    Q_PROPERTY(bool Aud_NoGap MEMBER m_Aud_NoGap)
    Q_PROPERTY(int Aud_SoundLevel MEMBER m_Aud_SoundLevel)
    Q_PROPERTY(int Aud_ShellTolerance MEMBER m_Aud_ShellTolerance)
    Q_PROPERTY(QString Aud_SampleSound MEMBER m_Aud_SampleSound)
    Q_PROPERTY(bool Aud_PlayProjectAsPlaylist MEMBER m_Aud_PlayProjectAsPlaylist)
    Q_PROPERTY(QChar Wd_DefaultDataWriter MEMBER m_Wd_DefaultDataWriter)
    Q_PROPERTY(QChar Wd_DefaultVideoWriter MEMBER m_Wd_DefaultVideoWriter)
    Q_PROPERTY(QChar Wd_DefaultAudioWriter MEMBER m_Wd_DefaultAudioWriter)
    Q_PROPERTY(float Wd_TargetCdFloatingSpeed MEMBER m_Wd_TargetCdFloatingSpeed)
    Q_PROPERTY(float Wd_TargetDvdFloatingSpeed MEMBER m_Wd_TargetDvdFloatingSpeed)
    Q_PROPERTY(float Wd_TargetBdFloatingSpeed MEMBER m_Wd_TargetBdFloatingSpeed)
    Q_PROPERTY(bool Wd_ShowWriterSelectionDialog MEMBER m_Wd_ShowWriterSelectionDialog)
    Q_PROPERTY(bool Wd_HdBurn MEMBER m_Wd_HdBurn)
    Q_PROPERTY(bool Wd_Sao MEMBER m_Wd_Sao)
    Q_PROPERTY(bool Wd_WriteAsDvdRom MEMBER m_Wd_WriteAsDvdRom)
    Q_PROPERTY(bool Stat_Allow MEMBER m_Stat_Allow)
    Q_PROPERTY(bool Se_PlaySoundEvents MEMBER m_Se_PlaySoundEvents)
    Q_PROPERTY(QString Se_OnCompletion READ Se_OnCompletion WRITE SetSe_OnCompletion)
    Q_PROPERTY(QString Se_OnQuestion READ Se_OnQuestion WRITE SetSe_OnQuestion)
    Q_PROPERTY(QString Se_OnMediaRequired READ Se_OnMediaRequired WRITE SetSe_OnMediaRequired)
    Q_PROPERTY(QString Se_OnProblemDetected READ Se_OnProblemDetected WRITE SetSe_OnProblemDetected)
    Q_PROPERTY(QString Se_OnUpdateAvailable READ Se_OnUpdateAvailable WRITE SetSe_OnUpdateAvailable)
    Q_PROPERTY(int Sapp_CurrentPage MEMBER m_Sapp_CurrentPage)
    Q_PROPERTY(zel::framework::TNotifyEvent OnSoundPlayFinished READ OnSoundPlayFinished WRITE SetOnSoundPlayFinished)

public:
    /// When a multisession disc is inserted: ask; require a blank disc; write
    /// and keep the disc writable; write and close the disc.
    enum TMultisessionPolicy { MSP_ASK, MSP_REQUIREBLANK, MSP_WRITEANDCONTINUE, MSP_WRITEANDCLOSE };
    Q_ENUM(TMultisessionPolicy)
    /// A new file named like one on the disc: replace when newer or of
    /// another size; always replace; never replace.
    enum TDuplicateFileBehaviour { DFB_REPLACEIFNEWER, DFB_OVERRIDE, DFB_IGNORE };
    Q_ENUM(TDuplicateFileBehaviour)
    /// The same choice for folders.
    enum TDuplicateDirBehaviour { DDB_MERGE, DDB_OVERRIDE, DDB_IGNORE };
    Q_ENUM(TDuplicateDirBehaviour)

    /// Creates the settings at their defaults under the current product's
    /// versioned key (the suite's key when no product is detected) and
    /// registers the message "PLYD_SETTINGS_HAS_CHANGED". Reads nothing.
    explicit TEmberSuiteSettings(QObject *parent = nullptr);
    ~TEmberSuiteSettings() override;

    void SetDefaults() override;

    /// Applies the sound-event rule and calls SaveToRegistry.
    bool Save();
    /// Tells every program of the session that the settings changed: posts
    /// the registered message with both parameters 0 to all top-level windows.
    void NotifyChange() const;

    /// Turns `BaseName` into the path of a new disc image,
    /// "<folder>\<name>_mmddyyyy_hhnnss_zzz.iso", in a folder whose drive has
    /// more than `MinSize` bytes free: the manual temporary folder, else an
    /// automatic one (the temporary folder, the all-users data folder, the
    /// current directory, then each fixed or removable drive). False when
    /// none fits; `BaseName` then holds the bare dated file name.
    bool BuildTempFileName(QString &BaseName, qint64 MinSize);

    /// The writing speed of `Sl` (fastest first, each line's object slot
    /// holding its speed as a 32-bit float, see speedObject) nearest to
    /// `DesiredSpeed`; `Index` receives its position. Of two equally close
    /// speeds the slower wins.
    float GetNearestFloatWritingSpeed(const framework::TStrings *Sl, float DesiredSpeed, int &Index) const;
    /// The same over plain speeds, fastest first (`speeds` must not be empty).
    static float nearestSpeed(const QList<float> &speeds, float DesiredSpeed, int &Index);
    /// The object-slot value that carries `speed` in a speed list, and back.
    static QObject *speedObject(float speed);
    static float speedOfObject(const QObject *slot);

    /// The registered number of "PLYD_SETTINGS_HAS_CHANGED".
    std::uint32_t WM_NOTIFYPLYDSETTINGCHANGE() const { return m_notifyMessage; }

    /// The owned list behind Gen_QuickAccessButtons.
    framework::TStringList *QuickAccessList() const { return m_quickAccess.get(); }

    /// Where the suite's programs are installed (GetSuiteFolder of the
    /// launcher's catalogue), asked when We_DefaultProjectLocation is first
    /// read (or while it holds only "Projects\"). The launcher installs it at
    /// start-up; without it the folder is empty.
    static void SetSuiteFolderProvider(std::function<QString()> provider);

    // Accessors of the options that code uses by name. The others are
    // declared once, as properties over their members, and are reached
    // through the published properties like every option.
    QString Gen_QuickAccessButtons() const;
    void SetGen_QuickAccessButtons(const QString &value);
    bool Gen_CloseStarter() const { return m_Gen_CloseStarter; }
    void SetGen_CloseStarter(bool value) { m_Gen_CloseStarter = value; }
    bool We_EnableMultiInstance() const { return m_We_EnableMultiInstance; }
    void SetWe_EnableMultiInstance(bool value) { m_We_EnableMultiInstance = value; }
    QString We_MP3TempFolder() const;
    void SetWe_MP3TempFolder(const QString &value);
    QString We_DefaultProjectLocation() const;
    void SetWe_DefaultProjectLocation(const QString &value);
    bool Gen_Eject() const { return m_Gen_Eject; }
    void SetGen_Eject(bool value) { m_Gen_Eject = value; }
    int Gen_PollPeriodDays() const { return m_Gen_PollPeriodDays; }
    void SetGen_PollPeriodDays(int value) { m_Gen_PollPeriodDays = value; }
    int Disp_Opacity() const { return m_Disp_Opacity; }
    void SetDisp_Opacity(int value) { m_Disp_Opacity = value; }
    int Lab_NameChoice() const { return m_Lab_NameChoice; }
    void SetLab_NameChoice(int value) { m_Lab_NameChoice = value; }
    QString Lab_FixedName() const { return m_Lab_FixedName; }
    void SetLab_FixedName(const QString &value) { m_Lab_FixedName = value; }
    bool We_AutoTemp() const { return m_We_AutoTemp; }
    void SetWe_AutoTemp(bool value) { m_We_AutoTemp = value; }
    QString We_DefaultDriveLetter() const { return m_We_DefaultDriveLetter; }
    void SetWe_DefaultDriveLetter(const QString &value) { m_We_DefaultDriveLetter = value; }
    QString We_TempFolder() const { return m_We_TempFolder; }
    void SetWe_TempFolder(const QString &value) { m_We_TempFolder = value; }
    TMultisessionPolicy Ms_MsBehaviour() const { return m_Ms_MsBehaviour; }
    void SetMs_MsBehaviour(TMultisessionPolicy value) { m_Ms_MsBehaviour = value; }
    QString Se_OnCompletion() const { return m_Se_OnCompletion; }
    void SetSe_OnCompletion(const QString &value) { m_Se_OnCompletion = value; }
    QString Se_OnQuestion() const { return m_Se_OnQuestion; }
    void SetSe_OnQuestion(const QString &value) { m_Se_OnQuestion = value; }
    QString Se_OnMediaRequired() const { return m_Se_OnMediaRequired; }
    void SetSe_OnMediaRequired(const QString &value) { m_Se_OnMediaRequired = value; }
    QString Se_OnProblemDetected() const { return m_Se_OnProblemDetected; }
    void SetSe_OnProblemDetected(const QString &value) { m_Se_OnProblemDetected = value; }
    QString Se_OnUpdateAvailable() const { return m_Se_OnUpdateAvailable; }
    void SetSe_OnUpdateAvailable(const QString &value) { m_Se_OnUpdateAvailable = value; }
    // An event has no comparison, which a member property needs.
    framework::TNotifyEvent OnSoundPlayFinished() const { return m_OnSoundPlayFinished; }
    void SetOnSoundPlayFinished(const framework::TNotifyEvent &value) { m_OnSoundPlayFinished = value; }

private:
    std::unique_ptr<framework::TStringList> m_quickAccess;
    std::uint32_t m_notifyMessage = 0;
    framework::TNotifyEvent m_OnSoundPlayFinished;

    bool m_Gen_UseSIC = false;
    int m_Gen_DefaultProjectType = 0;
    bool m_Gen_CloseStarter = false;
    bool m_We_EnableMultiInstance = false;
    bool m_We_ShowToolbarCaption = false;
    mutable QString m_We_MP3TempFolder;
    mutable QString m_We_DefaultProjectLocation;
    QString m_We_DefaultISOLocation;
    QString m_We_DefaultDVDVideoLocation;
    QString m_We_DefaultBDVideoLocation;
    bool m_Gen_DoNotCloseOnCompletion = false;
    bool m_Gen_Eject = false;
    bool m_Gen_VerifyMedia = false;
    bool m_Gen_CheckUpdate = false;
    int m_Gen_PollPeriodDays = 0;
    bool m_Gen_AdvancedUser = false;
    bool m_Disp_OnTop = false;
    bool m_Disp_AutoTransparency = false;
    int m_Disp_Opacity = 0;
    int m_Disp_TimeDelay = 0;
    bool m_Disp_ShowDetails = false;
    bool m_Disp_ShowHint = false;
    bool m_Lab_PromptToEdit = false;
    int m_Lab_NameChoice = 0;
    QString m_Lab_FixedName;
    bool m_Fs_WarnOnFileChange = false;
    bool m_Fs_IncludeSystem = false;
    bool m_Fs_IncludeHidden = false;
    bool m_Fs_AlwaysUsePathName = false;
    bool m_Fs_PreservePathName = false;
    bool m_Fs_IncludeIso = false;
    bool m_Fs_IncludeJoliet = false;
    bool m_Fs_IncludeUdf = false;
    bool m_Fs_IncludeCGMS = false;
    bool m_Fs_IncludeIsoFileVersion = false;
    bool m_Rw_AutoErase = false;
    bool m_Rw_SlowErase = false;
    bool m_Log_SaveLog = false;
    bool m_Log_Incremental = false;
    QString m_Log_FileName;
    int m_Log_MaxLines = 0;
    bool m_We_AnotherCopy = false;
    bool m_We_AutoTemp = false;
    QString m_We_DefaultDriveLetter;
    QString m_We_TempFolder;
    bool m_We_CacheAllFiles = false;
    bool m_We_CacheNetworkFiles = false;
    bool m_We_CacheRemovableMediaFiles = false;
    bool m_We_CacheSmallFiles = false;
    qlonglong m_We_SmallBelowSize = 0;
    bool m_We_WarnRestrictedProcess = false;
    bool m_We_AllowOverburn = false;
    bool m_Ms_UseMultisession = false;
    bool m_Ms_EraseRw = false;
    TMultisessionPolicy m_Ms_MsBehaviour = MSP_ASK;
    bool m_Ms_ImportPreviousSession = false;
    bool m_Ms_PreserveVolumeName = false;
    TDuplicateDirBehaviour m_Ms_DuplicateDirBehaviour = DDB_MERGE;
    TDuplicateFileBehaviour m_Ms_DuplicateFileBehaviour = DFB_REPLACEIFNEWER;
    bool m_Aud_AutoAdjust = false;
    bool m_Aud_NoGap = false;
    int m_Aud_SoundLevel = 0;
    int m_Aud_ShellTolerance = 0;
    QString m_Aud_SampleSound;
    bool m_Aud_PlayProjectAsPlaylist = false;
    QChar m_Wd_DefaultDataWriter;
    QChar m_Wd_DefaultVideoWriter;
    QChar m_Wd_DefaultAudioWriter;
    float m_Wd_TargetCdFloatingSpeed = 0.0f;
    float m_Wd_TargetDvdFloatingSpeed = 0.0f;
    float m_Wd_TargetBdFloatingSpeed = 0.0f;
    bool m_Wd_ShowWriterSelectionDialog = false;
    bool m_Wd_HdBurn = false;
    bool m_Wd_Sao = false;
    bool m_Wd_WriteAsDvdRom = false;
    bool m_Stat_Allow = false;
    bool m_Se_PlaySoundEvents = false;
    QString m_Se_OnCompletion;
    QString m_Se_OnQuestion;
    QString m_Se_OnMediaRequired;
    QString m_Se_OnProblemDetected;
    QString m_Se_OnUpdateAvailable;
    int m_Sapp_CurrentPage = 0;
};

} // namespace zel::settings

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
    Q_PROPERTY(bool Gen_UseSIC READ Gen_UseSIC WRITE SetGen_UseSIC)
    Q_PROPERTY(int Gen_DefaultProjectType READ Gen_DefaultProjectType WRITE SetGen_DefaultProjectType)
    Q_PROPERTY(QString Gen_QuickAccessButtons READ Gen_QuickAccessButtons WRITE SetGen_QuickAccessButtons)
    Q_PROPERTY(bool Gen_CloseStarter READ Gen_CloseStarter WRITE SetGen_CloseStarter)
    Q_PROPERTY(bool We_EnableMultiInstance READ We_EnableMultiInstance WRITE SetWe_EnableMultiInstance)
    Q_PROPERTY(bool We_ShowToolbarCaption READ We_ShowToolbarCaption WRITE SetWe_ShowToolbarCaption)
    Q_PROPERTY(QString We_MP3TempFolder READ We_MP3TempFolder WRITE SetWe_MP3TempFolder)
    Q_PROPERTY(QString We_DefaultProjectLocation READ We_DefaultProjectLocation WRITE SetWe_DefaultProjectLocation)
    Q_PROPERTY(QString We_DefaultISOLocation READ We_DefaultISOLocation WRITE SetWe_DefaultISOLocation)
    Q_PROPERTY(QString We_DefaultDVDVideoLocation READ We_DefaultDVDVideoLocation WRITE SetWe_DefaultDVDVideoLocation)
    Q_PROPERTY(QString We_DefaultBDVideoLocation READ We_DefaultBDVideoLocation WRITE SetWe_DefaultBDVideoLocation)
    Q_PROPERTY(bool Gen_DoNotCloseOnCompletion READ Gen_DoNotCloseOnCompletion WRITE SetGen_DoNotCloseOnCompletion)
    Q_PROPERTY(bool Gen_Eject READ Gen_Eject WRITE SetGen_Eject)
    Q_PROPERTY(bool Gen_VerifyMedia READ Gen_VerifyMedia WRITE SetGen_VerifyMedia)
    Q_PROPERTY(bool Gen_CheckUpdate READ Gen_CheckUpdate WRITE SetGen_CheckUpdate)
    Q_PROPERTY(int Gen_PollPeriodDays READ Gen_PollPeriodDays WRITE SetGen_PollPeriodDays)
    Q_PROPERTY(bool Gen_AdvancedUser READ Gen_AdvancedUser WRITE SetGen_AdvancedUser)
    Q_PROPERTY(bool Disp_OnTop READ Disp_OnTop WRITE SetDisp_OnTop)
    Q_PROPERTY(bool Disp_AutoTransparency READ Disp_AutoTransparency WRITE SetDisp_AutoTransparency)
    Q_PROPERTY(int Disp_Opacity READ Disp_Opacity WRITE SetDisp_Opacity)
    Q_PROPERTY(int Disp_TimeDelay READ Disp_TimeDelay WRITE SetDisp_TimeDelay)
    Q_PROPERTY(bool Disp_ShowDetails READ Disp_ShowDetails WRITE SetDisp_ShowDetails)
    Q_PROPERTY(bool Disp_ShowHint READ Disp_ShowHint WRITE SetDisp_ShowHint)
    Q_PROPERTY(bool Lab_PromptToEdit READ Lab_PromptToEdit WRITE SetLab_PromptToEdit)
    Q_PROPERTY(int Lab_NameChoice READ Lab_NameChoice WRITE SetLab_NameChoice)
    Q_PROPERTY(QString Lab_FixedName READ Lab_FixedName WRITE SetLab_FixedName)
    Q_PROPERTY(bool Fs_WarnOnFileChange READ Fs_WarnOnFileChange WRITE SetFs_WarnOnFileChange)
    Q_PROPERTY(bool Fs_IncludeSystem READ Fs_IncludeSystem WRITE SetFs_IncludeSystem)
    Q_PROPERTY(bool Fs_IncludeHidden READ Fs_IncludeHidden WRITE SetFs_IncludeHidden)
    Q_PROPERTY(bool Fs_AlwaysUsePathName READ Fs_AlwaysUsePathName WRITE SetFs_AlwaysUsePathName)
    Q_PROPERTY(bool Fs_PreservePathName READ Fs_PreservePathName WRITE SetFs_PreservePathName)
    Q_PROPERTY(bool Fs_IncludeIso READ Fs_IncludeIso WRITE SetFs_IncludeIso)
    Q_PROPERTY(bool Fs_IncludeJoliet READ Fs_IncludeJoliet WRITE SetFs_IncludeJoliet)
    Q_PROPERTY(bool Fs_IncludeUdf READ Fs_IncludeUdf WRITE SetFs_IncludeUdf)
    Q_PROPERTY(bool Fs_IncludeCGMS READ Fs_IncludeCGMS WRITE SetFs_IncludeCGMS)
    Q_PROPERTY(bool Fs_IncludeIsoFileVersion READ Fs_IncludeIsoFileVersion WRITE SetFs_IncludeIsoFileVersion)
    Q_PROPERTY(bool Rw_AutoErase READ Rw_AutoErase WRITE SetRw_AutoErase)
    Q_PROPERTY(bool Rw_SlowErase READ Rw_SlowErase WRITE SetRw_SlowErase)
    Q_PROPERTY(bool Log_SaveLog READ Log_SaveLog WRITE SetLog_SaveLog)
    Q_PROPERTY(bool Log_Incremental READ Log_Incremental WRITE SetLog_Incremental)
    Q_PROPERTY(QString Log_FileName READ Log_FileName WRITE SetLog_FileName)
    Q_PROPERTY(int Log_MaxLines READ Log_MaxLines WRITE SetLog_MaxLines)
    Q_PROPERTY(bool We_AnotherCopy READ We_AnotherCopy WRITE SetWe_AnotherCopy)
    Q_PROPERTY(bool We_AutoTemp READ We_AutoTemp WRITE SetWe_AutoTemp)
    Q_PROPERTY(QString We_DefaultDriveLetter READ We_DefaultDriveLetter WRITE SetWe_DefaultDriveLetter)
    Q_PROPERTY(QString We_TempFolder READ We_TempFolder WRITE SetWe_TempFolder)
    Q_PROPERTY(bool We_CacheAllFiles READ We_CacheAllFiles WRITE SetWe_CacheAllFiles)
    Q_PROPERTY(bool We_CacheNetworkFiles READ We_CacheNetworkFiles WRITE SetWe_CacheNetworkFiles)
    Q_PROPERTY(bool We_CacheRemovableMediaFiles READ We_CacheRemovableMediaFiles WRITE SetWe_CacheRemovableMediaFiles)
    Q_PROPERTY(bool We_CacheSmallFiles READ We_CacheSmallFiles WRITE SetWe_CacheSmallFiles)
    Q_PROPERTY(qlonglong We_SmallBelowSize READ We_SmallBelowSize WRITE SetWe_SmallBelowSize)
    Q_PROPERTY(bool We_WarnRestrictedProcess READ We_WarnRestrictedProcess WRITE SetWe_WarnRestrictedProcess)
    Q_PROPERTY(bool We_AllowOverburn READ We_AllowOverburn WRITE SetWe_AllowOverburn)
    Q_PROPERTY(bool Ms_UseMultisession READ Ms_UseMultisession WRITE SetMs_UseMultisession)
    Q_PROPERTY(bool Ms_EraseRw READ Ms_EraseRw WRITE SetMs_EraseRw)
    Q_PROPERTY(TMultisessionPolicy Ms_MsBehaviour READ Ms_MsBehaviour WRITE SetMs_MsBehaviour)
    Q_PROPERTY(bool Ms_ImportPreviousSession READ Ms_ImportPreviousSession WRITE SetMs_ImportPreviousSession)
    Q_PROPERTY(bool Ms_PreserveVolumeName READ Ms_PreserveVolumeName WRITE SetMs_PreserveVolumeName)
    Q_PROPERTY(TDuplicateDirBehaviour Ms_DuplicateDirBehaviour READ Ms_DuplicateDirBehaviour WRITE SetMs_DuplicateDirBehaviour)
    Q_PROPERTY(TDuplicateFileBehaviour Ms_DuplicateFileBehaviour READ Ms_DuplicateFileBehaviour WRITE SetMs_DuplicateFileBehaviour)
    Q_PROPERTY(bool Aud_AutoAdjust READ Aud_AutoAdjust WRITE SetAud_AutoAdjust)
    Q_PROPERTY(bool Aud_NoGap READ Aud_NoGap WRITE SetAud_NoGap)
    Q_PROPERTY(int Aud_SoundLevel READ Aud_SoundLevel WRITE SetAud_SoundLevel)
    Q_PROPERTY(int Aud_ShellTolerance READ Aud_ShellTolerance WRITE SetAud_ShellTolerance)
    Q_PROPERTY(QString Aud_SampleSound READ Aud_SampleSound WRITE SetAud_SampleSound)
    Q_PROPERTY(bool Aud_PlayProjectAsPlaylist READ Aud_PlayProjectAsPlaylist WRITE SetAud_PlayProjectAsPlaylist)
    Q_PROPERTY(QChar Wd_DefaultDataWriter READ Wd_DefaultDataWriter WRITE SetWd_DefaultDataWriter)
    Q_PROPERTY(QChar Wd_DefaultVideoWriter READ Wd_DefaultVideoWriter WRITE SetWd_DefaultVideoWriter)
    Q_PROPERTY(QChar Wd_DefaultAudioWriter READ Wd_DefaultAudioWriter WRITE SetWd_DefaultAudioWriter)
    Q_PROPERTY(float Wd_TargetCdFloatingSpeed READ Wd_TargetCdFloatingSpeed WRITE SetWd_TargetCdFloatingSpeed)
    Q_PROPERTY(float Wd_TargetDvdFloatingSpeed READ Wd_TargetDvdFloatingSpeed WRITE SetWd_TargetDvdFloatingSpeed)
    Q_PROPERTY(float Wd_TargetBdFloatingSpeed READ Wd_TargetBdFloatingSpeed WRITE SetWd_TargetBdFloatingSpeed)
    Q_PROPERTY(bool Wd_ShowWriterSelectionDialog READ Wd_ShowWriterSelectionDialog WRITE SetWd_ShowWriterSelectionDialog)
    Q_PROPERTY(bool Wd_HdBurn READ Wd_HdBurn WRITE SetWd_HdBurn)
    Q_PROPERTY(bool Wd_Sao READ Wd_Sao WRITE SetWd_Sao)
    Q_PROPERTY(bool Wd_WriteAsDvdRom READ Wd_WriteAsDvdRom WRITE SetWd_WriteAsDvdRom)
    Q_PROPERTY(bool Stat_Allow READ Stat_Allow WRITE SetStat_Allow)
    Q_PROPERTY(bool Se_PlaySoundEvents READ Se_PlaySoundEvents WRITE SetSe_PlaySoundEvents)
    Q_PROPERTY(QString Se_OnCompletion READ Se_OnCompletion WRITE SetSe_OnCompletion)
    Q_PROPERTY(QString Se_OnQuestion READ Se_OnQuestion WRITE SetSe_OnQuestion)
    Q_PROPERTY(QString Se_OnMediaRequired READ Se_OnMediaRequired WRITE SetSe_OnMediaRequired)
    Q_PROPERTY(QString Se_OnProblemDetected READ Se_OnProblemDetected WRITE SetSe_OnProblemDetected)
    Q_PROPERTY(QString Se_OnUpdateAvailable READ Se_OnUpdateAvailable WRITE SetSe_OnUpdateAvailable)
    Q_PROPERTY(int Sapp_CurrentPage READ Sapp_CurrentPage WRITE SetSapp_CurrentPage)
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

    bool Gen_UseSIC() const { return m_Gen_UseSIC; }
    void SetGen_UseSIC(bool value) { m_Gen_UseSIC = value; }
    int Gen_DefaultProjectType() const { return m_Gen_DefaultProjectType; }
    void SetGen_DefaultProjectType(int value) { m_Gen_DefaultProjectType = value; }
    QString Gen_QuickAccessButtons() const;
    void SetGen_QuickAccessButtons(const QString &value);
    bool Gen_CloseStarter() const { return m_Gen_CloseStarter; }
    void SetGen_CloseStarter(bool value) { m_Gen_CloseStarter = value; }
    bool We_EnableMultiInstance() const { return m_We_EnableMultiInstance; }
    void SetWe_EnableMultiInstance(bool value) { m_We_EnableMultiInstance = value; }
    bool We_ShowToolbarCaption() const { return m_We_ShowToolbarCaption; }
    void SetWe_ShowToolbarCaption(bool value) { m_We_ShowToolbarCaption = value; }
    QString We_MP3TempFolder() const;
    void SetWe_MP3TempFolder(const QString &value);
    QString We_DefaultProjectLocation() const;
    void SetWe_DefaultProjectLocation(const QString &value);
    QString We_DefaultISOLocation() const { return m_We_DefaultISOLocation; }
    void SetWe_DefaultISOLocation(const QString &value) { m_We_DefaultISOLocation = value; }
    QString We_DefaultDVDVideoLocation() const { return m_We_DefaultDVDVideoLocation; }
    void SetWe_DefaultDVDVideoLocation(const QString &value) { m_We_DefaultDVDVideoLocation = value; }
    QString We_DefaultBDVideoLocation() const { return m_We_DefaultBDVideoLocation; }
    void SetWe_DefaultBDVideoLocation(const QString &value) { m_We_DefaultBDVideoLocation = value; }
    bool Gen_DoNotCloseOnCompletion() const { return m_Gen_DoNotCloseOnCompletion; }
    void SetGen_DoNotCloseOnCompletion(bool value) { m_Gen_DoNotCloseOnCompletion = value; }
    bool Gen_Eject() const { return m_Gen_Eject; }
    void SetGen_Eject(bool value) { m_Gen_Eject = value; }
    bool Gen_VerifyMedia() const { return m_Gen_VerifyMedia; }
    void SetGen_VerifyMedia(bool value) { m_Gen_VerifyMedia = value; }
    bool Gen_CheckUpdate() const { return m_Gen_CheckUpdate; }
    void SetGen_CheckUpdate(bool value) { m_Gen_CheckUpdate = value; }
    int Gen_PollPeriodDays() const { return m_Gen_PollPeriodDays; }
    void SetGen_PollPeriodDays(int value) { m_Gen_PollPeriodDays = value; }
    bool Gen_AdvancedUser() const { return m_Gen_AdvancedUser; }
    void SetGen_AdvancedUser(bool value) { m_Gen_AdvancedUser = value; }
    bool Disp_OnTop() const { return m_Disp_OnTop; }
    void SetDisp_OnTop(bool value) { m_Disp_OnTop = value; }
    bool Disp_AutoTransparency() const { return m_Disp_AutoTransparency; }
    void SetDisp_AutoTransparency(bool value) { m_Disp_AutoTransparency = value; }
    int Disp_Opacity() const { return m_Disp_Opacity; }
    void SetDisp_Opacity(int value) { m_Disp_Opacity = value; }
    int Disp_TimeDelay() const { return m_Disp_TimeDelay; }
    void SetDisp_TimeDelay(int value) { m_Disp_TimeDelay = value; }
    bool Disp_ShowDetails() const { return m_Disp_ShowDetails; }
    void SetDisp_ShowDetails(bool value) { m_Disp_ShowDetails = value; }
    bool Disp_ShowHint() const { return m_Disp_ShowHint; }
    void SetDisp_ShowHint(bool value) { m_Disp_ShowHint = value; }
    bool Lab_PromptToEdit() const { return m_Lab_PromptToEdit; }
    void SetLab_PromptToEdit(bool value) { m_Lab_PromptToEdit = value; }
    int Lab_NameChoice() const { return m_Lab_NameChoice; }
    void SetLab_NameChoice(int value) { m_Lab_NameChoice = value; }
    QString Lab_FixedName() const { return m_Lab_FixedName; }
    void SetLab_FixedName(const QString &value) { m_Lab_FixedName = value; }
    bool Fs_WarnOnFileChange() const { return m_Fs_WarnOnFileChange; }
    void SetFs_WarnOnFileChange(bool value) { m_Fs_WarnOnFileChange = value; }
    bool Fs_IncludeSystem() const { return m_Fs_IncludeSystem; }
    void SetFs_IncludeSystem(bool value) { m_Fs_IncludeSystem = value; }
    bool Fs_IncludeHidden() const { return m_Fs_IncludeHidden; }
    void SetFs_IncludeHidden(bool value) { m_Fs_IncludeHidden = value; }
    bool Fs_AlwaysUsePathName() const { return m_Fs_AlwaysUsePathName; }
    void SetFs_AlwaysUsePathName(bool value) { m_Fs_AlwaysUsePathName = value; }
    bool Fs_PreservePathName() const { return m_Fs_PreservePathName; }
    void SetFs_PreservePathName(bool value) { m_Fs_PreservePathName = value; }
    bool Fs_IncludeIso() const { return m_Fs_IncludeIso; }
    void SetFs_IncludeIso(bool value) { m_Fs_IncludeIso = value; }
    bool Fs_IncludeJoliet() const { return m_Fs_IncludeJoliet; }
    void SetFs_IncludeJoliet(bool value) { m_Fs_IncludeJoliet = value; }
    bool Fs_IncludeUdf() const { return m_Fs_IncludeUdf; }
    void SetFs_IncludeUdf(bool value) { m_Fs_IncludeUdf = value; }
    bool Fs_IncludeCGMS() const { return m_Fs_IncludeCGMS; }
    void SetFs_IncludeCGMS(bool value) { m_Fs_IncludeCGMS = value; }
    bool Fs_IncludeIsoFileVersion() const { return m_Fs_IncludeIsoFileVersion; }
    void SetFs_IncludeIsoFileVersion(bool value) { m_Fs_IncludeIsoFileVersion = value; }
    bool Rw_AutoErase() const { return m_Rw_AutoErase; }
    void SetRw_AutoErase(bool value) { m_Rw_AutoErase = value; }
    bool Rw_SlowErase() const { return m_Rw_SlowErase; }
    void SetRw_SlowErase(bool value) { m_Rw_SlowErase = value; }
    bool Log_SaveLog() const { return m_Log_SaveLog; }
    void SetLog_SaveLog(bool value) { m_Log_SaveLog = value; }
    bool Log_Incremental() const { return m_Log_Incremental; }
    void SetLog_Incremental(bool value) { m_Log_Incremental = value; }
    QString Log_FileName() const { return m_Log_FileName; }
    void SetLog_FileName(const QString &value) { m_Log_FileName = value; }
    int Log_MaxLines() const { return m_Log_MaxLines; }
    void SetLog_MaxLines(int value) { m_Log_MaxLines = value; }
    bool We_AnotherCopy() const { return m_We_AnotherCopy; }
    void SetWe_AnotherCopy(bool value) { m_We_AnotherCopy = value; }
    bool We_AutoTemp() const { return m_We_AutoTemp; }
    void SetWe_AutoTemp(bool value) { m_We_AutoTemp = value; }
    QString We_DefaultDriveLetter() const { return m_We_DefaultDriveLetter; }
    void SetWe_DefaultDriveLetter(const QString &value) { m_We_DefaultDriveLetter = value; }
    QString We_TempFolder() const { return m_We_TempFolder; }
    void SetWe_TempFolder(const QString &value) { m_We_TempFolder = value; }
    bool We_CacheAllFiles() const { return m_We_CacheAllFiles; }
    void SetWe_CacheAllFiles(bool value) { m_We_CacheAllFiles = value; }
    bool We_CacheNetworkFiles() const { return m_We_CacheNetworkFiles; }
    void SetWe_CacheNetworkFiles(bool value) { m_We_CacheNetworkFiles = value; }
    bool We_CacheRemovableMediaFiles() const { return m_We_CacheRemovableMediaFiles; }
    void SetWe_CacheRemovableMediaFiles(bool value) { m_We_CacheRemovableMediaFiles = value; }
    bool We_CacheSmallFiles() const { return m_We_CacheSmallFiles; }
    void SetWe_CacheSmallFiles(bool value) { m_We_CacheSmallFiles = value; }
    qlonglong We_SmallBelowSize() const { return m_We_SmallBelowSize; }
    void SetWe_SmallBelowSize(qlonglong value) { m_We_SmallBelowSize = value; }
    bool We_WarnRestrictedProcess() const { return m_We_WarnRestrictedProcess; }
    void SetWe_WarnRestrictedProcess(bool value) { m_We_WarnRestrictedProcess = value; }
    bool We_AllowOverburn() const { return m_We_AllowOverburn; }
    void SetWe_AllowOverburn(bool value) { m_We_AllowOverburn = value; }
    bool Ms_UseMultisession() const { return m_Ms_UseMultisession; }
    void SetMs_UseMultisession(bool value) { m_Ms_UseMultisession = value; }
    bool Ms_EraseRw() const { return m_Ms_EraseRw; }
    void SetMs_EraseRw(bool value) { m_Ms_EraseRw = value; }
    TMultisessionPolicy Ms_MsBehaviour() const { return m_Ms_MsBehaviour; }
    void SetMs_MsBehaviour(TMultisessionPolicy value) { m_Ms_MsBehaviour = value; }
    bool Ms_ImportPreviousSession() const { return m_Ms_ImportPreviousSession; }
    void SetMs_ImportPreviousSession(bool value) { m_Ms_ImportPreviousSession = value; }
    bool Ms_PreserveVolumeName() const { return m_Ms_PreserveVolumeName; }
    void SetMs_PreserveVolumeName(bool value) { m_Ms_PreserveVolumeName = value; }
    TDuplicateDirBehaviour Ms_DuplicateDirBehaviour() const { return m_Ms_DuplicateDirBehaviour; }
    void SetMs_DuplicateDirBehaviour(TDuplicateDirBehaviour value) { m_Ms_DuplicateDirBehaviour = value; }
    TDuplicateFileBehaviour Ms_DuplicateFileBehaviour() const { return m_Ms_DuplicateFileBehaviour; }
    void SetMs_DuplicateFileBehaviour(TDuplicateFileBehaviour value) { m_Ms_DuplicateFileBehaviour = value; }
    bool Aud_AutoAdjust() const { return m_Aud_AutoAdjust; }
    void SetAud_AutoAdjust(bool value) { m_Aud_AutoAdjust = value; }
    bool Aud_NoGap() const { return m_Aud_NoGap; }
    void SetAud_NoGap(bool value) { m_Aud_NoGap = value; }
    int Aud_SoundLevel() const { return m_Aud_SoundLevel; }
    void SetAud_SoundLevel(int value) { m_Aud_SoundLevel = value; }
    int Aud_ShellTolerance() const { return m_Aud_ShellTolerance; }
    void SetAud_ShellTolerance(int value) { m_Aud_ShellTolerance = value; }
    QString Aud_SampleSound() const { return m_Aud_SampleSound; }
    void SetAud_SampleSound(const QString &value) { m_Aud_SampleSound = value; }
    bool Aud_PlayProjectAsPlaylist() const { return m_Aud_PlayProjectAsPlaylist; }
    void SetAud_PlayProjectAsPlaylist(bool value) { m_Aud_PlayProjectAsPlaylist = value; }
    QChar Wd_DefaultDataWriter() const { return m_Wd_DefaultDataWriter; }
    void SetWd_DefaultDataWriter(QChar value) { m_Wd_DefaultDataWriter = value; }
    QChar Wd_DefaultVideoWriter() const { return m_Wd_DefaultVideoWriter; }
    void SetWd_DefaultVideoWriter(QChar value) { m_Wd_DefaultVideoWriter = value; }
    QChar Wd_DefaultAudioWriter() const { return m_Wd_DefaultAudioWriter; }
    void SetWd_DefaultAudioWriter(QChar value) { m_Wd_DefaultAudioWriter = value; }
    float Wd_TargetCdFloatingSpeed() const { return m_Wd_TargetCdFloatingSpeed; }
    void SetWd_TargetCdFloatingSpeed(float value) { m_Wd_TargetCdFloatingSpeed = value; }
    float Wd_TargetDvdFloatingSpeed() const { return m_Wd_TargetDvdFloatingSpeed; }
    void SetWd_TargetDvdFloatingSpeed(float value) { m_Wd_TargetDvdFloatingSpeed = value; }
    float Wd_TargetBdFloatingSpeed() const { return m_Wd_TargetBdFloatingSpeed; }
    void SetWd_TargetBdFloatingSpeed(float value) { m_Wd_TargetBdFloatingSpeed = value; }
    bool Wd_ShowWriterSelectionDialog() const { return m_Wd_ShowWriterSelectionDialog; }
    void SetWd_ShowWriterSelectionDialog(bool value) { m_Wd_ShowWriterSelectionDialog = value; }
    bool Wd_HdBurn() const { return m_Wd_HdBurn; }
    void SetWd_HdBurn(bool value) { m_Wd_HdBurn = value; }
    bool Wd_Sao() const { return m_Wd_Sao; }
    void SetWd_Sao(bool value) { m_Wd_Sao = value; }
    bool Wd_WriteAsDvdRom() const { return m_Wd_WriteAsDvdRom; }
    void SetWd_WriteAsDvdRom(bool value) { m_Wd_WriteAsDvdRom = value; }
    bool Stat_Allow() const { return m_Stat_Allow; }
    void SetStat_Allow(bool value) { m_Stat_Allow = value; }
    bool Se_PlaySoundEvents() const { return m_Se_PlaySoundEvents; }
    void SetSe_PlaySoundEvents(bool value) { m_Se_PlaySoundEvents = value; }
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
    int Sapp_CurrentPage() const { return m_Sapp_CurrentPage; }
    void SetSapp_CurrentPage(int value) { m_Sapp_CurrentPage = value; }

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

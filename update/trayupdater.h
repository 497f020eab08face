#pragma once

// The tray updater: a non-visual component placed on a program's main window.
// When loaded it identifies the running product and prepares a tray icon, a
// borderless popup holding an HTML label, two picture lists, a timer and the
// HTTP client. CheckForUpdate runs the check of TSoftwareObject when the
// user's schedule says one is due; the reports animate the tray icon, show
// balloons and, for a newer version or a click on the icon, the popup.

#include "framework/component.h"
#include "framework/imagelist.h"
#include "framework/types.h"
#include "update/httpclient.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <mutex>

namespace zel::framework {
class TTimer;
class TForm;
class THtmlLabel;
} // namespace zel::framework

namespace zel::update {

class TSoftwareObject;
class TTrayIcon;

class TZelTrayUpdater : public framework::TComponent
{
    Q_OBJECT
    Q_PROPERTY(QObject *MiscIconImageList READ MiscIconImageListObject WRITE SetMiscIconImageListObject)
    Q_PROPERTY(bool CheckOriginal READ CheckOriginal WRITE SetCheckOriginal)
    Q_PROPERTY(QString CustomFileToCheck READ CustomFileToCheck WRITE SetCustomFileToCheck)
    Q_PROPERTY(zel::framework::TNotifyEvent OnShouldUpdate READ OnShouldUpdate WRITE SetOnShouldUpdate)

public:
    /// Becomes the active tray updater and creates the product object.
    explicit TZelTrayUpdater(framework::TComponent *AOwner = nullptr);
    ~TZelTrayUpdater() override;

    /// The most recently created instance that still exists; the worker's
    /// reports go to it.
    static TZelTrayUpdater *Active();

    // Published properties ------------------------------------------------
    /// The popup's pictures: the external list when one is assigned, else the internal one.
    framework::TPngImageList *MiscIconImageList() const;
    void SetMiscIconImageList(framework::TPngImageList *list);
    /// The tray icon's animation frames, with the same rule.
    framework::TPngImageList *TrayIconImageList() const;
    void SetTrayIconImageList(framework::TPngImageList *list);
    /// True when the file to check is the running executable; reading it
    /// stores whether CustomFileToCheck is empty.
    bool CheckOriginal();
    void SetCheckOriginal(bool value);
    QString CustomFileToCheck() const { return m_customFileToCheck; }
    void SetCustomFileToCheck(const QString &value);
    framework::TNotifyEvent OnShouldUpdate() const { return m_onShouldUpdate; }
    void SetOnShouldUpdate(const framework::TNotifyEvent &e) { m_onShouldUpdate = e; }

    /// False while a check runs and after a failed one; true once an answer arrived.
    bool ConnexionReady = false;

    /// The opaque license key sent with the hit: the string value
    /// "LicenseKey" of the current product's key when it is set (so that a
    /// packager can give one), else the one the host application gives.
    QString LicenseKey() const;
    void SetLicenseKey(const QString &value) { m_licenseKey = value; }
    /// Whether hits may be posted: false when the current product's key holds
    /// "NetUpdate_SendHit" = "FALSE" (or the number 0). Read on every check.
    bool SendHits() const;

    // Operations ------------------------------------------------------------
    /// Runs a check when forced or when IsCheckDue says one is due; answers
    /// whether a check started (none does without a current product, or
    /// while one is running).
    bool CheckForUpdate(bool ForceCheck);
    /// The receivers of the worker's reports (main thread).
    void ZTUDoCheckUpdateStarted(QObject *Sender);
    void ZTUDoCheckUpdateFailed(QObject *Sender, bool NoActiveConnexion);
    void ZTUDoUpdateDataGet(QObject *Sender, bool ShouldUpdate);

    /// The system's default locale identifier in decimal.
    QString OSLanguage() const;
    /// "Lng_LangId" of the current product's key in decimal, else OSLanguage.
    QString AppLanguage() const;
    /// The computer identifier, read from or written to
    /// "Software\SoftQrx\" "ComputerID" once and cached; null when the key
    /// cannot be opened or the stored text is no GUID. Any thread.
    QUuid GetComputerID();

    /// Release tool: prepends the running version to the update page file
    /// beside the file to check. Always true.
    bool WriteUpdateFile();
    /// The running executable, or the custom file beside it when one is set and exists.
    QString GetFileToCheck();

    int GetPollPeriod();
    void SetPollPeriod(int days);
    bool IsCheckDue();
    /// Fills the popup with the schedule options (true) or the result, and shows it.
    void ShowPanel(bool options);
    void ShowFrame(bool adjustWidth);
    void HideFrame();
    void ShowUpToDateReport();
    /// The popup's anchor clicks.
    void FrameAnchorClick(QObject *Sender, const QString &Anchor);

    /// What WriteUpdateFile shows in its modal message box; tests replace it.
    static std::function<void(const QString &)> &messageBox();

    // Internal parts (owned) ------------------------------------------------
    HttpClient HitSenderModule;
    framework::TForm *MainFrame = nullptr;
    framework::THtmlLabel *MainFrameLabel = nullptr;
    TTrayIcon *NotifyTrayIcon = nullptr;
    framework::TTimer *FrameTimer = nullptr;
    TSoftwareObject *FCurrentProduct = nullptr;
    int FPollPeriod = 0;
    bool FFrameDrawn = false;
    /// The popup's opacity, 0 (see-through) to 255; kept here because not
    /// every platform reports a window's opacity back.
    int FrameOpacity = 0;
    /// Milliseconds between two steps of the popup's fade (10).
    int fadeStepMs = 10;

signals:
    /// The worker's reports, after the receivers ran (also the hit's, which
    /// has no receiver of its own).
    void checkStarted();
    void checkFailed(bool noActiveConnexion);
    void updateDataGot(bool shouldUpdate);
    void hitSent(bool success, const QString &serverResponse);
    /// The popup has been shown with its panel complete.
    void panelShown();
    /// One step of the popup's fade-in: its opacity and top edge.
    void frameStep(int opacity, int top);

protected:
    void Loaded() override;
    void Notification(framework::TComponent *AComponent, framework::TOperation Operation) override;

private:
    void setup();
    void FrameTimerTick(QObject *Sender);
    void TrayIconClick(QObject *Sender);
    void TrayBalloonClick(QObject *Sender);
    void activateAnimatedIcon();
    void waitStep();
    void panelLines(bool options);
    QObject *MiscIconImageListObject() const;
    void SetMiscIconImageListObject(QObject *list);

    QPointer<framework::TPngImageList> m_miscExternal;
    QPointer<framework::TPngImageList> m_trayExternal;
    framework::TPngImageList *FInternal_TrayIconImageList = nullptr;
    framework::TPngImageList *FInternal_MiscIconImageList = nullptr;
    QString m_customFileToCheck;
    bool m_checkOriginal = true;
    QString m_licenseKey;
    framework::TNotifyEvent m_onShouldUpdate;
    std::mutex m_idMutex;
    QUuid FComputerUniqueId;
    bool m_setUp = false;
};

} // namespace zel::update

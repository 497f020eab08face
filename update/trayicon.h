#pragma once

// The tray updater's icon in the notification area, on Qt's tray icon, with
// animation frames from a picture list and balloon tips. Where the desktop
// has no tray (no StatusNotifierWatcher and no XEmbed tray), Qt would drop
// the balloons silently: they go to the desktop's notification service
// (org.freedesktop.Notifications on the session bus) instead, and a click on
// the notification counts as a click on the balloon.

#include "framework/component.h"
#include "framework/imagelist.h"
#include "framework/types.h"

#include <QPointer>
#include <QRect>
#include <QTimer>

class QSystemTrayIcon;

namespace zel::update {

class TTrayIcon : public framework::TComponent
{
    Q_OBJECT

public:
    enum TBalloonType { btNone, btInfo, btWarning, btError };

    explicit TTrayIcon(framework::TComponent *AOwner = nullptr);
    ~TTrayIcon() override;

    /// The animation frames; frame 0 is the still icon.
    framework::TPngImageList *Icons() const { return m_icons; }
    void SetIcons(framework::TPngImageList *list);
    /// In the notification area (with IconVisible).
    bool Active() const { return m_active; }
    void SetActive(bool value);
    bool IconVisible() const { return m_iconVisible; }
    void SetIconVisible(bool value);
    bool Animated() const { return m_animated; }
    void SetAnimated(bool value);
    /// Milliseconds between two frames (100).
    int AnimateInterval() const { return m_frameTimer.interval(); }
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value);
    framework::TNotifyEvent OnClick;
    framework::TNotifyEvent OnBalloonClick;

    /// Shows a balloon tip for `timeoutMs`; replaces one that is up.
    void BalloonHint(const QString &title, const QString &text, TBalloonType type, int timeoutMs);
    void HideBalloon();

    /// Whether the icon shows in a tray now (active, visible and a tray exists).
    bool isShown() const;
    /// Where the icon sits on the screen; empty when it is in no tray.
    QRect geometry() const;
    /// Whether balloons go to the notification service (no tray).
    static bool usesNotifications();
    int frame() const { return m_frame; }
    /// The balloon shown last and whether it is still up.
    QString balloonTitle() const { return m_balloonTitle; }
    QString balloonText() const { return m_balloonText; }
    TBalloonType balloonType() const { return m_balloonType; }
    bool balloonShowing() const { return m_balloonShowing; }
    /// The id the desktop's notification service gave the balloon now on
    /// screen (0 when there is none, or while its answer is on the way).
    uint notificationId() const { return m_notificationId; }

    /// What a user's click on the icon or on the balloon does.
    void click();
    void balloonClick();

signals:
    void balloonShown(const QString &title, const QString &text);

private:
    void update();
    void nextFrame();
    void notify(const QString &title, const QString &text, TBalloonType type, int timeoutMs);
    void closeNotification();
    Q_SLOT void notificationAction(uint id, const QString &action);
    Q_SLOT void notificationClosed(uint id, uint reason);

    QSystemTrayIcon *m_icon = nullptr;
    QPointer<framework::TPngImageList> m_icons;
    QTimer m_frameTimer;
    QTimer m_balloonTimer;
    int m_frame = 0;
    bool m_active = false;
    bool m_iconVisible = true;
    bool m_animated = false;
    QString m_hint;
    QString m_balloonTitle;
    QString m_balloonText;
    TBalloonType m_balloonType = btNone;
    bool m_balloonShowing = false;
    uint m_notificationId = 0;
    bool m_listening = false;
};

} // namespace zel::update

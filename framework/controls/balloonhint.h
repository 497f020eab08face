#pragma once

#include "framework/component.h"
#include "framework/hintwindow.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace zel::platform {
class SoundPlayer;
}

namespace zel::framework {

class TControl;
class BalloonWindow;

/// Where a balloon sits relative to the point its stem touches.
enum TBalloonPosition { bpAuto, bpLeftDown, bpRightDown, bpLeftUp, bpRightUp };

/// Options of the balloons a TBalloonHint shows through ActivateHint.
enum TBalloonOption {
    boPlaySound = 0x1, ///< showing a balloon plays its notification sound
};
Q_DECLARE_FLAGS(TBalloonOptions, TBalloonOption)

/// A balloon hint provider: a rounded balloon with a bold header and a body
/// (which may use the simple markup <B>, <I>, <U>, <BR>), whose stem points
/// at a control. Creating one makes it the application's hint window class,
/// so ordinary control hints show as balloons too.
class TBalloonHint : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(zel::framework::TBalloonPosition DefaultBalloonPosition READ DefaultBalloonPosition WRITE
                   SetDefaultBalloonPosition)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)

public:
    explicit TBalloonHint(TComponent *AOwner = nullptr);
    ~TBalloonHint() override;

    TBalloonPosition DefaultBalloonPosition() const { return m_position; }
    void SetDefaultBalloonPosition(TBalloonPosition value) { m_position = value; }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value) { m_maxWidth = value; }
    TBalloonOptions Options() const { return m_options; }
    void SetOptions(TBalloonOptions value) { m_options = value; }
    /// The notification sound: a WAV file or Qt resource path; empty (the
    /// default) plays a short tone. Played, with boPlaySound, on a player of
    /// the balloon's own, so that it never cuts off another sound.
    QString Sound() const { return m_sound; }
    void SetSound(const QString &value) { m_sound = value; }
    /// The sound device (an ALSA PCM name, "default" unless set before the
    /// first sound). Without a usable device nothing is heard or printed.
    void SetSoundDevice(const QString &device) { m_soundDevice = device; }
    /// The player of the notification sounds; null until the first one.
    platform::SoundPlayer *soundPlayer() const { return m_player.get(); }

    /// Shows a balloon pointing at control with `header` and `body`, for
    /// `visibleTime` ms (0: until cancelled), and plays the notification
    /// sound when the options ask for it. Replaces a balloon that is up.
    void ActivateHint(TControl *control, const QString &body, const QString &header, int visibleTime);
    /// Hides the balloon if one is up.
    void CancelHint();

    bool isShowing() const;
    /// What the balloon shows or showed last, and at which control.
    QString header() const { return m_header; }
    QString body() const { return m_body; }
    TControl *anchor() const;
    /// Screen rectangle of the balloon window (empty when hidden).
    QRect balloonGeometry() const;

private:
    void playSound();

    TBalloonPosition m_position = bpLeftUp;
    int m_maxWidth = 400;
    TBalloonOptions m_options;
    QString m_sound;
    QString m_soundDevice = QStringLiteral("default");
    std::unique_ptr<platform::SoundPlayer> m_player;
    QString m_header;
    QString m_body;
    QPointer<QObject> m_anchor;
    BalloonWindow *m_window = nullptr;
    QTimer m_hideTimer;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TBalloonOptions)

/// The application hint window that TBalloonHint installs (it plays no
/// sound: the options are those of ActivateHint's balloons).
class TBalloonHintWindow : public THintWindow
{
    Q_OBJECT

public:
    explicit TBalloonHintWindow(TBalloonPosition position, int maxWidth, QObject *parent = nullptr);
    ~TBalloonHintWindow() override;
    void ActivateHint(const QPoint &pos, const QString &hint) override;
    void ReleaseHint() override;
    bool isShowing() const override;

private:
    BalloonWindow *m_window;
    TBalloonPosition m_position;
    int m_maxWidth;
};

} // namespace zel::framework

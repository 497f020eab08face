#pragma once

#include "framework/component.h"
#include "framework/types.h"

#include <QStringList>
#include <QTimer>

#include <functional>

namespace zel::framework {

class TForm;
class THintWindow;

/// The application object: owns the forms, knows the main form (the first
/// one made through CreateForm), the command line and the executable, the
/// hint settings, and hooks the application's activation. It stands on a
/// QApplication that must exist first; creating it sets the global
/// `Application`, destroying it clears it.
///
///     QApplication qt(argc, argv);
///     TApplication app;
///     app.Initialize();
///     app.CreateForm<TForm_Main>(Form_Main);
///     app.Run();
class TApplication : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(int HintColor READ HintColor WRITE SetHintColor)
    Q_PROPERTY(int HintPause READ HintPause WRITE SetHintPause)
    Q_PROPERTY(int HintHidePause READ HintHidePause WRITE SetHintHidePause)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool MainFormOnTaskBar READ MainFormOnTaskBar WRITE SetMainFormOnTaskBar)
    Q_PROPERTY(zel::framework::TNotifyEvent OnActivate READ OnActivate WRITE SetOnActivate)
    Q_PROPERTY(zel::framework::TNotifyEvent OnDeactivate READ OnDeactivate WRITE SetOnDeactivate)

public:
    TApplication();
    ~TApplication() override;

    /// Prepares the application (nothing to do on this platform beyond what
    /// the constructor did; kept for the start-up order).
    void Initialize();

    /// Creates a form of class T owned by the application, stores it in
    /// reference, finishes it (Loaded, OnCreate); the first form made this
    /// way becomes the main form.
    template <class T>
    T *CreateForm(T *&reference)
    {
        reference = new T(this);
        if (!m_mainForm)
            m_mainForm = reference;
        reference->AfterConstruction();
        return reference;
    }

    /// Shows the main form and runs the event loop until Terminate.
    /// Answers the loop's exit code.
    int Run();
    /// Ends the event loop (Run returns).
    void Terminate();
    bool Terminated() const { return m_terminated; }

    /// Handles every pending event, then returns.
    void ProcessMessages();

    TForm *MainForm() const { return m_mainForm; }
    void SetMainForm(TForm *form) { m_mainForm = form; }
    /// Every existing form, in creation order.
    int FormCount() const { return static_cast<int>(m_forms.size()); }
    TForm *Forms(int index) const { return m_forms.value(index); }
    /// The form whose window is active, or null.
    TForm *ActiveForm() const;
    /// Whether one of the application's windows is active.
    bool Active() const { return m_active; }

    /// The executable's full path.
    QString ExeName() const;
    /// The command-line arguments after the program name.
    int ParamCount() const;
    /// Argument index (0 is the program itself); empty when out of range.
    QString ParamStr(int index) const;
    QStringList arguments() const;

    QString Title() const { return m_title; }
    void SetTitle(const QString &value);
    /// Background colour of hint windows.
    TColor HintColor() const { return m_hintColor; }
    void SetHintColor(TColor value) { m_hintColor = value; }
    /// Milliseconds before a hint shows (default 500).
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int value) { m_hintPause = value; }
    /// Milliseconds a hint stays up (default 2500).
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int value) { m_hintHidePause = value; }
    /// Whether hints are shown at all (default true).
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }
    /// Whether the main form carries the taskbar button (true), or a hidden
    /// application window does.
    bool MainFormOnTaskBar() const { return m_mainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool value) { m_mainFormOnTaskBar = value; }

    /// The activation hook: runs when the application becomes active, on
    /// every activation. A component that hooks it keeps the handler it
    /// found and calls it too.
    TNotifyEvent OnActivate() const { return m_onActivate; }
    void SetOnActivate(const TNotifyEvent &e) { m_onActivate = e; }
    TNotifyEvent OnDeactivate() const { return m_onDeactivate; }
    void SetOnDeactivate(const TNotifyEvent &e) { m_onDeactivate = e; }

    /// Makes the hint windows: a provider (balloon, HTML hint) installs its
    /// own factory; the last one installed is in force. Null restores the
    /// plain hint window.
    using HintWindowFactory = std::function<THintWindow *()>;
    void SetHintWindowClass(HintWindowFactory factory);
    /// Shows text as the hint of the control under the mouse at screen
    /// point pos, with the window in force; hidden after HintHidePause.
    void ActivateHint(const QPoint &pos, const QString &text);
    /// Hides the hint window if one is up.
    void CancelHint();
    /// The hint window in force (made on first use).
    THintWindow *hintWindow();

    void registerForm(TForm *form);
    void unregisterForm(TForm *form);

signals:
    void activated();
    void deactivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActive(bool active);

    QList<TForm *> m_forms;
    TForm *m_mainForm = nullptr;
    QString m_title;
    TColor m_hintColor = clInfoBk;
    int m_hintPause = 500;
    int m_hintHidePause = 2500;
    bool m_showHint = true;
    bool m_mainFormOnTaskBar = false;
    bool m_active = false;
    bool m_terminated = false;
    TNotifyEvent m_onActivate, m_onDeactivate;
    HintWindowFactory m_hintFactory;
    THintWindow *m_hintWindow = nullptr;
    QTimer *m_hintTimer = nullptr;
};

/// The one application object, null before it is made and after it is gone.
extern TApplication *Application;

} // namespace zel::framework

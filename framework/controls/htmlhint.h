#pragma once

#include "framework/component.h"
#include "framework/font.h"
#include "framework/hintwindow.h"

namespace zel::framework {

/// A hint provider that shows hints with simple markup (<B>, <I>, <U>,
/// <BR>, <FONT color>) on a vertical gradient. Creating one makes it the
/// application's hint window class (until another provider replaces it).
class THtmlHint : public TComponent
{
    Q_OBJECT

public:
    explicit THtmlHint(TComponent *AOwner = nullptr);

    TColor Color = clWhite;    ///< gradient top
    TColor ColorTo = clSilver; ///< gradient bottom
    TColor URLColor = clBlack;
    int Margin = 0;
    int MaxWidth = 0; ///< 0: no limit
    bool Ellipsis = false;
    /// The hint font (Tahoma 11 pixels in the info-text colour by default).
    TFont *HintFont() const { return m_font; }

    /// The markup turned into Qt rich text (links coloured URLColor).
    QString richText(const QString &markup) const;

private:
    TFont *m_font;
};

/// The hint window a THtmlHint installs.
class THtmlHintWindow : public THintWindow
{
    Q_OBJECT

public:
    explicit THtmlHintWindow(const THtmlHint *settings, QObject *parent = nullptr);
    ~THtmlHintWindow() override;
    void ActivateHint(const QPoint &pos, const QString &hint) override;
    void ReleaseHint() override;
    bool isShowing() const override;

private:
    class Window;
    Window *m_window;
};

} // namespace zel::framework

#pragma once

#include "framework/control.h"

namespace zel::framework {

/// Which corners of a smooth panel are rounded.
enum class PanelCorners { All, Top, Bottom, None };

/// A gradient fill with a "mirror": the upper half runs from Color to
/// ColorTo, the lower half from ColorMirror to ColorMirrorTo, which gives the
/// glassy bar look. Colours are platform colours (clNone: not drawn).
struct TGradientFill
{
    TColor Color = clNone;
    TColor ColorTo = clNone;
    TColor ColorMirror = clNone;
    TColor ColorMirrorTo = clNone;
    TColor BorderColor = clNone;
    int BorderWidth = 0;
    int Rounding = 0;
    PanelCorners RoundCorners = PanelCorners::All;
};

/// A panel painted with a vertical mirror gradient, a border and rounded
/// corners (all, top only or bottom only). The outer edge is drawn without
/// antialiasing, so that a colour-keyed window behind it shows no halo.
class TSmoothPanel : public TControl
{
    Q_OBJECT

public:
    explicit TSmoothPanel(TComponent *AOwner = nullptr);

    TGradientFill &Fill() { return m_fill; }
    const TGradientFill &Fill() const { return m_fill; }
    void SetFill(const TGradientFill &fill);

private:
    TGradientFill m_fill;
};

/// Paints `fill` into `rect`; shared by the panels and the dock captions.
void paintGradientFill(class QPainter &painter, const QRect &rect, const TGradientFill &fill, bool antialiasedEdge);

} // namespace zel::framework

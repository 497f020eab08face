#include "framework/controls/hotspot.h"

#include "framework/controls/controlwidget_p.h"

namespace zel::framework {

THotSpot::THotSpot(TComponent *AOwner)
    : TControl(AOwner, new ControlWidget([this](QPainter &p) { paint(p); }, Qt::TabFocus))
{
    widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    static_cast<ControlWidget *>(widget())->setPressAction([this] { Click(); });
}

void THotSpot::paint(QPainter &p)
{
    if (widget()->hasFocus())
        paintFocusMark(p, widget()->rect(), 6);
}

} // namespace zel::framework

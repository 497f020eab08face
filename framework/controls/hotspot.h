#pragma once

#include "framework/control.h"

namespace zel::framework {

/// An invisible button over a part of another control (a spot of a
/// picture that opens something when clicked). The mouse passes through it
/// to the control below, which keeps its own cursor, hint and click; the
/// keyboard reaches it by Tab: it then shows the focus mark, and Enter or
/// Space runs OnClick. Assistive technology sees a button named by its
/// Hint (or Caption) that can be pressed.
class THotSpot : public TControl
{
    Q_OBJECT

public:
    explicit THotSpot(TComponent *AOwner = nullptr);

    void paint(class QPainter &painter);
};

} // namespace zel::framework

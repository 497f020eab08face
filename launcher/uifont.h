#pragma once

#include <QString>

namespace zel::launcher {

/// The family the window definition writes its texts in.
inline constexpr const char *kUiFontFamily = "Tahoma";

/// Makes "Tahoma" resolve to a font with its metrics, so that the captions
/// wrap where they were written to: the installed family when there is one,
/// else the free metric-compatible one of Debian's fonts-wine (its regular
/// face, loaded from its file), else the installed sans-serif family whose
/// widths come closest, as a substitute. Needs the GUI application; runs
/// once.
void provideUiFont();

/// The family "Tahoma" resolves to after provideUiFont.
QString uiFontFamily();

} // namespace zel::launcher

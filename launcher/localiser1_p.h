#pragma once

#include <QStringList>

namespace zel::localisation {
class TLocaliser;
}

namespace zel::launcher {

/// Sets the main window's localiser up as the window definition streams
/// it: its settings, its property rules and its stored strings (the
/// catalogue's texts and windowTexts as in-code strings, the window's own
/// component strings).
void defineLocaliser1(localisation::TLocaliser *L, const QStringList &windowTexts);

} // namespace zel::launcher

#pragma once

// The catalogue of the launcher's 21 tasks and the locators of the suite's
// programs. The locators read the install locations that the programs'
// installers leave in the registry, every call anew.

#include <QString>
#include <QStringList>

namespace zel::launcher {

/// Builds StarterGroups: five groups in category order with their items,
/// every text through the in-code lookup, then UpdateTranslation. A task
/// whose suite program is not installed gets the host program that
/// programs.ini or the built-in table gives it (launcher/hostprograms.h).
void BuildStarterCatalogue();
/// Frees StarterGroups with every group and item.
void FreeStarterCatalogue();
/// The 21 task keys in table order ("CREATEDATA" first), known without
/// building the catalogue.
QStringList StarterCatalogueKeys();
/// Every text the catalogue passes through the in-code lookup, in table
/// order, each once: the captions (and Extras' download captions) and the
/// descriptions; what the launcher's localiser holds as in-code strings.
QStringList StarterCatalogueTexts();

/// Folders of the suite's programs (empty when unknown).
QString GetSuiteFolder();
QString GetTwinmarkFolder();
QString GetSpindleFolder();
QString GetSavewellFolder();
QString GetWipewellFolder();

/// Executable locators (TGetEXEProc).
QString GetManagerEXE();
QString GetTunerEXE();
QString GetLayerkitSetupEXE();
QString GetTwinmarkEXE();
QString GetSpindleEXE();
QString GetSavewellEXE();
QString GetWipewellEXE();
QString GetProbewiseEXE();
QString GetSlidecraftEXE();
QString GetReelshiftEXE();
QString GetClipkeepEXE();
QString GetDisctransEXE();

/// The path helpers the locators use, with Windows separators.
namespace paths {
/// folder + name, with one "\" between them; the bare name for an empty folder.
QString join(const QString &folder, const QString &name);
/// Drops one trailing "\" or "/".
QString lessOneTrailingSeparator(const QString &path);
/// The text before the last "\", "/" or ":"; empty when there is none.
QString directoryPart(const QString &path);
/// A bare drive exists when its type is known; any other path when a
/// search for exactly it finds a directory (so "x\" never exists).
bool exists(const QString &path);
} // namespace paths

} // namespace zel::launcher

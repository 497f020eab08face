#pragma once

// The launcher's tasks: one TStarterItem per task, grouped by category into
// TStarterItemGroup lists, all held by the one TStarterItemGroups list
// StarterGroups, which also turns a category into tiles on the main window.

#include "platform/windows.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace zel::framework {
class TControl;
class TBalloonHint;
class TPngImageList;
} // namespace zel::framework

namespace zel::update {
struct TZelProduct;
}

namespace zel::launcher {

/// The category of a task; the first five are the dock items by index.
enum E_StarterGroup { Sg_Data, Sg_Video, Sg_Audio, Sg_Tools, Sg_Extras, Sg_All };

/// Finds the executable of one suite program; may answer an empty path or a
/// bare file name when the program cannot be found.
using TGetEXEProc = QString (*)();

/// One task of the launcher: how to find its program, which switches select
/// the task, what its tile shows, and which page to open when the program is
/// not installed.
class TStarterItem : public QObject
{
    Q_OBJECT

public:
    /// Stores the arguments, then decides once whether the program is
    /// installed and which product it belongs to.
    TStarterItem(const QString &Ref, const QString &Name, TGetEXEProc GetEXEProc, const QString &CmdLine,
                 const QString &URL, const QString &Decription);

    /// Name of the tile picture: "IMG_START_" + key when installed, else
    /// "IMG_DOWNLOAD_" + key.
    QString Picture() const;
    /// The task's web page: "http://" + web host + "/products/" + URL + "?from=starter_v5".
    QString FullFURL() const;
    /// The tile's click handler: plays the click sound, then opens the web
    /// page, brings the running program forward or starts it, then reloads
    /// the suite settings and closes the launcher when they ask for it.
    void Execute(QObject *Sender);

    QString FOriginalName;
    QString FTranslatedName;
    QString FCmdLine;
    QString FRef;
    QString FURL;
    QString FOriginalDecription;
    QString FTranslatedDescription;
    TGetEXEProc FGetEXEProc = nullptr;
    bool FInstalled = false;
    const update::TZelProduct *FProductInfo = nullptr;
    /// A host program that does the task when the suite's program is not
    /// installed: its full path, then its arguments (FInstalled is then
    /// true). Empty for the suite's own program. Set by the catalogue.
    QStringList FHostProgram;

private:
    /// The window of the item's program that runs now: one of its host
    /// program, else one titled with its product's name; kNoWindow if none.
    platform::WindowHandle ProgramWindow() const;
    bool ActivateIfRunning();
    /// Waits, with the main window disabled, until the program started as
    /// `pid` shows its window (for a host program: or has ended).
    void WaitForProgramWindow(pid_t pid);
};

/// The items of one category (owns them).
class TStarterItemGroup
{
public:
    TStarterItemGroup() = default;
    TStarterItemGroup(const TStarterItemGroup &) = delete;
    TStarterItemGroup &operator=(const TStarterItemGroup &) = delete;

    void Add(TStarterItem *item) { m_items.emplace_back(item); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TStarterItem *Items(int index) const { return m_items.at(index).get(); }

    E_StarterGroup StarterGroup = Sg_All;

private:
    std::vector<std::unique_ptr<TStarterItem>> m_items;
};

/// Number of position slots of a row of the tile layout table.
inline constexpr int kTileSlots = 7;
/// Tile positions (left, top in the main window) for a group of `count`
/// items; all slots are 0, 0 for counts without a row (only 4 and 5 have one).
std::array<QPoint, kTileSlots> tileLayout(int count);
/// Size of a tile.
inline constexpr int kTileWidth = 160;
inline constexpr int kTileHeight = 120;
/// Duration of a tile's show and hide animation.
inline constexpr int kTileAnimationMs = 60;

/// All groups, the category on screen and the balloon that shows tile
/// descriptions. The group at position i is the group of category i.
class TStarterItemGroups : public QObject
{
    Q_OBJECT

public:
    TStarterItemGroups() = default;

    void Add(TStarterItemGroup *group) { m_groups.emplace_back(group); }
    int Count() const { return static_cast<int>(m_groups.size()); }
    TStarterItemGroup *Items(int index) const { return m_groups.at(index).get(); }

    /// Replaces the tiles on Comp by those of StarterGroup (nothing at all
    /// when that category is already shown): old tiles collapse one after
    /// another, new ones expand one after another, 60 ms each.
    bool PutStartAppTableToComp(framework::TControl *Comp, framework::TPngImageList *ImgList,
                                framework::TPngImageList *HotImgList, E_StarterGroup StarterGroup,
                                framework::TBalloonHint *Balloon);
    /// Passes every caption and description through the in-code lookup.
    void UpdateTranslation();
    /// Tile mouse handlers: focus sound and balloon in, balloon out.
    void DoMouseEnter(QObject *Sender);
    void DoMouseLeave(QObject *Sender);

    E_StarterGroup currentStarterGroup() const { return FCurrentStarterGroup; }
    framework::TBalloonHint *balloon() const { return FBalloon; }

private:
    framework::TBalloonHint *FBalloon = nullptr;
    E_StarterGroup FCurrentStarterGroup = Sg_All;
    std::vector<std::unique_ptr<TStarterItemGroup>> m_groups;
};

/// The one list of groups, built at module start-up (null before and after).
extern TStarterItemGroups *StarterGroups;

/// Whether a file (not a folder) exists at a Windows or host path, links
/// followed; an empty path is no file, a bare name is looked for in the
/// current directory. The installed test of a starter item.
bool programFileExists(const QString &path);

/// Plays a sound resource asynchronously when the system has a wave output
/// device; nothing otherwise.
void playSoundResource(const QString &name);

} // namespace zel::launcher

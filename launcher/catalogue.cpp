#include "launcher/catalogue.h"

#include "launcher/hostprograms.h"
#include "launcher/starteritem.h"
#include "localisation/in_code_lookup.h"

namespace zel::launcher {

using localisation::in_code_lookup;

namespace {
/// One task of the first four groups.
struct TaskRow {
    const char *key;
    const char *caption;
    const char *description;
    const char *page;
    const char *switches;
    TGetEXEProc locator;
};

/// One Extras task: a caption for the installed program, one for download.
struct ExtraRow {
    const char *key;
    const char *caption;
    const char *downloadCaption;
    const char *description;
    const char *page;
    TGetEXEProc locator;
};

constexpr auto kDiscwright = "discwright/discwright.php";
constexpr auto kProbewise = "probewise/probewise.php";
constexpr auto kTwinmark = "Twinmark/twinmark.php";

const TaskRow kData[] = {
    {"CREATEDATA", "Create a Data disk", "Start a data project to backup your music, video, data files...", kDiscwright,
     "/ptype=data", GetManagerEXE},
    {"MULTISESSION", "Start/continue a multisession disc",
     "Start a new multisession project or import previous session from existing disc to add more data files...",
     kDiscwright, "/ptype=MULTISESSION", GetManagerEXE},
    {"SCHEDULER", "Schedule a backup", "Schedule a backup to keep important data", kProbewise, "", GetSavewellEXE},
    {"CREATEISO", "Create an ISO image", "Create an ISO image using your own files", kDiscwright, "/ptype=createiso",
     GetManagerEXE},
    {"BURNISO", "Burn an ISO image", "Load an ISO image file then burn it", kDiscwright, "/ptype=burniso",
     GetManagerEXE},
};

const TaskRow kVideo[] = {
    {"COPYDVD", "Copy a DVD Video", "Do a perfect copy of your DVD Video discs", kTwinmark, "", GetTwinmarkEXE},
    {"CREATEDVD", "Burn a DVD Video", "Create your own DVD Video structure then burn it", kDiscwright,
     "/ptype=videodvd", GetManagerEXE},
    {"COPYBLURAY", "Copy a Blu-ray Video", "Do a perfect copy of your Blu-ray Video discs", kTwinmark, "",
     GetTwinmarkEXE},
    {"CREATEBLURAY", "Burn a Blu-ray Video", "Create your own Blu-ray Video structure then burn it", kDiscwright,
     "/ptype=videobluray", GetManagerEXE},
};

const TaskRow kAudio[] = {
    {"CREATEAUDIO", "Create an Audio CD", "Create an Audio CD using your music files", kDiscwright, "/ptype=audiocd",
     GetManagerEXE},
    {"PLAYAUDIO", "Play multimedia files", "Play your multimedia files with our home made player",
     "spindle/spindle.php", "", GetSpindleEXE},
    {"COPYAUDIO", "Copy an Audio CD", "Do a perfect copy of your Audio CD discs", kTwinmark, "profilename=Audio CD",
     GetTwinmarkEXE},
    {"CREATEMP3", "Create an MP3 disc",
     "Convert and burn your favorite music in high quality MP3 format to play them anywhere (audio car unit, "
     "DivX\u00ae player, Playstation\u00ae 3, XBOX\u00ae 360...)",
     kDiscwright, "/ptype=audiomp3", GetManagerEXE},
};

const TaskRow kTools[] = {
    {"WIPEWELL", "Erase a disc", "Launch Zel Wipewell to format your discs", kDiscwright, "", GetWipewellEXE},
    {"PROBEWISE", "Get disc and burner informations",
     "Retrieve a lot of usefull informations about your discs and burners", kProbewise, "", GetProbewiseEXE},
    {"TUNER", "Change general settings", "Modify Discwright settings (interface and burn engine)", kDiscwright, "",
     GetTunerEXE},
    {"LAYERKIT", "Check burn driver", "Check burn layer status and send some commands to your burner", kDiscwright, "",
     GetLayerkitSetupEXE},
};

const ExtraRow kExtras[] = {
    {"REELSHIFT", "Convert your movies to DVD", "Download Reelshift",
     "Convert your favorite videos (AVI, MKV, MPEG2, MOV, MP4...) to DVD Video compatible with any DVD home players",
     "reelshift/", GetReelshiftEXE},
    {"SLIDECRAFT", "Create a slideshow with your photos", "Download Slidecraft",
     "Bring your photos to life by creating a slideshow with your favorite photos", "slidecraft/slidecraft.php",
     GetSlidecraftEXE},
    {"CLIPKEEP", "Edit your AVCHD videos", "Download Clipkeep",
     "Check and organize your AVCHD videos from HD camcorder", "clipkeep/clipkeep.php", GetClipkeepEXE},
    {"DISCTRANS", "Convert your Blu-ray videos", "Download Disctrans",
     "Convert your favorite Blu-ray discs to another format readable by a lot of devices (like DivX\u00ae player, "
     "Playstation\u00ae 3, XBox\u00ae 360, iPhone\u00ae, iPad\u00ae, iPod\u00ae...)",
     "disctrans/disctrans.php", GetDisctransEXE},
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

/// Gives an item whose suite program is not installed the host program
/// that stands in for it, if there is one: the item then counts as
/// installed.
TStarterItem *withHostProgram(TStarterItem *item, const QStringList &hostProgram)
{
    if (!item->FInstalled && !hostProgram.isEmpty()) {
        item->FHostProgram = hostProgram;
        item->FInstalled = true;
    }
    return item;
}

template <size_t N>
TStarterItemGroup *taskGroup(E_StarterGroup category, const TaskRow (&rows)[N], const HostPrograms &hosts)
{
    auto *group = new TStarterItemGroup;
    group->StarterGroup = category;
    for (const TaskRow &row : rows) {
        const QString caption = in_code_lookup(text(row.caption));
        const QString description = in_code_lookup(text(row.description));
        auto *item =
            new TStarterItem(text(row.key), caption, row.locator, text(row.switches), text(row.page), description);
        group->Add(withHostProgram(item, hosts.command(item->FRef)));
    }
    return group;
}
} // namespace

void BuildStarterCatalogue()
{
    FreeStarterCatalogue();
    // The host programs' table is read once: like the suite's programs,
    // what stands in for them is decided at start-up.
    const HostPrograms hosts = HostPrograms::fromPrefix();
    StarterGroups = new TStarterItemGroups;
    StarterGroups->Add(taskGroup(Sg_Data, kData, hosts));
    StarterGroups->Add(taskGroup(Sg_Video, kVideo, hosts));
    StarterGroups->Add(taskGroup(Sg_Audio, kAudio, hosts));
    StarterGroups->Add(taskGroup(Sg_Tools, kTools, hosts));

    auto *extras = new TStarterItemGroup;
    extras->StarterGroup = Sg_Extras;
    for (const ExtraRow &row : kExtras) {
        const bool ownProgram = programFileExists(row.locator());
        const QStringList hostProgram = ownProgram ? QStringList() : hosts.command(text(row.key));
        const QString caption = in_code_lookup(text(row.caption));
        const QString download = in_code_lookup(text(row.downloadCaption));
        const QString description = in_code_lookup(text(row.description));
        auto *item = new TStarterItem(text(row.key), ownProgram || !hostProgram.isEmpty() ? caption : download,
                                      row.locator, QString(), text(row.page), description);
        extras->Add(withHostProgram(item, hostProgram));
    }
    StarterGroups->Add(extras);
    StarterGroups->UpdateTranslation();
}

QStringList StarterCatalogueKeys()
{
    QStringList keys;
    auto add = [&keys](const auto &rows) {
        for (const auto &row : rows)
            keys << text(row.key);
    };
    add(kData);
    add(kVideo);
    add(kAudio);
    add(kTools);
    add(kExtras);
    return keys;
}

QStringList StarterCatalogueTexts()
{
    QStringList texts;
    auto add = [&texts](const char *utf8) {
        if (!texts.contains(text(utf8)))
            texts << text(utf8);
    };
    auto addTasks = [&add](const auto &rows) {
        for (const TaskRow &row : rows) {
            add(row.caption);
            add(row.description);
        }
    };
    addTasks(kData);
    addTasks(kVideo);
    addTasks(kAudio);
    addTasks(kTools);
    for (const ExtraRow &row : kExtras) {
        add(row.caption);
        add(row.downloadCaption);
        add(row.description);
    }
    return texts;
}

void FreeStarterCatalogue()
{
    delete StarterGroups;
    StarterGroups = nullptr;
}

} // namespace zel::launcher

// The main window's localiser as its window definition sets it up.

#include "launcher/catalogue.h"
#include "launcher/localiser1_p.h"
#include "localisation/localiser.h"

namespace zel::launcher {

using namespace zel::localisation;

namespace {
// What the window's tray updater shows through the in-code lookup: its
// balloons and the lines of its popup.
const char *const kTrayTexts[] = {
    "Zel Software Updater",
    "Checking for a new %s version...",
    "No active connection found",
    "Please, verify your internet connection or firewall settings",
    "You have the last %s version available",
    "Click here to change your update setting",
    "Options",
    "Retry",
    "Choose your update period:",
    "On every use",
    "Once a week",
    "Once a month",
    "{soft_name,soft_version}{soft_name} : You have the last version ({soft_version})",
    "{soft_name,soft_version}{soft_name} : A new version ({soft_version}) is available",
    "Download...",
};
} // namespace

void defineLocaliser1(TLocaliser *L, const QStringList &windowTexts)
{
    L->set_revision(6);
    L->set_folder_name(QStringLiteral("Lang"));
    L->set_folder_origin(SP_EXELOCATION);
    L->set_file_prefix(QStringLiteral("STARTER_"));
    L->set_reg_key(QStringLiteral("\\Software\\Zel\\Discwright\\5.0\\Starter"));
    L->set_auto_load(false);
    L->prop_list()->SetDefaultProps();

    // Every text the launcher shows from code, at the current revision:
    // the catalogue's, the window's and its tray updater's.
    QStringList texts = StarterCatalogueTexts();
    QStringList more = windowTexts;
    for (const char *t : kTrayTexts)
        more << QString::fromUtf8(t);
    for (const QString &t : more) {
        if (!texts.contains(t))
            texts << t;
    }
    for (const QString &t : texts)
        L->in_code()->direct_add(t);

    // The window's own strings from earlier revisions; the component scan
    // revives those whose component still carries them.
    struct CompRow {
        const char *key, *original;
        int revision;
    };
    static const CompRow kComps[] = {
        {"Form_Main.Font",
         "Charset=1|Color=-16777208|Height=-11|Name=Tahoma|Orientation=0|Pitch=fpDefault|Size=8|Style=|Quality="
         "fqDefault",
         1},
        {"Form_Main.AdvReflectionImage17.Hint", "Close Discwright starter", 1},
        {"Form_Main.Img_Background.Hint", "Visit Zel web site...", 2},
    };
    for (const CompRow &row : kComps) {
        TStored_string *s = L->in_comps()->direct_add(QString::fromLatin1(row.key));
        s->set_original(QString::fromLatin1(row.original));
        s->set_revision(row.revision);
        s->set_obsolete(true);
    }
}

} // namespace zel::launcher

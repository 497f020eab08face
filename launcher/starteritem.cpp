#include "launcher/starteritem.h"

#include "framework/controls/balloonhint.h"
#include "framework/controls/glowbutton.h"
#include "framework/imagelist.h"
#include "localisation/in_code_lookup.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "update/products.h"

#include <QFileInfo>
#include <QPointer>

namespace zel::launcher {

using framework::TBalloonHint;
using framework::TComponent;
using framework::TControl;
using framework::TGlowButton;
using framework::TPngImageList;

TStarterItemGroups *StarterGroups = nullptr;

namespace {
/// Every component owned by root, directly or below, each owner before
/// what it owns.
void collectOwned(const TComponent *root, QList<QPointer<TComponent>> &out)
{
    for (TComponent *c : root->components()) {
        out.append(c);
        collectOwned(c, out);
    }
}
} // namespace

bool programFileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString host = platform::hostPath(path);
    return !host.isEmpty() && QFileInfo(host).isFile();
}

void playSoundResource(const QString &name)
{
    if (platform::waveOutDeviceCount() > 0)
        platform::playWavFileAsync(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"));
}

TStarterItem::TStarterItem(const QString &Ref, const QString &Name, TGetEXEProc GetEXEProc, const QString &CmdLine,
                           const QString &URL, const QString &Decription)
    : FOriginalName(Name)
    , FTranslatedName(Name)
    , FCmdLine(CmdLine)
    , FRef(Ref)
    , FURL(URL)
    , FOriginalDecription(Decription)
    , FTranslatedDescription(Decription)
    , FGetEXEProc(GetEXEProc)
{
    if (FGetEXEProc) {
        FProductInfo = update::FindProductByExeName(FGetEXEProc());
        FInstalled = programFileExists(FGetEXEProc());
    }
}

QString TStarterItem::Picture() const
{
    return (FInstalled ? QStringLiteral("IMG_START_") : QStringLiteral("IMG_DOWNLOAD_")) + FRef;
}

QString TStarterItem::FullFURL() const
{
    return update::makerWebBase() + QStringLiteral("/products/") + FURL + QStringLiteral("?from=starter_v5");
}

std::array<QPoint, kTileSlots> tileLayout(int count)
{
    std::array<QPoint, kTileSlots> row{};
    if (count == 4)
        row = {QPoint(230, 60), QPoint(420, 160), QPoint(230, 260), QPoint(50, 160)};
    else if (count == 5)
        row = {QPoint(345, 70), QPoint(415, 190), QPoint(230, 260), QPoint(42, 190), QPoint(135, 70)};
    return row;
}

bool TStarterItemGroups::PutStartAppTableToComp(TControl *Comp, TPngImageList *ImgList, TPngImageList *HotImgList,
                                                E_StarterGroup StarterGroup, TBalloonHint *Balloon)
{
    if (StarterGroup == FCurrentStarterGroup)
        return false;
    FBalloon = Balloon;

    QList<QPointer<TComponent>> owned;
    collectOwned(Comp, owned);
    for (const QPointer<TComponent> &c : owned) {
        auto *tile = qobject_cast<TGlowButton *>(c.data());
        if (!tile)
            continue;
        tile->AnimateHide(kTileAnimationMs);
        delete tile;
    }

    if (StarterGroup < 0 || StarterGroup >= Count())
        return false;
    const TStarterItemGroup *group = Items(StarterGroup);
    const auto layout = tileLayout(group->Count());
    for (int i = 0; i < group->Count(); ++i) {
        TStarterItem *item = group->Items(i);
        auto *tile = new TGlowButton(Comp);
        tile->SetVisible(false);
        tile->SetCaption(item->FTranslatedName);
        tile->Font()->SetSize(10);
        tile->Font()->SetStyle(tile->Font()->Style() | framework::fsBold);
        tile->SetAutoSize(false);
        tile->SetImages(ImgList);
        tile->SetHotImages(HotImgList);
        tile->SetImageIndex(ImgList ? ImgList->IndexOf(item->Picture()) : -1);
        tile->SetTransparent(true);
        tile->SetLayout(framework::blGlyphTopAdjusted);
        tile->ColorHot = tile->ColorHotTo = tile->ColorMirrorHot = tile->ColorMirrorHotTo = framework::clNone;
        tile->SetCursor(framework::crHandPoint);
        tile->SetFocusType(framework::ftNone);
        tile->SetParent(Comp);
        const QPoint at = i < kTileSlots ? layout[i] : QPoint();
        tile->SetBounds(at.x(), at.y(), kTileWidth, kTileHeight);
        tile->SetShowHint(false);
        tile->SetHint(item->FTranslatedDescription);
        tile->SetOnClick({[item](QObject *sender) { item->Execute(sender); }});
        tile->SetOnMouseEnter({[this](QObject *sender) { DoMouseEnter(sender); }});
        tile->SetOnMouseLeave({[this](QObject *sender) { DoMouseLeave(sender); }});
        // Keyboard focus shows the balloon as the mouse does.
        tile->SetOnEnter({[this](QObject *sender) { DoMouseEnter(sender); }});
        tile->SetOnExit({[this](QObject *sender) { DoMouseLeave(sender); }});
        tile->AnimateShow(kTileAnimationMs);
    }
    FCurrentStarterGroup = StarterGroup;
    return true;
}

void TStarterItemGroups::UpdateTranslation()
{
    for (const auto &group : m_groups) {
        for (int i = 0; i < group->Count(); ++i) {
            TStarterItem *item = group->Items(i);
            item->FTranslatedName = localisation::in_code_lookup(item->FOriginalName);
            item->FTranslatedDescription = localisation::in_code_lookup(item->FOriginalDecription);
        }
    }
}

void TStarterItemGroups::DoMouseEnter(QObject *Sender)
{
    playSoundResource(QStringLiteral("WAV_FOCUS"));
    auto *tile = qobject_cast<TControl *>(Sender);
    if (FBalloon && tile)
        FBalloon->ActivateHint(tile, tile->Hint(), tile->Caption() + QStringLiteral(" :"), 15000);
}

void TStarterItemGroups::DoMouseLeave(QObject *Sender)
{
    if (FBalloon)
        FBalloon->CancelHint();
}

} // namespace zel::launcher

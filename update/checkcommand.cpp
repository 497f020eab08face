#include "update/checkcommand.h"

#include "update/productkey_p.h"
#include "update/products.h"
#include "update/softwareobject.h"
#include "update/trayicon.h"
#include "update/trayupdater.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QThread>
#include <QWidget>

#include "framework/form.h"

namespace zel::update {

namespace {

QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

void runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace

bool wantsUpdateCheck(const QStringList &args)
{
    return args.contains(QStringLiteral("--check-for-update"));
}

int runUpdateCheckCommand(TZelTrayUpdater *tray, const QStringList &args, QTextStream &out)
{
    const TZelProduct *product = GetCurrentProduct();
    if (!tray || !product) {
        out << "check failed: this program is not a known product" << Qt::endl;
        return 2;
    }
    // The answer is stored, and compared, only under an existing versioned
    // key; a first run on a new installation makes it, as the suite's
    // settings would.
    openCurrentProductKey(platform::RegAccess::Create);
    enum { Pending, UpToDate, Newer, Failed } result = Pending;
    QObject::connect(tray, &TZelTrayUpdater::updateDataGot, tray,
                     [&](bool) { result = tray->FCurrentProduct->UpToDate() ? UpToDate : Newer; });
    QObject::connect(tray, &TZelTrayUpdater::checkFailed, tray, [&](bool) { result = Failed; });
    if (!tray->CheckForUpdate(true)) {
        out << "check failed: no check could be started" << Qt::endl;
        return 2;
    }
    // The worker's connect and low-speed time-outs bound the wait; the
    // hit follows the result and is waited for too, so that it is sent.
    runEventsUntil([&] { return tray->FCurrentProduct->WebUpdaterThread == nullptr; }, 10 * 60 * 1000);
    const QString version = tray->FCurrentProduct->Version();
    switch (result) {
    case UpToDate:
        out << "up to date: " << product->ProductName << ' ' << version << Qt::endl;
        break;
    case Newer:
        out << "newer version available: " << tray->FCurrentProduct->LastWebVersion() << " (running " << version << ')'
            << Qt::endl;
        break;
    default:
        out << "check failed: no answer from " << GetProductUpdatePageURL(product) << Qt::endl;
        break;
    }
    bool ok = false;
    const int waitSeconds = optionValue(args, QStringLiteral("--wait")).toInt(&ok);
    const int waitMs = (ok && waitSeconds >= 0 ? waitSeconds : 10) * 1000;
    if (waitMs > 0) {
        const QString panel = optionValue(args, QStringLiteral("--panel"));
        if (panel == QLatin1String("options"))
            tray->ShowPanel(true);
        else if (panel == QLatin1String("result"))
            tray->ShowPanel(false);
        else if (panel == QLatin1String("click"))
            tray->NotifyTrayIcon->balloonClick();
        // Until the popup, once shown, is closed by one of its links.
        QWidget *popup = tray->MainFrame ? tray->MainFrame->widget() : nullptr;
        bool shown = popup && popup->isVisible();
        runEventsUntil(
            [&] {
                shown = shown || (popup && popup->isVisible());
                return shown && !popup->isVisible() && tray->FrameOpacity == 0;
            },
            waitMs);
    }
    return result == UpToDate ? 0 : result == Newer ? 1 : 2;
}

} // namespace zel::update

#include "update/trayupdater.h"

#include "framework/application.h"
#include "framework/controls/htmllabel.h"
#include "framework/form.h"
#include "framework/imagelist.h"
#include "framework/timer.h"
#include "localisation/in_code_lookup.h"
#include "localisation/system_helpers.h"
#include "platform/debugout.h"
#include "platform/guid.h"
#include "platform/locale.h"
#include "platform/shell.h"
#include "update/productkey_p.h"
#include "update/products.h"
#include "update/softwareobject.h"
#include "update/trayicon.h"
#include "update/updatepage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace zel::update {

using framework::TPngImageList;
using localisation::in_code_lookup;
using platform::RegAccess;

namespace {

QPointer<TZelTrayUpdater> &activeInstance()
{
    static QPointer<TZelTrayUpdater> active;
    return active;
}

// The popup's width before its first panel (the lines place their right-hand
// links by it; the label then sizes the popup).
constexpr int kFirstFrameWidth = 300;

const QString kTitle = QStringLiteral("Zel Software Updater");
const QString kPollPeriodValue = QStringLiteral("Gen_PollPeriodDays");
const QString kLastCheckValue = QStringLiteral("NetUpdate_LastCheck");

QString lookup(const char *text)
{
    return in_code_lookup(QString::fromUtf8(text));
}

} // namespace

TZelTrayUpdater::TZelTrayUpdater(framework::TComponent *AOwner) : framework::TComponent(AOwner)
{
    activeInstance() = this;
    FComputerUniqueId = QUuid();
    FCurrentProduct = new TSoftwareObject(this);
}

TZelTrayUpdater::~TZelTrayUpdater()
{
    Destroying();
    // The worker goes first: it uses the HTTP client and reports here.
    FCurrentProduct->StopWorker();
    if (NotifyTrayIcon) {
        NotifyTrayIcon->OnClick = {};
        NotifyTrayIcon->OnBalloonClick = {};
        NotifyTrayIcon->SetActive(false);
        NotifyTrayIcon->SetIconVisible(false);
        delete NotifyTrayIcon;
        NotifyTrayIcon = nullptr;
    }
    m_miscExternal = nullptr;
    m_trayExternal = nullptr;
    delete FInternal_TrayIconImageList;
    delete FInternal_MiscIconImageList;
    FInternal_TrayIconImageList = FInternal_MiscIconImageList = nullptr;
    if (HitSenderModule.Connected())
        HitSenderModule.Disconnect();
    delete MainFrame;
    MainFrame = nullptr;
    MainFrameLabel = nullptr;
    delete FCurrentProduct;
    FCurrentProduct = nullptr;
}

TZelTrayUpdater *TZelTrayUpdater::Active()
{
    return activeInstance().data();
}

std::function<void(const QString &)> &TZelTrayUpdater::messageBox()
{
    // A plain modal message box, untranslated.
    static std::function<void(const QString &)> box = [](const QString &text) {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QMessageBox::information(nullptr, QCoreApplication::applicationName(), text);
    };
    return box;
}

// Properties ----------------------------------------------------------------

TPngImageList *TZelTrayUpdater::MiscIconImageList() const
{
    return m_miscExternal ? m_miscExternal.data() : FInternal_MiscIconImageList;
}

void TZelTrayUpdater::SetMiscIconImageList(TPngImageList *list)
{
    m_miscExternal = list;
    if (list)
        list->FreeNotification(this);
    if (MainFrameLabel)
        MainFrameLabel->SetImages(MiscIconImageList());
}

TPngImageList *TZelTrayUpdater::TrayIconImageList() const
{
    return m_trayExternal ? m_trayExternal.data() : FInternal_TrayIconImageList;
}

void TZelTrayUpdater::SetTrayIconImageList(TPngImageList *list)
{
    m_trayExternal = list;
    if (list)
        list->FreeNotification(this);
}

QObject *TZelTrayUpdater::MiscIconImageListObject() const
{
    return m_miscExternal.data();
}

void TZelTrayUpdater::SetMiscIconImageListObject(QObject *list)
{
    SetMiscIconImageList(qobject_cast<TPngImageList *>(list));
}

bool TZelTrayUpdater::CheckOriginal()
{
    m_checkOriginal = m_customFileToCheck.isEmpty();
    return m_checkOriginal;
}

void TZelTrayUpdater::SetCheckOriginal(bool value)
{
    m_checkOriginal = value;
    if (value)
        m_customFileToCheck.clear();
}

void TZelTrayUpdater::SetCustomFileToCheck(const QString &value)
{
    m_customFileToCheck = value;
    m_checkOriginal = value.isEmpty();
}

QString TZelTrayUpdater::LicenseKey() const
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Read);
    const QString stored = key.isValid() ? key.readString(QStringLiteral("LicenseKey")) : QString();
    return stored.isEmpty() ? m_licenseKey : stored;
}

bool TZelTrayUpdater::SendHits() const
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Read);
    if (!key.isValid())
        return true;
    const std::optional<platform::RegType> type = key.valueType(QStringLiteral("NetUpdate_SendHit"));
    if (!type)
        return true;
    if (*type == platform::RegType::DWord)
        return key.readDWord(QStringLiteral("NetUpdate_SendHit")).value_or(1) != 0;
    return key.readString(QStringLiteral("NetUpdate_SendHit")).compare(QLatin1String("FALSE"), Qt::CaseInsensitive)
           != 0;
}

// Loading and the parts -------------------------------------------------------

void TZelTrayUpdater::Loaded()
{
    // Loading ends first, so that the parts made below are not left marked
    // as being loaded (a timer being loaded never ticks).
    framework::TComponent::Loaded();
    if (!isDesigning()) {
        if (GetCurrentProduct())
            setup();
        else
            platform::outputDebugString(QStringLiteral(
                "Current product has not been detected correctly. Please check U_RunningSoftwareInformations "
                "to see if your project is referenced"));
    }
}

void TZelTrayUpdater::Notification(framework::TComponent *AComponent, framework::TOperation Operation)
{
    framework::TComponent::Notification(AComponent, Operation);
    if (Operation != framework::opRemove)
        return;
    if (AComponent == m_miscExternal) {
        m_miscExternal = nullptr;
        if (MainFrameLabel)
            MainFrameLabel->SetImages(MiscIconImageList());
    }
    if (AComponent == m_trayExternal) {
        m_trayExternal = nullptr;
        if (NotifyTrayIcon)
            NotifyTrayIcon->SetIcons(TrayIconImageList());
    }
}

void TZelTrayUpdater::setup()
{
    // 1. The two picture lists; a picture that fails to load ends the loading.
    FInternal_TrayIconImageList = new TPngImageList(nullptr);
    FInternal_TrayIconImageList->SetName(QStringLiteral("tray_images"));
    FInternal_MiscIconImageList = new TPngImageList(nullptr);
    FInternal_MiscIconImageList->SetName(QStringLiteral("misc_images"));
    FInternal_MiscIconImageList->SetWidth(18);
    FInternal_MiscIconImageList->SetHeight(18);
    FInternal_TrayIconImageList->SetWidth(16);
    FInternal_TrayIconImageList->SetHeight(16);
    for (int i = 1; i <= 18; ++i) {
        const QString name = QStringLiteral("PngImage_%1").arg(i);
        const framework::TPicture picture(QStringLiteral(":/tray/%1.svg").arg(name));
        if (picture.isNull())
            break;
        (i <= 6 ? FInternal_MiscIconImageList : FInternal_TrayIconImageList)->Add(name, picture);
    }

    // 2. The timer.
    FrameTimer = new framework::TTimer(this);
    FrameTimer->SetEnabled(false);
    FrameTimer->SetInterval(10000);
    FrameTimer->SetOnTimer({[this](QObject *Sender) { FrameTimerTick(Sender); }});

    // 3. The HTTP client.
    HitSenderModule.HandleRedirects = true;

    // 4. The tray icon, not yet active.
    NotifyTrayIcon = new TTrayIcon(nullptr);
    NotifyTrayIcon->SetIcons(TrayIconImageList());
    NotifyTrayIcon->SetIconVisible(true);
    NotifyTrayIcon->OnClick = {[this](QObject *Sender) { TrayIconClick(Sender); }};
    NotifyTrayIcon->OnBalloonClick = {[this](QObject *Sender) { TrayBalloonClick(Sender); }};

    // 5. The popup: borderless, on top, placed by this component, see-through
    // until shown. It is mapped only while it shows something: without a
    // compositor an opacity of 0 would still show an empty box.
    MainFrame = new framework::TForm(nullptr);
    MainFrame->SetName(QStringLiteral("MainFrame"));
    MainFrame->SetBorderStyle(framework::FormBorder::None);
    QWidget *frame = MainFrame->widget();
    frame->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setWindowOpacity(0.0);
    // The width the first panel's lines are made for.
    MainFrame->SetBounds(0, 0, kFirstFrameWidth, 100);

    // 6. The label filling it.
    MainFrameLabel = new framework::THtmlLabel(MainFrame);
    MainFrameLabel->SetName(QStringLiteral("MainFrameLabel"));
    MainFrameLabel->SetParent(MainFrame);
    MainFrameLabel->SetBounds(0, 0, 100, 20);
    MainFrameLabel->SetAlign(framework::alNone);
    MainFrameLabel->SetAutoSizing(true);
    MainFrameLabel->SetBorderSingle(true);
    MainFrameLabel->SetBorderWidth(1);
    MainFrameLabel->SetColor(framework::clWhite);
    MainFrameLabel->SetColorTo(12632256);
    MainFrameLabel->SetImages(MiscIconImageList());
    MainFrameLabel->SetOnAnchorClick(
        {[this](QObject *Sender, const QString &Anchor) { FrameAnchorClick(Sender, Anchor); }});
    m_setUp = true;
}

// Checking --------------------------------------------------------------------

bool TZelTrayUpdater::CheckForUpdate(bool ForceCheck)
{
    // Without the set-up there is no product to check and nowhere to report.
    if (!m_setUp)
        return false;
    if (ForceCheck || IsCheckDue())
        return FCurrentProduct->CheckForUpdate();
    return false;
}

void TZelTrayUpdater::activateAnimatedIcon()
{
    NotifyTrayIcon->SetIcons(TrayIconImageList());
    NotifyTrayIcon->OnClick = {[this](QObject *Sender) { TrayIconClick(Sender); }};
    NotifyTrayIcon->SetActive(true);
    NotifyTrayIcon->SetIconVisible(true);
    NotifyTrayIcon->SetAnimated(true);
}

void TZelTrayUpdater::ZTUDoCheckUpdateStarted(QObject *Sender)
{
    if (isDestroying() || !m_setUp)
        return;
    ConnexionReady = false;
    activateAnimatedIcon();
    const QString text
        = localisation::safe_format(lookup("Checking for a new %s version..."), {GetCurrentProduct()->ProductName});
    NotifyTrayIcon->BalloonHint(in_code_lookup(kTitle), text, TTrayIcon::btInfo, 5000);
    NotifyTrayIcon->SetHint(text);
    emit checkStarted();
}

void TZelTrayUpdater::ZTUDoCheckUpdateFailed(QObject *Sender, bool NoActiveConnexion)
{
    if (isDestroying() || !m_setUp)
        return;
    ConnexionReady = false;
    activateAnimatedIcon();
    const QString text = lookup("No active connection found") + QStringLiteral("\r\n")
                         + lookup("Please, verify your internet connection or firewall settings");
    NotifyTrayIcon->BalloonHint(in_code_lookup(kTitle), text, TTrayIcon::btWarning, 5000);
    NotifyTrayIcon->SetHint(text);
    emit checkFailed(NoActiveConnexion);
}

void TZelTrayUpdater::ZTUDoUpdateDataGet(QObject *Sender, bool ShouldUpdate)
{
    if (isDestroying() || !m_setUp)
        return;
    ConnexionReady = true;
    if (FCurrentProduct->UpToDate())
        ShowUpToDateReport();
    else
        ShowPanel(false);
    if (ShouldUpdate) {
        const framework::TNotifyEvent handler = m_onShouldUpdate;
        handler(this);
    }
    emit updateDataGot(ShouldUpdate);
}

void TZelTrayUpdater::ShowUpToDateReport()
{
    const QString hint = localisation::safe_format(lookup("You have the last %s version available"),
                                                   {GetCurrentProduct()->ProductName})
                         + QStringLiteral("\r\n") + lookup("Click here to change your update setting");
    NotifyTrayIcon->SetHint(hint);
    NotifyTrayIcon->BalloonHint(in_code_lookup(kTitle), hint, TTrayIcon::btInfo, 10000);
    FrameTimer->SetEnabled(true);
}

void TZelTrayUpdater::FrameTimerTick(QObject *)
{
    FrameTimer->SetEnabled(false);
    if (FCurrentProduct->UpToDate()) {
        NotifyTrayIcon->HideBalloon();
        NotifyTrayIcon->SetActive(false);
    }
}

void TZelTrayUpdater::TrayIconClick(QObject *)
{
    NotifyTrayIcon->HideBalloon();
    ShowPanel(FCurrentProduct->UpToDate());
}

void TZelTrayUpdater::TrayBalloonClick(QObject *Sender)
{
    TrayIconClick(Sender);
}

// Hit values ----------------------------------------------------------------

QString TZelTrayUpdater::OSLanguage() const
{
    return QString::number(platform::systemDefaultLcid());
}

QString TZelTrayUpdater::AppLanguage() const
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Read);
    if (key.isValid()) {
        if (const std::optional<uint32_t> id = key.readDWord(QStringLiteral("Lng_LangId")))
            return QString::number(static_cast<qint32>(*id));
    }
    return OSLanguage();
}

QUuid TZelTrayUpdater::GetComputerID()
{
    std::lock_guard lock(m_idMutex);
    if (!FComputerUniqueId.isNull())
        return FComputerUniqueId;
    const platform::RegistryKey key = platform::RegistryKey::open(
        platform::RegRoot::CurrentUser, QStringLiteral("Software\\SoftQrx\\"), RegAccess::Create);
    if (!key.isValid())
        return FComputerUniqueId;
    const QString name = QStringLiteral("ComputerID");
    const std::optional<platform::RegType> type = key.valueType(name);
    if (type == platform::RegType::String || type == platform::RegType::ExpandString) {
        // A malformed text gives the null identifier, which makes the hit fail.
        const QString text = key.readString(name).trimmed();
        const QUuid id(text);
        FComputerUniqueId = text.size() == 38 ? id : QUuid();
    } else {
        const QUuid id = platform::createGuid();
        if (key.writeString(name, platform::guidToString(id)) == platform::RegError::None)
            FComputerUniqueId = id;
    }
    return FComputerUniqueId;
}

QString TZelTrayUpdater::GetFileToCheck()
{
    const QString exe = runningExecutablePath();
    if (CheckOriginal())
        return exe;
    const QString custom = QFileInfo(exe).dir().filePath(m_customFileToCheck);
    return QFileInfo::exists(custom) ? custom : exe;
}

// Schedule ------------------------------------------------------------------

int TZelTrayUpdater::GetPollPeriod()
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Read);
    if (key.isValid() && key.hasValue(kPollPeriodValue)) {
        const qint32 days = static_cast<qint32>(key.readDWord(kPollPeriodValue).value_or(0));
        if (days == 0)
            FPollPeriod = 0;
        else if (days >= 1 && days <= 7)
            FPollPeriod = 7;
        else if (days >= 8)
            FPollPeriod = 30;
        return FPollPeriod;
    }
    if (key.isValid()) {
        if (const platform::RegistryKey writable = openExistingProductKeyForWriting(); writable.isValid())
            writable.writeDWord(kPollPeriodValue, 7);
    }
    return 7;
}

void TZelTrayUpdater::SetPollPeriod(int days)
{
    FPollPeriod = days;
    if (const platform::RegistryKey key = openExistingProductKeyForWriting(); key.isValid())
        key.writeDWord(kPollPeriodValue, static_cast<uint32_t>(days));
}

bool TZelTrayUpdater::IsCheckDue()
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Create);
    const QDateTime now = QDateTime::currentDateTime();
    double last = dateTimeToValue(now);
    if (key.isValid()) {
        const std::optional<QByteArray> stored = key.readBinary(kLastCheckValue);
        if (!stored || !dateTimeValueFromBytes(*stored, last)) {
            last = dateTimeToValue(now);
            key.writeBinary(kLastCheckValue, dateTimeValueBytes(last));
        }
    }
    const double days = std::floor(std::fabs(dateTimeToValue(now) - last) + 1e-9);
    return days >= GetPollPeriod();
}

// The popup -------------------------------------------------------------------

void TZelTrayUpdater::panelLines(bool options)
{
    framework::TStrings *lines = MainFrameLabel->HTMLText();
    const QString W = QString::number(MainFrame->Width() - 60);
    const QString W31 = QString::number(MainFrame->Width() - 31);
    const TZelProduct *product = GetCurrentProduct();
    auto format = [](const char *templ, std::initializer_list<framework::TVarRec> args) {
        return localisation::safe_format(QString::fromUtf8(templ), args);
    };
    lines->BeginUpdate();
    if (!ConnexionReady) {
        lines->Add(format(R"(<IND x="5"><FONT COLOR="ClBlack">%s<IMG src="idx:5" align="right"><br>)",
                          {lookup("Please, verify your internet connection or firewall settings")}));
        lines->Add(format(R"(<br><IND x="5"><A HREF="SHOWOPTIONS">%s</A><IND x="%s"><A HREF="RETRY">%s</A>)",
                          {lookup("Options"), W, lookup("Retry")}));
    } else if (options) {
        const int period = GetPollPeriod();
        lines->Add(format(
            R"(<IND x="4"><FONT color="Clblack" face="Arial" size="10"><B>%s</B></FONT><IND x="%s"><A HREF="CLOSEOPTIONS"><IMG src="idx:2" align="right"></A><HR><br>)",
            {lookup("Choose your update period:"), W31}));
        lines->Add(
            format(R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="EACHUSE"><IMG src="idx:%d" align="middle"></A>%s<br>)",
                   {period == 0 ? 1 : 0, lookup("On every use")}));
        lines->Add(format(
            R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="ONCEAWEEK"><IMG src="idx:%d" align="middle"></A>%s<br>)",
            {period == 7 ? 1 : 0, lookup("Once a week")}));
        lines->Add(format(
            R"(<IND x="10"><FONT COLOR="ClBlack"><A HREF="ONCEAMONTH"><IMG src="idx:%d" align="middle"></A>%s<BR><BR><BR>)",
            {period == 30 ? 1 : 0, lookup("Once a month")}));
    } else {
        if (FCurrentProduct->UpToDate()) {
            const QString text = localisation::fill_template(
                lookup("{soft_name,soft_version}{soft_name} : You have the last version ({soft_version})"),
                {product->ProductName, FCurrentProduct->Version()});
            lines->Add(
                format(R"(<IMG src="idx:4" align="middle"><IND x="22"><FONT color="Clblack">%s</FONT><br>)", {text}));
            lines->Add(QStringLiteral(R"(<br><IND x="5"><A HREF="GOTOZELSITE">)") + makerWebHost()
                       + QStringLiteral("</A>"));
        } else {
            const QString text = localisation::fill_template(
                lookup("{soft_name,soft_version}{soft_name} : A new version ({soft_version}) is available"),
                {product->ProductName, FCurrentProduct->LastWebVersion()});
            lines->Add(format(R"(<IND x="5"><FONT COLOR="ClBlack">%s</FONT><br>)", {text}));
            lines->Add(format(R"(<BR><A HREF="DOWNLOAD"><IMG src="idx:3" align="middle"><IND x="22">%s</A><br>)",
                              {lookup("Download...")}));
        }
        lines->Add(format(R"(<br><br><IND x="5"><A HREF="SHOWOPTIONS">%s</A>)", {lookup("Options")}));
        lines->Insert(
            0,
            format(
                R"(</A><FONT color="Clblack" face="Arial" size="10"><B>%s</B></FONT><IND x="%s"><A HREF="CLOSEMAIN"><IMG src="idx:2" align="right"></A><HR><br>)",
                {in_code_lookup(kTitle), W31}));
    }
    lines->EndUpdate();
}

void TZelTrayUpdater::ShowPanel(bool options)
{
    if (!m_setUp)
        return;
    HideFrame();
    MainFrameLabel->HTMLText()->Clear();
    panelLines(options);
    FrameTimer->SetEnabled(true);
    ShowFrame(!options);
}

void TZelTrayUpdater::waitStep()
{
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (waited.elapsed() < fadeStepMs)
            QThread::msleep(1);
    } while (waited.elapsed() < fadeStepMs);
}

void TZelTrayUpdater::HideFrame()
{
    if (!MainFrame)
        return;
    QWidget *frame = MainFrame->widget();
    while (FrameOpacity > 0) {
        waitStep();
        FrameOpacity = std::max(0, FrameOpacity - 15);
        frame->setWindowOpacity(FrameOpacity / 255.0);
        QCoreApplication::processEvents();
    }
    frame->hide();
}

void TZelTrayUpdater::ShowFrame(bool adjustWidth)
{
    NotifyTrayIcon->HideBalloon();
    MainFrameLabel->LayoutNow();
    QWidget *frame = MainFrame->widget();
    if (adjustWidth || !FFrameDrawn)
        MainFrame->SetWidth(MainFrameLabel->Width());
    MainFrame->SetHeight(MainFrameLabel->Height());
    QScreen *screen = nullptr;
    if (framework::Application && framework::Application->MainForm() && framework::Application->MainForm()->widget())
        screen = framework::Application->MainForm()->widget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int left = work.right() + 1 - MainFrame->Width() - 2;
    const int labelHeight = MainFrameLabel->Height();
    frame->move(left, work.bottom() + 1 - labelHeight * 17);
    frame->show();
    while (FrameOpacity < 255) {
        waitStep();
        FrameOpacity = std::min(255, FrameOpacity + 15);
        frame->setWindowOpacity(FrameOpacity / 255.0);
        const int top = work.bottom() + 1 - static_cast<int>(std::lround(255.0 / FrameOpacity * labelHeight));
        frame->move(left, top);
        emit frameStep(FrameOpacity, top);
        QCoreApplication::processEvents();
    }
    FFrameDrawn = true;
    emit panelShown();
}

void TZelTrayUpdater::FrameAnchorClick(QObject *, const QString &Anchor)
{
    HideFrame();
    auto open = [](const QString &url) {
        platform::shellExecute(QStringLiteral("open"), url, QString(), QString(), 3 /* maximised */);
    };
    if (Anchor == QLatin1String("GOTOZELSITE")) {
        open(siteBaseUrl() + QStringLiteral("products.php?app=trayupdater&autoDetectLang=1"));
    } else if (Anchor == QLatin1String("SHOWOPTIONS")) {
        ShowPanel(true);
    } else if (Anchor == QLatin1String("RETRY")) {
        CheckForUpdate(true);
    } else if (Anchor == QLatin1String("CLOSEOPTIONS") || Anchor == QLatin1String("CLOSEMAIN")) {
        NotifyTrayIcon->SetActive(false);
        NotifyTrayIcon->SetIconVisible(false);
        NotifyTrayIcon->SetAnimated(false);
    } else if (Anchor.left(8) == QLatin1String("DOWNLOAD")) {
        open(GetProductWebPageURL(GetCurrentProduct()));
    } else if (Anchor == QLatin1String("EACHUSE")) {
        SetPollPeriod(0);
        ShowPanel(true);
    } else if (Anchor == QLatin1String("ONCEAWEEK")) {
        SetPollPeriod(7);
        ShowPanel(true);
    } else if (Anchor == QLatin1String("ONCEAMONTH")) {
        SetPollPeriod(30);
        ShowPanel(true);
    }
}

// Release tool ----------------------------------------------------------------

bool TZelTrayUpdater::WriteUpdateFile()
{
    auto show = [](const QString &text) {
        if (const auto &box = messageBox())
            box(text);
    };
    const TZelProduct *product = GetCurrentProduct();
    if (!product)
        return true;
    const QString file = QFileInfo(GetFileToCheck()).dir().filePath(product->UpdaterFile);
    QStringList lines;
    if (QFile in(file); in.open(QIODevice::ReadOnly))
        lines = updatePageLines(in.readAll());
    const QString last = ParseUpdatePageVersion(lines);
    const QString current = FCurrentProduct->Version();
    if (CompareVersions(current, last) >= 1) {
        const int before = static_cast<int>(lines.size());
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        lines.prepend(current + QLatin1Char('\t') + stamp);
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            show(localisation::safe_format(
                QStringLiteral("WRITE_UPDATE_FILE: Folder \"%s\" can't be created to contain update file"), {folder}));
        const QFileInfo info(file);
        if (info.exists() || info.isSymLink()) {
            const bool removed
                = info.isDir() && !info.isSymLink() ? QDir(file).removeRecursively() : QFile::remove(file);
            if (!removed)
                show(localisation::safe_format(
                    QStringLiteral(
                        "WRITE_UPDATE_FILE: Update file \"%s\" can't be deleted. It may not update properly"),
                    {file}));
        }
        // UTF-8 with a byte-order mark, which the reader recognises.
        if (QFile out(file); out.open(QIODevice::WriteOnly)) {
            out.write("\xEF\xBB\xBF");
            out.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        }
        QStringList reread;
        if (QFile in(file); in.open(QIODevice::ReadOnly))
            reread = updatePageLines(in.readAll());
        if (reread.size() <= before)
            show(localisation::safe_format(
                QStringLiteral("WRITE_UPDATE_FILE: Update file \"%s\" was not updated because it can't be written."),
                {file}));
    } else {
        show(localisation::safe_format(
            QStringLiteral("The %s file already contains the %s version %s entry (Current version %s)"),
            {product->UpdaterFile, product->ProductName, last, current}));
    }
    return true;
}

} // namespace zel::update

#include "update/softwareobject.h"

#include "localisation/system_helpers.h"
#include "platform/guid.h"
#include "update/productkey_p.h"
#include "update/trayupdater.h"
#include "update/updatepage.h"

#include <sys/resource.h>
#include <unistd.h>

namespace zel::update {

using platform::RegAccess;

TSoftwareObject::TSoftwareObject(QObject *parent) : QObject(parent) {}

TSoftwareObject::~TSoftwareObject()
{
    StopWorker();
}

bool TSoftwareObject::CheckForUpdate()
{
    if (!ShouldCheck() || WebUpdaterThread)
        return false;
    auto *worker = new TWebUpdateRequester(this);
    WebUpdaterThread = worker;
    worker->SetFreeOnTerminate(true);
    worker->SetOnTerminate({[this](QObject *Sender) { workerEnded(Sender); }});
    worker->Start();
    return true;
}

void TSoftwareObject::workerEnded(QObject *Sender)
{
    if (WebUpdaterThread == Sender)
        WebUpdaterThread = nullptr;
}

void TSoftwareObject::StopWorker()
{
    TWebUpdateRequester *worker = WebUpdaterThread;
    if (!worker)
        return;
    WebUpdaterThread = nullptr;
    worker->Terminate();
    worker->abortTransfers();
    worker->WaitFor();
    // The worker's own end hand-over sees it gone and does nothing.
    delete worker;
}

QString TSoftwareObject::Version() const
{
    QString text;
    return localisation::file_version_text(QString(), text) ? text : QString();
}

QString TSoftwareObject::LastWebVersion() const
{
    const platform::RegistryKey key = openCurrentProductKey(RegAccess::Read);
    return key.isValid() ? key.readString(QStringLiteral("LastWebVersion")) : QString();
}

bool TSoftwareObject::LastWebVersionMoreRecent() const
{
    return CompareVersions(Version(), LastWebVersion()) < 0;
}

QString TSoftwareObject::CheckSum() const
{
    return FileCRC32(runningExecutablePath());
}

QString TSoftwareObject::WebHit() const
{
    TZelTrayUpdater *tray = TZelTrayUpdater::Active();
    const TZelProduct *product = GetCurrentProduct();
    if (!tray || !product)
        return {};
    const QUuid id = tray->GetComputerID();
    if (id.isNull() || tray->LicenseKey().isEmpty() || product->ProductID == 0)
        return {};
    const QString os = tray->OSLanguage();
    const QString app = tray->AppLanguage();
    const QString version = Version();
    const QString sum = CheckSum();
    if (os.isEmpty() || app.isEmpty() || version.isEmpty() || sum.isEmpty())
        return {};
    QString url = updateServiceBaseUrl() + QStringLiteral("product_name=") + product->ProductName
                  + QStringLiteral("&id_computer=") + platform::guidToString(id) + QStringLiteral("&license_key=")
                  + tray->LicenseKey() + QStringLiteral("&product_id=") + QString::number(product->ProductID)
                  + QStringLiteral("&language_os=") + os + QStringLiteral("&language_app=") + app
                  + QStringLiteral("&version=") + version + QStringLiteral("&checksum=") + sum;
    return url.replace(QLatin1Char(' '), QLatin1Char('+'));
}

TWebUpdateRequester::TWebUpdateRequester(TSoftwareObject *AParent)
    : framework::TThread(true), Parent(AParent), m_tray(TZelTrayUpdater::Active())
{
    if (!m_tray)
        return;
    CheckHooks hooks;
    hooks.report = [this](const CheckReport &r) { deliver(r); };
    hooks.pageUrl = [] { return GetProductUpdatePageURL(GetCurrentProduct()).toStdString(); };
    hooks.store = [](const std::string &page) { return storeAnswer(page); };
    hooks.newer = [this] { return Parent->LastWebVersionMoreRecent(); };
    hooks.sendHits = [this] { return m_tray->SendHits(); };
    hooks.hitUrl = [this] { return Parent->WebHit().toStdString(); };
    m_run = std::make_unique<CheckRun>(m_tray->HitSenderModule, std::move(hooks), Parent->FWebHitSent);
}

TWebUpdateRequester::~TWebUpdateRequester() = default;

void TWebUpdateRequester::abortTransfers()
{
    if (m_run)
        m_run->stop();
}

void TWebUpdateRequester::NotifyUpdateCheckStarted(QObject *Sender)
{
    framework::Synchronize([&] {
        if (m_tray)
            m_tray->ZTUDoCheckUpdateStarted(Sender);
    });
}

void TWebUpdateRequester::NotifyCheckUpdateFailed(bool NoActiveConnexion)
{
    framework::Synchronize([&] {
        if (m_tray)
            m_tray->ZTUDoCheckUpdateFailed(Parent, NoActiveConnexion);
    });
}

void TWebUpdateRequester::NotifyUpdateDataGet(bool ShouldUpdate)
{
    framework::Synchronize([&] {
        if (m_tray)
            m_tray->ZTUDoUpdateDataGet(Parent, ShouldUpdate);
    });
}

void TWebUpdateRequester::NotifyHitSent(bool Success, const QString &ServerResponse)
{
    framework::Synchronize([&] {
        if (m_tray)
            m_tray->hitSent(Success, ServerResponse);
    });
}

void TWebUpdateRequester::deliver(const CheckReport &r)
{
    FReasonPhrase = QString::fromStdString(m_run->reasonPhrase());
    FReasonCode = static_cast<qint32>(m_run->reasonCode());
    switch (r.kind) {
    case CheckReport::Started:
        NotifyUpdateCheckStarted(Parent);
        break;
    case CheckReport::Failed:
        NotifyCheckUpdateFailed(r.flag);
        break;
    case CheckReport::DataGot:
        NotifyUpdateDataGet(r.flag);
        break;
    case CheckReport::HitSent:
        NotifyHitSent(r.flag, QString::fromStdString(r.text));
        break;
    }
}

// The answer's time and version, under the versioned key when it exists.
bool TWebUpdateRequester::storeAnswer(const std::string &page)
{
    const QStringList lines = updatePageLines(QByteArray::fromStdString(page));
    bool stored = true;
    if (const platform::RegistryKey key = openExistingProductKeyForWriting(); key.isValid())
        stored = key.writeBinary(QStringLiteral("NetUpdate_LastCheck"),
                                 dateTimeValueBytes(dateTimeToValue(QDateTime::currentDateTime())))
                 == platform::RegError::None;
    if (const platform::RegistryKey key = openExistingProductKeyForWriting(); stored && key.isValid())
        stored = key.writeString(QStringLiteral("LastWebVersion"), ParseUpdatePageVersion(lines))
                 == platform::RegError::None;
    return stored;
}

void TWebUpdateRequester::Execute()
{
    // The lowest priority of the normal class for this thread alone: the
    // check never competes with the program, and still gets the moments it
    // needs to stop at shutdown on a busy machine.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    if (!m_run) {
        NotifyUpdateCheckStarted(Parent);
        NotifyCheckUpdateFailed(false);
        return;
    }
    m_run->run();
}

} // namespace zel::update

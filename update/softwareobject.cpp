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
                  + QStringLiteral("&id_computer=") + platform::guidToString(id)
                  + QStringLiteral("&license_key=") + tray->LicenseKey() + QStringLiteral("&product_id=")
                  + QString::number(product->ProductID) + QStringLiteral("&language_os=") + os
                  + QStringLiteral("&language_app=") + app + QStringLiteral("&version=") + version
                  + QStringLiteral("&checksum=") + sum;
    return url.replace(QLatin1Char(' '), QLatin1Char('+'));
}

TWebUpdateRequester::TWebUpdateRequester(TSoftwareObject *AParent)
    : framework::TThread(true), Parent(AParent), m_tray(TZelTrayUpdater::Active())
{
}

void TWebUpdateRequester::abortTransfers()
{
    if (m_tray)
        m_tray->HitSenderModule.Abort();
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

void TWebUpdateRequester::Execute()
{
    // The lowest priority of the normal class for this thread alone: the
    // check never competes with the program, and still gets the moments it
    // needs to stop at shutdown on a busy machine.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);

    NotifyUpdateCheckStarted(Parent);
    if (!m_tray) {
        NotifyCheckUpdateFailed(false);
        return;
    }
    checkUpdatePage();
    sendHit();
}

// Steps 2 to 6 of the check; answers whether an answer was stored.
bool TWebUpdateRequester::checkUpdatePage()
{
    HttpClient &http = m_tray->HitSenderModule;
    http.AllowCookies = false;
    http.ProtocolVersion = HttpClient::Version::Http10;
    const HttpResponse answer = http.Get(GetProductUpdatePageURL(GetCurrentProduct()).toStdString());
    if (Terminated()) {
        NotifyCheckUpdateFailed(false);
        return false;
    }
    if (!answer.ok()) {
        // No connection, a time-out, an answer over the limit or an error status.
        NotifyCheckUpdateFailed(true);
        return false;
    }
    if (answer.body.empty()) {
        NotifyCheckUpdateFailed(false);
        return false;
    }
    const QStringList lines = updatePageLines(QByteArray::fromStdString(answer.body));
    bool stored = true;
    if (const platform::RegistryKey key = openExistingProductKeyForWriting(); key.isValid())
        stored = key.writeBinary(QStringLiteral("NetUpdate_LastCheck"),
                                 dateTimeValueBytes(dateTimeToValue(QDateTime::currentDateTime())))
                 == platform::RegError::None;
    if (const platform::RegistryKey key = openExistingProductKeyForWriting(); stored && key.isValid())
        stored = key.writeString(QStringLiteral("LastWebVersion"), ParseUpdatePageVersion(lines))
                 == platform::RegError::None;
    if (!stored) {
        NotifyCheckUpdateFailed(true);
        return false;
    }
    NotifyUpdateDataGet(Parent->LastWebVersionMoreRecent());
    FReasonPhrase = QString::fromStdString(answer.reason);
    FReasonCode = static_cast<qint32>(answer.status);
    return true;
}

// Step 7: the hit, after every check that was not stopped.
void TWebUpdateRequester::sendHit()
{
    if (Terminated() && Parent->FWebHitSent)
        return;
    HttpClient &http = m_tray->HitSenderModule;
    http.AllowCookies = false;
    http.ProtocolVersion = HttpClient::Version::Http11;
    // A stopped worker does not read the whole executable for a checksum
    // that it will not send.
    const QString url = Terminated() ? QString() : Parent->WebHit();
    if (Terminated() || url.isEmpty() || !m_tray->SendHits()) {
        NotifyHitSent(false, FReasonPhrase);
        return;
    }
    const HttpResponse answer = http.Post(url.toStdString());
    if (!answer.ok()) {
        NotifyHitSent(false, FReasonPhrase);
        return;
    }
    FReasonPhrase = QString::fromStdString(answer.body);
    Parent->FWebHitSent = true;
    NotifyHitSent(true, FReasonPhrase);
}

} // namespace zel::update

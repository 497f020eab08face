#pragma once

// The update check: the product object that asks the maker's web site for the
// latest version of the running product, and the worker thread that runs one
// check. The worker fetches the product's update page, stores what it
// announces, reports to the active tray updater on the main thread (waiting
// for each receiver) and then posts the hit, a usage report.

#include "framework/handover.h"
#include "update/checkrun.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace zel::update {

class TWebUpdateRequester;
class TZelTrayUpdater;

/// The product whose version is looked up: always the current product.
/// Owned by the tray updater.
class TSoftwareObject : public QObject
{
    Q_OBJECT

public:
    explicit TSoftwareObject(QObject *parent = nullptr);
    /// Stops a running worker first (see StopWorker).
    ~TSoftwareObject() override;

    /// The running worker, null when none; cleared on the main thread when
    /// the worker has ended.
    TWebUpdateRequester *WebUpdaterThread = nullptr;
    /// Set once a hit was posted successfully; kept across checks.
    bool FWebHitSent = false;

    /// Starts a worker when ShouldCheck says so and none is running; answers
    /// whether one was started. A check already running is not doubled: its
    /// reports are still to come.
    bool CheckForUpdate();
    bool ShouldCheck() const { return true; }

    /// The FileVersion string of the running executable; empty when none.
    QString Version() const;
    /// The stored "LastWebVersion" of the current product; empty when missing.
    QString LastWebVersion() const;
    /// CompareVersions(Version, LastWebVersion) < 0.
    bool LastWebVersionMoreRecent() const;
    bool UpToDate() const { return !LastWebVersionMoreRecent(); }
    /// FileCRC32 of the running executable.
    QString CheckSum() const;
    /// The hit's address with its query string, or empty when a field is missing.
    QString WebHit() const;

    /// Asks a running worker to stop, ends its transfers and waits for it
    /// (its reports still reach the main thread meanwhile). Main thread only.
    void StopWorker();

private:
    friend class TWebUpdateRequester;
    void workerEnded(QObject *Sender);
};

/// One update check on a thread of its own, at idle priority: the steps of
/// CheckRun, with the product, the registry and the hand-over of each report
/// to the main thread as its hooks. It frees itself when it has ended.
class TWebUpdateRequester : public framework::TThread
{
    Q_OBJECT

public:
    explicit TWebUpdateRequester(TSoftwareObject *AParent);
    ~TWebUpdateRequester() override;

    TSoftwareObject *Parent;
    /// The reason phrase of the update page request, replaced by the
    /// server's answer to the hit when one is posted.
    QString FReasonPhrase;
    /// The status code of the update page request.
    qint32 FReasonCode = 0;

    /// Ends the worker's transfer in progress and fails its later ones (the
    /// client stays aborted: this is for shutdown). Any thread.
    void abortTransfers();

protected:
    void Execute() override;

private:
    void NotifyUpdateCheckStarted(QObject *Sender);
    void NotifyCheckUpdateFailed(bool NoActiveConnexion);
    void NotifyUpdateDataGet(bool ShouldUpdate);
    void NotifyHitSent(bool Success, const QString &ServerResponse);
    void deliver(const CheckReport &r);
    static bool storeAnswer(const std::string &page);

    TZelTrayUpdater *m_tray;
    /// Null without an active tray updater (the check then fails at once).
    std::unique_ptr<CheckRun> m_run;
};

} // namespace zel::update

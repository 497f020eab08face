#pragma once

// The SQLite connection behind Registry and RegistryKey. One connection per
// database file and process, guarded by a recursive mutex that a batch holds
// for its whole life. Statements are prepared once and cached.

#include "platform/registry.h"

#include <QHash>
#include <QString>

#include <sqlite3.h>

#include <memory>
#include <mutex>

namespace zel::platform {

class RegistryStore;

/// A cached prepared statement, reset and cleared of its bindings when the
/// guard goes out of scope. A step that fails records SQLite's reason in the
/// store (RegistryStore::lastError).
class StatementGuard {
public:
    StatementGuard(sqlite3_stmt *stmt, RegistryStore *store) : m_stmt(stmt), m_store(store) {}
    ~StatementGuard();
    StatementGuard(const StatementGuard &) = delete;
    StatementGuard &operator=(const StatementGuard &) = delete;

    void bind(int index, int64_t value);
    void bind(int index, const QByteArray &blob);
    /// Binds a name as its UTF-16 units, so that every name, unpaired
    /// surrogates included, is stored as it was given.
    void bindName(int index, const QString &name);
    /// Binds the form a name is compared in (regCompareKey).
    void bindCompareKey(int index, const QString &name);
    /// SQLITE_ROW, SQLITE_DONE or an error code (recorded in the store).
    int step();
    /// Steps a statement without rows: None, or Storage with the reason recorded.
    RegError run();
    int64_t columnInt(int column) const;
    QString columnName(int column) const;
    QString columnText(int column) const; // UTF-8 text (the first schema's names)
    /// Resets the statement for another run with new bindings.
    void reset();
    sqlite3_stmt *handle() const { return m_stmt; }
    QByteArray columnBlob(int column) const;

private:
    sqlite3_stmt *m_stmt;
    RegistryStore *m_store;
};

class RegistryStore {
public:
    static std::shared_ptr<RegistryStore> open(const QString &file, QString *error);
    ~RegistryStore();

    std::recursive_mutex mutex;
    QString fileName;
    int batchDepth = 0;
    bool batchBroken = false; // a statement of the open batch failed
    bool batchFailed = false; // the open batch's transaction never began
    /// Why changes cannot be saved; empty when the store is writable.
    QString readOnlyReason;
    /// The reason of the last failure, with the file's name.
    QString lastError;

    void setBusyTimeout(int ms);

    /// A cached statement for a constant SQL text.
    StatementGuard statement(const char *sql);
    /// Runs SQL text without results; true on success (else the reason is recorded).
    bool exec(const char *sql);
    /// Records SQLite's reason for the failed call that answered `rc`.
    void noteFailure(int rc);
    /// Records a reason of our own.
    void noteFailure(const QString &why) { lastError = why; }

    /// Runs `body` as one write transaction unless a batch is open (then the
    /// batch holds it). The body answers its error; on any error the own
    /// transaction rolls back.
    template <typename Body>
    RegError write(Body &&body)
    {
        std::lock_guard lock(mutex);
        if (!readOnlyReason.isEmpty()) {
            lastError = readOnlyReason;
            return RegError::Storage;
        }
        if (batchDepth > 0) {
            // A batch that could not begin writes nothing at all: letting its
            // writes through one by one would publish half a batch.
            if (batchFailed)
                return RegError::Storage;
            const RegError e = body();
            if (e == RegError::Storage)
                batchBroken = true;
            return e;
        }
        if (!exec("BEGIN IMMEDIATE"))
            return RegError::Storage;
        const RegError e = body();
        if (e != RegError::None) {
            rollback();
            return e;
        }
        if (!exec("COMMIT")) {
            rollback();
            return RegError::Storage;
        }
        return RegError::None;
    }
    /// Ends the open transaction without keeping the reason of the failure
    /// that led here.
    void rollback();

    /// The id of a key by path components below the key `start` (a root is
    /// its RegRoot number), 0 when it does not exist; with `create`, missing
    /// keys are made (only inside a write).
    int64_t resolve(int64_t start, const QStringList &components, bool create, RegError *error);
    int64_t findChild(int64_t parent, const QString &name, RegError *error);
    int64_t createChild(int64_t parent, const QString &name, RegError *error);
    /// Whether the key exists: None, NotOpen when it does not, Storage.
    RegError keyAlive(int64_t id);
    RegError deleteTree(int64_t id);
    RegError mergeInto(int64_t source, int64_t target);

private:
    explicit RegistryStore(sqlite3 *db) : m_db(db) {}
    bool prepareSchema(QString *error);
    bool migrateFromFolded();
    sqlite3 *m_db;
    QHash<const char *, sqlite3_stmt *> m_statements;
};

} // namespace zel::platform

// The registry's SQLite store.
//
// Two tables: keys(id, parent, name, cmp) and vals(id, key, name, cmp, type,
// data). `name` holds a name's UTF-16 units as they were given (unpaired
// surrogates included), `cmp` the form it is compared in (regCompareKey),
// unique per parent, so lookups ignore case while `name` keeps the spelling a
// key or value was created with. The roots are the keys 1 to 3 with parent 0.
// Key ids are never reused (AUTOINCREMENT), so an open key whose key was
// deleted stays dead instead of silently naming a later key. The schema's
// version is the file's user_version.
//
// The database runs in WAL mode so readers never block writers and writers
// never block readers. Opening only reads, unless the file is new or its
// schema old: then the schema is made under the write lock, once. Every
// write is an immediate transaction (taking the write lock up front, so two
// writers wait for each other through the busy time-out instead of failing on
// a lock upgrade). A process killed mid-transaction leaves only an
// uncommitted WAL tail, which SQLite discards on the next open.
//
// A file that cannot be written (its mode, a read-only folder or file
// system) is opened for reading only; a damaged file is reported and left
// exactly as it is.

#include "platform/registry_p.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::platform {

namespace {

constexpr int kBusyTimeoutMs = 30000;
// 1: names as UTF-8 text compared case-folded; 2: names as UTF-16 units
// compared by upper-case mapping, and the default profile's root.
constexpr int kSchemaVersion = 2;

const char kSchema[] = "CREATE TABLE keys("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
                       " name BLOB NOT NULL, cmp BLOB NOT NULL, UNIQUE(parent, cmp));"
                       "CREATE TABLE vals("
                       " id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL,"
                       " cmp BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, cmp));";

QString describeErrno(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray unitsOf(const QString &text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        out[2 * i] = char(u & 0xFF);
        out[2 * i + 1] = char(u >> 8);
    }
    return out;
}

QString fromUnits(const void *data, int bytes)
{
    const auto *p = static_cast<const unsigned char *>(data);
    QString out(bytes / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return out;
}

// Makes sure the database file exists before SQLite opens it. A new file is
// created mode 0600 (SQLite gives its -wal and -shm files the database
// file's permissions); an existing file keeps its mode, and nothing ever
// follows a symbolic link to change one. Answers the reason it cannot.
QString prepareFile(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0)
            return QStringLiteral("it is a symbolic link to %1, which cannot be reached (%2)")
                .arg(QFile::symLinkTarget(file), describeErrno(errno));
        if (S_ISDIR(st.st_mode))
            return QStringLiteral("it is a folder");
        return {};
    }
    if (errno != ENOENT)
        return describeErrno(errno);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) // another program made it first
            return {};
        return QStringLiteral("it cannot be created (%1)").arg(describeErrno(errno));
    }
    // The file is our own new one: the mode the umask may have narrowed.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok ? QString() : describeErrno(errno);
}

bool isDamage(int rc)
{
    return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

// A failure that a read-only open may get past.
bool isAccessFailure(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH
           || rc == SQLITE_IOERR_ACCESS;
}

// Retries a step that can meet a lock the busy handler does not wait for
// (several programs opening a new file at once).
template <typename Step>
int retrying(Step &&step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int rc = step();
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() > deadline)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int userVersion(sqlite3 *db, int *version)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = retrying([&] { return sqlite3_step(st); });
        if (rc == SQLITE_ROW) {
            *version = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

sqlite3 *openConnection(const QString &file, bool readOnly, bool immutable, int *rc)
{
    QByteArray uri = "file:" + QFile::encodeName(QFileInfo(file).absoluteFilePath()).toPercentEncoding("/");
    if (immutable)
        uri += "?immutable=1";
    sqlite3 *db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    *rc = sqlite3_open_v2(uri.constData(), &db, flags, nullptr);
    if (*rc == SQLITE_OK)
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

// Whether the write lock can be had at all: a file may open read-write and
// still refuse writes (its WAL files left read-only, say). Asks without
// waiting, so a writer holding the lock keeps nobody waiting here: SQLITE_BUSY
// means someone else writes, which proves writes possible.
int probeWrite(sqlite3 *db)
{
    sqlite3_busy_timeout(db, 0);
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ? rc : SQLITE_OK;
}

} // namespace

QByteArray regCompareKey(const QString &name)
{
    QByteArray out(name.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t u = c.isSurrogate() ? c.unicode() : QChar::toUpper(c.unicode());
        out[2 * i] = char(u >> 8);
        out[2 * i + 1] = char(u & 0xFF);
    }
    return out;
}

StatementGuard::~StatementGuard()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void StatementGuard::bind(int index, int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void StatementGuard::bind(int index, const QByteArray &blob)
{
    // A zero-length blob still binds as a blob, not as NULL.
    sqlite3_bind_blob(m_stmt, index, blob.isEmpty() ? "" : blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
}

void StatementGuard::bindName(int index, const QString &name)
{
    bind(index, unitsOf(name));
}

void StatementGuard::bindCompareKey(int index, const QString &name)
{
    bind(index, regCompareKey(name));
}

int StatementGuard::step()
{
    if (!m_stmt)
        return SQLITE_MISUSE; // the prepare failed and said why
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_store->noteFailure(rc);
    return rc;
}

RegError StatementGuard::run()
{
    return step() == SQLITE_DONE ? RegError::None : RegError::Storage;
}

int64_t StatementGuard::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString StatementGuard::columnName(int column) const
{
    const void *blob = sqlite3_column_blob(m_stmt, column);
    return fromUnits(blob, sqlite3_column_bytes(m_stmt, column));
}

QString StatementGuard::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

void StatementGuard::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QByteArray StatementGuard::columnBlob(int column) const
{
    const void *blob = sqlite3_column_blob(m_stmt, column);
    return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(m_stmt, column));
}

std::shared_ptr<RegistryStore> RegistryStore::open(const QString &file, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("cannot open the registry file %1: %2").arg(file, why);
        return std::shared_ptr<RegistryStore>();
    };
    const QString unusable = prepareFile(file);
    if (!unusable.isEmpty())
        return fail(unusable);
    // Read-write first; a file or folder that refuses writing is opened for
    // reading, and when not even the WAL index can be made there, as an
    // unchanging file.
    QString accessWhy;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int rc = SQLITE_OK;
        sqlite3 *db = openConnection(file, attempt > 0, attempt == 2, &rc);
        std::shared_ptr<RegistryStore> store(new RegistryStore(db));
        store->fileName = file;
        if (rc == SQLITE_OK && attempt == 0 && sqlite3_db_readonly(db, "main") == 1)
            rc = SQLITE_READONLY;
        if (rc == SQLITE_OK && attempt == 0)
            rc = probeWrite(db);
        QString why;
        if (rc == SQLITE_OK && store->prepareSchema(&why)) {
            if (attempt > 0)
                store->readOnlyReason = QStringLiteral("the registry file %1 is open for reading only (%2):"
                                                       " changes cannot be saved")
                                            .arg(file, accessWhy);
            return store;
        }
        if (rc != SQLITE_OK)
            why = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        const int code = rc != SQLITE_OK ? rc : (db ? sqlite3_extended_errcode(db) : rc);
        if (isDamage(code))
            return fail(QStringLiteral("it is damaged or not a registry file (%1); it is left as it is").arg(why));
        if (!isAccessFailure(code) || attempt == 2)
            return fail(accessWhy.isEmpty() ? why : accessWhy + QStringLiteral("; reading: ") + why);
        if (accessWhy.isEmpty()) {
            const QString folder = QFileInfo(file).absolutePath();
            if (::access(QFile::encodeName(file).constData(), W_OK) != 0)
                accessWhy = QStringLiteral("the file is not writable: %1").arg(describeErrno(errno));
            else if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
                accessWhy = QStringLiteral("the folder %1 is not writable: %2").arg(folder, describeErrno(errno));
            else
                accessWhy = why;
        }
    }
    return fail(accessWhy);
}

// Reads the schema's version without taking any lock beyond a reader's, and
// makes or upgrades the schema, under the write lock, only when it is missing
// or old.
bool RegistryStore::prepareSchema(QString *error)
{
    const bool writable = sqlite3_db_readonly(m_db, "main") == 0;
    int version = 0;
    int rc = userVersion(m_db, &version);
    auto failed = [&] {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    };
    if (rc != SQLITE_OK)
        return failed();
    if (version == kSchemaVersion)
        return exec("PRAGMA synchronous=NORMAL");
    if (version > kSchemaVersion) {
        readOnlyReason = QStringLiteral("the registry file %1 was written by a newer program (schema %2):"
                                        " changes cannot be saved")
                             .arg(fileName)
                             .arg(version);
        return true;
    }
    if (!writable) {
        // The caller falls back to a read-only open only for access
        // failures; an old schema that cannot be upgraded is not one.
        *error = QStringLiteral("its tables are of an older version and the file cannot be written to upgrade them");
        return false;
    }
    // On a file system without shared memory SQLite stays in its rollback
    // journal: slower for concurrent readers, still correct.
    rc = retrying([&] { return sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); });
    if (rc != SQLITE_OK)
        return failed();
    rc = retrying([&] { return sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); });
    if (rc != SQLITE_OK)
        return failed();
    // Another program may have made the schema while this one waited.
    rc = userVersion(m_db, &version);
    bool ok = rc == SQLITE_OK;
    if (ok && version < kSchemaVersion) {
        bool hasTables = false;
        {
            StatementGuard st = statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'keys'");
            rc = st.step();
            hasTables = rc == SQLITE_ROW;
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        }
        if (ok && hasTables)
            ok = migrateFromFolded();
        else if (ok)
            ok = exec(kSchema);
        if (ok) {
            StatementGuard root = statement("INSERT OR IGNORE INTO keys(id, parent, name, cmp) VALUES(?1, 0, ?2, ?3)");
            for (RegRoot r : {RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::DefaultUser}) {
                root.bind(1, int64_t(r));
                root.bindName(2, regRootName(r));
                root.bindCompareKey(3, regRootName(r));
                ok = ok && root.run() == RegError::None;
                root.reset();
            }
        }
        ok = ok && exec("PRAGMA user_version = 2");
    }
    if (ok)
        ok = exec("COMMIT");
    if (!ok) {
        *error = lastError.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : lastError;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return exec("PRAGMA synchronous=NORMAL");
}

// The first schema kept names as UTF-8 text and compared them case-folded.
// Names are copied as they are (that form could not hold unpaired
// surrogates, so nothing is lost reading it) with their new comparison
// form. Two names of one key that the new comparison makes equal (case
// folding keeps "i" and dotless "i" apart, upper-casing does not) both stay:
// the later one under a comparison form no name has, so it is still listed
// and exported, never dropped.
bool RegistryStore::migrateFromFolded()
{
    if (!exec("ALTER TABLE keys RENAME TO keys_v1") || !exec("ALTER TABLE vals RENAME TO vals_v1") || !exec(kSchema))
        return false;
    // Rows in id order, so the first of two colliding names keeps its place.
    const auto copy = [&](const char *select, const char *insert, bool withData) {
        StatementGuard from = statement(select);
        StatementGuard to = statement(insert);
        int rc;
        while ((rc = from.step()) == SQLITE_ROW) {
            const int64_t id = from.columnInt(0);
            const QString name = from.columnText(2);
            for (int attempt = 0; attempt < 2; ++attempt) {
                QByteArray cmp = regCompareKey(name);
                if (attempt == 1) // a form no name has: a NUL unit, then the row's id
                    cmp += QByteArray(2, '\0') + QByteArray::number(qlonglong(id));
                to.bind(1, id);
                to.bind(2, from.columnInt(1));
                to.bindName(3, name);
                to.bind(4, cmp);
                if (withData) {
                    to.bind(5, from.columnInt(3));
                    to.bind(6, from.columnBlob(4));
                }
                const int step = sqlite3_step(to.handle());
                to.reset();
                if (step == SQLITE_DONE)
                    break;
                if ((step & 0xFF) != SQLITE_CONSTRAINT || attempt == 1) {
                    noteFailure(step);
                    return false;
                }
            }
        }
        return rc == SQLITE_DONE;
    };
    return copy("SELECT id, parent, name FROM keys_v1 ORDER BY id",
                "INSERT INTO keys(id, parent, name, cmp) VALUES(?1, ?2, ?3, ?4)", false)
           && copy("SELECT id, key, name, type, data FROM vals_v1 ORDER BY id",
                   "INSERT INTO vals(id, key, name, cmp, type, data) VALUES(?1, ?2, ?3, ?4, ?5, ?6)", true)
           && exec("UPDATE sqlite_sequence SET seq = (SELECT max(seq) FROM sqlite_sequence) WHERE name = 'keys'")
           && exec("DROP TABLE keys_v1") && exec("DROP TABLE vals_v1");
}

RegistryStore::~RegistryStore()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

StatementGuard RegistryStore::statement(const char *sql)
{
    sqlite3_stmt *&stmt = m_statements[sql];
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            noteFailure(rc);
            sqlite3_finalize(stmt);
            stmt = nullptr;
            m_statements.remove(sql);
            return StatementGuard(nullptr, this);
        }
    }
    return StatementGuard(stmt, this);
}

void RegistryStore::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

bool RegistryStore::exec(const char *sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        noteFailure(rc);
    return rc == SQLITE_OK;
}

void RegistryStore::noteFailure(int rc)
{
    // SQLite's text for a failed write is "disk I/O error"; the system's
    // reason ("No space left on device") says what happened.
    QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (const int system = sqlite3_system_errno(m_db); system != 0 && (rc & 0xFF) != SQLITE_CORRUPT)
        why += QStringLiteral(": ") + describeErrno(system);
    if (isDamage(rc))
        lastError = QStringLiteral("the registry file %1 is damaged (%2)").arg(fileName, why);
    else if ((rc & 0xFF) == SQLITE_READONLY)
        lastError =
            QStringLiteral("the registry file %1 cannot be written (%2): changes cannot be saved").arg(fileName, why);
    else if ((rc & 0xFF) == SQLITE_BUSY)
        lastError = QStringLiteral("the registry file %1 is held by another program (%2)").arg(fileName, why);
    else
        lastError = QStringLiteral("the registry file %1: %2").arg(fileName, why);
}

void RegistryStore::rollback()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int64_t RegistryStore::findChild(int64_t parent, const QString &name, RegError *error)
{
    StatementGuard st = statement("SELECT id FROM keys WHERE parent = ?1 AND cmp = ?2");
    st.bind(1, parent);
    st.bindCompareKey(2, name);
    const int rc = st.step();
    if (rc == SQLITE_ROW)
        return st.columnInt(0);
    if (rc != SQLITE_DONE && error)
        *error = RegError::Storage;
    return 0;
}

int64_t RegistryStore::createChild(int64_t parent, const QString &name, RegError *error)
{
    StatementGuard st = statement("INSERT INTO keys(parent, name, cmp) VALUES(?1, ?2, ?3)");
    st.bind(1, parent);
    st.bindName(2, name);
    st.bindCompareKey(3, name);
    if (st.step() != SQLITE_DONE) {
        if (error)
            *error = RegError::Storage;
        return 0;
    }
    return sqlite3_last_insert_rowid(m_db);
}

int64_t RegistryStore::resolve(int64_t start, const QStringList &components, bool create, RegError *error)
{
    int64_t id = start;
    for (const QString &part : components) {
        RegError e = RegError::None;
        int64_t child = findChild(id, part, &e);
        if (!child && e == RegError::None && create)
            child = createChild(id, part, &e);
        if (!child) {
            if (error)
                *error = e == RegError::None ? RegError::NotFound : e;
            return 0;
        }
        id = child;
    }
    return id;
}

RegError RegistryStore::keyAlive(int64_t id)
{
    StatementGuard st = statement("SELECT 1 FROM keys WHERE id = ?1");
    st.bind(1, id);
    const int rc = st.step();
    return rc == SQLITE_ROW ? RegError::None : rc == SQLITE_DONE ? RegError::NotOpen : RegError::Storage;
}

RegError RegistryStore::deleteTree(int64_t id)
{
    StatementGuard vals =
        statement("WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
                  " DELETE FROM vals WHERE key IN t");
    vals.bind(1, id);
    if (vals.run() != RegError::None)
        return RegError::Storage;
    StatementGuard keys =
        statement("WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = t.id)"
                  " DELETE FROM keys WHERE id IN t");
    keys.bind(1, id);
    return keys.run();
}

RegError RegistryStore::mergeInto(int64_t source, int64_t target)
{
    {
        // Values: the source's replace the target's of the same name.
        StatementGuard st =
            statement("INSERT INTO vals(key, name, cmp, type, data)"
                      " SELECT ?2, name, cmp, type, data FROM vals WHERE key = ?1 ORDER BY id"
                      " ON CONFLICT(key, cmp) DO UPDATE SET type = excluded.type, data = excluded.data");
        st.bind(1, source);
        st.bind(2, target);
        if (st.run() != RegError::None)
            return RegError::Storage;
    }
    QList<std::pair<int64_t, QString>> children;
    {
        StatementGuard st = statement("SELECT id, name FROM keys WHERE parent = ?1");
        st.bind(1, source);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            children.append({st.columnInt(0), st.columnName(1)});
        if (rc != SQLITE_DONE)
            return RegError::Storage;
    }
    for (const auto &[child, name] : children) {
        RegError e = RegError::None;
        const int64_t existing = findChild(target, name, &e);
        if (e != RegError::None)
            return e;
        if (existing) {
            e = mergeInto(child, existing);
        } else {
            // A sub-key the target lacks moves over whole.
            StatementGuard st = statement("UPDATE keys SET parent = ?2 WHERE id = ?1");
            st.bind(1, child);
            st.bind(2, target);
            e = st.run();
        }
        if (e != RegError::None)
            return e;
    }
    return deleteTree(source);
}

} // namespace zel::platform

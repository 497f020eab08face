// Registry and RegistryKey over the SQLite store (registry_sqlite.cpp).

#include "platform/registry.h"

#include "platform/debugout.h"
#include "platform/prefix.h"
#include "platform/registry_p.h"

#include <QtEndian>

namespace zel::platform {

// ---- Registry -------------------------------------------------------------

Registry::Registry(std::shared_ptr<RegistryStore> store) : m_store(std::move(store)) {}
Registry::~Registry() = default;

std::shared_ptr<Registry> Registry::openFile(const QString &file, QString *error)
{
    auto store = RegistryStore::open(file, error);
    if (!store)
        return {};
    return std::shared_ptr<Registry>(new Registry(std::move(store)));
}

std::shared_ptr<Registry> Registry::current(QString *error)
{
    static std::mutex mutex;
    static std::shared_ptr<Registry> cached;
    const QString file = prefixPath(QStringLiteral("registry.db"));
    std::lock_guard lock(mutex);
    if (!cached || cached->fileName() != file) {
        QString why;
        cached = openFile(file, &why);
        if (error)
            *error = why;
        // Said once for each file and reason: a program without its store
        // goes on (keys read as missing, nothing is saved), and a failed open
        // is tried again on every call.
        static QString said;
        const QString note = cached ? (cached->isReadOnly() ? cached->readOnlyReason() : QString())
                                    : why + QStringLiteral("; keys read as missing and nothing is saved");
        if (!note.isEmpty() && note != said)
            outputDebugString(note);
        said = note;
    }
    return cached;
}

QString Registry::fileName() const
{
    return m_store->fileName;
}

bool Registry::isReadOnly() const
{
    return !m_store->readOnlyReason.isEmpty();
}

QString Registry::readOnlyReason() const
{
    return m_store->readOnlyReason;
}

QString Registry::errorText() const
{
    std::lock_guard lock(m_store->mutex);
    return m_store->lastError;
}

namespace {

// Opens the key `parts` below the key `start` of `store`.
RegistryKey openBelow(const std::shared_ptr<RegistryStore> &store, int64_t start, RegRoot root, const QString &base,
                      const QStringList &parts, RegAccess access, RegError *error = nullptr)
{
    int64_t id = 0;
    RegError e = RegError::None;
    if (access == RegAccess::Create) {
        e = store->write([&] {
            RegError why = store->keyAlive(start);
            if (why != RegError::None)
                return why;
            id = store->resolve(start, parts, true, &why);
            return why;
        });
    } else {
        std::lock_guard lock(store->mutex);
        id = store->resolve(start, parts, false, &e);
    }
    if (error)
        *error = e;
    if (!id)
        return {};
    QString path = base;
    for (const QString &part : parts)
        path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + part;
    return RegistryKey::fromStore(store, id, root, path, access == RegAccess::Create);
}

} // namespace

RegistryKey RegistryKey::fromStore(std::shared_ptr<RegistryStore> store, int64_t id, RegRoot root, QString path,
                                   bool writable)
{
    RegistryKey key;
    key.m_store = std::move(store);
    key.m_id = id;
    key.m_root = root;
    key.m_path = std::move(path);
    key.m_writable = writable;
    return key;
}

RegistryKey Registry::openKey(RegRoot root, const QString &path, RegAccess access, RegError *error)
{
    return openBelow(m_store, int64_t(root), root, QString(), regSplitPath(path), access, error);
}

bool Registry::keyExists(RegRoot root, const QString &path, RegError *error)
{
    std::lock_guard lock(m_store->mutex);
    RegError e = RegError::None;
    const bool found = m_store->resolve(int64_t(root), regSplitPath(path), false, &e) != 0;
    if (error)
        *error = e == RegError::Storage ? e : RegError::None;
    return found;
}

RegError Registry::deleteTree(RegRoot root, const QString &path)
{
    const QStringList parts = regSplitPath(path);
    if (parts.isEmpty())
        return RegError::InvalidName;
    return m_store->write([&] {
        RegError e = RegError::None;
        const int64_t id = m_store->resolve(int64_t(root), parts, false, &e);
        return id ? m_store->deleteTree(id) : e;
    });
}

RegError Registry::moveTree(RegRoot root, const QString &from, const QString &to)
{
    const QStringList source = regSplitPath(from);
    const QStringList target = regSplitPath(to);
    if (source.isEmpty() || target.isEmpty())
        return RegError::InvalidName;
    // A tree cannot move into itself. Paths name keys one to one, so comparing
    // the names is enough, and doing it before the target's parents are made
    // leaves nothing behind, even inside a batch that commits afterwards.
    const auto compared = [](const QStringList &parts) {
        QList<QByteArray> out;
        for (const QString &part : parts)
            out.append(regCompareKey(part));
        return out;
    };
    if (target.size() > source.size() && compared(target.mid(0, source.size())) == compared(source))
        return RegError::InvalidName;
    return m_store->write([&] {
        RegError e = RegError::None;
        const int64_t src = m_store->resolve(int64_t(root), source, false, &e);
        if (!src)
            return e;
        const int64_t parent = m_store->resolve(int64_t(root), target.mid(0, target.size() - 1), true, &e);
        if (!parent)
            return e;
        const int64_t dst = m_store->findChild(parent, target.last(), &e);
        if (e != RegError::None)
            return e;
        if (dst == src)
            return RegError::None;
        if (dst)
            return m_store->mergeInto(src, dst);
        StatementGuard st = m_store->statement("UPDATE keys SET parent = ?2, name = ?3, cmp = ?4 WHERE id = ?1");
        st.bind(1, src);
        st.bind(2, parent);
        st.bindName(3, target.last());
        st.bindCompareKey(4, target.last());
        return st.run();
    });
}

Registry::Batch Registry::beginBatch()
{
    return Batch(m_store, true);
}

Registry::Batch Registry::beginRead()
{
    return Batch(m_store, false);
}

Registry::Batch::Batch(std::shared_ptr<RegistryStore> store, bool write) : m_store(std::move(store))
{
    m_store->mutex.lock();
    if (m_store->batchDepth == 0) {
        m_store->batchBroken = false;
        if (write && !m_store->readOnlyReason.isEmpty()) {
            m_store->noteFailure(m_store->readOnlyReason);
            m_store->batchFailed = true;
        } else {
            m_store->batchFailed = !m_store->exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
        }
        // A deferred transaction takes its snapshot at the first read.
        if (!write && !m_store->batchFailed)
            m_store->exec("SELECT 1 FROM keys LIMIT 1");
    }
    ++m_store->batchDepth;
    m_active = true;
}

Registry::Batch::Batch(Batch &&other) noexcept : m_store(std::move(other.m_store)), m_active(other.m_active)
{
    other.m_active = false;
}

Registry::Batch::~Batch()
{
    rollback();
}

bool Registry::Batch::isActive() const
{
    return m_active && !m_store->batchFailed;
}

bool Registry::Batch::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    bool ok = !m_store->batchFailed;
    if (--m_store->batchDepth == 0) {
        if (ok) {
            ok = !m_store->batchBroken && m_store->exec("COMMIT");
            if (!ok)
                m_store->rollback();
        }
        m_store->batchFailed = false;
    }
    m_store->mutex.unlock();
    m_store.reset();
    return ok;
}

void Registry::Batch::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (--m_store->batchDepth == 0) {
        if (!m_store->batchFailed)
            m_store->rollback();
        m_store->batchFailed = false;
    } else {
        m_store->batchBroken = true; // the outer commit must not write half of it
    }
    m_store->mutex.unlock();
    m_store.reset();
}

void Registry::setBusyTimeout(int ms)
{
    std::lock_guard lock(m_store->mutex);
    m_store->setBusyTimeout(ms);
}

// ---- RegistryKey ------------------------------------------------------------

RegistryKey RegistryKey::open(RegRoot root, const QString &path, RegAccess access)
{
    auto registry = Registry::current();
    return registry ? registry->openKey(root, path, access) : RegistryKey();
}

RegistryKey RegistryKey::openSubKey(const QString &path, RegAccess access) const
{
    if (!isValid())
        return {};
    return openBelow(m_store, m_id, m_root, m_path, regSplitPath(path), access);
}

RegistryKey RegistryKey::child(const QString &name, RegError *error) const
{
    if (!isValid()) {
        if (error)
            *error = RegError::NotOpen;
        return {};
    }
    return openBelow(m_store, m_id, m_root, m_path, QStringList(name), RegAccess::Read, error);
}

QString RegistryKey::errorText() const
{
    if (!m_store)
        return QStringLiteral("the key is not open");
    std::lock_guard lock(m_store->mutex);
    return m_store->lastError;
}

std::optional<RegValue> RegistryKey::readValue(const QString &name, RegError *error) const
{
    auto report = [error](RegError e) {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (!isValid())
        return report(RegError::NotOpen);
    std::lock_guard lock(m_store->mutex);
    StatementGuard st = m_store->statement("SELECT name, type, data FROM vals WHERE key = ?1 AND cmp = ?2");
    st.bind(1, m_id);
    st.bindCompareKey(2, name);
    const int rc = st.step();
    if (rc == SQLITE_DONE) { // no such value, or no such key any more
        const RegError alive = m_store->keyAlive(m_id);
        return report(alive == RegError::None ? RegError::NotFound : alive);
    }
    if (rc != SQLITE_ROW)
        return report(RegError::Storage);
    if (error)
        *error = RegError::None;
    return RegValue{st.columnName(0), RegType(uint32_t(st.columnInt(1))), st.columnBlob(2)};
}
std::optional<RegType> RegistryKey::valueType(const QString &name) const
{
    const auto v = readValue(name);
    return v ? std::optional<RegType>(v->type) : std::nullopt;
}

namespace {

// Reads a value and checks its type (and, for numbers, its size).
std::optional<RegValue> readTyped(const RegistryKey &key, const QString &name, RegError *error,
                                  std::initializer_list<RegType> types, int size = -1)
{
    auto v = key.readValue(name, error);
    if (!v)
        return std::nullopt;
    const bool typeOk = std::find(types.begin(), types.end(), v->type) != types.end();
    if (!typeOk || (size >= 0 && v->data.size() != size)) {
        if (error)
            *error = RegError::WrongType;
        return std::nullopt;
    }
    return v;
}

} // namespace

QString RegistryKey::readString(const QString &name, RegError *error) const
{
    const auto v = readTyped(*this, name, error, {RegType::String, RegType::ExpandString});
    return v ? regDecodeString(v->data) : QString();
}

std::optional<uint32_t> RegistryKey::readDWord(const QString &name, RegError *error) const
{
    const auto v = readTyped(*this, name, error, {RegType::DWord}, 4);
    return v ? std::optional<uint32_t>(qFromLittleEndian<quint32>(v->data.constData())) : std::nullopt;
}

std::optional<uint64_t> RegistryKey::readQWord(const QString &name, RegError *error) const
{
    const auto v = readTyped(*this, name, error, {RegType::QWord}, 8);
    return v ? std::optional<uint64_t>(qFromLittleEndian<quint64>(v->data.constData())) : std::nullopt;
}

std::optional<QByteArray> RegistryKey::readBinary(const QString &name, RegError *error) const
{
    const auto v = readTyped(*this, name, error, {RegType::Binary});
    return v ? std::optional<QByteArray>(v->data) : std::nullopt;
}

std::optional<QStringList> RegistryKey::readMultiString(const QString &name, RegError *error) const
{
    const auto v = readTyped(*this, name, error, {RegType::MultiString});
    return v ? std::optional<QStringList>(regDecodeMultiString(v->data)) : std::nullopt;
}

RegError RegistryKey::writeValue(const QString &name, RegType type, const QByteArray &data) const
{
    if (!isValid() || !m_writable)
        return RegError::NotOpen;
    return m_store->write([&] {
        const RegError alive = m_store->keyAlive(m_id);
        if (alive != RegError::None)
            return alive;
        StatementGuard st =
            m_store->statement("INSERT INTO vals(key, name, cmp, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                               " ON CONFLICT(key, cmp) DO UPDATE SET type = excluded.type, data = excluded.data");
        st.bind(1, m_id);
        st.bindName(2, name);
        st.bindCompareKey(3, name);
        st.bind(4, int64_t(type));
        st.bind(5, data);
        return st.run();
    });
}

RegError RegistryKey::writeString(const QString &name, const QString &text, RegType type) const
{
    return writeValue(name, type, regEncodeString(text));
}

RegError RegistryKey::writeDWord(const QString &name, uint32_t value) const
{
    return writeValue(name, RegType::DWord, regEncodeDWord(value));
}

RegError RegistryKey::writeQWord(const QString &name, uint64_t value) const
{
    return writeValue(name, RegType::QWord, regEncodeQWord(value));
}

RegError RegistryKey::writeBinary(const QString &name, const QByteArray &data) const
{
    return writeValue(name, RegType::Binary, data);
}

RegError RegistryKey::writeMultiString(const QString &name, const QStringList &list) const
{
    return writeValue(name, RegType::MultiString, regEncodeMultiString(list));
}

RegError RegistryKey::deleteValue(const QString &name) const
{
    if (!isValid() || !m_writable)
        return RegError::NotOpen;
    return m_store->write([&] {
        StatementGuard st = m_store->statement("DELETE FROM vals WHERE key = ?1 AND cmp = ?2");
        st.bind(1, m_id);
        st.bindCompareKey(2, name);
        if (st.run() != RegError::None)
            return RegError::Storage;
        StatementGuard changes = m_store->statement("SELECT changes()");
        return changes.step() == SQLITE_ROW && changes.columnInt(0) > 0 ? RegError::None : RegError::NotFound;
    });
}

RegError RegistryKey::deleteSubKeyTree(const QString &path) const
{
    if (!isValid() || !m_writable)
        return RegError::NotOpen;
    if (regSplitPath(path).isEmpty())
        return RegError::InvalidName;
    Registry registry(m_store);
    return registry.deleteTree(m_root, m_path + QLatin1Char('\\') + path);
}

namespace {

// Steps a listing to its end: None, or Storage when a step failed (a damaged
// page, a failed read), so that no caller takes a failure for the end.
template <typename Row>
RegError listRows(StatementGuard &st, Row &&row)
{
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        row();
    return rc == SQLITE_DONE ? RegError::None : RegError::Storage;
}

void report(RegError *error, RegError e)
{
    if (error)
        *error = e;
}

} // namespace

QStringList RegistryKey::subKeyNames(RegError *error) const
{
    QStringList out;
    if (!isValid()) {
        report(error, RegError::NotOpen);
        return out;
    }
    std::lock_guard lock(m_store->mutex);
    StatementGuard st = m_store->statement("SELECT name FROM keys WHERE parent = ?1 ORDER BY cmp");
    st.bind(1, m_id);
    report(error, listRows(st, [&] { out.append(st.columnName(0)); }));
    return out;
}

QStringList RegistryKey::valueNames(RegError *error) const
{
    QStringList out;
    for (const RegValue &v : values(error))
        out.append(v.name);
    return out;
}

QList<RegValue> RegistryKey::values(RegError *error) const
{
    QList<RegValue> out;
    if (!isValid()) {
        report(error, RegError::NotOpen);
        return out;
    }
    std::lock_guard lock(m_store->mutex);
    StatementGuard st = m_store->statement("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
    st.bind(1, m_id);
    report(error, listRows(st, [&] {
               out.append(RegValue{st.columnName(0), RegType(uint32_t(st.columnInt(1))), st.columnBlob(2)});
           }));
    return out;
}

} // namespace zel::platform

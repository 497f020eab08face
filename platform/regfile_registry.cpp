// The .reg text format's connection to a registry: a tree walked into
// sections for writing, and read sections applied in one batch.

#include "platform/regfile.h"

#include "platform/locale.h"

#include <QBuffer>

#include <functional>
#include <utility>

namespace zel::platform {

namespace {

// Walks the tree depth-first in name order, each sub-key opened from its
// parent's handle (so a deep tree costs its size, not the square of its
// depth), without recursion (so any depth fits the stack), handing each
// section to `visit`. False on a storage failure or when `visit` refuses.
bool walkTree(const RegistryKey &top, const std::function<bool(RegFileKey &&)> &visit)
{
    QList<RegistryKey> pending{top};
    while (!pending.isEmpty()) {
        const RegistryKey key = pending.takeLast();
        RegFileKey section;
        section.root = key.root();
        section.path = key.path();
        RegError e = RegError::None;
        for (RegValue &v : key.values(&e))
            section.values.append(RegFileValue{std::move(v.name), false, v.type, std::move(v.data)});
        if (e != RegError::None)
            return false;
        const QStringList children = key.subKeyNames(&e);
        if (e != RegError::None || !visit(std::move(section)))
            return false;
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            const RegistryKey sub = key.child(children.at(i), &e);
            if (e == RegError::Storage)
                return false;
            if (sub.isValid())
                pending.append(sub);
        }
    }
    return true;
}

// Applies what a file reads, as it is read, inside the caller's batch.
class RegistrySink : public RegFileSink {
public:
    explicit RegistrySink(Registry &registry) : m_registry(registry) {}

    bool section(const RegFileKey &key, QString *error) override
    {
        const QString where = regRootName(key.root) + (key.path.isEmpty() ? QString() : QLatin1Char('\\') + key.path);
        m_key = RegistryKey();
        if (key.remove) {
            m_last = RegistryKey();
            const RegError e = m_registry.deleteTree(key.root, key.path);
            if (e != RegError::None && e != RegError::NotFound)
                return fail(error, QStringLiteral("cannot delete %1").arg(where));
            return true;
        }
        m_where = where;
        // A section below the previous one (how exports nest) opens from the
        // previous key's handle, so a deep tree costs its size rather than
        // the square of its depth.
        const RegistryKey previous = std::exchange(m_last, RegistryKey());
        if (previous.isValid() && previous.root() == key.root) {
            if (key.path == m_lastPath)
                m_key = previous;
            else if (key.path.startsWith(m_lastPath)
                     && (m_lastPath.isEmpty() || key.path.at(m_lastPath.size()) == u'\\'))
                m_key = previous.openSubKey(key.path.mid(m_lastPath.size()), RegAccess::Create);
        }
        if (!m_key.isValid())
            m_key = m_registry.openKey(key.root, key.path, RegAccess::Create);
        if (!m_key.isValid())
            return fail(error, QStringLiteral("cannot create %1").arg(where));
        m_last = m_key;
        m_lastPath = key.path;
        return true;
    }

    bool value(const RegFileValue &v, QString *error) override
    {
        const RegError e = v.remove ? m_key.deleteValue(v.name) : m_key.writeValue(v.name, v.type, v.data);
        if (e != RegError::None && e != RegError::NotFound)
            return fail(error, QStringLiteral("cannot write %1 in %2").arg(v.name, m_where));
        return true;
    }

private:
    bool fail(QString *error, const QString &what)
    {
        *error = QStringLiteral("%1: %2").arg(what, m_registry.errorText());
        return false;
    }

    Registry &m_registry;
    RegistryKey m_key;
    RegistryKey m_last; // the last section's key and its path
    QString m_lastPath;
    QString m_where;
};

} // namespace

QList<RegFileKey> collectRegTree(Registry &registry, RegRoot root, const QString &path, QString *error)
{
    QList<RegFileKey> out;
    // One snapshot, so the export never mixes two states of the tree.
    auto snapshot = registry.beginRead();
    RegError e = RegError::Storage;
    const RegistryKey key = snapshot.isActive() ? registry.openKey(root, path, RegAccess::Read, &e) : RegistryKey();
    const auto keep = [&out](RegFileKey &&section) {
        out.append(std::move(section));
        return true;
    };
    if (e == RegError::Storage || (key.isValid() && !walkTree(key, keep))) {
        out.clear();
        if (error)
            *error = registry.errorText();
    }
    return out;
}

bool exportRegTree(Registry &registry, RegRoot root, const QString &path, QIODevice &out, RegFileFormat format,
                   int codePage, QString *error, bool *missing)
{
    auto snapshot = registry.beginRead();
    RegError e = RegError::Storage;
    const RegistryKey key = snapshot.isActive() ? registry.openKey(root, path, RegAccess::Read, &e) : RegistryKey();
    if (missing)
        *missing = e == RegError::NotFound;
    if (!key.isValid()) {
        if (error)
            *error = e == RegError::NotFound ? QStringLiteral("the key does not exist") : registry.errorText();
        return false;
    }
    RegFileWriter writer(out, format, codePage);
    bool refused = false;
    const bool walked = walkTree(key, [&](RegFileKey &&section) {
        refused = !writer.write(section);
        return !refused;
    });
    if (walked && writer.finish())
        return true;
    if (error)
        *error = refused || walked ? writer.error() : registry.errorText();
    return false;
}

bool applyRegFile(Registry &registry, const QList<RegFileKey> &keys, QString *error)
{
    auto batch = registry.beginBatch();
    QString why;
    if (!batch.isActive()) {
        why = QStringLiteral("the registry cannot be written: %1").arg(registry.errorText());
    } else {
        RegistrySink sink(registry);
        for (const RegFileKey &section : keys) {
            if (!sink.section(section, &why))
                break;
            bool written = true;
            for (const RegFileValue &v : section.values) {
                written = sink.value(v, &why);
                if (!written)
                    break;
            }
            if (!written)
                break;
        }
        if (why.isEmpty() && batch.commit())
            return true;
        if (why.isEmpty())
            why = QStringLiteral("the registry refused the changes: %1").arg(registry.errorText());
    }
    if (error)
        *error = why;
    return false;
}

bool importRegFile(Registry &registry, QIODevice &in, const RegFileOptions &options, bool skipBadLines,
                   RegFileParse *report)
{
    RegFileParse result;
    auto batch = registry.beginBatch();
    if (!batch.isActive()) {
        result.stopped = QStringLiteral("the registry cannot be written: %1").arg(registry.errorText());
    } else {
        RegistrySink sink(registry);
        result = readRegFile(in, sink, options);
        // Nothing of a file that stopped, or of one with faulty lines unless
        // they are to be skipped, reaches the store.
        if (result.complete() && (skipBadLines || result.errors.isEmpty()) && !batch.commit())
            result.stopped = QStringLiteral("the registry refused the changes: %1").arg(registry.errorText());
    }
    const bool ok = result.complete() && (skipBadLines || result.errors.isEmpty());
    if (report)
        *report = std::move(result);
    return ok;
}

bool importRegFile(Registry &registry, QByteArrayView bytes, QStringList *errors)
{
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    RegFileOptions options;
    options.codePage = systemAnsiCodePage();
    RegFileParse report;
    const bool ok = importRegFile(registry, buffer, options, false, &report);
    if (!ok && errors) {
        *errors = report.errors;
        if (!report.stopped.isEmpty())
            errors->prepend(report.stopped);
    }
    return ok;
}

} // namespace zel::platform

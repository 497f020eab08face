// The .reg text format's connection to a registry: a tree collected into
// sections for writing, and parsed sections applied in one batch.

#include "platform/regfile.h"

namespace zel::platform {

namespace {

// Walks the tree depth-first, each sub-key opened from its parent's handle
// (so a deep tree costs its size, not the square of its depth), without
// recursion (so any depth fits the stack). False on a storage failure.
bool collect(const RegistryKey &top, QList<RegFileKey> &out)
{
    QList<RegistryKey> pending{top};
    while (!pending.isEmpty()) {
        const RegistryKey key = pending.takeLast();
        RegFileKey section;
        section.root = key.root();
        section.path = key.path();
        RegError e = RegError::None;
        for (const RegValue &v : key.values(&e))
            section.values.append(RegFileValue{v.name, false, v.type, v.data});
        if (e != RegError::None)
            return false;
        out.append(std::move(section));
        const QStringList children = key.subKeyNames(&e);
        if (e != RegError::None)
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

} // namespace

QList<RegFileKey> collectRegTree(Registry &registry, RegRoot root, const QString &path, QString *error)
{
    QList<RegFileKey> out;
    // One snapshot, so the export never mixes two states of the tree.
    auto snapshot = registry.beginRead();
    RegError e = RegError::Storage;
    const RegistryKey key = snapshot.isActive() ? registry.openKey(root, path, RegAccess::Read, &e) : RegistryKey();
    if (e == RegError::Storage || (key.isValid() && !collect(key, out))) {
        out.clear();
        if (error)
            *error = registry.errorText();
    }
    return out;
}

bool applyRegFile(Registry &registry, const QList<RegFileKey> &keys, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    auto batch = registry.beginBatch();
    if (!batch.isActive())
        return fail(QStringLiteral("the registry cannot be written"));
    for (const RegFileKey &section : keys) {
        const QString where = regRootName(section.root) + QLatin1Char('\\') + section.path;
        if (section.remove) {
            const RegError e = registry.deleteTree(section.root, section.path);
            if (e != RegError::None && e != RegError::NotFound)
                return fail(QStringLiteral("cannot delete %1").arg(where));
            continue;
        }
        const RegistryKey key = registry.openKey(section.root, section.path, RegAccess::Create);
        if (!key.isValid())
            return fail(QStringLiteral("cannot create %1").arg(where));
        for (const RegFileValue &v : section.values) {
            const RegError e = v.remove ? key.deleteValue(v.name) : key.writeValue(v.name, v.type, v.data);
            if (e != RegError::None && e != RegError::NotFound)
                return fail(QStringLiteral("cannot write %1 in %2").arg(v.name, where));
        }
    }
    return batch.commit() || fail(QStringLiteral("the registry refused the changes"));
}

bool importRegFile(Registry &registry, QByteArrayView bytes, QStringList *errors)
{
    const RegFileParse parsed = parseRegFile(bytes);
    if (!parsed.ok()) {
        if (errors)
            *errors = parsed.errors;
        return false;
    }
    QString why;
    if (!applyRegFile(registry, parsed.keys, &why)) {
        if (errors)
            *errors = QStringList(why);
        return false;
    }
    return true;
}

} // namespace zel::platform

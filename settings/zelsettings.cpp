// TZelSettings: creation, assignment and the registry form. Loading reads
// every value into a staging list first and applies it only when all of them
// converted, and the key is written back in the same transaction, so a bad
// value leaves both the object and the key as they were. A key that already
// holds every value in its stored form is read from a snapshot and not
// written, so a load never waits for another program that holds the store.

#include "settings/zelsettings.h"

#include "settings/properties_p.h"
#include "update/products.h"

#include "platform/registry.h"

#include <QHash>

namespace zel::settings {

using platform::RegAccess;
using platform::RegError;
using platform::Registry;
using platform::RegRoot;

namespace {

// The key path without the backslashes the registry ignores; empty when the
// settings have no key.
QString keyPathOf(const QString &fullPath)
{
    QString path = fullPath;
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

// The values of a key by the form the registry compares their names in.
using StoredValues = QHash<QByteArray, platform::RegValue>;

// Writes every stored property into the key, each in its stored form. A load
// calls it for the whole key, values already in that form included, inside the
// load's transaction.
bool writeAllValues(const QObject *object, const QList<detail::SettingProperty> &properties, Registry &registry,
                    const QString &path)
{
    const platform::RegistryKey key = registry.openKey(RegRoot::CurrentUser, path, RegAccess::Create);
    if (!key.isValid())
        return false;
    for (const detail::SettingProperty &p : properties) {
        const detail::RegistryForm form = detail::toRegistry(p, object);
        if (key.writeValue(p.name(), form.type, form.data) != RegError::None)
            return false;
    }
    return true;
}

// Reads the existing key `path` into the properties of `object`. With
// `onlyWhenStored`, the read stands only when the key already holds every
// value in its stored form (true); otherwise the properties are put back and
// it answers false. `keyName` names the key in messages.
bool readFromRegistry(QObject *object, const QList<detail::SettingProperty> &properties, Registry &registry,
                      const QString &path, const QString &keyName, bool onlyWhenStored)
{
    RegError error = RegError::None;
    const platform::RegistryKey key = registry.openKey(RegRoot::CurrentUser, path, RegAccess::Read, &error);
    if (!key.isValid())
        throw ESettingsError(error == RegError::Storage
                                 ? QStringLiteral("Failed to open key %1: %2").arg(keyName, registry.errorText())
                                 : QStringLiteral("Failed to open key %1").arg(keyName));
    // One read of the whole key; value names compare as the registry
    // compares them (upper-cased), so no two of its names become one here.
    QList<platform::RegValue> values = key.values(&error);
    if (error != RegError::None)
        throw ESettingsError(registry.errorText());
    StoredValues stored;
    for (platform::RegValue &v : values) {
        const QByteArray compared = platform::regCompareKey(v.name);
        if (!stored.contains(compared))
            stored.insert(compared, std::move(v));
    }
    detail::Staging staged;
    detail::Staging previous; // what the properties held, in their stored form
    QString why;
    for (const detail::SettingProperty &p : properties) {
        const auto it = stored.constFind(platform::regCompareKey(p.name()));
        if (it == stored.constEnd())
            continue; // a missing value leaves its property unchanged
        std::optional<detail::StoredValue> converted = detail::fromRegistry(p, *it, &why);
        if (!converted)
            throw ESettingsError(why);
        staged.append({p, std::move(*converted)});
        if (onlyWhenStored) {
            const detail::RegistryForm form = detail::toRegistry(p, object);
            if (auto old = detail::fromRegistry(p, platform::RegValue{p.name(), form.type, form.data}, nullptr))
                previous.append({p, std::move(*old)});
        }
    }
    if (!detail::applyStaged(object, staged, &why))
        throw ESettingsError(why);
    if (!onlyWhenStored)
        return true;
    for (const detail::SettingProperty &p : properties) {
        const auto it = stored.constFind(platform::regCompareKey(p.name()));
        const detail::RegistryForm form = detail::toRegistry(p, object);
        if (it == stored.constEnd() || it->type != form.type || it->data != form.data) {
            // The write-back reads the key again under the write lock.
            detail::applyStaged(object, previous, &why);
            return false;
        }
    }
    return true;
}

} // namespace

TZelSettings::TZelSettings(const QString &iFullRegistryPath, QObject *parent)
    : QObject(parent), FFullRegistryPath(iFullRegistryPath)
{
    if (FFullRegistryPath.isEmpty()) {
        const update::TZelProduct *product = update::GetCurrentProduct();
        FFullRegistryPath = update::GetProductRegistryKey(product, false, false);
        if (product)
            FAppVersion = product->FileVersion;
    } else {
        const QString exe = update::runningExecutablePath();
        FAppVersion = update::readExecutableVersion(exe).fileVersion.value_or(QString());
    }
}

TZelSettings::~TZelSettings() = default;

void TZelSettings::AssignTo(QObject *Dest) const
{
    if (auto *target = qobject_cast<TZelSettings *>(Dest)) {
        target->FFullRegistryPath = FFullRegistryPath;
        target->FAppVersion = FAppVersion;
        return;
    }
    const QString destName = Dest ? QString::fromLatin1(Dest->metaObject()->className()) : QStringLiteral("nil");
    throw ESettingsError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(QString::fromLatin1(metaObject()->className()), destName));
}

bool TZelSettings::SaveToRegistry()
{
    const QString path = keyPathOf(FFullRegistryPath);
    const std::shared_ptr<Registry> registry = Registry::current();
    const auto properties = detail::storedProperties(this, nullptr);
    if (path.isEmpty() || !registry || !properties)
        return false;
    Registry::Batch batch = registry->beginBatch();
    if (!batch.isActive() || !writeAllValues(this, *properties, *registry, path))
        return false;
    return batch.commit();
}

bool TZelSettings::LoadFromRegistry()
{
    const QString path = keyPathOf(FFullRegistryPath);
    if (path.isEmpty())
        throw ESettingsError(QStringLiteral("The settings have no registry key"));
    QString refused;
    const auto properties = detail::storedProperties(this, &refused);
    if (!properties)
        throw ESettingsError(refused);
    QString why;
    const std::shared_ptr<Registry> registry = Registry::current(&why);
    if (!registry)
        throw ESettingsError(QStringLiteral("The registry cannot be opened: %1").arg(why));
    // First from a snapshot, which never waits for another program's write:
    // when the key already holds every value in its stored form, writing it
    // back would change nothing, and the load is done without the write lock.
    // A store that cannot be written keeps what was read (or the defaults).
    {
        Registry::Batch snapshot = registry->beginRead();
        if (!snapshot.isActive())
            throw ESettingsError(registry->errorText());
        RegError error = RegError::None;
        const bool exists = registry->keyExists(RegRoot::CurrentUser, path, &error);
        if (error != RegError::None)
            throw ESettingsError(registry->errorText());
        if (!exists && registry->isReadOnly()) {
            SetDefaults();
            return true;
        }
        if (exists && readFromRegistry(this, *properties, *registry, path, FFullRegistryPath, !registry->isReadOnly()))
            return true;
    }
    Registry::Batch batch = registry->beginBatch();
    if (!batch.isActive())
        throw ESettingsError(QStringLiteral("The registry cannot be written: %1").arg(registry->errorText()));

    RegError error = RegError::None;
    if (!registry->keyExists(RegRoot::CurrentUser, path, &error)) {
        if (error != RegError::None)
            throw ESettingsError(registry->errorText());
        SetDefaults();
        if (!writeAllValues(this, *properties, *registry, path))
            throw ESettingsError(
                QStringLiteral("Failed to create key %1: %2").arg(FFullRegistryPath, registry->errorText()));
    }
    readFromRegistry(this, *properties, *registry, path, FFullRegistryPath, false);
    if (!writeAllValues(this, *properties, *registry, path) || !batch.commit())
        throw ESettingsError(
            QStringLiteral("Failed to write key %1: %2").arg(FFullRegistryPath, registry->errorText()));
    return true;
}

} // namespace zel::settings

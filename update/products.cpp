// Lookups over the product catalogue: detection of the running product (by
// name and major version first, then by name alone), lookup by executable
// name, and the registry key and URLs of a row.

#include "update/products.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>

namespace zel::update {

namespace {

// Set once, by the first successful detection on the main thread; never
// cleared. Atomic so that the update worker's later reads are well defined.
std::atomic<TZelProduct *> g_currentProduct{nullptr};

// Scans positions 40 down to 1 (position 0 is never examined) for the first
// row whose name matches and, when `major` is given, whose major version too.
TZelProduct *scanCatalogue(const QString &normalised, std::optional<qint16> major)
{
    for (int pos = kProductCount - 1; pos >= 1; --pos) {
        TZelProduct &p = Products[pos];
        if (p.EXEName.toUpper() != normalised)
            continue;
        if (major && p.MajorVersion != *major)
            continue;
        return &p;
    }
    return nullptr;
}

} // namespace

QString normalisedExeName(const QString &path)
{
    qsizetype cut = -1;
    for (QChar delimiter : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, path.lastIndexOf(delimiter));
    QString name = path.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.toUpper();
}

TZelProduct *detectProduct(const QString &exePath, const ExecutableVersion &version)
{
    const QString name = normalisedExeName(exePath);
    if (version.fileVersionMS) {
        const auto major = static_cast<qint16>(*version.fileVersionMS >> 16);
        if (TZelProduct *p = scanCatalogue(name, major)) {
            if (version.fileVersion)
                p->FileVersion = *version.fileVersion;
            return p;
        }
    }
    return scanCatalogue(name, std::nullopt);
}

QString runningExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object exists (module start-up), ask the kernel.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

TZelProduct *GetCurrentProduct()
{
    if (TZelProduct *cached = g_currentProduct.load(std::memory_order_acquire))
        return cached;
    const QString exe = runningExecutablePath();
    TZelProduct *found = detectProduct(exe, readExecutableVersion(exe));
    if (found) {
        g_currentProduct.store(found, std::memory_order_release);
        MigrateProductRegistryKey();
    }
    return found;
}

TZelProduct *FindProductByExeName(const QString &path)
{
    return scanCatalogue(normalisedExeName(path), std::nullopt);
}

QString GetProductRegistryKey(const TZelProduct *product, bool parentOnly, bool withSubKey)
{
    if (!product)
        return {};
    QString key = QStringLiteral("\\Software\\Zel\\") + product->RegistryPath;
    if (parentOnly)
        return key;
    key += QLatin1Char('\\') + QString::number(product->MajorVersion) + QStringLiteral(".0");
    if (withSubKey && !product->RegSubKey.isEmpty())
        key += QLatin1Char('\\') + product->RegSubKey;
    return key;
}

QString GetProductWebPageURL(const TZelProduct *product)
{
    if (!product)
        return {};
    return siteBaseUrl() + QStringLiteral("products/") + product->ProductPage + QStringLiteral("?autoDetectLang=1");
}

QString GetProductUpdatePageURL(const TZelProduct *product)
{
    if (!product)
        return {};
    return siteBaseUrl() + QStringLiteral("update/") + product->UpdaterFile;
}

} // namespace zel::update

#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

class QObject;

namespace zel::update {

/// One row of the maker's product catalogue: how a product is recognised
/// (executable base name and major version), where its settings live in the
/// registry and which web pages belong to it.
struct TZelProduct {
    qint32 ProductID = 0;    ///< number at the update service; 0 means no product
    QString ProductName;     ///< display name, also the caption of the main window
    QString EXEName;         ///< executable base name, compared ignoring case
    QString RegistryPath;    ///< key name below \Software\Zel\ .
    QString RegSubKey;       ///< optional component key below the versioned key
    QString FileVersion;     ///< filled for the current product at detection
    qint16 MajorVersion = 0; ///< names the versioned key ("5" gives "5.0")
    QString ProductPage;     ///< page below the site's "products/" folder
    QString UpdaterFile;     ///< update page below the site's "update/" folder
    QObject *Data = nullptr; ///< unused by the catalogue
};

/// Number of rows of the catalogue (positions 0 to 40).
inline constexpr int kProductCount = 41;

/// The catalogue. Position 0 is the "NONE" placeholder that no lookup returns.
/// Only the current product's `FileVersion` is written at run time.
extern std::array<TZelProduct, kProductCount> Products;

/// The maker's web host name (no scheme, no slash; it may carry a port):
/// $ZEL_WEB_HOST when set, else "web" in the [hosts] section of the prefix's
/// hosts.ini, else "www.zel.example". Either may name the scheme
/// ("https://host"). A value that is no host name (blanks, a line break,
/// another scheme, a path) is refused with a message on the debugger output
/// and the next source is used. Read at every call, so that tests can point
/// the catalogue's pages at a local server.
QString makerWebHost();

/// The configured scheme and host: "http://" + makerWebHost(), or
/// "https://" + makerWebHost() when the configuration names https.
QString makerWebBase();

/// The site base URL: makerWebBase() + "/".
QString siteBaseUrl();

/// The update service's host name, configured as the web host is:
/// $ZEL_UPDATE_HOST, else "update" in the [hosts] section of hosts.ini
/// (either may name the scheme), else "update.zel.example".
QString updateServiceHost();

/// The update service base URL, to which the hit's query string is appended:
/// "http://" (or the configured "https://") + updateServiceHost() + "/zel_updater/?".
QString updateServiceBaseUrl();

/// The row of the running program, or nullptr when no row matches. The first
/// successful call detects the row (by name and major version, then by name
/// alone), caches it and migrates its registry key; a failed detection caches
/// nothing, so the next call detects again.
TZelProduct *GetCurrentProduct();

/// The row whose `EXEName` matches the file name of `path` without extension
/// (ignoring case); of several matches the one nearest the end of the table.
/// Never uses or changes the current-product cache.
TZelProduct *FindProductByExeName(const QString &path);

/// The registry key of `product` under HKEY_CURRENT_USER, with a leading
/// backslash: "\Software\Zel\<RegistryPath>" with `parentOnly`, otherwise the
/// versioned key "\Software\Zel\<RegistryPath>\<MajorVersion>.0", followed by
/// "\<RegSubKey>" when `withSubKey` is set and the row has a sub-key.
/// A null `product` gives the empty string.
QString GetProductRegistryKey(const TZelProduct *product, bool parentOnly, bool withSubKey);

/// The product's web page: base URL + "products/" + ProductPage + "?autoDetectLang=1".
QString GetProductWebPageURL(const TZelProduct *product);

/// The product's update page: base URL + "update/" + UpdaterFile.
QString GetProductUpdatePageURL(const TZelProduct *product);

/// Moves an older settings key of the current product into its versioned key
/// when the versioned key does not exist yet (through "<source>_dump").
/// Run once by GetCurrentProduct after the first successful detection.
void MigrateProductRegistryKey();

/// What the version resource of an executable says; each part is empty when it
/// cannot be read.
struct ExecutableVersion {
    /// Most significant word of the fixed file version (major << 16 | minor).
    std::optional<quint32> fileVersionMS;
    /// The "FileVersion" string of the resource.
    std::optional<QString> fileVersion;
};

/// The detection passes of GetCurrentProduct for an executable at `exePath`
/// with the given version information, without the cache and the migration.
/// On a major-version match the row's `FileVersion` receives
/// `version.fileVersion` when present.
TZelProduct *detectProduct(const QString &exePath, const ExecutableVersion &version);

/// The catalogue's name normalisation: the file name part of `path` cut
/// before its last "." and converted to upper case ("C:\a\tmk.exe" gives "TMK").
QString normalisedExeName(const QString &path);

/// The full path of the running executable.
QString runningExecutablePath();

/// Reads the version resource of the executable at `path`.
ExecutableVersion readExecutableVersion(const QString &path);

} // namespace zel::update

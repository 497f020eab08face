// The maker's product catalogue as initialised data. The rows that this
// system's lookups reach are fixed by the products they describe; the others
// describe further products of the maker in the same layout (the two versions
// of the image resizer share their name, as versions of one product do). Their
// EXEName values are empty or carried by no given row, so they never change the
// outcome of a lookup for a name that a given row carries.

#include "update/products.h"

#include "platform/debugout.h"
#include "platform/prefix.h"
#include "platform/shell.h"

#include <QRegularExpression>

namespace zel::update {

namespace {
constexpr auto kHost = "www.zel.example";
constexpr auto kUpdateHost = "update.zel.example";
constexpr auto kDiscwrightPage = "discwright/discwright.php";
constexpr auto kDisctransPage = "disctrans/disctrans.php";
constexpr auto kSuiteKey = "Ember Suite";
constexpr auto kSuiteUpdate = "discwright5.htm";

TZelProduct row(qint32 id, const char *name, const char *exe, const char *regPath, const char *subKey, qint16 major,
                const char *page, const char *updater)
{
    TZelProduct p;
    p.ProductID = id;
    p.ProductName = QString::fromUtf8(name);
    p.EXEName = QString::fromUtf8(exe);
    p.RegistryPath = QString::fromUtf8(regPath);
    p.RegSubKey = QString::fromUtf8(subKey);
    p.MajorVersion = major;
    p.ProductPage = QString::fromUtf8(page);
    p.UpdaterFile = QString::fromUtf8(updater);
    return p;
}
} // namespace

namespace {

// The configured web host with its scheme: $ZEL_WEB_HOST, else "web" in the
// prefix's hosts.ini, else the default. A value that is not a host name
// (with an optional "http://" or "https://") is refused with a message and
// the next source is used, so that no configured text can make a web
// address point at something else.
struct WebHost {
    QString scheme;
    QString host;
};

// A configured host: the environment variable, else `key` in [hosts] of the
// prefix's hosts.ini, else `fallback`.
WebHost configuredHost(const char *variable, const char *key, const char *fallback)
{
    const QString envName = QString::fromLatin1(variable);
    const QList<std::pair<QString, QString>> sources = {
        {envName, qEnvironmentVariable(variable)},
        {QStringLiteral("hosts.ini"), platform::KeyFile::fromPrefix(QStringLiteral("hosts.ini"))
                                          .value(QStringLiteral("hosts"), QString::fromLatin1(key))},
    };
    static const QRegularExpression scheme(QStringLiteral("^(https?)://"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[origin, raw] : sources) {
        // Blanks around a value are the file's or the shell's; a line break
        // is never part of a host name.
        const bool lineBreak = raw.contains(QLatin1Char('\n')) || raw.contains(QLatin1Char('\r'));
        const QString value = raw.trimmed();
        if (value.isEmpty() && !lineBreak)
            continue;
        WebHost web{QStringLiteral("http"), value};
        const QRegularExpressionMatch m = scheme.match(value);
        if (m.hasMatch()) {
            web.scheme = m.captured(1).toLower();
            web.host = value.mid(m.capturedLength());
            if (web.host.endsWith(QLatin1Char('/')))
                web.host.chop(1);
        }
        if (!lineBreak && platform::isHostName(web.host))
            return web;
        platform::outputDebugString(
            QStringLiteral("%1: the %2 host \"%3\" is not a host name (with an optional http:// or https://); "
                           "ignored")
                .arg(origin, QString::fromLatin1(key), raw));
    }
    return {QStringLiteral("http"), QString::fromUtf8(fallback)};
}

WebHost configuredWebHost()
{
    return configuredHost("ZEL_WEB_HOST", "web", kHost);
}

} // namespace

QString makerWebHost()
{
    return configuredWebHost().host;
}

QString makerWebBase()
{
    const WebHost web = configuredWebHost();
    return web.scheme + QStringLiteral("://") + web.host;
}

QString siteBaseUrl()
{
    return makerWebBase() + QLatin1Char('/');
}

QString updateServiceHost()
{
    return configuredHost("ZEL_UPDATE_HOST", "update", kUpdateHost).host;
}

QString updateServiceBaseUrl()
{
    const WebHost update = configuredHost("ZEL_UPDATE_HOST", "update", kUpdateHost);
    return update.scheme + QStringLiteral("://") + update.host + QStringLiteral("/zel_updater/?");
}

std::array<TZelProduct, kProductCount> Products = {
    row(0, "NONE", "", "", "", 0, kHost, ""),
    row(1, "Discreader", "discreader", "Discreader", "", 1, "discreader/discreader.php", "discreader.htm"),
    row(2, "Physical media", "", "", "", 0, "shop/media.php", ""),
    row(3, "Download service", "", "", "", 0, "shop/download.php", ""),
    row(4, "Twinmark", "TMK", "TMK", "", 4, "Twinmark/twinmark.php", "tmk6update.htm"),
    row(5, "Trackforge", "trackforge", "Trackforge", "", 1, "trackforge/trackforge.php", "trackforge.htm"),
    row(6, "Platterly", "platterly", "Platterly", "", 2, kDiscwrightPage, "plydupd.htm"),
    row(7, "Covercraft", "covercraft", "Covercraft", "", 2, "covercraft/covercraft.php", "covercraft.htm"),
    row(8, "Discwright and Slidecraft pack", "", "", "", 0, "pack/pack.php", ""),
    row(9, "Twinmark", "TMK", "TMK5", "", 5, "Twinmark/twinmark.php", "tmk6update.htm"),
    row(10, "Discwright", "platterly", "Discwright", "", 3, kDiscwrightPage, "discwrightmain.htm"),
    row(11, "Slidecraft", "", "", "", 2, "slidecraft/slidecraft.php", "slidecraft4.htm"),
    row(12, "Reelshift", "", "Reelshift", "", 2, kHost, "reelx3.htm"),
    row(13, "Discwright", "platterly", "Discwright", "", 4, kDiscwrightPage, "discwrightmain.htm"),
    row(14, "Twinmark", "TMK", "TMK6", "", 6, "Twinmark/twinmark.php", "tmk6update.htm"),
    row(15, "Webalbum", "webalbum", "Webalbum", "", 1, "webalbum/webalbum.php", "webalbum.htm"),
    row(16, "Discwright plug-in", "", "Discwright Plugin", "", 1, "plugin/plugin.php", "plugin.htm"),
    row(17, "Reelshift", "Reelshift", "Reelshift", "", 3, "reelshift/", "reelx3.htm"),
    row(18, "Picsizer", "picsizer", "Picsizer", "", 1, "picsizer/picsizer.php", "picsizer.htm"),
    row(19, "Slidecraft", "Slidecraft", "Slidecraft", "", 3, "slidecraft/slidecraft.php", "slidecraft3.htm"),
    row(20, "Reelshift", "Reelshift", "Reelshift", "", 4, "reelshift/", "reelx4.htm"),
    row(21, "Slidecraft", "Slidecraft", "Slidecraft 4", "", 4, "slidecraft/slidecraft.php", "slidecraft4.htm"),
    row(22, "Picsizer", "picsizer", "Picsizer", "", 2, "picsizer/picsizer.php", "picsizer2.htm"),
    row(23, "HD Converter", "hdconvert", "HD Converter", "", 1, "hdconvert/hdconvert.php", "hdconvert.htm"),
    row(24, "Clipkeep", "Clipkeep", "Clipkeep", "", 0, "clipkeep/clipkeep.php", "clipkeep.htm"),
    row(25, "Disctrans", "Disctrans", "Disctrans", "", 1, kDisctransPage, "disctrans.htm"),
    row(26, "Disctrans for phones", "DisctransPhone", "Disctrans Phone", "", 1, kDisctransPage, "disctrans.htm"),
    row(27, "Disctrans for tablets", "DisctransTablet", "Disctrans Tablet", "", 1, kDisctransPage, "disctrans.htm"),
    row(28, "Disctrans for music players", "DisctransPlayer", "Disctrans Player", "", 1, kDisctransPage,
        "disctrans.htm"),
    row(29, "Disctrans for game consoles", "DisctransConsole", "Disctrans Console", "", 1, kDisctransPage,
        "disctrans.htm"),
    row(30, "Disctrans for video players", "DisctransVideo", "Disctrans Video", "", 1, kDisctransPage, "disctrans.htm"),
    row(31, "Disctrans for the web", "DisctransWeb", "Disctrans Web", "", 1, kDisctransPage, "disctrans.htm"),
    row(32, "Zel Ember Suite Write Engine", "platterly", kSuiteKey, "WriteEngine", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Zel Ember Suite Starter", "ZelStart", kSuiteKey, "Starter", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Zel Ember Suite Tuner", "plytuner", kSuiteKey, "Tuner", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Zel Ember Suite Wipewell", "wipewell", kSuiteKey, "Wipewell", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Savewell", "savewell", kSuiteKey, "Savewell", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Zel Ember Suite Manager", "plyman", kSuiteKey, "Manager", 5, kDiscwrightPage, kSuiteUpdate),
    row(32, "Zel Ember Suite Shell integration", "plyshell", kSuiteKey, "ShellIntegration", 5, kDiscwrightPage,
        kSuiteUpdate),
    row(33, "Zel Media Player", "spindle", "Spindle", "", 0, "spindle/spindle.php", "spindle.htm"),
    row(34, "Zel Downloader", "zeldownload", "Zel Downloader", "", 1, "zeldownload/zeldownload.php", "zeldownload.htm"),
};

} // namespace zel::update

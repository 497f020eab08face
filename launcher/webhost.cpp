#include "launcher/webhost.h"

#include "platform/debugout.h"
#include "platform/shell.h"
#include "update/products.h"

namespace zel::launcher {

QString homePageAddress()
{
    return update::makerWebHost() + QStringLiteral("?autoDetectLang=1");
}

int openAddress(const QString &address)
{
    // A host name without a scheme is a web address; handed to the shell as
    // it is, it would first be looked up as a file in the current folder.
    const QString url = platform::webAddress(address);
    if (url.isEmpty()) {
        platform::outputDebugString(QStringLiteral("launcher: not a web address, not opened: %1").arg(address));
        return platform::ShellResult::FileNotFound;
    }
    return platform::shellExecute(QStringLiteral("open"), url, QString(), QString(), platform::kShowNormal);
}

} // namespace zel::launcher

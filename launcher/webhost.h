#pragma once

#include <QString>

namespace zel::launcher {

/// The address of the maker's home page opened by a click on the
/// background: the web host of the product catalogue (update::makerWebHost:
/// $ZEL_WEB_HOST, the prefix's hosts.ini, or the default under ".example"),
/// without a scheme, and "?autoDetectLang=1".
QString homePageAddress();

/// Hands a web address to the shell's "open". A host name without a scheme
/// ("www.host?x") is opened as an "http://" address (platform::webAddress);
/// a text that is no web address is refused with a message on the debugger
/// output. Answers the shell's result.
int openAddress(const QString &address);

} // namespace zel::launcher

// Which proxy outbound requests use: the system's configuration, or one the user settings file names.
#pragma once

#include "host/result.h"

#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

// "http://host:port" or "socks5://host:port"; user information is refused (credentials do not belong in the
// settings file), and so is anything but a bare host and port. The message never repeats the address, which
// may hold a password.
Result<QNetworkProxy> parseProxySetting(const QString& text);

// The text a request fails with when a proxy asks for credentials.
QString proxyCredentialsText(const QNetworkProxy& proxy);

} // namespace corvane

/*
 * Turns the proxy setting into a QNetworkProxy, or into an Error worded without the text that was
 * typed, and words the failure for a proxy that wants credentials.
 */
#include "proxy.h"

namespace corvane {

Result<QNetworkProxy> parseProxySetting(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const Error bad{QStringLiteral("proxy must be http://host:port or socks5://host:port")};
    // QUrl gives -1 for a missing port, so this refuses both a missing port and port 0. It rejects
    // ports above 65535 while parsing, so the quint16 casts below lose nothing.
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
        return bad;
    if (!url.userInfo().isEmpty())
        return Error{QStringLiteral("proxy must not hold a user name or password; Corvane does not keep proxy credentials")};
    // A lone trailing slash is accepted as an empty path.
    if ((!url.path().isEmpty() && url.path() != u"/") || url.hasQuery() || url.hasFragment())
        return bad;
    if (url.scheme() == u"http")
        return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
    if (url.scheme() == u"socks5")
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, url.host(), quint16(url.port()));
    return bad;
}

QString proxyCredentialsText(const QNetworkProxy& proxy)
{
    QString where = QStringLiteral("The proxy");
    if (!proxy.hostName().isEmpty())
        where += QStringLiteral(" %1:%2").arg(proxy.hostName()).arg(proxy.port());
    return where + QStringLiteral(" asks for a user name and password; Corvane does not send proxy credentials");
}

} // namespace corvane

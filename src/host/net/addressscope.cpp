/*
 * Sorts a URL's host into a kind of local address from its text alone. Known names are compared
 * first, then the host is parsed as an IP address and tested against ranges, where the first match
 * wins. Any other name gives None, whatever it might resolve to.
 */
#include "addressscope.h"

#include <QHostAddress>

namespace corvane {

namespace {
bool inAny(const QHostAddress& a, std::initializer_list<const char*> subnets)
{
    for (const char* subnet : subnets)
        if (a.isInSubnet(QHostAddress::parseSubnet(QLatin1String(subnet))))
            return true;
    return false;
}
} // namespace

LocalKind localKind(const QUrl& url)
{
    QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host == u"localhost" || host.endsWith(u".localhost"))
        return LocalKind::Loopback;
    if (host == u"metadata" || host == u"metadata.google.internal")
        return LocalKind::Metadata;
    QHostAddress address;
    if (!address.setAddress(host))
        return LocalKind::None;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) // ::ffff:a.b.c.d reaches a.b.c.d
        address = QHostAddress(v4);
    if (inAny(address, {"169.254.169.254/32", "100.100.100.200/32", "fd00:ec2::254/128"}))
        return LocalKind::Metadata;
    // 0.0.0.0 and :: connect to this machine.
    if (address.isLoopback() || inAny(address, {"0.0.0.0/8", "::/128"}))
        return LocalKind::Loopback;
    if (address.isLinkLocal())
        return LocalKind::LinkLocal;
    if (inAny(address, {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10", "fc00::/7", "fec0::/10"}))
        return LocalKind::Private;
    return LocalKind::None;
}

QString localKindText(LocalKind kind)
{
    switch (kind) {
    case LocalKind::None:
        return {};
    case LocalKind::Loopback:
        return QStringLiteral("loopback");
    case LocalKind::Private:
        return QStringLiteral("private network");
    case LocalKind::LinkLocal:
        return QStringLiteral("link-local");
    case LocalKind::Metadata:
        return QStringLiteral("metadata service");
    }
    return {};
}

} // namespace corvane

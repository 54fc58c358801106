/*
 * Constructs the transport inside the caller's optional, certificates first and proxy after, and
 * derives the log path, which depends on the application name being set already.
 */
#include "entrysteps.h"

#include "host/net/qttransport.h"
#include "host/settings.h"

#include <QStandardPaths>

namespace corvane {

void setUpNetwork(std::optional<QtTransport>& transport, const AppSettings& settings)
{
    transport.emplace(settings.trustedCaCertificates);
    if (settings.proxy)
        transport->setProxy(*settings.proxy);
}

QString profileEventLog(bool demo)
{
    if (demo)
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/events.sqlite");
}

} // namespace corvane

/*
 * Parses a link strictly and returns it as QUrl writes it, or else the fallback.
 */
#include "monitorpart.h"

#include <QUrl>

namespace corvane {

QString httpsOr(const QString& link, const QString& fallback)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && url.userInfo().isEmpty() ? url.toString() : fallback;
}

} // namespace corvane

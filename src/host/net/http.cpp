/*
 * Reads headers and JSON out of an answer and words the refusal of one that is too large; absent
 * or unreadable content gives an empty or undefined value, not an error.
 */
#include "http.h"

#include "host/regularfile.h"
#include "transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name)
{
    // When a header is repeated, the first one in the list wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonValue HttpResponse::json() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    return QJsonValue(QJsonValue::Undefined);
}

QString nettext::overCap(qint64 capBytes)
{
    return QStringLiteral("answer over %1 refused").arg(byteSizeText(capBytes));
}

} // namespace corvane

/*
 * Turns JSON scalars into whole numbers and instants for the field templates, and writes an
 * instant back as its original text when it has one.
 */
#include "records.h"

namespace corvane::record {

std::optional<qint64> readInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::abs(d) > kMaxExact)
        return std::nullopt;
    // The cast drops a fraction towards zero: 3.7 reads as 3, -3.7 as -3.
    return qint64(d);
}

Instant readInstant(const QJsonValue& v)
{
    if (v.isString())
        return {parseInstant(v.toString()), v.toString()};
    if (v.isDouble())
        return {parseInstant(v), {}};
    return {};
}

QJsonValue writeInstant(const Instant& i)
{
    if (!i.text.isEmpty())
        return i.text;
    if (i.ms)
        return double(*i.ms);
    return QJsonValue(QJsonValue::Null);
}

QJsonValue listMember(const QJsonValue& answer, const char* member)
{
    if (answer.isArray())
        return answer;
    return answer.toObject().value(QLatin1String(member));
}

} // namespace corvane::record

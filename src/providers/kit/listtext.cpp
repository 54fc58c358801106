/*
 * Formats list sizes and counted figures as short texts. The flag more marks a list that was only
 * partly read, and the text then says so rather than give the loaded size as the whole. countWith
 * joins count and figure, and figure relies on total for its number.
 */
#include "listtext.h"

namespace corvane::listtext {

QString count(qsizetype shown, qsizetype loaded, bool more)
{
    if (!more)
        return QString::number(shown) + QStringLiteral(" / ") + QString::number(loaded);
    if (shown == loaded)
        return QString::number(shown) + QStringLiteral(" shown · more");
    return QString::number(shown) + QStringLiteral(" of ") + QString::number(loaded) + QStringLiteral(" shown · more");
}

QString footer(qsizetype shown, qsizetype loaded, bool more, const QString& noun)
{
    if (!more)
        return QString::number(shown) + QStringLiteral(" of ") + QString::number(loaded) + QLatin1Char(' ') + noun;
    if (shown == loaded)
        return QString::number(shown) + QStringLiteral(" shown · more ") + noun;
    return QString::number(shown) + QStringLiteral(" of ") + QString::number(loaded) + QStringLiteral(" shown · more ") + noun;
}

QString total(qsizetype loaded, bool more)
{
    return QString::number(loaded) + (more ? QStringLiteral("+") : QString());
}

QString figure(const Count& count)
{
    // A known zero prints as "0", since only a missing value gives the dash.
    return count.value ? total(*count.value, count.lowerBound) : QStringLiteral("—");
}

QString countWith(qsizetype shown, qsizetype loaded, bool more, const Count& figured, const QString& window)
{
    return count(shown, loaded, more) + QStringLiteral(" · ") + figure(figured) + QLatin1Char(' ') + window;
}

} // namespace corvane::listtext

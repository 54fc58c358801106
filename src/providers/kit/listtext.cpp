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

} // namespace corvane::listtext

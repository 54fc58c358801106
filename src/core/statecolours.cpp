/*
 * Maps state words to tones and tones to theme colours. stateCss goes through stateArgb, so a tone
 * has the same colour in both forms. Words are matched exactly, case included, and one that
 * matches nothing gets the fallback of its function.
 */
#include "statecolours.h"

#include "core/colours.h"

namespace corvane {

quint32 stateArgb(StateTone tone)
{
    switch (tone) {
    case StateTone::Healthy:
        return theme::color::secondary;
    case StateTone::Degraded:
        return theme::color::warning;
    case StateTone::Unhealthy:
        return theme::color::error;
    case StateTone::Idle:
        return theme::color::primary;
    case StateTone::Loading:
    case StateTone::Unknown:
    case StateTone::Stale:
        return theme::color::outline;
    }
    // The switch has no default label, so a compiler can warn about a tone without a case; this
    // return covers values outside the enumerators.
    return theme::color::outline;
}

QString stateCss(StateTone tone)
{
    return theme::cssHex(stateArgb(tone));
}

StateTone toneOfHealth(const QString& health)
{
    if (health == u"healthy")
        return StateTone::Healthy;
    if (health == u"degraded")
        return StateTone::Degraded;
    if (health == u"unhealthy")
        return StateTone::Unhealthy;
    if (health == u"stale")
        return StateTone::Stale;
    return StateTone::Unknown;
}

StateTone toneOfStatus(const QString& status)
{
    if (status == u"ok")
        return StateTone::Healthy;
    if (status == u"warn")
        return StateTone::Degraded;
    if (status == u"error")
        return StateTone::Unhealthy;
    if (status == u"idle")
        return StateTone::Idle;
    if (status == u"loading")
        return StateTone::Loading;
    return StateTone::Unknown;
}

StateTone toneOfSeverity(const QString& severity)
{
    if (severity == u"error")
        return StateTone::Unhealthy;
    if (severity == u"warning")
        return StateTone::Degraded;
    // Any other severity counts as Healthy, whereas toneOfHealth and toneOfStatus fall back to
    // Unknown.
    return StateTone::Healthy;
}

} // namespace corvane

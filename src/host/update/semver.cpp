/*
 * Reads version texts into numbers and pre-release identifiers, and orders two of them by
 * precedence. parse checks the overall shape with one regular expression, then refuses leading
 * zeros and overflow through number(). compare relies on that and converts numeric identifiers
 * without checking again, so it expects values made by parse.
 */
#include "semver.h"

#include <QRegularExpression>

namespace corvane {

namespace {
std::optional<quint64> number(const QString& s)
{
    // No leading zeros, digits only.
    if (s.isEmpty() || (s.size() > 1 && s.startsWith(u'0')))
        return std::nullopt;
    bool ok = false;
    // Fails above 18446744073709551615. toULongLong would also take a sign or surrounding spaces,
    // but the callers pass only runs of digits.
    const quint64 n = s.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Ignores size and leading zeros, which lets parse tell "01", a number it must refuse, from "01a",
// a valid text identifier.
bool isNumeric(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}
} // namespace

std::optional<SemVer> SemVer::parse(const QString& text)
{
    // Groups 1 to 3 are the numbers, group 4 the pre-release and group 5 the build metadata, which
    // must be well formed although it is not kept.
    static const QRegularExpression form(QStringLiteral(
        "^v?(\\d+)\\.(\\d+)\\.(\\d+)(?:-([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?(?:\\+([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    SemVer v;
    const auto major = number(m.captured(1));
    const auto minor = number(m.captured(2));
    const auto patch = number(m.captured(3));
    if (!major || !minor || !patch)
        return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
        v.prerelease = m.captured(4).split(u'.');
        for (const QString& id : std::as_const(v.prerelease))
            if (isNumeric(id) && !number(id))
                return std::nullopt;
    }
    return v;
}

int compare(const SemVer& a, const SemVer& b)
{
    if (a.major != b.major)
        return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor)
        return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch)
        return a.patch < b.patch ? -1 : 1;
    // A release follows its pre-releases.
    if (a.prerelease.isEmpty() != b.prerelease.isEmpty())
        return a.prerelease.isEmpty() ? 1 : -1;
    // The first differing pair decides. For beta.2 against beta.11, "beta" ties and 2 < 11 gives
    // -1, where text order would put 11 first.
    for (qsizetype i = 0; i < qMin(a.prerelease.size(), b.prerelease.size()); ++i) {
        const QString& x = a.prerelease[i];
        const QString& y = b.prerelease[i];
        const bool xn = isNumeric(x), yn = isNumeric(y);
        if (xn && yn) {
            const quint64 nx = x.toULongLong(), ny = y.toULongLong();
            if (nx != ny)
                return nx < ny ? -1 : 1;
        } else if (xn != yn) {
            return xn ? -1 : 1; // numeric identifiers come first
        } else if (const int c = QString::compare(x, y, Qt::CaseSensitive); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    // The shared identifiers are all equal here, so the shorter list comes first: 1.0.0-alpha
    // precedes 1.0.0-alpha.1.
    if (a.prerelease.size() != b.prerelease.size())
        return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
    return 0;
}

} // namespace corvane

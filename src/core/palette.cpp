#include "palette.h"

#include <QJsonObject>

namespace corvane {

namespace {

// A missing or non-text field never matches.
bool matches(const QJsonValue& field, const QString& q)
{
    return field.isString() && field.toString().contains(q, Qt::CaseInsensitive);
}

QString textOr(const QJsonValue& v, const QString& fallback)
{
    return v.isString() && !v.toString().isEmpty() ? v.toString() : fallback;
}

template <typename Match, typename Make>
void collect(const QJsonArray& list, Match match, Make make, QList<PaletteResult>& out)
{
    int taken = 0;
    for (const QJsonValue& item : list) {
        if (taken == kPalettePerProvider)
            break;
        const QJsonObject o = item.toObject();
        if (match(o)) {
            out.append(make(o));
            ++taken;
        }
    }
}

} // namespace

QList<PaletteResult> paletteResults(const QString& text, const PaletteSources& s)
{
    QList<PaletteResult> out;
    if (text.trimmed().isEmpty())
        return out;
    const QString q = text.toLower();

    static const QStringList views = {QStringLiteral("dashboard"), QStringLiteral("vercel"),   QStringLiteral("render"),
                                      QStringLiteral("resend"),    QStringLiteral("koyeb"),    QStringLiteral("topology"),
                                      QStringLiteral("notifications"), QStringLiteral("settings")};
    for (const QString& id : views) {
        if (id.contains(q))
            out.append({QStringLiteral("nav-") + id, id.left(1).toUpper() + id.mid(1), QStringLiteral("Vista"),
                        QStringLiteral("nav"), id});
    }

    collect(s.vercelDeployments,
            [&q](const QJsonObject& d) {
                return matches(d.value(QStringLiteral("name")), q) ||
                       matches(d.value(QStringLiteral("meta")).toObject().value(QStringLiteral("githubCommitMessage")), q);
            },
            [](const QJsonObject& d) {
                const QJsonValue message = d.value(QStringLiteral("meta")).toObject().value(QStringLiteral("githubCommitMessage"));
                return PaletteResult{QStringLiteral("vercel-") + d.value(QStringLiteral("uid")).toString(),
                                     d.value(QStringLiteral("name")).toString(),
                                     textOr(message, d.value(QStringLiteral("url")).toString()), QStringLiteral("vercel"),
                                     QStringLiteral("vercel")};
            },
            out);
    collect(s.renderServices, [&q](const QJsonObject& r) { return matches(r.value(QStringLiteral("name")), q); },
            [](const QJsonObject& r) {
                return PaletteResult{QStringLiteral("render-") + r.value(QStringLiteral("id")).toString(),
                                     r.value(QStringLiteral("name")).toString(),
                                     textOr(r.value(QStringLiteral("type")), QStringLiteral("service")),
                                     QStringLiteral("render"), QStringLiteral("render")};
            },
            out);
    auto firstRecipient = [](const QJsonObject& e) {
        const QJsonValue to = e.value(QStringLiteral("to"));
        return to.isArray() ? to.toArray().first() : to;
    };
    collect(s.resendEmails,
            [&q, &firstRecipient](const QJsonObject& e) {
                return matches(firstRecipient(e), q) || matches(e.value(QStringLiteral("subject")), q);
            },
            [&firstRecipient](const QJsonObject& e) {
                return PaletteResult{QStringLiteral("resend-") + e.value(QStringLiteral("id")).toString(),
                                     firstRecipient(e).toString(),
                                     textOr(e.value(QStringLiteral("subject")), QStringLiteral("email")),
                                     QStringLiteral("resend"), QStringLiteral("resend")};
            },
            out);
    collect(s.koyebApps, [&q](const QJsonObject& a) { return matches(a.value(QStringLiteral("name")), q); },
            [](const QJsonObject& a) {
                return PaletteResult{QStringLiteral("koyeb-") + a.value(QStringLiteral("id")).toString(),
                                     a.value(QStringLiteral("name")).toString(), QStringLiteral("Koyeb app"),
                                     QStringLiteral("koyeb"), QStringLiteral("koyeb")};
            },
            out);

    if (out.size() > kPaletteMax)
        out.resize(kPaletteMax);
    return out;
}

} // namespace corvane

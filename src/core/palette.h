// The command palette's search over the view names and four cached lists; it sends nothing of its own.
#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace corvane {

struct PaletteResult {
    QString id;
    QString title;
    QString subtitle;
    QString kind; // "nav", "vercel", "render", "resend", "koyeb"
    QString view;
    bool operator==(const PaletteResult&) const = default;
};

// The lists as the provider queries hold them; an unconfigured provider's list is empty.
struct PaletteSources {
    QJsonArray vercelDeployments;
    QJsonArray renderServices;
    QJsonArray resendEmails;
    QJsonArray koyebApps;
};

inline constexpr int kPalettePerProvider = 5;
inline constexpr int kPaletteMax = 12;

QList<PaletteResult> paletteResults(const QString& text, const PaletteSources& sources);

} // namespace corvane

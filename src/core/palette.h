// The command palette's search over the view names and four cached lists; it sends nothing of its own.
#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

struct PaletteResult {
    QString id;
    QString title;
    QString subtitle;
    QString kind; // "nav", "vercel", "render", "resend", "koyeb"
    QString view;
    bool operator==(const PaletteResult&) const = default;
};

// One searchable entry of a provider's cached list: what it shows and the texts a search looks in.
struct PaletteItem {
    QString id;
    QString title;
    QString subtitle;
    QString kind; // the provider's key
    QString view;
    QStringList match;
};

inline constexpr int kPalettePerProvider = 5;
inline constexpr int kPaletteMax = 12;

// The view names, then at most five entries of each list, in the order of the lists.
QList<PaletteResult> paletteResults(const QString& text, const QList<QList<PaletteItem>>& lists);

} // namespace corvane

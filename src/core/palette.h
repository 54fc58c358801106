// The command palette's search over the view names and four cached lists; it sends nothing of its own.
#pragma once

#include "core/query/querycache.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// One provider's list for the command palette: the query that holds it and how its records become entries.
struct PaletteSource {
    QueryOptions query;
    std::function<QList<PaletteItem>(const QueryState&)> items;
};

inline constexpr int kPalettePerProvider = 5;
inline constexpr int kPaletteMax = 12;

// The view names, then at most five entries of each list, in the order of the lists.
QList<PaletteResult> paletteResults(const QString& text, const QList<QList<PaletteItem>>& lists);

} // namespace corvane

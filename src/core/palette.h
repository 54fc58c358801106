// The command palette's search over the view names and four cached lists; it sends nothing of its own.
#pragma once

#include "core/providerinfo.h"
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
    QString kind; // "nav", or the key of the provider whose list holds it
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

// The view ids the palette offers, in its order: the dashboard, each provider that offers its page there (in
// the modules' order), then the tools and the settings.
QStringList paletteViews(const ProviderInfos& providers);

// The views among `views` whose id holds the query, then at most five entries of each list, in the order of the
// lists. A match text holds the query, case aside; an empty text never matches.
QList<PaletteResult> paletteResults(const QString& text, const QStringList& views, const QList<QList<PaletteItem>>& lists);

// The same search over lists kept between keystrokes: each list's entries and their texts, folded for search into
// one string, are built once per data version of the list's source, so a keystroke only scans.
class PaletteIndex {
public:
    // `views`: the view ids searched before the lists (paletteViews).
    explicit PaletteIndex(QStringList views = {}) : m_views(std::move(views)) {}
    // List `slot` as of `version` of `source` (the query that holds it): built by `build` only when the slot held
    // another source or version. Returns whether it was built.
    bool update(int slot, const QString& source, quint64 version, const std::function<QList<PaletteItem>()>& build);
    // Keeps only the first `count` lists.
    void truncate(int count);
    QList<PaletteResult> results(const QString& text) const;

private:
    struct List {
        bool built = false;
        QString source;
        quint64 version = 0;
        QList<PaletteItem> items;
        // Every item's match texts, folded, each ended by kEnd; `starts` holds where each item's part begins.
        QString folded;
        QList<qsizetype> starts;
    };
    static List indexed(QString source, quint64 version, QList<PaletteItem> items);
    static void search(const List& list, const QString& folded, QList<PaletteResult>& out);
    QStringList m_views;
    QList<List> m_lists;
};

} // namespace corvane

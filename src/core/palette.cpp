#include "palette.h"

#include <algorithm>

namespace corvane {

namespace {
// Ends each match text in the folded string: no typed query holds it, so no hit runs from one text into the next.
constexpr QChar kEnd = QChar(0);

void appendViews(const QStringList& views, const QString& lowered, QList<PaletteResult>& out)
{
    for (const QString& id : views) {
        if (id.contains(lowered))
            out.append({QStringLiteral("nav-") + id, id.left(1).toUpper() + id.mid(1), QStringLiteral("Vista"),
                        QStringLiteral("nav"), id});
    }
}

PaletteResult resultOf(const PaletteItem& item) { return {item.id, item.title, item.subtitle, item.kind, item.view}; }
} // namespace

QStringList paletteViews(const ProviderInfos& providers)
{
    QStringList views{QStringLiteral("dashboard")};
    for (const ProviderInfo& p : providers)
        if (p.paletteView)
            views.append(p.key.name());
    views << QStringLiteral("topology") << QStringLiteral("notifications") << QStringLiteral("settings");
    return views;
}

PaletteIndex::List PaletteIndex::indexed(QString source, quint64 version, QList<PaletteItem> items)
{
    List list{true, std::move(source), version, std::move(items), {}, {}};
    qsizetype length = 0;
    for (const PaletteItem& item : std::as_const(list.items))
        for (const QString& t : item.match)
            length += t.size() + 1;
    list.folded.reserve(length);
    list.starts.reserve(list.items.size());
    for (const PaletteItem& item : std::as_const(list.items)) {
        list.starts.append(list.folded.size());
        for (const QString& t : item.match) {
            list.folded += t.toCaseFolded();
            list.folded += kEnd;
        }
    }
    return list;
}

bool PaletteIndex::update(int slot, const QString& source, quint64 version,
                          const std::function<QList<PaletteItem>()>& build)
{
    if (slot < m_lists.size() && m_lists[slot].built && m_lists[slot].source == source && m_lists[slot].version == version)
        return false;
    if (slot >= m_lists.size())
        m_lists.resize(slot + 1);
    m_lists[slot] = indexed(source, version, build());
    return true;
}

void PaletteIndex::truncate(int count)
{
    if (count < m_lists.size())
        m_lists.resize(count);
}

void PaletteIndex::search(const List& list, const QString& folded, QList<PaletteResult>& out)
{
    int taken = 0;
    qsizetype from = 0;
    const auto& starts = list.starts;
    while (taken < kPalettePerProvider && out.size() < kPaletteMax) {
        const qsizetype at = list.folded.indexOf(folded, from);
        if (at < 0)
            return;
        // The item whose part holds the hit; the search goes on after that item, so each item counts once.
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), at);
        out.append(resultOf(list.items.at(next - starts.cbegin() - 1)));
        ++taken;
        if (next == starts.cend())
            return;
        from = *next;
    }
}

QList<PaletteResult> PaletteIndex::results(const QString& text) const
{
    QList<PaletteResult> out;
    if (text.trimmed().isEmpty())
        return out;
    appendViews(m_views, text.toLower(), out);
    const QString folded = text.toCaseFolded();
    for (const List& list : m_lists) {
        if (out.size() >= kPaletteMax)
            break;
        if (folded.contains(kEnd)) {
            // Only a text that itself holds the end mark could match; the index cannot tell which.
            int taken = 0;
            for (const PaletteItem& item : list.items) {
                if (taken == kPalettePerProvider || out.size() >= kPaletteMax)
                    break;
                if (std::any_of(item.match.cbegin(), item.match.cend(),
                                [&folded](const QString& t) { return t.toCaseFolded().contains(folded); })) {
                    out.append(resultOf(item));
                    ++taken;
                }
            }
            continue;
        }
        search(list, folded, out);
    }
    if (out.size() > kPaletteMax)
        out.resize(kPaletteMax);
    return out;
}

QList<PaletteResult> paletteResults(const QString& text, const QStringList& views, const QList<QList<PaletteItem>>& lists)
{
    PaletteIndex index(views);
    for (int i = 0; i < lists.size(); ++i)
        index.update(i, QString(), 0, [&lists, i] { return lists[i]; });
    return index.results(text);
}

} // namespace corvane

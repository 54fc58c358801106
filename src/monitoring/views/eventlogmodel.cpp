/*
 * Feeds the event log to a list view a page at a time and turns each event into display, tooltip
 * and accessible text. Construction, a filter change and a reload go through load(), which
 * replaces the rows; scrolling goes through canFetchMore() and fetchMore(), which append. Both
 * ways read one row beyond what they keep, and that surplus row only decides m_more.
 */
#include "eventlogmodel.h"

namespace corvane {

QString historyRowText(const ProviderInfos& providers, const LoggedEvent& e)
{
    return QStringLiteral("<b>") + sourceDisplayName(providers, e.source).toHtmlEscaped() + QStringLiteral("</b> — ") +
           titleAfterDash(e.title).toHtmlEscaped();
}

EventLogModel::EventLogModel(EventLog& log, QObject* parent) : QAbstractListModel(parent), m_log(log)
{
    load(kPageSize);
}

void EventLogModel::setFilter(const HistoryFilter& filter)
{
    m_filter = filter;
    load(kPageSize);
}

void EventLogModel::reload()
{
    // With 250 rows held, 250 are read again, so a reload does not cut a scrolled list back to
    // 100.
    load(std::max<int>(kPageSize, int(m_rows.size())));
}

void EventLogModel::load(int count)
{
    // One row more than asked tells whether another page exists.
    QList<LoggedEvent> rows = m_log.list(m_filter, 0, count + 1);
    const bool more = rows.size() > count;
    if (more)
        rows.removeLast();
    // An unchanged list is not reset, since a reset makes the view drop its current row and
    // selection. m_more is still updated.
    if (rows == m_rows) {
        m_more = more;
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_more = more;
    endResetModel();
}

int EventLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EventLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LoggedEvent& e = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return QString(historyRowText(m_log.providers(), e) + (e.resolved ? QStringLiteral(" · resolved") : QString()));
    if (role == Qt::ToolTipRole)
        return e.description;
    if (role == Qt::AccessibleTextRole)
        return QString(sourceDisplayName(m_log.providers(), e.source) + QStringLiteral(" — ") + titleAfterDash(e.title) +
                       QStringLiteral(". ") + e.description);
    return {};
}

bool EventLogModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void EventLogModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_more)
        return;
    const QList<LoggedEvent> page = m_log.list(m_filter, int(m_rows.size()), kPageSize + 1);
    const int take = int(std::min<qsizetype>(page.size(), kPageSize));
    m_more = page.size() > kPageSize;
    if (take == 0)
        return;
    // The last index is inclusive: with 100 rows held and 101 read, take is 100 and rows 100 to
    // 199 are announced.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()) + take - 1);
    m_rows.append(page.mid(0, take));
    endInsertRows();
}

} // namespace corvane

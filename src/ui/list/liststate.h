// What a list shows for the state of its query: skeleton rows while the first read runs, the empty text when
// nothing is shown, else the rows; a failed read is said over the last rows read, which stay and are stale.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace corvane {

struct QueryState;

struct ListState {
    bool loading = false;  // the first read is under way
    QString emptyText;     // why nothing is shown; empty while rows are shown (or loading)
    bool failed = false;   // the last read failed
    bool stale = false;    // ... and what is shown is the last data read
    qint64 lastGoodMs = 0; // when that data was read

    // A failed first read shows no rows (nor an empty list, unless the list says so).
    bool rowsShown() const { return !loading && emptyText.isEmpty() && (!failed || stale); }
    bool operator==(const ListState&) const = default;
};

// Whether a list whose first read failed says it is empty, or leaves it to the failure.
enum class FirstFailure { SaysEmpty, SaysNothing };

// `shown`: the rows left after filtering; `emptyText`: what to say when there are none.
ListState listState(const QueryState& query, qsizetype shown, const QString& emptyText,
                    FirstFailure failure = FirstFailure::SaysEmpty);

// Shows one of a list's skeleton, its empty state or its rows for the list's state.
// `emptyText` (may be `empty` itself) takes the state's text; `rows` may be none where a pool shows the rows.
class ListStateSwitch {
public:
    ListStateSwitch() = default;
    ListStateSwitch(QWidget* skeleton, QWidget* empty, QLabel* emptyText, QWidget* rows)
        : m_skeleton(skeleton), m_empty(empty), m_emptyText(emptyText), m_rows(rows) {}
    void show(const ListState& state);
    const ListState& state() const { return m_state; }
    // The empty text while it is shown.
    QString emptyText() const;
    bool skeletonShown() const;

private:
    QWidget* m_skeleton = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_rows = nullptr;
    ListState m_state;
};

} // namespace corvane

// Unfolds one record's detail under its row and owns that detail: it lives while its row stays unfolded,
// across refreshes (the view only lends it a slot), keeping the scroll position and the focus inside it when
// the rows change; it goes on the next turn when it is folded, closes itself or its row is no longer shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QListView;
class QWidget;

namespace corvane {

class RowDelegate;
class RowsModel;

class ExpandableList final : public QObject {
    Q_OBJECT
public:
    // Makes the detail of a record; `close` folds it on the next turn (a detail's own close button).
    using MakeDetail = std::function<QWidget*(const QString& id, std::function<void()> close)>;

    // Lives as long as `view` (its parent); `model` and `delegate` are the view's.
    ExpandableList(QListView* view, RowsModel* model, RowDelegate* delegate, MakeDetail make);
    ~ExpandableList() override;

    // Unfolds the record, or folds it when it is the one unfolded.
    void toggle(const QString& id);
    void collapse();
    QString expanded() const;
    QWidget* detail() const { return m_detail; }
    // Makes the unfolded detail again from the current record (the old one goes on the next turn).
    void renew();
    // The detail's height changed.
    void relayout();

signals:
    void detailChanged();

private:
    void aboutToReset();
    void afterReset();
    void attach();
    void drop();
    void make(const QString& id);

    QListView* m_view;
    RowsModel* m_model;
    QPointer<RowDelegate> m_delegate;
    MakeDetail m_make;
    QPointer<QWidget> m_detail;
    QPointer<QWidget> m_focus;
    int m_scroll = 0;
};

} // namespace corvane

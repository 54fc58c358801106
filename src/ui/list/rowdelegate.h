// The delegate of a painted list: each record's row painted by the list, the detail row sized to the widget it
// lends, presses found in the row's zones (hit-testing), and the whole of a cut text in a tooltip.
#pragma once

#include "ui/list/elision.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace corvane {

// A place in a row that answers a press, with the part it stands for.
struct Hit {
    QRect rect;
    int part = 0;
};

// The part of the first zone holding `at`, or none.
std::optional<int> hitAt(const QList<Hit>& hits, QPoint at);

// What a row is painted with.
struct RowPaint {
    QRect rect;
    int item = 0;
    bool hovered = false;
    bool expanded = false;
};

class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The part of a press on a row outside all its zones.
    static constexpr int kRow = -1;

    using Paint = std::function<void(QPainter&, const RowPaint&)>;
    // A list that paints with a function (and takes plain row presses with `onPress`).
    RowDelegate(int rowHeight, Paint paint, QObject* parent);
    explicit RowDelegate(int rowHeight, QObject* parent = nullptr) : RowDelegate(rowHeight, {}, parent) {}

    std::function<void(int item)> onPress;
    // The detail row's height (the lent widget's); none: the detail row is empty.
    std::function<int()> detailHeight;

    int rowHeight() const { return m_rowHeight; }
    // The detail (or anything a row shows) changed its height.
    void detailResized(const QModelIndex& index) { emit sizeHintChanged(index); }
    // The full text of a cut at `at` (viewport coordinates) in the row of `index`.
    QString cutTextAt(const QModelIndex& index, const QRect& row, QPoint at) const;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const final;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) final;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The zones of a row and what a press does (a release of the left button, on a part or kRow); true when
    // the press was taken.
    virtual QList<Hit> hits(const QRect& row, const QModelIndex& index) const;
    virtual bool press(const QModelIndex& index, int part);

protected:
    // Paints a record's row (antialiased, the painter restored afterwards).
    virtual void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const;

private:
    int m_rowHeight;
    Paint m_paint;
    mutable QHash<int, ElidedTexts> m_cuts; // by row
};

} // namespace corvane

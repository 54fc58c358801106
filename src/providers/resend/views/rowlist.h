// What the Resend lists share: a model in which one row may unfold a detail row under it, a delegate that paints
// rows with a function, the table frame (title with counts, column headings, skeleton, empty state) and the
// small painters of a row.
#pragma once

#include "core/timetext.h"
#include "core/views/animationdriver.h"
#include "providers/views/providerwidgets.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;
class QListView;

namespace corvane {

class IconWidget;

class UnfoldingModel final : public QAbstractListModel {
public:
    enum Role { ItemRole = Qt::UserRole + 1, DetailRole };

    // `expanded`: the item that shows its detail under it, or -1.
    void setRows(int items, int expanded);
    int items() const { return m_items; }
    int expanded() const { return m_expanded; }
    // The row of the detail, or -1.
    int detailRow() const { return m_expanded >= 0 ? m_expanded + 1 : -1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_items = 0;
    int m_expanded = -1;
};

struct RowPaint {
    QRect rect;
    int item = 0;
    bool hovered = false;
    bool expanded = false;
};

class RowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const RowPaint&)>;
    RowDelegate(int rowHeight, Paint paint, QObject* parent);

    std::function<void(int item)> onPress;
    std::function<int()> detailHeight;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void detailResized(const QModelIndex& index) { emit sizeHintChanged(index); }

private:
    int m_rowHeight;
    Paint m_paint;
};

struct Column {
    QString label;
    qreal stretch = 1;
    int fixed = 0; // a fixed width instead of a share
};

// The columns' rectangles inside a row, between its side paddings of 24.
QList<QRect> columnRects(const QRect& row, const QList<Column>& columns);

// One table: the panel with its title and counts, the headings, then skeleton rows, the empty state or the rows.
class ListFrame final : public SectionPanel {
    Q_OBJECT
public:
    struct Setup {
        QString title;
        QList<Column> columns;
        int skeletonRows = 3;
        QList<qreal> skeletonShares;
        QString emptyIcon;
        int rowHeight = 56;
    };
    ListFrame(AnimationDriver& animations, Setup setup, RowDelegate::Paint paint, QWidget* parent = nullptr);

    UnfoldingModel* model() const { return m_model; }
    RowDelegate* delegate() const { return m_delegate; }
    QListView* view() const { return m_view; }
    const QList<Column>& columns() const { return m_setup.columns; }

    // "3 / 20"; "20 shown · more" while the service holds more than was read.
    void setCounts(qsizetype shown, qsizetype all, bool more = false);
    // A caption built elsewhere on the same count (listtext), with what else the list's figures say.
    void setCountText(const QString& text);
    QString countText() const;
    // Loading first: the skeleton; else the empty text when there is one, else the rows.
    void setState(bool loadingFirst, const QString& emptyText);
    QString emptyText() const;
    bool skeletonShown() const;
    // Lends the detail row a slot holding `detail` (which the frame never deletes).
    void attachDetail(QWidget* detail);
    // Takes a lent detail back before the rows change.
    void detachDetail(QWidget* keeper);

private:
    Setup m_setup;
    QLabel* m_count;
    UnfoldingModel* m_model;
    RowDelegate* m_delegate;
    QListView* m_view;
    QWidget* m_skeleton;
    QWidget* m_empty;
    QLabel* m_emptyText;
    QPointer<QWidget> m_lent;
};

namespace rowpaint {
// Text in a cell, vertically centred, cut with an ellipsis.
void text(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A pill at the left of a cell (vertically centred): optional icon, then the text. Returns its rectangle.
QRect pill(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
           const QColor& background, qreal radius, int padX, int padY, const QString& icon = {});
// A rounded square tile with an icon in its middle.
void tile(QPainter& p, const QRect& rect, qreal radius, const QColor& background, const QString& icon,
          const QColor& iconColour, int iconPx);
// The rule under a row.
void rule(QPainter& p, const QRect& row);
// The chevron at the centre of a cell, pointing up when expanded.
void chevron(QPainter& p, const QRect& cell, bool expanded, int px);
} // namespace rowpaint

// The local date, or "—" when the time is missing or unreadable.
QString localDate(const Instant& instant);
QString localDateTime(const Instant& instant);

} // namespace corvane

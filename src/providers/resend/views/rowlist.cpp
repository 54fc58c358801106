/*
 * Shows a list as a table in which one item at a time can open a detail widget beneath it.
 * UnfoldingModel holds only counts and maps view rows to item numbers; the caller's paint function
 * supplies the content through RowDelegate. ListFrame puts headings, rows, skeleton and empty
 * state in one panel and shows what setState() selects. To change the rows while a detail is open,
 * call detachDetail(), then setRows() on the model, then attachDetail().
 */
#include "rowlist.h"

#include "providers/kit/listtext.h"

#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

void UnfoldingModel::setRows(int items, int expanded)
{
    // A full reset, even if only the expanded item changes. It makes the view discard its index
    // widgets, which is why a lent detail has to be taken back beforehand.
    beginResetModel();
    m_items = items;
    // An item past the end folds the list: setRows(5, 5) stores -1, so an old choice cannot point
    // outside a list that has become shorter.
    m_expanded = expanded >= 0 && expanded < items ? expanded : -1;
    endResetModel();
}

int UnfoldingModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children. An open detail counts as one extra row.
    return parent.isValid() ? 0 : m_items + (m_expanded >= 0 ? 1 : 0);
}

QVariant UnfoldingModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (role == DetailRole)
        return row == detailRow();
    // Rows below the expanded item are shifted by one. With item 2 open, row 3 is the detail and
    // still answers item 2, its owner, while row 4 answers item 3.
    if (role == ItemRole)
        return m_expanded >= 0 && row > m_expanded ? row - 1 : row;
    return {};
}

RowDelegate::RowDelegate(int rowHeight, Paint paint, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
    , m_paint(std::move(paint))
{
}

void RowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The detail row is covered by the widget set in attachDetail(), so nothing is painted under
    // it.
    if (index.data(UnfoldingModel::DetailRole).toBool())
        return;
    // The cast holds only while the view uses an UnfoldingModel directly; a proxy model in between
    // would make it invalid.
    const auto* model = static_cast<const UnfoldingModel*>(index.model());
    const int item = index.data(UnfoldingModel::ItemRole).toInt();
    // Save and restore keep the pen, brush and font of one row's painter from leaking into the
    // next.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    m_paint(*p, RowPaint{option.rect, item, bool(option.state & QStyle::State_MouseOver), item == model->expanded()});
    p->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The detail's height is asked for each time, so it follows the widget's content. Without a
    // provider the row collapses to 0.
    if (index.data(UnfoldingModel::DetailRole).toBool())
        return {option.rect.width(), detailHeight ? detailHeight() : 0};
    return {option.rect.width(), m_rowHeight};
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex& index)
{
    // Returning false leaves the event to the view's normal handling. Presses on the detail row
    // belong to the widget inside it and must not fold the item.
    if (event->type() != QEvent::MouseButtonRelease || index.data(UnfoldingModel::DetailRole).toBool())
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !onPress)
        return false;
    // Passes the item number and not the view row, so callers can index their own data whether or
    // not a detail is open.
    onPress(index.data(UnfoldingModel::ItemRole).toInt());
    return true;
}

// Fixed columns take their width first and the others divide the rest by stretch. A row of 648
// leaves 600 inside the paddings; with stretches 2 and 1 and a fixed 90, one share is 170, giving
// widths 340, 170 and 90 at x = 24, 364 and 534.
QList<QRect> columnRects(const QRect& row, const QList<Column>& columns)
{
    const QRect inner = row.adjusted(24, 0, -24, 0);
    int fixed = 0;
    qreal shares = 0;
    for (const Column& c : columns) {
        fixed += c.fixed;
        shares += c.fixed > 0 ? 0 : c.stretch;
    }
    // With only fixed columns there are no shares to divide by, and in a row too narrow for them
    // the stretching columns shrink to 0 instead of going negative.
    const qreal unit = shares > 0 ? std::max(0, inner.width() - fixed) / shares : 0;
    QList<QRect> out;
    // The position stays fractional and is cut to whole pixels only in each rectangle, so rounding
    // losses don't add up across the columns.
    qreal x = inner.left();
    for (const Column& c : columns) {
        const qreal w = c.fixed > 0 ? c.fixed : c.stretch * unit;
        out.append(QRect(int(x), row.top(), int(w), row.height()));
        x += w;
    }
    return out;
}

namespace {

// Places its labels with columnRects(), so they line up with rows whose painter uses the same
// columns and width.
class Headings final : public QWidget {
public:
    Headings(QList<Column> columns, QWidget* parent) : QWidget(parent), m_columns(std::move(columns)) { setFixedHeight(34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(22, 28, 34, 77));
        QFont f = sans(10, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        const QList<QRect> cells = columnRects(rect(), m_columns);
        for (qsizetype i = 0; i < cells.size(); ++i)
            rowpaint::text(p, cells[i], m_columns[i].label.toUpper(), f, QColor::fromRgb(color::outlineVariant));
    }

private:
    QList<Column> m_columns;
};

} // namespace

ListFrame::ListFrame(AnimationDriver& animations, Setup setup, RowDelegate::Paint paint, QWidget* parent)
    : SectionPanel(QString(), parent)
    , m_setup(std::move(setup))
{
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 16, 24, 12);
    head->setSpacing(8);
    head->addWidget(makeLabel(m_setup.title, 15, QFont::Bold, QColor::fromRgb(color::onSurface), this));
    m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
    head->addWidget(m_count);
    head->addStretch();
    body()->addLayout(head);
    body()->addWidget(new Headings(m_setup.columns, this));
    body()->addWidget(panelRule(this));

    // The view owns neither its model nor its delegate, so both get the frame as parent to be
    // deleted with it.
    m_model = new UnfoldingModel;
    m_model->setParent(this);
    m_delegate = new RowDelegate(m_setup.rowHeight, std::move(paint), this);
    m_view = new QListView(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    // Together with the hover attribute on the viewport, this brings repaints as the pointer
    // moves, which RowPaint::hovered depends on.
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setFocusPolicy(Qt::NoFocus);
    // Heights have to be asked row by row, because the detail row differs from the others.
    // Scrolling by pixel lets a tall detail be read in parts.
    m_view->setUniformItemSizes(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    makeTransparent(m_view);
    body()->addWidget(m_view, 1);

    m_skeleton = new SkeletonRows(animations, m_setup.skeletonRows, m_setup.skeletonShares, m_setup.rowHeight, this);
    body()->addWidget(m_skeleton);
    m_empty = new QWidget(this);
    auto* col = new QVBoxLayout(m_empty);
    col->setContentsMargins(24, 40, 24, 40);
    col->setSpacing(10);
    auto* icon = new IconWidget(m_setup.emptyIcon, alpha(color::outlineVariant, 0.3), 24, m_empty);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    m_emptyText = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    col->addWidget(m_emptyText);
    body()->addWidget(m_empty);
    body()->addStretch(0);
}

void ListFrame::setCounts(qsizetype shown, qsizetype all, bool more)
{
    m_count->setText(listtext::count(shown, all, more));
}

void ListFrame::setCountText(const QString& text) { m_count->setText(text); }

QString ListFrame::countText() const { return m_count->text(); }

void ListFrame::setState(bool loadingFirst, const QString& emptyText)
{
    m_skeleton->setVisible(loadingFirst);
    m_emptyText->setText(loadingFirst ? QString() : emptyText);
    // The three conditions exclude each other, so exactly one of skeleton, empty state and rows is
    // left visible. Loading wins even if an empty text is given.
    m_empty->setVisible(!loadingFirst && !emptyText.isEmpty());
    m_view->setVisible(!loadingFirst && emptyText.isEmpty());
}

// Visibility is asked relative to the frame, so the answer is right even while the frame itself is
// not on screen.
QString ListFrame::emptyText() const { return m_empty->isVisibleTo(this) ? m_emptyText->text() : QString(); }

bool ListFrame::skeletonShown() const { return m_skeleton->isVisibleTo(this); }

void ListFrame::attachDetail(QWidget* detail)
{
    // The detail row exists only after setRows() has been given an expanded item; before that the
    // call does nothing.
    const int row = m_model->detailRow();
    if (row < 0 || !detail)
        return;
    // The view takes ownership of an index widget and deletes it when the rows are reset. The slot
    // is made to be lost that way; the detail becomes its child and survives only if
    // detachDetail() moves it out first.
    auto* slot = new QWidget;
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(detail);
    detail->show();
    m_lent = detail;
    m_delegate->detailHeight = [detail] { return detail->sizeHint().height(); };
    const QModelIndex index = m_model->index(row, 0);
    m_view->setIndexWidget(index, slot);
    // Makes the view ask for the size again now that detailHeight answers for this widget. The
    // same call is needed whenever the detail grows or shrinks.
    m_delegate->detailResized(index);
}

void ListFrame::detachDetail(QWidget* keeper)
{
    // m_lent turns null by itself if the detail was destroyed meanwhile, and a detail already back
    // with its keeper is left as it is.
    if (m_lent && m_lent->parentWidget() != keeper) {
        m_lent->hide();
        m_lent->setParent(keeper);
    }
    m_lent = nullptr;
}

namespace rowpaint {

void text(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour, Qt::Alignment align)
{
    p.setFont(font);
    p.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, cell.width()));
    p.drawText(cell, int(align), shown);
}

QRect pill(QPainter& p, const QRect& cell, const QString& text, const QFont& font, const QColor& colour,
           const QColor& background, qreal radius, int padX, int padY, const QString& icon)
{
    // With a font height of 14, text 40 wide, an icon and paddings 8 and 3, the icon is 12, the
    // width 16 + 40 + 16 = 72 and the height 20. A narrower cell limits the pill, and the text is
    // not shortened with an ellipsis.
    const QFontMetrics fm(font);
    const int iconPx = icon.isEmpty() ? 0 : fm.height() - 2;
    const int w = padX * 2 + fm.horizontalAdvance(text) + (iconPx > 0 ? iconPx + 4 : 0);
    const int h = fm.height() + padY * 2;
    const QRect r(cell.left(), cell.center().y() - h / 2, std::min(w, cell.width()), h);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    // Capping the radius at half the height gives round ends for any large value: 999 on a pill 20
    // high becomes 10.
    p.drawRoundedRect(r, std::min<qreal>(radius, h / 2.0), std::min<qreal>(radius, h / 2.0));
    int x = r.left() + padX;
    if (iconPx > 0) {
        p.drawPixmap(x, r.center().y() - iconPx / 2, icons::pixmap(icon, colour, iconPx, p.device()->devicePixelRatioF()));
        x += iconPx + 4;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    return r;
}

void tile(QPainter& p, const QRect& rect, qreal radius, const QColor& background, const QString& icon, const QColor& iconColour,
          int iconPx)
{
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(rect, radius, radius);
    // QRect's centre rounds down for even sizes, hence the added 1: in a tile of 32 starting at 0
    // the centre is 15, and an icon of 16 lands at 8, with 8 left on both sides.
    if (!icon.isEmpty())
        p.drawPixmap(rect.center().x() - iconPx / 2 + 1, rect.center().y() - iconPx / 2 + 1,
                     icons::pixmap(icon, iconColour, iconPx, p.device()->devicePixelRatioF()));
}

void rule(QPainter& p, const QRect& row)
{
    // QRect::bottom() is the last pixel line inside the row, so the rule does not spill into the
    // next one.
    p.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
}

void chevron(QPainter& p, const QRect& cell, bool expanded, int px)
{
    const QPixmap pm = icons::pixmap(expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"),
                                     QColor::fromRgb(color::outlineVariant), px, p.device()->devicePixelRatioF());
    p.drawPixmap(cell.center().x() - px / 2, cell.center().y() - px / 2, pm);
}

} // namespace rowpaint

namespace {
QString formatted(const Instant& instant, QLocale::FormatType format, bool withTime)
{
    if (!instant.ms)
        return QStringLiteral("—");
    // The day is taken after conversion to local time: 23:30 UTC already shows tomorrow's date two
    // hours further east.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*instant.ms).toLocalTime();
    return withTime ? QLocale::system().toString(at, format) : QLocale::system().toString(at.date(), format);
}
} // namespace

QString localDate(const Instant& instant) { return formatted(instant, QLocale::ShortFormat, false); }

QString localDateTime(const Instant& instant) { return formatted(instant, QLocale::ShortFormat, true); }

} // namespace corvane

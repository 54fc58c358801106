/*
 * Shows a log as equally high rows painted straight onto the viewport, with a panel around it for
 * filter, counts, copying and state texts. The view keeps the full list of lines and, in m_rows,
 * the indexes of those that match the filter. Selection, scrolling and painting count in positions
 * of m_rows, with -1 for no selection. New lines or a new filter pass through refilter(), which
 * rebuilds these rows and then the scroll ranges. The panel calls the view first and syncBar()
 * afterwards, because the bar reads its counts from the view.
 */
#include "logview.h"

#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;
using logtext::Level;

namespace {
constexpr int kPadX = 12;
constexpr int kMarkWidth = 3;

QColor textColour(const logtext::Line& l)
{
    switch (l.level) {
    case Level::Error: return QColor::fromRgb(color::error);
    case Level::Warning: return QColor::fromRgb(color::warning);
    case Level::Info: break;
    }
    return QColor::fromRgb(color::onSurfaceVariant);
}

// Gives an empty text for codes below 200, 0 included, and the painter then draws no code. 404
// takes the warning colour, 503 the error colour.
QString statusColour(int code)
{
    if (code >= 500) return cssHex(color::error);
    if (code >= 400) return cssHex(color::warning);
    if (code >= 200) return cssHex(color::secondary);
    return {};
}
} // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    const QFontMetrics fm(mono(11));
    // One height for every row lets row and pixel be converted by a plain multiplication or
    // division.
    m_rowHeight = fm.height() + 6;
    // The font is monospaced, so one letter's width times the length gives a line's width.
    m_charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    m_timeWidth = fm.horizontalAdvance(QStringLiteral("00:00:00  "));
    verticalScrollBar()->setSingleStep(m_rowHeight);
    horizontalScrollBar()->setSingleStep(m_charWidth * 4);
    setAccessibleName(QStringLiteral("Log"));
}

// Tells a log that grew from one that was replaced. Growth keeps the selection and the reader's
// place, or stays at the end if the view was there; a replacement drops the selection and goes
// back to the top.
void LogView::setLines(const QList<logtext::Line>& lines)
{
    if (lines == m_lines)
        return;
    // The size test must come first: std::equal reads as many new lines as there are old ones. An
    // empty old list counts as growth.
    const bool extends = lines.size() >= m_lines.size() && std::equal(m_lines.cbegin(), m_lines.cend(), lines.cbegin());
    // Read before refilter() changes the scroll range, after which the old end could no longer be
    // recognised.
    const bool follow = extends && atEnd();
    const int top = verticalScrollBar()->value();
    m_lines = lines;
    m_errors = logtext::errorCount(m_lines);
    if (!extends)
        m_anchor = m_cursor = -1;
    refilter(follow);
    if (extends && !follow)
        verticalScrollBar()->setValue(top);
    else if (!extends)
        verticalScrollBar()->setValue(0);
    emit linesChanged();
}

void LogView::setFilter(const QString& text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    // Selected positions refer to the old set of rows and would point at other lines under the new
    // filter.
    m_anchor = m_cursor = -1;
    refilter(false);
    verticalScrollBar()->setValue(0);
}

// Rebuilds what depends on lines and filter together. The longest text is sought among the
// matching rows alone, so the horizontal range can shrink with the filter. The ranges must be set
// before scrolling to the end, which reads the new maximum.
void LogView::refilter(bool keepEnd)
{
    m_rows = logtext::matching(m_lines, m_filter);
    m_longest = 0;
    for (int row : std::as_const(m_rows))
        m_longest = std::max(m_longest, m_lines.at(row).text.size());
    updateScrollBars();
    if (keepEnd)
        scrollToEnd();
    viewport()->update();
}

void LogView::updateScrollBars()
{
    const bool timed = std::any_of(m_rows.cbegin(), m_rows.cend(), [this](int r) { return !m_lines.at(r).time.isEmpty(); });
    // Must add up the same columns that paintEvent() draws: padding, level mark, time, 40 px for
    // the status code, then the text.
    const int contentWidth = kPadX * 2 + kMarkWidth + (timed ? m_timeWidth + 40 : 0) + int(m_longest) * m_charWidth;
    const int contentHeight = int(m_rows.size()) * m_rowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range is what does not fit: 50 rows of 20 px in a viewport of 300 px give 0 to 700.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
}

void LogView::resizeEvent(QResizeEvent* e)
{
    // Asked before the new size changes the range, so a view resting at the end stays there.
    const bool follow = atEnd();
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    if (follow)
        scrollToEnd();
}

// Also true when all rows fit, since value and maximum are then both 0.
bool LogView::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void LogView::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

int LogView::firstVisibleRow() const
{
    return m_rows.isEmpty() ? -1 : std::min(int(m_rows.size()) - 1, verticalScrollBar()->value() / m_rowHeight);
}

int LogView::lastVisibleRow() const
{
    if (m_rows.isEmpty())
        return -1;
    // The last pixel inside the viewport decides. With rows of 20 px, a height of 100 and no
    // scrolling, 99 / 20 gives row 4; 100 / 20 would name row 5, which starts just below.
    return std::min(int(m_rows.size()) - 1, (verticalScrollBar()->value() + viewport()->height() - 1) / m_rowHeight);
}

// Scrolls no further than needed. Row 10 at 20 px ends at 220, so a viewport of 100 px moves to
// 120; a row already in full view moves nothing.
void LogView::ensureVisible(int row)
{
    if (row < 0)
        return;
    const int top = row * m_rowHeight;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
}

bool LogView::jumpToFirstError()
{
    const int row = logtext::firstError(m_lines, m_rows);
    if (row < 0)
        return false;
    selectRows(row, row);
    // The error near the top of the view, with a few lines of what led to it above.
    verticalScrollBar()->setValue(std::max(0, (row - 3) * m_rowHeight));
    return true;
}

void LogView::selectAll()
{
    if (!m_rows.isEmpty())
        selectRows(0, int(m_rows.size()) - 1);
}

// The ends may come in either order: the anchor stays put while the cursor moves, and readers of
// the selection take the smaller and larger of the two.
void LogView::selectRows(int from, int to)
{
    m_anchor = std::clamp(from, 0, std::max(0, int(m_rows.size()) - 1));
    m_cursor = std::clamp(to, 0, std::max(0, int(m_rows.size()) - 1));
    viewport()->update();
}

QString LogView::selectedText() const
{
    // Without a selection all rows that pass the filter are taken, not the whole log.
    if (m_anchor < 0 || m_cursor < 0)
        return logtext::plainText(m_lines, m_rows, 0, int(m_rows.size()) - 1);
    return logtext::plainText(m_lines, m_rows, std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

void LogView::copy() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(selectedText());
}

int LogView::rowAt(int y) const
{
    if (m_rows.isEmpty())
        return -1;
    // Clamped, so a click below the last row picks that row, and a drag that leaves the viewport
    // still gives a valid one.
    return std::clamp((y + verticalScrollBar()->value()) / m_rowHeight, 0, int(m_rows.size()) - 1);
}

void LogView::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    const int row = rowAt(e->position().toPoint().y());
    // Other buttons leave the selection alone, so the context menu can still copy it.
    if (row < 0 || e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    if (e->modifiers() & Qt::ShiftModifier && m_anchor >= 0)
        m_cursor = row;
    else
        m_anchor = m_cursor = row;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || m_anchor < 0)
        return QAbstractScrollArea::mouseMoveEvent(e);
    m_cursor = rowAt(e->position().toPoint().y());
    // Brings the row under a pointer outside the viewport into view, so dragging past an edge
    // scrolls.
    ensureVisible(m_cursor);
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy))
        return copy();
    if (e->matches(QKeySequence::SelectAll))
        return selectAll();
    // One row less than fits, so that a page step keeps a row in common: 110 px at 20 px per row
    // gives 4.
    const int page = std::max(1, viewport()->height() / m_rowHeight - 1);
    const int last = int(m_rows.size()) - 1;
    // -2 means that no movement key was pressed. -1 cannot serve for this, as Up from row 0
    // produces it before the clamp.
    int to = -2;
    switch (e->key()) {
    case Qt::Key_Up: to = m_cursor < 0 ? firstVisibleRow() : m_cursor - 1; break;
    case Qt::Key_Down: to = m_cursor < 0 ? firstVisibleRow() : m_cursor + 1; break;
    case Qt::Key_PageUp: to = (m_cursor < 0 ? firstVisibleRow() : m_cursor) - page; break;
    case Qt::Key_PageDown: to = (m_cursor < 0 ? firstVisibleRow() : m_cursor) + page; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_Escape:
        // Escape is used up only when there is a selection to drop; otherwise it goes on to the
        // base class.
        if (m_anchor >= 0) {
            m_anchor = m_cursor = -1;
            viewport()->update();
            return;
        }
        break;
    default: break;
    }
    if (to == -2 || last < 0)
        return QAbstractScrollArea::keyPressEvent(e);
    to = std::clamp(to, 0, last);
    if (e->modifiers() & Qt::ShiftModifier && m_anchor >= 0)
        m_cursor = to;
    else
        m_anchor = m_cursor = to;
    ensureVisible(to);
    viewport()->update();
}

void LogView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    // One action serves both labels, because copy() falls back to all shown rows without a
    // selection.
    menu.addAction(m_anchor >= 0 ? QStringLiteral("Copiar selección") : QStringLiteral("Copiar todo"), this, [this] { copy(); });
    menu.addAction(QStringLiteral("Seleccionar todo"), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(mono(11));
    const QFontMetrics fm(p.font());
    const int first = firstVisibleRow();
    const int last = lastVisibleRow();
    const int x0 = -horizontalScrollBar()->value();
    // The first row may start above the viewport: scrolled to 50 with rows of 20 px, row 2 is
    // first and begins at -10.
    const int top = -(verticalScrollBar()->value() % m_rowHeight);
    const int selFrom = std::min(m_anchor, m_cursor);
    const int selTo = std::max(m_anchor, m_cursor);
    // Both ends are -1 when there are no rows, so first is tested before it is used as an offset.
    // The time column depends on the visible rows alone.
    const bool timed = first >= 0 && std::any_of(m_rows.cbegin() + first, m_rows.cbegin() + last + 1,
                                                  [this](int r) { return !m_lines.at(r).time.isEmpty(); });
    for (int i = first; i >= 0 && i <= last; ++i) {
        const logtext::Line& l = m_lines.at(m_rows.at(i));
        const QRect row(0, top + (i - first) * m_rowHeight, viewport()->width(), m_rowHeight);
        // A selected row shows the selection colour instead of the error tint; its level mark is
        // still drawn.
        if (selFrom >= 0 && i >= selFrom && i <= selTo)
            p.fillRect(row, alpha(color::accent, 0.18));
        else if (l.level == Level::Error)
            p.fillRect(row, alpha(color::error, 0.06));
        // Drawn at the viewport's edge and not at x0, so the mark stays in sight when the text is
        // scrolled sideways.
        if (l.level != Level::Info)
            p.fillRect(QRect(0, row.top(), kMarkWidth, row.height()), textColour(l));
        int x = x0 + kPadX + kMarkWidth;
        // Centres the text in its row: height 20, ascent 11 and descent 3 put the baseline 14 px
        // down.
        const int baseline = row.top() + (m_rowHeight + fm.ascent() - fm.descent()) / 2;
        if (timed) {
            p.setPen(QColor::fromRgb(color::outline));
            p.drawText(x, baseline, l.time);
            x += m_timeWidth;
            const QString code = statusColour(l.statusCode);
            if (!code.isEmpty()) {
                p.setPen(QColor(code));
                p.drawText(x, baseline, QString::number(l.statusCode));
            }
            // Skipped over even without a code, so that the texts of all rows line up.
            x += 40;
        }
        p.setPen(textColour(l));
        p.drawText(x, baseline, l.text);
    }
}

LogPanel::LogPanel(QWidget* parent) : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this, true);
    bar->addWidget(m_count);
    m_live = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgb(color::secondary), this);
    m_live->hide();
    bar->addWidget(m_live);
    bar->addStretch(1);
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(QStringLiteral("Filtrar líneas…"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMaximumWidth(200);
    m_filter->addAction(icons::icon(u"search", QColor::fromRgb(color::outline), 14), QLineEdit::LeadingPosition);
    bar->addWidget(m_filter);
    // The bar's small buttons.
    auto small = [](ButtonLook look) {
        look.fontPx = 11;
        look.padY = 4;
        look.padX = 10;
        look.iconPx = 12;
        return look;
    };
    m_firstError = new Button(QStringLiteral("Primer error"), small(buttonlook::tinted(color::error, 0.08, 0.2)), this);
    m_firstError->setIconName(QStringLiteral("circle-alert"));
    m_firstError->setToolTip(QStringLiteral("Ir a la primera línea de error"));
    bar->addWidget(m_firstError);
    m_copy = new Button(QStringLiteral("Copiar"), small(buttonlook::secondary()), this);
    m_copy->setIconName(QStringLiteral("copy"));
    m_copy->setToolTip(QStringLiteral("Copiar las líneas seleccionadas (o todas)"));
    bar->addWidget(m_copy);
    col->addLayout(bar);

    // The view and the state label share the rest of the column; applyState() shows one and hides
    // the other.
    m_view = new LogView(this);
    m_view->setMinimumHeight(160);
    col->addWidget(m_view, 1);
    m_state = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), this);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    m_state->setMinimumHeight(80);
    m_state->hide();
    col->addWidget(m_state, 1);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Filtered first, since syncBar() reads the number of rows left.
        m_view->setFilter(text);
        syncBar();
    });
    connect(m_firstError, &QPushButton::clicked, this, [this] {
        m_view->jumpToFirstError();
        // Gives the view the keyboard, so the arrow keys go on from the selected error.
        m_view->setFocus();
    });
    connect(m_copy, &QPushButton::clicked, this, [this] { m_view->copy(); });
    syncBar();
}

void LogPanel::setLines(const QList<logtext::Line>& lines, bool openAtEnd)
{
    m_view->setLines(lines);
    // Opened once: afterwards the reader's place is theirs.
    if (!m_opened && !lines.isEmpty()) {
        m_opened = true;
        if (openAtEnd && m_view->errorCount() > 0)
            m_view->scrollToEnd();
    }
    syncBar();
}

// An empty text ends the state and brings the lines back, unless the filter matches none of them.
void LogPanel::setState(const QString& text, bool failure)
{
    m_stateText = text;
    m_stateFailure = failure;
    applyState();
}

// The state said from outside, else, when the filter leaves no line, that it does.
void LogPanel::applyState()
{
    // A state from outside goes before the filter message, and a log without lines does not count
    // as unmatched.
    const bool noMatch = m_stateText.isEmpty() && !m_view->lines().isEmpty() && m_view->shownCount() == 0;
    const QString text = noMatch ? QStringLiteral("Ninguna línea coincide con el filtro") : m_stateText;
    if (m_state->text() != text)
        m_state->setText(text);
    // The error colour belongs to the outside state; the filter message keeps the neutral one.
    styleText(m_state, QColor::fromRgb(m_stateFailure && !noMatch ? color::error : color::outline));
    m_state->setVisible(!text.isEmpty());
    m_view->setVisible(text.isEmpty());
}

QString LogPanel::stateText() const { return m_state->isHidden() ? QString() : m_state->text(); }
QString LogPanel::countText() const { return m_count->text(); }

void LogPanel::setLiveNote(const QString& note)
{
    m_live->setText(note);
    m_live->setVisible(!note.isEmpty());
}

// With 3 of 120 lines shown and 2 errors the label reads "3 / 120 líneas · 2 errores". The
// singular follows the total, and errors are counted over the whole log, including lines the
// filter hides.
void LogPanel::syncBar()
{
    const int all = int(m_view->lines().size());
    const int shown = m_view->shownCount();
    QString text = (shown == all ? QString::number(all) : QString::number(shown) + QStringLiteral(" / ") + QString::number(all)) +
                   (all == 1 ? QStringLiteral(" línea") : QStringLiteral(" líneas"));
    const int errors = m_view->errorCount();
    if (errors > 0)
        text += QStringLiteral(" · ") + QString::number(errors) + (errors == 1 ? QStringLiteral(" error") : QStringLiteral(" errores"));
    m_count->setText(text);
    m_firstError->setVisible(errors > 0);
    m_copy->setEnabled(all > 0);
    // New counts can start or end the case where the filter leaves nothing, so the state is worked
    // out again.
    applyState();
}

} // namespace corvane

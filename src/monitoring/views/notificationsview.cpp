/*
 * Builds and runs the notifications page: a header with search, export and clear, counters by
 * severity, and a filterable list of events painted row by row. New events and clearings end in
 * logChanged(), which refreshes the counters and reloads the model; changes to the search text or
 * the two boxes end in refilter(), which gives the model a new filter. Both finish in showState(),
 * which swaps the list and the empty text by the model's row count. Events are marked read when
 * the page is shown, and again in logChanged() while it is visible.
 */
#include "notificationsview.h"

#include "eventlogmodel.h"

#include "core/appstore.h"
#include "core/clock.h"
#include "core/statecolours.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/rowlistview.h"
#include "ui/popups.h"
#include "ui/widgets.h"
#include "host/logging.h"
#include "monitoring/feedsources.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <limits>

namespace corvane {

using namespace theme;

namespace {

struct SourceLook {
    QString icon;
    QRgb colour;
};

// A source that names no provider (a workflow alert of an external node) gets the generic activity icon.
SourceLook sourceLook(const ProviderInfos& providers, const QString& source)
{
    if (const ProviderInfo* p = findProvider(providers, ProviderKey(source)))
        return {p->historyIcon, p->historyColour};
    // A default-constructed ProviderInfo carries the fallback icon and colour, so they are not
    // repeated here.
    const ProviderInfo none;
    return {none.historyIcon, none.historyColour};
}

QRgb severityColour(const QString& severity) { return stateArgb(toneOfSeverity(severity)); }

// Rows share one height: 12 px above and below the 40 px tile and text block. The fixed offsets in
// paint() rest on it, so they change together.
constexpr int kRowHeight = 64;

// A row's ground: a faint red for an open error, a lighter one under the pointer, the rule below, the focus bar.
void paintRowGround(QPainter& p, const QStyleOptionViewItem& option, bool error)
{
    const QRect r = option.rect;
    const bool hover = option.state & QStyle::State_MouseOver;
    // An open error takes precedence over the pointer: it goes from alpha 15 to 31 on hover, while
    // other rows go from transparent to the border colour at 64.
    p.fillRect(r, error   ? withAlpha(color::error, hover ? 31 : 15)
                  : hover ? withAlpha(color::buttonBorder, 64)
                          : QColor(Qt::transparent));
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), withAlpha(color::outlineVariant, 38));
    if (option.state & QStyle::State_HasFocus)
        p.fillRect(QRect(r.left(), r.top(), 2, r.height()), QColor::fromRgb(color::primary));
}

void paintSourceTile(QPainter& p, const QRectF& tile, const SourceLook& look)
{
    paintPanel(p, tile, QColor::fromRgb(color::background), Qt::transparent, 8);
    // The icon is requested at 20 logical pixels with the device's ratio, so it stays sharp on a
    // scaled screen; the empty source rectangle means the whole pixmap.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawPixmap(QRectF(tile.left() + 10, tile.top() + 10, 20, 20),
                 icons::pixmap(look.icon, QColor::fromRgb(look.colour), 20, dpr), QRectF());
}

// A small tinted pill ending at `right`, in the painter's current font; returns where it went.
QRect paintTag(QPainter& p, int right, int top, const QString& text, const QColor& c)
{
    // Nine pixels of padding on each side: a text 40 wide with `right` at 700 gives a tag 58 wide
    // starting at 642. The width follows the painter's font, so the caller sets that first.
    const int width = p.fontMetrics().horizontalAdvance(text) + 18;
    const QRect tag(right - width, top, width, 18);
    QColor fill = c, border = c;
    fill.setAlpha(0x15);
    border.setAlpha(0x30);
    paintPanel(p, QRectF(tag).adjusted(0.5, 0.5, -0.5, -0.5), fill, border, 9);
    p.setPen(c);
    p.drawText(tag, Qt::AlignCenter, text);
    return tag;
}

// The source's name in bold, then the title after it, then the description below; each elided to the width.
void paintRowText(QPainter& p, const QRect& area, const QString& name, const LoggedEvent& e)
{
    const int textWidth = area.width();
    const QRect line1(area.left(), area.top(), textWidth, 20);
    p.setPen(QColor::fromRgb(color::onSurface));
    p.setFont(theme::sans(14, QFont::Bold));
    // The name is measured in bold and capped at the line's width; the title gets what is left. In
    // 300 px, a name 60 wide takes 61 and the title 239. A name that fills the line leaves the
    // title 0.
    const int nameWidth = std::min(textWidth, p.fontMetrics().horizontalAdvance(name) + 1);
    p.drawText(QRect(line1.left(), line1.top(), nameWidth, line1.height()), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(name, Qt::ElideRight, nameWidth));
    p.setFont(theme::sans(14));
    const int restWidth = textWidth - nameWidth;
    p.drawText(QRect(line1.left() + nameWidth, line1.top(), restWidth, line1.height()), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(QStringLiteral(" — ") + titleAfterDash(e.title), Qt::ElideRight, restWidth));
    p.setFont(theme::sans(12));
    p.setPen(withAlpha(color::bodyText, 166));
    p.drawText(QRect(area.left(), area.top() + 22, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(e.description, Qt::ElideRight, textWidth));
}

// One event row as the history draws it; error rows keep a faint red ground.
class EventRowDelegate final : public QStyledItemDelegate {
public:
    EventRowDelegate(const Clock& clock, ProviderInfos providers, QObject* parent)
        : QStyledItemDelegate(parent), m_clock(clock), m_providers(std::move(providers))
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked: the view must hold an EventLogModel directly, as a proxy model in
        // between would make index.model() another type.
        const auto* model = static_cast<const EventLogModel*>(index.model());
        const LoggedEvent& e = model->rows().at(index.row());
        const QRect r = option.rect;
        // The view paints its rows with a shared painter, so the font, pen and hints changed here
        // are put back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // An alert that has ended is no longer a red row: it reads as resolved.
        paintRowGround(*p, option, e.severity == u"error" && !e.resolved);

        // x walks from left to right: with r.left() at 0, the time starts at 16, the tile at 118
        // and the text at 172.
        int x = r.left() + 16;
        p->setFont(theme::mono(12));
        p->setPen(QColor::fromRgb(color::bodyText));
        // The time text depends on the present as well as on the event, so it is worked out at
        // each paint rather than kept.
        p->drawText(QRect(x, r.top(), 88, r.height()), Qt::AlignLeft | Qt::AlignVCenter, historyTime(e.at, m_clock.nowMs()));
        x += 88 + 14;

        paintSourceTile(*p, QRectF(x, r.top() + 12, 40, 40), sourceLook(m_providers, e.source));
        x += 40 + 14;

        // The tags are placed from the right edge inwards before the text is drawn, because the
        // text may only use the room they leave.
        p->setFont(theme::sans(10, QFont::Bold));
        const QRect pill = paintTag(*p, r.right() - 16, r.center().y() - 9, e.severity.toUpper(),
                                    QColor::fromRgb(severityColour(e.severity)));
        // Left edge of the leftmost tag: the severity pill, or the resolved tag set 8 px before
        // it. The text ends 14 px short of this.
        int textLeftOf = pill.left();
        if (e.resolved)
            textLeftOf = paintTag(*p, pill.left() - 8, pill.top(), QStringLiteral("RESOLVED"),
                                  QColor::fromRgba(stateArgb(StateTone::Healthy))).left();
        paintRowText(*p, QRect(x, r.top() + 12, textLeftOf - 14 - x, 40), sourceDisplayName(m_providers, e.source), e);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kRowHeight};
    }

private:
    // Held by reference, so the clock must outlive the delegate.
    const Clock& m_clock;
    ProviderInfos m_providers;
};

class FeedCard final : public QWidget {
public:
    explicit FeedCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Drawn half a pixel in on each side, so that a one-pixel outline stays inside the widget.
        paintPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), withAlpha(color::surface2, 153),
                   withAlpha(color::borderStrong, 128), 12);
    }
};

} // namespace

NotificationsView::NotificationsView(UiContext& ui, EventLog& log, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_log(log)
    , m_model(new EventLogModel(log, this))
    , m_askSavePath([this](const QString& suggested) {
        // Cancelling the dialog returns an empty string, which exportCsv() takes as nothing to do.
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export events"), suggested, QStringLiteral("CSV (*.csv)"));
    })
{
    setObjectName(QStringLiteral("notifications"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    outer->addWidget(buildHeader());

    auto* body = new QWidget(this);
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(32, 24, 32, 32);
    auto* content = new QWidget(body);
    content->setMaximumWidth(960);
    centre->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    outer->addWidget(body, 1);

    // The order fixes the layout indexes that showState() uses: title row 0, card 1, stretch 2. An
    // item inserted before them would shift those numbers.
    column->addLayout(buildTitleRow(content));
    column->addWidget(buildFeedCard(content), 1);
    column->addStretch(0); // takes the height instead of an empty card
    m_column = column;

    connect(&m_log, &EventLog::appended, this, &NotificationsView::logChanged);
    // The first fill comes last: logChanged() writes to the counters, the list, the buttons and
    // m_column, which must exist by now. The page is not visible yet, so nothing is marked read
    // here.
    m_cleared = m_log.cleared();
    logChanged();
}

QWidget* NotificationsView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("notifications-header"));
    header->setAttribute(Qt::WA_StyledBackground);
    stylePanel(header, panel::headerRule());
    header->setFixedHeight(64);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(32, 0, 32, 0);
    headerRow->setSpacing(8);
    // The breadcrumb's first step and the filter box give way on a narrow window; the buttons keep their words.
    headerRow->addWidget(makeElidedLabel(QStringLiteral("Infrastructure Monitoring"), 13, QFont::Normal, QColor::fromRgb(color::outline), header), 1);
    headerRow->addWidget(new IconWidget(QStringLiteral("chevron-right"), QColor::fromRgb(color::outline), 14, header));
    headerRow->addWidget(makeLabel(QStringLiteral("Notifications"), 13, QFont::Medium,
                                   QColor::fromRgb(color::onSurface), header));
    headerRow->addSpacing(16);
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("history-search"));
    m_search->setPlaceholderText(QStringLiteral("Filter events..."));
    m_search->setMinimumWidth(120);
    m_search->setMaximumWidth(240);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->setClearButtonEnabled(true);
    styleInput(m_search, InputLook::Search);
    connect(m_search, &QLineEdit::textChanged, this, &NotificationsView::refilter);
    headerRow->addWidget(m_search, 2);
    headerRow->addStretch(1);
    const ButtonLook ghost = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    m_export = new Button(QStringLiteral(" Export CSV"), ghost, header);
    m_export->setIconName(QStringLiteral("download"));
    connect(m_export, &QPushButton::clicked, this, &NotificationsView::exportCsv);
    headerRow->addWidget(m_export);
    m_clearHistory = new Button(QStringLiteral(" Clear history"), ghost, header);
    m_clearHistory->setIconName(QStringLiteral("trash-2"));
    connect(m_clearHistory, &QPushButton::clicked, this, &NotificationsView::clear);
    headerRow->addWidget(m_clearHistory);
    return header;
}

// The page's title and subtitle, with the open, warning and error counters beside them.
QHBoxLayout* NotificationsView::buildTitleRow(QWidget* content)
{
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(makeLabel(QStringLiteral("Notifications History"), 24, QFont::DemiBold,
                                QColor::fromRgb(color::onSurface), content));
    QLabel* subtitle = makeLabel(QStringLiteral("Real-time log of cross-platform deployment and infrastructure events."), 13,
                                 QFont::Normal, QColor::fromRgb(color::bodyText), content);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    titleRow->addLayout(titles, 1);
    // logChanged() addresses the labels by this order: index 0 is info, 1 warning, 2 error.
    for (QRgb dot : {color::secondary, color::warning, color::error}) {
        auto* pill = new QWidget(content);
        pill->setObjectName(QStringLiteral("counter"));
        pill->setAttribute(Qt::WA_StyledBackground);
        stylePanel(pill, panel::counter(14));
        auto* pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(10, 4, 12, 4);
        pillRow->setSpacing(6);
        auto* d = new DotWidget(6, pill);
        d->setColour(QColor::fromRgb(dot), false);
        pillRow->addWidget(d);
        auto* count = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::onSurface), pill);
        pillRow->addWidget(count);
        m_counters.append(count);
        titleRow->addWidget(pill, 0, Qt::AlignVCenter);
    }
    return titleRow;
}

QWidget* NotificationsView::buildFeedCard(QWidget* content)
{
    auto* card = new FeedCard(content);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 8);
    cardColumn->setSpacing(0);
    auto* cardHead = new QHBoxLayout;
    cardHead->setContentsMargins(16, 12, 16, 12);
    cardHead->addWidget(makeLabel(QStringLiteral("CHRONOLOGICAL FEED"), 11, QFont::Bold, QColor::fromRgb(color::bodyText), card));
    cardHead->addStretch(1);
    m_provider = new QComboBox(card);
    m_provider->setAccessibleName(QStringLiteral("Provider"));
    // Each item shows a label but carries a key as its data. currentFilter() reads the data, so
    // the wording can change without touching the filter.
    m_provider->addItem(QStringLiteral("All Services"), QStringLiteral("all"));
    for (const auto& [key, name] : historySources(m_ui.app.store.providers()))
        m_provider->addItem(name, key);
    m_severity = new QComboBox(card);
    m_severity->setAccessibleName(QStringLiteral("Severity"));
    m_severity->addItem(QStringLiteral("All Severities"), QStringLiteral("all"));
    m_severity->addItem(QStringLiteral("Error"), QStringLiteral("error"));
    m_severity->addItem(QStringLiteral("Warning"), QStringLiteral("warning"));
    m_severity->addItem(QStringLiteral("Info"), QStringLiteral("info"));
    // Connected only after the items are in: the first addItem() on an empty box changes the
    // current index, and refilter() would then run before the list and the empty label exist.
    connect(m_provider, &QComboBox::currentIndexChanged, this, &NotificationsView::refilter);
    connect(m_severity, &QComboBox::currentIndexChanged, this, &NotificationsView::refilter);
    cardHead->addWidget(m_provider);
    cardHead->addWidget(m_severity);
    cardColumn->addLayout(cardHead);
    // The delegate is parented to the card, which deletes it with its other children; a Qt item
    // view does not take ownership of its delegate.
    m_list = makeRowList(m_model, new EventRowDelegate(m_ui.app.clock, m_ui.app.store.providers(), card), card, {.keyboard = true});
    m_list->setObjectName(QStringLiteral("history-list"));
    m_list->setAccessibleName(QStringLiteral("Events"));
    cardColumn->addWidget(m_list, 1);
    m_empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), card);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(120);
    cardColumn->addWidget(m_empty);
    ButtonLook clearLook =
        buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::primary));
    clearLook.fontPx = 11;
    m_clearAll = new Button(QStringLiteral("CLEAR ALL EVENTS"), clearLook, card);
    m_clearAll->setAccessibleName(QStringLiteral("Clear all events"));
    connect(m_clearAll, &QPushButton::clicked, this, &NotificationsView::clear);
    cardColumn->addWidget(m_clearAll, 0, Qt::AlignHCenter);
    return card;
}

// Holds the rows fetched so far, which may be fewer than the log has for this filter. The
// reference is to the model's own list, so its contents change with a reload or a fetch.
const QList<LoggedEvent>& NotificationsView::listed() const { return m_model->rows(); }

QStringList NotificationsView::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_model->rowCount(); ++i)
        texts << m_model->index(i).data().toString();
    return texts;
}

// Used for both the list and the export, so the file follows the same search text, provider and
// severity as the page.
HistoryFilter NotificationsView::currentFilter() const
{
    HistoryFilter filter;
    filter.search = m_search->text();
    filter.provider = m_provider->currentData().toString();
    filter.severity = m_severity->currentData().toString();
    return filter;
}

// Both clear buttons come here. m_cleared is set before logChanged() because showState(), at the
// end of that call, reads it for the empty text and the lower clear button.
void NotificationsView::clear()
{
    m_log.clearListed();
    m_cleared = true;
    // The counters count what is listed: they drop with it.
    logChanged();
}

void NotificationsView::exportCsv()
{
    // An unset m_askSavePath counts as a cancelled dialog: the path stays empty and nothing is
    // written.
    const QString path = m_askSavePath ? m_askSavePath(QStringLiteral("corvane-events.csv")) : QString();
    if (path.isEmpty())
        return;
    // Read from the log rather than the model, which may hold only the pages scrolled to: with 350
    // matches and 100 fetched, all 350 are asked for.
    const QList<LoggedEvent> rows = m_log.list(currentFilter(), 0, std::numeric_limits<int>::max());
    QSaveFile file(path);
    // The chain stops at the first failure. QSaveFile writes to a temporary file and replaces the
    // target only in commit(), so a failed export leaves an existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(historyCsv(m_ui.app.store.providers(), rows)) >= 0 && file.commit()) {
        m_ui.popups.showToast({QStringLiteral("success"), QStringLiteral("Events exported"),
                               QString::number(rows.size()) + QStringLiteral(" events saved to ") + QFileInfo(path).fileName()});
        return;
    }
    qCWarning(lcUi) << "could not export the event history:" << file.errorString();
    m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("Export failed"), file.errorString()});
}

void NotificationsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Looking at the history is reading it: the sidebar's and the bell's counts drop.
    m_ui.app.store.markAllRead();
}

void NotificationsView::logChanged()
{
    // Events arriving while the page is on screen count as read at once; those arriving while it
    // is hidden wait for showEvent().
    if (isVisible())
        m_ui.app.store.markAllRead();
    // No filter goes into the counts, so narrowing the list leaves the counters alone.
    m_stats = m_log.counts();
    m_counters[0]->setText(QString::number(m_stats.info) + QStringLiteral(" Info"));
    m_counters[1]->setText(QString::number(m_stats.warning) + QStringLiteral(" Warning"));
    m_counters[2]->setText(QString::number(m_stats.error) + QStringLiteral(" Critical"));
    m_model->reload();
    showState();
}

// The filter is rebuilt from all three inputs, so whichever one changed, the other two still
// apply. The model then starts again from its first page.
void NotificationsView::refilter()
{
    m_model->setFilter(currentFilter());
    showState();
}

void NotificationsView::showState()
{
    // True for an empty log and for a filter without matches alike. In both cases the list gives
    // way to the empty text and the export is disabled.
    const bool none = m_model->rowCount() == 0;
    m_empty->setText(historyEmptyText(m_cleared));
    m_empty->setVisible(none);
    m_list->setVisible(!none);
    m_clearAll->setVisible(!m_cleared && !none);
    m_export->setEnabled(!none);
    // Either the card or the trailing stretch gets the spare height: with rows the card fills the
    // page, without them it shrinks to its content and the stretch takes the rest.
    m_column->setStretch(1, none ? 0 : 1);
    m_column->setStretch(2, none ? 1 : 0);
}

} // namespace corvane

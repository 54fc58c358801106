/*
 * Turns the figures drawn from FeedSources into the dashboard's header, alert banner, provider
 * cards, recent events and traffic panel. The constructor builds the widgets and recompute fills
 * them, then runs again on every changed signal from m_sources. Data flows one way:
 * dashboardFigures produces m_figures, each card takes its part through DashboardCardWidget::set,
 * and recompute writes the rest. User actions leave through the shared store, by switching the
 * active view, or through the queries, by invalidating them. Cards and totals are fixed after
 * construction, while the recent lines come from a pool that follows the number of events.
 */
#include "dashboardview.h"

#include "core/appstore.h"
#include "core/timetext.h"
#include "ui/button.h"
#include "ui/providerlogo.h"
#include "ui/widgets.h"
#include "providers/kit/listtext.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

// Falls back to the outline colour both when the provider is unknown (null) and when it has no
// accent of its own, so callers can pass a lookup result unchecked.
QColor dashboardAccent(const ProviderInfo* info)
{
    return info && info->dashboardAccent ? QColor::fromRgb(*info->dashboardAccent) : QColor::fromRgb(color::outline);
}

// An unknown tone gets the dimmer outline variant instead of what stateColour would return, so a
// status that is not recognised stays in the background.
QColor dashboardStatusColour(const QString& status)
{
    const StateTone tone = toneOfStatus(status);
    return tone == StateTone::Unknown ? QColor::fromRgb(color::outlineVariant) : stateColour(tone);
}

namespace {

const QColor kErrorBorder = withAlpha(color::error, 64);
const QColor kCardBorder = withAlpha(color::borderStrong, 128);

// Raises only the first letter and leaves the rest of the key name as it is. The check for an
// empty name is needed because writing to name[0] requires a character to be there.
QString providerTitle(ProviderKey key)
{
    QString name = providerKeyName(key);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// A rounded panel with the dashboard's card fill.
class DashPanel final : public QWidget {
public:
    explicit DashPanel(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The half-pixel inset puts the outline on pixel centres: a panel 200 wide is framed from
        // 0.5 to 199.5, so a one-pixel line fills whole pixels instead of blurring over two.
        paintPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), alpha(color::surface2, 0.6), kCardBorder, 12);
    }
};

struct BadgeText {
    const char* text;
    Tone tone;
};

// Anything that is not an error, a warning or a success is shown as Info, including an empty or
// unknown severity.
BadgeText severityBadge(const QString& severity)
{
    if (severity == u"error")
        return {"Alert", Tone::Error};
    if (severity == u"warning")
        return {"Warning", Tone::Warning};
    if (severity == u"success")
        return {"Success", Tone::Ok};
    return {"Info", Tone::Info};
}

} // namespace

// One line of the recent events: time, severity badge, title.
class RecentLine final : public QWidget {
public:
    explicit RecentLine(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        m_time = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this, true);
        // As wide as the longest stamp ("31/12 23:59") in its own face, whatever the font's metrics.
        m_time->setFixedWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00/00 00:00")) + 2);
        line->addWidget(m_time);
        m_badge = new BadgeWidget(this);
        line->addWidget(m_badge);
        // A long title is cut (whole in its tooltip) rather than widening the dashboard.
        m_title = makeElidedLabel(QString(), 13, QFont::Normal, QColor::fromRgb(theme::color::onSurface), this);
        m_title->setObjectName(QStringLiteral("recent-title"));
        line->addWidget(m_title, 1);
    }
    void set(const RecentRow& r)
    {
        m_time->setText(r.time);
        const BadgeText b = severityBadge(r.severity);
        m_badge->set(b.tone, QString::fromLatin1(b.text).toUpper());
        m_title->setText(r.title);
    }
    QLabel* title() const { return m_title; }

private:
    QLabel* m_time;
    BadgeWidget* m_badge;
    QLabel* m_title;
};


// Creates the widgets for both the loading and the loaded look, and set only switches between
// them. The kind of visual is decided here for good: at most one of the bars and the share bar is
// made, and a later change of the card's visual has no effect.
DashboardCardWidget::DashboardCardWidget(UiContext& ui, ProviderKey key, CardVisual visual, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_key(key)
{
    setObjectName(QStringLiteral("dashboard-card-") + providerKeyName(key));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new ProviderLogo(ui.markOf(key), LogoSize::Large, this));
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(makeLabel(providerTitle(key), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), this));
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    m_dot = new DotWidget(8, this);
    statusRow->addWidget(m_dot);
    m_label = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::onSurface), this);
    statusRow->addWidget(m_label);
    statusRow->addStretch(1);
    names->addLayout(statusRow);
    top->addLayout(names, 1);
    m_age = makeLabel(QString(), 11, QFont::Normal, alpha(color::outline, 0.6), this, true);
    top->addWidget(m_age, 0, Qt::AlignTop);
    top->addWidget(new IconWidget(QStringLiteral("arrow-right"), QColor::fromRgb(color::outline), 16, this), 0, Qt::AlignTop);
    column->addLayout(top);

    m_skeleton = new SkeletonRows(ui.animations, 2, {0.6, 0.8}, 18, this);
    column->addWidget(m_skeleton);
    m_headline = makeLabel(QString(), 22, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
    column->addWidget(m_headline);
    m_detail = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::bodyText), this);
    m_detail->setWordWrap(true);
    column->addWidget(m_detail);
    if (visual == CardVisual::Bars) {
        m_bars = new BarsWidget(32, 4, 2, this);
        column->addWidget(m_bars);
    } else if (visual == CardVisual::Share) {
        m_share = new ShareBar(6, this);
        column->addWidget(m_share);
    }
    // Takes up the spare height, so the texts stay at the top when the neighbour in the same grid
    // row makes this card taller.
    column->addStretch(1);
    setMinimumHeight(170);
}

// Applies one snapshot of figures to the widgets. The snapshot is also kept in m_card, because
// paintEvent picks the border from it long after this call returns.
void DashboardCardWidget::set(const DashboardCard& card)
{
    m_card = card;
    const QColor colour = dashboardStatusColour(card.status);
    if (card.loading) {
        m_dot->setLoading(true, &m_ui.animations);
    } else {
        m_dot->setColour(colour, true);
        m_dot->setPulsing(card.status == u"error" || card.status == u"idle", &m_ui.animations);
    }
    m_label->setText(card.text.label);
    // While loading there is no status to report yet, so the label stays neutral instead of taking
    // a colour from a provisional value.
    setLabelColour(m_label, card.loading ? QColor::fromRgb(color::onSurface) : colour);
    m_age->setText(card.text.age.value_or(QString()));
    m_age->setVisible(card.text.age.has_value());
    m_skeleton->setVisible(card.loading);
    m_headline->setVisible(!card.loading);
    m_detail->setVisible(!card.loading);
    m_headline->setText(card.text.headline);
    m_detail->setText(card.text.detail);
    // paintEvent makes the same test for the border. The two must stay alike, or a card could have
    // a red headline inside an ordinary frame.
    const bool errorDisplay = card.text.errorDisplay || card.failed;
    setLabelColour(m_headline, errorDisplay ? QColor::fromRgb(color::error) : QColor::fromRgb(color::onSurface));
    // Bars and shares are drawn only for a provider that is set up and has been read successfully.
    // In the other states the card shows its texts alone.
    const bool visual = card.configured && !card.loading && !card.failed;
    if (m_bars) {
        m_bars->setVisible(visual);
        const CardBars& bars = card.bars;
        // The widget takes a colour for each bar, so the card's single colour is repeated as many
        // times as there are heights.
        m_bars->setBars(bars.heights, QList<QColor>(bars.heights.size(), QColor::fromRgb(bars.colour)));
        // The number of day labels is taken from the counts, so each tip gets its own day however
        // long the series is.
        m_bars->setTips(barSeries(bars.counts, dayBucketLabels(int(bars.counts.size())), bars.one, bars.many).tips);
    }
    if (m_share) {
        const CardShare& s = card.share;
        m_share->setVisible(visual && s.whole > 0);
        // A whole number of percent: a part of 2 in a whole of 3 gives 66.67, rounded to 67.
        // Multiplying by 100.0 keeps the division in floating point, and a whole of zero gives 0
        // instead of dividing by it.
        const qreal share = s.whole > 0 ? std::round(s.part * 100.0 / s.whole) : 0;
        // Trouble overrides the card's own colour: the error state uses the unhealthy tone, the
        // warning state the degraded one, and the rest keep the colour that came with the share.
        const QColor fill = s.state == CardState::Error  ? stateColour(StateTone::Unhealthy)
                            : s.state == CardState::Warn ? stateColour(StateTone::Degraded)
                                                         : QColor::fromRgb(s.colour);
        m_share->setShare(share, fill, fill);
    }
    // The child widgets repaint themselves, but the border is painted by this widget and depends
    // on the new m_card, so it needs a repaint of its own.
    update();
}

void DashboardCardWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool errorDisplay = m_card.text.errorDisplay || m_card.failed;
    // Hover wins over the error border: a failed card shows its provider's accent under the
    // pointer and turns red again when the pointer leaves.
    const QColor border = m_hover ? dashboardAccent(m_ui.app.store.provider(m_key)) : errorDisplay ? kErrorBorder : kCardBorder;
    // Hovering lifts the card by two pixels without changing its size. At a height of 170 the
    // frame runs from 2.5 to 169.5 at rest and from 0.5 to 167.5 under the pointer, 167 both
    // times. The two spare pixels lie inside the widget, so the layout never moves.
    const QRectF frame = QRectF(rect()).adjusted(0.5, m_hover ? 0.5 : 2.5, -0.5, m_hover ? -2.5 : -0.5);
    paintPanel(p, frame, alpha(color::surface2, 0.6), border, 12);
    // A one-pixel line along the top edge that fades out towards both ends. It starts 12 pixels in
    // from each side, the same as the corner radius, so it stays on the straight part of the edge.
    QLinearGradient line(frame.left() + 12, 0, frame.right() - 12, 0);
    QColor accent = dashboardAccent(m_ui.app.store.provider(m_key));
    line.setColorAt(0, Qt::transparent);
    line.setColorAt(0.5, accent);
    line.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(frame.left() + 12, frame.top(), frame.width() - 24, 1), line);
}

void DashboardCardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a click only if the left button is let go over the card, so dragging off before
    // releasing cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DashboardCardWidget::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void DashboardCardWidget::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

DashboardView::DashboardView(UiContext& ui, FeedModules modules, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_sources(new FeedSources(ui.app.queries, ui.app.store, std::move(modules), this))
{
    // The header is added outside the scroll area and stays in place; everything below it scrolls
    // as one body.
    setObjectName(QStringLiteral("dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    outer->addWidget(buildHeader());

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    makeTransparent(scroll);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(32, 24, 32, 32);
    column->setSpacing(20);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    column->addWidget(buildBanner(body));
    // buildCards already asks m_sources for figures, which is why the sources are created in the
    // initialiser list, before any widget is built.
    column->addLayout(buildCards(body));
    // Recent events and traffic, two to one.
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    lower->addWidget(buildRecent(body), 2);
    lower->addWidget(buildTraffic(body), 1);
    column->addLayout(lower);
    column->addStretch(1);

    connect(m_sources, &FeedSources::changed, this, &DashboardView::recompute);
    // The first fill, from whatever the sources hold already. It has to come after all the build
    // methods, because it writes to the banner, the cards, the recent lines, the traffic panel and
    // both refresh buttons.
    recompute();
}

QWidget* DashboardView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("dashboard-header"));
    header->setFixedHeight(64);
    stylePanel(header, panel::stickyHeader());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(32, 0, 32, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* crumb = makeLabel(QString(), 10, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), header);
    crumb->setTextFormat(Qt::RichText);
    crumb->setText(
        QStringLiteral("ADMIN <span style=\"color:%1\">›</span> <span style=\"color:%2\">DASHBOARD</span>")
            .arg(cssHex(color::outlineVariant), cssHex(color::secondary)));
    titles->addWidget(crumb);
    titles->addWidget(makeLabel(QStringLiteral("System Overview"), 18, QFont::DemiBold, QColor::fromRgb(color::onSurface), header));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    auto* chip = new QWidget(header);
    chip->setObjectName(QStringLiteral("updated-chip"));
    stylePanel(chip, panel::counter(8));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 6, 12, 6);
    chipRow->setSpacing(6);
    chipRow->addWidget(new IconWidget(QStringLiteral("clock"), QColor::fromRgb(color::secondary), 14, chip));
    m_updated = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::bodyText), chip, true);
    chipRow->addWidget(m_updated);
    headerRow->addWidget(chip, 0, Qt::AlignVCenter);
    m_refresh = new Button(QStringLiteral("Refresh"), buttonlook::secondary(), header);
    m_refresh->setIconName(QStringLiteral("refresh-cw"));
    // The look is edited as a local copy, so the new spin time reaches the button only through
    // setLook.
    ButtonLook refreshLook = m_refresh->look();
    refreshLook.spinTurnMs = 800;
    m_refresh->setLook(refreshLook);
    connect(m_refresh, &QPushButton::clicked, this, &DashboardView::refreshAll);
    headerRow->addWidget(m_refresh);
    return header;

}

QWidget* DashboardView::buildBanner(QWidget* body)
{
    m_banner = new QWidget(body);
    m_banner->setObjectName(QStringLiteral("alert-banner"));
    stylePanel(m_banner, panel::alert());
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 12, 16, 12);
    bannerRow->setSpacing(12);
    bannerRow->addWidget(
        new IconWidget(QStringLiteral("triangle-alert"), QColor::fromRgb(color::error), 20, m_banner));
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->setSpacing(2);
    m_bannerMessage = makeLabel(QString(), 14, QFont::DemiBold, QColor::fromRgb(color::error), m_banner);
    m_bannerMessage->setWordWrap(true);
    m_bannerDetail = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), m_banner);
    m_bannerDetail->setWordWrap(true);
    bannerTexts->addWidget(m_bannerMessage);
    bannerTexts->addWidget(m_bannerDetail);
    bannerRow->addLayout(bannerTexts, 1);
    // The primary look recoloured for an alert: fill, hover and text colours are changed together
    // so that they keep matching.
    ButtonLook seeNow = buttonlook::primary();
    seeNow.fill = QColor::fromRgb(color::error);
    seeNow.hoverFill = QColor::fromRgb(color::errorHover);
    seeNow.text = QColor::fromRgb(color::onError);
    m_bannerButton = new Button(QStringLiteral("Ver ahora"), seeNow, m_banner);
    // The target is read from m_bannerView at the moment of the click, since recompute changes it
    // with each alert. An alert without a view leaves the button without effect.
    connect(m_bannerButton, &QPushButton::clicked, this, [this] {
        if (!m_bannerView.isEmpty())
            m_ui.app.store.setActiveView(m_bannerView);
    });
    bannerRow->addWidget(m_bannerButton);
    // Hidden until recompute finds an alert, so an empty banner never shows.
    m_banner->hide();
    return m_banner;

}

// The set of cards is settled here, once. recompute only refreshes the cards made now, so a
// provider that turns up later gets no card in this view.
QGridLayout* DashboardView::buildCards(QWidget* body)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    // The cards as the modules give them, each with what it draws under its texts.
    const QList<DashboardCard> cards = dashboardFigures(*m_sources, m_ui.app.clock.nowMs()).cards;
    // Fills the grid row by row in two columns: the card at index 3 goes to row 1, column 1.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        auto* card = new DashboardCardWidget(m_ui, cards[i].key, cards[i].visual, body);
        connect(card, &DashboardCardWidget::clicked, this, [this] { m_ui.app.store.setActiveView(QStringLiteral("settings")); });
        grid->addWidget(card, int(i / 2), int(i % 2));
        m_cards.append(card);
    }
    return grid;

}

QWidget* DashboardView::buildRecent(QWidget* body)
{
    auto* recent = new DashPanel(body);
    auto* recentColumn = new QVBoxLayout(recent);
    recentColumn->setContentsMargins(20, 16, 20, 16);
    recentColumn->setSpacing(10);
    auto* recentHead = new QHBoxLayout;
    recentHead->addWidget(makeLabel(QStringLiteral("Eventos recientes"), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), recent));
    recentHead->addStretch(1);
    m_allLogs = new Button(QStringLiteral("Ver todos los logs"), buttonlook::ghost(QColor::fromRgb(color::primary), QColor::fromRgb(color::onSurface)), recent);
    connect(m_allLogs, &QPushButton::clicked, this, [this] { m_ui.app.store.setActiveView(QStringLiteral("notifications")); });
    recentHead->addWidget(m_allLogs);
    recentColumn->addLayout(recentHead);
    m_recent = new QVBoxLayout;
    m_recent->setSpacing(8);
    recentColumn->addLayout(m_recent);
    // The pool calls this function whenever it needs another line. The line is owned by the panel
    // through its parent and placed in m_recent, which must exist before the first call.
    m_recentLines = std::make_unique<WidgetPool<RecentLine>>([this, recent] {
        auto* line = new RecentLine(recent);
        m_recent->addWidget(line);
        return line;
    });
    // Added to the outer column after m_recent, so lines created later still appear above the
    // empty space and not below it.
    recentColumn->addStretch(1);
    return recent;

}

// The bars of the last days, the totals and the one button that reads everything again.
QWidget* DashboardView::buildTraffic(QWidget* body)
{
    auto* traffic = new DashPanel(body);
    auto* trafficColumn = new QVBoxLayout(traffic);
    trafficColumn->setContentsMargins(20, 16, 20, 16);
    trafficColumn->setSpacing(10);
    auto* trafficHead = new QHBoxLayout;
    trafficHead->setSpacing(8);
    trafficHead->addWidget(
        new IconWidget(QStringLiteral("chart-column"), QColor::fromRgb(color::accentLight), 16, traffic));
    trafficHead->addWidget(makeLabel(QStringLiteral("Traffic Insights"), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), traffic));
    trafficHead->addStretch(1);
    trafficColumn->addLayout(trafficHead);
    // This chart is tied to six days in several places: the axis below and the tips in recompute
    // both ask dayBucketLabels for 6, and recompute passes six colours. A different window means
    // changing them all.
    m_series = new BarsWidget(80, 6, 4, traffic);
    trafficColumn->addWidget(m_series);
    // The window the bars cover, at its two ends (each bar's tip tells its own day and value).
    const QStringList days = dayBucketLabels(6);
    auto* axis = new QHBoxLayout;
    axis->setContentsMargins(0, 0, 0, 0);
    axis->addWidget(makeLabel(days.first(), 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), traffic));
    axis->addStretch(1);
    axis->addWidget(makeLabel(days.last(), 9, QFont::Normal, QColor::fromRgb(color::outlineVariant), traffic));
    trafficColumn->addLayout(axis);
    // The order matters: recompute matches these rows to m_figures.totalTexts by position alone,
    // so a label added or moved here needs the same change there. "0" stands until the first fill.
    for (const char* label : {"Deployments activos", "Servicios totales", "Emails hoy"}) {
        auto* row = new QHBoxLayout;
        row->addWidget(
            makeLabel(QString::fromUtf8(label), 12, QFont::Normal, QColor::fromRgb(color::outline), traffic));
        row->addStretch(1);
        auto* value = makeLabel(QStringLiteral("0"), 13, QFont::Medium, QColor::fromRgb(color::onSurface), traffic, true);
        row->addWidget(value);
        m_totals.append(value);
        trafficColumn->addLayout(row);
    }
    ButtonLook allLook = buttonlook::tinted(color::successDeep, 0.15, 0.0);
    allLook.text = QColor::fromRgb(color::secondary);
    m_refreshAll = new Button(QStringLiteral(" Actualizar todo"), allLook, traffic);
    m_refreshAll->setIconName(QStringLiteral("refresh-cw"));
    // Runs the same method as the header's button; the two differ only in when they show
    // themselves as busy.
    connect(m_refreshAll, &QPushButton::clicked, this, &DashboardView::refreshAll);
    trafficColumn->addWidget(m_refreshAll);
    return traffic;
}

// Defined here because this is where RecentLine is a complete type, which destroying the pool and
// its lines may require.
DashboardView::~DashboardView() = default;

// Null when the provider has no card. The list is short and fixed, so a plain search is enough.
DashboardCardWidget* DashboardView::card(ProviderKey key) const
{
    for (DashboardCardWidget* c : m_cards)
        if (c->key() == key)
            return c;
    return nullptr;
}

// Covers only the lines now in use; those the pool keeps aside from a longer list are left out.
QList<QLabel*> DashboardView::recentTitles() const
{
    QList<QLabel*> titles;
    for (qsizetype i = 0; i < m_recentLines->shown(); ++i)
        titles.append(m_recentLines->at(i)->title());
    return titles;
}

// The "time ago" text grows old without any new data arriving, so it is worked out again each time
// the view appears.
void DashboardView::showEvent(QShowEvent*) { syncHeader(); }

// Marks the queries as stale and draws nothing itself. The view follows when m_sources emits
// changed.
void DashboardView::refreshAll() { m_ui.app.queries.invalidate(); }

void DashboardView::syncHeader()
{
    // The first module's list tells when the overview was last read.
    const QList<ProviderKey> keys = m_sources->cardKeys();
    // Without any module there is no first key to take, and the default status stands in for it:
    // the age then reads "—" and the header's button is not busy.
    const SourceStatus first = keys.isEmpty() ? SourceStatus{} : m_sources->status(keys.first());
    m_updated->setText(QStringLiteral("Actualizado ") +
                       (first.updatedAt > 0 ? formatTimeAgoEs(first.updatedAt, m_ui.app.clock.nowMs()) : QStringLiteral("—")));
    // The two buttons follow different things: this one spins while the first module is being
    // read, in step with the age beside it, and the other while any source is.
    m_refresh->setBusy(first.fetching, &m_ui.animations);
    m_refreshAll->setBusy(m_sources->anyFetching(), &m_ui.animations);
}

// Recalculates all the figures and writes them to the existing widgets. Since it replaces
// everything it shows, it can run at any time and as often as needed once the view is built.
void DashboardView::recompute()
{
    const qint64 now = m_ui.app.clock.nowMs();
    m_figures = dashboardFigures(*m_sources, now);

    // Matched by provider key, so the figures may come in any order. A card with no figures this
    // time keeps what it showed before.
    for (DashboardCardWidget* widget : m_cards)
        if (const DashboardCard* card = m_figures.card(widget->key()))
            widget->set(*card);

    // Without an alert the banner is hidden and its view and texts are emptied, so nothing from
    // the last alert is left for the button to open.
    m_banner->setVisible(m_figures.alert.has_value());
    m_bannerView = m_figures.alert ? m_figures.alert->view : QString();
    m_bannerMessage->setText(m_figures.alert ? m_figures.alert->message : QString());
    m_bannerDetail->setText(m_figures.alert ? m_figures.alert->detail : QString());

    // A copy, because an empty list is replaced by two placeholder lines while m_figures must stay
    // as calculated. The placeholders have a dash for the time, and their severities give the
    // badges SUCCESS and INFO.
    QList<RecentRow> rows = m_figures.rows;
    if (rows.isEmpty())
        rows = {{QStringLiteral("—"), QStringLiteral("success"), QStringLiteral("Sistema iniciado correctamente")},
                {QStringLiteral("—"), QStringLiteral("info"), QStringLiteral("Todos los servicios en monitoreo activo")}};
    // The pool brings the number of visible lines to that of the rows and returns them. Lines are
    // reused, so each one must be written again below, or it would still show an earlier event.
    const QList<RecentLine*>& lines = m_recentLines->show(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        lines[i]->set(rows[i]);

    // Older days fade, but every bar stays readable against the panel.
    m_series->setBars(QList<int>(m_figures.series.begin(), m_figures.series.end()),
                      {withAlpha(color::secondary, 102), withAlpha(color::secondary, 128),
                       withAlpha(color::secondary, 153), withAlpha(color::secondary, 179),
                       withAlpha(color::secondary, 204), QColor::fromRgb(color::secondary)});
    // The tips are made from the counts and not from the series that sets the bar heights, so they
    // tell how many events a day had. Both run in the same order of days, or a tip would name the
    // wrong bar.
    m_series->setTips(barSeries(QList<int>(m_figures.counts.begin(), m_figures.counts.end()), dayBucketLabels(6),
                                QStringLiteral("evento"), QStringLiteral("eventos"))
                          .tips);
    // The bound is the number of rows made in buildTraffic, so totalTexts must hold at least that
    // many entries.
    for (qsizetype i = 0; i < m_totals.size(); ++i)
        m_totals[i]->setText(m_figures.totalTexts[std::size_t(i)]);
    syncHeader();
}

} // namespace corvane

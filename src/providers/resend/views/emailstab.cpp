/*
 * Shows the e-mail tab: a list with event pills whose rows unfold into a detail panel. Two queries
 * feed it, the e-mails and today's totals. A change in the e-mails runs sync, which updates the
 * error panel and then the rows; a change in the totals, the search text or the pill runs syncRows
 * alone. Searching and filtering work on the e-mails already loaded and send no request. syncRows
 * also renews the open detail and rewrites the caption, so these follow the rows.
 */
#include "emailstab.h"

#include "ui/externallink.h"

#include "core/clock.h"
#include "core/timetext.h"
#include "ui/button.h"
#include "ui/list/expandablelist.h"
#include "ui/list/listframe.h"
#include "ui/list/rowpaint.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "providers/providererror.h"
#include "providers/resend/figures.h"
#include "providers/resend/resendqueries.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"
#include "rowlist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/resend/key.h"

namespace corvane {

using namespace theme;
using namespace resend;

namespace {

// The event badge ("COMPLAINED" the widest) and the age never run into each other on a narrow window.
const ColumnGrid kColumns{resendGrid({{QStringLiteral("Recipient"), 2}, {QStringLiteral("Subject"), 3}, {QStringLiteral("Event"), 1, 0, 104},
                                     {QStringLiteral("Sent"), 1, 0, 64}, {QString(), 0, 40}})};

ButtonLook pillLook(bool selected)
{
    ButtonLook look = buttonlook::filterPill(selected);
    // A selected pill keeps the hover fill of filterPill; the others get the border colour at
    // alpha 128 of 255, about half.
    if (!selected) look.hoverFill = withAlpha(color::buttonBorder, 128);
    look.padX = 10;
    look.padY = 3;
    look.fontPx = 10;
    look.weight = QFont::DemiBold;
    return look;
}

// A labelled cell of the details grid.
QWidget* detailCell(const QString& label, QLabel** value, QWidget* parent)
{
    auto* cell = new Panel(parent);
    cell->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 6);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(4);
    auto* l = makeLabel(label.toUpper(), 9, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), cell);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    l->setFont(f);
    col->addWidget(l);
    *value = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::bodyText), cell);
    (*value)->setWordWrap(true);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(*value);
    return cell;
}

} // namespace

// The texts are written once, from `e` and `nowMs`, so a change in the data or in the age shows
// only in a newly built detail.
EmailDetail::EmailDetail(const Email& e, qint64 nowMs, QWidget* parent) : QWidget(parent)
{
    // Without this attribute a QWidget subclass does not paint a background given by a style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("emailDetail"));
    stylePanel(this, panel::unfoldedDetail());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(QStringLiteral("Email Details"), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this));
    auto* id = new CopyableId(this);
    id->setId(e.id);
    top->addWidget(id);
    top->addStretch();
    // The e-mail's page on Resend (the address holds only its id).
    if (!e.id.isEmpty()) {
        // The encoding keeps an id with a slash or a question mark within one path segment.
        auto* open = new ExternalLink(QStringLiteral("Open in Resend ↗"),
                                      QUrl(QStringLiteral("https://resend.com/emails/") + QString::fromLatin1(QUrl::toPercentEncoding(e.id))),
                                      this, 12);
        top->addWidget(open);
    }
    auto* close = new Button(QString(), buttonlook::closeIcon(), this);
    close->setIconName(QStringLiteral("x"));
    // The detail only asks to be closed; the tab connects the signal to the list's own close
    // function.
    connect(close, &QPushButton::clicked, this, &EmailDetail::closeRequested);
    top->addWidget(close);
    col->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    const QStringList labels{QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Subject"), QStringLiteral("Event")};
    // Fills two columns row by row: index 2 gives row 1, column 0, so Subject lies under From.
    // m_values keeps the order of `labels`, which the fixed indexes below rely on.
    for (int i = 0; i < labels.size(); ++i) {
        QLabel* value = nullptr;
        grid->addWidget(detailCell(labels[i], &value, this), i / 2, i % 2);
        m_values.append(value);
    }
    col->addLayout(grid);
    const EventStyle style = eventStyle(e.last_event);
    m_values[0]->setText(e.from);
    m_values[1]->setText(recipientsText(e));
    m_values[2]->setText(subjectText(e));
    m_values[3]->setText(e.last_event);
    // An unknown event keeps the body colour that detailCell gave it.
    if (style.known)
        setLabelColour(m_values[3], fromCss(style.colour));
    m_sent = makeLabel(QStringLiteral("Sent ") + formatTimeAgo(e.created_at, nowMs) + QStringLiteral(" · ") + localDateTime(e.created_at),
                       11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
    col->addWidget(m_sent);
}

QStringList EmailDetail::values() const
{
    QStringList out;
    for (const QLabel* l : m_values)
        out.append(l->text());
    return out;
}

QString EmailDetail::sentLine() const { return m_sent->text(); }

ResendEmailsTab::ResendEmailsTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("resend-emails"));
    m_emails = ui.app.queries.use(emailsQuery(client, token, kEmailsTabLimit));
    // The list is a page: its caption says how many were sent today, as the overview and the dashboard count them.
    m_today = ui.app.queries.use(todayQuery(client, token, ui.app.clock));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    m_error = new ProviderErrorPanel(resend::providerInfo(), std::nullopt, [this] { m_emails->refetch(); }, this);
    page->addWidget(m_error);
    page->addWidget(buildPills());
    m_model = new RecordsModel<Email>(&Email::id, &Email::subject, this);
    ListFrame::Setup setup{QStringLiteral("Emails"), kColumns, 5, {0.4, 0.65, 0.3, 0.25}, QStringLiteral("mail"), 57};
    m_frame = new ListFrame(ui.animations, setup, m_model, [this](QPainter& p, const RowPaint& row) { paintRow(p, row); }, this);
    // The press gives a row index, which a later sync may point at another e-mail, so the unfolded
    // row is tracked by id.
    m_frame->delegate()->onPress = [this](int item) {
        if (item >= 0 && item < m_model->items().size())
            toggle(m_model->items().at(item).id);
    };
    m_list = new ExpandableList(m_frame->view(), m_model, m_frame->delegate(), [this](const QString& id, std::function<void()> close) {
        auto* detail = new EmailDetail(*m_model->find(id), m_ui.app.clock.nowMs());
        connect(detail, &EmailDetail::closeRequested, detail, std::move(close));
        return detail;
    });
    page->addWidget(m_frame, 1);
    onQueryChange(m_emails.get(), this, [this] { sync(); });
    onQueryChange(m_today.get(), this, [this] { syncRows(); });
    // Draws what the cache already holds, without waiting for a change. It comes last because it
    // uses the error panel, model, frame and list made above.
    sync();
}

ResendEmailsTab::~ResendEmailsTab() = default;

QWidget* ResendEmailsTab::buildPills()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new IconWidget(QStringLiteral("funnel"), QColor::fromRgb(color::outlineVariant), 13, row));
    // m_pills follows the order of eventFilters(), and setEventFilter pairs the two by index.
    for (const QString& f : eventFilters()) {
        auto* pill = new Button(filterLabel(f), pillLook(f == m_event), row);
        connect(pill, &QPushButton::clicked, this, [this, f] { setEventFilter(f); });
        m_pills.append(pill);
        l->addWidget(pill);
    }
    l->addStretch();
    return row;
}

void ResendEmailsTab::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    syncRows();
}

void ResendEmailsTab::setEventFilter(const QString& event)
{
    m_event = event;
    const QStringList filters = eventFilters();
    for (qsizetype i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setLook(pillLook(filters[i] == m_event));
    syncRows();
}

void ResendEmailsTab::toggle(const QString& id) { m_list->toggle(id); }

QString ResendEmailsTab::expanded() const { return m_list->expanded(); }

// The cast holds because the factory given to m_list builds only EmailDetail; a null pointer stays
// null.
EmailDetail* ResendEmailsTab::detail() const { return static_cast<EmailDetail*>(m_list->detail()); }

void ResendEmailsTab::sync()
{
    m_error->showState(m_emails->state(), m_ui.app.clock.nowMs());
    syncRows();
}

void ResendEmailsTab::syncRows()
{
    const QueryState& s = m_emails->state();
    const QList<Email>& all = s.value<QList<Email>>();
    // Filtering comes before the cut, so kMaxRows limits the matches and not the e-mails searched.
    // The model must be filled before renew(), as the detail factory looks its id up there.
    m_model->setItems(filterEmails(all, m_search, m_event).mid(0, kMaxRows));
    const qsizetype shown = m_model->items().size();
    // Details are cheap and follow the data they show.
    m_list->renew();
    // The list may be a part of what was sent: its caption says so, beside today's count as everywhere else.
    const QueryState& t = m_today->state();
    const qint64 now = m_ui.app.clock.nowMs();
    const bool more = s.isPartial();
    // One query with data is enough for a count. Without the totals sentToday has only the loaded
    // e-mails, local midnight and the `more` mark to go by; with neither query answered the Count
    // stays empty, so that loading is not shown as a counted zero.
    const Count today = s.hasData || t.hasData
                            ? sentToday(all, localMidnight(now), more,
                                        t.hasData ? std::optional<TodayTotals>(t.value<TodayTotals>()) : std::nullopt)
                            : Count{};
    m_frame->setCountText(emailsCaption(shown, all.size(), more, today));
    // Picks the text for an empty list, so that e-mails hidden by a filter are not reported as
    // none at all.
    const bool filtered = searching(m_search) || m_event != u"all";
    m_frame->setState(listState(s, shown, filtered ? QStringLiteral("No emails match filters") : QStringLiteral("No emails yet")));
}

void ResendEmailsTab::paintRow(QPainter& p, const RowPaint& row) const
{
    const Email& e = m_model->items().at(row.item);
    const EventStyle style = eventStyle(e.last_event);
    const QColor colour = fromCss(style.colour);
    // The first match wins, so a bounced row keeps its error tint even when unfolded or hovered.
    // The alphas are out of 255: 8 is about 3 percent, 13 about 5 and 51 is 20.
    if (e.last_event == u"bounced")
        p.fillRect(row.rect, withAlpha(color::error, 8));
    else if (row.expanded)
        p.fillRect(row.rect, withAlpha(color::sky, 13));
    else if (row.hovered)
        p.fillRect(row.rect, withAlpha(color::buttonBorder, 51));
    const QList<QRect> cells = kColumns.rects(row.rect);
    const QString recipient = recipientOf(e);
    // A 32 px square centred on the row: with the cell's centre at y 28 it starts at 12. The
    // recipient's text starts 44 px in, which leaves a gap of 12.
    const QRect avatar(cells[0].left(), cells[0].center().y() - 16, 32, 32);
    p.setBrush(fromCss(style.avatarBackground));
    QColor ring = colour;
    ring.setAlpha(0x33);
    p.setPen(QPen(ring, 1));
    // A 1 px pen draws past the right and bottom edge of its rectangle, so the circle is made one
    // pixel smaller to stay within the avatar.
    p.drawEllipse(avatar.adjusted(0, 0, -1, -1));
    drawElided(p, avatar, avatarLetters(recipient), sans(11, QFont::Bold), colour, Qt::AlignCenter);
    drawElided(p, cells[0].adjusted(44, 0, -8, 0), recipient, sans(13, QFont::Medium), QColor::fromRgb(color::onSurface));
    drawElided(p, cells[1].adjusted(0, 0, -16, 0), subjectText(e), sans(13), QColor::fromRgb(color::outline));
    rowpaint::pill(p, cells[2], style.label.toUpper(), sans(9, QFont::DemiBold), colour, fromCss(style.badgeBackground), 10, 8, 2,
                   style.icon);
    // The clock is read at each paint, while an open detail shows the age it was built with.
    drawElided(p, cells[3], formatTimeAgo(e.created_at, m_ui.app.clock.nowMs()), mono(11), QColor::fromRgb(color::outlineVariant));
    rowpaint::chevron(p, cells[4], row.expanded, 12);
    rowpaint::rule(p, row.rect);
}

QString ResendEmailsTab::countText() const { return m_frame->countText(); }

QString ResendEmailsTab::emptyText() const { return m_frame->emptyText(); }

} // namespace corvane

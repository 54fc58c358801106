#include "notificationsview.h"

#include "core/timetext.h"
#include "core/views/button.h"
#include "core/views/widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {

struct SourceLook {
    const char* icon;
    QRgb colour;
};

SourceLook sourceLook(ProviderKey key)
{
    switch (key) {
    case ProviderKey::Render: return {"server", 0xfff59e0b};
    case ProviderKey::Resend: return {"mail", 0xffbdc2ff};
    case ProviderKey::Koyeb: return {"terminal", 0xffffb4ab};
    default: return {"cloud", 0xffbec6e0};
    }
}

QRgb severityColour(const QString& severity)
{
    if (severity == u"error")
        return 0xffffb4ab;
    if (severity == u"warning")
        return 0xfff59e0b;
    return 0xff4ae176;
}

QString hex(QRgb rgb) { return QColor::fromRgb(rgb).name(); }

// One event row; error rows keep a faint red ground.
class EventRow final : public QWidget {
public:
    EventRow(const FeedEvent& e, QWidget* parent) : QWidget(parent), m_error(e.severity == u"error")
    {
        setAttribute(Qt::WA_Hover);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(14);
        auto* time = makeLabel(localTimeOfDay(e.timestamp), 12, QFont::Normal, QColor(0xc6, 0xc6, 0xcd), this, true);
        time->setFixedWidth(72);
        line->addWidget(time);
        const SourceLook look = sourceLook(e.source);
        auto* tile = new QWidget(this);
        tile->setFixedSize(40, 40);
        tile->setObjectName(QStringLiteral("tile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet(QStringLiteral("#tile { background: #0e141a; border-radius: 8px; }"));
        auto* tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(10, 10, 10, 10);
        tileRow->addWidget(new IconWidget(QString::fromLatin1(look.icon), QColor::fromRgb(look.colour), 20, tile));
        line->addWidget(tile);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* text = makeLabel(QString(), 14, QFont::Normal, QColor(0xdd, 0xe3, 0xeb), this);
        text->setObjectName(QStringLiteral("row-text"));
        text->setTextFormat(Qt::RichText);
        text->setText(QStringLiteral("<b>") + sourceDisplayName(e.source).toHtmlEscaped() + QStringLiteral("</b> — ") +
                      titleAfterDash(e.title).toHtmlEscaped());
        texts->addWidget(text);
        auto* description = makeLabel(QString(), 12, QFont::Normal, QColor(198, 198, 205, 166), this);
        description->setMinimumWidth(0);
        description->setText(e.description);
        description->setToolTip(e.description);
        texts->addWidget(description);
        line->addLayout(texts, 1);
        const QString c = hex(severityColour(e.severity));
        auto* pill = makeLabel(e.severity.toUpper(), 10, QFont::Bold, QColor::fromRgb(severityColour(e.severity)), this);
        pill->setStyleSheet(QStringLiteral("padding: 2px 8px; border-radius: 9px; color: #%1; background: #15%1; border: 1px solid #30%1;").arg(c.mid(1)));
        line->addWidget(pill);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool hover = underMouse();
        const QColor fill = m_error ? QColor(255, 180, 171, hover ? 31 : 15) : hover ? QColor(47, 53, 60, 64) : QColor(Qt::transparent);
        p.fillRect(rect(), fill);
        p.fillRect(QRect(0, height() - 1, width(), 1), QColor(69, 70, 77, 38));
    }

private:
    bool m_error;
};

class FeedCard final : public QWidget {
public:
    explicit FeedCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintPanel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QColor(30, 41, 59, 153), QColor(51, 65, 85, 128), 12);
    }
};

} // namespace

NotificationsView::NotificationsView(UiContext& ui, DashboardQueryFor queryFor, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_sources(new FeedSources(ui.app.queries, ui.app.store, std::move(queryFor), this))
{
    setObjectName(QStringLiteral("notifications"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("notifications-header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#notifications-header { border-bottom: 1px solid #242b31; }"));
    header->setFixedHeight(64);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(32, 0, 32, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(makeLabel(QStringLiteral("Infrastructure Monitoring"), 13, QFont::Normal, QColor::fromRgb(color::outline), header));
    headerRow->addWidget(new IconWidget(QStringLiteral("chevron-right"), QColor::fromRgb(color::outline), 14, header));
    headerRow->addWidget(makeLabel(QStringLiteral("Notifications"), 13, QFont::Medium, QColor(0xdd, 0xe3, 0xeb), header));
    headerRow->addSpacing(16);
    m_search = new QLineEdit(header);
    m_search->setObjectName(QStringLiteral("history-search"));
    m_search->setPlaceholderText(QStringLiteral("Filter events..."));
    m_search->setFixedWidth(240);
    m_search->setClearButtonEnabled(true);
    m_search->setStyleSheet(QStringLiteral("#history-search { background: #080f14; border: 1px solid rgba(69,70,77,0.3); border-radius: 8px; padding: 6px 10px; color: #dde3eb; }"));
    connect(m_search, &QLineEdit::textChanged, this, &NotificationsView::relist);
    headerRow->addWidget(m_search);
    headerRow->addStretch(1);
    m_clearHistory = new Button(QStringLiteral(" Clear history"), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface)), header);
    m_clearHistory->setIconName(QStringLiteral("trash-2"));
    connect(m_clearHistory, &QPushButton::clicked, this, &NotificationsView::clear);
    headerRow->addWidget(m_clearHistory);
    outer->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    makeTransparent(scroll);
    auto* body = new QWidget(scroll);
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(32, 24, 32, 32);
    auto* content = new QWidget(body);
    content->setMaximumWidth(960);
    centre->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(makeLabel(QStringLiteral("Notifications History"), 24, QFont::DemiBold, QColor(0xdd, 0xe3, 0xeb), content));
    titles->addWidget(makeLabel(QStringLiteral("Real-time log of cross-platform deployment and infrastructure events."), 13,
                                QFont::Normal, QColor::fromRgb(color::bodyText), content));
    titleRow->addLayout(titles, 1);
    for (QRgb dot : {0xff4ae176, 0xfff59e0b, 0xffffb4ab}) {
        auto* pill = new QWidget(content);
        pill->setObjectName(QStringLiteral("counter"));
        pill->setAttribute(Qt::WA_StyledBackground);
        pill->setStyleSheet(QStringLiteral("#counter { background: #161c22; border: 1px solid #242b31; border-radius: 14px; }"));
        auto* pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(10, 4, 12, 4);
        pillRow->setSpacing(6);
        auto* d = new DotWidget(6, pill);
        d->setColour(QColor::fromRgb(dot), false);
        pillRow->addWidget(d);
        auto* count = makeLabel(QString(), 12, QFont::Medium, QColor(0xdd, 0xe3, 0xeb), pill);
        pillRow->addWidget(count);
        m_counters.append(count);
        titleRow->addWidget(pill, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);

    auto* card = new FeedCard(content);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 8);
    cardColumn->setSpacing(0);
    auto* cardHead = new QHBoxLayout;
    cardHead->setContentsMargins(16, 12, 16, 12);
    cardHead->addWidget(makeLabel(QStringLiteral("CHRONOLOGICAL FEED"), 11, QFont::Bold, QColor::fromRgb(color::bodyText), card));
    cardHead->addStretch(1);
    m_provider = new QComboBox(card);
    m_provider->addItem(QStringLiteral("All Services"), QStringLiteral("all"));
    for (ProviderKey key : kFeedProviders)
        m_provider->addItem(sourceDisplayName(key), providerKeyName(key));
    m_severity = new QComboBox(card);
    m_severity->addItem(QStringLiteral("All Severities"), QStringLiteral("all"));
    m_severity->addItem(QStringLiteral("Error"), QStringLiteral("error"));
    m_severity->addItem(QStringLiteral("Warning"), QStringLiteral("warning"));
    m_severity->addItem(QStringLiteral("Info"), QStringLiteral("info"));
    connect(m_provider, &QComboBox::currentIndexChanged, this, &NotificationsView::relist);
    connect(m_severity, &QComboBox::currentIndexChanged, this, &NotificationsView::relist);
    cardHead->addWidget(m_provider);
    cardHead->addWidget(m_severity);
    cardColumn->addLayout(cardHead);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    cardColumn->addLayout(m_rows);
    m_empty = makeLabel(QString(), 13, QFont::Normal, QColor(0x45, 0x46, 0x4d), card);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(120);
    cardColumn->addWidget(m_empty);
    ButtonLook clearLook = buttonlook::ghost(QColor(0x90, 0x90, 0x97), QColor(0xbe, 0xc6, 0xe0));
    clearLook.fontPx = 11;
    m_clearAll = new Button(QStringLiteral("CLEAR ALL EVENTS"), clearLook, card);
    m_clearAll->setAccessibleName(QStringLiteral("Clear all events"));
    connect(m_clearAll, &QPushButton::clicked, this, &NotificationsView::clear);
    cardColumn->addWidget(m_clearAll, 0, Qt::AlignHCenter);
    column->addWidget(card);
    column->addStretch(1);

    connect(m_sources, &FeedSources::changed, this, &NotificationsView::feedChanged);
    feedChanged();
}

QList<QLabel*> NotificationsView::rowTexts() const
{
    QList<QLabel*> texts;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget* row = m_rows->itemAt(i)->widget())
            texts.append(row->findChild<QLabel*>(QStringLiteral("row-text")));
    return texts;
}

void NotificationsView::clear()
{
    for (const FeedEvent& e : m_feed.events)
        m_hidden.insert(e.id);
    m_cleared = true;
    relist();
}

void NotificationsView::feedChanged()
{
    Feed feed = deriveFeed(m_sources->inputs());
    if (feed.events == m_feed.events && feed.stats == m_feed.stats && !m_counters.first()->text().isEmpty())
        return;
    m_feed = std::move(feed);
    m_counters[0]->setText(QString::number(m_feed.stats.info) + QStringLiteral(" Info"));
    m_counters[1]->setText(QString::number(m_feed.stats.warning) + QStringLiteral(" Warning"));
    m_counters[2]->setText(QString::number(m_feed.stats.error) + QStringLiteral(" Critical"));
    relist();
}

void NotificationsView::relist()
{
    HistoryFilter filter;
    filter.search = m_search->text();
    filter.provider = m_provider->currentData().toString();
    filter.severity = m_severity->currentData().toString();
    m_listed = listedEvents(m_feed.events, m_hidden, filter);
    clearLayout(m_rows);
    for (const FeedEvent& e : m_listed)
        m_rows->addWidget(new EventRow(e, nullptr));
    m_empty->setText(historyEmptyText(m_cleared));
    m_empty->setVisible(m_listed.isEmpty());
    m_clearAll->setVisible(!m_cleared && !m_listed.isEmpty());
}

} // namespace corvane

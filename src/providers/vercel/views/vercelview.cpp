#include "vercelview.h"

#include "core/appstore.h"
#include "core/query/querycache.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/providerlogo.h"
#include "core/views/shell.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "deploymentstab.h"
#include "envvarstab.h"
#include "overviewtab.h"
#include "projectstab.h"
#include "providers/vercel/vercelqueries.h"
#include "providers/views/providerwidgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {

// The Vercel mark: a black triangle on a white rounded tile.
class MarkTile final : public QWidget {
public:
    MarkTile(int side, qreal radius, qreal mark, QWidget* parent) : QWidget(parent), m_radius(radius), m_mark(mark)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(), m_radius, m_radius);
        paintTriangle(p, QRectF(rect()).center() + QPointF(0, m_mark * 0.05), m_mark, Qt::black);
    }

private:
    qreal m_radius;
    qreal m_mark;
};

struct TabInfo {
    const char* key;
    const char* label;
    const char* icon;
};
constexpr TabInfo kTabs[] = {{"overview", "Overview", "layout-dashboard"},
                             {"deployments", "Deployments", "git-branch"},
                             {"projects", "Projects", "folder-kanban"},
                             {"env", "Env Vars", "key"}};

} // namespace

VercelView::VercelView(UiContext& ui, VercelClient& client, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
{
    setObjectName(QStringLiteral("vercel-view"));
    m_fade = new Tween(ui.animations, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    // A token set, changed or cleared elsewhere rebuilds the page for the new account.
    ui.app.store.watch(this, [](const AppState& s) { return s.tokens.value(ProviderKey::Vercel); }, [this](const QString&) {
        build();
    });
}

VercelView::~VercelView() = default;

void VercelView::build()
{
    m_deployments.reset();
    delete m_content;
    m_tabButtons.clear();
    m_token = m_ui.app.store.state().tokens.value(ProviderKey::Vercel);
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    if (m_token.isEmpty()) {
        col->addStretch();
        auto* box = new QVBoxLayout;
        box->setSpacing(16);
        box->setContentsMargins(40, 40, 40, 40);
        box->addWidget(new MarkTile(48, 12, 20, m_content), 0, Qt::AlignHCenter);
        box->addWidget(makeLabel(QStringLiteral("Vercel not configured"), 18, QFont::DemiBold, QColor::fromRgb(color::onSurface), m_content),
                       0, Qt::AlignHCenter);
        auto* text = makeLabel(QStringLiteral("Add your Vercel API token in Settings to monitor deployments and projects."), 13,
                               QFont::Normal, QColor::fromRgb(color::outline), m_content);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setFixedWidth(400);
        box->addWidget(text, 0, Qt::AlignHCenter);
        ButtonLook go = buttonlook::primary();
        go.fontPx = 12;
        go.weight = QFont::DemiBold;
        auto* button = new Button(QStringLiteral("Go to Settings"), go, m_content);
        button->setObjectName(QStringLiteral("go-to-settings"));
        button->setIconName(QStringLiteral("settings"));
        connect(button, &QPushButton::clicked, this, [this] { m_ui.app.store.setActiveView(QStringLiteral("settings")); });
        box->addWidget(button, 0, Qt::AlignHCenter);
        col->addLayout(box);
        col->addStretch();
        m_current = nullptr;
        return;
    }

    auto* header = new Panel(m_content);
    header->setLook(QColor(22, 28, 34, 153), Qt::transparent, 0);
    header->setFixedHeight(64);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(32, 0, 32, 0);
    h->setSpacing(10);
    h->addWidget(new MarkTile(28, 6, 14, header));
    h->addWidget(makeLabel(QStringLiteral("Vercel"), 16, QFont::DemiBold, QColor::fromRgb(color::onSurface), header));
    h->addSpacing(12);
    for (const TabInfo& t : kTabs) {
        auto* b = new Button(QString::fromUtf8(t.label), buttonlook::tab(QLatin1String(t.key) == m_tab, 11, 6), header);
        b->setIconName(QString::fromLatin1(t.icon));
        b->setProperty("tabKey", QString::fromLatin1(t.key));
        connect(b, &QPushButton::clicked, this, [this, key = QString::fromLatin1(t.key)] { selectTab(key); });
        h->addWidget(b);
        m_tabButtons.append(b);
    }
    h->addStretch();
    m_filter = new QLineEdit(header);
    m_filter->setPlaceholderText(QStringLiteral("Filter..."));
    m_filter->setFixedWidth(140);
    m_filter->addAction(icons::icon(u"search", QColor::fromRgb(color::outline), 14), QLineEdit::LeadingPosition);
    m_filter->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(36,43,49,0.5); border: 1px solid #2f353c; padding: 5px 8px;"
                                           " border-radius: 6px; font-size: 12px; }"));
    h->addWidget(m_filter);
    ButtonLook refreshLook = buttonlook::secondary();
    refreshLook.fill = QColor(47, 53, 60, 102);
    refreshLook.padY = 6;
    refreshLook.fontPx = 12;
    refreshLook.spinTurnMs = 800;
    m_refresh = new Button(QStringLiteral("Refresh"), refreshLook, header);
    m_refresh->setIconName(QStringLiteral("refresh-cw"));
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        m_ui.app.queries.invalidate(QueryKey{QStringLiteral("vercel")});
    });
    h->addWidget(m_refresh);
    col->addWidget(header);
    col->addWidget(panelRule(m_content, QColor::fromRgb(color::line)));

    // The refresh icon turns while the newest-deployments list is being fetched.
    m_deployments = m_ui.app.queries.use(vercel::deploymentsQuery(m_client, m_token));
    auto syncSpin = [this] { m_refresh->setBusy(m_deployments->state().isFetching, &m_ui.animations); };
    connect(m_deployments.get(), &QueryHandle::changed, m_refresh, syncSpin);
    syncSpin();

    m_body = new QWidget(m_content);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_body, 1);
    m_current = nullptr;
    const QString tab = m_tab;
    m_tab.clear();
    selectTab(tab);
    m_fade->finish();
}

QString VercelView::filterText() const { return m_filter ? m_filter->text() : QString(); }

QWidget* VercelView::makeTab(const QString& key)
{
    if (key == u"deployments") {
        // Its own list scrolls, so thousands of rows never become one tall widget.
        auto* tab = new DeploymentsTab(m_ui, m_client, m_token);
        tab->setSearch(filterText());
        connect(m_filter, &QLineEdit::textChanged, tab, &DeploymentsTab::setSearch);
        return tab;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    QWidget* page = nullptr;
    if (key == u"projects") {
        auto* tab = new ProjectsTab(m_ui, m_client, m_token);
        tab->setSearch(filterText());
        connect(m_filter, &QLineEdit::textChanged, tab, &ProjectsTab::setSearch);
        page = tab;
    } else if (key == u"env") {
        auto* tab = new EnvVarsTab(m_ui, m_client, m_token);
        tab->setSearch(filterText());
        connect(m_filter, &QLineEdit::textChanged, tab, &EnvVarsTab::setSearch);
        page = tab;
    } else {
        page = new VercelOverviewTab(m_ui, m_client, m_token);
    }
    scroll->setWidget(page);
    makeTransparent(scroll);
    return scroll;
}

void VercelView::selectTab(const QString& key)
{
    if (key == m_tab || !m_body)
        return;
    m_tab = key;
    for (Button* b : std::as_const(m_tabButtons)) {
        b->setLook(buttonlook::tab(b->property("tabKey").toString() == key, 11, 6));
    }
    // The old tab leaves at once; the new one fades in rising from 6 px below.
    delete m_current.data();
    QWidget* tab = makeTab(key);
    m_body->layout()->addWidget(tab);
    m_current = tab;
    fadeWidget(*m_fade, tab, 1, kTabFadeMs);
}

} // namespace corvane

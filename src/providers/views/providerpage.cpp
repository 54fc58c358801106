/*
 * Builds both sides of a provider page once, then swaps tabs inside the configured one. start()
 * calls applyToken, which takes the token and Workspace ID from the store and reopens the tab; tab
 * clicks and applyToken meet in selectTab, which drops the old tab through clearTabs and asks the
 * provider's createTab for the next. m_tab outlives the loss of a token, so the same tab returns
 * with a later one, while m_current and m_page are emptied. Separately, when the header is resized
 * or shown, fitHeaderToWidth measures its buttons and lets fitHeader choose between labels and
 * icons.
 */
#include "providerpage.h"

#include "core/appstore.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <numeric>

namespace corvane {

using namespace theme;

// Tries three stages and keeps the first in which the filter box fits. With 900 available, 300
// fixed, tabs of 300 and buttons of 180, 120 is left: the box gets 120 and the labels stay. At 860
// only 80 is left, under the minimum of 100, so the tabs become icons; if those take 120 together,
// 260 is left and the box stops at its full 140.
HeaderFit fitHeader(const HeaderWidths& w)
{
    const auto sum = [](const QList<int>& l) { return std::accumulate(l.cbegin(), l.cend(), 0); };
    const int room = w.available - w.fixed;
    HeaderFit fit;
    // Reads the flags of `fit` at each call, so setting one below changes the next answer.
    const auto left = [&] {
        return room - sum(fit.tabIcons ? w.tabIcons : w.tabs) - sum(fit.buttonIcons ? w.buttonIcons : w.buttons);
    };
    fit.filter = std::clamp(left(), w.minFilter, w.filter);
    // Fails only below minFilter: clamp then lifts the box above the room there is.
    if (left() >= fit.filter)
        return fit;
    fit.tabIcons = true;
    fit.filter = std::clamp(left(), w.minFilter, w.filter);
    if (left() >= fit.filter)
        return fit;
    fit.buttonIcons = true;
    // The last stage has no test: with less than leastFilter left, the box still gets leastFilter.
    fit.filter = std::clamp(left(), w.leastFilter, w.filter);
    return fit;
}

ProviderPage::ProviderPage(UiContext& ui, PageSetup setup, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_setup(std::move(setup))
{
    setObjectName(providerKeyName(m_setup.provider) + QStringLiteral("-view"));
    m_fade = new Tween(ui.animations, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_modes = new QStackedWidget(this);
    m_notConfigured = buildNotConfigured();
    m_content = buildContent();
    m_modes->addWidget(m_notConfigured);
    m_modes->addWidget(m_content);
    layout->addWidget(m_modes);
    // Only remembered here: createTab is virtual and the derived class is not constructed yet, so
    // applyToken opens this tab later, once there is a token.
    m_tab = m_setup.firstTab.isEmpty() && !m_setup.tabs.isEmpty() ? m_setup.tabs.first().key : m_setup.firstTab;
}

ProviderPage::~ProviderPage() = default;

void ProviderPage::start()
{
    applyToken();
    // A token set, changed or cleared elsewhere gives the page to the new account, on the next turn: the
    // settings view that announced it may be in the middle of its own click.
    // A new Workspace ID is another account's view too.
    m_ui.app.store.watch(this,
                         [key = m_setup.provider](const AppState& s) {
                             return std::make_pair(s.tokens.value(key), s.workspaceIds.value(key));
                         },
                         [this](const auto&) {
                             // The announced values are not used: applyToken reads the store when
                             // it runs, so a token and a Workspace ID set in the same turn lead to
                             // one rebuild.
                             m_tokenChange = m_ui.app.scheduler.schedule(0, [this] { applyToken(); });
                         });
}

QWidget* ProviderPage::buildNotConfigured()
{
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->addStretch();
    auto* box = new QVBoxLayout;
    box->setSpacing(16);
    box->setContentsMargins(40, 40, 40, 40);
    // The mark is optional, and calling an empty std::function would throw.
    if (m_setup.mark)
        box->addWidget(m_setup.mark(48, page), 0, Qt::AlignHCenter);
    box->addWidget(makeLabel(m_setup.name + QStringLiteral(" not configured"), 18, QFont::DemiBold,
                             QColor::fromRgb(color::onSurface), page),
                   0, Qt::AlignHCenter);
    auto* text = makeLabel(m_setup.notConfiguredHelp, 13, QFont::Normal, QColor::fromRgb(color::outline), page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFixedWidth(400);
    // Placed with an alignment, a wrapped label would get its one-line height and clip its second line.
    text->setMinimumHeight(text->heightForWidth(400));
    box->addWidget(text, 0, Qt::AlignHCenter);
    ButtonLook go = buttonlook::primary();
    go.fontPx = 12;
    go.weight = QFont::DemiBold;
    auto* button = new Button(QStringLiteral("Go to Settings"), go, page);
    button->setObjectName(QStringLiteral("go-to-settings"));
    button->setIconName(QStringLiteral("settings"));
    connect(button, &QPushButton::clicked, this, [this] { m_ui.app.store.setActiveView(QStringLiteral("settings")); });
    box->addWidget(button, 0, Qt::AlignHCenter);
    col->addLayout(box);
    col->addStretch();
    return page;
}

QWidget* ProviderPage::buildContent()
{
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    col->addWidget(buildHeader(content));
    col->addWidget(panelRule(content, QColor::fromRgb(color::line)));

    auto* body = new QWidget(content);
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    col->addWidget(body, 1);
    return content;
}

QWidget* ProviderPage::buildHeader(QWidget* content)
{
    auto* header = new Panel(content);
    header->setLook(withAlpha(color::surfaceContainerLow, 153), Qt::transparent, 0);
    header->setFixedHeight(64);
    // The header gives way as the window narrows, never pushing the page sideways.
    header->setMinimumWidth(0);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header->installEventFilter(this);
    m_header = header;
    auto* h = new QHBoxLayout(header);
    m_headerRow = h;
    h->setContentsMargins(32, 0, 32, 0);
    h->setSpacing(10);
    if (m_setup.mark)
        h->addWidget(m_setup.mark(28, header));
    h->addWidget(makeLabel(m_setup.name, 16, QFont::DemiBold, QColor::fromRgb(color::onSurface), header));
    h->addSpacing(12);
    buildTabButtons(h, header);
    h->addStretch();
    m_extras = new QHBoxLayout;
    m_extras->setSpacing(8);
    h->addLayout(m_extras);
    buildHeaderTools(h, header);
    return header;
}

void ProviderPage::buildTabButtons(QHBoxLayout* row, QWidget* header)
{
    for (const PageTab& t : std::as_const(m_setup.tabs)) {
        auto* b = new Button(t.label, buttonlook::tab(false, 11, 6), header);
        b->setIconName(t.icon);
        b->setAccessibleName(t.label);
        // selectTab finds the button to light by "tabKey"; showLabel restores the text from
        // "label", as the button's own text is empty while it shows only its icon.
        b->setProperty("tabKey", t.key);
        b->setProperty("label", t.label);
        connect(b, &QPushButton::clicked, this, [this, key = t.key] {
            // Runs first, so selectedTab() still names the old tab here; selectTab then ignores a
            // press on the tab already open.
            tabPressed(key);
            selectTab(key);
        });
        row->addWidget(b);
        m_tabButtons.append(b);
    }
}

// The filter box and the refresh button at the header's end.
void ProviderPage::buildHeaderTools(QHBoxLayout* row, QWidget* header)
{
    m_filter = new QLineEdit(header);
    m_filter->setPlaceholderText(QStringLiteral("Filter..."));
    m_filter->setFixedWidth(140);
    m_filter->addAction(icons::icon(u"search", QColor::fromRgb(color::outline), 14), QLineEdit::LeadingPosition);
    styleInput(m_filter, InputLook::Filter);
    // The box outlives the tabs and keeps its text when they change, with no signal at that
    // moment: a newly created page has to read filterText() itself.
    connect(m_filter, &QLineEdit::textChanged, this, &ProviderPage::filterChanged);
    row->addWidget(m_filter);
    ButtonLook refreshLook = buttonlook::toolbar();
    refreshLook.padY = 6;
    refreshLook.fontPx = 12;
    refreshLook.spinTurnMs = 800;
    m_refresh = new Button(QStringLiteral("Refresh"), refreshLook, header);
    m_refresh->setIconName(QStringLiteral("refresh-cw"));
    m_refresh->setAccessibleName(m_refresh->text());
    m_refresh->setProperty("label", m_refresh->text());
    // The click only invalidates the provider's queries; the icon turns through m_busy, connected
    // in applyToken.
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { m_ui.app.queries.invalidate(QueryKey{providerKeyName(m_setup.provider)}); });
    row->addWidget(m_refresh);
}

QString ProviderPage::filterText() const { return m_filter->text(); }

bool ProviderPage::eventFilter(QObject* watched, QEvent* event)
{
    // Show counts as well as Resize, because extras may have been added while the header was
    // hidden. The event is passed on, not consumed.
    if (watched == m_header && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitHeaderToWidth();
    return QWidget::eventFilter(watched, event);
}

namespace {
// A header button shows its label, or only its icon with the label as its tooltip.
void showLabel(Button* b, bool label)
{
    const QString text = b->property("label").toString();
    // Leaves alone a button that never had a label, which keeps its own tooltip, and one already
    // in the wanted form, which spares the layout a needless pass.
    if (text.isEmpty() || b->text() == (label ? text : QString()))
        return;
    b->setText(label ? text : QString());
    b->setToolTip(label ? QString() : text);
}
int widthWith(const Button* b, bool label)
{
    // Measures either form without changing the button, so labels can come back when the header
    // widens.
    return b->sizeHintFor(label ? b->property("label").toString() : QString()).width();
}
} // namespace

void ProviderPage::fitHeaderToWidth()
{
    // Changing texts and widths below can resize the header and lead back here through
    // eventFilter; m_fitting stops that recursion.
    if (m_fitting || !m_header || !m_headerRow)
        return;
    m_fitting = true;
    HeaderWidths w;
    w.available = m_header->width();
    QList<Button*> buttons;
    // Hidden extras are skipped because the row's size hint leaves them out too. isHidden() is
    // used since isVisible() would be false for all of them until the page is shown. Items that
    // are not a Button stay part of the fixed width.
    for (int i = 0; i < m_extras->count(); ++i)
        if (auto* b = qobject_cast<Button*>(m_extras->itemAt(i)->widget()); b && !b->isHidden()) {
            // Recorded once, while the text is still there. Renaming an extra later means setting
            // this property too, or showLabel brings the old text back.
            if (!b->property("label").isValid())
                b->setProperty("label", b->text());
            buttons << b;
        }
    buttons << m_refresh;
    // What the row needs besides the parts that give way, margins and gaps included, as its layout counts it.
    w.fixed = m_headerRow->sizeHint().width() - m_filter->minimumWidth() + 2;
    for (Button* b : std::as_const(m_tabButtons))
        w.fixed -= b->sizeHint().width();
    for (Button* b : std::as_const(buttons))
        w.fixed -= b->sizeHint().width();
    for (Button* b : std::as_const(m_tabButtons)) {
        w.tabs << widthWith(b, true);
        w.tabIcons << widthWith(b, false);
    }
    for (Button* b : std::as_const(buttons)) {
        w.buttons << widthWith(b, true);
        w.buttonIcons << widthWith(b, false);
    }
    const HeaderFit fit = fitHeader(w);
    m_filter->setFixedWidth(fit.filter);
    for (Button* b : std::as_const(m_tabButtons))
        showLabel(b, !fit.tabIcons);
    for (Button* b : std::as_const(buttons))
        showLabel(b, !fit.buttonIcons);
    m_fitting = false;
}

// The leaving tab may be the one whose click asked for the change: it goes on the next turn, never now.
void ProviderPage::clearTabs()
{
    m_fade->stop(); // its steps reach into the leaving tab
    if (QWidget* old = m_current.data()) {
        old->hide();
        old->deleteLater();
    }
    // Emptied by hand because deletion is deferred: until then the QPointers would still give out
    // the leaving tab.
    m_current = nullptr;
    m_page = nullptr;
}

void ProviderPage::applyToken()
{
    const QString token = m_ui.app.store.state().tokens.value(m_setup.provider);
    const QString workspace = m_ui.app.store.state().workspaceIds.value(m_setup.provider);
    // Also true on later calls while there is no token; they merely show the not-configured side
    // again. With a token, unchanged values return below and the open tab is kept.
    const bool first = !m_busy && m_token.isEmpty() && m_current.isNull();
    if (!first && token == m_token && workspace == m_workspace)
        return;
    // Set before any tab is built: selectTab does nothing while m_token is empty, and createTab
    // may ask for token().
    m_token = token;
    m_workspace = workspace;
    clearTabs();
    m_busy.reset();
    // The old query handle is gone and can no longer report its end, so the icon is stopped here.
    m_refresh->setBusy(false, &m_ui.animations);
    if (m_token.isEmpty()) {
        m_modes->setCurrentWidget(m_notConfigured);
        return;
    }
    m_modes->setCurrentWidget(m_content);
    if (auto options = busyQuery(m_token)) {
        m_busy = m_ui.app.queries.use(std::move(*options));
        auto sync = [this] { m_refresh->setBusy(m_busy && m_busy->state().isFetching, &m_ui.animations); };
        connect(m_busy.get(), &QueryHandle::changed, m_refresh, sync);
        // The query may already be fetching, with no change left to announce it.
        sync();
    }
    const QString tab = m_tab;
    // selectTab ignores the key already in m_tab, so it is cleared to force a rebuild for the new
    // account; the copy keeps the key.
    m_tab.clear();
    selectTab(tab);
    // Ends the fade selectTab has just begun: a change of account is not animated.
    m_fade->finish();
}

void ProviderPage::selectTab(const QString& key)
{
    if (key == m_tab || m_token.isEmpty())
        return;
    const auto found = std::find_if(m_setup.tabs.cbegin(), m_setup.tabs.cend(), [&](const PageTab& t) { return t.key == key; });
    if (found == m_setup.tabs.cend())
        return;
    m_tab = key;
    for (Button* b : std::as_const(m_tabButtons))
        b->setLook(buttonlook::tab(b->property("tabKey").toString() == key, 11, 6));
    // The old tab leaves at once; the new one fades in rising from 6 px below.
    clearTabs();
    QWidget* page = createTab(key);
    // A null page leaves the body empty, with the tab still selected and its button lit.
    if (!page)
        return;
    QWidget* tab = page;
    if (!found->scrollsItself) {
        // The scroll area takes ownership of the page, and the body takes the scroll area when it
        // is added, so deleting m_current in clearTabs removes both.
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        makeTransparent(scroll);
        tab = scroll;
    }
    m_body->addWidget(tab);
    m_current = tab;
    m_page = page;
    fadeWidget(*m_fade, tab, 1, kTabFadeMs);
}

} // namespace corvane

/*
 * Draws the settings page and keeps it in step with two sources: an integration model that the
 * page creates for itself and the shared application store. Construction builds the widgets once,
 * mostly with empty texts, and a final sync fills them in. After that, clicks and edits go to the
 * model, the store or the host, and a change signal from the model or the store runs the whole
 * sync again, so handlers rarely touch widgets themselves. Provider cards report a choice by
 * signal and hold just enough state to paint. The layout also switches between two columns and one
 * as the page's width changes.
 */
#include "shell/settingsview.h"

#include "ui/button.h"
#include "core/providerinfo.h"
#include "ui/externallink.h"
#include "shell/header.h"
#include "host/autostart.h"
#include "host/settings.h"
#include "ui/icons.h"
#include "ui/popups.h"
#include "ui/providerlogo.h"
#include "ui/toggleswitch.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {
const QColor kCardFill = withAlpha(color::surface2, 140);        // rgba(30,41,59,0.55)
const QColor kSelectedBorder = withAlpha(color::primary, 64);    // rgba(190,198,224,0.25)
const QColor kIdleDashed = withAlpha(color::outlineVariant, 89); // rgba(69,70,77,0.35)

} // namespace

// Copies the key and the login flag out of `info`, since the card keeps no reference to it and
// later sync() calls pass only status, selection and texts. The status, login and tested labels
// start empty and get their words from sync().
ProviderListCard::ProviderListCard(const ProviderInfo& info, MarkPainter mark, QWidget* parent)
    : QWidget(parent)
    , m_key(info.key)
    , m_showsLogin(info.showsAccountLogin)
{
    const ProviderKey& key = info.key;
    setObjectName(QStringLiteral("provider-card-") + providerKeyName(key));
    setAccessibleName(info.name);
    setCursor(Qt::PointingHandCursor);
    // Strong focus takes both Tab and click. A mouse press therefore moves focus to the card
    // before the release emits chosen(), so a workspace field being edited in the detail finishes
    // its edit while the earlier provider is still selected.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    m_logo = new ProviderLogo(std::move(mark), LogoSize::Small, this);
    row->addWidget(m_logo);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    m_name = makeLabel(info.name, 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
    text->addWidget(m_name);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(2);
    m_dot = new DotWidget(6, this);
    m_status = makeLabel(QString(), 11, QFont::Medium, QColor::fromRgb(color::slate), this);
    m_login = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
    statusRow->addWidget(m_dot);
    statusRow->addWidget(m_status);
    statusRow->addSpacing(4);
    statusRow->addWidget(m_login);
    statusRow->addStretch();
    text->addLayout(statusRow);
    m_tested = makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(color::outline), this);
    m_tested->hide();
    text->addWidget(m_tested);
    row->addLayout(text, 1);
}

// Stores the two values paintEvent() reads, updates the child widgets and ends with update(),
// because the frame, fill and error stripe are painted by the card itself and would otherwise keep
// their old look. Each call sets every part again, so nothing depends on the previous status.
void ProviderListCard::sync(ServiceStatus status, bool selected, const std::optional<QString>& githubLogin,
                            const QString& tested)
{
    m_state = status;
    m_selected = selected;
    m_tested->setText(tested);
    m_tested->setVisible(!tested.isEmpty());
    m_status->setText(serviceStatusLabel(status));
    // An idle card is drawn at 60 %: each part dims itself (an opacity effect here, inside the view's own fade,
    // would be a graphics effect within a graphics effect, which Qt cannot paint).
    const qreal dim = status == ServiceStatus::Idle ? 0.6 : 1.0;
    switch (status) {
    case ServiceStatus::Ok:
        m_dot->setColour(QColor::fromRgb(color::secondary), true);
        setLabelColour(m_status, QColor::fromRgb(color::slate));
        break;
    case ServiceStatus::Error:
    case ServiceStatus::Unreachable:
        m_dot->setColour(QColor::fromRgb(color::error), true);
        setLabelColour(m_status, QColor::fromRgb(color::error));
        break;
    case ServiceStatus::Checking:
        m_dot->setColour(QColor::fromRgb(color::outline), false);
        setLabelColour(m_status, QColor::fromRgb(color::slate));
        break;
    case ServiceStatus::Idle:
        m_dot->setColour(alpha(color::outlineVariant, dim), false);
        // The idle label is dimmed from a lower start: its base alpha of 115 out of 255 is scaled
        // by 0.6, giving 69. The name and the dot take the plain 0.6.
        setLabelColour(m_status, withAlpha(color::slate, int(115 * dim)));
        break;
    }
    setLabelColour(m_name, alpha(color::onSurface, dim));
    m_logo->setOpacity(dim);
    // All three conditions must hold, and the last also guards the dereference below:
    // `*githubLogin` is read only when the optional has a value. Otherwise the text is cleared as
    // well as hidden, so an old login does not linger.
    const bool showLogin = m_showsLogin && status == ServiceStatus::Ok && githubLogin;
    m_login->setVisible(showLogin);
    m_login->setText(showLogin ? QStringLiteral("@") + *githubLogin : QString());
    update();
}

QString ProviderListCard::statusText() const { return m_status->text(); }
// Asks isHidden(), which reflects the label's own setVisible() call, and not isVisible(), which
// would also be false while a parent or the window is not on screen.
QString ProviderListCard::testedText() const { return m_tested->isHidden() ? QString() : m_tested->text(); }

// Paints in layers: panel, error stripe, focus ring. The opacity set for an idle card stays on the
// painter and dims all of them, but it does not reach the child widgets, which sync() dims.
void ProviderListCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool idle = m_state == ServiceStatus::Idle;
    if (idle)
        p.setOpacity(0.6);
    // Selection outranks idleness for fill and border: a selected idle card gets the normal fill
    // and a solid selected border, still at 60 % opacity, while an unselected idle card is an
    // empty dashed outline.
    const QColor fill = (!m_selected && idle) ? QColor(Qt::transparent) : kCardFill;
    QColor border;
    bool dashed = false;
    if (m_selected)
        border = isTrouble(m_state) ? QColor::fromRgb(color::borderStrong) : kSelectedBorder;
    else if (idle) {
        border = kIdleDashed;
        dashed = true;
    } else
        border = QColor::fromRgb(color::borderStrong);
    paintPanel(p, rect(), fill, border, 12, dashed);
    // The stripe is a plain 3-pixel rectangle, so the painter is first clipped to the panel's
    // 12-pixel rounded outline; without the clip its square corners would stick out at the top and
    // bottom left. The clip stays in force for the focus ring, which lies inside it.
    if (m_selected && isTrouble(m_state)) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(clip);
        p.fillRect(QRectF(0, 0, 3, height()), QColor::fromRgb(color::error));
    }
    if (hasFocus())
        paintPanel(p, rect().adjusted(1, 1, -1, -1), Qt::transparent, alpha(color::accentLight, 0.5), 11);
}

// Only reports the choice. The card's selected look changes later, when the model's new selection
// comes back through sync().
void ProviderListCard::mouseReleaseEvent(QMouseEvent*) { emit chosen(m_key); }

void ProviderListCard::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        emit chosen(m_key);
        return;
    }
    QWidget::keyPressEvent(e);
}

// The order matters: the model comes first because the build methods connect widgets to its slots,
// and the first sync() comes last because it writes to widgets that those methods create. `ui` is
// kept by reference and must outlive the view.
SettingsView::SettingsView(UiContext& ui, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("settings-view"));
    AppContext& app = ui.app;
    m_model = new IntegrationSettings(app.settings.apiBaseUrls, app.store, app.vault, app.request, app.storage, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new PageHeader(ui, QStringLiteral("settings"), this);
    outer->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(20);

    page->addWidget(buildLocalBanner(content));
    page->addLayout(buildTitles(content));
    page->addLayout(buildColumns(content));
    page->addWidget(buildFooter());
    // Optional parts: the autostart card exists only when the host offers the facility, and
    // m_autostart stays null otherwise. The notification section comes from a callback that
    // supplies its own widget.
    if (ui.autostart)
        page->addWidget(buildAutostart());
    if (ui.notificationSettings)
        page->addWidget(ui.notificationSettings(ui));
    page->addStretch();
    scroll->setWidget(content);
    makeTransparent(scroll);
    outer->addWidget(scroll, 1);

    // Both signals lead to the same full sync(), which reads the current state afresh and does not
    // ask what changed. The store's signal carries state arguments that the slot simply drops.
    connect(m_model, &IntegrationSettings::changed, this, &SettingsView::sync);
    connect(&app.store, &AppStore::changed, this, &SettingsView::sync);
    sync();
}

Panel* SettingsView::buildLocalBanner(QWidget* content)
{
    m_localBanner = new Panel(content);
    m_localBanner->setLook(alpha(color::secondary, 0.08), alpha(color::secondary, 0.2), 8);
    auto* banner = new QHBoxLayout(m_localBanner);
    banner->setContentsMargins(16, 10, 16, 10);
    banner->setSpacing(10);
    banner->addWidget(new IconWidget(QStringLiteral("shield"), QColor::fromRgb(color::secondary), 16, m_localBanner));
    banner->addWidget(makeLabel(QStringLiteral("Modo local activo — todo en tu PC, nada sale de aquí."), 13,
                                QFont::Medium, QColor::fromRgb(color::secondary), m_localBanner),
                      1);
    return m_localBanner;
}

QVBoxLayout* SettingsView::buildTitles(QWidget* content)
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeLabel(QStringLiteral("Service Configuration"), 20, QFont::DemiBold,
                                QColor::fromRgb(color::onSurface), content));
    titles->addWidget(makeLabel(
        QStringLiteral("Manage API integrations and connection settings across your infrastructure providers."), 13,
        QFont::Normal, QColor::fromRgb(color::outline), content));
    return titles;
}

// The provider list's width beside the detail.
constexpr int kListWidth = 280;

// The provider list beside the selected provider's detail; fitColumns() stacks them on a narrow window.
QBoxLayout* SettingsView::buildColumns(QWidget* content)
{
    auto* columns = new QBoxLayout(QBoxLayout::LeftToRight);
    columns->setSpacing(20);
    m_columns = columns;
    auto* list = new QVBoxLayout;
    list->setSpacing(10);
    // One card per provider, in the store's order, made once here. sync() walks m_cards and adds
    // no new ones, so the provider list is taken as fixed for the view's lifetime.
    for (const ProviderInfo& info : m_ui.app.store.providers()) {
        auto* card = new ProviderListCard(info, m_ui.markOf(info.key), content);
        card->setFixedWidth(kListWidth);
        connect(card, &ProviderListCard::chosen, m_model, &IntegrationSettings::select);
        list->addWidget(card);
        m_cards.append(card);
    }
    list->addStretch();
    columns->addLayout(list);
    m_detail = buildDetail();
    columns->addWidget(m_detail, 1, Qt::AlignTop);
    return columns;
}

void SettingsView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitColumns();
}

// Where the list and the detail do not fit side by side, the detail goes under the list and both take the
// page's width, so the page never scrolls sideways.
void SettingsView::fitColumns()
{
    const QMargins page = m_columns->parentWidget() && m_columns->parentWidget()->layout()
                              ? m_columns->parentWidget()->layout()->contentsMargins()
                              : QMargins();
    // Room is measured from the view's width, with the space of a vertical scroll bar always taken
    // off. So a bar that appears because stacking made the page taller does not change the result
    // and flip the layout back.
    const int room = width() - page.left() - page.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With a detail that needs at least 400 pixels, side by side takes 280 + 20 + 400 = 700. With
    // page margins of 32 on both sides and a 16-pixel scroll bar, a view 780 wide leaves exactly
    // 700 and keeps two columns; at 779 they stack.
    const bool sideBySide = kListWidth + m_columns->spacing() + m_detail->minimumSizeHint().width() <= room;
    m_columns->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (ProviderListCard* card : std::as_const(m_cards)) {
        // setFixedWidth() sets both the minimum and the maximum, so going to one column has to
        // release both, or the cards would stay 280 wide on a wider page.
        if (sideBySide)
            card->setFixedWidth(kListWidth);
        else {
            card->setMinimumWidth(0);
            card->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

// Made without a parent; it gets one when the finished column layout is added to the page. Some
// helpers return a part for this method to add, others add several rows to `col` themselves, so
// the order of these calls is the order on screen.
QWidget* SettingsView::buildDetail()
{
    auto* card = new Panel;
    card->setObjectName(QStringLiteral("detail-card"));
    card->setLook(kCardFill, QColor::fromRgb(color::borderStrong), 12);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);

    col->addLayout(buildDetailHead(card));
    col->addWidget(buildErrorBox(card));
    buildTokenField(card, col);
    col->addWidget(buildWorkspaceField(card));
    buildHelp(card, col);
    buildDetailActions(card, col);
    return card;
}

// Logo, title, badge and the inert "more" button.
QHBoxLayout* SettingsView::buildDetailHead(QWidget* card)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    m_logo = new ProviderLogo({}, LogoSize::Large, card);
    head->addWidget(m_logo);
    auto* headText = new QVBoxLayout;
    headText->setSpacing(6);
    m_title = makeLabel(QString(), 16, QFont::DemiBold, QColor::fromRgb(color::onSurface), card);
    headText->addWidget(m_title);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(8);
    m_badge = new BadgeWidget(card);
    m_login = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::outline), card);
    badgeRow->addWidget(m_badge);
    badgeRow->addWidget(m_login);
    badgeRow->addStretch();
    headText->addLayout(badgeRow);
    head->addLayout(headText, 1);
    auto* more = new Button(QString(), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface)), card);
    more->setIconName(QStringLiteral("ellipsis-vertical"));
    more->setFocusPolicy(Qt::NoFocus);
    head->addWidget(more, 0, Qt::AlignTop);
    return head;
}

// The box a refused test shows.
Panel* SettingsView::buildErrorBox(QWidget* card)
{
    m_errorBox = new Panel(card);
    m_errorBox->setLook(alpha(color::error, 0.08), alpha(color::error, 0.2), 8);
    auto* errorCol = new QHBoxLayout(m_errorBox);
    errorCol->setContentsMargins(14, 12, 14, 12);
    errorCol->setSpacing(10);
    errorCol->addWidget(new IconWidget(QStringLiteral("circle-alert"), QColor::fromRgb(color::error), 16, m_errorBox), 0,
                        Qt::AlignTop);
    auto* errorTexts = new QVBoxLayout;
    errorTexts->setSpacing(4);
    m_errorTitle = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::error), m_errorBox);
    errorTexts->addWidget(m_errorTitle);
    m_errorText = makeLabel(QString(), 12, QFont::Normal, alpha(color::error, 0.85), m_errorBox);
    // Wrapping keeps a long message from widening the detail's minimum width, which fitColumns()
    // uses to choose between one and two columns.
    m_errorText->setWordWrap(true);
    errorTexts->addWidget(m_errorText);
    errorCol->addLayout(errorTexts, 1);
    return m_errorBox;
}

void SettingsView::buildTokenField(QWidget* card, QVBoxLayout* col)
{
    m_fieldLabel = makeLabel(QString(), 11, QFont::DemiBold, QColor::fromRgb(color::outline), card);
    col->addWidget(m_fieldLabel);
    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    m_input = new QLineEdit(card);
    m_input->setObjectName(QStringLiteral("token-input"));
    m_input->setEchoMode(QLineEdit::Password);
    m_input->addAction(icons::icon(u"key-round", QColor::fromRgb(color::outline), 16), QLineEdit::LeadingPosition);
    m_input->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_input->setFont(mono(13));
    // textEdited fires for the user's typing but not for setText(), so the text that
    // syncTokenForm() writes back is not reported to the model as a new edit.
    connect(m_input, &QLineEdit::textEdited, m_model, &IntegrationSettings::setDraft);
    // Return checks canTest() itself, the same rule that enables the main button, because a key
    // press in the field does not pass through that button's disabled state.
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        if (m_model->canTest())
            m_model->test();
    });
    inputRow->addWidget(m_input, 1);
    m_eye = new Button(QString(), buttonlook::secondary(), card);
    m_eye->setAccessibleName(QStringLiteral("Mostrar token"));
    connect(m_eye, &QPushButton::clicked, this, [this] { m_model->setShowToken(!m_model->showToken()); });
    inputRow->addWidget(m_eye);
    col->addLayout(inputRow);
    auto* note = new QHBoxLayout;
    note->setSpacing(6);
    note->addWidget(makeLabel(QStringLiteral("Tokens almacenados de forma segura en el keychain del sistema."), 12,
                              QFont::Normal, QColor::fromRgb(color::outline), card));
    m_docs = new ExternalLink(QStringLiteral("Ver docs"), QUrl(), card, 12);
    note->addWidget(m_docs);
    note->addStretch();
    col->addLayout(note);
}

// Kept in local storage (not a secret) when the field is left; Vercel sends it as the team.
QWidget* SettingsView::buildWorkspaceField(QWidget* card)
{
    m_workspace = new QWidget(card);
    auto* ws = new QVBoxLayout(m_workspace);
    ws->setContentsMargins(0, 0, 0, 0);
    ws->setSpacing(8);
    auto* wsLabel = new QHBoxLayout;
    wsLabel->setSpacing(6);
    wsLabel->addWidget(makeLabel(QStringLiteral("Workspace ID"), 11, QFont::DemiBold, QColor::fromRgb(color::outline), m_workspace));
    wsLabel->addWidget(makeLabel(QStringLiteral("(opcional)"), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_workspace));
    wsLabel->addStretch();
    ws->addLayout(wsLabel);
    m_workspaceInput = new QLineEdit(m_workspace);
    m_workspaceInput->setObjectName(QStringLiteral("workspace-input"));
    m_workspaceInput->setPlaceholderText(QStringLiteral("e.g. wrk_1234567890"));
    // Unlike the token, which reaches the model with each edit, this value is passed on once, when
    // Return is pressed or focus leaves the field.
    connect(m_workspaceInput, &QLineEdit::editingFinished, this, [this] { m_model->setWorkspaceId(m_workspaceInput->text()); });
    ws->addWidget(m_workspaceInput);
    return m_workspace;
}

// The help toggle and the help it unfolds.
void SettingsView::buildHelp(QWidget* card, QVBoxLayout* col)
{
    m_helpToggle = new Button(QString(), buttonlook::ghost(QColor::fromRgb(color::accentLight), QColor::fromRgb(color::onSurface)), card);
    connect(m_helpToggle, &QPushButton::clicked, this, [this] { m_model->setHelpOpen(!m_model->helpOpen()); });
    col->addWidget(m_helpToggle, 0, Qt::AlignLeft);
    m_help = new Panel(card);
    // The member is declared as a plain QWidget, so the cast is needed to reach setLook(); it is
    // valid because the line above has just created a Panel.
    static_cast<Panel*>(m_help)->setLook(QColor::fromRgb(color::inputBackground), QColor::fromRgb(color::line), 8);
    auto* help = new QVBoxLayout(m_help);
    help->setContentsMargins(16, 12, 16, 12);
    help->setSpacing(10);
    m_helpSteps = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), m_help);
    m_helpSteps->setWordWrap(true);
    help->addWidget(m_helpSteps);
    m_helpLink = new ExternalLink(QString(), QUrl(), m_help, 12);
    help->addWidget(m_helpLink);
    col->addWidget(m_help);
}

// The delete and reset row, and the main button below it.
void SettingsView::buildDetailActions(QWidget* card, QVBoxLayout* col)
{
    auto* bottom = new QHBoxLayout;
    ButtonLook danger = buttonlook::ghost(QColor::fromRgb(color::error), QColor::fromRgb(color::errorHover));
    danger.disabledOpacity = 0.3;
    m_delete = new Button(QStringLiteral("Delete Configuration"), danger, card);
    m_delete->setIconName(QStringLiteral("trash-2"));
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model->deleteConfiguration(); });
    m_reset = new Button(QStringLiteral("Reset Token"), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface)), card);
    m_reset->setIconName(QStringLiteral("refresh-cw"));
    connect(m_reset, &QPushButton::clicked, m_model, &IntegrationSettings::resetToken);
    bottom->addWidget(m_delete);
    bottom->addStretch();
    bottom->addWidget(m_reset);
    col->addLayout(bottom);
    ButtonLook mainLook = buttonlook::primary();
    // syncActions() replaces the whole look at each sync, beginning with the one in the
    // constructor, so a padding or weight changed here alone does not last; the same two values
    // are set there.
    mainLook.padY = 11;
    mainLook.weight = QFont::DemiBold;
    m_main = new Button(QString(), mainLook, card);
    // No canTest() check is needed here: syncActions() disables the button when a test is not
    // possible, and a disabled button emits no click.
    connect(m_main, &QPushButton::clicked, this, [this] { m_model->test(); });
    col->addWidget(m_main);
}

QWidget* SettingsView::buildFooter()
{
    auto* footer = new Panel;
    footer->setLook(alpha(color::card, 0.6), QColor::fromRgb(color::line), 12);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(10);
    m_footerDot = new DotWidget(8, footer);
    m_footerText = makeLabel(QString(), 13, QFont::Medium, QColor::fromRgb(color::onSurfaceVariant), footer);
    row->addWidget(m_footerDot);
    row->addWidget(m_footerText, 1);
    m_globalTest = new Button(QStringLiteral("Global Health Test"), buttonlook::secondary(), footer);
    m_globalTest->setIconName(QStringLiteral("activity"));
    connect(m_globalTest, &QPushButton::clicked, this, [this] { m_model->runGlobalHealthTest(); });
    if (m_ui.tryDemo) {
        auto* demo = new Button(QStringLiteral("Probar con datos de ejemplo"), buttonlook::secondary(), footer);
        demo->setIconName(QStringLiteral("play"));
        connect(demo, &QPushButton::clicked, this, [tryDemo = m_ui.tryDemo] { tryDemo(); });
        row->addWidget(demo);
    }
    auto* next = new Button(QStringLiteral("Save and Continue"), buttonlook::primary(), footer);
    // On to the first provider's page, as the settings list them first.
    connect(next, &QPushButton::clicked, this, [this] {
        // The click only switches the active view. first() needs a non-empty list, so the case
        // without providers is taken first and leads to the dashboard.
        const ProviderInfos& providers = m_ui.app.store.providers();
        m_ui.app.store.setActiveView(providers.isEmpty() ? QStringLiteral("dashboard") : providers.first().key.name());
    });
    row->addWidget(m_globalTest);
    row->addWidget(next);
    return footer;
}

// Call only when m_ui.autostart is set, since it is dereferenced here and in the handler without a
// check.
QWidget* SettingsView::buildAutostart()
{
    auto* card = new Panel;
    card->setObjectName(QStringLiteral("autostart-card"));
    card->setLook(alpha(color::card, 0.6), QColor::fromRgb(color::line), 12);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    row->addWidget(new IconWidget(QStringLiteral("zap"), QColor::fromRgb(color::outline), 16, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(makeLabel(QStringLiteral("Iniciar con el sistema"), 13, QFont::Medium, QColor::fromRgb(color::onSurface), card));
    texts->addWidget(makeLabel(QStringLiteral("Start at login: Corvane opens in the tray when you sign in."), 12,
                               QFont::Normal, QColor::fromRgb(color::outline), card));
    row->addLayout(texts, 1);
    m_autostart = new ToggleSwitch(card);
    m_autostart->setAccessibleName(QStringLiteral("Iniciar con el sistema"));
    // Set before the handler is connected, so showing the present state does not count as a
    // request to change it.
    m_autostart->setChecked(m_ui.autostart->isEnabled());
    connect(m_autostart, &QAbstractButton::toggled, this, [this](bool on) {
        // The switch has already moved when this runs. If the host refuses, it is put back to what
        // the host reports, and the blocker keeps that correction from firing toggled() and
        // calling setEnabled() a second time. The toast then carries the host's message.
        const Status changed = m_ui.autostart->setEnabled(on);
        if (!changed) {
            const QSignalBlocker quiet(m_autostart);
            m_autostart->setChecked(m_ui.autostart->isEnabled());
            m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("Iniciar con el sistema"), changed.error().message});
        }
    });
    row->addWidget(m_autostart);
    return card;
}

// Rewrites the page from the store and the model. If the selected key has no provider, it returns
// before touching anything, so the page keeps what it last showed, and the parts called below can
// rely on a valid `info`.
void SettingsView::sync()
{
    const AppState& state = m_ui.app.store.state();
    const IntegrationSettings& m = *m_model;
    const ProviderInfo* shown = m_ui.app.store.provider(m.selected());
    if (!shown)
        return;
    const ProviderInfo& info = *shown;

    m_localBanner->setVisible(state.user && state.user->type == u"local");
    for (ProviderListCard* card : std::as_const(m_cards))
        card->sync(state.serviceStatus.value(card->key()), card->key() == m.selected(), state.githubUser,
                   globalTestLine(m.globalResults(), card->key()));
    syncTitle(state, m, info);
    syncTokenForm(m, info);
    syncHelp(m, info);
    syncActions(m);
}

void SettingsView::syncTitle(const AppState& state, const IntegrationSettings& m, const ProviderInfo& info)
{
    // The mark is set only when the provider differs from the one last shown, as sync() runs for
    // every store or model change.
    if (m_logoOf != info.key) {
        m_logoOf = info.key;
        m_logo->setMark(m_ui.markOf(info.key));
    }
    m_title->setText(info.name + QStringLiteral(" Integration"));
    // Back to a plain badge first, so that each case below sets only what it adds. Without this,
    // the busy sign of Testing or the dashed edge of Idle would stay on after the status moved on.
    m_badge->setDashed(false);
    m_badge->setBusy(false, nullptr);
    m_login->hide();
    switch (m.status()) {
    case CardStatus::Ok:
        m_badge->set(Tone::Ok, QStringLiteral("Connected"), QStringLiteral("check"));
        if (info.showsAccountLogin && state.githubUser) {
            m_login->setText(QStringLiteral("@") + *state.githubUser);
            m_login->show();
        }
        break;
    case CardStatus::Error: m_badge->set(Tone::Error, QStringLiteral("Connection Error"), QStringLiteral("circle-x")); break;
    case CardStatus::Testing:
        m_badge->set(Tone::Info, QStringLiteral("Testing..."));
        m_badge->setBusy(true, &m_ui.animations);
        break;
    case CardStatus::Idle:
        m_badge->set(Tone::Neutral, QStringLiteral("Not configured"));
        m_badge->setDashed(true);
        break;
    }
}

void SettingsView::syncTokenForm(const IntegrationSettings& m, const ProviderInfo& info)
{
    // The box needs both an Error status and a message, and the flag also guards the dereference
    // of the optional further down. The field's "invalid" property depends on the status alone, so
    // it can be set while the box is hidden.
    const bool showError = m.status() == CardStatus::Error && m.errorMessage();
    m_errorBox->setVisible(showError);
    // Titled by what happened: no answer is not a refused token.
    const FailureBox box = failureBox(m.failure());
    m_errorTitle->setText(box.title);
    // The advice is appended with nothing in between, so any space before it has to be part of
    // box.advice.
    m_errorText->setText(showError ? *m.errorMessage() + box.advice : QString());

    m_fieldLabel->setText(info.fieldLabel.toUpper());
    // Written only when different: setText() moves the cursor to the end, which would disturb
    // someone typing in the middle of the token each time a sync runs.
    if (m_input->text() != m.draft())
        m_input->setText(m.draft());
    m_input->setPlaceholderText(info.placeholder);
    m_input->setEchoMode(m.showToken() ? QLineEdit::Normal : QLineEdit::Password);
    m_input->setProperty("invalid", m.status() == CardStatus::Error);
    // A style sheet rule that selects on a dynamic property is not applied again just because the
    // property changes; unpolishing and polishing makes the style look at "invalid" afresh.
    m_input->style()->unpolish(m_input);
    m_input->style()->polish(m_input);
    m_eye->setIconName(m.showToken() ? QStringLiteral("eye-off") : QStringLiteral("eye"));
    m_docs->setUrl(QUrl(info.docsUrl));
    m_workspace->setVisible(!info.hideWorkspaceId);
    // While the field has focus, its text may not have reached the model yet, so a sync must not
    // replace it with the model's older value.
    if (!m_workspaceInput->hasFocus() && m_workspaceInput->text() != m.workspaceId())
        m_workspaceInput->setText(m.workspaceId());
}

void SettingsView::syncHelp(const IntegrationSettings& m, const ProviderInfo& info)
{
    m_helpToggle->setText(QStringLiteral("How to get your ") + info.name + QStringLiteral(" token"));
    m_helpToggle->setIconName(m.helpOpen() ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"));
    m_help->setVisible(m.helpOpen());
    QStringList steps;
    // Numbers start at 1, with one step per line: two instructions A and B give "1. A" and "2. B".
    // An empty list leaves an empty label.
    for (int i = 0; i < info.helpInstructions.size(); ++i)
        steps << QString::number(i + 1) + QStringLiteral(". ") + info.helpInstructions.at(i);
    m_helpSteps->setText(steps.join(u'\n'));
    m_helpLink->setText(QStringLiteral("Open ") + info.name + QStringLiteral(" tokens page"));
    m_helpLink->setUrl(QUrl(info.docsUrl));
}

void SettingsView::syncActions(const IntegrationSettings& m)
{
    m_delete->setEnabled(m.canDelete());
    m_delete->setBusy(m.deleting(), &m_ui.animations);

    m_main->setText(m.mainButtonLabel());
    const bool busy = m.saving() || m.status() == CardStatus::Testing;
    m_main->setBusy(busy, &m_ui.animations);
    m_main->setIconName(m.status() == CardStatus::Error ? QStringLiteral("refresh-cw")
                        : m.status() == CardStatus::Ok  ? QStringLiteral("check")
                                                        : QString());
    // Only Ok changes the button's look; an Error keeps the primary one and is told apart by its
    // icon. The look is built anew each time, so padding and weight have to be set again.
    ButtonLook look = m.status() == CardStatus::Ok ? buttonlook::success() : buttonlook::primary();
    look.padY = 11;
    look.weight = QFont::DemiBold;
    m_main->setLook(look);
    m_main->setEnabled(m.canTest());

    const FooterSummary footer = m.footer();
    m_footerText->setText(footer.text);
    m_footerDot->setColour(footer.tone == FooterTone::Issues ? stateColour(StateTone::Unhealthy)
                           : footer.tone == FooterTone::Ok  ? stateColour(StateTone::Healthy)
                                                            : stateColour(StateTone::Unknown),
                           footer.tone != FooterTone::Neutral);
    m_footerDot->setPulsing(footer.running, &m_ui.animations);
    m_globalTest->setEnabled(!m.globalRunning());
}

// The hidden check matters most for the title: syncTokenForm() writes a title on each sync, even
// with no error to show, so the label alone does not tell whether the box is up.
QString SettingsView::errorBoxText() const { return m_errorBox->isHidden() ? QString() : m_errorText->text(); }
QString SettingsView::footerText() const { return m_footerText->text(); }
QString SettingsView::errorBoxTitle() const { return m_errorBox->isHidden() ? QString() : m_errorTitle->text(); }
QString SettingsView::footerDotTone() const
{
    switch (m_model->footer().tone) {
    case FooterTone::Ok: return QStringLiteral("ok");
    case FooterTone::Issues: return QStringLiteral("issues");
    case FooterTone::Neutral: break;
    }
    return QStringLiteral("neutral");
}
bool SettingsView::localBannerShown() const { return !m_localBanner->isHidden(); }
bool SettingsView::workspaceShown() const { return !m_workspace->isHidden(); }

} // namespace corvane

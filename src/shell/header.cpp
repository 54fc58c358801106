/*
 * Builds the bar at the top of a page and the search overlay it opens. The trigger toggles the
 * launcher of the enclosing Shell, or the header's own when there is none. A launcher holds one
 * overlay at a time and carries its search text into the next. Inside the overlay, typing, a
 * source's change or a window resize runs refresh(), which rebuilds results, rows and card size
 * together. Rows and results are matched by index, and choosing one closes the overlay before the
 * store's active view changes.
 */
#include "shell/header.h"

#include "ui/button.h"
#include "core/appstore.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/list/widgetpool.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

static ButtonLook iconButtonLook()
{
    ButtonLook l = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    l.padX = 8;
    l.padY = 8;
    l.hoverFill = withAlpha(color::white, 12);
    return l;
}

PageHeader::PageHeader(UiContext& ui, const QString& viewId, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("page-header"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(8);

    buildBreadcrumb(row, viewId);
    // The two equal stretches share the spare width, so the trigger sits midway between breadcrumb
    // and actions, which is the header's centre only when those are equally wide.
    row->addStretch(1);
    buildSearch(row);
    row->addStretch(1);
    buildActions(row);

    auto syncDot = [this](int unread) { m_bellDot->setVisible(unread > 0); };
    ui.app.store.watch(this, [](const AppState& s) { return s.unreadCount(); }, syncDot);
    // Sets the dot from the count as it stands now, without relying on the watch to report a
    // starting value.
    syncDot(ui.app.store.state().unreadCount());
}

void PageHeader::buildBreadcrumb(QHBoxLayout* row, const QString& viewId)
{
    ButtonLook crumb = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    crumb.weight = QFont::Medium;
    auto* home = new Button(QStringLiteral("Corvane"), crumb, this);
    // The capture binds the UiContext itself rather than this header, so the handler reads no
    // header member.
    connect(home, &QPushButton::clicked, this,
            [&ui = m_ui] { ui.app.store.setActiveView(QStringLiteral("dashboard")); });
    row->addWidget(home);
    row->addWidget(new IconWidget(QStringLiteral("chevron-right"), alpha(color::outline, 0.4), 14, this));
    row->addWidget(makeLabel(breadcrumbTitle(m_ui.app.store.providers(), viewId), 13, QFont::DemiBold, QColor::fromRgb(color::primary), this));
}

void PageHeader::buildSearch(QHBoxLayout* row)
{
    ButtonLook search = buttonlook::secondary();
    search.fill = QColor::fromRgb(color::inputBackground);
    search.hoverFill = QColor::fromRgb(color::card);
    search.text = QColor::fromRgb(color::outline);
    search.border = alpha(color::outlineVariant, 0.6);
    search.alignLeft = true;
    search.padX = 12;
    m_trigger = new Button(QStringLiteral("Buscar..."), search, this);
    m_trigger->setIconName(QStringLiteral("search"));
    m_trigger->setFixedWidth(220);
    m_trigger->setToolTip(QStringLiteral("Buscar (") + paletteShortcutHint() + QLatin1Char(')'));
    // The hint is laid out inside the button, over its right end, with the stretch pushing it
    // there.
    auto* hintRow = new QHBoxLayout(m_trigger);
    hintRow->setContentsMargins(0, 0, 12, 0);
    hintRow->addStretch(1);
    m_hint = makeLabel(paletteShortcutHint(), 11, QFont::Medium, QColor::fromRgb(color::outlineVariant), m_trigger, true);
    // Without this the label would take the clicks that land on it, and the button beneath would
    // not open the palette.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintRow->addWidget(m_hint);
    connect(m_trigger, &QPushButton::clicked, this, &PageHeader::togglePalette);
    m_ownPalette = new PaletteLauncher(m_ui, this);
    row->addWidget(m_trigger);
}

void PageHeader::buildActions(QHBoxLayout* row)
{
    auto* bell = new Button(QString(), iconButtonLook(), this);
    bell->setIconName(QStringLiteral("bell"));
    bell->setAccessibleName(QStringLiteral("Alertas"));
    connect(bell, &QPushButton::clicked, this,
            [&ui = m_ui] { ui.app.store.setActiveView(QStringLiteral("notifications")); });
    m_bellDot = new DotWidget(8, bell);
    m_bellDot->setColour(QColor::fromRgb(color::error), false);
    // The dot is in no layout, so it is placed by hand. The bell has not been laid out yet either,
    // hence its size hint instead of its width.
    m_bellDot->move(bell->sizeHint().width() - m_bellDot->width() + 2, -2);
    row->addWidget(bell);
    for (const char* name : {"terminal", "circle-help"}) {
        auto* inert = new Button(QString(), iconButtonLook(), this);
        inert->setIconName(QString::fromLatin1(name));
        inert->setFocusPolicy(Qt::NoFocus);
        row->addWidget(inert);
    }
    auto* avatar = new QLabel(QStringLiteral("C"), this);
    avatar->setFixedSize(32, 32);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFont(sans(13, QFont::DemiBold));
    styleChip(avatar, {QColor::fromRgb(color::accentLight), alpha(color::accent, 0.15),
                       alpha(color::accent, 0.3), 16, 0, 0});
    row->addSpacing(4);
    row->addWidget(avatar);
}

QString paletteShortcutHint()
{
    // Ctrl is the Command key on macOS, where the native text is "⌘K".
    return QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText);
}

// isHidden() reads the dot's own flag, so the answer is right even while the header or its window
// is not on screen, when isVisible() would be false.
bool PageHeader::bellDotShown() const { return !m_bellDot->isHidden(); }
QString PageHeader::shortcutHintText() const { return m_hint->text(); }

void PageHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), alpha(color::background, 0.8));
    p.fillRect(QRect(0, height() - 1, width(), 1), withAlpha(color::outlineVariant, 51));
}

namespace {
// An entry's dot: its provider's colour, the accent for views and providers without one.
QColor kindColour(const ProviderInfos& providers, const QString& kind)
{
    const ProviderInfo* info = findProvider(providers, ProviderKey(kind));
    return QColor::fromRgb(info && info->paletteColour ? *info->paletteColour : color::accent);
}

constexpr int kListMaxHeight = 360;
} // namespace

// A result row; the one the arrow keys chose is tinted in the accent with a faint border.
ButtonLook CommandPalette::rowLook(bool selected)
{
    ButtonLook look;
    look.fill = selected ? alpha(color::accent, 0.14) : QColor(Qt::transparent);
    look.hoverFill = selected ? alpha(color::accent, 0.18) : withAlpha(color::white, 10);
    look.border = selected ? alpha(color::accent, 0.35) : QColor(Qt::transparent);
    look.radius = 8;
    return look;
}

PaletteLauncher::PaletteLauncher(UiContext& ui, QObject* parent) : QObject(parent), m_ui(ui) {}

// When open, closes through a synthetic Escape sent straight to the palette, because its close()
// is private. The event is handled before sendEvent() returns, so m_text is already stored by
// then. The QPointer turns null only when the deferred deletion runs.
void PaletteLauncher::toggle(QWidget* window)
{
    if (m_palette) {
        m_palette->input()->clearFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_palette, &escape);
        return;
    }
    m_palette = new CommandPalette(m_ui, window, m_text);
    connect(m_palette, &CommandPalette::closed, this, [this](const QString& text) { m_text = text; });
}

// Looks the ancestors up on each call instead of once in the constructor, so a header placed into
// a shell later still finds that shell's launcher.
PaletteLauncher* PageHeader::launcher() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* shell = qobject_cast<Shell*>(w))
            return shell->palette();
    return m_ownPalette;
}

void PageHeader::togglePalette() { launcher()->toggle(window()); }

CommandPalette* PageHeader::palette() const { return launcher()->palette(); }

CommandPalette::CommandPalette(UiContext& ui, QWidget* window, const QString& text)
    : QWidget(window)
    , m_ui(ui)
    , m_index(paletteViews(ui.app.store.providers()))
{
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    // The palette is in no layout of the window, so it learns of a resize through this filter.
    window->installEventFilter(this);

    // The providers' lists stay in use while the palette is open, so they refresh as in their own views.
    if (ui.paletteSources) {
        for (PaletteSource& source : ui.paletteSources()) {
            // Must be taken before the next statement moves the query away.
            const QString key = canonicalKey(source.query.key);
            Source s{ui.app.queries.use(std::move(source.query)), std::move(source.items), key};
            connect(s.handle.get(), &QueryHandle::changed, this, &CommandPalette::refresh);
            m_sources.push_back(std::move(s));
        }
    }

    auto* card = new Panel(this);
    card->setLook(QColor::fromRgb(color::surfaceContainerLow), QColor::fromRgb(color::line), 14);
    m_card = card;
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(10);
    line->addWidget(new IconWidget(QStringLiteral("search"), QColor::fromRgb(color::outline), 16, card));
    m_input = new QLineEdit(card);
    m_input->setPlaceholderText(QStringLiteral("Buscar deployments, servicios, emails..."));
    styleInput(m_input, InputLook::Bare);
    // Set before textChanged is connected, so restoring the old text does not run refresh() while
    // the list and message are still unbuilt.
    m_input->setText(text);
    m_input->installEventFilter(this);
    line->addWidget(m_input, 1);
    auto* clear = new Button(QString(), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface)), card);
    clear->setIconName(QStringLiteral("x"));
    clear->setAccessibleName(QStringLiteral("Borrar"));
    connect(clear, &QPushButton::clicked, this, [this] { m_input->clear(); });
    m_clear = clear;
    line->addWidget(clear);
    col->addLayout(line);
    auto* rule = new QWidget(card);
    rule->setFixedHeight(1);
    styleFill(rule, QColor::fromRgb(color::line));
    col->addWidget(rule);
    // Has no parent here; setWidget() below gives it to the scroll area, which then owns it.
    auto* list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(8, 8, 8, 0);
    m_rows->setSpacing(2);
    m_scroll = new QScrollArea(card);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(list);
    makeTransparent(m_scroll);
    col->addWidget(m_scroll);
    m_message = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outlineVariant), card);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(12, 18, 12, 12);
    col->addWidget(m_message);

    connect(m_input, &QLineEdit::textChanged, this, &CommandPalette::refresh);
    refresh();
    // A child added to a window that is already visible stays hidden until shown, and raise() puts
    // it above its siblings.
    show();
    raise();
    m_input->setFocus(Qt::PopupFocusReason);
}

// Defined here because destroying m_sources deletes QueryHandle objects, which needs the full
// type, while the header only forward-declares it.
CommandPalette::~CommandPalette() = default;

// Runs in a fixed order: bring the index up to date, search it, replace the rows, then measure.
// The selection returns to the first result each time, also when only a source's data or the
// window's size changed.
void CommandPalette::refresh()
{
    for (int i = 0; i < int(m_sources.size()); ++i) {
        const Source& s = m_sources[i];
        const QueryState& state = s.handle->state();
        // The derivation is handed over as a lambda together with the data version. It captures
        // references to this pass's locals, so it is meant to be run during the call.
        m_index.update(i, s.key, state.dataVersion, [&s, &state] { return s.items(state); });
    }
    const QString text = m_input->text();
    m_results = m_index.results(text);
    m_clear->setVisible(!text.isEmpty());
    // The old rows leave the layout first, since row i must stand for m_results[i] when a row is
    // highlighted or clicked.
    retireLayout(m_rows);
    QWidget* list = m_scroll->widget();
    for (int i = 0; i < m_results.size(); ++i) {
        const PaletteResult& r = m_results[i];
        auto* row = new Button(QString(), rowLook(false), list);
        row->setAccessibleName(r.title);
        row->setMinimumHeight(44);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 10, 6);
        h->setSpacing(10);
        auto* dot = new DotWidget(6, row);
        dot->setColour(kindColour(m_ui.app.store.providers(), r.kind), false);
        h->addWidget(dot);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* title = makeLabel(r.title, 13, QFont::Normal, QColor::fromRgb(color::onSurface), row);
        auto* subtitle = makeLabel(r.subtitle, 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), row);
        for (QLabel* l : {title, subtitle}) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A small minimum lets a long title be cut off instead of forcing the row wider than
            // the card.
            l->setMinimumWidth(10);
        }
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        h->addWidget(new IconWidget(QStringLiteral("arrow-right"), QColor::fromRgb(color::outlineVariant), 14, row));
        // Capturing the index is enough, as rows and results are replaced together.
        connect(row, &QPushButton::clicked, this, [this, i] { choose(i); });
        m_rows->addWidget(row);
        // Shown now, not on the next turn, so the list's height below counts it.
        row->show();
    }
    m_selected = m_results.isEmpty() ? -1 : 0;
    QString message;
    // Text of spaces alone counts as empty here, although the clear button above still shows for
    // it.
    if (text.trimmed().isEmpty())
        message = QStringLiteral("Empieza a escribir para buscar...");
    else if (m_results.isEmpty())
        message = QStringLiteral("Sin resultados para “") + text + QStringLiteral("”");
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_scroll->setVisible(!m_results.isEmpty());
    // Lays the new rows out at once, so the size hint read next includes them.
    m_rows->activate();
    // With rows 44 high, three need 8 + 3 × 44 + 2 × 2 = 144 and are shown whole; ten need 8 + 440
    // + 18 = 466, so the list stops at 360 and scrolls.
    m_scroll->setFixedHeight(std::min(kListMaxHeight, list->sizeHint().height()));
    // A window 1000 wide gives a card of 560, placed at x = 220; one 500 wide gives 450, placed at
    // x = 25. The top edge stays a fifth of the way down.
    m_card->setFixedWidth(std::min(560, int(width() * 0.9)));
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, int(height() * 0.2));
    showSelection();
}

// Layout items without a widget, or with one that is not a Button, are skipped.
QList<Button*> CommandPalette::rows() const
{
    QList<Button*> out;
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* b = qobject_cast<Button*>(m_rows->itemAt(i)->widget()))
            out << b;
    return out;
}

int CommandPalette::listHeight() const { return m_scroll->isHidden() ? 0 : m_scroll->height(); }

bool CommandPalette::isHighlighted(int row) const
{
    const QList<Button*> all = rows();
    // Tells the state from the fill alone, so rowLook() must keep different fills for its two
    // cases.
    return row >= 0 && row < all.size() && all[row]->look().fill == rowLook(true).fill;
}

void CommandPalette::select(int row)
{
    if (m_results.isEmpty())
        return;
    // Adding the size first keeps one step above the top from going negative: with three results,
    // -1 becomes 2 and 3 becomes 0.
    m_selected = int((row + m_results.size()) % m_results.size());
    showSelection();
}

void CommandPalette::showSelection()
{
    const QList<Button*> all = rows();
    // Sets the look of every row, which also clears the row selected before; with -1 none is
    // tinted.
    for (int i = 0; i < all.size(); ++i)
        all[i]->setLook(rowLook(i == m_selected));
    if (m_selected >= 0 && m_selected < all.size())
        m_scroll->ensureWidgetVisible(all[m_selected], 0, 8);
}

void CommandPalette::choose(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    // Copied out before closing, so the name does not depend on m_results any more. Members remain
    // usable after close() because deletion is deferred.
    const QString view = m_results[row].view;
    close();
    m_ui.app.store.setActiveView(view);
}

void CommandPalette::close()
{
    // Hiding is immediate but deletion is not, so a second call can still arrive; the flag keeps
    // closed to one emission.
    if (m_closing)
        return;
    m_closing = true;
    emit closed(m_input->text());
    hide();
    // close() runs inside event handlers and the click of a child row, where deleting at once
    // would destroy objects still in use further up the stack.
    deleteLater();
}

QStringList CommandPalette::resultTitles() const
{
    QStringList out;
    for (const PaletteResult& r : m_results)
        out << r.title;
    return out;
}

QString CommandPalette::message() const { return m_message->isHidden() ? QString() : m_message->text(); }

void CommandPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // 153 of 255 is 60% black, so the window shows through dimmed.
    p.fillRect(rect(), withAlpha(color::black, 153));
}

void CommandPalette::keyPressEvent(QKeyEvent* e)
{
    // Serves the launcher's Escape and keys pressed while the focus is outside the search field;
    // the field's own keys are taken in eventFilter().
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool CommandPalette::focusNextPrevChild(bool next)
{
    // Tab stays in the palette.
    moveFocusWithin(m_card, next);
    // True tells Qt the focus move is done, so it does not go on to the window's other widgets.
    return true;
}

void CommandPalette::mousePressEvent(QMouseEvent* e)
{
    // A press on the card that its children let through does nothing. The event stays accepted
    // either way, so it does not reach the window behind.
    if (!m_card->geometry().contains(e->position().toPoint()))
        close();
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        refresh();
    }
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // On macOS Qt reports Command as ControlModifier and the Control key as MetaModifier, so
        // either one with K closes there.
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_K && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))) {
            close();
            return true;
        }
        // With no results Enter is left to the line edit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_results.isEmpty()) {
            choose(std::max(0, m_selected));
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            select(m_selected + (key->key() == Qt::Key_Down ? 1 : -1));
            return true;
        }
    }
    // Keys not consumed above reach the line edit as usual, so typing still works.
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane

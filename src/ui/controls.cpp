/*
 * Builds chips, a copyable identifier, a button for asynchronous actions and a modal frame. A
 * click on the button goes through press, which may first ask for confirmation, to run, which
 * disables it, and then to finish, which restores it and reports the outcome. The running and
 * armed flags decide its label, and through that its size and painting. The modal frame covers its
 * window, puts the content in a scroll area and sizes its panel again when the window or content
 * changes. It only emits closeRequested; closing is left to the listener, which can get the
 * content back through takeContent.
 */
#include "controls.h"

#include "ui/button.h"
#include "ui/icons.h"
#include "ui/keyboard.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace corvane {

using namespace theme;

// Styles the new label through setChip, so a chip looks the same when made and when changed later.
// It has no parent yet: a layout or the caller has to take it over.
QLabel* makeChip(const QString& text, const QString& colour, const QString& background, qreal px, bool monospace,
                 int radius, int padY, int padX)
{
    auto* l = makeLabel(text, px, QFont::DemiBold, QColor(colour), nullptr, monospace);
    setChip(l, text, colour, background, radius, padY, padX);
    return l;
}

void setChip(QLabel* chip, const QString& text, const QString& colour, const QString& background, int radius, int padY, int padX)
{
    chip->setText(text);
    styleChip(chip, {fromCss(colour), fromCss(background), Qt::transparent, radius, padY, padX});
}

CopyableId::CopyableId(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_text = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this, true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text);
    ButtonLook look = buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface));
    look.padX = 4;
    look.padY = 2;
    look.iconPx = 12;
    m_copy = new Button(QString(), look, this);
    m_copy->setIconName(QStringLiteral("copy"));
    m_copy->setToolTip(QStringLiteral("Copiar el id"));
    m_copy->setAccessibleName(QStringLiteral("Copiar el id"));
    // The label is read at the click, so this one connection copies whichever id is shown then.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(m_text->text());
        m_copy->setToolTip(QStringLiteral("Copiado"));
    });
    row->addWidget(m_copy);
}

// An empty id hides the whole row, button included. The tooltip is put back because "Copiado"
// spoke of the previous id.
void CopyableId::setId(const QString& id)
{
    m_text->setText(id);
    m_copy->setToolTip(QStringLiteral("Copiar el id"));
    setVisible(!id.isEmpty());
}

QString CopyableId::id() const { return m_text->text(); }

// Wraps an outcome already known as a task that ends without waiting, so a synchronous action fits
// where a task is expected. No failure means success.
QCoro::Task<std::optional<QString>> actionDone(std::optional<QString> failure) { co_return failure; }

namespace {
struct VariantColours {
    QColor fill, text, border;
};
// The primary, danger and warning variants each use one base colour at three strengths: a faint
// fill, full text and a light border. Ghost leaves the switch and takes the neutral colours at the
// end.
VariantColours coloursOf(ActionVariant v)
{
    switch (v) {
    case ActionVariant::Primary: return {alpha(color::accent, 0.12), QColor::fromRgb(color::accent), alpha(color::accent, 0.25)};
    case ActionVariant::Danger: return {alpha(color::error, 0.08), QColor::fromRgb(color::error), alpha(color::error, 0.20)};
    case ActionVariant::Warning: return {alpha(color::warning, 0.08), QColor::fromRgb(color::warning), alpha(color::warning, 0.20)};
    case ActionVariant::Ghost: break;
    }
    return {alpha(color::buttonBorder, 0.3), QColor::fromRgb(color::outline), QColor::fromRgb(color::buttonBorder)};
}
constexpr int kIcon = 13;
constexpr int kSpinTurnMs = 800;
} // namespace

ActionButton::ActionButton(const QString& label, const QString& icon, Action action, ActionVariant variant, bool confirm,
                           AnimationDriver* animations, PopupHost* popups, QWidget* parent)
    : QPushButton(parent)
    , m_label(label)
    , m_icon(icon)
    , m_action(std::move(action))
    , m_variant(variant)
    , m_confirm(confirm)
    , m_animations(animations)
    , m_popups(popups)
{
    setCursor(Qt::PointingHandCursor);
    // A click has to give the button the focus too, since losing the focus is what disarms a
    // button waiting for confirmation.
    setFocusPolicy(Qt::StrongFocus);
    // An icon-only button has no text to announce, so its icon's name stands in.
    setAccessibleName(label.isEmpty() ? icon : label);
    connect(this, &QPushButton::clicked, this, &ActionButton::press);
}

// The pending words win while the action runs. A running button without them shows its plain
// label, because press clears m_armed before it calls run.
QString ActionButton::shownLabel() const
{
    if (m_running && m_words && !m_words->pending.isEmpty())
        return m_words->pending;
    return m_armed ? QStringLiteral("Confirm?") : m_label;
}

// The flag is kept apart from the widget's enabled state, which run also switches off. A button
// disabled during a run therefore stays disabled when finish restores it.
void ActionButton::setDisabledFlag(bool disabled, const QString& why)
{
    m_disabledFlag = disabled;
    setToolTip(disabled ? why : QString());
    setEnabled(!m_disabledFlag && !m_running);
    update();
}

void ActionButton::setWords(const ActionWords& words)
{
    m_words = words;
    updateGeometry();
}

void ActionButton::press()
{
    if (m_running || m_disabledFlag)
        return;
    // The first press only arms the button and changes its label; the second one runs the action.
    // Losing the focus in between takes it back to the start.
    if (m_confirm && !m_armed) {
        m_armed = true;
        updateGeometry();
        update();
        return;
    }
    m_armed = false;
    run();
}

void ActionButton::run()
{
    // The busy state is complete before the action is called, so an action that ends at once still
    // has its finish come last.
    m_running = true;
    // The outcome is announced with the words held at the press, even if setWords changes them
    // during the run.
    m_pressedWords = m_words;
    setEnabled(false);
    if (m_animations)
        m_spin = m_animations->subscribe([this](qint64 now) {
            m_spinMs = now;
            update();
        });
    updateGeometry();
    update();
    // The button may be deleted while the action runs: the ending is delivered only while it lives.
    QCoro::connect(m_action ? m_action() : actionDone(), this,
                   [this](const std::optional<QString>& failure) { finish(failure); });
}

// With words, success and failure both get a toast. Without them success stays silent, and a
// failure is titled with the button's label or, for an icon-only button, a general phrase.
void ActionButton::finish(const std::optional<QString>& failure)
{
    m_running = false;
    // Ends the ticks, so the animation driver can go idle when nothing else is subscribed.
    m_spin.reset();
    setEnabled(!m_disabledFlag);
    updateGeometry();
    update();
    // A failed action says why instead of passing silently.
    if (const std::optional<ActionWords> words = std::exchange(m_pressedWords, std::nullopt))
        announceOutcome(m_popups, *words, failure);
    else if (failure && m_popups)
        m_popups->showToast({QStringLiteral("error"), m_label.isEmpty() ? QStringLiteral("Acción fallida") : m_label, *failure});
}

void ActionButton::keyPressEvent(QKeyEvent* e)
{
    if (!pressOnEnter(*this, e))
        QPushButton::keyPressEvent(e);
}

void ActionButton::focusOutEvent(QFocusEvent* e)
{
    if (m_armed) {
        m_armed = false;
        // An icon-only button was wider while it asked, so the layout has to measure it again.
        updateGeometry();
        update();
    }
    QPushButton::focusOutEvent(e);
}

void ActionButton::enterEvent(QEnterEvent* e)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(e);
}

void ActionButton::leaveEvent(QEvent* e)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(e);
}

QSize ActionButton::sizeHint() const
{
    // A labelled button keeps one width whatever it shows ("Confirm?", "Pausing…"): its neighbours never move
    // and it never grows over them. An icon-only one widens only while it asks.
    QStringList texts{shownLabel()};
    if (!m_label.isEmpty()) {
        texts << m_label;
        if (m_confirm)
            texts << QStringLiteral("Confirm?");
        if (m_words)
            texts << m_words->pending;
    }
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    // The taller of text and icon, plus 12: a font 16 high gives 28.
    return {widthFor(texts), std::max(fm.height(), kIcon) + 10 + 2};
}

// The widest text decides. With 40 for it the width is 24 + 13 + 5 + 40 = 82; with no text the gap
// goes too, leaving 37.
int ActionButton::widthFor(const QStringList& texts)
{
    const QFontMetrics fm(sans(12, QFont::DemiBold));
    int textW = 0;
    for (const QString& t : texts)
        textW = std::max(textW, fm.horizontalAdvance(t));
    return 24 + kIcon + (textW == 0 ? 0 : 5 + textW);
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_running || m_disabledFlag)
        p.setOpacity(0.5);
    const VariantColours c = coloursOf(m_variant);
    // Half a pixel inwards puts the 1 px border on pixel centres, so its straight sides stay
    // sharp.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Grows a little under the pointer and shrinks while pressed.
    const qreal scale = isDown() ? 0.97 : (m_hovered && isEnabled() ? 1.03 : 1.0);
    if (scale != 1.0) {
        // Moving the origin to the centre and back makes the button scale around its middle
        // instead of its top left corner.
        p.translate(r.center());
        p.scale(scale, scale);
        p.translate(-r.center());
    }
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.fill);
    p.drawRoundedRect(r, 7, 7);
    if (hasFocus() && !m_running) {
        p.setPen(QPen(alpha(color::accentLight, 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
    }
    const QString text = shownLabel();
    const QFont font = sans(12, QFont::DemiBold);
    const QFontMetrics fm(font);
    // Uses the same icon size and gap as widthFor; the two must change together. In a button 82
    // wide with a text of 40 the content takes 58 and starts at 12. A shorter text is centred in
    // the width kept for the longest.
    const int contentW = kIcon + (text.isEmpty() ? 0 : 5 + fm.horizontalAdvance(text));
    qreal x = (width() - contentW) / 2.0;
    const QRectF iconRect(x, (height() - kIcon) / 2.0, kIcon, kIcon);
    // Stretches the clock by 1000 / 800: 400 ms are passed on as 500, so what paintSpinner does in
    // 1000 ms takes 800 here.
    if (m_running)
        paintSpinner(p, iconRect, c.text, qint64(m_spinMs * 1000.0 / kSpinTurnMs), 1.5);
    else if (!m_icon.isEmpty())
        p.drawPixmap(iconRect.topLeft(), icons::pixmap(m_icon, c.text, kIcon, devicePixelRatioF()));
    if (!text.isEmpty()) {
        p.setFont(font);
        p.setPen(c.text);
        p.drawText(QRectF(x + kIcon + 5, 0, width() - x - kIcon - 5, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

namespace {
// A dialog's body: while it scrolls, its scroll bar keeps a gap from the fields instead of touching them.
class DialogBody final : public QScrollArea {
public:
    explicit DialogBody(QWidget* parent) : QScrollArea(parent)
    {
        // When the content fits, the range is empty and the margin returns to 0. A content of 400
        // in a viewport of 300 has a range of 100 and gets the gap.
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
                [this](int low, int high) { setViewportMargins(0, 0, high > low ? kScrollGap : 0, 0); });
    }
    static constexpr int kScrollGap = 8;
};
} // namespace

ModalFrame::ModalFrame(QWidget* window, const QString& title, QWidget* content)
    : QWidget(window)
{
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new Panel(this);
    static_cast<Panel*>(m_panel)->setLook(QColor::fromRgb(color::surfaceContainerLow), QColor::fromRgb(color::line), 16);
    m_panel->setFixedWidth(440);
    auto* col = new QVBoxLayout(m_panel);
    col->setContentsMargins(28, 28, 28, 28);
    col->setSpacing(20);
    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel(title, 16, QFont::Bold, QColor::fromRgb(color::onSurface), m_panel), 1);
    ButtonLook closeLook = buttonlook::ghost(QColor::fromRgb(color::outlineVariant), QColor::fromRgb(color::onSurface));
    closeLook.fontPx = 18;
    auto* close = new Button(QStringLiteral("✕"), closeLook, m_panel);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    connect(close, &QPushButton::clicked, this, &ModalFrame::closeRequested);
    head->addWidget(close);
    col->addLayout(head);
    auto* scroll = new DialogBody(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    makeTransparent(scroll);
    col->addWidget(scroll, 1);
    // The panel grows with its content (an error line shown under the button stays in view).
    m_content = content;
    // The two filters feed eventFilter: the content reports layout changes, the window its
    // resizes.
    content->installEventFilter(this);
    window->installEventFilter(this);
    content->show();
    place();
    show();
    raise();
    // Without a field the frame itself takes Enter and Escape.
    firstField(content, this)->setFocus(Qt::PopupFocusReason);
}

void ModalFrame::setDefaultButton(QAbstractButton* button) { m_default = button; }

// Moves the footer out of its own layout to below the scroll area, where it stays in view while
// the body scrolls. A null footer, or a second one, is ignored.
void ModalFrame::setFooter(QWidget* footer)
{
    if (!footer || m_footer)
        return;
    if (QWidget* home = footer->parentWidget(); home && home->layout())
        home->layout()->removeWidget(footer);
    footer->setParent(m_panel);
    m_panel->layout()->addWidget(footer);
    // Changing the parent hides a widget, so it has to be shown again.
    footer->show();
    m_footer = footer;
    footer->installEventFilter(this);
    place();
}

bool ModalFrame::focusNextPrevChild(bool next)
{
    // The focus never leaves the panel for the page behind it.
    moveFocusWithin(m_panel, next);
    return true;
}

// Hands the content back without a parent, so the caller must take ownership; otherwise it would
// be deleted with the frame. The footer goes along, at the end of the content's layout. A second
// call finds the scroll area empty and returns null.
QWidget* ModalFrame::takeContent()
{
    auto* scroll = m_panel->findChild<QScrollArea*>();
    QWidget* content = scroll ? scroll->takeWidget() : nullptr;
    if (content) {
        content->removeEventFilter(this);
        content->setParent(nullptr);
        if (m_footer) {
            m_footer->removeEventFilter(this);
            m_panel->layout()->removeWidget(m_footer);
            m_footer->setParent(content);
            if (content->layout())
                content->layout()->addWidget(m_footer);
            m_footer = nullptr;
        }
    }
    m_content = nullptr;
    return content;
}

// Covers the window and centres the panel, as tall as its parts up to 80% of the window. A content
// of 300 and a footer of 36 need 120 + 300 + 56 = 476, which fits in a window of 800. A content of
// 900 stops at 640 and scrolls.
void ModalFrame::place()
{
    setGeometry(parentWidget()->rect());
    auto* scroll = m_panel->findChild<QScrollArea*>();
    const int contentH = scroll && scroll->widget() ? scroll->widget()->sizeHint().height() : 0;
    const int footerH = m_footer ? m_footer->sizeHint().height() + 20 : 0;
    const int h = std::min(int(height() * 0.8), 28 * 2 + 40 + 20 + contentH + footerH + 4);
    // In a window less than 150 high the 80% limit would fall below 120, so the minimum wins.
    m_panel->setFixedHeight(std::max(120, h));
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

// Only watches: each event is passed on, so the window and the content still handle it themselves.
bool ModalFrame::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        ((watched == m_content || (m_footer && watched == m_footer)) && event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

void ModalFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), withAlpha(color::black, 128));
}

// A press that a child of the panel leaves unhandled also arrives here, hence the position check.
// The event stays accepted, so it does not travel on to the window behind.
void ModalFrame::mousePressEvent(QMouseEvent* e)
{
    if (!m_panel->geometry().contains(e->position().toPoint()))
        emit closeRequested();
}

void ModalFrame::keyPressEvent(QKeyEvent* e)
{
    // The order matters: an Escape taken by leaveFieldOnEscape leaves the dialog open, and only
    // one it does not take asks to close.
    if (leaveFieldOnEscape(this, e))
        return;
    if (e->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    // Enter must not trigger a default button that is disabled or hidden; the key then goes to the
    // base class.
    if (m_default && m_default->isEnabled() && m_default->isVisibleTo(this) && pressOnEnter(*m_default, e))
        return;
    QWidget::keyPressEvent(e);
}

} // namespace corvane

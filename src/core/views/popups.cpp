/*
 * Runs a window's pop-up slot. PopupHost closes what is open, creates a Toast or ConfirmOverlay as
 * a child of the window, and places it again whenever the window resizes. A toast counts down with
 * the Scheduler and the Clock and ends by emitting expired(), on which it is deleted. A dialog's
 * buttons, Escape and outside clicks all meet in resolve(), which reports the answer and schedules
 * the deletion. The host holds both through QPointers, which turn null once the widget is gone.
 */
#include "popups.h"

#include "button.h"
#include "icons.h"
#include "keyboard.h"
#include "theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

using namespace theme;

// The comparison is case-sensitive: "Error" would get the info look.
SeverityLook toastLook(const QString& severity)
{
    if (severity == u"success")
        return {QStringLiteral("circle-check"), color::secondary};
    if (severity == u"error")
        return {QStringLiteral("circle-x"), color::error};
    if (severity == u"warning")
        return {QStringLiteral("circle-alert"), color::warning};
    return {QStringLiteral("info"), color::accent};
}

// Adds "question" and leaves the rest to toastLook(), so a severity looks the same in a toast and
// a dialog.
SeverityLook dialogLook(const QString& icon)
{
    if (icon == u"question")
        return {QStringLiteral("circle-help"), color::accent};
    return toastLook(icon);
}

namespace {
constexpr int kShadowMargin = 16; // room for the shadow around the card
constexpr int kCardPad = 14;
constexpr int kIconPx = 18;
constexpr int kEdge = 16; // distance of the card from the window's edges
} // namespace

Toast::Toast(const ToastMessage& message, Scheduler& scheduler, const Clock& clock, AnimationDriver& animations,
             QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_look(toastLook(message.severity))
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_remaining(PopupHost::kToastLifetimeMs)
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(message.title);
    resize(sizeHint());
    // Repaints on the animation ticks, since the bar's length is worked out afresh in
    // paintEvent().
    m_progress = animations.subscribe([this](qint64) { update(); });
    // Starts the first countdown: the toast is not paused, but nothing is pending yet, so the
    // guard in resume() lets it through.
    resume();
}

// m_remaining is the balance at the last start, not a live value. Started with 4000 at clock time
// 10000, the toast has 2500 left at 11500. The clamp covers an expiry that runs late.
qint64 Toast::remainingMs() const
{
    if (m_paused)
        return m_remaining;
    return std::max<qint64>(0, m_remaining - (m_clock.monotonicMs() - m_runningSince));
}

void Toast::pause()
{
    if (m_paused)
        return;
    // Must come before m_paused is set: once paused, remainingMs() just returns the old
    // m_remaining and the time already run would be lost.
    m_remaining = remainingMs();
    m_paused = true;
    m_expiry.cancel();
    update();
}

void Toast::resume()
{
    // A second resume() while running would reset m_runningSince without lowering m_remaining,
    // handing back the time already spent.
    if (!m_paused && m_expiry.isPending())
        return;
    m_paused = false;
    m_runningSince = m_clock.monotonicMs();
    m_expiry = m_scheduler.schedule(m_remaining, [this] { emit expired(); });
}

void Toast::enterEvent(QEnterEvent* event)
{
    pause();
    QWidget::enterEvent(event);
}

void Toast::leaveEvent(QEvent* event)
{
    // Unfolded details keep the toast paused after the pointer has gone.
    if (!m_detailsShown)
        resume();
    QWidget::leaveEvent(event);
}

void Toast::mousePressEvent(QMouseEvent* event)
{
    // Tested first, because once the details are open a click anywhere on the toast closes it.
    // While folded, a click off the link goes to the base class and the toast stays.
    if (m_detailsShown)
        emit expired();
    else if (detailsLink().contains(event->position().toPoint()))
        showDetails();
    else
        QWidget::mousePressEvent(event);
}

void Toast::showDetails()
{
    if (m_message.details.isEmpty() || m_detailsShown)
        return;
    m_detailsShown = true;
    pause(); // read at leisure: it stays until clicked
    resize(sizeHint());
    update();
    // resize() keeps the top-left corner, so the host has to move the taller toast to hold its
    // bottom-right corner in place.
    emit grown();
}

// The empty rectangle contains no point, so mousePressEvent() needs no separate test for missing
// details. Rounding outwards keeps the whole link clickable.
QRect Toast::detailsLink() const
{
    return m_message.details.isEmpty() || m_detailsShown ? QRect() : layout().link.toAlignedRect();
}

// What is left beside the icon and its 10 px gap: 360 - 28 - 18 - 10 = 304.
static int textWidth() { return PopupHost::kToastWidth - 2 * kCardPad - kIconPx - 10; }

// Shared by sizeHint(), paintEvent() and detailsLink(), so that size, drawing and click area
// agree. Coordinates are the widget's own, shadow margin included: text starts at x = 16 + 14 + 18
// + 10 = 58 and y = 30. Parts that are not shown keep empty rectangles.
Toast::Layout Toast::layout() const
{
    const QFontMetrics titleFont(sans(13, QFont::DemiBold));
    const QFontMetrics bodyFont(sans(13));
    const QFontMetrics smallFont(sans(12));
    const qreal x = kShadowMargin + kCardPad + kIconPx + 10;
    qreal y = kShadowMargin + kCardPad;
    Layout l;
    l.title = QRectF(x, y, textWidth(),
                     titleFont.boundingRect(QRect(0, 0, textWidth(), 1000), Qt::TextWordWrap, m_message.title).height());
    y = l.title.bottom();
    if (!m_message.body.isEmpty()) {
        l.body = QRectF(x, y + 4, textWidth(),
                        bodyFont.boundingRect(QRect(0, 0, textWidth(), 1000), Qt::TextWordWrap, m_message.body).height());
        y = l.body.bottom();
    }
    if (!m_message.details.isEmpty()) {
        if (m_detailsShown) {
            // A path has no spaces to break at.
            l.details = QRectF(x, y + 6, textWidth(),
                               smallFont.boundingRect(QRect(0, 0, textWidth(), 1000), Qt::TextWrapAnywhere, m_message.details)
                                   .height());
            y = l.details.bottom();
        } else {
            l.link = QRectF(x, y + 6, smallFont.horizontalAdvance(QStringLiteral("Ver detalles")) + 2, smallFont.height());
            y = l.link.bottom();
        }
    }
    // The extra 3 px hold the running-down bar. A lone title 16 px high ends at y = 46, which
    // gives a card of 46 + 14 + 3 - 16 = 47 px.
    l.card = QRectF(kShadowMargin, kShadowMargin, PopupHost::kToastWidth, y + kCardPad + 3 - kShadowMargin);
    return l;
}

QSize Toast::sizeHint() const
{
    // Rounds up so a fractional height is not cut off; the width is 360 + 32 = 392.
    return {PopupHost::kToastWidth + 2 * kShadowMargin, int(std::ceil(layout().card.height())) + 2 * kShadowMargin};
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    paintShadow(p, card, 12, 8, 32, 0.5);
    paintPanel(p, card, QColor::fromRgb(color::card), QColor::fromRgb(color::buttonBorder), 12);

    const Layout l = layout();
    p.drawPixmap(QPointF(card.left() + kCardPad, card.top() + kCardPad),
                 icons::pixmap(m_look.icon, QColor::fromRgb(m_look.colour), kIconPx, devicePixelRatioF()));
    p.setPen(QColor::fromRgb(color::onSurface));
    p.setFont(sans(13, QFont::DemiBold));
    p.drawText(l.title, Qt::TextWordWrap, m_message.title);
    if (!m_message.body.isEmpty()) {
        p.setFont(sans(13));
        p.setPen(QColor::fromRgb(color::onSurfaceVariant));
        p.drawText(l.body, Qt::TextWordWrap, m_message.body);
    }
    p.setFont(sans(12));
    // The layout fills either the link or the details, so at most one of these two blocks draws.
    if (!l.link.isEmpty()) {
        p.setPen(QColor::fromRgb(color::accent));
        p.drawText(l.link, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ver detalles"));
    }
    if (!l.details.isEmpty()) {
        p.setPen(QColor::fromRgb(color::onSurfaceVariant));
        p.drawText(l.details, Qt::TextWrapAnywhere, m_message.details);
    }

    // The running-down bar along the bottom edge, clipped to the card's rounded corners.
    QPainterPath clip;
    clip.addRoundedRect(card, 12, 12);
    p.setClipPath(clip);
    const QRectF track(card.left(), card.bottom() - 3, card.width(), 3);
    p.fillRect(track, QColor::fromRgb(color::line));
    // With 2000 of 4000 ms left the bar covers half the card, 180 of 360 px. While paused the
    // share stands still.
    const qreal share = qreal(remainingMs()) / PopupHost::kToastLifetimeMs;
    p.fillRect(QRectF(track.left(), track.top(), track.width() * share, 3), QColor::fromRgb(color::accent));
}

ConfirmOverlay::ConfirmOverlay(const ConfirmOptions& options, QWidget* parent)
    : QWidget(parent)
{
    // The overlay must be able to hold focus itself, because takeFocus() may leave it there to
    // receive Enter and Escape.
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events that the card and overlay leave unhandled stop here instead of passing to the
    // window below.
    setAttribute(Qt::WA_NoMousePropagation);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setFixedWidth(420);
    m_card->setAttribute(Qt::WA_StyledBackground);
    stylePanel(m_card, panel::dialogCard());
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    const SeverityLook look = dialogLook(options.icon);
    auto* icon = new QLabel(m_card);
    icon->setPixmap(icons::pixmap(look.icon, QColor::fromRgb(look.colour), 44, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* title = new QLabel(options.title, m_card);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setFont(sans(16, QFont::DemiBold));
    styleText(title, QColor::fromRgb(color::onSurface));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);

    if (!options.text.isEmpty()) {
        auto* text = new QLabel(options.text, m_card);
        text->setFont(sans(13));
        styleText(text, QColor::fromRgb(color::onSurfaceVariant));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        // Shows any markup in the text literally instead of interpreting it.
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    ButtonLook cancelLook = buttonlook::secondary();
    cancelLook.fill = Qt::transparent;
    m_cancel = new Button(options.cancelText, cancelLook, m_card);
    ButtonLook confirmLook = buttonlook::primary();
    confirmLook.fill = options.confirmButtonColor;
    // Factor 115 divides the HSV value by 1.15, so 230 becomes 200.
    confirmLook.hoverFill = options.confirmButtonColor.darker(115);
    // Light buttons get dark text. The default accent, with channels from 129 to 248, has a
    // lightness of about 0.74 and so takes the dark one.
    confirmLook.text = options.confirmButtonColor.lightnessF() > 0.7 ? QColor::fromRgb(color::background)
                                                                     : QColor::fromRgb(color::white);
    m_confirm = new Button(options.confirmText, confirmLook, m_card);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    buttons->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { resolve(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { resolve(true); });
    m_destructive = options.icon == u"warning" || options.icon == u"error";
}

// QWidget passes Tab up to the parent by default, so a Tab on a button arrives here and the move
// starts from the card, not the window. Returning true reports it as handled.
bool ConfirmOverlay::focusNextPrevChild(bool next)
{
    moveFocusWithin(m_card, next);
    return true;
}

void ConfirmOverlay::takeFocus()
{
    // A destructive question opens on "Cancelar", so a stray Enter keeps what it would destroy.
    if (m_destructive)
        m_cancel->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void ConfirmOverlay::resolve(bool confirmed)
{
    if (m_done)
        return;
    // Set before the signal, so a receiver that leads back into resolve() finds the question
    // already answered.
    m_done = true;
    hide();
    emit resolved(ConfirmResult{confirmed});
    // Deferred because resolve() can run inside a button's click or this widget's own event
    // handler, which still need the object.
    deleteLater();
}

void ConfirmOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), withAlpha(color::black, 128));
}

void ConfirmOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height follows the wrapped text, so the card is sized before it is centred. A 420 by 200
    // card in a 1000 by 600 overlay lands at (290, 200).
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

void ConfirmOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        resolve(false);
        return;
    }
    // Enter on the overlay itself (no button focused) answers yes.
    if (pressOnEnter(*m_confirm, event))
        return;
    QWidget::keyPressEvent(event);
}

void ConfirmOverlay::mousePressEvent(QMouseEvent* event)
{
    // A press on the card's bare area ends here without an answer.
    if (!m_card->geometry().contains(event->position().toPoint()))
        resolve(false);
}

PopupHost::PopupHost(QWidget* window, Scheduler& scheduler, const Clock& clock, AnimationDriver& animations)
    : QObject(window)
    , m_window(window)
    , m_scheduler(scheduler)
    , m_clock(clock)
    , m_animations(animations)
{
    // The host is a QObject child of the window and lives no longer than it; the filter lets it
    // follow resizes without subclassing the window.
    window->installEventFilter(this);
}

PopupHost::~PopupHost() = default;

Toast* PopupHost::currentToast() const { return m_toast; }
ConfirmOverlay* PopupHost::currentDialog() const { return m_dialog; }

void PopupHost::closeCurrent()
{
    if (m_toast)
        delete m_toast.data();
    // Runs the asker's callback before returning, with isConfirmed false.
    if (m_dialog)
        m_dialog->resolve(false);
    // resolve() only schedules the deletion, so the QPointer would go on pointing at the closed
    // dialog until the event loop runs.
    m_dialog = nullptr;
}

void PopupHost::showToast(const ToastMessage& message)
{
    closeCurrent();
    auto* toast = new Toast(message, m_scheduler, m_clock, m_animations, m_window);
    m_toast = toast;
    // Deferred, since a click emits expired() from inside the toast's own mousePressEvent().
    connect(toast, &Toast::expired, toast, &QObject::deleteLater);
    // Listening to destroyed covers both ends of a toast, its expiry and the direct delete in
    // closeCurrent().
    connect(toast, &QObject::destroyed, this, &PopupHost::freed, Qt::QueuedConnection);
    connect(toast, &Toast::grown, this, &PopupHost::place);
    place();
    toast->show();
    toast->raise();
}

// The callback is connected only when both it and a context are given; with a null context the
// answer is dropped.
void PopupHost::confirmDialog(const ConfirmOptions& options, const QObject* context, std::function<void(ConfirmResult)> onClosed)
{
    closeCurrent();
    auto* dialog = new ConfirmOverlay(options, m_window);
    m_dialog = dialog;
    connect(dialog, &ConfirmOverlay::resolved, this, &PopupHost::freed, Qt::QueuedConnection);
    // The answer goes to the asker only while it lives.
    if (context && onClosed)
        connect(dialog, &ConfirmOverlay::resolved, context, [onClosed = std::move(onClosed)](ConfirmResult r) { onClosed(r); });
    place();
    dialog->show();
    dialog->raise();
    dialog->takeFocus(); // never the confirm button
}

void PopupHost::place()
{
    // Bottom right, clear of the headers' buttons; a toast that grows (its details) grows upwards.
    if (m_toast) {
        const QSize size = m_toast->sizeHint();
        // Adding the shadow margin back measures kEdge from the card, not from its shadow. In a
        // window 1200 wide x is 1200 - 392 - 16 + 16 = 808, and the card ends at 808 + 16 + 360 =
        // 1184, 16 px from the edge.
        m_toast->setGeometry(m_window->width() - size.width() - kEdge + kShadowMargin,
                             m_window->height() - size.height() - kEdge + kShadowMargin, size.width(), size.height());
    }
    if (m_dialog)
        m_dialog->setGeometry(m_window->rect());
}

bool PopupHost::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event goes on to the base class, so the window still handles its own
    // resize.
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

} // namespace corvane

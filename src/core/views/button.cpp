/*
 * Paints a push button wholly from a ButtonLook: the look functions return plain values, the
 * button keeps its own copy, and both the size hint and the painting are computed from that copy.
 * Setters that can alter the width (look, icon, busy) call updateGeometry() as well as update(),
 * so the layout learns of the new size. Hover is recorded by the enter and leave events and turned
 * into colours only while painting. The base class still supplies clicks and focus, but none of
 * its drawing.
 */
#include "button.h"

#include "icons.h"
#include "keyboard.h"
#include "theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace corvane {

namespace buttonlook {
ButtonLook primary()
{
    ButtonLook l;
    l.fill = QColor::fromRgb(theme::color::accent);
    l.hoverFill = QColor::fromRgb(theme::color::primaryDark);
    l.text = QColor::fromRgb(theme::color::white);
    return l;
}
ButtonLook success()
{
    ButtonLook l;
    l.fill = QColor::fromRgb(theme::color::success);
    l.hoverFill = QColor::fromRgb(theme::color::renderDeep);
    l.text = QColor::fromRgb(theme::color::white);
    return l;
}
ButtonLook secondary()
{
    // Starting point of toolbar() and closeIcon(), and of the page header's search trigger, so a
    // change here reaches them too.
    ButtonLook l;
    l.fill = Qt::transparent;
    l.hoverFill = theme::withAlpha(theme::color::white, 10);
    l.text = QColor::fromRgb(theme::color::onSurfaceVariant);
    l.border = QColor::fromRgb(theme::color::buttonBorder);
    return l;
}
ButtonLook toolbar(QColor text)
{
    ButtonLook l = secondary();
    // Under the pointer this fill gives way to the hover fill inherited from secondary(); the two
    // are not layered.
    l.fill = theme::withAlpha(theme::color::buttonBorder, 102);
    if (text.isValid()) l.text = text;
    return l;
}
ButtonLook filterPill(bool selected)
{
    ButtonLook l;
    // Both fills are equal, so a pill does not react to the pointer.
    l.fill = l.hoverFill = selected ? theme::withAlpha(theme::color::white, 20)
                                    : theme::withAlpha(theme::color::buttonBorder, 77);
    l.text =
        selected ? QColor::fromRgb(theme::color::onSurface) : QColor::fromRgb(theme::color::outlineVariant);
    l.radius = 11;
    return l;
}
ButtonLook ghost(QColor text, QColor hoverText)
{
    ButtonLook l;
    // Both fills stay transparent, so hovering shows in the text colour alone unless the caller
    // sets a hover fill.
    l.text = text;
    l.hoverText = hoverText;
    l.padX = 4;
    l.padY = 4;
    return l;
}
ButtonLook tinted(QRgb colour, qreal fillAlpha, qreal borderAlpha)
{
    ButtonLook l;
    l.fill = theme::alpha(colour, fillAlpha);
    // With a fillAlpha of 0.10 the hover tint is 0.16; a fillAlpha above 0.94 would take the sum
    // past 1.
    l.hoverFill = theme::alpha(colour, fillAlpha + 0.06);
    l.text = QColor::fromRgb(colour);
    l.border = theme::alpha(colour, borderAlpha);
    l.weight = QFont::DemiBold;
    return l;
}
ButtonLook tab(bool selected, qreal fontPx, int padY)
{
    ButtonLook l;
    l.fill = selected ? theme::withAlpha(theme::color::white, 15) : QColor(Qt::transparent);
    l.hoverFill = selected ? l.fill : theme::withAlpha(theme::color::white, 8);
    l.text = QColor::fromRgb(selected ? theme::color::onSurface : theme::color::outlineVariant);
    l.hoverText = QColor::fromRgb(selected ? theme::color::onSurface : theme::color::outline);
    l.radius = 6;
    l.padX = 10;
    l.padY = padY;
    l.fontPx = fontPx;
    l.weight = QFont::DemiBold;
    l.iconPx = 13;
    return l;
}
ButtonLook closeIcon()
{
    ButtonLook l = secondary();
    l.fill = theme::withAlpha(theme::color::white, 13);
    l.padX = 4;
    l.padY = 4;
    l.radius = 6;
    return l;
}
} // namespace buttonlook

Button::Button(const QString& text, ButtonLook look, QWidget* parent)
    : QPushButton(text, parent)
    , m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void Button::setLook(const ButtonLook& look)
{
    m_look = look;
    updateGeometry();
    update();
}

void Button::setIconName(const QString& name)
{
    // An unchanged name costs no layout pass or repaint.
    if (m_iconName == name)
        return;
    m_iconName = name;
    updateGeometry();
    update();
}

void Button::setBusy(bool busy, AnimationDriver* driver)
{
    // Returning early keeps a running subscription as it is; a driver passed to a button that is
    // already busy is ignored.
    if (m_busy == busy)
        return;
    m_busy = busy;
    // Without a driver the ring is still drawn, but stands still at the last m_spinMs.
    if (busy && driver)
        m_spin = driver->subscribe([this](qint64 now) {
            m_spinMs = now;
            update();
        });
    else
        m_spin.reset();
    updateGeometry();
    update();
}

QSize Button::sizeHint() const { return sizeHintFor(text()); }

// Follows the same icon rule and 8 px gap as paintEvent(), so the two must change together. With
// the default look, a 60 px text asks for 60 + 32 = 92 px, and for 92 + 16 + 8 = 116 px with an
// icon or spinner.
QSize Button::sizeHintFor(const QString& text) const
{
    const QFontMetrics fm(theme::sans(m_look.fontPx, m_look.weight));
    const bool hasIcon = m_busy || !m_iconName.isEmpty();
    int w = fm.horizontalAdvance(text) + 2 * m_look.padX;
    if (hasIcon)
        w += m_look.iconPx + (text.isEmpty() ? 0 : 8);
    const int h = std::max(fm.height(), hasIcon ? m_look.iconPx : 0) + 2 * m_look.padY;
    return {w, h};
}

void Button::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void Button::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void Button::changeEvent(QEvent* event)
{
    // This event also arrives when a parent is enabled or disabled, so isEnabled() is read here
    // instead of relying on calls to the button itself.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    QPushButton::changeEvent(event);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    if (pressOnEnter(*this, event))
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ignoring the event is what makes Qt offer it to the parent widget.
        event->ignore();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(m_look.disabledOpacity);
    // The pointer may still be over a button that gets disabled, so m_hovered alone is not enough.
    const bool hover = m_hovered && isEnabled();
    // A 1 px pen is centred on its path; the half-pixel inset makes the border fill whole pixels
    // and keeps it inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (hover && m_look.glow.alpha())
        theme::paintShadow(p, r, m_look.radius, 0, 10, m_look.glow.alphaF());
    // Only an invalid hoverFill falls back to fill. The default, transparent, is a valid colour,
    // so a look with a fill must also name its hover fill or it goes blank under the pointer.
    const QColor fill = hover && m_look.hoverFill.isValid() ? m_look.hoverFill : m_look.fill;
    p.setPen(m_look.border.alpha() ? QPen(m_look.border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(r, m_look.radius, m_look.radius);
    if (hasFocus() && focusPolicy() != Qt::NoFocus && isEnabled()) {
        p.setPen(QPen(theme::alpha(theme::color::accentLight, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), m_look.radius - 1, m_look.radius - 1);
    }

    const QColor textColour = hover && m_look.hoverText.isValid() ? m_look.hoverText : m_look.text;
    const QFont font = theme::sans(m_look.fontPx, m_look.weight);
    const QFontMetrics fm(font);
    const bool hasIcon = m_busy || !m_iconName.isEmpty();
    const int gap = text().isEmpty() ? 0 : 8;
    const int contentW = fm.horizontalAdvance(text()) + (hasIcon ? m_look.iconPx + gap : 0);
    // Icon and text are centred as one block: 84 px of content in a 120 px button starts at 18,
    // and with a 16 px icon the text starts at 42.
    int x = m_look.alignLeft ? m_look.padX : (width() - contentW) / 2;
    const int iconY = (height() - m_look.iconPx) / 2;
    if (m_busy) {
        // Rescales the clock so that spinTurnMs becomes one kSpinTurnMs: with a spinTurnMs of 500,
        // 250 is passed on as half of kSpinTurnMs. The lower bound of 1 prevents a division by
        // zero.
        theme::paintSpinner(p, QRectF(x, iconY, m_look.iconPx, m_look.iconPx), textColour,
                            m_spinMs * theme::timing::kSpinTurnMs / std::max(1, m_look.spinTurnMs));
        x += m_look.iconPx + gap;
    } else if (!m_iconName.isEmpty()) {
        p.drawPixmap(x, iconY, icons::pixmap(m_iconName, textColour, m_look.iconPx, devicePixelRatioF()));
        x += m_look.iconPx + gap;
    }
    p.setFont(font);
    p.setPen(textColour);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace corvane

/*
 * Small widgets that hold a few values and draw themselves through the theme's painters. The
 * setters store the new state and ask for a repaint, and painting reads only what was stored. The
 * animated widgets keep a subscription to the animation driver. Its callback stores the clock's
 * time or the opacity worked out from it, and requests the next paint. A widget whose size depends
 * on its content also has to tell its layout when that content changes.
 */
#include "ui/widgets.h"

#include "ui/icons.h"
#include "ui/list/elision.h"

#include <QHelpEvent>
#include <QLayout>
#include <numeric>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

namespace corvane {

QLabel* makeLabel(const QString& text, qreal px, QFont::Weight weight, const QColor& colour, QWidget* parent,
                  bool monospace)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps a name holding markup characters, such as "<b>", from being read by QLabel
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(monospace ? theme::mono(px, weight) : theme::sans(px, weight));
    setLabelColour(label, colour);
    return label;
}

ElidedLabel* makeElidedLabel(const QString& text, qreal px, QFont::Weight weight, const QColor& colour, QWidget* parent,
                             bool monospace)
{
    auto* label = new ElidedLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(monospace ? theme::mono(px, weight) : theme::sans(px, weight));
    // With the Ignored policy the layout disregards the width in sizeHint and gives the label
    // whatever room is left.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setLabelColour(label, colour);
    return label;
}

bool ElidedLabel::isCut() const
{
    // A text exactly as wide as the content area is not cut: 100 px in 100 px fits, 101 px does
    // not.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// QLabel's own minimum would hold the row open at the text's width. Zero width lets the layout
// shrink the label, while the height still protects the line.
QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const { return {QLabel::sizeHint().width(), QLabel::sizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    // This replaces QLabel's drawing, so a colour shows only if it reaches the palette's
    // WindowText role.
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    // Without a horizontal flag the whole alignment is replaced, the vertical part included:
    // AlignTop alone becomes left and vertically centred.
    const Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask ? alignment() : (Qt::AlignLeft | Qt::AlignVCenter);
    p.drawText(r, int(align) | Qt::TextSingleLine, elidedText(fontMetrics(), text(), r.width()));
}

bool ElidedLabel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // The whole text only when it was cut; a label's own tooltip otherwise.
        if (isCut()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
            return true;
        }
        // Nothing to show here: any tip still open is closed, and ignoring the event lets Qt offer
        // it to the parent widget.
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
    }
    return QLabel::event(e);
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    theme::styleText(label, colour);
}

void makeTransparent(QAbstractScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    // The frame, the viewport and the content widget can each cover the page, so each is cleared.
    // An area that is no QScrollArea, or has no content yet, skips the content step.
    area->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns the content's fill on; call this after it.
    if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget())
        scroll->widget()->setAutoFillBackground(false);
    theme::styleTransparentArea(area);
}

IconWidget::IconWidget(const QString& name, const QColor& colour, int px, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_colour(colour)
    , m_px(px)
{
    setFixedSize(px, px);
    // Clicks and hovering pass through to the widget beneath, so an icon inside a clickable row
    // does not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconWidget::setIcon(const QString& name, const QColor& colour)
{
    // Views can call this on every refresh, and an unchanged icon costs no repaint. The size is
    // fixed at construction, so the layout needs no notice either.
    if (name == m_name && colour == m_colour)
        return;
    m_name = name;
    m_colour = colour;
    update();
}

void IconWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pixel ratio is read at each paint, so a window moved to a screen of another density asks
    // for a matching pixmap.
    p.drawPixmap(0, 0, icons::pixmap(m_name, m_colour, m_px, devicePixelRatioF()));
}

void BadgeWidget::set(theme::Tone tone, const QString& text, const QString& iconName)
{
    m_tone = tone;
    m_text = text;
    m_icon = iconName;
    // The size hint follows the text and the icon. Without this the layout would keep the old
    // width, and paintEvent would cap a longer badge to it.
    updateGeometry();
    update();
}

void BadgeWidget::setBusy(bool busy, AnimationDriver* driver)
{
    m_busy = busy;
    // Repeated busy calls keep the running subscription. Without a driver the badge still shows
    // the spinner, standing still at the last stored time.
    if (busy && driver && !m_spin.active())
        m_spin = driver->subscribe([this](qint64 now) {
            m_ms = now;
            update();
        });
    else if (!busy)
        m_spin.reset();
    // The spinner takes the room of an icon, so a badge without an icon changes width when it
    // turns busy or idle.
    updateGeometry();
    update();
}

void BadgeWidget::setDashed(bool dashed)
{
    m_dashed = dashed;
    update();
}

QSize BadgeWidget::sizeHint() const
{
    return theme::badgeSize(m_text, m_busy || !m_icon.isEmpty()).toSize();
}

void BadgeWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(QPointF(0, 0), theme::badgeSize(m_text, m_busy || !m_icon.isEmpty()));
    // The pill sits at the left, centred vertically and never stretched: 20 px high in a 40 px
    // widget, it starts at y = 10. A narrower widget caps its width.
    const QRectF box(0, (height() - r.height()) / 2, std::min<qreal>(width(), r.width()), r.height());
    // The dashed look wins over the others: the tone, the icon and the spinner are not drawn while
    // it is set.
    if (m_dashed) {
        // The neutral pill with a dashed outline ("Not configured").
        const auto c = theme::badgeColours(theme::Tone::Neutral);
        theme::paintPanel(p, box, Qt::transparent, c.border, box.height() / 2, true);
        p.setPen(c.text);
        p.setFont(theme::sans(11, QFont::DemiBold));
        p.drawText(box, Qt::AlignCenter, m_text);
        return;
    }
    if (m_busy) {
        // The empty text makes this paint the pill alone. The spinner then covers 10 to 22 px from
        // the left and the text starts at 27, leaving a gap of 5.
        theme::paintBadge(p, box, m_tone, QString());
        const auto c = theme::badgeColours(m_tone);
        theme::paintSpinner(p, QRectF(box.left() + 10, box.center().y() - 6, 12, 12), c.text, m_ms, 1.5);
        p.setPen(c.text);
        p.setFont(theme::sans(11, QFont::DemiBold));
        p.drawText(box.adjusted(27, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        return;
    }
    // Declared outside the condition because paintBadge receives its address, so it has to live
    // until that call.
    QPixmap icon;
    if (!m_icon.isEmpty())
        icon = icons::pixmap(m_icon, theme::badgeColours(m_tone).text, 12, devicePixelRatioF());
    theme::paintBadge(p, box, m_tone, m_text, m_icon.isEmpty() ? nullptr : &icon);
}

DotWidget::DotWidget(qreal diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize DotWidget::sizeHint() const
{
    // The 6 px on each side hold the glow and match the radius in paintEvent; change both
    // together. An 8 px dot gives a 20 px square, with or without glow, so switching the glow
    // moves nothing.
    const int side = int(std::ceil(m_diameter + 2 * 6));
    return {side, side};
}

void DotWidget::setColour(const QColor& colour, bool glow)
{
    if (colour == m_colour && glow == m_glow)
        return;
    m_colour = colour;
    m_glow = glow;
    update();
}

void DotWidget::setPulsing(bool pulsing, AnimationDriver* driver)
{
    if (pulsing && driver) {
        // setLoading uses the same m_pulse, so only one animation at a time drives the opacity.
        if (!m_pulse.active())
            m_pulse = driver->subscribe([this](qint64 now) {
                m_opacity = theme::pulse(now, theme::timing::kPulseMs, 0.5);
                update();
            });
    } else {
        m_pulse.reset();
        // The animation may stop at any point of its wave, so full opacity is restored or the dot
        // would stay dimmed.
        m_opacity = 1;
        update();
    }
}

void DotWidget::setLoading(bool loading, AnimationDriver* driver)
{
    if (loading && driver) {
        // The colour set here stays after loading ends, so the caller then sets the one that fits
        // the new state.
        setColour(QColor::fromRgb(theme::color::primary), false);
        m_pulse = driver->subscribe([this](qint64 now) {
            m_opacity = theme::loadingDotOpacity(now);
            update();
        });
    } else {
        setPulsing(false, nullptr);
    }
}

void DotWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_opacity);
    theme::paintGlowDot(p, QRectF(rect()).center(), m_diameter, m_colour, m_glow ? 6 : 0);
}

BarsWidget::BarsWidget(int height, qreal gap, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_gap(gap)
    , m_radius(radius)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarsWidget::setBars(const QList<int>& percents, const QList<QColor>& colours)
{
    m_percents = percents;
    m_colours = colours;
    update();
}

void BarsWidget::setTips(const QStringList& tips) { m_tips = tips; }

int BarsWidget::barAt(QPoint point) const
{
    const qsizetype n = m_percents.size();
    // The empty check also keeps the division below from running with n = 0.
    if (n == 0 || !rect().contains(point))
        return -1;
    // This must match the layout in paintEvent. Ten bars with gaps of 2 in 118 px are 10 wide, one
    // every 12. Then x = 25 gives bar 2, while x = 23, in a gap, counts for bar 1 on its left. Any
    // height within the widget counts.
    const qreal w = (width() - m_gap * (n - 1)) / n;
    const int i = int(point.x() / (w + m_gap));
    return i >= 0 && i < n ? i : -1;
}

bool BarsWidget::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int i = barAt(help->pos());
        // Tips may be fewer than bars; a bar without one closes the open tip.
        if (i >= 0 && i < m_tips.size())
            QToolTip::showText(help->globalPos(), m_tips[i], this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void BarsWidget::paintEvent(QPaintEvent*)
{
    if (m_percents.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qsizetype n = m_percents.size();
    const qreal w = (width() - m_gap * (n - 1)) / n;
    constexpr qreal kBaseline = 2;
    for (qsizetype i = 0; i < n; ++i) {
        // Clamping happens only here, so percents() still returns the values as given. In 40 px,
        // 25 gives a height of 10.
        const qreal h = height() * std::clamp(m_percents[i], 0, 100) / 100.0;
        // With fewer colours than bars the last colour repeats: for five bars and two colours,
        // bars 1 to 4 share the second.
        QColor colour = m_colours.value(i, m_colours.isEmpty() ? QColor::fromRgb(theme::color::outline)
                                                               : m_colours.last());
        // A zero is a value too: every bar stands on a visible baseline, so an empty hour reads as none, not as
        // a missing bar.
        QColor base = colour;
        base.setAlphaF(std::max(0.35f, colour.alphaF()));
        p.setBrush(base);
        p.drawRect(QRectF(i * (w + m_gap), height() - kBaseline, w, kBaseline));
        // The baseline already covers this height. In a 40 px widget, values up to 5 look the same
        // as zero.
        if (h <= kBaseline)
            continue;
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(i * (w + m_gap), height() - h, w, h), m_radius, m_radius);
    }
}

ShareBar::ShareBar(int height, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareBar::setShare(qreal percent, const QColor& from, const QColor& to)
{
    m_percent = std::clamp<qreal>(percent, 0, 100);
    m_from = from;
    m_to = to;
    update();
}

void ShareBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal r = height() / 2.0;
    p.setBrush(QColor::fromRgb(theme::color::card));
    p.drawRoundedRect(rect(), r, r);
    const QRectF fill(0, 0, width() * m_percent / 100.0, height());
    // The gradient spans the fill, not the track, so the end colour shows at any share: 25 % of
    // 200 px reaches it at 50 px.
    QLinearGradient g(fill.topLeft(), fill.topRight());
    g.setColorAt(0, m_from);
    g.setColorAt(1, m_to);
    p.setBrush(g);
    p.drawRoundedRect(fill, r, r);
}

AvatarWidget::AvatarWidget(int diameter, QColor from, QColor to, QColor text, qreal fontPx, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_text(text)
    , m_fontPx(fontPx)
{
    setFixedSize(diameter, diameter);
}

void AvatarWidget::setLetter(const QString& letter)
{
    m_letter = letter;
    update();
}

void AvatarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::diagonalGradient(rect(), m_from, m_to));
    p.drawEllipse(rect());
    // The letter needs a pen again, since Qt draws no text with NoPen.
    p.setPen(m_text);
    p.setFont(theme::sans(m_fontPx, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, m_letter);
}

void clearLayout(QLayout* layout)
{
    // takeAt hands the item over to this loop, which must delete it. Widgets are deleted at once,
    // so a widget must not clear the layout it sits in from its own signal handler.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout itself, emptied just before. Spacers need
        // nothing more than this.
        delete item;
    }
}

SkeletonRows::SkeletonRows(AnimationDriver& driver, int rows, QList<qreal> shares, int rowHeight, QWidget* parent)
    : QWidget(parent)
    , m_driver(driver)
    , m_rows(rows)
    , m_shares(std::move(shares))
    , m_rowHeight(rowHeight)
{
    setFixedHeight(rows * rowHeight);
}

void SkeletonRows::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Subscribed only while visible, so hidden placeholders cause no repaints.
    m_tick = m_driver.subscribe([this](qint64 now) {
        m_ms = now;
        update();
    });
}

void SkeletonRows::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_tick.reset();
}

void SkeletonRows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int pad = 24;
    const qreal avail = width() - 2 * pad - 12.0 * std::max<qsizetype>(0, m_shares.size() - 1);
    // Shares adding up to less than 1 are not stretched: 0.3 and 0.2 fill half the row. The floor
    // also prevents a division by zero.
    const qreal total = std::max<qreal>(1.0, std::accumulate(m_shares.begin(), m_shares.end(), 0.0));
    for (int r = 0; r < m_rows; ++r) {
        const int y = r * m_rowHeight;
        qreal x = pad;
        for (qreal share : std::as_const(m_shares)) {
            // At 660 px wide, shares 2, 1, 1 leave 588 after padding and gaps. The first slot is
            // 294, its bar 264.6, and the next starts at 330.
            const qreal w = avail * share / total;
            theme::paintSkeleton(p, QRectF(x, y + m_rowHeight / 2.0 - 6, w * 0.9, 12), m_ms);
            x += w + 12;
        }
    }
}

Panel::Panel(QWidget* parent) : QWidget(parent) {}

void Panel::setLook(const QColor& fill, const QColor& border, qreal radius, bool dashed)
{
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    m_dashed = dashed;
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::paintPanel(p, rect(), m_fill, m_border, m_radius, m_dashed);
}

void PageBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient is laid over the whole widget rather than the exposed part, so a partial
    // repaint joins its surroundings.
    theme::paintPageGradient(p, rect());
}

} // namespace corvane

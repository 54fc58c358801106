/*
 * Turns the colour tokens into the look of the application: fonts, palette, style sheets and
 * painted shapes. apply() runs at start-up and loads the fonts first, because the font stacks
 * begin with the family names found while registering them. The paint functions leave the
 * painter's state as they found it and take the time as an argument, so they hold no animation
 * state. The style functions build a sheet from a look and set it on one widget, replacing the
 * sheet it had, so two of them on the same widget do not add up.
 */
#include "ui/theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadialGradient>
#include <QResource>

#include <cmath>
#include <mutex>

namespace corvane::theme {

QColor stateColour(StateTone tone) { return QColor::fromRgba(stateArgb(tone)); }

// Any alpha in the token itself is lost here, as alpha() reads only red, green and blue;
// stateColour() keeps it.
QColor stateTint(StateTone tone, qreal opacity) { return alpha(stateArgb(tone), opacity); }

QColor alpha(QRgb rgb, qreal opacity)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

// Takes the opacity as 0 to 255, where alpha() takes a fraction from 0 to 1.
QColor withAlpha(QRgb rgb, int alpha255)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlpha(alpha255);
    return c;
}

// Alpha is written as a fraction with three decimals: 128 of 255 becomes 0.502, and an opaque
// colour ends in 1.000.
QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Reads back what css() writes, and leaves any other form, such as a hex value or a colour name,
// to QColor's own parser.
QColor fromCss(const QString& text)
{
    if (!text.startsWith(u"rgba(") || !text.endsWith(u')'))
        return QColor(text);
    // Drops the five characters of "rgba(" and the closing bracket: "rgba(1,2,3,0.5)" has 15
    // characters, so 9 are kept, "1,2,3,0.5". A part that is not a number reads as 0, while a
    // wrong count of parts gives an invalid colour.
    const QStringList parts = text.mid(5, text.size() - 6).split(u',');
    if (parts.size() != 4)
        return {};
    QColor c(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
    c.setAlphaF(float(parts[3].trimmed().toDouble()));
    return c;
}

// Only the text after the last dash counts, so "ok" and "badge-ok" give the same tone. The match
// is case-sensitive, and an empty or unrecognised name is Neutral.
Tone toneFromName(QStringView name)
{
    const qsizetype dash = name.lastIndexOf(u'-');
    const QStringView tail = dash >= 0 ? name.mid(dash + 1) : name;
    if (tail == u"ok" || tail == u"success")
        return Tone::Ok;
    if (tail == u"error")
        return Tone::Error;
    if (tail == u"warning")
        return Tone::Warning;
    if (tail == u"info")
        return Tone::Info;
    if (tail == u"unknown")
        return Tone::Unknown;
    return Tone::Neutral;
}

static QRgb toneRgb(Tone tone)
{
    switch (tone) {
    case Tone::Ok: return color::secondary;
    case Tone::Error: return color::error;
    case Tone::Warning: return color::warning;
    case Tone::Info: return color::accentLight;
    case Tone::Neutral: return color::outline;
    case Tone::Unknown: return color::outlineVariant;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return color::outline;
}

// Neutral and Unknown share one fixed set and look the same on a badge. Each other tone derives
// its three colours from a single token, at full strength, 10% and 20%.
ToneColours badgeColours(Tone tone)
{
    if (tone == Tone::Neutral || tone == Tone::Unknown)
        return {QColor::fromRgb(color::outline), alpha(color::buttonBorder, 0.5), QColor::fromRgb(color::outlineVariant)};
    const QRgb c = toneRgb(tone);
    return {QColor::fromRgb(c), alpha(c, 0.10), alpha(c, 0.20)};
}

// Unlike badges, banners tint every tone from its own token, so Neutral and Unknown differ here.
ToneColours bannerColours(Tone tone)
{
    const QRgb c = toneRgb(tone);
    return {QColor::fromRgb(c), alpha(c, 0.08), alpha(c, 0.20)};
}

QColor dotColour(Tone tone) { return QColor::fromRgb(toneRgb(tone)); }

// Family names as registered by the bundled files; remembered so the stacks can put them first.
struct Families {
    // These defaults stand when a font file is absent or fails to register.
    QString sans = QStringLiteral("Geist");
    QString display = QStringLiteral("Mochiy Pop One");
};
static Families& families()
{
    static Families f; // written once, by loadFonts(), before any view exists
    return f;
}

// A font stored unpacked is handed over where it lies in the program's image; by file name, the database and
// each face read into memory would hold a copy apiece.
static int addBundledFont(const QString& path)
{
    const QResource resource(path);
    // The same failure value that QFontDatabase returns, so callers need only test for a negative
    // id.
    if (!resource.isValid())
        return -1;
    // Compressed bytes cannot be used in place, so they are unpacked into an array that owns its
    // memory.
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFontFromData(resource.uncompressedData());
    // fromRawData() copies nothing and does not own the bytes, so they must outlive every use of
    // the font.
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
}

static void registerFonts()
{
    // Each file that registers overwrites the family name, so the last one to succeed decides it,
    // and a failed file leaves the earlier name in place.
    for (const char* file : {":/fonts/Geist-Regular.ttf", ":/fonts/Geist-Medium.ttf", ":/fonts/Geist-SemiBold.ttf"}) {
        const int id = addBundledFont(QString::fromLatin1(file));
        // The list is tested as well as the id, because constFirst() must not be called on an
        // empty list.
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            families().sans = QFontDatabase::applicationFontFamilies(id).constFirst();
    }
    const int display = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/mochiy-pop-one-latin-400-normal.woff"));
    if (display >= 0 && !QFontDatabase::applicationFontFamilies(display).isEmpty())
        families().display = QFontDatabase::applicationFontFamilies(display).constFirst();
}

// Must have returned before sans() or display() is used: they read the family names without a
// lock.
void loadFonts()
{
    // From whichever thread comes first (the program reads them on a worker while it starts); a second caller
    // waits until they are in.
    static std::once_flag once;
    std::call_once(once, registerFonts);
}

// The families are tried in the order given; the style hint guides Qt's choice when none of them
// is available.
static QFont makeFont(const QStringList& stack, qreal px, QFont::Weight weight, QFont::StyleHint hint)
{
    QFont f;
    f.setFamilies(stack);
    f.setStyleHint(hint);
    // Rounds to whole pixels, 12.5 to 13, and never goes below 1, since Qt refuses a pixel size of
    // zero or less: 0.3 rounds to 0 and is raised to 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setWeight(weight);
    return f;
}

QFont sans(qreal px, QFont::Weight weight)
{
    return makeFont({families().sans, QStringLiteral("Inter"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")},
                    px, weight, QFont::SansSerif);
}

// registerFonts() loads no monospaced face, so the result depends on what else is available, with
// the hint as the last resort.
QFont mono(qreal px, QFont::Weight weight)
{
    return makeFont({QStringLiteral("JetBrains Mono"), QStringLiteral("DejaVu Sans Mono")}, px, weight, QFont::Monospace);
}

// The sans family comes second, so it also supplies characters that the display face lacks.
QFont display(qreal px) { return makeFont({families().display, families().sans}, px, QFont::Normal, QFont::SansSerif); }

// The numbered places are filled in one pass and may repeat: %5 is both the scroll bar handle and
// the border of a line edit. The invalid rule weighs the same as the focus rule and wins by coming
// later, so a focused field with bad input keeps the error border. A change of the "invalid"
// property shows only once the widget is polished again.
QString styleSheet()
{
    return QStringLiteral(
               "QWidget { color: %1; }"
               "QToolTip { background: %2; color: %3; border: 1px solid %4; padding: 4px 8px; }"
               "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
               "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0; }"
               "QScrollBar::handle { background: %5; border-radius: 3px; min-height: 24px; min-width: 24px; }"
               "QScrollBar::handle:hover { background: %6; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QScrollArea { background: transparent; border: none; }"
               "QLineEdit { background: %7; color: %3; border: 1px solid %5; border-radius: 8px; padding: 8px 12px;"
               " selection-background-color: %8; }"
               "QLineEdit:focus { border-color: %8; }"
               "QLineEdit[invalid=\"true\"] { border-color: %9; }")
        .arg(css(QColor::fromRgb(color::bodyText)), css(QColor::fromRgb(color::card)),
             css(QColor::fromRgb(color::onSurface)), css(QColor::fromRgb(color::buttonBorder)),
             css(QColor::fromRgb(color::outlineVariant)), css(QColor::fromRgb(color::outline)),
             css(QColor::fromRgb(color::inputBackground)), css(QColor::fromRgb(color::accent)),
             css(QColor::fromRgb(color::error)));
}

void apply(QApplication& app)
{
    loadFonts();
    QApplication::setFont(sans(kBaseFontPx));
    // Starts from the current palette, so roles not set below keep their values.
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(color::background));
    pal.setColor(QPalette::Base, QColor::fromRgb(color::inputBackground));
    pal.setColor(QPalette::AlternateBase, QColor::fromRgb(color::card));
    pal.setColor(QPalette::WindowText, QColor::fromRgb(color::bodyText));
    pal.setColor(QPalette::Text, QColor::fromRgb(color::onSurface));
    pal.setColor(QPalette::ButtonText, QColor::fromRgb(color::onSurface));
    pal.setColor(QPalette::Button, QColor::fromRgb(color::card));
    pal.setColor(QPalette::Highlight, QColor::fromRgb(color::accent));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgb(color::outlineVariant));
    pal.setColor(QPalette::Link, QColor::fromRgb(color::accentLight));
    pal.setColor(QPalette::ToolTipBase, QColor::fromRgb(color::card));
    pal.setColor(QPalette::ToolTipText, QColor::fromRgb(color::onSurface));
    QApplication::setPalette(pal);
    app.setStyleSheet(styleSheet());
}

// Shared by badgeSize() and paintBadge(), so that the measured badge and the painted one agree.
static constexpr qreal kBadgePadX = 10, kBadgePadY = 2, kBadgeIconGap = 5, kBadgeIcon = 12;

QSizeF badgeSize(const QString& text, bool withIcon)
{
    // Must be the font paintBadge() draws with, or the text would not fit the measured width.
    const QFontMetricsF fm(sans(11, QFont::DemiBold));
    // A text 40 px wide gives 40 + 20 = 60, and 77 with an icon and its gap. The extra 2 in the
    // height below leaves room for the border at top and bottom.
    const qreal w = fm.horizontalAdvance(text) + 2 * kBadgePadX + (withIcon ? kBadgeIcon + kBadgeIconGap : 0);
    return {std::ceil(w), std::ceil(fm.height() + 2 * kBadgePadY + 2)};
}

void paintBadge(QPainter& p, const QRectF& rect, Tone tone, const QString& text, const QPixmap* icon)
{
    const ToneColours c = badgeColours(tone);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 px border on pixel centres, which keeps it sharp and inside
    // the rectangle.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.background);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    qreal x = rect.left() + kBadgePadX;
    if (icon && !icon->isNull()) {
        // The source is the whole pixmap in its own pixels, so one of any resolution is scaled
        // into the 12 px square.
        p.drawPixmap(QRectF(x, rect.center().y() - kBadgeIcon / 2, kBadgeIcon, kBadgeIcon), *icon, icon->rect());
        x += kBadgeIcon + kBadgeIconGap;
    }
    p.setPen(c.text);
    p.setFont(sans(11, QFont::DemiBold));
    // The text may run up to the right edge, padding included; it starts at the left padding when
    // there is no icon.
    p.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

// The glow goes down first and the solid dot covers its middle. A glow radius of zero or less
// paints the dot alone.
void paintGlowDot(QPainter& p, QPointF centre, qreal diameter, const QColor& colour, qreal glowRadius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (glowRadius > 0) {
        const qreal outer = diameter / 2 + glowRadius;
        QRadialGradient g(centre, outer);
        QColor inner = colour;
        inner.setAlphaF(0.53f * colour.alphaF());
        // Keeps the red, green and blue of the dot, so only the opacity changes along the fade.
        QColor clear = colour;
        clear.setAlpha(0);
        // The fade starts at the rim of the dot: a diameter of 8 with a glow of 6 gives an outer
        // radius of 10 and a first stop at 0.4.
        g.setColorAt(diameter / 2 / outer, inner);
        g.setColorAt(1, clear);
        p.setBrush(g);
        p.drawEllipse(centre, outer, outer);
    }
    p.setBrush(colour);
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    p.restore();
}

// Neutral borrows the colour of Unknown, and neither of them glows even when asked to.
void paintDot(QPainter& p, QPointF centre, qreal diameter, Tone tone, bool glow)
{
    const bool glows = glow && tone != Tone::Unknown && tone != Tone::Neutral;
    paintGlowDot(p, centre, diameter, dotColour(tone == Tone::Neutral ? Tone::Unknown : tone), glows ? 6 : 0);
}

// A triangle wave that starts at 1, falls to `low` at half the period and climbs back. With a
// period of 1000 and a low of 0.35, 250 ms gives 0.675 and 500 ms gives 0.35. The period must not
// be zero, and a negative time would push the result above 1.
qreal pulse(qint64 ms, int period, qreal low)
{
    const qreal t = qreal(ms % period) / period;
    const qreal k = t < 0.5 ? t * 2 : (1 - t) * 2;
    return 1 - (1 - low) * k;
}

qreal loadingDotOpacity(qint64 ms) { return pulse(ms, timing::kDotPulseMs, 0.35); }

void paintLoadingDot(QPainter& p, QPointF centre, qreal diameter, qint64 ms)
{
    QColor c = QColor::fromRgb(color::primary);
    c.setAlphaF(float(loadingDotOpacity(ms)));
    paintGlowDot(p, centre, diameter, c, 0);
}

void paintSkeleton(QPainter& p, const QRectF& rect, qint64 ms)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = qreal(ms % timing::kSkeletonMs) / timing::kSkeletonMs;
    // The highlight travels from beyond the left edge to beyond the right one.
    const qreal span = rect.width();
    // For a rectangle from 0 to 100 the band starts at -100, fills the rectangle halfway through
    // the period and ends at 100. It lies outside at both ends, so the restart causes no visible
    // jump.
    const qreal x = rect.left() - span + t * 2 * span;
    QLinearGradient g(QPointF(x, 0), QPointF(x + span, 0));
    g.setColorAt(0, QColor::fromRgb(color::card));
    g.setColorAt(0.5, QColor::fromRgb(color::line));
    g.setColorAt(1, QColor::fromRgb(color::card));
    // Beyond the band the end colour carries on, so the rest of the rectangle is filled with the
    // card colour.
    g.setSpread(QGradient::PadSpread);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect, 6, 6);
    p.restore();
}

void paintPanel(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius, bool dashed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(border, 1);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    // A fully transparent border turns the pen off; the half-pixel inset below stays, so the fill
    // keeps its size either way.
    p.setPen(border.alpha() ? pen : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

// An error outranks hovering, so a failed row looks the same under the pointer.
void paintDeployRow(QPainter& p, const QRectF& rect, bool hovered, bool error)
{
    if (error)
        paintPanel(p, rect, alpha(color::error, 0.04), alpha(color::error, 0.15), 8);
    else if (hovered)
        paintPanel(p, rect, alpha(color::line, 0.8), QColor::fromRgb(color::buttonBorder), 8);
    else
        paintPanel(p, rect, alpha(color::card, 0.6), QColor::fromRgb(color::line), 8);
}

void paintMetricCard(QPainter& p, const QRectF& rect)
{
    paintPanel(p, rect, alpha(color::card, 0.8), QColor::fromRgb(color::line), 12);
}

void paintAlertBanner(QPainter& p, const QRectF& rect, Tone tone)
{
    const ToneColours c = bannerColours(tone);
    paintPanel(p, rect, c.background, c.border, 8);
}

// The radius is the diagonal, 500 for a rectangle of 300 by 400, so the opposite corner lies
// exactly at the last stop. The colour is already the plain background from 60% on, here 300 px
// from the top right corner.
void paintPageGradient(QPainter& p, const QRectF& rect)
{
    QRadialGradient g(rect.topRight(), std::hypot(rect.width(), rect.height()));
    g.setColorAt(0, QColor::fromRgb(color::surfaceContainerLow));
    g.setColorAt(0.6, QColor::fromRgb(color::background));
    g.setColorAt(1, QColor::fromRgb(color::background));
    p.fillRect(rect, g);
}

// The end points are the corners of `rect` in painter coordinates, so the gradient fits only a
// shape drawn at that place.
QLinearGradient diagonalGradient(const QRectF& rect, const QColor& from, const QColor& to)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// Stacks eight faint rounded rectangles from the largest to the smallest. They overlap most
// towards the middle, which makes the edge fade out. The area under `rect` is darkened too, so the
// shadow has to be painted before the body it belongs to.
void paintShadow(QPainter& p, const QRectF& rect, qreal radius, qreal offsetY, qreal spread, qreal opacity)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int steps = 8;
    for (int i = steps; i >= 1; --i) {
        // With a spread of 16 the first layer reaches 8 px past each side and the last one 1 px.
        // The corner radius grows by the same amount, so the outlines stay parallel.
        const qreal grow = spread * i / steps;
        // An opacity of 0.4 gives each layer an alpha of 11. The fraction is cut off, so an
        // opacity below about 0.035 paints nothing.
        p.setBrush(QColor(0, 0, 0, int(255 * opacity / steps * 0.9)));
        p.drawRoundedRect(rect.translated(0, offsetY).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2),
                          radius + grow / 2, radius + grow / 2);
    }
    p.restore();
}

void paintSpinner(QPainter& p, const QRectF& rect, const QColor& colour, qint64 ms, qreal width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half the stroke width inwards, as the pen is centred on the outline and would otherwise
    // spill over the rectangle.
    const QRectF r = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QColor track = colour;
    track.setAlphaF(0.25f * colour.alphaF());
    p.setPen(QPen(track, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The 90 degrees
    // added put the start at the top, and the negative term turns it clockwise: a quarter of the
    // period in, the sum is 0, at three o'clock. The arc then runs 100 degrees clockwise from
    // there.
    const int start = int(-360.0 * (ms % timing::kSpinTurnMs) / timing::kSpinTurnMs * 16) + 90 * 16;
    p.drawArc(r, start, -100 * 16);
    p.restore();
}

static QString rgb(QRgb token)
{
    return css(QColor::fromRgb(token));
}

namespace panel {
PanelLook unfoldedDetail()
{
    return {alpha(color::surfaceContainerLow, 0.4), QColor::fromRgb(color::line), PanelLook::Edge::Bottom};
}
PanelLook unfoldedCard()
{
    return {alpha(color::background, 0.6), QColor::fromRgb(color::line), PanelLook::Edge::Bottom, 12};
}
PanelLook stickyHeader()
{
    return {alpha(color::background, 0.8), QColor::fromRgb(color::line), PanelLook::Edge::Bottom};
}
// The transparent fill makes stylePanel() leave the background out, so only the line is drawn.
PanelLook headerRule()
{
    return {Qt::transparent, QColor::fromRgb(color::line), PanelLook::Edge::Bottom};
}
PanelLook counter(int radius)
{
    return {QColor::fromRgb(color::surfaceContainerLow), QColor::fromRgb(color::line), PanelLook::Edge::All,
            radius};
}
PanelLook alert()
{
    return {alpha(color::error, 0.06), alpha(color::error, 0.25), PanelLook::Edge::All, 12};
}
PanelLook dialogCard()
{
    return {QColor::fromRgb(color::card), QColor::fromRgb(color::buttonBorder), PanelLook::Edge::All, 16};
}
PanelLook shellBanner()
{
    return {QColor::fromRgb(color::bannerFill), QColor::fromRgb(color::bannerLine), PanelLook::Edge::Bottom};
}
// The final value rounds just the top corners, which leaves the ruled bottom edge straight.
PanelLook sectionHeader()
{
    return {alpha(color::surfaceContainerLow, 0.5), QColor::fromRgb(color::line), PanelLook::Edge::Bottom, 15,
            true};
}
} // namespace panel

void stylePanel(QWidget* widget, const PanelLook& look)
{
    // Without an object name the rule names the class without its namespace, as the views wrote it by hand.
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    // An object name has to be set before this call and stay the same, as its present value is
    // written into the selector.
    const QString selector = widget->objectName().isEmpty() ? className.mid(className.lastIndexOf(u':') + 1)
                                                            : u'#' + widget->objectName();
    QString rules;
    if (look.fill.alpha()) rules += QStringLiteral(" background: %1;").arg(css(look.fill));
    // Any edge other than these two gets no border rule, and the border colour is then unused.
    if (look.edge == PanelLook::Edge::All)
        rules += QStringLiteral(" border: 1px solid %1;").arg(css(look.border));
    else if (look.edge == PanelLook::Edge::Bottom)
        rules += QStringLiteral(" border-bottom: 1px solid %1;").arg(css(look.border));
    if (look.radius > 0 && look.topCornersOnly)
        rules +=
            QStringLiteral(" border-top-left-radius: %1px; border-top-right-radius: %1px;").arg(look.radius);
    else if (look.radius > 0)
        rules += QStringLiteral(" border-radius: %1px;").arg(look.radius);
    widget->setStyleSheet(selector + QStringLiteral(" {") + rules + QStringLiteral(" }"));
}

// An invalid colour clears the widget's own sheet entirely, not just the background.
void styleFill(QWidget* widget, const QColor& colour)
{
    widget->setStyleSheet(colour.isValid() ? QStringLiteral("background: %1;").arg(css(colour)) : QString());
}

void styleText(QWidget* widget, const QColor& colour, int px)
{
    // The application style sheet sets a text colour; a local one wins over it. Setting one restyles the
    // widget even when it is the same, so an unchanged look is left alone.
    QString sheet = QStringLiteral("color: %1;").arg(css(colour));
    // A size of zero or less leaves the font size to the other style rules.
    if (px > 0) sheet += QStringLiteral(" font-size: %1px;").arg(px);
    if (widget->styleSheet() == sheet) return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
    widget->setStyleSheet(sheet);
}

namespace chip {
// Both alphas replace the one in `colour`, while the text keeps the colour exactly as given.
ChipLook tinted(const QColor& colour, qreal fillAlpha, qreal borderAlpha, int radius, int padY, int padX)
{
    QColor fill = colour, border = colour;
    fill.setAlphaF(float(fillAlpha));
    border.setAlphaF(float(borderAlpha));
    return {colour, fill, border, radius, padY, padX};
}
// The transparent border makes styleChip() leave the border rule out.
ChipLook state(const QColor& text, const QColor& background, int padY, int padX)
{
    return {text, background, Qt::transparent, 4, padY, padX};
}
} // namespace chip

void styleChip(QLabel* label, const ChipLook& look)
{
    // Colours from the logic modules' tables may be missing; a missing one is left out, as Qt drops an empty
    // rule.
    QString sheet;
    if (look.text.isValid()) sheet += QStringLiteral("color: %1; ").arg(css(look.text));
    if (look.fill.isValid()) sheet += QStringLiteral("background: %1; ").arg(css(look.fill));
    // Removes the space after the last rule; with both colours missing the sheet is empty and this
    // does nothing.
    sheet.chop(1);
    if (look.border.isValid() && look.border.alpha())
        sheet += QStringLiteral(" border: 1px solid %1;").arg(css(look.border));
    sheet += QStringLiteral(" border-radius: %1px;").arg(look.radius);
    // Vertical padding comes first, as in CSS; when both are zero the rule is left out.
    if (look.padY || look.padX) sheet += QStringLiteral(" padding: %1px %2px;").arg(look.padY).arg(look.padX);
    // Setting even an equal sheet restyles the label; chips are set again on every in-place refresh.
    if (label->styleSheet() != sheet)
        label->setStyleSheet(sheet);
}

// The sheet is set without comparing it to the present one, so each call restyles the field.
void styleInput(QWidget* field, InputLook look)
{
    QString sheet;
    switch (look) {
    case InputLook::Filter:
        sheet = QStringLiteral(
                    "QLineEdit { background: %1; border: 1px solid %2; padding: 5px 8px; border-radius: 6px;"
                    " font-size: 12px; }")
                    .arg(css(alpha(color::line, 0.5)), rgb(color::buttonBorder));
        break;
    // These two share one sheet; Focused adds a pixel of padding above and below and an accent
    // border while the field has the focus.
    case InputLook::FormField:
    case InputLook::Focused:
        sheet =
            QStringLiteral(
                "QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: %3; }")
                .arg(rgb(color::card), rgb(color::buttonBorder),
                     look == InputLook::Focused ? QStringLiteral("7px 10px") : QStringLiteral("6px 10px"));
        if (look == InputLook::Focused)
            sheet += QStringLiteral("QLineEdit:focus { border-color: %1; }").arg(rgb(color::accent));
        break;
    // Has no selector, so the rules also reach child widgets of the field.
    case InputLook::Dialog:
        sheet = QStringLiteral(
                    "background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 7px 10px;")
                    .arg(rgb(color::inputBackground), rgb(color::onSurface), rgb(color::line));
        break;
    // Bound to the object name, which must therefore be set on the field before the call.
    case InputLook::Search:
        sheet = QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; padding: 6px "
                               "10px; color: %4; }")
                    .arg(field->objectName(), rgb(color::inputBackground),
                         css(alpha(color::outlineVariant, 0.3)), rgb(color::onSurface));
        break;
    case InputLook::Bare:
        sheet = QStringLiteral(
            "QLineEdit { background: transparent; border: none; padding: 4px 0; font-size: 14px; }");
        break;
    // Replaces only the border; padding, corners and colours still come from the application
    // sheet.
    case InputLook::Rename:
        sheet = QStringLiteral("QLineEdit { border: 1px solid %1; }").arg(rgb(color::accent));
        break;
    }
    field->setStyleSheet(sheet);
}

// Set on the host, so it reaches every line edit and combo box inside, including those added
// later. A sheet on a field itself wins over it.
void styleFormFields(QWidget* host)
{
    host->setStyleSheet(
        QStringLiteral("QLineEdit, QComboBox { background: %1; border: 1px solid %2; border-radius: 8px;"
                       " padding: 8px 12px; color: %3; font-size: 13px; }")
            .arg(rgb(color::background), rgb(color::line), rgb(color::onSurface)));
}

// The application sheet has no rule for this class, so the selection and focus colours are given
// here as well.
void styleTextArea(QPlainTextEdit* area)
{
    area->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 4px 6px; selection-background-color: %4; }"
                       "QPlainTextEdit:focus { border-color: %4; }")
            .arg(rgb(color::inputBackground), rgb(color::onSurface), rgb(color::outlineVariant),
                 rgb(color::accent)));
}

void styleMenu(QMenu* menu)
{
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; min-width: 200px; }"
                                       "QMenu::item:selected { color: %3; background: %4; }")
                            .arg(rgb(color::card), rgb(color::onSurface), rgb(color::accentLight),
                                 css(alpha(color::accent, 0.1))));
}

void styleSmallCheckBox(QCheckBox* box)
{
    box->setStyleSheet(QStringLiteral("QCheckBox { color: %1; font-size: 11px; }").arg(rgb(color::slate)));
}

void styleTransparentArea(QAbstractScrollArea* area)
{
    // Setting a sheet restyles everything inside, even when it is the same one: an area styled before its content
    // came in is left alone.
    const QString sheet = QStringLiteral("QAbstractScrollArea, QAbstractScrollArea > QWidget { background: transparent; }");
    if (area->styleSheet() != sheet)
        area->setStyleSheet(sheet);
}

} // namespace corvane::theme

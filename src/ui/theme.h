// The one dark theme: colour tokens, fonts, the named styles as painter helpers, the application style sheet.
// Views name a style ("badge-ok", "metric-card") and never repeat its colours.
#pragma once

#include "core/colours.h"
#include "core/statecolours.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QApplication;
class QPixmap;
class QWidget;
class QLabel;
class QLineEdit;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QCheckBox;
class QAbstractScrollArea;

namespace corvane::theme {

// The colour at the given opacity.
QColor alpha(QRgb rgb, qreal opacity);
// The colour with an 8-bit alpha, for the looks specified as 0-255.
QColor withAlpha(QRgb rgb, int alpha255);
QString css(const QColor& colour); // "rgba(r,g,b,a)" for style sheets
// The other way: "rgba(r,g,b,a)" or "#rrggbb" as a colour (for the logic modules' colour tables).
QColor fromCss(const QString& text);

enum class Tone { Ok, Error, Warning, Info, Neutral, Unknown };

// "badge-ok", "dot-error", "alert-banner--warning", or a bare "ok"/"error"/...; anything else is Neutral.
Tone toneFromName(QStringView name);

struct ToneColours {
    QColor text;
    QColor background;
    QColor border;
};
ToneColours badgeColours(Tone tone);
ToneColours bannerColours(Tone tone);
QColor dotColour(Tone tone);
// The one state→colour table (core/statecolours.h) as colours, for every view that shows a state.
QColor stateColour(StateTone tone);
QColor stateTint(StateTone tone, qreal opacity);

// Fonts: loaded once from the bundled files, from any thread; the stacks fall back to the system's faces.
void loadFonts();
QFont sans(qreal px, QFont::Weight weight = QFont::Normal);
QFont mono(qreal px, QFont::Weight weight = QFont::Normal);
QFont display(qreal px);
inline constexpr qreal kBaseFontPx = 13;

// Base font, palette and the style sheet (scroll bars, inputs, tool tips) for the whole program.
void apply(QApplication& app);
QString styleSheet();

// Named styles as painters. Times are monotonic milliseconds, so every animated style shares one clock.
QSizeF badgeSize(const QString& text, bool withIcon);
void paintBadge(QPainter& p, const QRectF& rect, Tone tone, const QString& text, const QPixmap* icon = nullptr);
void paintDot(QPainter& p, QPointF centre, qreal diameter, Tone tone, bool glow = true);
void paintGlowDot(QPainter& p, QPointF centre, qreal diameter, const QColor& colour, qreal glowRadius);
// Triangle wave 1 → low → 1 over `periodMs`.
qreal pulse(qint64 ms, int periodMs, qreal low);
qreal loadingDotOpacity(qint64 ms);
void paintLoadingDot(QPainter& p, QPointF centre, qreal diameter, qint64 ms);
void paintSkeleton(QPainter& p, const QRectF& rect, qint64 ms);
void paintDeployRow(QPainter& p, const QRectF& rect, bool hovered, bool error);
void paintMetricCard(QPainter& p, const QRectF& rect);
void paintAlertBanner(QPainter& p, const QRectF& rect, Tone tone);
void paintPageGradient(QPainter& p, const QRectF& rect);
// A fill from `from` at the top-left corner of `rect` to `to` at its bottom-right (avatars, tiles, badges).
QLinearGradient diagonalGradient(const QRectF& rect, const QColor& from, const QColor& to);
void paintPanel(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius,
                bool dashed = false);
// A soft drop shadow approximated by stacked translucent rounded rectangles (no blur pass at paint time).
void paintShadow(QPainter& p, const QRectF& rect, qreal radius, qreal offsetY, qreal spread, qreal opacity);
// The spinner ring used by buttons and badges: one turn per second.
void paintSpinner(QPainter& p, const QRectF& rect, const QColor& colour, qint64 ms, qreal width = 2);

// Named looks for the widgets Qt draws itself. Each one is the only place its style sheet is written; a view
// names the look and never a colour rule of its own.
struct PanelLook {
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    enum class Edge { None, All, Bottom } edge = Edge::None;
    int radius = 0;
    bool topCornersOnly = false;
};
namespace panel {
PanelLook unfoldedDetail();    // a list row's detail under it: a faint fill, a line beneath
PanelLook unfoldedCard();      // the same for a card grid: deeper fill, rounded
PanelLook stickyHeader();      // a view's header over scrolled content
PanelLook headerRule();        // only the line under a header
PanelLook counter(int radius); // a small raised chip holding a dot or a count
PanelLook alert();             // an error banner
PanelLook dialogCard();
PanelLook shellBanner();   // the thin strip under the title bar (demo, update)
PanelLook sectionHeader(); // a section panel's heading strip
} // namespace panel
// Fills the widget (matched by its object name, or its class when it has none) with the look.
void stylePanel(QWidget* widget, const PanelLook& look);
// A plain fill: dividers, rules, the coloured edge of a card; an invalid colour clears it.
void styleFill(QWidget* widget, const QColor& colour);

// Text drawn by Qt in one colour; `px` > 0 also sets its size.
void styleText(QWidget* widget, const QColor& colour, int px = 0);

// A label drawn as a rounded chip or badge.
struct ChipLook {
    QColor text;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent; // transparent: no border
    int radius = 4;
    int padY = 2;
    int padX = 6;
};
namespace chip {
// The tone's colour on its own faint tint with a faint border.
ChipLook tinted(const QColor& colour, qreal fillAlpha, qreal borderAlpha, int radius, int padY, int padX);
// A state's chip from a logic module's text and background colours, no border.
ChipLook state(const QColor& text, const QColor& background, int padY, int padX);
} // namespace chip
void styleChip(QLabel* label, const ChipLook& look);

// Text fields. The program's base field look comes from the application style; these are the variants.
enum class InputLook {
    Filter,    // a list's small filter box on a raised bar
    FormField, // a field inside an inline form on a card
    Focused,   // a form field that shows its focus ring
    Dialog,    // a field in a dialog on the page colour
    Search,    // the history search
    Bare,      // no frame at all: the text alone on its host
    Rename,    // the canvas's inline rename, always outlined in the accent
};
void styleInput(QWidget* field, InputLook look);
// A multi-line field with the base field look.
void styleTextArea(QPlainTextEdit* area);
// Every field and choice box inside `host` in the card form look.
void styleFormFields(QWidget* host);
void styleMenu(QMenu* menu);
void styleSmallCheckBox(QCheckBox* box);
// Clears a scroll area's own background so the page shows through.
void styleTransparentArea(QAbstractScrollArea* area);

namespace timing {
inline constexpr int kSpinTurnMs = 1000;
inline constexpr int kPulseMs = 2000;
inline constexpr int kDotPulseMs = 1200;
inline constexpr int kSkeletonMs = 1500;
} // namespace timing

} // namespace corvane::theme

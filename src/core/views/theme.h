// The one dark theme: colour tokens, fonts, the named styles as painter helpers, the application style sheet.
// Views name a style ("badge-ok", "metric-card") and never repeat its colours.
#pragma once

#include "core/statecolours.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QApplication;
class QPixmap;

namespace corvane::theme {

// Colour tokens.
namespace color {
inline constexpr QRgb background = 0xff0e141a;
inline constexpr QRgb surfaceContainerLow = 0xff161c22;
inline constexpr QRgb surface0 = 0xff0f172a;
inline constexpr QRgb surface1 = 0xff111827;
inline constexpr QRgb surface2 = 0xff1e293b;
inline constexpr QRgb surface3 = 0xff263347;
inline constexpr QRgb onBackground = 0xffdde3eb;
inline constexpr QRgb onSurface = 0xffdde3eb;
inline constexpr QRgb onSurfaceVariant = 0xffc6c6cd;
inline constexpr QRgb onSurfaceMuted = 0xff475569;
inline constexpr QRgb primary = 0xffbec6e0;
inline constexpr QRgb primaryDark = 0xff6366f1;
inline constexpr QRgb secondary = 0xff4ae176;
inline constexpr QRgb success = 0xff22c55e;
inline constexpr QRgb warning = 0xfff59e0b;
inline constexpr QRgb error = 0xffffb4ab;
inline constexpr QRgb info = 0xff3b82f6;
inline constexpr QRgb border = 0xff1e293b;
inline constexpr QRgb borderStrong = 0xff334155;
inline constexpr QRgb outline = 0xff909097;
inline constexpr QRgb outlineVariant = 0xff45464d;
inline constexpr QRgb vercel = 0xffe2e8f0;
inline constexpr QRgb render = 0xff22c55e;
inline constexpr QRgb resend = 0xff818cf8;
inline constexpr QRgb koyeb = 0xfff97316;
// Further colours.
inline constexpr QRgb accent = 0xff818cf8;
inline constexpr QRgb accentLight = 0xffbdc2ff;
inline constexpr QRgb card = 0xff1a2026;
inline constexpr QRgb line = 0xff242b31;
inline constexpr QRgb buttonBorder = 0xff2f353c;
inline constexpr QRgb inputBackground = 0xff080f14;
inline constexpr QRgb page = 0xff0a0f16;
inline constexpr QRgb bodyText = 0xffc6c6cd;
} // namespace color

// The colour at the given opacity.
QColor alpha(QRgb rgb, qreal opacity);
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

// Fonts: loaded once from the bundled files; the stacks fall back to the system's faces.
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
void paintPanel(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border, qreal radius,
                bool dashed = false);
// A soft drop shadow approximated by stacked translucent rounded rectangles (no blur pass at paint time).
void paintShadow(QPainter& p, const QRectF& rect, qreal radius, qreal offsetY, qreal spread, qreal opacity);
// The spinner ring used by buttons and badges: one turn per second.
void paintSpinner(QPainter& p, const QRectF& rect, const QColor& colour, qint64 ms, qreal width = 2);

namespace timing {
inline constexpr int kSpinTurnMs = 1000;
inline constexpr int kPulseMs = 2000;
inline constexpr int kDotPulseMs = 1200;
inline constexpr int kSkeletonMs = 1500;
} // namespace timing

} // namespace corvane::theme

// The program's colours by name (0xAARRGGBB), the one place a colour value is written. Header-only so the
// logic modules that hand colours to views (state tables, canvas styles, provider figures) name them too.
#pragma once

#include <QString>

namespace corvane::theme::color {
inline constexpr quint32 background = 0xff0e141a;
inline constexpr quint32 surfaceContainerLow = 0xff161c22;
inline constexpr quint32 surface0 = 0xff0f172a;
inline constexpr quint32 surface1 = 0xff111827;
inline constexpr quint32 surface2 = 0xff1e293b;
inline constexpr quint32 surface3 = 0xff263347;
inline constexpr quint32 onBackground = 0xffdde3eb;
inline constexpr quint32 onSurface = 0xffdde3eb;
inline constexpr quint32 onSurfaceVariant = 0xffc6c6cd;
inline constexpr quint32 onSurfaceMuted = 0xff475569;
inline constexpr quint32 primary = 0xffbec6e0;
inline constexpr quint32 primaryDark = 0xff6366f1;
inline constexpr quint32 secondary = 0xff4ae176;
inline constexpr quint32 success = 0xff22c55e;
inline constexpr quint32 warning = 0xfff59e0b;
inline constexpr quint32 error = 0xffffb4ab;
inline constexpr quint32 info = 0xff3b82f6;
inline constexpr quint32 border = 0xff1e293b;
inline constexpr quint32 borderStrong = 0xff334155;
inline constexpr quint32 outline = 0xff909097;
inline constexpr quint32 outlineVariant = 0xff45464d;
inline constexpr quint32 vercel = 0xffe2e8f0;
inline constexpr quint32 render = 0xff22c55e;
inline constexpr quint32 resend = 0xff818cf8;
inline constexpr quint32 koyeb = 0xfff97316;
// Further colours.
inline constexpr quint32 accent = 0xff818cf8;
inline constexpr quint32 accentLight = 0xffbdc2ff;
inline constexpr quint32 card = 0xff1a2026;
inline constexpr quint32 line = 0xff242b31;
inline constexpr quint32 buttonBorder = 0xff2f353c;
inline constexpr quint32 inputBackground = 0xff080f14;
inline constexpr quint32 page = 0xff0a0f16;
inline constexpr quint32 bodyText = 0xffc6c6cd;
// Plain ends, for scrims, shadows and faint light strokes at an opacity.
inline constexpr quint32 white = 0xffffffff;
inline constexpr quint32 black = 0xff000000;
// Hover and pressed shades of the accents.
inline constexpr quint32 primaryHover = 0xffd0d6ea;
inline constexpr quint32 secondaryHover = 0xff5cf087;
inline constexpr quint32 errorHover = 0xffffc4bd;
inline constexpr quint32 onError = 0xff690005;
inline constexpr quint32 successDeep = 0xff00b954;
// A green button while it works: the fill dimmed, the text dimmed further.
inline constexpr quint32 secondaryBusy = 0xff1a3a2a;
inline constexpr quint32 onSecondaryBusy = 0xff4a8a5a;
inline constexpr quint32 slate = 0xff94a3b8;
inline constexpr quint32 slateMuted = 0xff64748b;
inline constexpr quint32 slateLight = 0xffcbd5e1;
inline constexpr quint32 brandName = 0xfff1f5f9;
inline constexpr quint32 danger = 0xfff87171;
inline constexpr quint32 caution = 0xfffacc15;
// The tint of an unfolded row.
inline constexpr quint32 sky = 0xff4299e1;
// The thin strip under the title bar.
inline constexpr quint32 bannerFill = 0xff1b2229;
inline constexpr quint32 bannerLine = 0xff2a323a;
// The three lights of the pictured window.
inline constexpr quint32 windowClose = 0xffff5f57;
inline constexpr quint32 windowMinimise = 0xffffbd2e;
inline constexpr quint32 windowZoom = 0xff28c840;
// What the providers' own marks need beyond their key colour.
inline constexpr quint32 renderMint = 0xff46e3b7;
inline constexpr quint32 renderDeep = 0xff16a34a;
inline constexpr quint32 koyebMint = 0xff13c683;
inline constexpr quint32 koyebDeep = 0xffea580c;
inline constexpr quint32 koyebAccent = 0xffff5c35;
inline constexpr quint32 githubTile = 0xff24292e;
inline constexpr quint32 resendTile = 0xff00055c;
inline constexpr quint32 resendMark = 0xfff2f2f2;
inline constexpr quint32 resendMarkBorder = 0xff333333;
} // namespace corvane::theme::color

namespace corvane::theme {
// A colour as the text the logic modules hand to views and keep in saved workflows: "#4ae176".
inline QString cssHex(quint32 token)
{
    return QStringLiteral("#%1").arg(token & 0xffffff, 6, 16, QLatin1Char('0'));
}
// A colour at an opacity as a style-sheet colour: "rgba(74,225,118,0.1)".
inline QString cssRgba(quint32 token, double opacity)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg((token >> 16) & 0xff)
        .arg((token >> 8) & 0xff)
        .arg(token & 0xff)
        .arg(opacity);
}
} // namespace corvane::theme

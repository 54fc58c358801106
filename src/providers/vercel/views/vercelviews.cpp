/*
 * Connects the Vercel module to its page and its logo painter, so that a view is built over the
 * module's client.
 */
#include "vercelviews.h"
#include "core/views/theme.h"

#include "vercelview.h"
#include "core/views/providerlogo.h"
#include <QPainter>

namespace corvane {

namespace {

void paintMark(QPainter& p, const QRectF& tile, LogoSize size)
{
    const bool welcome = size == LogoSize::Welcome;
    paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::white), size == LogoSize::Large);
    // The triangle is 18, 22 or 14 units for Welcome, Large and the remaining sizes, set one unit
    // below the centre.
    paintTriangle(p, tile.center() + QPointF(0, 1), welcome ? 18 : size == LogoSize::Large ? 22 : 14, QColor::fromRgb(theme::color::black));
}

} // namespace

std::unique_ptr<ProviderViews> vercelViews(VercelModule& module)
{
    return std::make_unique<ModuleViews<VercelModule>>(
        module, [](UiContext& ui, VercelModule& m) { return new VercelView(ui, m.client(), nullptr, m.githubRepos()); }, &paintMark);
}

} // namespace corvane

/*
 * Connects the GitHub module to the provider views: a factory that makes the page over the
 * module's client, and a painter that draws the white mark on its tile.
 */
#include "githubviews.h"
#include "core/views/theme.h"

#include "githubview.h"
#include "core/views/icons.h"
#include <QPainter>

namespace corvane {

namespace {

void paintMark(QPainter& p, const QRectF& tile, LogoSize size)
{
    const QPointF c = tile.center();
    paintLogoTile(p, tile, size, QColor::fromRgb(theme::color::githubTile), size == LogoSize::Large);
    const int s = size == LogoSize::Welcome ? 18 : size == LogoSize::Large ? 24 : 16;
    // Half the side is taken off the centre, so a 24 px mark starts 12 px left of and above it.
    p.drawPixmap(QPointF(c.x() - s / 2.0, c.y() - s / 2.0), icons::pixmap(u"github", QColor::fromRgb(theme::color::white), s, p.device()->devicePixelRatioF()));
}

} // namespace

std::unique_ptr<ProviderViews> githubViews(GitHubModule& module)
{
    return std::make_unique<ModuleViews<GitHubModule>>(
        module, [](UiContext& ui, GitHubModule& m) { return new GitHubView(ui, m.client()); }, &paintMark);
}

} // namespace corvane

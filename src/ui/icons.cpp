/*
 * Renders a named SVG in a given colour and keeps the result in the application's pixmap cache.
 * The file's bytes are cached separately, so another colour or size renders again without reading
 * the file again. An icon holds two such pixmaps, for single and double density.
 */
#include "ui/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace corvane::icons {

static QString resourcePath(QStringView name)
{
    // Our own marks live beside the outline set under the same prefix.
    return QStringLiteral(":/lucide/") + name + QStringLiteral(".svg");
}

static QByteArray source(QStringView name)
{
    static QHash<QString, QByteArray> cache; // read-only files from the resource, read on the window's thread
    const QString key = name.toString();
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFile f(resourcePath(name));
    const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // A file that cannot be read is stored as empty bytes, so an unknown name is tried only once.
    cache.insert(key, data);
    return data;
}

bool exists(QStringView name) { return !source(name).isEmpty(); }

QPixmap pixmap(QStringView name, const QColor& colour, int px, qreal dpr)
{
    const QString cacheKey = QStringLiteral("icon:%1:%2:%3:%4").arg(name).arg(colour.rgba()).arg(px).arg(dpr);
    QPixmap out;
    if (QPixmapCache::find(cacheKey, &out))
        return out;
    QByteArray svg = source(name);
    if (svg.isEmpty())
        return {};
    // HexRgb drops the alpha, which is applied below as the painter's opacity instead.
    svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    const int side = qMax(1, qRound(px * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter has to end before the image is moved into the pixmap, hence the inner block.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (colour.alphaF() < 1)
            p.setOpacity(colour.alphaF());
        renderer.render(&p);
    }
    out = QPixmap::fromImage(std::move(image));
    // Makes the 24 device pixels of a 16 px icon at ratio 1.5 count as 16 logical ones again.
    out.setDevicePixelRatio(dpr);
    QPixmapCache::insert(cacheKey, out);
    return out;
}

QIcon icon(QStringView name, const QColor& colour, int px)
{
    QIcon i;
    i.addPixmap(pixmap(name, colour, px, 1.0));
    i.addPixmap(pixmap(name, colour, px, 2.0));
    return i;
}

} // namespace corvane::icons

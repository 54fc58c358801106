// Build tool: renders the program's SVG mark into the square PNG icons a desktop expects and into a Windows
// icon file, so no binary picture is ever committed.
//
//   corvane-icongen <mark.svg> <out-dir> <name>   → <name>-32.png, -128.png, -256.png, <name>.ico
#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {
QImage render(QSvgRenderer& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The mark is taller than wide: fit its height, centre it across.
    const QSizeF natural = svg.defaultSize();
    const qreal scale = size / qMax(natural.width(), natural.height());
    const QSizeF drawn = natural * scale;
    svg.render(&p, QRectF(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void put16(QByteArray& out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}
void put32(QByteArray& out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// An .ico whose entries are PNG images (read by every Windows since Vista).
QByteArray ico(const QList<QByteArray>& pngs, const QList<int>& sizes)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, quint16(pngs.size()));
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i])); // 0 means 256
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(0)); // no palette
        out.append(char(0));
        put16(out, 1);  // planes
        put16(out, 32); // bits per pixel
        put32(out, quint32(pngs[i].size()));
        put32(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& p : pngs)
        out += p;
    return out;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // painting into images needs no display
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: corvane-icongen <mark.svg> <out-dir> <name>\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "corvane-icongen: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString base = args[2] + u'/' + args[3];
    const QList<int> pngSizes{32, 128, 256};
    for (int size : pngSizes)
        if (!write(base + QStringLiteral("-%1.png").arg(size), png(render(svg, size))))
            return 1;
    const QList<int> icoSizes{16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> icoImages;
    for (int size : icoSizes)
        icoImages << png(render(svg, size));
    return write(base + QStringLiteral(".ico"), ico(icoImages, icoSizes)) ? 0 : 1;
}

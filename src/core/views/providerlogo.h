// Provider marks: the settings tiles (48 and 32 px), the dashboard cards' and the welcome cards' 36 px logos.
// Each provider paints its own (its view factory); this holds the tile they share and the widget that shows one.
#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

namespace corvane {

enum class LogoSize { Large, Small, Welcome };

// Paints a provider's mark into `tile` at one of the sizes.
using MarkPainter = std::function<void(QPainter&, const QRectF& tile, LogoSize)>;

// The rounded tile under a mark, its radius by size; `bordered` adds the strong border.
void paintLogoTile(QPainter& p, const QRectF& tile, LogoSize size, const QColor& fill, bool bordered);
// The Vercel mark: an upright triangle of the given side centred on `centre`.
void paintTriangle(QPainter& p, QPointF centre, qreal side, const QColor& colour);

class ProviderLogo final : public QWidget {
    Q_OBJECT
public:
    ProviderLogo(MarkPainter mark, LogoSize size, QWidget* parent = nullptr);
    void setMark(MarkPainter mark);
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MarkPainter m_mark;
    LogoSize m_size;
    qreal m_opacity = 1.0;
};

} // namespace corvane

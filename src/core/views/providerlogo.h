// Provider marks: the settings tiles (48 and 32 px) and the welcome cards' 36 px logos.
#pragma once

#include "core/providerkey.h"

#include <QRectF>
#include <QWidget>

class QPainter;

namespace corvane {

enum class LogoSize { Large, Small, Welcome };

void paintProviderLogo(QPainter& p, const QRectF& tile, ProviderKey key, LogoSize size);
// The Vercel mark: an upright triangle of the given side centred on `centre`.
void paintTriangle(QPainter& p, QPointF centre, qreal side, const QColor& colour);

class ProviderLogo final : public QWidget {
    Q_OBJECT
public:
    ProviderLogo(ProviderKey key, LogoSize size, QWidget* parent = nullptr);
    void setProvider(ProviderKey key);
    void setOpacity(qreal opacity);
    ProviderKey provider() const { return m_key; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ProviderKey m_key;
    LogoSize m_size;
    qreal m_opacity = 1.0;
};

} // namespace corvane

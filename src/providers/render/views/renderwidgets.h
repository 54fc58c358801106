// Small pieces the Render tabs share: the centred failure box and the state colours.
#pragma once

#include "core/views/theme.h"
#include "host/result.h"

#include "providers/render/overview.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace corvane {

namespace rendercolour {
inline constexpr QRgb kGreen = theme::color::secondary;
inline constexpr QRgb kAmber = theme::color::warning;
inline constexpr QRgb kRed = theme::color::error;
inline constexpr QRgb kIndigo = theme::color::accent;
inline constexpr QRgb kLink = theme::color::accentLight;
// Red for failed and canceled, amber while in progress, green otherwise.
QRgb ofStatus(const QString& status);
} // namespace rendercolour

// "Failed to load …" in red over the failure message (or "Unknown error"), on a faint red box.
class RenderErrorBox final : public QWidget {
    Q_OBJECT
public:
    RenderErrorBox(const QString& title, QWidget* parent = nullptr);
    // The failure as the error panels say it: the token hint only when Render refused the token.
    void setFailure(const std::optional<Error>& failure);
    QString message() const;

private:
    QLabel* m_message;
};

} // namespace corvane

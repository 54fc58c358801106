// The start-up spinner: a 32 px ring in the border colour whose top segment turns once every 0.8 s.
#pragma once

#include "ui/animationdriver.h"

#include <QWidget>

namespace corvane {

class Spinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 800;
    // Without a driver the ring stands still.
    explicit Spinner(AnimationDriver* driver, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AnimationDriver* m_driver;
    AnimationDriver::Subscription m_turn;
    qreal m_angle = 0;
};

} // namespace corvane

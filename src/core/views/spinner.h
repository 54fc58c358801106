// The start-up spinner: a 32 px ring in the border colour whose top segment turns once every 0.8 s.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace corvane {

class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};

} // namespace corvane

// An on/off switch: a rounded track with a round knob, toggled by click, Space or Enter.
#pragma once

#include <QAbstractButton>

namespace corvane {

class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace corvane

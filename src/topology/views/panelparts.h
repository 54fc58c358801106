// Small pieces the topology panels share: the switch, the sparkline, the pill with a dot, the tile, section
// titles, the alert box and the looks of the panel buttons.
#pragma once

#include "ui/button.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "topology/outages.h"

#include <QAbstractButton>
#include <QList>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace corvane {

// A 32 × 18 pill, green when on, with a white 14 × 14 knob. A click asks for the opposite value through
// `toggled`; the switch moves only when its value is set (it shows what is stored).
class PanelSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelSwitch(QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return m_on; }
    QSize sizeHint() const override { return {32, 18}; }

signals:
    void toggleRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_on = false;
};

class SparklineWidget final : public QWidget {
    Q_OBJECT
public:
    SparklineWidget(QSize size, qreal lineWidth, QWidget* parent = nullptr);
    void setValues(const QList<qint64>& values, const QColor& colour);
    QList<qint64> values() const { return m_values; }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<qint64> m_values;
    QColor m_colour;
    qreal m_lineWidth;
    QSize m_size;
};

// A rounded pill with a small dot and a text, in a colour on a tint.
class StatusPill final : public QWidget {
    Q_OBJECT
public:
    explicit StatusPill(QWidget* parent = nullptr);
    void set(const QString& text, const QColor& colour, const QColor& background);
    QString text() const { return m_text; }
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QColor m_colour, m_background;
};

// A labelled field for one alert rule: what is typed is stored only when `problem` finds nothing wrong with it;
// otherwise the problem is shown under the field and the stored value stays.
class RuleField final : public QWidget {
    Q_OBJECT
public:
    RuleField(const QString& label, const QString& placeholder, std::function<QString(const QString&)> problem,
              int fieldWidth, QWidget* parent = nullptr);
    // Shows the stored value, unless the person is typing something else right now.
    void display(const QString& value);
    QLineEdit* field() const { return m_field; }
    QString problemText() const;

signals:
    void accepted(const QString& text);

private:
    std::function<QString(const QString&)> m_problem;
    QString m_stored; // what the field shows again when a refused value is left
    QLineEdit* m_field;
    QLabel* m_error;
};

// "Silenciar": a choice of silences and, under it, how long the current one lasts.
class SilencePicker final : public QWidget {
    Q_OBJECT
public:
    SilencePicker(const QString& label, QWidget* parent = nullptr);
    void display(const Silence& silence, qint64 nowMs);
    QComboBox* box() const { return m_box; }
    QString stateText() const;

signals:
    void chosen(SilenceChoice choice);

private:
    QComboBox* m_box;
    QLabel* m_state;
};

namespace panels {
// The dark block with a thin border and radius 8.
Panel* tile(QWidget* parent);
// A small upper-case grey title, optionally after an icon.
QWidget* sectionTitle(const QString& text, const QString& icon, qreal px, QWidget* parent,
                      const QColor& colour = QColor::fromRgb(theme::color::outline));
// The red-tinted box with a warning icon, "Alerta activa" and a text; `text` is updated by the caller.
Panel* alertBox(QWidget* parent, QLabel** text);
ButtonLook dangerLook();      // "#ffb4ab" on a faint red tint
// A panel's red "remove this" button with the bin icon; `remove` may be empty.
Button* removeButton(const QString& text, std::function<void()> remove, QWidget* parent);
ButtonLook filledLook();      // "#0e141a" on "#bec6e0"
ButtonLook outlinedLook(QRgb colour);
ButtonLook iconLook();        // a bare icon button
} // namespace panels

} // namespace corvane

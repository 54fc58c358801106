// The card the lists sit in: radius 16, translucent card fill, an optional header strip with a small-capitals
// label (and room for more on its right), then the body; and the one-pixel rule between its parts.
#pragma once

#include "core/views/theme.h"
#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace corvane {

class SectionPanel : public QWidget {
    Q_OBJECT
public:
    // An empty label gives a card without a header strip.
    explicit SectionPanel(const QString& label, QWidget* parent = nullptr);
    // A new label for the header strip (a count that changes); only for panels made with one.
    void setTitle(const QString& label);
    QString title() const;
    QHBoxLayout* header() const { return m_header; }
    QVBoxLayout* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* m_headerStrip = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_header = nullptr;
    QVBoxLayout* m_body;
};

// A thin separating line inside a panel.
QWidget* panelRule(QWidget* parent, QColor colour = QColor::fromRgb(theme::color::card));

} // namespace corvane

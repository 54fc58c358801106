// The column titles over a painted list, on the same grid as its rows.
#pragma once

#include "ui/list/columns.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace corvane {

struct HeadingLook {
    int height = 30;
    QColor fill = Qt::transparent;
    // Letter spacing of the small bold capitals: a percentage, or absolute pixels when `absolute`.
    qreal spacing = 110;
    bool absolute = false;
};

class ColumnHeadings final : public QWidget {
public:
    ColumnHeadings(ColumnGrid grid, HeadingLook look, QWidget* parent = nullptr);
    const ColumnGrid& grid() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ColumnGrid m_grid;
    HeadingLook m_look;
};

} // namespace corvane

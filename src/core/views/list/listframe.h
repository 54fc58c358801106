// One table: the card with its title and counts, the column headings, then skeleton rows, the empty state or the
// rows, switched by the list's state (never by hand).
#pragma once

#include "columns.h"
#include "core/views/theme.h"
#include "headings.h"
#include "liststate.h"
#include "rowdelegate.h"
#include "sectionpanel.h"

#include <memory>

class QLabel;
class QListView;

namespace corvane {

class AnimationDriver;
class RowsModel;

class ListFrame final : public SectionPanel {
    Q_OBJECT
public:
    struct Setup {
        QString title;
        ColumnGrid grid;
        int skeletonRows = 3;
        QList<qreal> skeletonShares;
        QString emptyIcon;    // none: the empty state is its text alone
        int rowHeight = 56;
        int skeletonRowHeight = 0; // 0: as tall as the rows
        HeadingLook headings = {34, theme::withAlpha(theme::color::surfaceContainerLow, 77), 1.0, true};
        bool pointer = true; // a pointing hand over the rows
    };
    // The frame shows `model` (which it does not own) through `delegate` (which it takes).
    ListFrame(AnimationDriver& animations, Setup setup, RowsModel* model, RowDelegate* delegate, QWidget* parent = nullptr);
    // The same with rows painted by a function.
    ListFrame(AnimationDriver& animations, Setup setup, RowsModel* model, RowDelegate::Paint paint, QWidget* parent = nullptr);
    ~ListFrame() override;

    RowsModel* model() const { return m_model; }
    RowDelegate* delegate() const { return m_delegate; }
    QListView* view() const { return m_view; }
    const ColumnGrid& grid() const { return m_setup.grid; }

    // The caption beside the title: how many are shown of how many.
    void setCountText(const QString& text);
    QString countText() const;
    void setState(const ListState& state) { m_switch.show(state); }
    const ListState& state() const { return m_switch.state(); }
    QString emptyText() const { return m_switch.emptyText(); }
    bool skeletonShown() const { return m_switch.skeletonShown(); }

private:
    Setup m_setup;
    QLabel* m_count;
    RowsModel* m_model;
    RowDelegate* m_delegate;
    QListView* m_view;
    ListStateSwitch m_switch;
};

} // namespace corvane

#include "ui/list/listframe.h"

#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/list/rowlistview.h"
#include "ui/list/rowsmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

ListFrame::ListFrame(AnimationDriver& animations, Setup setup, RowsModel* model, RowDelegate* delegate, QWidget* parent)
    : SectionPanel(QString(), parent)
    , m_setup(std::move(setup))
    , m_model(model)
    , m_delegate(delegate)
{
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 16, 24, 12);
    head->setSpacing(8);
    head->addWidget(makeLabel(m_setup.title, 15, QFont::Bold, QColor::fromRgb(color::onSurface), this));
    m_count = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outline), this);
    head->addWidget(m_count);
    head->addStretch();
    body()->addLayout(head);
    body()->addWidget(new ColumnHeadings(m_setup.grid, m_setup.headings, this));
    body()->addWidget(panelRule(this));

    m_delegate->setParent(this);
    m_view = makeRowList(m_model, m_delegate, this, {false, m_setup.pointer});
    body()->addWidget(m_view, 1);

    auto* skeleton = new SkeletonRows(animations, m_setup.skeletonRows, m_setup.skeletonShares,
                                      m_setup.skeletonRowHeight > 0 ? m_setup.skeletonRowHeight : m_setup.rowHeight, this);
    body()->addWidget(skeleton);
    auto* empty = new QWidget(this);
    auto* col = new QVBoxLayout(empty);
    col->setContentsMargins(24, 40, 24, 40);
    col->setSpacing(10);
    if (!m_setup.emptyIcon.isEmpty())
        col->addWidget(new IconWidget(m_setup.emptyIcon, alpha(color::outlineVariant, 0.3), 24, empty), 0, Qt::AlignHCenter);
    auto* emptyText = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), empty);
    emptyText->setAlignment(Qt::AlignCenter);
    col->addWidget(emptyText);
    body()->addWidget(empty);
    body()->addStretch(0);
    m_switch = ListStateSwitch(skeleton, empty, emptyText, m_view);
}

ListFrame::ListFrame(AnimationDriver& animations, Setup setup, RowsModel* model, RowDelegate::Paint paint, QWidget* parent)
    : ListFrame(animations, setup, model, new RowDelegate(setup.rowHeight, std::move(paint), nullptr), parent)
{
}

ListFrame::~ListFrame() = default;

void ListFrame::setCountText(const QString& text) { m_count->setText(text); }

QString ListFrame::countText() const { return m_count->text(); }


} // namespace corvane

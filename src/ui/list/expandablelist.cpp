#include "ui/list/expandablelist.h"

#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "host/lifetime.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

ExpandableList::ExpandableList(QListView* view, RowsModel* model, RowDelegate* delegate, MakeDetail make)
    : QObject(view)
    , m_view(view)
    , m_model(model)
    , m_delegate(delegate)
    , m_make(std::move(make))
{
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ExpandableList::aboutToReset);
    // After the view's own reset, which drops the slots it held.
    connect(model, &QAbstractItemModel::modelReset, this, &ExpandableList::afterReset);
    m_delegate->detailHeight = [this] { return m_detail ? m_detail->sizeHint().height() : 0; };
}

ExpandableList::~ExpandableList()
{
    if (m_delegate)
        m_delegate->detailHeight = nullptr;
}

QString ExpandableList::expanded() const { return m_model->expanded(); }

void ExpandableList::toggle(const QString& id)
{
    const bool closing = m_model->expanded() == id;
    collapse();
    const int item = m_model->itemOf(id);
    if (closing || item < 0)
        return;
    m_model->setExpanded(id);
    make(id);
    m_view->scrollTo(m_model->indexOfItem(item));
}

void ExpandableList::renew()
{
    const QString id = m_model->expanded();
    if (!m_detail || id.isEmpty())
        return;
    drop();
    make(id);
}

void ExpandableList::make(const QString& id)
{
    m_detail = m_make(id, guard(this, [this, id] {
        later(this, [this, id] {
            if (expanded() == id)
                collapse();
        });
    }));
    attach();
    emit detailChanged();
}

void ExpandableList::collapse()
{
    const bool had = m_detail;
    drop();
    m_model->setExpanded(QString());
    if (had)
        emit detailChanged();
}

// The detail leaves the view (which is about to drop its slot) and goes on the next turn, never inside a
// signal of its own.
void ExpandableList::drop()
{
    if (!m_detail)
        return;
    m_detail->hide();
    m_detail->setParent(m_view);
    m_detail->deleteLater();
    m_detail = nullptr;
}

void ExpandableList::aboutToReset()
{
    m_scroll = m_view->verticalScrollBar()->value();
    m_focus = nullptr;
    if (!m_detail)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && m_detail->isAncestorOf(focus))
        m_focus = focus;
    m_detail->hide();
    m_detail->setParent(m_view);
}

void ExpandableList::afterReset()
{
    if (m_detail && m_model->detailRow() >= 0) {
        attach();
    } else if (m_detail) {
        drop();
        emit detailChanged();
    }
    m_view->doItemsLayout();
    m_view->verticalScrollBar()->setValue(m_scroll);
    if (m_focus)
        m_focus->setFocus();
    m_focus = nullptr;
}

void ExpandableList::attach()
{
    const int row = m_model->detailRow();
    if (row < 0 || !m_detail)
        return;
    auto* slot = new QWidget;
    auto* l = new QVBoxLayout(slot);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_detail);
    m_detail->show();
    const QModelIndex index = m_model->index(row);
    m_view->setIndexWidget(index, slot);
    m_delegate->detailResized(index);
}

void ExpandableList::relayout()
{
    const int row = m_model->detailRow();
    if (row >= 0)
        m_delegate->detailResized(m_model->index(row));
    m_view->doItemsLayout();
}

} // namespace corvane

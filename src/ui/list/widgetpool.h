// Rows of widgets that follow the data: kept and reused by a pool, or, where a layout is refilled, taken out and
// let go on the next turn, never deleted while one of them may be handling a signal.
#pragma once

#include <QList>

#include <functional>

class QLayout;

namespace corvane {

// Rows that come and go with the data, kept and reused rather than rebuilt: `show(n)` makes the missing ones
// (`make` also places them) and hides the ones past n. Nothing is deleted while a row's own signal runs.
template <class W> class WidgetPool {
public:
    explicit WidgetPool(std::function<W*()> make) : m_make(std::move(make)) {}
    const QList<W*>& show(qsizetype n)
    {
        while (m_items.size() < n)
            m_items.append(m_make());
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_items[i]->setVisible(i < n);
        m_shown = n;
        return m_items;
    }
    W* at(qsizetype i) const { return m_items.at(i); }
    qsizetype shown() const { return m_shown; }

private:
    std::function<W*()> m_make;
    QList<W*> m_items;
    qsizetype m_shown = 0;
};

// Takes every item out of `layout` (and its nested layouts); the widgets are hidden now and deleted on the next turn.
void retireLayout(QLayout* layout);

} // namespace corvane

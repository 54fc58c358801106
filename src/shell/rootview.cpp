#include "shell/rootview.h"
#include "ui/theme.h"

#include "ui/spinner.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvane {

namespace {
QWidget* centred(QWidget* child)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget* placeholder(const QString& text)
{
    auto* label = new QLabel(text);
    theme::styleText(label, QColor::fromRgb(theme::color::outline), 13);
    return centred(label);
}
} // namespace

RootView::RootView(AnimationDriver* animations, QWidget* parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("root"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(theme::color::background));
    setPalette(pal);
    m_stack->addWidget(centred(new Spinner(animations)));
    m_stack->addWidget(placeholder(QStringLiteral("Corvane")));
    m_stack->addWidget(placeholder(QStringLiteral("Bienvenido a Corvane")));
}

void RootView::replace(int index, QWidget* widget)
{
    QWidget* old = m_stack->widget(index);
    m_stack->insertWidget(index, widget);
    m_stack->removeWidget(old);
    delete old;
    showPage(m_page);
}

void RootView::setShell(QWidget* shell)
{
    replace(1, shell);
}

void RootView::setWelcome(QWidget* welcome)
{
    replace(2, welcome);
}

void RootView::showPage(Page page)
{
    m_page = page;
    // A page that comes in is laid out once, at the size it is shown at: left to the stack, it would be laid out
    // first at a new widget's size and again when the stack places it.
    QWidget* next = m_stack->widget(static_cast<int>(page));
    if (next != m_stack->currentWidget() && m_stack->geometry().isValid())
        next->setGeometry(m_stack->geometry());
    m_stack->setCurrentIndex(static_cast<int>(page));
}

} // namespace corvane

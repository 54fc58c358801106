// The window's content: the start-up spinner until the store is ready, then the shell or the welcome.
#pragma once

#include <QWidget>

class QStackedLayout;

namespace corvane {

class AnimationDriver;

class RootView final : public QWidget {
    Q_OBJECT
public:
    enum class Page { Starting, Shell, Welcome };

    explicit RootView(AnimationDriver* animations = nullptr, QWidget* parent = nullptr);

    // The shell and the welcome are provided by their own modules; until then placeholders stand in.
    void setShell(QWidget* shell);
    void setWelcome(QWidget* welcome);
    void showPage(Page page);
    Page page() const { return m_page; }

private:
    void replace(int index, QWidget* widget);

    QStackedLayout* m_stack;
    Page m_page = Page::Starting;
};

} // namespace corvane

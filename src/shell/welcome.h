// The five welcome slides shown on a first start, ending in local mode.
#pragma once

#include "ui/animationdriver.h"
#include "ui/uicontext.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;

namespace corvane {

class Button;

// Facts the slides state about this program, measured rather than promised (see bench/).
struct WelcomeFacts {
    QString frameworks = QStringLiteral("Qt 6 · C++20");
    QString desktopFramework = QStringLiteral("Qt");
    QString footprint; // the "Liviano y rápido" line
};
WelcomeFacts welcomeFacts();

class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlideCount = 5;
    static constexpr int kEnterMs = 250;
    static constexpr int kLeaveMs = 150;

    WelcomeView(UiContext& ui, QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    int direction() const { return m_direction; }
    QWidget* currentSlide() const { return m_slide; }
    bool skipShown() const;
    bool arrowsShown() const;
    Button* startButton() const { return m_start; }
    Button* enterButton() const { return m_enter; }
    QWidget* dot(int index) const { return m_dots.value(index); }

    void goTo(int index);
    void next() { goTo(m_index + 1); }
    void previous() { goTo(m_index - 1); }
    void skip();
    void enterLocalMode();
    // Shows a slide at once, without a transition (for the look tool).
    void showSlideNow(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QWidget* buildSlide(int index);
    QWidget* slide0();
    QWidget* slide1();
    QWidget* slide2();
    QWidget* slide3();
    QWidget* slide4();
    void fadeInFeatures(const QList<QGraphicsOpacityEffect*>& effects);
    void buildLocalEntry(QVBoxLayout* col, QWidget* colBox);
    void enter();
    void place(qreal dx);
    void syncChrome();

    UiContext& m_ui;
    int m_index = 0;
    int m_target = 0;
    int m_direction = 1;
    QPointer<QWidget> m_slide;
    QWidget* m_stage;
    Button* m_skip;
    Button* m_prev;
    Button* m_next;
    QList<QWidget*> m_dots;
    Button* m_start = nullptr;
    Button* m_enter = nullptr;
    Tween* m_tween;
    Tween* m_features;
    bool m_leaving = false;
};

} // namespace corvane

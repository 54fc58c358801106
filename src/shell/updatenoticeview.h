// The sidebar's update notice: "Nueva versión: v…", then the install button or the progress bar and
// "% descargado...", and the last failure's message. Shown only while an update is available.
#pragma once

#include "core/updatenotice.h"
#include "ui/widgets.h"

class QLabel;

namespace corvane {

class Button;
class PopupHost;
class Tween;

// The 3-pixel bar; its fill glides to a new share over 0.3 s.
class UpdateProgressBar final : public QWidget {
    Q_OBJECT
public:
    UpdateProgressBar(AnimationDriver& driver, QWidget* parent = nullptr);
    void setPercent(int percent);
    qreal shownPercent() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Tween* m_tween;
    qreal m_shown = 0;
    int m_target = 0;
};

class UpdateNoticeView final : public Panel {
    Q_OBJECT
public:
    UpdateNoticeView(UpdateNotice& notice, AnimationDriver& driver, PopupHost& popups, QWidget* parent = nullptr);

    QString versionText() const;
    QString progressText() const; // empty while not downloading
    QString errorText() const;    // empty while no failure is shown
    Button* installButton() const { return m_install; }
    UpdateProgressBar* bar() const { return m_bar; }

private:
    void sync();

    UpdateNotice& m_notice;
    QLabel* m_version;
    Button* m_install;
    QWidget* m_progress;
    UpdateProgressBar* m_bar;
    QLabel* m_percent;
    QLabel* m_error;
};

} // namespace corvane

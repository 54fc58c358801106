// The one pop-up slot of a window: a toast in the bottom-right corner or a confirmation dialog, never both.
// Showing either closes the current one at once; a dialog closed that way counts as not confirmed.
#pragma once

#include "animationdriver.h"
#include "core/scheduler.h"
#include "core/views/theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {

class AnimationDriver;
class Clock;

struct ToastMessage {
    QString severity; // "success", "error", "warning", "info"; anything else shows as "info"
    QString title;
    QString body;
    // When set, "Ver detalles" shows it (a file's path, a reason) and the toast then stays until clicked.
    QString details = {};
};

struct ConfirmOptions {
    QString title;
    QString text;
    QString icon = QStringLiteral("question"); // "success", "error", "warning", "info", "question"
    QString confirmText = QStringLiteral("Confirmar");
    QString cancelText = QStringLiteral("Cancelar");
    QColor confirmButtonColor = QColor::fromRgb(theme::color::accent);
};

struct ConfirmResult {
    bool isConfirmed = false;
};

// Icon name and colour of a toast severity or dialog icon.
struct SeverityLook {
    QString icon;
    QRgb colour;
};
SeverityLook toastLook(const QString& severity);
SeverityLook dialogLook(const QString& icon);

class Button;

// A self-dismissing message; its timer stops while the pointer is over it and runs on once it leaves. One with
// details offers "Ver detalles".
class Toast final : public QWidget {
    Q_OBJECT
public:
    Toast(const ToastMessage& message, Scheduler& scheduler, const Clock& clock, AnimationDriver& animations,
          QWidget* parent);

    QString iconName() const { return m_look.icon; }
    QRgb iconColour() const { return m_look.colour; }
    QString title() const { return m_message.title; }
    QString body() const { return m_message.body; }
    QString details() const { return m_message.details; }
    qint64 remainingMs() const;
    bool isPaused() const { return m_paused; }
    void pause();
    void resume();
    QSize sizeHint() const override;

    // Where "Ver detalles" is drawn (empty without details); a click there unfolds them for good, a click on
    // the unfolded toast closes it.
    QRect detailsLink() const;
    bool detailsShown() const { return m_detailsShown; }
    void showDetails();

signals:
    void expired();
    void grown(); // its details unfolded: it needs placing again

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRectF card, title, body, link, details;
    };
    Layout layout() const;

    ToastMessage m_message;
    bool m_detailsShown = false;
    SeverityLook m_look;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    qint64 m_remaining;
    qint64 m_runningSince = 0;
    bool m_paused = false;
    ScheduledCall m_expiry;
    AnimationDriver::Subscription m_progress;
};

// A modal question over the whole window. Escape, the cancel button or a click outside the card answer no;
// Enter presses the focused button, or answers yes when none is focused. Tab cycles the two buttons.
class ConfirmOverlay final : public QWidget {
    Q_OBJECT
public:
    ConfirmOverlay(const ConfirmOptions& options, QWidget* parent);

    Button* confirmButton() const { return m_confirm; }
    Button* cancelButton() const { return m_cancel; }
    QWidget* card() const { return m_card; }
    // Answers once; later calls do nothing.
    void resolve(bool confirmed);
    // On opening: "Cancelar" for a destructive question (warning or error icon), else the overlay itself.
    void takeFocus();

signals:
    void resolved(corvane::ConfirmResult result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_card;
    Button* m_confirm;
    Button* m_cancel;
    bool m_destructive = false;
    bool m_done = false;
};

class PopupHost final : public QObject {
    Q_OBJECT
public:
    static constexpr int kToastLifetimeMs = 4000;
    static constexpr int kToastWidth = 360;

    // Pop-ups are drawn as children of `window`, on top of everything in it.
    PopupHost(QWidget* window, Scheduler& scheduler, const Clock& clock, AnimationDriver& animations);
    ~PopupHost() override;

    void showToast(const ToastMessage& message);
    // `onClosed` runs only while `context` lives (a dialog outliving the view that asked answers nobody).
    void confirmDialog(const ConfirmOptions& options, const QObject* context, std::function<void(ConfirmResult)> onClosed);

    Toast* currentToast() const;
    ConfirmOverlay* currentDialog() const;
    void closeCurrent();

signals:
    // The slot is empty again (a toast went, a dialog was answered); queued, never inside showToast().
    void freed();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void place();

    QWidget* m_window;
    Scheduler& m_scheduler;
    const Clock& m_clock;
    AnimationDriver& m_animations;
    QPointer<Toast> m_toast;
    QPointer<ConfirmOverlay> m_dialog;
};

} // namespace corvane

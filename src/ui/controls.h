// The controls the provider pages and the topology's dialogs share: chips, a copyable id, the inline action button
// with its optional two-step confirmation, and the modal frame.
#pragma once

#include "ui/actionfeedback.h"
#include "ui/animationdriver.h"
#include "ui/list/sectionpanel.h"
#include "ui/list/widgetpool.h"
#include "host/result.h"

#include <QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace corvane {

class Button;
class PopupHost;

// A small label on its own tinted background: state, type, target and role chips. Colours as CSS texts, the
// form the logic modules' colour tables use.
QLabel* makeChip(const QString& text, const QString& colour, const QString& background, qreal px, bool monospace = false,
                 int radius = 3, int padY = 1, int padX = 5);
// Gives a chip made by makeChip a new text and colours, in place.
void setChip(QLabel* chip, const QString& text, const QString& colour, const QString& background, int radius = 3,
             int padY = 1, int padX = 5);

// An identifier in small monospace with a button that copies it (never a token: ids only).
class CopyableId final : public QWidget {
    Q_OBJECT
public:
    explicit CopyableId(QWidget* parent = nullptr);
    void setId(const QString& id);
    QString id() const;
    Button* copyButton() const { return m_copy; }

private:
    QLabel* m_text;
    Button* m_copy;
};


enum class ActionVariant { Primary, Danger, Warning, Ghost };

// An action that has nothing to wait for (opening a form): ends at once with `failure`.
QCoro::Task<std::optional<QString>> actionDone(std::optional<QString> failure = std::nullopt);

// The failure message of an operation's result, or none when it succeeded.
template <class T> QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<Result<T>> work)
{
    const Result<T> r = co_await std::move(work);
    if (r)
        co_return std::nullopt;
    co_return r.error().message;
}

class ActionButton final : public QPushButton {
    Q_OBJECT
public:
    // Ends with the failure's message, or none when the action succeeded. A plain function that starts the work
    // and returns its task (never a capturing coroutine lambda): the button may be gone before the work ends.
    using Action = std::function<QCoro::Task<std::optional<QString>>()>;

    // `popups`: where a failed action's message is shown as an error toast (may be null).
    ActionButton(const QString& label, const QString& icon, Action action, ActionVariant variant = ActionVariant::Ghost,
                 bool confirm = false, AnimationDriver* animations = nullptr, PopupHost* popups = nullptr,
                 QWidget* parent = nullptr);

    // `why` is the tooltip of the disabled button (what is missing); cleared when enabled again.
    void setDisabledFlag(bool disabled, const QString& why = {});
    // With words, the button shows their pending text while it runs and a toast tells how it ended, success too.
    void setWords(const ActionWords& words);
    bool isArmed() const { return m_armed; }
    bool isRunning() const { return m_running; }
    QString shownLabel() const;
    QSize sizeHint() const override;
    // The width of a button that may show any of `texts` beside its icon.
    static int widthFor(const QStringList& texts);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void press();
    void run();
    void finish(const std::optional<QString>& failure);

    QString m_label;
    QString m_icon;
    Action m_action;
    ActionVariant m_variant;
    bool m_confirm;
    AnimationDriver* m_animations;
    QPointer<PopupHost> m_popups;
    std::optional<ActionWords> m_words;
    std::optional<ActionWords> m_pressedWords; // as they were when pressed: a form may empty itself on success
    bool m_armed = false;
    bool m_running = false;
    bool m_disabledFlag = false;
    bool m_hovered = false;
    qint64 m_spinMs = 0;
    AnimationDriver::Subscription m_spin;
};

// A modal panel (440 wide, title, ✕) over the whole window; a click on ✕ or outside the panel asks to close.
// Keys: the first field has the focus on opening, Tab cycles inside the panel in reading order, Enter presses
// the focused button or else the default one, Escape leaves a field and then asks to close.
class ModalFrame final : public QWidget {
    Q_OBJECT
public:
    ModalFrame(QWidget* window, const QString& title, QWidget* content);
    QWidget* panel() const { return m_panel; }
    // Gives the content back (unparented), for callers that keep it beyond the frame.
    QWidget* takeContent();
    // What Enter does outside a focused button (the form's submit); pressed only while enabled and shown.
    void setDefaultButton(QAbstractButton* button);
    // Keeps `footer` (the form's buttons, taken from the end of the content) under the scrolling body, always in
    // view; takeContent() gives it back to the end of the content.
    void setFooter(QWidget* footer);
    QAbstractButton* defaultButton() const { return m_default; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    QWidget* m_panel;
    QPointer<QWidget> m_content;
    QPointer<QAbstractButton> m_default;
    QPointer<QWidget> m_footer;
};

} // namespace corvane

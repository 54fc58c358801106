// The actions of a list's rows: the row whose button asks "Confirm?", the rows whose action runs (with the words
// they show meanwhile), and the toast of how each ended. Shared by every list with row buttons; the list's
// delegate reads it to paint.
#pragma once

#include "ui/actionfeedback.h"
#include "host/result.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRgb>

#include <functional>

class QPainter;

namespace corvane {

class PopupHost;

class RowActions final : public QObject {
    Q_OBJECT
public:
    explicit RowActions(PopupHost* popups, QObject* parent = nullptr);

    enum class Press { Ignored, Armed, Started };

    bool isArmed(const QString& id) const { return m_armed == id && !id.isEmpty(); }
    bool isRunning(const QString& id) const { return m_running.contains(id); }
    // What a running row shows in place of its button's label ("Deploying…"); empty when it is not running.
    QString pendingText(const QString& id) const { return m_running.value(id).pending; }
    bool anyRunning() const { return !m_running.isEmpty(); }
    void disarm();
    // What an icon button of the row shows in its place: "Confirm?" while it asks, the pending text while it
    // runs, else nothing (its icon).
    QString wordOf(const QString& id) const;

    // With `confirm`, the first press only arms the row; the next press runs `start`. A row already running
    // ignores presses. How it ends is told by a toast in `words`.
    template <class T>
    Press press(const QString& id, bool confirm, std::function<QCoro::Task<Result<T>>()> start, ActionWords words)
    {
        const Press p = begin(id, confirm, words);
        if (p != Press::Started)
            return p;
        QCoro::connect(start(), this, [this, id](const Result<T>& r) {
            end(id, r ? std::nullopt : std::optional<QString>(r.error().message));
        });
        return p;
    }

    // The width a row's icon-button column needs to show any of its words (`pending`, "Confirm?") in place.
    static int wordPillWidth(const QString& pending);
    // The pill an icon button turns into while it shows a word, in `colour` (an error red for deletions).
    static void paintWordPill(QPainter& p, const QRectF& pill, const QString& word, QRgb colour);

signals:
    // Something to repaint: a row armed, disarmed, started or finished.
    void changed();
    void finished(const QString& id, bool ok);

private:
    Press begin(const QString& id, bool confirm, const ActionWords& words);
    void end(const QString& id, const std::optional<QString>& failure);

    QPointer<PopupHost> m_popups;
    QString m_armed;
    QHash<QString, ActionWords> m_running;
};

} // namespace corvane

// The actions of a list's rows: the row whose button asks "Confirm?", the rows whose action runs, and the error
// toast of a failed one. Shared by every list with row buttons; the list's delegate reads it to paint.
#pragma once

#include "host/result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace corvane {

class PopupHost;

class RowActions final : public QObject {
    Q_OBJECT
public:
    explicit RowActions(PopupHost* popups, QObject* parent = nullptr);

    enum class Press { Ignored, Armed, Started };

    bool isArmed(const QString& id) const { return m_armed == id && !id.isEmpty(); }
    bool isRunning(const QString& id) const { return m_running.contains(id); }
    bool anyRunning() const { return !m_running.isEmpty(); }
    void disarm();

    // With `confirm`, the first press only arms the row; the next press runs `start`. A row already running
    // ignores presses. A failure is shown as an error toast; `successText` (and `successBody`), when given, as a
    // success toast.
    template <class T>
    Press press(const QString& id, bool confirm, std::function<QCoro::Task<Result<T>>()> start, QString successText = {},
                QString successBody = {})
    {
        const Press p = begin(id, confirm);
        if (p != Press::Started)
            return p;
        QCoro::connect(start(), this, [this, id, successText, successBody](const Result<T>& r) {
            end(id, r ? std::nullopt : std::optional<QString>(r.error().message), successText, successBody);
        });
        return p;
    }

signals:
    // Something to repaint: a row armed, disarmed, started or finished.
    void changed();
    void finished(const QString& id, bool ok);

private:
    Press begin(const QString& id, bool confirm);
    void end(const QString& id, const std::optional<QString>& failure, const QString& successText,
             const QString& successBody);

    QPointer<PopupHost> m_popups;
    QString m_armed;
    QSet<QString> m_running;
};

} // namespace corvane

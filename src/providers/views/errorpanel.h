// The panel a provider's list shows when its read failed: the provider's failure texts (what to check when the
// token is refused), when the data still shown was read, and a retry.
#pragma once

#include "core/providerinfo.h"
#include "host/result.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace corvane {

class Button;
struct QueryState;

class ProviderErrorPanel final : public QWidget {
    Q_OBJECT
public:
    ProviderErrorPanel(const ProviderInfo& info, const std::optional<Error>& failure, std::function<void()> retry,
                       QWidget* parent = nullptr);
    void setFailure(const std::optional<Error>& failure);
    // A line under the message, such as when the data still shown was last read; hidden when empty.
    void setNote(const QString& note);
    QString message() const;
    QString note() const;
    Button* retryButton() const { return m_retry; }
    // Shown with `failure` and, under it, when the data still shown was read; hidden without a failure.
    template <class Failure> void show(const Failure& f, qint64 nowMs)
    {
        setVisible(f.error.has_value());
        if (!f.error)
            return;
        setFailure(f.error);
        setNote(staleNoteFor(f.lastGood, nowMs));
    }

    // The same for a query: its failure, and when the data still shown was read.
    void showState(const QueryState& query, qint64 nowMs);

private:
    static QString staleNoteFor(qint64 lastGoodMs, qint64 nowMs);
    QString m_refusedHint;
    QLabel* m_message;
    QLabel* m_note;
    Button* m_retry;
};

} // namespace corvane

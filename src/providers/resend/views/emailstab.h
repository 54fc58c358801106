// The Emails tab: event filter pills and the last 50 e-mails as a painted list; a press unfolds an e-mail's
// details under its row. Built once; a refresh updates the rows in place.
#pragma once

#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/resend/records.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPainter;

namespace corvane {

class Button;
class ExpandableList;
class ListFrame;
class ProviderErrorPanel;
class QueryHandle;
class ResendClient;
struct RowPaint;

// The details pane of one e-mail.
class EmailDetail final : public QWidget {
    Q_OBJECT
public:
    EmailDetail(const resend::Email& email, qint64 nowMs, QWidget* parent = nullptr);
    // The four cells' values: From, To, Subject, Event.
    QStringList values() const;
    QString sentLine() const;

signals:
    void closeRequested();

private:
    QList<QLabel*> m_values;
    QLabel* m_sent;
};

class ResendEmailsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 1000;

    ResendEmailsTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent = nullptr);
    ~ResendEmailsTab() override;

    void setSearch(const QString& text);
    void setEventFilter(const QString& event);
    void toggle(const QString& id);

    const QList<resend::Email>& shown() const { return m_model->items(); }
    QString expanded() const;
    EmailDetail* detail() const;
    ListFrame* frame() const { return m_frame; }
    QString countText() const;
    QString emptyText() const;
    QList<Button*> pills() const { return m_pills; }
    ProviderErrorPanel* errorPanel() const { return m_error; }

private:
    QWidget* buildPills();
    void paintRow(QPainter& p, const RowPaint& row) const;
    void sync();
    void syncRows();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_emails;
    std::unique_ptr<QueryHandle> m_today;
    QString m_search;
    QString m_event = QStringLiteral("all");
    RecordsModel<resend::Email>* m_model = nullptr;
    ExpandableList* m_list = nullptr;
    QList<Button*> m_pills;
    ProviderErrorPanel* m_error = nullptr;
    ListFrame* m_frame = nullptr;
};

} // namespace corvane

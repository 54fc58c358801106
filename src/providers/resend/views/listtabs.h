// The Domains, API Keys and Audiences tabs: each one searchable painted list of one Resend list. A key unfolds
// its detail (identifier, creation time, "Copy ID"); nothing is changed on Resend from here.
#pragma once

#include "core/scheduler.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/resend/records.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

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

// Writes a text to the system clipboard; false when the clipboard did not take it.
using ClipboardWrite = std::function<bool(const QString&)>;
bool writeSystemClipboard(const QString& text);

// One list tab's frame: the error panel over the table, the search, the empty texts.
class ResendListTab : public QWidget {
    Q_OBJECT
public:
    ListFrame* frame() const { return m_frame; }
    ProviderErrorPanel* errorPanel() const { return m_error; }
    QString countText() const;
    QString emptyText() const;
    void setSearch(const QString& text);

protected:
    struct Texts {
        QString searchEmpty;
        QString empty;
    };
    ResendListTab(UiContext& ui, QueryOptions query, Texts texts, QWidget* parent);
    // Builds the table; called once by the subclass's constructor, which then calls sync().
    void setFrame(ListFrame* frame);
    // Refilters the held list into the model: (shown, all).
    virtual std::pair<qsizetype, qsizetype> refilter() = 0;
    void sync();
    void syncRows();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_query;
    QString m_search;

private:
    Texts m_texts;
    ProviderErrorPanel* m_error = nullptr;
    ListFrame* m_frame = nullptr;
};

class ResendDomainsTab final : public ResendListTab {
    Q_OBJECT
public:
    ResendDomainsTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent = nullptr);
    const QList<resend::Domain>& shown() const { return m_model->items(); }

private:
    std::pair<qsizetype, qsizetype> refilter() override;
    void paintRow(QPainter& p, const RowPaint& row) const;
    RecordsModel<resend::Domain>* m_model;
};

class ResendAudiencesTab final : public ResendListTab {
    Q_OBJECT
public:
    ResendAudiencesTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent = nullptr);
    const QList<resend::Audience>& shown() const { return m_model->items(); }

private:
    std::pair<qsizetype, qsizetype> refilter() override;
    void paintRow(QPainter& p, const RowPaint& row) const;
    RecordsModel<resend::Audience>* m_model;
};

// The unfolded key: its identifier (labelled as such: it is no secret), its creation time and "Copy ID".
class KeyDetail final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kCopiedMs = 2000;
    KeyDetail(UiContext& ui, const resend::ApiKey& key, ClipboardWrite clipboard, QWidget* parent = nullptr);
    Button* copyButton() const { return m_copy; }
    QString idText() const;
    void copy();

signals:
    void closeRequested();

private:
    void showCopy(const QString& text, const QString& icon, QRgb colour, qreal fill);

    UiContext& m_ui;
    QString m_id;
    ClipboardWrite m_clipboard;
    Button* m_copy = nullptr;
    QLabel* m_idText = nullptr;
    std::vector<ScheduledCall> m_resets;
};

class ResendApiKeysTab final : public ResendListTab {
    Q_OBJECT
public:
    ResendApiKeysTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent = nullptr);
    const QList<resend::ApiKey>& shown() const { return m_model->items(); }
    void toggle(const QString& id);
    QString expanded() const;
    KeyDetail* detail() const;
    // Tests put a refusing clipboard here.
    void setClipboard(ClipboardWrite clipboard) { m_clipboard = std::move(clipboard); }

private:
    std::pair<qsizetype, qsizetype> refilter() override;
    void paintRow(QPainter& p, const RowPaint& row) const;

    RecordsModel<resend::ApiKey>* m_model;
    ExpandableList* m_list = nullptr;
    ClipboardWrite m_clipboard = &writeSystemClipboard;
};

} // namespace corvane

// The Secrets tab: the organisation's secrets as a painted list (name, type, when updated, copy name and a
// two-step delete) and the form that creates one. Values are never fetched; what is typed in the form goes to
// Koyeb only and is cleared when the form closes.
#pragma once

#include "core/scheduler.h"
#include "ui/list/columns.h"
#include "ui/list/rowdelegate.h"
#include "ui/list/rowsmodel.h"
#include "ui/uicontext.h"
#include "providers/koyeb/koyebqueries.h"
#include "ui/list/liststate.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;

namespace corvane {

class ActionButton;
class Button;
class ProviderErrorPanel;
class RowActions;
class SectionPanel;

class KoyebSecretDelegate final : public RowDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 56;
    // A secret's value is never read, so there is nothing to reveal: copy the name, or delete.
    enum class Part { None, Copy, Delete };

    KoyebSecretDelegate(const Clock& clock, const QString* copied, RowActions* actions, QObject* parent = nullptr)
        : RowDelegate(kRowHeight, parent), m_clock(clock), m_copied(copied), m_actions(actions) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;
    QList<Hit> hits(const QRect& row, const QModelIndex& index) const override;
    bool press(const QModelIndex& index, int part) override;
    static ColumnGrid grid();
    // `wide`: the delete button showing a word ("Confirm?", "Deleting…") instead of its icon.
    static QRect partRect(const QRect& row, Part part, bool wide = false);

signals:
    // Carries the secret's id instead of a row index, so a press still names the right secret if
    // the rows have shifted meanwhile. KoyebSecretsTab::press takes the same two arguments.
    void pressed(const QString& id, KoyebSecretDelegate::Part part);

protected:
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override;

private:
    void paintButtons(QPainter* p, const QRect& row, const koyeb::Secret& s) const;

    const Clock& m_clock;
    const QString* m_copied;
    RowActions* m_actions;
};

class KoyebSecretsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCopiedMs = 1500;

    KoyebSecretsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent = nullptr);
    ~KoyebSecretsTab() override;

    void setFormOpen(bool open);
    bool formOpen() const { return m_formOpen; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* valueField() const { return m_value; }
    // Creates the secret of the form; ends with the failure's message, or none. Closes the form when done.
    QCoro::Task<std::optional<QString>> create();
    QString formError() const;
    void press(const QString& id, KoyebSecretDelegate::Part part);
    QString titleText() const;
    QString emptyText() const;
    bool errorShown() const;
    QString copied() const { return m_copied; }
    const QList<koyeb::Secret>& shown() const { return m_model->items(); }
    RowActions* actions() const { return m_actions; }
    QListView* list() const { return m_list; }
    KoyebSecretDelegate* delegate() const { return m_delegate; }

private:
    QLayout* buildHeader(QWidget* panel);
    QWidget* buildForm(QWidget* panel);
    QWidget* buildTable(QWidget* panel);
    void sync();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_secrets;
    std::unique_ptr<Mutation<koyeb::NewSecret, QJsonValue>> m_create;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_delete;
    QString m_copied;
    ScheduledCall m_copiedEnd;
    bool m_formOpen = false;

    RowActions* m_actions = nullptr;
    ProviderErrorPanel* m_error = nullptr;
    SectionPanel* m_panel = nullptr;
    Button* m_toggle = nullptr;
    QWidget* m_form = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_formError = nullptr;
    ListStateSwitch m_states;
    QWidget* m_table = nullptr;
    QListView* m_list = nullptr;
    RecordsModel<koyeb::Secret>* m_model = nullptr;
    KoyebSecretDelegate* m_delegate = nullptr;
};

} // namespace corvane

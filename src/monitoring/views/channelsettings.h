// The settings' "Notificaciones" section: one card per saved channel (where it sends, which events, what became
// of its last delivery, the host it allows), "Enviar prueba", and the form that adds or edits a channel.
#pragma once

#include "ui/uicontext.h"
#include "monitoring/channels.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace corvane {

class Button;
class ChannelSender;
class ChannelStore;
class Panel;

class ChannelSettings final : public QWidget {
    Q_OBJECT
public:
    ChannelSettings(UiContext& ui, ChannelStore& store, ChannelSender& sender, QWidget* parent = nullptr);

    // For the tests: the form, its fields, the cards' texts.
    Button* addButton() const { return m_add; }
    bool formShown() const;
    void setFormKind(ChannelKind kind);
    QLineEdit* nameInput() const { return m_name; }
    QLineEdit* addressInput() const { return m_address; } // the secret URL, or ntfy's server
    QLineEdit* topicInput() const { return m_topic; }
    QLineEdit* fromInput() const { return m_from; }
    QLineEdit* toInput() const { return m_to; }
    Button* saveButton() const { return m_save; }
    QString formError() const;
    QStringList cardTexts(const QString& channelId) const;
    Button* testButton(const QString& channelId) const;
    Button* editButton(const QString& channelId) const;

private:
    void rebuild();
    void refreshHealth(const QString& channelId);
    void openForm(const std::optional<ChannelConfig>& editing);
    void kindChanged();
    void saveForm();
    QHBoxLayout* buildHead();
    Panel* buildForm();
    void buildAddressFields(QVBoxLayout* form);
    void buildEventChoices(QVBoxLayout* form);

    UiContext& m_ui;
    ChannelStore& m_store;
    ChannelSender& m_sender;
    QVBoxLayout* m_cards;
    QLabel* m_empty;
    Button* m_add;
    Panel* m_form;
    std::optional<QString> m_editing; // the channel the form edits; none: a new one
    QComboBox* m_kind;
    QLineEdit* m_name;
    QLabel* m_addressLabel;
    QLineEdit* m_address;
    QWidget* m_ntfyRow;
    QLineEdit* m_topic;
    QLineEdit* m_accessToken;
    QWidget* m_emailRow;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QList<std::pair<ChannelEvent, QCheckBox*>> m_events;
    QSpinBox* m_digest;
    QLabel* m_error;
    Button* m_save;
    struct Card {
        Panel* panel;
        QLabel* title;
        QLabel* destination;
        QLabel* events;
        QLabel* health;
        QLabel* allowed;
        Button* test;
        Button* edit;
    };
    QHash<QString, Card> m_byId;
};

} // namespace corvane

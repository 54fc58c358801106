/*
 * Shows the saved notification channels as cards, together with one form that both adds and edits
 * them. The constructor builds the fixed parts, then listens to the store and the sender: a store
 * change rebuilds all the cards, while a health change rewrites one card's health line. Input goes
 * the other way: openForm fills the fields, saveForm turns them into a ChannelConfig and a
 * ChannelSecret, and the store's callback closes the form or shows the error. Channel ids join the
 * two sides, as m_byId maps an id to its card and m_editing holds the id the form is working on.
 */
#include "channelsettings.h"

#include "core/clock.h"
#include "ui/button.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "monitoring/channelsender.h"
#include "monitoring/channelstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {
QLabel* muted(const QString& text, QWidget* parent)
{
    auto* label = makeLabel(text, 12, QFont::Normal, QColor::fromRgb(color::outline), parent);
    label->setWordWrap(true);
    return label;
}

// States without a case of their own share the neutral outline colour, so a state added later
// shows as grey until it gets a case here.
QColor healthColour(ChannelHealth::State state)
{
    switch (state) {
    case ChannelHealth::State::Delivered:
        return QColor::fromRgb(color::success);
    case ChannelHealth::State::Retrying:
        return QColor::fromRgb(color::warning);
    case ChannelHealth::State::GivenUp:
        return QColor::fromRgb(color::error);
    default:
        return QColor::fromRgb(color::outline);
    }
}

QStringList splitAddresses(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        out << part.trimmed();
    return out;
}
} // namespace

ChannelSettings::ChannelSettings(UiContext& ui, ChannelStore& store, ChannelSender& sender, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_store(store)
    , m_sender(sender)
{
    setObjectName(QStringLiteral("channel-settings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    outer->addLayout(buildHead());

    m_empty = muted(QStringLiteral("Ningún canal todavía."), this);
    outer->addWidget(m_empty);
    // The cards get a layout of their own, so rebuild can empty it without touching the heading,
    // the empty notice or the form around it.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(10);
    outer->addLayout(m_cards);

    outer->addWidget(buildForm());

    connect(&m_store, &ChannelStore::changed, this, &ChannelSettings::rebuild);
    connect(&m_sender, &ChannelSender::healthChanged, this, &ChannelSettings::refreshHealth);
    // The combo box was filled before its signal was connected, so nothing has yet matched the
    // fields to the first kind. This call does it, and it must come after buildForm, which creates
    // those fields.
    kindChanged();
    rebuild();
}

QHBoxLayout* ChannelSettings::buildHead()
{
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeLabel(QStringLiteral("Notificaciones"), 20, QFont::DemiBold, QColor::fromRgb(color::onSurface), this));
    titles->addWidget(muted(QStringLiteral("Alertas que llegan al equipo sin ninguna ventana abierta: webhook, Slack, Discord, "
                                           "ntfy o e-mail con tu cuenta de Resend. Cada canal solo puede llegar a su propia "
                                           "dirección, y nunca recibe un token."),
                            this));
    head->addLayout(titles, 1);
    m_add = new Button(QStringLiteral("Añadir canal"), buttonlook::secondary(), this);
    m_add->setIconName(QStringLiteral("plus"));
    // With no channel passed, openForm starts a new one.
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    head->addWidget(m_add, 0, Qt::AlignTop);
    return head;
}

// The form that adds or edits a channel; hidden until asked for.
Panel* ChannelSettings::buildForm()
{
    m_form = new Panel(this);
    m_form->setObjectName(QStringLiteral("channel-form"));
    m_form->setLook(alpha(color::card, 0.8), QColor::fromRgb(color::borderStrong), 12);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(20, 16, 20, 16);
    form->setSpacing(8);
    auto* kindRow = new QHBoxLayout;
    m_kind = new QComboBox(m_form);
    for (ChannelKind kind : kChannelKinds)
        m_kind->addItem(channelKindLabel(kind), int(kind));
    // Connected only after the items are in: the first addItem changes the current index, and
    // kindChanged would then use the address widgets, which buildAddressFields has not created
    // yet.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ChannelSettings::kindChanged);
    kindRow->addWidget(m_kind);
    m_name = new QLineEdit(m_form);
    m_name->setPlaceholderText(QStringLiteral("Nombre del canal (p. ej. #ops)"));
    kindRow->addWidget(m_name, 1);
    form->addLayout(kindRow);

    buildAddressFields(form);
    buildEventChoices(form);
    m_error = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::error), m_form);
    m_error->setWordWrap(true);
    m_error->hide();
    form->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new Button(QStringLiteral("Cancelar"), buttonlook::secondary(), m_form);
    // Cancelling only hides the form. Nothing needs resetting here, because openForm sets every
    // field again before the form is next shown.
    connect(cancel, &QPushButton::clicked, m_form, &QWidget::hide);
    m_save = new Button(QStringLiteral("Guardar canal"), buttonlook::primary(), m_form);
    connect(m_save, &QPushButton::clicked, this, &ChannelSettings::saveForm);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    form->addLayout(buttons);
    m_form->hide();
    return m_form;
}

// Where the channel sends: one address, or an ntfy topic and token, or the e-mail sender and recipients.
void ChannelSettings::buildAddressFields(QVBoxLayout* form)
{
    m_addressLabel = muted(QString(), m_form);
    form->addWidget(m_addressLabel);
    m_address = new QLineEdit(m_form);
    form->addWidget(m_address);

    // The ntfy fields sit in one container, as the e-mail fields do below, so kindChanged can show
    // or hide each group with a single call.
    m_ntfyRow = new QWidget(m_form);
    auto* ntfy = new QHBoxLayout(m_ntfyRow);
    ntfy->setContentsMargins(0, 0, 0, 0);
    m_topic = new QLineEdit(m_ntfyRow);
    m_topic->setPlaceholderText(QStringLiteral("Tema"));
    m_topic->setEchoMode(QLineEdit::Password);
    m_accessToken = new QLineEdit(m_ntfyRow);
    m_accessToken->setPlaceholderText(QStringLiteral("Token de acceso (opcional)"));
    m_accessToken->setEchoMode(QLineEdit::Password);
    ntfy->addWidget(m_topic, 1);
    ntfy->addWidget(m_accessToken, 1);
    form->addWidget(m_ntfyRow);

    m_emailRow = new QWidget(m_form);
    auto* email = new QVBoxLayout(m_emailRow);
    email->setContentsMargins(0, 0, 0, 0);
    m_from = new QLineEdit(m_emailRow);
    m_from->setPlaceholderText(QStringLiteral("Remitente en un dominio verificado en Resend: alertas@tu-dominio.com"));
    m_to = new QLineEdit(m_emailRow);
    m_to->setPlaceholderText(QStringLiteral("Destinatarios, separados por comas"));
    email->addWidget(m_from);
    email->addWidget(m_to);
    form->addWidget(m_emailRow);

}

void ChannelSettings::buildEventChoices(QVBoxLayout* form)
{
    form->addWidget(muted(QStringLiteral("Eventos que recibe"), m_form));
    auto* events = new QHBoxLayout;
    events->setSpacing(14);
    for (ChannelEvent e : kChannelEvents) {
        auto* box = new QCheckBox(channelEventLabel(e), m_form);
        box->setChecked(true);
        events->addWidget(box);
        // Each box is kept with its event, so openForm and saveForm can walk the pairs without
        // relying on the order of the boxes.
        m_events.append({e, box});
    }
    events->addStretch();
    form->addLayout(events);
    auto* digestRow = new QHBoxLayout;
    digestRow->addWidget(makeLabel(QStringLiteral("Un resumen cuando llegan más de"), 12, QFont::Normal,
                                   QColor::fromRgb(color::outline), m_form));
    m_digest = new QSpinBox(m_form);
    m_digest->setRange(1, kMaxDigestAbove);
    m_digest->setValue(kDefaultDigestAbove);
    digestRow->addWidget(m_digest);
    digestRow->addWidget(makeLabel(QStringLiteral("eventos en un minuto; cada evento, una sola vez."), 12, QFont::Normal,
                                   QColor::fromRgb(color::outline), m_form),
                         1);
    form->addLayout(digestRow);

}

// isHidden reads the form's own flag, whereas isVisible would also be false whenever a parent is
// not on screen. formError relies on the same difference for the error label.
bool ChannelSettings::formShown() const { return !m_form->isHidden(); }

// Looks the kind up by the integer stored with each item, so the order of the list does not
// matter. If the index changes, the combo box's signal runs kindChanged; if it stays the same, the
// fields already match.
void ChannelSettings::setFormKind(ChannelKind kind) { m_kind->setCurrentIndex(m_kind->findData(int(kind))); }

QString ChannelSettings::formError() const { return m_error->isHidden() ? QString() : m_error->text(); }

// The order is fixed: title, destination, events, health, allowed host. An unknown id gives an
// empty list, not five empty strings.
QStringList ChannelSettings::cardTexts(const QString& channelId) const
{
    const auto it = m_byId.constFind(channelId);
    if (it == m_byId.cend())
        return {};
    return {it->title->text(), it->destination->text(), it->events->text(), it->health->text(), it->allowed->text()};
}

// Null for an id without a card. The pointer lasts no longer than the card, so it should be
// fetched again after a rebuild.
Button* ChannelSettings::testButton(const QString& channelId) const
{
    return m_byId.contains(channelId) ? m_byId.value(channelId).test : nullptr;
}

Button* ChannelSettings::editButton(const QString& channelId) const
{
    return m_byId.contains(channelId) ? m_byId.value(channelId).edit : nullptr;
}

// Throws all the cards away and builds them again from the store, in the store's order. No card is
// updated in place except for its health line.
void ChannelSettings::rebuild()
{
    clearLayout(m_cards);
    // Goes together with emptying the layout: the entries hold bare pointers to the widgets of the
    // cards just removed, and refreshHealth or testButton could otherwise reach them.
    m_byId.clear();
    const ChannelAllowList& allowed = m_sender.allowList();
    for (const ChannelConfig& c : m_store.channels()) {
        Card card{};
        card.panel = new Panel(this);
        card.panel->setObjectName(QStringLiteral("channel-card"));
        card.panel->setLook(alpha(color::card, 0.6), QColor::fromRgb(color::line), 12);
        auto* row = new QHBoxLayout(card.panel);
        row->setContentsMargins(20, 14, 20, 14);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        card.title = makeLabel(c.name + QStringLiteral(" · ") + channelKindLabel(c.kind), 13, QFont::Medium,
                               QColor::fromRgb(color::onSurface), card.panel);
        card.destination = muted(channelDestinationText(c), card.panel);
        card.events = muted(channelEventsText(c.events), card.panel);
        card.health = makeLabel(QString(), 12, QFont::Medium, QColor::fromRgb(color::outline), card.panel);
        card.health->setWordWrap(true);
        // E-mail goes to the Resend API, already allowed for the provider itself.
        QUrl origin = c.kind == ChannelKind::Email ? QUrl() : c.origin;
        // The optional stays empty both when there is no origin to look up and when the allow list
        // has no reason for it. The label below then falls back to the Resend text for e-mail, or
        // to an empty string for the other kinds.
        const auto because = origin.isEmpty() ? std::nullopt : allowed.allowedBecause(origin);
        card.allowed = muted(because ? origin.adjusted(QUrl::RemovePath).toString() + QStringLiteral(" — ") + allowedBecauseText(*because)
                                     : c.kind == ChannelKind::Email ? QStringLiteral("Envía con tu cuenta de Resend")
                                                                    : QString(),
                             card.panel);
        for (QLabel* label : {card.title, card.destination, card.events, card.health, card.allowed})
            texts->addWidget(label);
        row->addLayout(texts, 1);
        card.test = new Button(QStringLiteral("Enviar prueba"), buttonlook::secondary(), card.panel);
        card.test->setIconName(QStringLiteral("send"));
        // Captures a copy of the id, because c refers to a list element that the button outlives.
        // The call's outcome is not looked at here: the health line changes when healthChanged
        // arrives for this id.
        connect(card.test, &QPushButton::clicked, this, [this, id = c.id] { m_sender.sendTest(id); });
        card.edit = new Button(QStringLiteral("Editar"), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface)),
                               card.panel);
        // Captures the whole configuration as it was at this rebuild. That stays current because
        // each store change replaces the button along with its card.
        connect(card.edit, &QPushButton::clicked, this, [this, c] { openForm(c); });
        auto* remove = new Button(QString(), buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::error)), card.panel);
        remove->setIconName(QStringLiteral("trash-2"));
        remove->setAccessibleName(QStringLiteral("Eliminar ") + c.name);
        // An empty error string means success, and then nothing is done here: the card goes when
        // the store's changed signal triggers a rebuild. The name is captured as well, for the
        // failure toast.
        connect(remove, &QPushButton::clicked, this, [this, id = c.id, name = c.name] {
            m_store.remove(id, [this, name](const QString& error) {
                if (!error.isEmpty())
                    m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("No se pudo eliminar ") + name, error});
            });
        });
        row->addWidget(card.test, 0, Qt::AlignVCenter);
        row->addWidget(card.edit, 0, Qt::AlignVCenter);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        m_cards->addWidget(card.panel);
        // Must come before refreshHealth, which finds the card through this map and returns at
        // once if the id is not there. Ids are expected to be unique: a second card with the same
        // id would replace the first one's entry.
        m_byId.insert(c.id, card);
        refreshHealth(c.id);
    }
    m_empty->setVisible(m_store.channels().isEmpty());
}

// Rewrites only the health line, so a delivery does not disturb the other cards. Ids without a
// card are ignored.
void ChannelSettings::refreshHealth(const QString& channelId)
{
    const auto it = m_byId.constFind(channelId);
    if (it == m_byId.cend())
        return;
    const ChannelHealth h = m_sender.health(channelId);
    QString text = channelHealthText(h, m_ui.app.clock.nowMs());
    // Held events are added to the state's text, not shown in its place: with three held, the line
    // ends in " · 3 en espera del resumen".
    if (h.held > 0)
        text += QStringLiteral(" · %1 en espera del resumen").arg(h.held);
    it->health->setText(text);
    setLabelColour(it->health, healthColour(h.state));
}

// Fills the form and shows it. An empty optional means a new channel, which starts from the
// defaults of ChannelConfig; otherwise the given channel's values are used.
void ChannelSettings::openForm(const std::optional<ChannelConfig>& editing)
{
    // Only the id is kept. saveForm uses it to read the channel from the store again, so it works
    // on the configuration stored at that moment and not on the one the form was opened with.
    m_editing = editing ? std::optional<QString>(editing->id) : std::nullopt;
    const ChannelConfig c = editing.value_or(ChannelConfig{});
    setFormKind(c.kind);
    // The kind is fixed once a channel exists. saveForm starts from the stored secret, and a
    // change of kind would carry over a secret entered for another service.
    m_kind->setEnabled(!editing);
    m_name->setText(c.name);
    // A secret is never shown again: left empty, the saved one stays.
    m_address->setText(c.kind == ChannelKind::Ntfy ? c.origin.toString() : QString());
    m_topic->clear();
    m_accessToken->clear();
    m_from->setText(c.from);
    m_to->setText(c.to.join(QStringLiteral(", ")));
    // A new channel starts with every event ticked, whatever the default configuration lists.
    for (auto& [event, box] : m_events)
        box->setChecked(!editing || c.events.contains(event));
    // The spin box limits the value to its range of 1 to kMaxDigestAbove, so a stored number
    // outside it is shown, and later saved, as the nearest limit.
    m_digest->setValue(c.digestAbove);
    m_error->hide();
    m_form->show();
    m_name->setFocus();
}

// Fits the labels, placeholders and visible fields to the chosen kind. It leaves the typed text
// alone, so switching kinds back and forth loses nothing.
void ChannelSettings::kindChanged()
{
    const auto kind = ChannelKind(m_kind->currentData().toInt());
    // For these three kinds the URL itself is the secret, so it is masked while typing. The ntfy
    // address is only a server and stays readable; its topic and token are the masked fields.
    const bool secretUrl = kind == ChannelKind::Webhook || kind == ChannelKind::Slack || kind == ChannelKind::Discord;
    m_addressLabel->setText(kind == ChannelKind::Ntfy ? QStringLiteral("Servidor de ntfy (https, o http en este equipo)")
                            : kind == ChannelKind::Email ? QString()
                                                         : QStringLiteral("URL del webhook: se guarda en el almacén de "
                                                                          "credenciales, como los tokens"));
    m_addressLabel->setVisible(kind != ChannelKind::Email);
    m_address->setVisible(kind != ChannelKind::Email);
    m_address->setEchoMode(secretUrl ? QLineEdit::Password : QLineEdit::Normal);
    m_address->setPlaceholderText(kind == ChannelKind::Slack     ? QStringLiteral("https://hooks.slack.com/services/…")
                                  : kind == ChannelKind::Discord ? QStringLiteral("https://discord.com/api/webhooks/…")
                                  : kind == ChannelKind::Ntfy    ? QStringLiteral("https://ntfy.sh")
                                                                 : QStringLiteral("https://…"));
    m_ntfyRow->setVisible(kind == ChannelKind::Ntfy);
    m_emailRow->setVisible(kind == ChannelKind::Email);
}

// Gathers the form into a configuration and a secret and passes both to the store. Nothing is
// checked here: whatever the store refuses comes back as text through the callback.
void ChannelSettings::saveForm()
{
    ChannelConfig c;
    ChannelSecret secret;
    // An edit starts from the stored configuration and secret, so values the form does not show,
    // such as the id, are kept, and a secret field left empty keeps what was saved.
    if (m_editing) {
        for (const ChannelConfig& saved : m_store.channels())
            if (saved.id == *m_editing)
                c = saved;
        secret = m_store.secrets().value(*m_editing);
    }
    c.kind = ChannelKind(m_kind->currentData().toInt());
    c.name = m_name->text();
    if (c.kind == ChannelKind::Ntfy) {
        c.origin = QUrl(m_address->text().trimmed(), QUrl::StrictMode);
        if (!m_topic->text().isEmpty())
            secret.topic = m_topic->text().trimmed();
        if (!m_accessToken->text().isEmpty())
            secret.accessToken = m_accessToken->text().trimmed();
    } else if (c.kind != ChannelKind::Email && !m_address->text().isEmpty()) {
        secret.url = m_address->text().trimmed();
    }
    c.from = m_from->text().trimmed();
    c.to = splitAddresses(m_to->text());
    // Cleared first because an edited channel arrives with its saved events, and the ticked boxes
    // would be added on top of them.
    c.events.clear();
    for (const auto& [event, box] : m_events)
        if (box->isChecked())
            c.events << event;
    c.digestAbove = m_digest->value();
    // Stays disabled until the callback runs, so a second click cannot submit the same form twice.
    m_save->setEnabled(false);
    // Success hides the form. On failure it stays open with everything still typed in and the
    // error above the buttons, ready for another try.
    m_store.save(c, secret, [this](const QString& error) {
        m_save->setEnabled(true);
        if (error.isEmpty()) {
            m_form->hide();
            m_address->clear();
            return;
        }
        m_error->setText(error);
        m_error->show();
    });
}

} // namespace corvane

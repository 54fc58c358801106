/*
 * Lays out icon, title, message, note and retry button in one centred column and fills in the
 * texts of a failed read. The title is set once from the provider's info, while the message is
 * worked out again for each failure with the refusal hint kept from construction. showState()
 * takes a query's state and either hides the panel or refreshes message and note together.
 */
#include "errorpanel.h"

#include "core/query/querycache.h"
#include "providers/providererror.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

ProviderErrorPanel::ProviderErrorPanel(const ProviderInfo& info, const std::optional<Error>& failure,
                                       std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
    , m_refusedHint(info.refusedHint)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 48, 24, 48);
    col->setSpacing(12);
    col->addWidget(new IconWidget(QStringLiteral("circle-alert"), alpha(color::error, 0.6), 32, this), 0, Qt::AlignHCenter);
    auto* title = makeLabel(providerErrorTitle(info), 15, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title, 0, Qt::AlignHCenter);
    m_message = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outline), this);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFixedWidth(320);
    col->addWidget(m_message, 0, Qt::AlignHCenter);
    m_note = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->hide();
    col->addWidget(m_note, 0, Qt::AlignHCenter);
    ButtonLook look = buttonlook::tinted(color::accent, 0.10, 0.20);
    look.fontPx = 12;
    look.iconPx = 14;
    m_retry = new Button(QStringLiteral("Reintentar"), look, this);
    m_retry->setIconName(QStringLiteral("refresh-cw"));
    // An empty callback is allowed; the click then does nothing.
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    setFailure(failure);
}

void ProviderErrorPanel::setFailure(const std::optional<Error>& failure)
{
    m_message->setText(providerErrorMessage(m_refusedHint, failure));
    // Placed with an alignment, the label would get its one-line hint; give it its wrapped height.
    m_message->setMinimumHeight(m_message->heightForWidth(320));
}

void ProviderErrorPanel::showState(const QueryState& query, qint64 nowMs)
{
    setVisible(query.error.has_value());
    if (!query.error)
        return;
    setFailure(query.error);
    // Without data the note is set to an empty text, which also clears one left by an earlier
    // failure.
    setNote(query.hasData ? staleNote(query.dataUpdatedAt, nowMs) : QString());
}

QString ProviderErrorPanel::staleNoteFor(qint64 lastGoodMs, qint64 nowMs) { return staleNote(lastGoodMs, nowMs); }

void ProviderErrorPanel::setNote(const QString& note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString ProviderErrorPanel::message() const { return m_message->text(); }
// Asks isHidden() and not isVisible(), so the note is reported even while the panel itself is not
// on screen.
QString ProviderErrorPanel::note() const { return m_note->isHidden() ? QString() : m_note->text(); }

} // namespace corvane

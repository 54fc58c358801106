/*
 * Maps a deploy status to its colour and builds the failure box the Render tabs share. The box is
 * laid out once with an empty message; setFailure() then replaces only that text, so one box can
 * serve one failure after another.
 */
#include "renderwidgets.h"

#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/providererror.h"

#include <QVBoxLayout>
#include "providers/render/key.h"

namespace corvane {

using namespace theme;

QRgb rendercolour::ofStatus(const QString& status)
{
    // Failure is tested first, so a status drawn as failed is red whatever group it belongs to. A
    // status that is neither failed nor in progress falls through to green.
    if (render::drawnFailed(status))
        return kRed;
    return render::groupOf(status) == render::DeployGroup::InProgress ? kAmber : kGreen;
}

RenderErrorBox::RenderErrorBox(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 40, 0, 40);
    auto* box = new Panel(this);
    box->setLook(alpha(rendercolour::kRed, 0.08), alpha(rendercolour::kRed, 0.2), 12);
    box->setMaximumWidth(480);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 18, 24, 18);
    auto* t = makeLabel(title, 14, QFont::DemiBold, QColor::fromRgb(rendercolour::kRed), box);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    m_message = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::outline), box);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    col->addWidget(m_message);
    outer->addWidget(box, 0, Qt::AlignHCenter | Qt::AlignTop);
}

void RenderErrorBox::setFailure(const std::optional<Error>& failure)
{
    // An absent failure and one with an empty message both read "Unknown error", so the box is not
    // left blank.
    m_message->setText(failure && !failure->message.isEmpty() ? providerErrorMessage(render::providerInfo(), failure)
                                                              : QStringLiteral("Unknown error"));
}

QString RenderErrorBox::message() const { return m_message->text(); }

} // namespace corvane

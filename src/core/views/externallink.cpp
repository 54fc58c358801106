#include "externallink.h"

#include "host/logging.h"
#include "theme.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>

namespace corvane {

ExternalLink::ExternalLink(const QString& text, const QUrl& url, QWidget* parent, qreal px)
    : QLabel(text, parent)
    , m_url(url)
{
    setTextFormat(Qt::PlainText);
    setFont(theme::sans(px, QFont::Medium));
    setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(QColor::fromRgb(theme::color::accentLight))));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(url.toString());
}

void ExternalLink::activate()
{
    // Only web addresses leave the program; anything else in a link is ignored rather than handed to the system.
    if (m_url.scheme() == u"https" || m_url.scheme() == u"http") {
        if (!QDesktopServices::openUrl(m_url))
            qCWarning(lcUi) << "could not open the system browser for" << m_url.host();
    }
    if (m_onClick)
        m_onClick();
}

void ExternalLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void ExternalLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace corvane

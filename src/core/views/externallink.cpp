/*
 * Shows a label that opens a web address in the system browser on a left click, Return, Enter or
 * Space. Mouse and keyboard both end in activate(), which calls openExternally() and then the
 * optional callback.
 */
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
    // Left to itself, QLabel guesses the format and would render markup found in the text.
    setTextFormat(Qt::PlainText);
    setFont(theme::sans(px, QFont::Medium));
    theme::styleText(this, QColor::fromRgb(theme::color::accentLight));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(url.toString());
}

void openExternally(const QUrl& url)
{
    // Only web addresses leave the program; anything else in a link is ignored rather than handed to the system.
    if (url.scheme() == u"https" || url.scheme() == u"http") {
        // Only the host is logged, which keeps the path and query out of the log.
        if (!QDesktopServices::openUrl(url))
            qCWarning(lcUi) << "could not open the system browser for" << url.host();
    }
}

void ExternalLink::activate()
{
    openExternally(m_url);
    // Runs even when the address was ignored or no browser opened.
    if (m_onClick)
        m_onClick();
}

void ExternalLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the label cancels the click.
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

// A link that never navigates the window: it asks the system to open the address in the browser, then runs
// any extra click action.
#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

namespace corvane {

// Opens a web address (https or http only) in the system browser; anything else is ignored. For painted rows
// that have no link widget of their own.
void openExternally(const QUrl& url);

class ExternalLink final : public QLabel {
    Q_OBJECT
public:
    ExternalLink(const QString& text, const QUrl& url, QWidget* parent = nullptr, qreal px = 13);
    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url)
    {
        m_url = url;
        setToolTip(url.toString());
    }
    void setOnClick(std::function<void()> action) { m_onClick = std::move(action); }
    void activate();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QUrl m_url;
    std::function<void()> m_onClick;
};

} // namespace corvane

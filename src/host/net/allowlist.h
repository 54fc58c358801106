// Which addresses provider requests may reach: the five configured API hosts over https, nothing else.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

namespace corvane {

class AllowList {
public:
    explicit AllowList(const QMap<QString, QUrl>& apiBaseUrls);
    // Scheme https, no user information, host equal to a configured host (case aside, so a trailing dot or a
    // look-alike suffix does not match), and the configured port (443 when none is named).
    bool allows(const QUrl& url) const;

private:
    struct Entry {
        QString host;
        int port;
    };
    QList<Entry> m_entries;
};

} // namespace corvane

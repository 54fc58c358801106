// What went wrong with the person's own files (a copy kept aside, a save refused or failed), told once in the
// window and not only in a log nobody reads. Any thread may post; the window takes the notices on its own.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

namespace corvane {

struct Notice {
    QString key; // one notice per key per run: a disk that stays full is told once, not at every write
    QString severity = QStringLiteral("warning");
    QString title;
    QString body;
    QString path; // the file it is about, shown under "Ver detalles"
    bool operator==(const Notice&) const = default;
};

class NoticeBoard final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when a notice with that key was already posted in this run.
    bool post(Notice notice);
    QList<Notice> takeAll();

signals:
    // Emitted on the posting thread; receivers on the window's thread get it queued.
    void posted();

private:
    QMutex m_lock;
    QSet<QString> m_seen;
    QList<Notice> m_waiting;
};

} // namespace corvane

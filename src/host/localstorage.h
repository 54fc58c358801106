// Per-user key → text storage for the query cache, the workflows and the first-use flags. Never tokens.
#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include "result.h"

#include <optional>

namespace corvane {

class NoticeBoard;
struct Notice;

// Threading: calls may come from any thread (the query cache's copy is written by a worker while the window's
// thread reads and writes other keys). Implementations keep their own state safe under concurrent calls; callers
// keep one writer per key.
class LocalStorage {
public:
    static constexpr qint64 kDefaultMaxBytes = 64LL << 20;

    virtual ~LocalStorage() = default;
    // None when absent or unreadable. A value larger than `maxBytes`, or one that is not text, is kept aside
    // and reads as absent: a huge or broken file never fills memory or stops the start.
    virtual std::optional<QString> getItem(const QString& key, qint64 maxBytes) = 0;
    std::optional<QString> getItem(const QString& key) { return getItem(key, kDefaultMaxBytes); }
    // Moves the value out of the way under a timestamped name (the newest three per key are kept), so a copy the
    // program cannot use is never silently overwritten. False when the value is still there (it could not be
    // moved): the caller must not overwrite it then.
    virtual bool keepAside(const QString& key) = 0;
    // Fails, saying why, when the value could not be stored (disk full, no permission, a link or a folder in its
    // place); the old value then stays.
    virtual Status writeItem(const QString& key, const QString& value) = 0;
    bool setItem(const QString& key, const QString& value) { return writeItem(key, value).ok(); }
    virtual void removeItem(const QString& key) = 0;
};

// One file per key in a folder of the user's data location, replaced atomically, readable by the user only. A
// link or anything but a regular file where a value belongs is neither read nor written through. What it sets
// aside or cannot write is posted to `notices`, once per key and kind. Read-only (a status check beside the
// running program): nothing is written, removed or set aside, an unusable value only reads as absent.
class FileLocalStorage final : public LocalStorage {
public:
    enum class Access { ReadWrite, ReadOnly };
    explicit FileLocalStorage(QString directory, NoticeBoard* notices = nullptr, Access access = Access::ReadWrite);

    static QString defaultDirectory();

    using LocalStorage::getItem;
    std::optional<QString> getItem(const QString& key, qint64 maxBytes) override;
    Status writeItem(const QString& key, const QString& value) override;
    void removeItem(const QString& key) override;
    bool keepAside(const QString& key) override;

    // The file that holds `key`; keys are encoded so that no key can name a path outside the folder.
    QString filePathFor(const QString& key) const;

private:
    void removeUnfinishedWrites();
    bool keepFileAside(const QString& key, const QString& path);
    // Posts once per `notice.key`, and logs `logLine` (when given) that once.
    void tell(Notice notice, const QString& logLine);

    QString m_dir;
    NoticeBoard* m_notices;
    Access m_access;
    QMutex m_toldLock;
    QSet<QString> m_told;
};

// In memory, for tests; `refuseWrites` imitates a full disk. Tests read the fields directly once writers are done.
class MemoryLocalStorage final : public LocalStorage {
public:
    using LocalStorage::getItem;
    std::optional<QString> getItem(const QString& key, qint64 maxBytes) override;
    Status writeItem(const QString& key, const QString& value) override;
    void removeItem(const QString& key) override;
    // Under "<key>.aside-<n>", n counting from 1.
    bool keepAside(const QString& key) override;

    QHash<QString, QString> items;
    bool refuseWrites = false;
    int writes = 0;
    int asides = 0;

private:
    QMutex m_lock;
};

} // namespace corvane

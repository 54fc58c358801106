// Per-user key → text storage for the query cache, the workflows and the first-use flags. Never tokens.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace corvane {

// Threading: calls may come from any thread (the query cache's copy is written by a worker while the window's
// thread reads and writes other keys). Implementations keep their own state safe under concurrent calls; callers
// keep one writer per key.
class LocalStorage {
public:
    virtual ~LocalStorage() = default;
    virtual std::optional<QString> getItem(const QString& key) = 0;
    // False when the value could not be stored (disk full, no permission); the old value then stays.
    virtual bool setItem(const QString& key, const QString& value) = 0;
    virtual void removeItem(const QString& key) = 0;
};

// One file per key in a folder of the user's data location, replaced atomically, readable by the user only.
class FileLocalStorage final : public LocalStorage {
public:
    explicit FileLocalStorage(QString directory);

    static QString defaultDirectory();

    std::optional<QString> getItem(const QString& key) override;
    bool setItem(const QString& key, const QString& value) override;
    void removeItem(const QString& key) override;

    // The file that holds `key`; keys are encoded so that no key can name a path outside the folder.
    QString filePathFor(const QString& key) const;

private:
    void keepAside(const QString& path);

    QString m_dir;
};

// In memory, for tests; `refuseWrites` imitates a full disk. Tests read the fields directly once writers are done.
class MemoryLocalStorage final : public LocalStorage {
public:
    std::optional<QString> getItem(const QString& key) override;
    bool setItem(const QString& key, const QString& value) override;
    void removeItem(const QString& key) override;

    QHash<QString, QString> items;
    bool refuseWrites = false;
    int writes = 0;

private:
    QMutex m_lock;
};

} // namespace corvane

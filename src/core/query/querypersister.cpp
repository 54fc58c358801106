#include "querypersister.h"

#include "host/localstorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

QueryPersister::QueryPersister(QueryCache& cache, LocalStorage& storage, Scheduler& scheduler, const Clock& clock,
                               QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_storage(storage)
    , m_scheduler(scheduler)
    , m_clock(clock)
{
}

void QueryPersister::restore()
{
    if (std::exchange(m_restored, true))
        return;
    if (const auto text = m_storage.getItem(storageKey())) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
        const QJsonObject root = doc.object();
        const QJsonValue timestamp = root.value(QLatin1String("timestamp"));
        const bool usable = error.error == QJsonParseError::NoError && doc.isObject() && timestamp.isDouble() &&
                            m_clock.nowMs() - timestamp.toInteger() <= kMaxAgeMs &&
                            root.value(QLatin1String("buster")) == QJsonValue(QString());
        if (usable)
            m_cache.hydrate(root.value(QLatin1String("clientState")).toObject().value(QLatin1String("queries")).toArray());
        else
            m_storage.removeItem(storageKey());
    }
    connect(&m_cache, &QueryCache::cacheChanged, this, &QueryPersister::requestPersist);
}

void QueryPersister::requestPersist()
{
    if (!m_pending.isPending())
        m_pending = m_scheduler.schedule(kThrottleMs, [this] { write(); });
}

void QueryPersister::flush()
{
    if (m_pending.isPending()) {
        m_pending.cancel();
        write();
    }
}

QByteArray QueryPersister::serialize() const
{
    const qint64 now = m_clock.nowMs();
    const QJsonObject root{
        {QStringLiteral("buster"), QString()},
        {QStringLiteral("timestamp"), now},
        {QStringLiteral("clientState"),
         QJsonObject{{QStringLiteral("mutations"), QJsonArray()}, {QStringLiteral("queries"), m_cache.dehydrate(now)}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void QueryPersister::write()
{
    // A refused write (disk full) drops this copy; the next change tries again.
    (void)m_storage.setItem(storageKey(), QString::fromUtf8(serialize()));
}

} // namespace corvane

#include "monitoring/newerrors.h"

#include <QtTest>

using namespace corvane;

namespace {

FeedEvent ev(const char* id, ProviderKey source, const char* severity)
{
    return {QString::fromUtf8(id), QStringLiteral("2026-01-01T10:00:00.000Z"), source, QString::fromUtf8(severity),
            QStringLiteral("t"), QStringLiteral("d")};
}

Feed feed(QList<FeedEvent> events) { return {std::move(events), {}}; }

QStringList ids(const QList<FeedEvent>& events)
{
    QStringList out;
    for (const FeedEvent& e : events)
        out << e.id;
    return out;
}

} // namespace

class TestNewErrors : public QObject {
    Q_OBJECT
private slots:
    // Failures already there at the first answer are known; later failures are told once; warnings never.
    void onceAndOnlyNew()
    {
        NewErrorEvents n;
        const QSet<ProviderKey> vercel{ProviderKey::Vercel};
        QVERIFY(n.take(feed({}), {}).isEmpty());
        QVERIFY(n.take(feed({ev("vercel-err-old", ProviderKey::Vercel, "error")}), vercel).isEmpty());
        const QList<FeedEvent> second{ev("vercel-err-new", ProviderKey::Vercel, "error"), ev("vercel-err-old", ProviderKey::Vercel, "error"),
                                      ev("vercel-ok-x", ProviderKey::Vercel, "info")};
        QCOMPARE(ids(n.take(feed(second), vercel)), QStringList{QStringLiteral("vercel-err-new")});
        QVERIFY(n.take(feed(second), vercel).isEmpty());
        // Koyeb's first answer arrives later: its old failures are known too.
        QVERIFY(n.take(feed({ev("koyeb-err-k", ProviderKey::Koyeb, "error")}), {ProviderKey::Vercel, ProviderKey::Koyeb}).isEmpty());
        // A failure that leaves the list and comes back is not told twice.
        QVERIFY(n.take(feed({}), vercel).isEmpty());
        QVERIFY(n.take(feed({ev("vercel-err-new", ProviderKey::Vercel, "error")}), vercel).isEmpty());
    }

    // A billing suspension is a warning that is told; another warning is not.
    void billingSuspensionIsTold()
    {
        NewErrorEvents n;
        const QSet<ProviderKey> render{ProviderKey::Render};
        QVERIFY(n.take(feed({}), render).isEmpty());
        FeedEvent billing = ev("render-sus-b", ProviderKey::Render, "warning");
        billing.urgent = true;
        const QList<FeedEvent> events{billing, ev("render-sus-u", ProviderKey::Render, "warning")};
        QCOMPARE(ids(n.take(feed(events), render)), QStringList{QStringLiteral("render-sus-b")});
    }
};

#include "testmain.h"
CORVANE_TEST_GUILESS_MAIN(TestNewErrors)
#include "tst_newerrors.moc"

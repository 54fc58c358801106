#include "monitoring/newerrors.h"

#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_newerrors {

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
        const QSet<ProviderKey> vercel{vercel::kKey};
        QVERIFY(n.take(feed({}), {}).isEmpty());
        QVERIFY(n.take(feed({ev("vercel-err-old", vercel::kKey, "error")}), vercel).isEmpty());
        const QList<FeedEvent> second{ev("vercel-err-new", vercel::kKey, "error"), ev("vercel-err-old", vercel::kKey, "error"),
                                      ev("vercel-ok-x", vercel::kKey, "info")};
        QCOMPARE(ids(n.take(feed(second), vercel)), QStringList{QStringLiteral("vercel-err-new")});
        QVERIFY(n.take(feed(second), vercel).isEmpty());
        // Koyeb's first answer arrives later: its old failures are known too.
        QVERIFY(n.take(feed({ev("koyeb-err-k", koyeb::kKey, "error")}), {vercel::kKey, koyeb::kKey}).isEmpty());
        // A failure that leaves the list and comes back is not told twice.
        QVERIFY(n.take(feed({}), vercel).isEmpty());
        QVERIFY(n.take(feed({ev("vercel-err-new", vercel::kKey, "error")}), vercel).isEmpty());
    }

    // A billing suspension is a warning that is told; another warning is not.
    void billingSuspensionIsTold()
    {
        NewErrorEvents n;
        const QSet<ProviderKey> render{render::kKey};
        QVERIFY(n.take(feed({}), render).isEmpty());
        FeedEvent billing = ev("render-sus-b", render::kKey, "warning");
        billing.urgent = true;
        const QList<FeedEvent> events{billing, ev("render-sus-u", render::kKey, "warning")};
        QCOMPARE(ids(n.take(feed(events), render)), QStringList{QStringLiteral("render-sus-b")});
    }
};

CORVANE_TEST_GUILESS_MAIN(TestNewErrors)

} // namespace tst_newerrors
#include "tst_newerrors.moc"

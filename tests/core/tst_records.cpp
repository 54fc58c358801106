/*
 * Checks how JSON answers from providers become typed records and go back to JSON for the stored
 * copy. The json() helper parses a literal, record::fromJson fills a record with a default for
 * whatever is missing or of the wrong type, and record::toJson writes only the members a record
 * knows. The last test takes one project list through both directions and then through the
 * type-erased query data that the cache holds.
 */
#include "core/query/querydata.h"
#include "core/query/records.h"
#include "providers/github/records.h"
#include "providers/resend/records.h"
#include "providers/vercel/records.h"

#include <QJsonDocument>
#include <QtTest>

#include "testmain.h"
namespace tst_records {

using namespace corvane;

namespace {
// The brackets let a bare number or text be parsed too, since a JSON document has an array or
// object at its root. A text that does not parse gives an undefined value, because at(0) finds
// nothing in the empty array.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // Every member read with its documented fallback: a bad answer gives a default, never a crash.
    void fieldsFallBack_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("readyState");
        QTest::addColumn<qint64>("createdAt"); // -1: unreadable
        QTest::addColumn<qint64>("version");   // -1: absent
        QTest::addColumn<QString>("commit");
        QTest::newRow("complete") << "{\"uid\":\"d1\",\"readyState\":\"READY\",\"createdAt\":1700000000000,\"version\":3, \"meta\":{\"githubCommitMessage\":\"fix\"}}"
                                  << "d1" << "READY" << qint64(1700000000000) << qint64(3) << "fix";
        QTest::newRow("missing members") << "{}" << "" << "" << qint64(-1) << qint64(-1) << "";
        // Nothing is converted: the text "3" is not the number 3, and a list holding "READY" is
        // not the text itself.
        QTest::newRow("wrong types") << "{\"uid\":7,\"readyState\":[\"READY\"],\"createdAt\":\"soon\",\"version\":\"3\",\"meta\":\"fix\"}"
                                     << "" << "" << qint64(-1) << qint64(-1) << "";
        QTest::newRow("nulls") << "{\"uid\":null,\"readyState\":null,\"createdAt\":null,\"version\":null,\"meta\":null}"
                               << "" << "" << qint64(-1) << qint64(-1) << "";
        // 1e300 is far outside qint64. The version is the smallest qint64, which would fit, yet it
        // reads as absent too.
        QTest::newRow("huge numbers") << "{\"createdAt\":1e300,\"version\":-9223372036854775808}"
                                      << "" << "" << qint64(-1) << qint64(-1) << "";
        // The text has the shape of an instant, but month 99 and hour 99 do not exist.
        QTest::newRow("not finite instant text") << "{\"createdAt\":\"9999-99-99T99:99:99Z\"}" << "" << "" << qint64(-1) << qint64(-1) << "";
        // The same moment as the number in the first row, so both spellings of an instant give
        // 1700000000000.
        QTest::newRow("iso text instant") << "{\"createdAt\":\"2023-11-14T22:13:20Z\"}" << "" << "" << qint64(1700000000000) << qint64(-1) << "";
    }
    void fieldsFallBack()
    {
        QFETCH(QString, answer);
        const auto d = record::fromJson<vercel::Deployment>(json(answer.toUtf8().constData()));
        QTEST(d.uid, "uid");
        QTEST(d.readyState, "readyState");
        // value_or(-1) turns an empty optional into the -1 that the rows use for unreadable or
        // absent.
        QTEST(d.createdAt.ms.value_or(-1), "createdAt");
        QTEST(d.version.value_or(-1), "version");
        QTEST(d.meta.githubCommitMessage, "commit");
    }

    void listsSkipWhatIsNotARecord()
    {
        const auto list = record::fromJson<QList<vercel::Deployment>>(json("[{\"uid\":\"a\"}, 5, null, \"x\", [], {\"uid\":\"b\"}]"));
        // Of six entries the two objects remain, in their order; an empty list is no record
        // either.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].uid, QStringLiteral("b"));
        // A single object is not taken for a list of one, unlike the recipient text below.
        QVERIFY(record::fromJson<QList<vercel::Deployment>>(json("{\"uid\":\"a\"}")).isEmpty());
        // A recipient text counts as a list of one; other entries that are not texts are dropped.
        QCOMPARE(record::fromJson<resend::Email>(json("{\"to\":\"a@x.io\"}")).to, QStringList{QStringLiteral("a@x.io")});
        QCOMPARE(record::fromJson<resend::Email>(json("{\"to\":[\"a@x.io\", 3, \"b@x.io\"]}")).to,
                 (QStringList{QStringLiteral("a@x.io"), QStringLiteral("b@x.io")}));
    }

    void numericIdsBecomeTheirDecimalText()
    {
        QCOMPARE(record::fromJson<github::Repo>(json("{\"id\":1296269}")).id, QStringLiteral("1296269"));
        // A number too large to be written as a whole id gives an empty text, not a rounded one.
        QCOMPARE(record::fromJson<github::Repo>(json("{\"id\":1.5e300}")).id, QString());
        QCOMPARE(record::fromJson<github::Repo>(json("{\"id\":\"R_1\"}")).id, QStringLiteral("R_1"));
    }

    void nonUtf8TextIsReadWithoutHarm()
    {
        // A body that is not UTF-8: JSON parsing either refuses it or replaces the bytes; the record is usable.
        const QByteArray bytes = QByteArray("[{\"uid\":\"a\xff\xfe b\",\"name\":\"\xc3\x28\"}]");
        // 0xff and 0xfe never occur in UTF-8, and 0xc3 needs a continuation byte, which 0x28 is
        // not. If parsing refuses the body, the array is empty and so is the list.
        const auto list = record::fromJson<QList<vercel::Deployment>>(QJsonDocument::fromJson(bytes).array());
        QVERIFY(list.size() <= 1);
        if (!list.isEmpty())
            QVERIFY(list.first().uid.startsWith(QLatin1Char('a')));
    }

    // What is written back holds the records' own members, in the providers' names, and reads back equal.
    void theStoredCopyHoldsOnlyTheAllowListAndRoundTrips()
    {
        // Each SECRET sits in a member the records do not carry, at the top level, inside a target
        // and inside a deployment. One search for the common prefix finds them all.
        const QJsonValue answer = json("[{\"id\":\"p1\",\"name\":\"site\",\"framework\":\"nextjs\", \"env\":[{\"key\":\"DB\",\"value\":\"postgres://SECRET\"}],\"protectionBypass\":{\"k\":{\"scope\":\"SECRET2\"}}, \"targets\":{\"production\":{\"alias\":[\"site.example.app\"],\"secret\":\"SECRET3\"},\"preview\":{}}, \"latestDeployments\":[{\"uid\":\"d1\",\"createdAt\":1700000000000,\"token\":\"SECRET4\"}], \"updatedAt\":\"2023-11-14T22:13:20Z\"}]");
        const auto projects = record::fromJson<QList<vercel::Project>>(answer);
        const QJsonValue stored = record::toJson(projects);
        const QString text = QString::fromUtf8(QJsonDocument(stored.toArray()).toJson());
        QVERIFY(!text.contains(QStringLiteral("SECRET")));
        QVERIFY(!text.contains(QStringLiteral("protectionBypass")));
        // The space after the colon comes from the indented output of toJson().
        QVERIFY(text.contains(QStringLiteral("\"updatedAt\": \"2023-11-14T22:13:20Z\"")));
        QCOMPARE(record::fromJson<QList<vercel::Project>>(stored), projects);
        // A target is kept by its name only. The names come out sorted, though the answer lists
        // production first.
        QCOMPARE(projects.first().targets.names, (QStringList{QStringLiteral("preview"), QStringLiteral("production")}));

        const QueryDataPtr a = makeData(projects);
        const QueryDataPtr b = decoderFor<QList<vercel::Project>>()(stored);
        // Compares data made from records with data decoded from their stored form; the cache can
        // only tell "unchanged" if these are equal.
        QVERIFY(a->equals(*b));
        // Data of different record types is never equal here, even where one list is empty; the
        // wrong type gives a null pointer or an empty list below.
        QVERIFY(!a->equals(*makeData(QList<vercel::Deployment>())));
        QVERIFY(dataIf<QList<vercel::Deployment>>(a) == nullptr);
        QVERIFY(dataOr<QList<vercel::Deployment>>(a).isEmpty());
    }
};

CORVANE_TEST_APPLESS_MAIN(TestRecords)

} // namespace tst_records
#include "tst_records.moc"

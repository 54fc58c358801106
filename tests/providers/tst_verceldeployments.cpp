/*
 * Checks the functions behind the Vercel deployments list: filtering, state styles, row actions,
 * short texts, detail fields, build log lines and the rollback test. The cases write JSON with the
 * service's field names and mostly read it through record::fromJson, so a renamed field in a
 * record breaks them as surely as a change in the logic. Times are passed in as fixed
 * milliseconds, so no result depends on the clock. The cases share no state and can run in any
 * order.
 */
#include "providers/vercel/deployments.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "testmain.h"
namespace tst_verceldeployments {

using namespace corvane;
using namespace corvane::vercel;

namespace {
// An empty target, branch or message leaves its key out altogether, so the record is read from
// JSON without that key, not from an empty string.
QJsonObject d(const QString& name, const QString& state, const QString& target, const QString& branch = {},
              const QString& message = {})
{
    QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("readyState"), state}};
    if (!target.isEmpty())
        o.insert(QStringLiteral("target"), target);
    QJsonObject meta;
    if (!branch.isEmpty())
        meta.insert(QStringLiteral("githubCommitRef"), branch);
    if (!message.isEmpty())
        meta.insert(QStringLiteral("githubCommitMessage"), message);
    // The meta object goes in even when it holds nothing, as it does for "shop" below.
    o.insert(QStringLiteral("meta"), meta);
    return o;
}
QList<Deployment> recs(const QJsonArray& list) { return record::fromJson<QList<Deployment>>(list); }
// Keeps the order of the list, so a comparison with the expected names checks the order of the
// rows as well as which rows are left.
QStringList names(const QList<Deployment>& list)
{
    QStringList out;
    for (const Deployment& d : list)
        out << d.name;
    return out;
}
Instant at(qint64 ms) { return Instant{ms, {}}; }
} // namespace

class TestVercelDeployments : public QObject {
    Q_OBJECT
private slots:
    void filtering_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("shown");
        const QJsonArray list{};
        // The names are joined with bars to keep a row on one line. SkipEmptyParts matters for an
        // expected result of no rows: an empty string then gives an empty list, not a list with
        // one empty name.
        QTest::newRow("nothing") << "" << "all" << "all" << QString(QStringLiteral("web|docs|api|shop")).split(u'|', Qt::SkipEmptyParts);
        // Taken literally, a blank would keep just "docs", whose message "Fix the cache" has
        // blanks in it. All four rows must stay.
        QTest::newRow("one blank filters nothing") << " " << "all" << "all" << QString(QStringLiteral("web|docs|api|shop")).split(u'|', Qt::SkipEmptyParts);
        // The leading blank counts once a word follows it. "Fix the cache" contains " cache", but
        // "Tune-cache" has a hyphen before the word, so "web" drops out. Trimming the search text
        // would let it back in.
        QTest::newRow("blank then word") << " cache" << "all" << "all" << QString(QStringLiteral("docs")).split(u'|', Qt::SkipEmptyParts);
        // Matches through the branch alone, "feat/login", and without regard to case.
        QTest::newRow("case and branch") << "FEAT" << "all" << "all" << QString(QStringLiteral("api")).split(u'|', Qt::SkipEmptyParts);
        QTest::newRow("state") << "" << "ERROR" << "all" << QString(QStringLiteral("docs")).split(u'|', Qt::SkipEmptyParts);
        QTest::newRow("target") << "" << "all" << "production" << QString(QStringLiteral("web|docs")).split(u'|', Qt::SkipEmptyParts);
        // The filters narrow each other: "web" is READY too but goes to production, so "api" is
        // left.
        QTest::newRow("both") << "" << "READY" << "preview" << QString(QStringLiteral("api")).split(u'|', Qt::SkipEmptyParts);
    }
    void filtering()
    {
        QFETCH(QString, search);
        QFETCH(QString, state);
        QFETCH(QString, target);
        const QJsonArray list{d(QStringLiteral("web"), QStringLiteral("READY"), QStringLiteral("production"), QStringLiteral("main"), QStringLiteral("Tune-cache")),
                              d(QStringLiteral("docs"), QStringLiteral("ERROR"), QStringLiteral("production"), QStringLiteral("main"), QStringLiteral("Fix the cache")),
                              d(QStringLiteral("api"), QStringLiteral("READY"), QStringLiteral("preview"), QStringLiteral("feat/login")),
                              d(QStringLiteral("shop"), QStringLiteral("BUILDING"), QString())};
        QTEST(names(filterDeployments(recs(list), search, state, target)), "shown");
        // The options come from the unfiltered list, so this holds for each data row. "shop" has
        // no target and must not add an empty option.
        QCOMPARE(targetOptions(recs(list)), (QStringList{QStringLiteral("all"), QStringLiteral("production"), QStringLiteral("preview")}));
    }

    void states()
    {
        QCOMPARE(stateStyle(QStringLiteral("BUILDING")).pulses, true);
        // Initializing is a build on its way: it moves and can be cancelled. Deleted has a grey of its own.
        QCOMPARE(stateStyle(QStringLiteral("INITIALIZING")).label, QStringLiteral("INITIALIZING"));
        QCOMPARE(stateStyle(QStringLiteral("INITIALIZING")).pulses, true);
        QCOMPARE(stateStyle(QStringLiteral("DELETED")).label, QStringLiteral("DELETED"));
        QCOMPARE(stateStyle(QStringLiteral("DELETED")).colour, QStringLiteral("#45464d"));
        // A state the table does not know is shown as queued, so a new word from the service still
        // gets a label and a style.
        QCOMPARE(stateStyle(QStringLiteral("SOMETHING NEW")).label, QStringLiteral("QUEUED"));
        // A finished deployment can be redeployed and one that is waiting or starting can be
        // cancelled. A deleted one offers nothing.
        QCOMPARE(rowAction(QStringLiteral("READY")), RowAction::Redeploy);
        QCOMPARE(rowAction(QStringLiteral("QUEUED")), RowAction::Cancel);
        QCOMPARE(rowAction(QStringLiteral("INITIALIZING")), RowAction::Cancel);
        QCOMPARE(rowAction(QStringLiteral("DELETED")), RowAction::None);
        QCOMPARE(stateFilterLabel(QStringLiteral("CANCELED")), QStringLiteral("Canceled"));
        QCOMPARE(stateFilterLabel(QStringLiteral("all")), QStringLiteral("All"));
        QCOMPARE(targetFilterLabel(QStringLiteral("production")), QStringLiteral("Production"));
        // The key "all" is shared by both filters, but its label differs: "All" for states, "All
        // targets" here.
        QCOMPARE(targetFilterLabel(QStringLiteral("all")), QStringLiteral("All targets"));
    }

    void texts()
    {
        // The limit counts the characters kept, not the ellipsis: 22 characters become the first
        // 20 plus the ellipsis. Text of exactly 20, on the next check, is left alone.
        QCOMPARE(cutText(QStringLiteral("feature/a-very-long-br"), 20), QStringLiteral("feature/a-very-long-…"));
        QCOMPARE(cutText(QString(20, u'x'), 20), QString(20, u'x'));
        // 3725000 ms is 1 h 2 min 5 s. From an hour up the seconds are dropped.
        QCOMPARE(buildDuration(at(1000), at(1000 + 3725000)), QStringLiteral("1h 2m"));
        QCOMPARE(buildDuration(at(1000), at(1000 + 42400)), QStringLiteral("42s"));
        QCOMPARE(buildDuration(at(1000), Instant{}), QStringLiteral("—"));
        // A start of 0 ms counts as unset, so this gives a dash and not 5s, just as an unset end
        // does above.
        QCOMPARE(buildDuration(at(0), at(5000)), QStringLiteral("—"));
        QCOMPARE(branchUrl(record::fromJson<CommitMeta>(QJsonObject{{QStringLiteral("githubCommitRef"), QStringLiteral("main")},
                                                                    {QStringLiteral("githubCommitRepo"), QStringLiteral("site")}})),
                 QStringLiteral("https://github.com/?/site/tree/main"));
        // GitLab and Bitbucket commits name their own branch pages.
        QCOMPARE(branchUrl(record::fromJson<CommitMeta>(QJsonObject{{QStringLiteral("gitlabCommitRef"), QStringLiteral("feat/x")},
                                                                    {QStringLiteral("gitlabProjectNamespace"), QStringLiteral("acme")},
                                                                    {QStringLiteral("gitlabProjectName"), QStringLiteral("web")}})),
                 QStringLiteral("https://gitlab.com/acme/web/-/tree/feat/x"));
        // With no commit data the result is an empty string, not a link to a bare host.
        QCOMPARE(branchUrl(CommitMeta{}), QString());
    }

    void detailFieldsOfADeployment()
    {
        const qint64 now = 1767225600000;
        // This object hides the helper function of the same name inside this test, so it has to be
        // written out in full here.
        QJsonObject d{{QStringLiteral("readyState"), QStringLiteral("ERROR")}, {QStringLiteral("url"), QStringLiteral("a.example.app")},
                      {QStringLiteral("createdAt"), double(now - 2 * 3600000)}, {QStringLiteral("version"), 2}, {QStringLiteral("plan"), QStringLiteral("hobby")}};
        QList<DetailField> fields = detailFields(record::fromJson<Deployment>(d), now);
        QCOMPARE(fields.size(), 7);
        // The state fills the third member with its colour and leaves the plain value empty,
        // unlike the fields checked through value below.
        QCOMPARE(fields[0], (DetailField{QStringLiteral("State"), QString(), QStringLiteral("ERROR"), QStringLiteral("#ffb4ab"), QString()}));
        // Fields 1 and 3 have no data in this JSON and still take their place with a dash, so the
        // positions after them hold.
        QCOMPARE(fields[1].value, QStringLiteral("—"));
        // createdAt is 7200000 ms before the time passed in, which reads as exactly two hours.
        QCOMPARE(fields[2].value, QStringLiteral("2h ago"));
        QCOMPARE(fields[3].value, QStringLiteral("—"));
        QCOMPARE(fields[4].link, QStringLiteral("https://a.example.app"));
        QCOMPARE(fields[5].value, QStringLiteral("v2"));
        d.insert(QStringLiteral("creator"), QJsonObject{{QStringLiteral("username"), QStringLiteral("ada")}});
        fields = detailFields(record::fromJson<Deployment>(d), now);
        // A creator, when the JSON has one, comes last in the list.
        QCOMPARE(fields.last().label, QStringLiteral("Creator"));
        QCOMPARE(fields.last().value, QStringLiteral("ada"));
    }

    // A build's events as log lines: the level Vercel gives (or the stream's word) marks errors and warnings.
    void buildEventLines()
    {
        // None of these events has a level, so the type alone decides: stdout is information,
        // error an error and stderr a warning.
        const QJsonArray events{QJsonObject{{QStringLiteral("type"), QStringLiteral("stdout")}, {QStringLiteral("text"), QStringLiteral("Installing deps")}},
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("text"), QStringLiteral("Build ERROR here")}},
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("stderr")}, {QStringLiteral("text"), QStringLiteral("deprecated")}}};
        const QList<logtext::Line> lines = buildLines(record::fromJson<QList<BuildEvent>>(events));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].level, logtext::Level::Info);
        QCOMPARE(lines[1].level, logtext::Level::Error);
        QCOMPARE(lines[2].level, logtext::Level::Warning);
        // The search ignores case, so "error" finds "Build ERROR here". It answers with row
        // numbers, here row 1, not with the lines themselves.
        QCOMPARE(logtext::matching(lines, QStringLiteral("error")), QList<int>{1});
    }

    // Redeploying an older production deployment rolls production back; the current one and previews do not.
    void rollbackIsTold()
    {
        // The template for the others. Each copy changes just what sets it apart; writing to a
        // copied QJsonObject leaves this one as it is.
        QJsonObject older{{QStringLiteral("uid"), QStringLiteral("old")}, {QStringLiteral("projectId"), QStringLiteral("p")},
                          {QStringLiteral("target"), QStringLiteral("production")}, {QStringLiteral("readyState"), QStringLiteral("READY")},
                          {QStringLiteral("createdAt"), 1000.0},
                          {QStringLiteral("meta"), QJsonObject{{QStringLiteral("githubCommitMessage"), QStringLiteral("Old copy")}}}};
        QJsonObject current = older;
        current[QStringLiteral("uid")] = QStringLiteral("new");
        current[QStringLiteral("createdAt")] = 2000.0;
        QJsonObject preview = older;
        preview[QStringLiteral("uid")] = QStringLiteral("pre");
        // Without a target the copy is a preview, although it is as old as the one that rolls
        // back.
        preview.remove(QStringLiteral("target"));
        const QList<Deployment> listed = record::fromJson<QList<Deployment>>(QJsonArray{current, older, preview});
        // Created at 1000 against 2000 for the current one, with the same project and target. That
        // newer production deployment makes this a rollback.
        QVERIFY(rollsBackProduction(listed[1], listed));
        QVERIFY(!rollsBackProduction(listed[0], listed));
        QVERIFY(!rollsBackProduction(listed[2], listed));
        // Another project's newer production deployment is not this one's.
        QJsonObject other = current;
        other[QStringLiteral("projectId")] = QStringLiteral("q");
        QVERIFY(!rollsBackProduction(listed[1], record::fromJson<QList<Deployment>>(QJsonArray{other, older})));
        // The time passed in is exactly three days after the creation time of 1000, which gives
        // "hace 3d". The commit message names the deployment in the question.
        QCOMPARE(rollbackQuestion(listed[1], 1000 + 3 * 86400000LL),
                 QStringLiteral("Esto devolverá producción a «Old copy» (hace 3d), un despliegue anterior al actual. ¿Continuar?"));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestVercelDeployments)

} // namespace tst_verceldeployments
#include "tst_verceldeployments.moc"

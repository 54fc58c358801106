/*
 * Checks the plain functions behind the service and deploy screens. They take lists of services
 * and deploys, or a create form, and give back counts, labels, filtered lists, JSON or a problem,
 * so neither a window nor a network takes part. Small builders turn short arguments into Service
 * and Deploy values with times in whole seconds. The newest deploy per service yields the set of
 * failed services, and that set then feeds both the state of a single service and the overview
 * counts. The tests share no state, so their order does not matter.
 */
#include "core/timetext.h"
#include "providers/render/overview.h"
#include "providers/render/services.h"

#include <QJsonDocument>
#include <QtTest>

#include "testmain.h"
namespace tst_renderoverview {

using namespace corvane;
using namespace corvane::render;

namespace {
// Takes seconds and stores milliseconds: at(300) holds 300000.
Instant at(qint64 s) { return Instant{s * 1000, {}}; }

// Service and creation time together form the id, as in dep-A-300, so two deploys of one service
// need different times to have distinct ids.
Deploy deploy(const char* service, const char* status, qint64 created, const char* commit = nullptr)
{
    Deploy d;
    d.id = QStringLiteral("dep-%1-%2").arg(QLatin1String(service)).arg(created);
    d.serviceId = QLatin1String(service);
    d.status = QLatin1String(status);
    d.createdAt = at(created);
    // Without a commit argument d.commit stays as a new Deploy has it, and no null pointer reaches
    // QLatin1String. With "1234567" the message becomes "msg 1234567".
    if (commit)
        d.commit = Commit{QLatin1String(commit), QStringLiteral("msg ") + QLatin1String(commit)};
    return d;
}

// The name is derived from the id, so service A is called name-A and a search test can look for it
// by name. An empty type is allowed and stands for a service whose type is not known.
Service service(const char* id, const char* type, const char* suspended = "not_suspended")
{
    Service s;
    s.id = QLatin1String(id);
    s.name = QStringLiteral("name-") + QLatin1String(id);
    s.type = QLatin1String(type);
    s.suspended = QLatin1String(suspended);
    return s;
}
} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, so such a pair must be renamed together. A data slot's rows each give one run of its
// test.
class TestRenderOverview : public QObject {
    Q_OBJECT
private slots:
    // The group travels as an int because the column is declared as int; the test casts the result
    // of groupOf the same way before comparing.
    void statusGroups_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("label");
        // The status doubles as the row name, so a failing row reports which status broke and a
        // status should be listed once.
        auto row = [](const char* s, DeployGroup g, const char* label) {
            QTest::newRow(s) << QString::fromLatin1(s) << int(g) << QString::fromLatin1(label);
        };
        row("created", DeployGroup::InProgress, "building");
        row("queued", DeployGroup::InProgress, "building");
        row("build_in_progress", DeployGroup::InProgress, "building");
        row("update_in_progress", DeployGroup::InProgress, "building");
        row("pre_deploy_in_progress", DeployGroup::InProgress, "building");
        row("live", DeployGroup::Live, "live");
        row("deactivated", DeployGroup::Other, "deactivated");
        row("build_failed", DeployGroup::Failed, "Failed");
        row("update_failed", DeployGroup::Failed, "Failed");
        row("pre_deploy_failed", DeployGroup::Failed, "Failed");
        row("canceled", DeployGroup::Canceled, "canceled");
        // A status the code does not know must not be lost or taken for a failure: it lands in
        // Other and is shown under its own raw text.
        row("something_new", DeployGroup::Other, "something_new");
    }
    void statusGroups()
    {
        QFETCH(QString, status);
        QFETCH(int, group);
        QFETCH(QString, label);
        QCOMPARE(int(groupOf(status)), group);
        QCOMPARE(statusLabel(status), label);
    }

    void serviceFailsByItsNewestDeploy()
    {
        // A: failed long ago, live since; B: its newest failed; C: live only.
        const QList<Deploy> deploys = {deploy("A", "live", 300), deploy("A", "build_failed", 100), deploy("B", "live", 100),
                                       deploy("B", "update_failed", 200), deploy("C", "live", 50)};
        // A's live deploy at 300 outweighs its failure at 100, while B's failure at 200 outweighs
        // its live one at 100. Judging by any failure in the list would wrongly add A.
        QCOMPARE(failedServices(newestByService(deploys)), (QSet<QString>{QStringLiteral("B")}));
        const QList<Service> services = {service("A", "web_service"), service("B", "web_service", "suspended"),
                                         service("C", "cron_job", "suspended")};
        const QSet<QString> failed = failedServices(newestByService(deploys));
        QCOMPARE(stateOf(services.at(1), failed), ServiceState::Failed); // failed wins over suspended
        QCOMPARE(stateOf(services.at(2), failed), ServiceState::Suspended);
        // The counts overlap and need not add up to the total. B is suspended and failed, so it is
        // counted in both: 1 active, 2 suspended and 1 failed out of 3 services.
        const Overview o = deriveOverview(services, deploys, failed);
        QCOMPARE(o.total, 3);
        QCOMPARE(o.active, 1);
        QCOMPARE(o.suspended, 2);
        QCOMPARE(o.failed, 1);
        // A running service whose newest deploy failed still serves its last good one: active, and failed too, as
        // the dashboard's card counts it.
        const QList<Service> running = {service("A", "web_service"), service("B", "web_service")};
        const Overview r = deriveOverview(running, deploys, failed);
        QCOMPARE(r.active, 2);
        QCOMPARE(r.failed, 1);
        QCOMPARE(r.active, activeServices(running));
    }

    void overviewTypesAndRecent()
    {
        const QList<Service> services = {service("a", "web_service"), service("b", "cron_job"), service("c", "web_service"),
                                         service("d", "web_service"), service("e", "")};
        QList<Deploy> deploys;
        // Even steps are in progress and odd ones live, which leaves five live deploys at 10, 30,
        // 50, 70 and 90.
        for (int i = 0; i < 10; ++i)
            deploys.append(deploy("a", i % 2 ? "live" : "build_in_progress", 10 * i));
        deploys.append(deploy("b", "canceled", 5));
        deploys.append(deploy("b", "pre_deploy_failed", 1000));
        const Overview o = deriveOverview(services, deploys, {});
        // The empty type of service e is counted as unknown. Comparing whole lists fixes the order
        // of the entries as well as their counts.
        QCOMPARE(o.types, (QList<TypeCount>{{QStringLiteral("web_service"), 3}, {QStringLiteral("cron_job"), 1}, {QStringLiteral("unknown"), 1}}));
        QCOMPARE(sharePercent(3, 4), 75);
        QCOMPARE(typeTitle(QStringLiteral("web_service")), QStringLiteral("Web Service"));
        // In progress deploys never reach "Recent Deployments"; newest first, at most 6.
        QCOMPARE(o.recent.size(), 6);
        // The failure at 1000 was appended last yet comes first, so the result depends on creation
        // time and not on list position.
        QCOMPARE(o.recent.first().status, QStringLiteral("pre_deploy_failed"));
        // The six kept are those at 1000, 90, 70, 50, 30 and 10.
        QCOMPARE(o.recent.last().createdAt, at(10)); // the canceled one, oldest of seven, is dropped
    }

    // At most two units are shown and the smaller ones are dropped, so 3725 s is 1h 2m and its
    // last 5 s vanish.
    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("125 s") << qint64(125000) << QStringLiteral("2m 5s");
        // Rounding to whole seconds has to come before the split into minutes. Done after it, 59.6
        // s could come out as 60s instead of 1m 0s.
        QTest::newRow("59.6 s rounds up") << qint64(59600) << QStringLiteral("1m 0s");
        QTest::newRow("42 s") << qint64(42000) << QStringLiteral("42s");
        QTest::newRow("3725 s: hours, never 62m") << qint64(3725000) << QStringLiteral("1h 2m");
        // 67020 s is 18 h, or 64800 s, plus 2220 s, which is 37 min.
        QTest::newRow("18 h 37 m") << qint64(67020000) << QStringLiteral("18h 37m");
        QTest::newRow("days") << qint64(2 * 86400000LL + 4 * 3600000LL) << QStringLiteral("2d 4h");
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(durationText(Instant{1000, {}}, Instant{1000 + ms, {}}), text);
        // A default Instant as the end means there is no duration to show, so the text is a dash
        // and not a negative or huge span.
        QCOMPARE(durationText(Instant{1000, {}}, Instant{}), QStringLiteral("—"));
    }

    void deployFilters()
    {
        const QList<Service> services = {service("A", "web_service")};
        const QList<Deploy> deploys = {deploy("A", "build_failed", 1, "abcdef1234"), deploy("A", "canceled", 2, "fff0000"),
                                       deploy("A", "queued", 3), deploy("A", "live", 4, "1234567")};
        // The canceled deploy does not count as failed, which leaves one match.
        QCOMPARE(filterDeploys(deploys, services, QString(), DeployFilter::Failed).size(), 1);
        QCOMPARE(filterDeploys(deploys, services, QString(), DeployFilter::Building).first().status, QStringLiteral("queued"));
        // The search ignores case and matches a part of the commit id: ABCDEF1 finds abcdef1234.
        QCOMPARE(filterDeploys(deploys, services, QStringLiteral("ABCDEF1"), DeployFilter::All).size(), 1);
        // A search of blanks is trimmed to nothing and so filters nothing. The input runs from
        // oldest to newest, so getting the live deploy of time 4 first shows that the result is
        // sorted newest first.
        QCOMPARE(filterDeploys(deploys, services, QStringLiteral("  "), DeployFilter::All).first().status, QStringLiteral("live"));
        // A deploy is also found through the name of its service, name-A, which is why the
        // services are passed in.
        QCOMPARE(filterDeploys(deploys, services, QStringLiteral("name-a"), DeployFilter::All).size(), 4);
        QCOMPARE(shortRef(deploys.at(0)), QStringLiteral("abcdef1"));
        // An id missing from the list is cut to its first eight characters; the fallback text is
        // used only when the id itself is empty, as in the next check.
        QCOMPARE(serviceNameOf(QStringLiteral("srv-0123456789"), services, QStringLiteral("?")), QStringLiteral("srv-0123"));
        QCOMPARE(serviceNameOf(QString(), services, QStringLiteral("?")), QStringLiteral("?"));
    }

    void serviceSearch()
    {
        Service a = service("a", "web_service");
        a.serviceDetails.url = QStringLiteral("https://shop.onrender.com");
        const QList<Service> services = {a, service("b", "cron_job")};
        QCOMPARE(filterServices(services, QStringLiteral("web")).size(), 1);
        // The search looks at the raw type web_service and not at its display title, so the
        // spelling with a space finds nothing.
        QCOMPARE(filterServices(services, QStringLiteral("Web Service")).size(), 0);
        // The address in the service details is searched too, again without regard to case.
        QCOMPARE(filterServices(services, QStringLiteral("SHOP")).size(), 1);
        QCOMPARE(filterServices(services, QStringLiteral(" ")).size(), 2);
    }

    // The mask follows the length of the value within limits: an empty value still shows one
    // bullet, and 45 characters show 20, so long values do not reveal their length.
    void hiddenValues()
    {
        QCOMPARE(hiddenValue(QString()), QString(1, QChar(0x2022)));
        QCOMPARE(hiddenValue(QString(45, QLatin1Char('x'))), QString(20, QChar(0x2022)));
        QCOMPARE(hiddenValue(QStringLiteral("abc")), QString(3, QChar(0x2022)));
    }

    // The expected bodies are compared byte for byte. QJsonObject keeps its keys sorted, so the
    // texts here must list them alphabetically at each level.
    void createBodies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("web service, blank branch left out")
            << QStringLiteral("web_service") << QStringLiteral("  ")
            << QByteArray("{\"name\":\"api\",\"ownerId\":\"tea-1\",\"repo\":\"https://github.com/user/repo\",\"serviceDetails\":{\"envSpecificDetails\":{\"buildCommand\":\"npm run build\",\"startCommand\":\"npm start\"},\"plan\":\"standard\",\"region\":\"frankfurt\",\"runtime\":\"node\"},\"type\":\"web_service\"}");
        QTest::newRow("cron job with its schedule")
            << QStringLiteral("cron_job") << QStringLiteral(" dev ")
            << QByteArray("{\"branch\":\"dev\",\"name\":\"api\",\"ownerId\":\"tea-1\",\"repo\":\"https://github.com/user/repo\",\"serviceDetails\":{\"envSpecificDetails\":{\"buildCommand\":\"npm run build\",\"startCommand\":\"npm start\"},\"plan\":\"standard\",\"region\":\"frankfurt\",\"runtime\":\"node\",\"schedule\":\"0 * * * *\"},\"type\":\"cron_job\"}");
        // A static site has its build command directly under serviceDetails and sends no plan,
        // region, runtime or start command, although the form has them filled in.
        QTest::newRow("static site")
            << QStringLiteral("static_site") << QString()
            << QByteArray("{\"name\":\"api\",\"ownerId\":\"tea-1\",\"repo\":\"https://github.com/user/repo\",\"serviceDetails\":{\"buildCommand\":\"npm run build\",\"publishPath\":\"dist\"},\"type\":\"static_site\"}");
    }
    void createBodies()
    {
        QFETCH(QString, type);
        QFETCH(QString, branch);
        QFETCH(QByteArray, body);
        CreateServiceForm f;
        f.ownerId = QStringLiteral("tea-1");
        f.type = type;
        // The stray blanks here, in the repository and in the start command must be gone from the
        // body.
        f.name = QStringLiteral(" api ");
        f.repo = QStringLiteral("https://github.com/user/repo ");
        f.branch = branch;
        f.plan = QStringLiteral("standard");
        f.region = QStringLiteral("frankfurt");
        f.buildCommand = QStringLiteral("npm run build");
        f.startCommand = QStringLiteral(" npm start");
        f.schedule = QStringLiteral("0 * * * *");
        f.publishPath = QStringLiteral("dist");
        QCOMPARE(QJsonDocument(createServiceBody(f)).toJson(QJsonDocument::Compact), body);
        // The form holds a schedule and a publish path for all three types, so fields the chosen
        // type does not use must not block it.
        QVERIFY(canCreate(f));
    }
    // What Render would refuse is named by its field before anything is sent.
    void createFormProblems_data()
    {
        // Several changes are joined by semicolons, and an empty text changes nothing.
        QTest::addColumn<QString>("change"); // field=value
        QTest::addColumn<QString>("field");  // the field named, empty when the form may be sent
        QTest::newRow("complete") << "" << "";
        QTest::newRow("no workspace") << "ownerId=" << "owner";
        QTest::newRow("blank name") << "name=   " << "name";
        QTest::newRow("no repository") << "repo=" << "repo";
        QTest::newRow("not an address") << "repo=notaurl" << "repo";
        QTest::newRow("plain http") << "repo=http://github.com/user/repo" << "repo";
        QTest::newRow("a branch in the address") << "repo=https://github.com/user/repo/tree/dev" << "repo";
        QTest::newRow("native runtime without a build command") << "buildCommand=" << "buildCommand";
        QTest::newRow("native runtime without a start command") << "startCommand= " << "startCommand";
        // Both commands are emptied here, so the row passes only if the runtime is taken into
        // account before they are required.
        QTest::newRow("docker needs no commands") << "runtime=docker;buildCommand=;startCommand=" << "";
        QTest::newRow("a static site needs no start") << "type=static_site;startCommand=" << "";
        QTest::newRow("cron job without a schedule") << "type=cron_job" << "schedule";
        QTest::newRow("cron job, four fields") << "type=cron_job;schedule=0 * * *" << "schedule";
        QTest::newRow("cron job, five fields") << "type=cron_job;schedule=0 3 * * 1" << "";
        QTest::newRow("cron job, a macro") << "type=cron_job;schedule=@daily" << "";
    }
    // Starts from a form that may be sent and spoils it by the row's changes, so a reported
    // problem comes from those changes alone.
    void createFormProblems()
    {
        QFETCH(QString, change);
        CreateServiceForm f;
        f.ownerId = QStringLiteral("tea-1");
        f.name = QStringLiteral("api");
        f.repo = QStringLiteral("https://github.com/user/repo");
        f.buildCommand = QStringLiteral("npm ci");
        f.startCommand = QStringLiteral("npm start");
        for (const QString& pair : change.split(u';', Qt::SkipEmptyParts)) {
            // The value is everything after the first equals sign, blanks included, so "name=   "
            // really sets three blanks.
            const QString key = pair.section(u'=', 0, 0), value = pair.section(u'=', 1);
            // Keys not named in this chain end up in the schedule, so a row that changes another
            // field needs a branch of its own here.
            QString* slot = key == u"ownerId" ? &f.ownerId : key == u"name" ? &f.name : key == u"repo" ? &f.repo
                            : key == u"buildCommand" ? &f.buildCommand : key == u"startCommand" ? &f.startCommand
                            : key == u"runtime" ? &f.runtime : key == u"type" ? &f.type : &f.schedule;
            *slot = value;
        }
        const std::optional<FieldProblem> problem = problemOf(f);
        QTEST(problem ? problem->field : QString(), "field");
        // The two functions must agree: a form can be created exactly when no problem is found.
        QCOMPARE(canCreate(f), !problem);
        if (problem)
            QVERIFY(!problem->text.isEmpty());
        for (const Choice& c : planChoices())
            QVERIFY(c.key != u"free"); // Render refuses a new service on the free plan through its API
    }
};

CORVANE_TEST_GUILESS_MAIN(TestRenderOverview)

} // namespace tst_renderoverview
#include "tst_renderoverview.moc"

/*
 * Checks the plain functions that turn Koyeb records into what is shown: status colours and
 * allowed actions, counts and badges, per-app summaries, durations, commit lines, filters and
 * detail cells. No network or clock is involved; small builders make Service and Deployment
 * values, and each test compares the derived text or struct. The status tables also fix what
 * happens to a status that is not known, so a new one from the server stays visible in a neutral
 * colour.
 */
#include "providers/koyeb/overview.h"
#include "providers/koyeb/status.h"

#include <QtTest>

#include "testmain.h"
namespace tst_koyebstatus {

using namespace corvane;
using namespace corvane::koyeb;

namespace {

// Builds the QStringList for table columns and expected ids; a braced list of literals would not
// have the column's type by itself.
inline QStringList sl(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}
// The name is made from the id, `s1` becoming `svc-s1`, so the filter test can search by a service
// name that differs from the id.
Service service(const QString& id, const QString& status, const QString& app, std::optional<QString> type)
{
    Service s;
    s.id = id;
    s.name = QStringLiteral("svc-") + id;
    s.status = status;
    s.app_id = app;
    s.type = std::move(type);
    return s;
}

// Overload for literals, with defaults for app and type. Leaving the type out gives nullopt, which
// is not the same as passing an empty QString; the type test uses both.
Service service(const char* id, const char* status, const char* app = "a1", std::optional<QString> type = std::nullopt)
{
    return service(QString::fromUtf8(id), QString::fromUtf8(status), QString::fromUtf8(app), std::move(type));
}

// Message and branch go under `metadata.trigger.git`; `metadata.git` and both commit hashes stay
// empty, and the commit test fills them in step by step.
Deployment deployment(const char* id, const char* status, const char* serviceId = "s1", const char* message = "",
                      const char* branch = "")
{
    Deployment d;
    d.id = QString::fromUtf8(id);
    d.status = QString::fromUtf8(status);
    d.service_id = QString::fromUtf8(serviceId);
    d.metadata.trigger.git.message = QString::fromUtf8(message);
    d.metadata.trigger.git.branch = QString::fromUtf8(branch);
    return d;
}
} // namespace

class TestKoyebStatus : public QObject {
    Q_OBJECT
private slots:
    void appNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        const QString chars = QStringLiteral("App name: lowercase letters, digits and \"-\" only, not at either end (it names the app's address)");
        QTest::newRow("plain") << "shop-2" << "";
        // Blanks around the name are ignored before the rules apply, so `"  web  "` passes while
        // `"  "` counts as missing.
        QTest::newRow("trimmed") << "  web  " << "";
        QTest::newRow("blank") << "  " << "App name: required";
        QTest::newRow("capitals and marks") << "Bad Name!!" << chars;
        QTest::newRow("leading dash") << "-web" << chars;
        QTest::newRow("trailing dash") << "web-" << chars;
        // 63 is the last length allowed; the next row shows that one more character gives the
        // length message and not the one about characters.
        QTest::newRow("63 characters") << QString(63, QLatin1Char('a')) << "";
        QTest::newRow("64 characters") << QString(64, QLatin1Char('a')) << "App name: at most 63 characters";
    }
    void appNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        QCOMPARE(appNameProblem(name).value_or(QString()), problem);
    }

    // Pause is offered only for HEALTHY and resume only for PAUSED; the states in between, such as
    // PAUSING, offer neither. Redeploy has no column because the test expects it for every status.
    void serviceStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("pulses");
        QTest::addColumn<QStringList>("actions"); // besides Redeploy
        QTest::newRow("STARTING") << "STARTING" << "STARTING" << "#bdc2ff" << true << QStringList();
        QTest::newRow("HEALTHY") << "HEALTHY" << "HEALTHY" << "#4ae176" << false << sl({"pause"});
        QTest::newRow("DEGRADED") << "DEGRADED" << "DEGRADED" << "#facc15" << true << QStringList();
        // Pulsing is not limited to states that are moving: DEGRADED and UNHEALTHY pulse too,
        // while DELETING does not.
        QTest::newRow("UNHEALTHY") << "UNHEALTHY" << "UNHEALTHY" << "#ffb4ab" << true << QStringList();
        QTest::newRow("DELETING") << "DELETING" << "DELETING" << "#909097" << false << QStringList();
        QTest::newRow("DELETED") << "DELETED" << "DELETED" << "#909097" << false << QStringList();
        QTest::newRow("PAUSING") << "PAUSING" << "PAUSING" << "#bdc2ff" << true << QStringList();
        QTest::newRow("PAUSED") << "PAUSED" << "PAUSED" << "#909097" << false << sl({"resume"});
        QTest::newRow("RESUMING") << "RESUMING" << "RESUMING" << "#bdc2ff" << true << QStringList();
        // An unknown status keeps its own text, in grey and without actions; only an empty one is
        // replaced, by UNKNOWN.
        QTest::newRow("unknown shown as it is") << "HIBERNATING" << "HIBERNATING" << "#909097" << false << QStringList();
        QTest::newRow("missing") << "" << "UNKNOWN" << "#909097" << false << QStringList();
    }
    void serviceStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(bool, pulses);
        QFETCH(QStringList, actions);
        const StatusLook look = serviceLook(status);
        QCOMPARE(look.label, label);
        QCOMPARE(look.colour, colour);
        QCOMPARE(look.pulses, pulses);
        const ServiceActions a = serviceActions(status);
        QVERIFY(a.redeploy);
        QCOMPARE(a.pause, actions.contains(QStringLiteral("pause")));
        QCOMPARE(a.resume, actions.contains(QStringLiteral("resume")));
    }

    void deploymentStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<QString>("pill");
        // Each row is status, colour, "f" if it counts as failed, "c" if it can be cancelled, and
        // the filter pill it belongs to. A pill of "all" means that no narrower filter shows it,
        // as with DEGRADED.
        const char* rows[][5] = {{"PENDING", "#bdc2ff", "", "c", "provisioning"},    {"PROVISIONING", "#bdc2ff", "", "c", "provisioning"},
                                 {"SCHEDULED", "#bdc2ff", "", "c", "provisioning"},  {"CANCELING", "#ffb4ab", "f", "", "canceled"},
                                 {"CANCELED", "#ffb4ab", "f", "", "canceled"},       {"ALLOCATING", "#bdc2ff", "", "c", "provisioning"},
                                 {"STARTING", "#bdc2ff", "", "c", "provisioning"},   {"HEALTHY", "#4ae176", "", "", "healthy"},
                                 {"DEGRADED", "#facc15", "", "", "all"},             {"UNHEALTHY", "#ffb4ab", "f", "", "error"},
                                 {"STOPPING", "#909097", "", "", "stopped"},         {"STOPPED", "#909097", "", "", "stopped"},
                                 {"ERRORING", "#ffb4ab", "f", "", "error"},          {"ERROR", "#ffb4ab", "f", "", "error"},
                                 {"STASHED", "#909097", "", "", "stopped"},          {"SLEEPING", "#909097", "", "", "stopped"},
                                 {"SOMETHING_NEW", "#909097", "", "", "all"}};
        // Only the first character of a flag is read; an empty literal gives the terminating zero
        // there, so it reads as false.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << (r[2][0] == 'f') << (r[3][0] == 'c')
                                << QString::fromLatin1(r[4]);
    }
    void deploymentStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, colour);
        QFETCH(bool, failed);
        QFETCH(bool, cancellable);
        QFETCH(QString, pill);
        QCOMPARE(deploymentLook(status).label, status);
        QCOMPARE(deploymentLook(status).colour, colour);
        QCOMPARE(deploymentFailed(status), failed);
        QCOMPARE(deploymentCancellable(status), cancellable);
        // Each status is tried against every filter, so it has to match its own pill and "all" and
        // be refused by the rest. ERRORING, for example, must appear under "error" but not under
        // "stopped".
        for (const DeployFilter& f : deployFilters())
            QCOMPARE(matchesFilter(status, f.key), f.key == u"all" || f.key == pill);
    }

    // The groups need not add up to the total: DELETED counts only in the total, so PAUSED,
    // PAUSING and DELETED give 3 with one stopped and one provisioning.
    void counts_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<int>>("expected"); // total, healthy, degraded, stopped, provisioning
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << QStringList() << QList<int>{0, 0, 0, 0, 0} << "Healthy";
        QTest::newRow("starting is provisioning") << sl({"HEALTHY", "STARTING"}) << QList<int>{2, 1, 0, 0, 1} << "Provisioning";
        // With one degraded and one provisioning service the badge speaks of the degraded one, so
        // trouble comes before progress. An empty list shows "Healthy".
        QTest::newRow("unhealthy is degraded") << sl({"UNHEALTHY", "RESUMING"}) << QList<int>{2, 0, 1, 0, 1} << "1 Degraded";
        QTest::newRow("paused is stopped") << sl({"PAUSED", "PAUSING", "DELETED"}) << QList<int>{3, 0, 0, 1, 1} << "Provisioning";
    }
    void counts()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QList<int>, expected);
        QFETCH(QString, badge);
        QList<Service> services;
        // The current list size serves as the id, so the services get 0, 1, 2 and stay distinct.
        for (const QString& s : statuses)
            services << service(QString::number(services.size()), s, QStringLiteral("a1"), std::nullopt);
        const ServiceCounts c = countServices(services);
        QCOMPARE((QList<int>{c.total, c.healthy, c.degraded, c.stopped, c.provisioning}), expected);
        QCOMPARE(headBadge(c).text, badge);
    }

    // The two flags say whether the app list and the service list were cut. A cut list gets a "+"
    // and the plural, even at one: "1+ apps".
    void headLines()
    {
        QCOMPARE(headLine(1, 1), QStringLiteral("1 app · 1 service"));
        QCOMPARE(headLine(2, 0), QStringLiteral("2 apps · 0 services"));
        // A list cut at the paging cap is never shown as the whole.
        QCOMPARE(headLine(1, 20, true, false), QStringLiteral("1+ apps · 20 services"));
        QCOMPARE(headLine(20, 2000, false, true), QStringLiteral("20 apps · 2000+ services"));
    }

    void typesAndApps()
    {
        const QList<Service> services{service("1", "HEALTHY", "a1"), service("2", "DEGRADED", "a1", QStringLiteral("WORKER")),
                                      service("3", "HEALTHY", "a2", QString())};
        const QList<TypeShare> types = typeShares(services);
        QCOMPARE(types.size(), 2);
        // A service without a type and one with an empty type both count as "Web Service": 2 of 3
        // is 66.7, shown as 67, and the single WORKER gives 33.
        QCOMPARE(types[0], (TypeShare{QStringLiteral("Web Service"), 2, 67}));
        QCOMPARE(types[1], (TypeShare{QStringLiteral("WORKER"), 1, 33}));
        App a1;
        a1.id = QStringLiteral("a1");
        App a3;
        a3.id = QStringLiteral("a3");
        // Summaries come in the order of the apps passed in. Service 3 belongs to `a2`, which is
        // not in that list, so it enters no summary, though it did count among the types; `a3` has
        // no services and gets zeros.
        const Overview o = deriveOverview({a1, a3}, services);
        QCOMPARE(o.apps[0], (AppSummary{2, 1, 1}));
        // The degraded part is left out when it is zero, but "0 healthy" is still written.
        QCOMPARE(appLine(o.apps[0]), QStringLiteral("1 healthy · 1 degraded · 2 services"));
        QCOMPARE(o.apps[1], AppSummary{});
        QCOMPARE(appLine(AppSummary{1, 1, 0}), QStringLiteral("1 healthy · 1 service"));
        QCOMPARE(appLine(o.apps[1]), QStringLiteral("0 healthy · 0 services"));
        // One degraded service out of two is enough for the warning colour; green needs the
        // healthy app of the next line, and an app with none healthy or degraded is grey.
        QCOMPARE(healthColour(o.apps[0]), QStringLiteral("#ff5c35"));
        QCOMPARE(healthColour(AppSummary{1, 1, 0}), QStringLiteral("#4ae176"));
        QCOMPARE(healthColour(AppSummary{2, 0, 0}), QStringLiteral("#909097")); // "0 HEALTHY" is no good news
        // Summing one app's services alone has to give the same numbers as the overview, or the
        // two would disagree about the same app.
        QCOMPARE(summarise(servicesOf(QStringLiteral("a1"), services)), o.apps[0]);
    }

    void durations_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("succeeded");
        QTest::addColumn<QString>("terminated");
        QTest::addColumn<QString>("text");
        // Without an end there is no duration, so a dash is shown and not the time elapsed so far.
        QTest::newRow("running") << "2024-05-01T10:00:00Z" << "" << "" << "—";
        // Parts of a second are cut off: 42.4 s reads 42s.
        QTest::newRow("seconds") << "2024-05-01T10:00:00Z" << "2024-05-01T10:00:42.400Z" << "" << "42s";
        QTest::newRow("minutes") << "2024-05-01T10:00:00Z" << "2024-05-01T10:02:05Z" << "" << "2m 5s";
        // When `succeeded_at` is missing, `terminated_at` serves as the end. Zero seconds are
        // still written.
        QTest::newRow("terminated") << "2024-05-01T10:00:00Z" << "" << "2024-05-01T10:01:00Z" << "1m 0s";
        // 18 h 37 min 59 s is over an hour, so the text changes to hours and minutes and the 59
        // seconds are dropped, not rounded up to 38m.
        QTest::newRow("long: hours, never 1117m") << "2024-05-01T10:00:00Z" << "2024-05-02T04:37:59Z" << "" << "18h 37m";
        QTest::newRow("no start") << "" << "2024-05-01T10:01:00Z" << "" << "—";
    }
    void durations()
    {
        QFETCH(QString, created);
        QFETCH(QString, succeeded);
        QFETCH(QString, terminated);
        QFETCH(QString, text);
        Deployment d;
        // An empty cell becomes a null JSON value, so the field reads as absent and not as an
        // unreadable date.
        d.created_at = record::readInstant(created.isEmpty() ? QJsonValue() : QJsonValue(created));
        d.succeeded_at = record::readInstant(succeeded.isEmpty() ? QJsonValue() : QJsonValue(succeeded));
        d.terminated_at = record::readInstant(terminated.isEmpty() ? QJsonValue() : QJsonValue(terminated));
        QCOMPARE(durationText(d), text);
    }

    // Shows the order of preference: the trigger's commit, then `metadata.git`, then the
    // deployment id. Whichever is used is cut to seven characters, so `0123456789` reads
    // `0123456`, and without a branch no separator follows.
    void commits()
    {
        Deployment d = deployment("0123456789", "HEALTHY");
        QCOMPARE(commitLine(d), QStringLiteral("0123456"));
        d.metadata.git.sha = QStringLiteral("oldsha1234");
        d.metadata.git.branch = QStringLiteral("dev");
        QCOMPARE(commitLine(d), QStringLiteral("oldsha1 · dev"));
        d.metadata.trigger.git.sha = QStringLiteral("abcdef99");
        d.metadata.trigger.git.branch = QStringLiteral("main");
        QCOMPARE(commitLine(d), QStringLiteral("abcdef9 · main"));
    }

    void filtering()
    {
        const QList<Service> services{service("s1", "HEALTHY")};
        // The three differ in message, branch, status and service; `d3` points to a service that
        // is not in the list, to test the fallback name.
        const QList<Deployment> all{deployment("d1", "HEALTHY", "s1", "Fix login", "main"),
                                    deployment("d2", "CANCELED", "s1", "wip", "feature/x"),
                                    deployment("d3", "ERROR", "unknown-service-id", "", "")};
        auto ids = [](const QList<Deployment>& l) {
            QStringList out;
            for (const Deployment& d : l)
                out << d.id;
            return out;
        };
        // A text of only blanks counts as no search, so everything stays.
        QCOMPARE(ids(filterDeployments(all, services, QStringLiteral("   "), QStringLiteral("all"))), (sl({"d1", "d2", "d3"})));
        // Matching ignores case: `LOGIN` finds "Fix login".
        QCOMPARE(ids(filterDeployments(all, services, QStringLiteral("LOGIN"), QStringLiteral("all"))), sl({"d1"}));
        // Text and status must both match. The service name fits `d1` and `d2`, but only `d2` is
        // canceled.
        QCOMPARE(ids(filterDeployments(all, services, QStringLiteral("svc-s1"), QStringLiteral("canceled"))), sl({"d2"}));
        // A service that is not in the list goes by the first eight characters of its id, here
        // `unknown-`, and can be found by them.
        QCOMPARE(ids(filterDeployments(all, services, QStringLiteral("unknown-"), QStringLiteral("all"))), sl({"d3"}));
        // Blanks beside other text are kept as typed, so `" main"` does not match the branch
        // `main`.
        QCOMPARE(ids(filterDeployments(all, services, QStringLiteral(" main"), QStringLiteral("all"))), QStringList());
        QCOMPARE(serviceNameOf(QStringLiteral("unknown-service-id"), services), QStringLiteral("unknown-"));
    }

    void detailCells()
    {
        ServiceDetail d;
        // A value that was not read shows a dash, so an absent port is not mistaken for port 0.
        QCOMPARE(portText(d), QStringLiteral("—"));
        QCOMPARE(scalingText(d), QStringLiteral("—"));
        d.port = 8080;
        d.scalings = Scaling{1, 3};
        QCOMPARE(portText(d), QStringLiteral("8080"));
        QCOMPARE(scalingText(d), QStringLiteral("1–3"));
        // Only the healthy one of the three is counted, so the cell reads 1; the failed and the
        // starting instance do not add to it.
        QList<Instance> instances{{QStringLiteral("i1"), QStringLiteral("fra"), QStringLiteral("HEALTHY")},
                                  {QStringLiteral("i2"), QStringLiteral("fra"), QStringLiteral("ERROR")},
                                  {QStringLiteral("i3"), QStringLiteral("was"), QStringLiteral("STARTING")}};
        QCOMPARE(instancesCell(false, instances), QStringLiteral("1"));
        // While loading, the cell shows dots even if instances are at hand, since that list may be
        // out of date.
        QCOMPARE(instancesCell(true, instances), QStringLiteral("…"));
        // An empty list gives a dash and not "0".
        QCOMPARE(instancesCell(false, {}), QStringLiteral("—"));
    }
};

// As in the client tests, the moc output follows the finished class because the class lives in a
// .cpp.
CORVANE_TEST_GUILESS_MAIN(TestKoyebStatus)

} // namespace tst_koyebstatus
#include "tst_koyebstatus.moc"

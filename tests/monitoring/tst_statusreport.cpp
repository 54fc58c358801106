// What `corvane status` reports from the lists and their statuses, and the exit code scripts act on.
#include "monitoring/statusreport.h"

#include <QJsonArray>
#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"
#include "providers/vercel/monitor.h"

#include "testmain.h"
namespace tst_statusreport {

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {
// The uid joins project and time, so two deployments of one project differ as long as their times
// do.
vercel::Deployment deployment(const QString& project, const QString& state, qint64 createdAt)
{
    vercel::Deployment d;
    d.uid = project + QString::number(createdAt);
    d.name = project;
    d.readyState = state;
    d.createdAt.ms = createdAt;
    return d;
}

// The state follows from the suspenders: none means not suspended. It has to be worked out before
// the list is moved into the service, since afterwards the parameter may be empty.
render::Service renderService(const QString& name, QStringList suspenders)
{
    render::Service s;
    s.name = name;
    s.suspended = suspenders.isEmpty() ? QStringLiteral("not_suspended") : QStringLiteral("suspended");
    s.suspenders = std::move(suspenders);
    return s;
}

koyeb::Service koyebService(const QString& name, const QString& status)
{
    koyeb::Service s;
    s.name = name;
    s.status = status;
    return s;
}

// Used to mark every provider as answered; the order of the report's lines is set in statusReport
// instead.
const ProviderKey kProviders[] = {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey};

// The lists the four modules read.
struct Lists {
    QList<vercel::Deployment> vercelDeployments;
    QList<render::Service> renderServices;
    QList<koyeb::Service> koyebServices;
};

// The report as `corvane status` makes it: each module's line from its list once that answered.
StatusReport statusReport(const Lists& in, const SourceStatuses& statuses, QList<WorkflowOutage> outages, bool offline = false)
{
    // Hands the list to the module only when its state is Ready, and null otherwise, so entries of
    // a list that failed or is still loading are not judged. A provider missing from statuses gets
    // a default status, which the report takes as not configured.
    const auto lineOf = [&statuses](const ProviderKey& key, const auto& list, auto part) {
        const SourceStatus s = statuses.value(key);
        return statusLine(key, s, part(s.state == SourceState::Ready ? &list : nullptr));
    };
    // Accepts a pointer to any list and ignores it, so the Render list passed with the Resend key
    // only fills the place.
    const auto told = [](const void*) { return StatusPart{}; }; // Resend tells no outage of its own
    // Qualified because this helper has the same name. The order of the four lines matters: the
    // JSON checks below pick providers by position.
    return corvane::statusReport({lineOf(vercel::kKey, in.vercelDeployments, &vercel::statusPart),
                                  lineOf(render::kKey, in.renderServices, &render::statusPart),
                                  lineOf(resend::kKey, in.renderServices, told),
                                  lineOf(koyeb::kKey, in.koyebServices, &koyeb::statusPart)},
                                 std::move(outages), offline);
}

SourceStatuses allReady()
{
    SourceStatuses s;
    for (ProviderKey key : kProviders)
        s.insert(key, SourceStatus{SourceState::Ready, {}, 1});
    return s;
}

// Returns a reference into the report, so the report must outlive it. An absent key ends the run
// through qFatal.
const ProviderStatusLine& line(const StatusReport& r, ProviderKey key)
{
    for (const ProviderStatusLine& l : r.providers)
        if (l.key == key)
            return l;
    qFatal("no line");
}
} // namespace

} // namespace tst_statusreport
// A metatype has to be declared at global scope, so the namespace is closed here and opened again.
// It comes ahead of the test class, whose data columns use both types.
Q_DECLARE_METATYPE(tst_statusreport::Lists)
Q_DECLARE_METATYPE(tst_statusreport::SourceStatuses)
namespace tst_statusreport {

class TestStatusReport : public QObject {
    Q_OBJECT
private slots:
    // The codes are 0 when all is well, 1 when something is known to be down and 2 when that could
    // not be told. If both 1 and 2 apply, 1 wins.
    void exitCodes_data()
    {
        QTest::addColumn<Lists>("inputs");
        QTest::addColumn<SourceStatuses>("statuses");
        QTest::addColumn<QList<WorkflowOutage>>("outages");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");

        QTest::newRow("all answered, nothing wrong") << Lists{} << allReady() << QList<WorkflowOutage>{} << false << 0;
        // Nothing is down, but nothing was read either, so the code is 2 and not 0.
        QTest::newRow("no provider configured: could not tell")
            << Lists{} << SourceStatuses{} << QList<WorkflowOutage>{} << false << 2;

        Lists redeployed;
        // The newest deployment of each project decides. It stands last here, so taking the first
        // entry would report the failure from time 100 instead of the success from 200.
        redeployed.vercelDeployments = {deployment(u"web"_s, u"ERROR"_s, 100), deployment(u"web"_s, u"READY"_s, 200)};
        QTest::newRow("an old failure redeployed since is well") << redeployed << allReady() << QList<WorkflowOutage>{} << false << 0;
        Lists failing;
        failing.vercelDeployments = {deployment(u"web"_s, u"READY"_s, 100), deployment(u"web"_s, u"ERROR"_s, 200)};
        QTest::newRow("newest deployment failed") << failing << allReady() << QList<WorkflowOutage>{} << false << 1;

        Lists userPaused;
        // The user is the only suspender, so this is no outage; the billing row below differs only
        // in the suspender and gives 1.
        userPaused.renderServices = {renderService(u"api"_s, {u"user"_s})};
        QTest::newRow("suspended by the user alone is a choice") << userPaused << allReady() << QList<WorkflowOutage>{} << false << 0;
        Lists billing;
        billing.renderServices = {renderService(u"api"_s, {u"billing"_s})};
        QTest::newRow("suspended for billing") << billing << allReady() << QList<WorkflowOutage>{} << false << 1;
        Lists degraded;
        // One degraded service is enough, although the other is healthy.
        degraded.koyebServices = {koyebService(u"worker"_s, u"DEGRADED"_s), koyebService(u"shop"_s, u"HEALTHY"_s)};
        QTest::newRow("Koyeb service degraded") << degraded << allReady() << QList<WorkflowOutage>{} << false << 1;

        QTest::newRow("a workflow node down")
            << Lists{} << allReady() << QList<WorkflowOutage>{{u"Producción"_s, u"api"_s}} << false << 1;
        // Every status still says Ready, yet without a network of our own those answers prove
        // nothing, so the code is 2.
        QTest::newRow("our network gone") << Lists{} << allReady() << QList<WorkflowOutage>{} << true << 2;

        SourceStatuses oneFailed = allReady();
        // Three lists answered and one failed: a single gap is enough for 2.
        oneFailed[resend::kKey] = SourceStatus{SourceState::Error, QStringLiteral("HTTP 401")};
        QTest::newRow("a list that failed: could not tell") << Lists{} << oneFailed << QList<WorkflowOutage>{} << false << 2;
        // Render is suspended for billing while Resend cannot be read. The known outage must not
        // be hidden by the gap, so the code is 1.
        QTest::newRow("down wins over could not tell") << billing << oneFailed << QList<WorkflowOutage>{} << false << 1;
        SourceStatuses stillLoading = allReady();
        // A list still loading when the report is made counts like one that failed.
        stillLoading[koyeb::kKey] = SourceStatus{SourceState::Loading};
        QTest::newRow("no answer by the deadline") << Lists{} << stillLoading << QList<WorkflowOutage>{} << false << 2;
    }
    void exitCodes()
    {
        QFETCH(Lists, inputs);
        QFETCH(SourceStatuses, statuses);
        QFETCH(QList<WorkflowOutage>, outages);
        QFETCH(bool, offline);
        QFETCH(int, code);
        const StatusReport report = statusReport(inputs, statuses, outages, offline);
        QCOMPARE(statusExitCode(report), code);
        // The JSON must carry the code the process exits with. A missing key would read as 0, so
        // the rows that expect 1 or 2 prove that it is there.
        QCOMPARE(statusJson(report).value(u"exitCode").toInt(), code);
    }

    // The lines name what is down, and a provider that could not be read says why, never "ok".
    void textAndJsonNameWhatIsDown()
    {
        Lists inputs;
        // Each list mixes an entry that is down with one that is not: docs is ready and cron was
        // paused by its user, so only web and api may be named.
        inputs.vercelDeployments = {deployment(u"web"_s, u"ERROR"_s, 200), deployment(u"docs"_s, u"READY"_s, 100)};
        inputs.renderServices = {renderService(u"api"_s, {u"billing"_s}), renderService(u"cron"_s, {u"user"_s})};
        SourceStatuses statuses = allReady();
        statuses[resend::kKey] = SourceStatus{SourceState::Error, QStringLiteral("Resend: HTTP 401")};
        // Having no entry is different from a failed read: Koyeb becomes NotConfigured, while
        // Resend, with its error, becomes Unknown.
        statuses.remove(koyeb::kKey);
        const StatusReport report = statusReport(inputs, statuses, {{u"Producción"_s, u"db"_s}});

        QCOMPARE(line(report, vercel::kKey).part.failedDeployments, QStringList{u"web"_s});
        QCOMPARE(line(report, render::kKey).part.suspendedServices, QStringList{u"api"_s});
        // Resend tells neither member: its JSON has neither.
        QCOMPARE(line(report, resend::kKey).part, StatusPart{});
        QCOMPARE(line(report, resend::kKey).health, ProviderHealth::Unknown);
        QCOMPARE(line(report, koyeb::kKey).health, ProviderHealth::NotConfigured);

        const QStringList lines = statusText(report).split(u'\n', Qt::SkipEmptyParts);
        // Provider names are padded so that every state starts in the tenth column: "Vercel" gets
        // three blanks and "Koyeb" four. The workflow line comes last and is not padded.
        QCOMPARE(lines, (QStringList{u"Vercel   caído (deployment fallido: web)"_s, u"Render   caído (suspendido: api)"_s,
                                     u"Resend   no se pudo saber: Resend: HTTP 401"_s, u"Koyeb    sin configurar"_s,
                                     u"Workflow Producción: db está caído"_s}));

        const QJsonObject json = statusJson(report);
        const QJsonArray providers = json.value(u"providers").toArray();
        // A provider that is not configured keeps its place in the array, so position 2 is Resend
        // and position 3 is Koyeb.
        QCOMPARE(providers.size(), 4);
        QCOMPARE(providers[0].toObject().value(u"state").toString(), QStringLiteral("down"));
        QCOMPARE(providers[2].toObject().value(u"error").toString(), QStringLiteral("Resend: HTTP 401"));
        QCOMPARE(providers[3].toObject().value(u"state").toString(), QStringLiteral("not-configured"));
        QCOMPARE(json.value(u"workflowOutages").toArray().first().toObject().value(u"node").toString(), QStringLiteral("db"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestStatusReport)

} // namespace tst_statusreport
#include "tst_statusreport.moc"

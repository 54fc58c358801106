/*
 * Drives the dashboard view through a fake transport and a clock moved by hand, and checks the
 * figures behind it without a view. In the first half a fixture answers the requests, a test sets
 * tokens, opens the view, lets time pass and then reads the widgets or clicks them. In the second
 * half records and source states are built directly and figuresOf puts them through the providers'
 * parts and dashboardFigures. A token has to be set before the view is opened, and answers arrive
 * only when the test moves the clock.
 */
#include "core/timetext.h"
#include "ui/button.h"
#include "ui/widgets.h"
#include "providers/providererror.h"
#include "monitoring/views/dashboardview.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/key.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/key.h"
#include "providers/vercel/monitor.h"

#include "testmain.h"
namespace tst_dashboardview {

using namespace corvane;
using namespace corvane::test;

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The body of one deployment as the list request returns it. JSON numbers are doubles; a time in
// milliseconds is far below 2^53, so the conversion loses nothing.
QJsonObject deployment(const QString& uid, const QString& state, qint64 createdAt)
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("name"), QStringLiteral("web")},
            {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), double(createdAt)}};
}

// Adds a scripted deployments list to the UI fixture. Both status and list are read when a request
// is answered, so a test can change them between two refreshes and the next answer follows.
struct DashboardFixture : UiFixture {
    int status = 200; // of the deployments list
    QJsonArray list;

    DashboardFixture()
    {
        // The handler captures this, so the fixture must stay at its address for as long as the
        // transport can call it. Each test keeps it as a local variable, which does that.
        transport.handler = [this](const HttpRequest& r) {
            if (r.url.path() == u"/v6/deployments")
                return Result<HttpResponse>(response(status, status == 200 ? json({{QStringLiteral("deployments"), list}})
                                                                           : QByteArray("{\"error\":{\"code\":\"forbidden\"}}")));
            // Requests to other paths succeed with an empty object, so that a test about the
            // deployments list is not disturbed by a failure elsewhere.
            return Result<HttpResponse>(response(200, "{}"));
        };
    }
    DashboardView* open()
    {
        // The view is created on the heap and handed the fixture's window. Only
        // destroyedWhileFetching deletes it by hand.
        auto* view = new DashboardView(ui, program.feedModules(), &window);
        view->resize(1200, 800);
        return view;
    }
    // Thirty seconds is longer than the longest delay used here, 5000 ms, so delayed answers have
    // arrived when this returns.
    void settle() { time.advance(30000); }
};

// Fills both forms of the time from one number, so the milliseconds and the text cannot disagree.
Instant at(qint64 ms) { return Instant{ms, isoUtcMs(ms)}; }

// Builds the record directly, without JSON. The uid is the same for each one, so these records can
// be counted but not told apart.
vercel::Deployment dep(const QString& state, qint64 createdAt)
{
    vercel::Deployment d;
    d.uid = QStringLiteral("u");
    d.name = QStringLiteral("web");
    d.readyState = state;
    d.createdAt = at(createdAt);
    return d;
}

const ProviderKey kProviders[] = {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey};

// The four modules' lists and their own figures for today.
struct Lists {
    QList<vercel::Deployment> vercelDeployments;
    QList<render::Service> renderServices;
    QList<resend::Email> resendEmails;
    QList<koyeb::Service> koyebServices;
    // When empty, today's figure is counted from the list above. When set, it replaces that count,
    // and figuresOf also marks the day query as present.
    std::optional<vercel::DayDeployments> vercelDay;
    std::optional<resend::TodayTotals> resendDay;
};

// The figures as the dashboard composes the modules' parts, in their order.
DashboardFigures figuresOf(const Lists& in, const SourceStatuses& st, qint64 now, qint64 midnight)
{
    // Now and midnight are parameters and not read from a clock, so the caller decides where today
    // begins.
    const auto input = [&](const ProviderKey& key) { return MonitorInput{nullptr, nullptr, st.value(key), now, midnight}; };
    MonitorInput vercelIn = input(vercel::kKey);
    MonitorInput resendIn = input(resend::kKey);
    // Only its address is used, as a sign that a day query exists. It has to outlive the
    // dashboardPart calls below, which it does as a local of this function.
    const QueryState owned; // stands for the day lists that answered
    if (in.vercelDay)
        vercelIn.day = &owned;
    if (in.resendDay)
        resendIn.day = &owned;
    // The order here is the order of the cards: the tests read Vercel at index 0, Resend at 2 and
    // Koyeb at 3. Moving an entry would make them check the wrong provider.
    const QList<ModulePart> parts{
        {vercel::kKey, st.value(vercel::kKey), vercel::dashboardPart(in.vercelDeployments, vercelIn, in.vercelDay)},
        {render::kKey, st.value(render::kKey), render::dashboardPart(in.renderServices, input(render::kKey))},
        {resend::kKey, st.value(resend::kKey), resend::dashboardPart(in.resendEmails, resendIn, in.resendDay)},
        {koyeb::kKey, st.value(koyeb::kKey), koyeb::dashboardPart(in.koyebServices, input(koyeb::kKey))}};
    const Feed feed = deriveFeed({vercel::feedPart(in.vercelDeployments), render::feedPart(in.renderServices),
                                  resend::feedPart(in.resendEmails), koyeb::feedPart(in.koyebServices)});
    return dashboardFigures(parts, feed, now);
}

} // namespace

class TestDashboardView : public QObject {
    Q_OBJECT
private slots:
    // Without tokens the view must be complete but silent: four cards asking for a connection, no
    // banner, totals of 0, and not one request sent.
    void noneConfigured()
    {
        DashboardFixture f;
        DashboardView* view = f.open();
        for (ProviderKey key : kProviders) {
            const DashboardCard& card = view->card(key)->shown();
            QCOMPARE(card.text.label, QStringLiteral("Not configured"));
            QCOMPARE(card.text.headline, QStringLiteral("Connect in Settings"));
            QVERIFY(card.text.errorDisplay);
        }
        QVERIFY(view->banner()->isHidden());
        QCOMPARE(view->figures().series, (std::array<int, 6>{}));
        for (QLabel* total : view->totalValues())
            QCOMPARE(total->text(), QStringLiteral("0"));
        QStringList titles;
        for (QLabel* t : view->recentTitles())
            titles << t->text();
        // With no events to list, two fixed lines fill the place of the recent rows.
        QCOMPARE(titles, (QStringList{QStringLiteral("Sistema iniciado correctamente"),
                                      QStringLiteral("Todos los servicios en monitoreo activo")}));
        QCOMPARE(view->updatedLabel()->text(), QStringLiteral("Actualizado —"));
        QVERIFY(f.transport.requests.isEmpty());
    }

    void loadingThenAnswered()
    {
        DashboardFixture f;
        // The delay opens a gap between sending and answering; without it the loading state could
        // not be seen after runDue.
        f.transport.delayMs = 1000;
        f.list = {deployment(QStringLiteral("a"), QStringLiteral("ERROR"), f.time.nowMs() - 23 * 3600000LL)};
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        DashboardView* view = f.open();
        // Runs what is due now, without moving on by the second that the answer needs. The request
        // is out, the card is loading and the refresh button is busy.
        f.time.runDue();
        QCOMPARE(view->card(vercel::kKey)->shown().status, QStringLiteral("loading"));
        QCOMPARE(view->card(vercel::kKey)->label()->text(), QStringLiteral("Cargando..."));
        QVERIFY(view->card(vercel::kKey)->headline()->isHidden());
        QVERIFY(view->refreshButton()->isBusy());
        f.settle();
        QCOMPARE(view->card(vercel::kKey)->shown().status, QStringLiteral("error"));
        QCOMPARE(view->card(vercel::kKey)->label()->text(), QStringLiteral("Error"));
        // The status looks at the last 24 hours; the headline counts today, since local midnight.
        const bool today = f.time.nowMs() - 23 * 3600000LL >= localMidnight(f.time.nowMs());
        QCOMPARE(view->card(vercel::kKey)->headline()->text(),
                 (today ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(" deployments hoy"));
        QVERIFY(!view->banner()->isHidden());
        QCOMPARE(view->bannerMessage()->text(), QStringLiteral("Vercel: Deployment fallido detectado"));
        QVERIFY(!view->refreshButton()->isBusy());
        QCOMPARE(view->recentTitles().first()->text(), QStringLiteral("Vercel — web deployment failed"));

        // The clicks are checked through the store's activeView. The banner leads to the provider
        // that raised the alert.
        QTest::mouseClick(view->bannerButton(), Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("vercel"));
        QTest::mouseClick(view->allLogsButton(), Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("notifications"));
        // Koyeb has no token here, so its card leads to the settings and not to a view of its own.
        QTest::mouseClick(view->card(koyeb::kKey), Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
    }

    // A refused token shows as the error card with its reason, never as "ok" or "0 deployments hoy".
    void failedQueryIsNoZero()
    {
        DashboardFixture f;
        f.status = 403;
        f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up-secret"));
        DashboardView* view = f.open();
        f.settle();
        const DashboardCard& card = view->card(vercel::kKey)->shown();
        QVERIFY(card.failed);
        QCOMPARE(card.status, QStringLiteral("error"));
        QCOMPARE(card.text.label, QStringLiteral("Error"));
        QVERIFY(!card.text.headline.contains(QStringLiteral("deployments hoy")));
        // The token was part of the refused request and must not turn up in the text shown to the
        // user.
        QVERIFY(!card.text.detail.contains(QStringLiteral("made-up-secret")));
        // Refused by the service: the card says how to mend it.
        QCOMPARE(card.text.detail, vercel::providerInfo().refusedHint);
        QVERIFY(!view->banner()->isHidden());
        QVERIFY(view->bannerMessage()->text().startsWith(QStringLiteral("Vercel: ")));
        // A failed query raises an alert of its own, and its button leads to the provider just as
        // a failed deployment's does.
        QTest::mouseClick(view->bannerButton(), Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("vercel"));

        // An answer that follows a refresh puts the figures back.
        f.status = 200;
        // The handler now answers 200 with the list still empty. An empty answer is a good one:
        // the card turns ok and the banner goes away.
        QTest::mouseClick(view->refreshAllButton(), Qt::LeftButton);
        f.settle();
        QCOMPARE(view->card(vercel::kKey)->shown().status, QStringLiteral("ok"));
        QVERIFY(view->banner()->isHidden());
    }

    void refreshInvalidatesEverything()
    {
        DashboardFixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        DashboardView* view = f.open();
        f.settle();
        // Taken after the view has settled, so the requests made on opening are not counted as
        // part of the refresh.
        const qsizetype before = f.transport.requests.size();
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        f.time.runDue();
        // Vercel's list and its count of the day.
        QCOMPARE(f.transport.requests.size(), before + 2);
    }

    // There is nothing to compare at the end: the test passes if the late answer does no harm. The
    // request goes out, the view is deleted while the answer is still 5 seconds off, and settle
    // then moves the clock past its arrival.
    void destroyedWhileFetching()
    {
        DashboardFixture f;
        f.transport.delayMs = 5000;
        f.store.setToken(vercel::kKey, QStringLiteral("tok"));
        DashboardView* view = f.open();
        f.time.runDue();
        delete view;
        f.settle();
    }

    void alertPriority_data()
    {
        QTest::addColumn<bool>("renderSuspended");
        QTest::addColumn<bool>("vercelError");
        QTest::addColumn<int>("bounced"); // of 20 e-mails today
        QTest::addColumn<bool>("koyebFailed");
        QTest::addColumn<QString>("message");
        // Each row takes away the fault that won in the row before, so the next one in the order
        // has to show. 5 of 20 bounced would be 25.0 %, but it must stay behind Render and Vercel.
        QTest::newRow("render first") << true << true << 5 << true << "Render: 1 servicio(s) suspendido(s)";
        QTest::newRow("vercel second") << false << true << 5 << true << "Vercel: Deployment fallido detectado";
        // 1 / 20 = 5.0 %. The failed Koyeb query is still there and has to give way to the bounce
        // rate.
        QTest::newRow("bounces third") << false << false << 1 << true << "Resend: Bounce rate elevado (5.0%)";
        QTest::newRow("failed query last") << false << false << 0 << true << "Koyeb: No se pudieron leer los datos";
        // No fault at all: the bounced figure is 0 of 20 and the Koyeb list was read, so no alert
        // is expected and the message is empty.
        QTest::newRow("2 % is fine") << false << false << 0 << false << "";
    }
    void alertPriority()
    {
        QFETCH(bool, renderSuspended);
        QFETCH(bool, vercelError);
        QFETCH(int, bounced);
        QFETCH(bool, koyebFailed);
        QFETCH(QString, message);
        const qint64 now = 1767268800000;
        Lists in;
        in.vercelDeployments = {dep(vercelError ? QStringLiteral("ERROR") : QStringLiteral("READY"), now - 3600000)};
        render::Service s;
        s.suspended = renderSuspended ? QStringLiteral("suspended") : QStringLiteral("not_suspended");
        in.renderServices = {s};
        for (int i = 0; i < 20; ++i) {
            resend::Email e;
            e.created_at = at(now - 60000);
            e.last_event = i < bounced ? QStringLiteral("bounced") : QStringLiteral("delivered");
            in.resendEmails.append(e);
        }
        SourceStatuses st;
        for (ProviderKey key : kProviders)
            st.insert(key, SourceStatus{SourceState::Ready, {}, now, false});
        // The partial mark changes the headline to a lower bound but not the bounce rate, which is
        // still taken over the twenty e-mails in the list.
        st[resend::kKey].partial = true;
        // An error with an update time of 0: the list has never been read, so there are no older
        // figures to fall back on.
        if (koyebFailed)
            st[koyeb::kKey] = SourceStatus{SourceState::Error, QStringLiteral("HTTP 401"), 0, false};
        // Midnight is set two hours before now, whatever the local zone says. The deployment of an
        // hour ago and the e-mails of a minute ago are therefore both today's.
        const DashboardFigures fig = figuresOf(in, st, now, now - 3600000 * 2);
        QCOMPARE(fig.alert ? fig.alert->message : QString(), message);
        // Twenty e-mails today, and the service holds more: the count is a lower bound.
        QCOMPARE(fig.cards[2].text.headline, QStringLiteral("20+ emails enviados"));
        QCOMPARE(fig.cards[3].failed, koyebFailed);
    }

    // The providers' own day figures stand over the counts of one page; a lower bound shows as one.
    void dayFigures_data()
    {
        QTest::addColumn<int>("deployments");
        QTest::addColumn<bool>("moreDeployments");
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("capped");
        QTest::addColumn<QString>("vercelHeadline");
        QTest::addColumn<QString>("resendHeadline");
        // The lists hold 20 records each, so a headline of 57 or 300 can only come from the day
        // figures.
        QTest::newRow("exact") << 57 << false << 300 << false << "57 deployments hoy" << "300 emails enviados";
        // The second member of the deployments' figure and the capped mark of the e-mails each add
        // the plus sign.
        QTest::newRow("bounded") << 1000 << true << 2000 << true << "1000+ deployments hoy" << "2000+ emails enviados";
    }
    void dayFigures()
    {
        QFETCH(int, deployments);
        QFETCH(bool, moreDeployments);
        QFETCH(int, sent);
        QFETCH(bool, capped);
        const qint64 now = 1767268800000;
        Lists in;
        for (int i = 0; i < 20; ++i) {
            in.vercelDeployments.append(dep(QStringLiteral("READY"), now - 60000));
            resend::Email e;
            e.created_at = at(now - 60000);
            e.last_event = QStringLiteral("delivered");
            in.resendEmails.append(e);
        }
        SourceStatuses st;
        for (ProviderKey key : kProviders)
            st.insert(key, SourceStatus{SourceState::Ready, {}, now, false});
        in.vercelDay = vercel::DayDeployments{deployments, moreDeployments};
        resend::TodayTotals totals;
        totals.sent = sent;
        // 300 / 20 = 15 and 2000 / 20 = 100, so both rows give 5.0 % without a remainder. The
        // e-mails in the list are all delivered, which means the rate in the detail must come from
        // these totals.
        totals.bounced = totals.sent / 20; // 5 %
        totals.capped = capped;
        in.resendDay = totals;
        const DashboardFigures fig = figuresOf(in, st, now, now - 3600000 * 2);
        QTEST(fig.cards[0].text.headline, "vercelHeadline");
        QTEST(fig.cards[2].text.headline, "resendHeadline");
        QCOMPARE(fig.cards[2].text.detail, QStringLiteral("Bounce rate: 5.0%"));
        // Without them the list counts: a part that ends inside today is a lower bound, a whole list is exact
        // however full its page.
        st[vercel::kKey].partial = true;
        // Now only the lists are left, with 20 records each. Vercel's is marked partial and reads
        // 20 with a plus sign; Resend's is not and reads a plain 20.
        in.vercelDay.reset();
        in.resendDay.reset();
        const DashboardFigures paged = figuresOf(in, st, now, now - 3600000 * 2);
        QCOMPARE(paged.cards[0].text.headline, QStringLiteral("20+ deployments hoy"));
        QCOMPARE(paged.cards[2].text.headline, QStringLiteral("20 emails enviados"));
    }
};

CORVANE_TEST_MAIN(TestDashboardView)

} // namespace tst_dashboardview
#include "tst_dashboardview.moc"

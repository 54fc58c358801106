// One account, every view: a figure shown in several places reads the same in each.
#include "app/demoaccounts.h"
#include "demo/demosimulator.h"
#include "app/desktopruntime.h"
#include "core/timetext.h"
#include "host/views/mainwindow.h"
#include "host/views/traycontroller.h"
#include "monitoring/dashboard.h"
#include "monitoring/views/dashboardview.h"
#include "providers/resend/views/emailstab.h"
#include "providers/resend/views/overviewtab.h"
#include "providers/koyeb/views/overviewtab.h"
#include "providers/render/views/overviewtab.h"
#include "providers/resend/views/resendview.h"
#include "providers/vercel/views/overviewtab.h"
#include "providers/vercel/views/vercelview.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_figures {

using namespace corvane;
using namespace corvane::test;

namespace {

// The demo account, ten minutes after it started, behind every provider the dashboard sums up.
struct Account : UiFixture {
    // `time` belongs to the UiFixture base, so it is already built when this initializer reads it
    // to set the account's start.
    DemoSimulator sim{1, time.nowMs() - 10 * 60000, demoAccounts()};

    Account()
    {
        // Each request a view makes through the transport is answered from `sim` at the fixture's
        // current clock. The counting helpers below ask the same object, so views and expected
        // values come from one account. The handler keeps `this`, so the Account must stay where
        // it was built.
        transport.handler = [this](const HttpRequest& r) { return Result<HttpResponse>(sim.answer(r, time.nowMs())); };
        // The tokens go into the store here, in the constructor, so they are in place before a
        // test creates its first view.
        for (ProviderKey key : {vercel::kKey, render::kKey, resend::kKey, koyeb::kKey})
            store.setToken(key, QStringLiteral("made-up-") + providerKeyName(key));
    }
    // Resend is paced at two requests a second; the rest answer at once.
    void settle() { time.advance(20000); }

    // Counted here from the list the account holds, not through any view's function.
    qint64 held(const char* url, const char* member, const std::function<bool(const QJsonObject&)>& counts)
    {
        // Asks the simulator directly instead of through the transport, so neither pacing nor
        // `delayMs` applies and the answer is there at once.
        HttpRequest r;
        r.url = QUrl(QString::fromLatin1(url));
        const QJsonDocument answer = QJsonDocument::fromJson(sim.answer(r, time.nowMs()).body);
        // A null `member` means the answer is itself the array, as for Render's services;
        // otherwise the array sits under that name, as with "services" for Koyeb. A wrong name
        // gives an empty array and so a count of 0.
        const QJsonArray list = member ? answer.object()[QLatin1String(member)].toArray() : answer.array();
        qint64 n = 0;
        for (const QJsonValue& item : list)
            n += counts(item.toObject()) ? 1 : 0;
        return n;
    }
    // Reads one number out of the answer's "totals" object. A missing total reads as 0, which the
    // `held > 0` check in everyViewAgrees turns into a failure.
    qint64 metric(const char* url, const char* total)
    {
        HttpRequest r;
        r.url = QUrl(QString::fromLatin1(url));
        return QJsonDocument::fromJson(sim.answer(r, time.nowMs()).body).object()[QLatin1String("totals")][QLatin1String(total)].toInteger();
    }
    qint64 sinceMidnight(const char* url, const char* member, const char* field)
    {
        // With the clock at 22:13 and TZ set to UTC, this is the instant 22 hours and 13 minutes
        // earlier, and an item stamped exactly then still counts as today.
        const qint64 midnight = localMidnight(time.nowMs());
        // A time that cannot be parsed becomes 0, the epoch, which lies before midnight, so such
        // an item is left out of today's count.
        return held(url, member, [&](const QJsonObject& o) { return parseInstant(o[QLatin1String(field)]).value_or(0) >= midnight; });
    }
};

// Turns "5 deployments hoy" into "5". Empty text stays empty, which never equals a number and so
// fails the comparison.
QString firstWord(const QString& text) { return text.section(u' ', 0, 0); }

// The piece of the tray's one line ("Corvane — 2 alertas · 5 deployments hoy") that holds `part`.
QString pieceWith(const QString& line, const QString& part)
{
    // The first separator cuts off the name in front, then the rest is split: the line above gives
    // "2 alertas" and "5 deployments hoy", and asking for "deployments hoy" returns the second.
    for (const QString& piece : line.section(QStringLiteral(" — "), 1).split(QStringLiteral(" · ")))
        if (piece.contains(part))
            return piece;
    return {};
}

} // namespace

class TestFigures : public QObject {
    Q_OBJECT
private slots:
    // The fixture's clock reads 22:13 in UTC: "today" then holds the account's recent hours, wherever the test runs.
    void initTestCase() { qputenv("TZ", "UTC"); }

    // Each figure as every view that shows it reads it; all must equal what the account holds.
    void everyViewAgrees_data()
    {
        // The tag picks the branch in everyViewAgrees. Tags starting with "render" share one, and
        // a tag no branch names falls through to Koyeb, so a new figure needs its own branch ahead
        // of that last `else`.
        QTest::addColumn<QString>("figure");
        QTest::newRow("deployments today") << "deployments";
        QTest::newRow("e-mails sent today") << "emails";
        QTest::newRow("Render services running") << "render-active";
        QTest::newRow("Render services") << "render-total";
        QTest::newRow("Koyeb services healthy") << "koyeb-healthy";
    }
    void everyViewAgrees()
    {
        QFETCH(QString, figure);
        // Built anew for each data row, so no row sees state left by another.
        Account a;
        // The tray as the window program wires it, before any view: its own watch of the lists, not the dashboard's.
        DesktopRuntime runtime(a.program, a.time, a.time, {});
        MainWindow window(a.settings.window);
        TrayController trayIcon(a.settings.tray, QIcon(), &window);
        runtime.reportToTray(trayIcon, window);
        // The id decides which class comes back, and the `static_cast`s below rely on that pairing
        // without a runtime check. Parenting to the fixture's window gives the view an owner.
        const auto make = [&a](const char* id) {
            QWidget* view = a.program.createView(QString::fromLatin1(id), a.ui);
            view->setParent(&a.window);
            return view;
        };
        auto* dashboard = static_cast<DashboardView*>(make("dashboard"));
        QWidget* vercel = make("vercel");
        QWidget* resend = make("resend");
        // A second Resend view, so that the overview and the e-mail list are open together and
        // both are read after the same settle(). The tab is chosen before settle() so that it gets
        // the full wait too.
        auto* resendEmails = static_cast<ResendView*>(make("resend"));
        resendEmails->selectTab(QStringLiteral("emails"));
        QWidget* render = make("render");
        QWidget* koyeb = make("koyeb");
        // Must come after the last view is created and before any text is read: the figures arrive
        // only as the fixture's clock moves.
        a.settle();

        const QString tray = trayIcon.summary();
        const auto headline = [dashboard](ProviderKey key) { return dashboard->card(key)->headline()->text(); };
        // View name to the text it shows. The name is what a failure message reports.
        QMap<QString, QString> shown;
        qint64 held = 0;
        if (figure == u"deployments") {
            held = a.sinceMidnight("https://api.vercel.com/v6/deployments?limit=100", "deployments", "createdAt");
            shown[QStringLiteral("dashboard card")] = firstWord(headline(vercel::kKey));
            auto* overview = vercel->findChild<VercelOverviewTab*>();
            QVERIFY(overview);
            // `value()` gives an empty string when the index is absent, so a missing card shows up
            // as a mismatch rather than an out-of-range access.
            shown[QStringLiteral("Vercel overview card")] = overview->statValues().value(1);
            shown[QStringLiteral("Vercel activity caption")] = firstWord(overview->activityCaptionText());
            shown[QStringLiteral("tray")] = firstWord(pieceWith(tray, QStringLiteral("deployments hoy")));
        } else if (figure == u"emails") {
            // The list is the newest page of a longer day: what the day holds is the account's own total.
            held = a.metric("https://api.resend.com/emails/metrics", "sent");
            // Makes sure the listed page really falls short of the day's total. Otherwise a view
            // that merely counted its page would pass unnoticed.
            QVERIFY(a.sinceMidnight("https://api.resend.com/emails?limit=100", "data", "created_at") < held);
            shown[QStringLiteral("dashboard card")] = firstWord(headline(resend::kKey));
            shown[QStringLiteral("dashboard traffic")] = dashboard->totalValues().value(2)->text();
            auto* overview = resend->findChild<ResendOverviewTab*>();
            QVERIFY(overview);
            shown[QStringLiteral("Resend overview card")] = overview->statValues().value(0);
            auto* emails = resendEmails->findChild<ResendEmailsTab*>();
            QVERIFY(emails);
            // The list says whether it is whole or a part, and what today holds beside it.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(?:\\d+ / \\d+|\\d+(?: of \\d+)? shown · more) · (\\S+) today$"))
                    .match(emails->countText());
            QVERIFY2(m.hasMatch(), qPrintable(emails->countText()));
            // The pattern also accepts the "n / n" form, so a match alone is not enough; this
            // demands the partial form.
            QVERIFY2(emails->countText().contains(QStringLiteral("shown · more")), "a page is never shown as the whole");
            shown[QStringLiteral("Resend e-mail list")] = m.captured(1);
            shown[QStringLiteral("tray")] = firstWord(pieceWith(tray, QStringLiteral("emails enviados")));
        } else if (figure.startsWith(u"render")) {
            // Chooses three things together: which services count, which word of the headline is
            // read and which overview card. In "3 / 4 activos" word 0 is "3", word 1 the slash and
            // word 2 "4".
            const bool active = figure == u"render-active";
            // For the total every item counts. For the active figure an item is dropped only when
            // its nested `suspended` reads exactly "suspended"; a missing field counts as active.
            held = a.held("https://api.render.com/v1/services?limit=100", nullptr, [active](const QJsonObject& o) {
                return !active || o[QLatin1String("service")][QLatin1String("suspended")].toString() != u"suspended";
            });
            // "<active> / <total> activos"
            shown[QStringLiteral("dashboard card")] = headline(render::kKey).section(u' ', active ? 0 : 2, active ? 0 : 2);
            auto* overview = render->findChild<RenderOverviewTab*>();
            QVERIFY(overview);
            shown[QStringLiteral("Render overview card")] = overview->statValues().value(active ? 1 : 0);
        } else {
            held = a.held("https://app.koyeb.com/v1/services?limit=100", "services",
                          [](const QJsonObject& o) { return o[QLatin1String("status")].toString() == u"HEALTHY"; });
            shown[QStringLiteral("dashboard card")] = firstWord(headline(koyeb::kKey));
            auto* overview = koyeb->findChild<KoyebOverviewTab*>();
            QVERIFY(overview);
            shown[QStringLiteral("Koyeb overview card")] = overview->statValues().value(1);
        }
        // A zero would prove little, since an empty list, a wrong member name or a missing total
        // also count as 0.
        QVERIFY(held > 0);
        // Compares text, not numbers, so a dash, an empty string or a digit separator fails as
        // well. The first mismatch ends the row.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            QVERIFY2(it.value() == QString::number(held), qPrintable(it.key() + QStringLiteral(": ") + it.value() +
                                                                       QStringLiteral(", the account holds ") + QString::number(held)));
    }

    // Before any answer a figure is "—", never 0.
    void unknownIsNotZero()
    {
        Account a;
        // Set before the views exist, so that their first requests are already delayed. The clock
        // then moves only 100 ms of the 60000, leaving every answer outstanding when the texts are
        // read.
        a.transport.delayMs = 60000;
        auto* dashboard = static_cast<DashboardView*>(a.program.createView(QStringLiteral("dashboard"), a.ui));
        dashboard->setParent(&a.window);
        auto* resend = static_cast<ResendView*>(a.program.createView(QStringLiteral("resend"), a.ui));
        resend->setParent(&a.window);
        a.time.advance(100);
        auto* overview = resend->findChild<ResendOverviewTab*>();
        QVERIFY(overview);
        QCOMPARE(overview->countsText(), QStringLiteral("— API keys · — domains · — audiences"));
        QCOMPARE(overview->statValues().value(0), QStringLiteral("—"));
        QCOMPARE(dashboard->totalValues().value(2)->text(), QStringLiteral("—"));
        // Looks behind the label at the figure itself, in addition to the dash it is shown as.
        QVERIFY(!dashboard->figures().card(resend::kKey)->today->value);
    }
};

CORVANE_TEST_MAIN(TestFigures)

} // namespace tst_figures
#include "tst_figures.moc"

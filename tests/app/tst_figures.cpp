// One account, every view: a figure shown in several places reads the same in each.
#include "app/demosimulator.h"
#include "core/timetext.h"
#include "monitoring/dashboard.h"
#include "monitoring/views/dashboardview.h"
#include "providers/resend/views/emailstab.h"
#include "providers/resend/views/overviewtab.h"
#include "providers/resend/views/resendview.h"
#include "providers/vercel/views/overviewtab.h"
#include "providers/vercel/views/vercelview.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// The demo account, ten minutes after it started, behind every provider the dashboard sums up.
struct Account : UiFixture {
    DemoSimulator sim{1, time.nowMs() - 10 * 60000};

    Account()
    {
        transport.handler = [this](const HttpRequest& r) { return Result<HttpResponse>(sim.answer(r, time.nowMs())); };
        for (ProviderKey key : kFeedProviders)
            store.setToken(key, QStringLiteral("made-up-") + providerKeyName(key));
    }
    // Resend is paced at two requests a second; the rest answer at once.
    void settle() { time.advance(20000); }

    // Counted here from the whole list the account holds, not through any view's function.
    qint64 countSinceMidnight(const char* url, const char* member, const char* field)
    {
        HttpRequest r;
        r.url = QUrl(QString::fromLatin1(url));
        const QJsonObject answer = QJsonDocument::fromJson(sim.answer(r, time.nowMs()).body).object();
        const qint64 midnight = localMidnight(time.nowMs());
        qint64 n = 0;
        for (const QJsonValue& item : answer[QLatin1String(member)].toArray())
            n += parseInstant(item[QLatin1String(field)]).value_or(0) >= midnight ? 1 : 0;
        return n;
    }
};

QString firstWord(const QString& text) { return text.section(u' ', 0, 0); }

QString lineWith(const QString& text, const QString& part)
{
    for (const QString& line : text.split(u'\n'))
        if (line.contains(part))
            return line;
    return {};
}

} // namespace

class TestFigures : public QObject {
    Q_OBJECT
private slots:
    // Each figure as every view that shows it reads it; all must equal what the account holds.
    void everyViewAgrees_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::newRow("deployments today") << "deployments";
        QTest::newRow("e-mails sent today") << "emails";
    }
    void everyViewAgrees()
    {
        QFETCH(QString, figure);
        Account a;
        auto* dashboard = static_cast<DashboardView*>(a.program.createView(QStringLiteral("dashboard"), a.ui));
        dashboard->setParent(&a.window);
        auto* vercel = static_cast<VercelView*>(a.program.createView(QStringLiteral("vercel"), a.ui));
        vercel->setParent(&a.window);
        auto* resend = static_cast<ResendView*>(a.program.createView(QStringLiteral("resend"), a.ui));
        resend->setParent(&a.window);
        auto* resendEmails = static_cast<ResendView*>(a.program.createView(QStringLiteral("resend"), a.ui));
        resendEmails->setParent(&a.window);
        resendEmails->selectTab(QStringLiteral("emails"));
        a.settle();

        const qint64 now = a.time.nowMs();
        const QString tray = trayTooltip(dashboardFigures(dashboard->sources(), now), deriveFeed(dashboard->sources().inputs()), now);
        QMap<QString, QString> shown;
        qint64 held = 0;
        if (figure == u"deployments") {
            held = a.countSinceMidnight("https://api.vercel.com/v6/deployments?limit=100", "deployments", "createdAt");
            shown[QStringLiteral("dashboard card")] = firstWord(dashboard->card(ProviderKey::Vercel)->headline()->text());
            auto* overview = vercel->findChild<VercelOverviewTab*>();
            QVERIFY(overview);
            shown[QStringLiteral("Vercel overview card")] = overview->statValues().value(1);
            shown[QStringLiteral("Vercel activity caption")] = firstWord(overview->activityCaptionText());
            shown[QStringLiteral("tray")] = firstWord(lineWith(tray, QStringLiteral("deployments hoy")));
        } else {
            held = a.countSinceMidnight("https://api.resend.com/emails?limit=100", "data", "created_at");
            shown[QStringLiteral("dashboard card")] = firstWord(dashboard->card(ProviderKey::Resend)->headline()->text());
            shown[QStringLiteral("dashboard traffic")] = dashboard->totalValues().value(2)->text();
            auto* overview = resend->findChild<ResendOverviewTab*>();
            QVERIFY(overview);
            shown[QStringLiteral("Resend overview card")] = overview->statValues().value(0);
            auto* emails = resendEmails->findChild<ResendEmailsTab*>();
            QVERIFY(emails);
            // The list is a page, and says what today holds beside it.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\d+ shown · (\\S+) today$")).match(emails->countText());
            QVERIFY2(m.hasMatch(), qPrintable(emails->countText()));
            shown[QStringLiteral("Resend e-mail list")] = m.captured(1);
            shown[QStringLiteral("tray")] = firstWord(lineWith(tray, QStringLiteral("emails enviados")));
        }
        QVERIFY(held > 0);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            QVERIFY2(it.value() == QString::number(held), qPrintable(it.key() + QStringLiteral(": ") + it.value() +
                                                                       QStringLiteral(", the account holds ") + QString::number(held)));
    }

    // Before any answer a figure is "—", never 0.
    void unknownIsNotZero()
    {
        Account a;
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
        QVERIFY(!dashboard->figures().resendToday.value);
    }
};

QTEST_MAIN(TestFigures)
#include "tst_figures.moc"

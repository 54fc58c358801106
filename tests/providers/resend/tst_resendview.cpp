/*
 * Runs the Resend page on canned HTTP answers and a clock that moves only when a test advances it.
 * Each test builds a fixture, which puts the answers and a key in place, then opens the view and
 * lets the paced reads land before it looks at a tab. The answers stamp their times from the same
 * clock, so ages, hourly bars and "today" figures come out the same on each run. Tests that need
 * another key, status or handler set it before the view is built, because the reads may start from
 * there on.
 */
#include "ui/button.h"
#include "ui/list/listframe.h"
#include "ui/popups.h"
#include "providers/resend/views/emailstab.h"
#include "providers/resend/views/listtabs.h"
#include "providers/resend/views/overviewtab.h"
#include "providers/resend/resendmodule.h"
#include "providers/resend/views/resendview.h"
#include "providers/resend/views/rowlist.h"
#include "ui/controls.h"
#include "uifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include "providers/resend/key.h"

#include "testmain.h"
namespace tst_resendview {

using namespace corvane;
using namespace corvane::test;

namespace {
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
// Wraps rows in the envelope that the list endpoints share, so the handler below states only the
// rows.
QByteArray list(const QJsonArray& data) { return json({{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}}); }

// The id and name are inserted last, so they replace any the caller put in `more`.
QJsonObject named(const QString& id, const QString& name, QJsonObject more = {})
{
    more.insert(QStringLiteral("id"), id);
    more.insert(QStringLiteral("name"), name);
    return more;
}

// Answers each request from fixed data and holds what the tests vary. The handler captures `this`,
// so the fixture has to stay in place for as long as the transport may call it.
struct ResendFixture : UiFixture {
    // Base classes are initialised before members, so `program` is already built when this
    // reference is bound.
    ResendClient& client = program.find<ResendModule>()->client();
    // Read at each request, not at construction: a test may change it after building the fixture
    // and the next request sees the new value.
    int status = 200;

    ResendFixture()
    {
        // Set before the token, so that a request started by the token's arrival would already
        // find these answers.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
        store.setToken(resend::kKey, QStringLiteral("re_made-up-token"));
    }
    // Writes UTC with a space between date and time and a bare "+00" at the end: 0 gives
    // "1970-01-01 00:00:00.000+00".
    QString at(qint64 ms) const { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz+00")); }
    // Picks the answer by path alone, so query parameters make no difference. Creation times are
    // counted back from the moment of the request, which keeps their ages fixed however far the
    // clock has moved by then.
    Result<HttpResponse> answer(const HttpRequest& r) const
    {
        // Checked before the path, so a refusal covers every endpoint at once.
        if (status != 200)
            return response(status, "{\"message\":\"API key is invalid\"}");
        const QString p = r.url.path();
        const qint64 now = time.nowMs();
        // 1 bounced of 10 sent is the 10.0% that overviewFigures expects in the badge and the
        // banner.
        if (p == u"/emails/metrics")
            return response(200, json({{QStringLiteral("totals"), QJsonObject{{QStringLiteral("sent"), 10}, {QStringLiteral("delivered"), 8},
                                                                              {QStringLiteral("opened"), 3}, {QStringLiteral("bounced"), 1}}}}));
        // The two emails differ on purpose: e1 has its recipient in an array and an empty subject,
        // e2 has the recipient as a plain string. They are one minute and two hours old, which
        // puts them in different hourly bars.
        if (p == u"/emails")
            return response(200, list({
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("to"), QJsonArray{QStringLiteral("abby@x.io")}},
                            {QStringLiteral("from"), QStringLiteral("team@acme.io")}, {QStringLiteral("subject"), QString()},
                            {QStringLiteral("last_event"), QStringLiteral("delivered")}, {QStringLiteral("created_at"), at(now - 60000)}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("e2")}, {QStringLiteral("to"), QStringLiteral("zed@x.io")},
                            {QStringLiteral("from"), QStringLiteral("team@acme.io")}, {QStringLiteral("subject"), QStringLiteral("Welcome")},
                            {QStringLiteral("last_event"), QStringLiteral("bounced")}, {QStringLiteral("created_at"), at(now - 7200000)}}}));
        if (p == u"/domains")
            return response(200, list({named(QStringLiteral("d1"), QStringLiteral("mail.acme.io"), {{QStringLiteral("status"), QStringLiteral("verified")}}),
                                       named(QStringLiteral("d2"), QStringLiteral("news.acme.io"), {{QStringLiteral("status"), QStringLiteral("not_started")}})}));
        if (p == u"/api-keys")
            return response(200, list({named(QStringLiteral("k1"), QStringLiteral("Production"), {{QStringLiteral("created_at"), at(now - 86400000)}}),
                                       named(QStringLiteral("k2"), QStringLiteral("Staging"), {{QStringLiteral("created_at"), at(now - 86400000)}})}));
        // This one row is what the overview counts as "1 audience". It has no member_count, and
        // the audiences test relies on that.
        if (p == u"/segments")
            return response(200, list({named(QStringLiteral("s1"), QStringLiteral("Registered Users"))}));
        // A path not listed above fails instead of passing for an empty list.
        return response(404, "{}");
    }
    // Five lists paced at two a second, plus the first answers.
    void settle() { time.advance(4000); }
};

// Joins the text of the labels at any depth below `w`. isVisibleTo asks whether a label would show
// if `w` were shown, so hidden labels are left out even though these tests never show the window.
QString labelsText(QWidget* w)
{
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w))
            out.append(l->text());
    return out.join(QLatin1Char('|'));
}
} // namespace

class TestResendView : public QObject {
    Q_OBJECT
private slots:
    void notConfigured()
    {
        ResendFixture f;
        // Takes back the key the fixture stored, before the view is built.
        f.store.setToken(resend::kKey, QString());
        auto* view = new ResendView(f.ui, f.client, &f.window);
        QVERIFY(labelsText(view).contains(QStringLiteral("Resend not configured")));
        QVERIFY(labelsText(view).contains(QStringLiteral("Add your Resend API key in Settings to monitor email activity.")));
        auto* go = view->findChild<Button*>(QStringLiteral("go-to-settings"));
        QVERIFY(go);
        go->click();
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
        // Two minutes pass so that a delayed or repeated read would have its chance; without a key
        // none may go out.
        f.time.advance(120000);
        QCOMPARE(f.transport.requests.size(), 0);
    }

    void overviewFigures()
    {
        ResendFixture f;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        f.settle();
        auto* tab = view->findChild<ResendOverviewTab*>();
        QVERIFY(tab);
        // The order is sent, delivered, opened, bounced.
        QCOMPARE(tab->statValues(), (QStringList{QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("1")}));
        QCOMPARE(tab->badgeText(), QStringLiteral("10.0% bounce"));
        QVERIFY(tab->bannerShown());
        QVERIFY(tab->bannerText().contains(QStringLiteral("10.0%")));
        QCOMPARE(tab->countsText(), QStringLiteral("2 API keys · 2 domains · 1 audience"));
        QVERIFY(tab->audiencesShown());
        // The newest hour is last: e1, a minute old, fills the last bar and e2, two hours old, the
        // one two places before it. Each holds one email, so both reach the full 100.
        QCOMPARE(tab->barHeights(), (QList<int>{0, 0, 0, 0, 100, 0, 100})); // an empty hour is the baseline
        QVERIFY(!tab->errorPanel()->isVisibleTo(tab));
    }

    void refusedKeyShowsTheErrorNotOperational()
    {
        ResendFixture f;
        // Set before the view exists, so that even the first read is refused.
        f.status = 401;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        f.time.advance(60000); // the reads, paced, and their retries
        auto* tab = view->findChild<ResendOverviewTab*>();
        QVERIFY(tab->errorPanel()->isVisibleTo(tab));
        QVERIFY(tab->badgeText().isEmpty());
        // Four dashes, not zeros: a figure that could not be read is unknown.
        QCOMPARE(tab->statValues(), (QStringList(4, QStringLiteral("—"))));
        QVERIFY(!labelsText(tab).contains(QStringLiteral("Operational")));
    }

    void pageOpenMeetsNoRateLimit()
    {
        ResendFixture f;
        QList<qint64> sent;
        // Takes the place of the fixture's handler but still answers through it, noting the
        // simulated time of each request on the way.
        f.transport.handler = [&f, &sent](const HttpRequest& r) {
            sent.append(f.time.nowMs());
            return f.answer(r);
        };
        auto* view = new ResendView(f.ui, f.client, &f.window);
        f.settle();
        QVERIFY(view);
        // Without this floor the rate check below could pass on an empty list. Its window runs
        // from each send up to, but not including, 1000 ms later: sends at 0, 500 and 1000 pass,
        // while 0, 500 and 999 fail. Starting only at sends is enough, since any three within a
        // second are also caught from the first of them.
        QVERIFY(sent.size() >= 5);
        // Resend allows two a second: never a third within any second.
        for (qint64 t : sent)
            QVERIFY2(std::count_if(sent.cbegin(), sent.cend(), [t](qint64 u) { return u >= t && u < t + 1000; }) <= 2,
                     "three requests to Resend within a second");
    }

    void emailsTab()
    {
        ResendFixture f;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        view->selectTab(QStringLiteral("emails"));
        f.settle();
        auto* tab = view->findChild<ResendEmailsTab*>();
        QVERIFY(tab);
        // The whole list, and what today holds as the overview counts it.
        QCOMPARE(tab->countText(), QStringLiteral("2 / 2 · 10 today"));
        // e1 is the row with the array recipient and the empty subject, so the detail must unpack
        // the one and put "(no subject)" for the other.
        tab->toggle(QStringLiteral("e1"));
        QVERIFY(tab->detail());
        QCOMPARE(tab->detail()->values(), (QStringList{QStringLiteral("team@acme.io"), QStringLiteral("abby@x.io"),
                                                       QStringLiteral("(no subject)"), QStringLiteral("delivered")}));
        // The email is stamped 60 s before its answer and settle moves the clock by 4 s in all, so
        // the age lies between 60 and 64 s and still reads 1m.
        QVERIFY(tab->detail()->sentLine().startsWith(QStringLiteral("Sent 1m ago · ")));
        tab->toggle(QStringLiteral("e2"));
        QCOMPARE(tab->expanded(), QStringLiteral("e2"));
        // Two emails plus one detail row. Opening e2 has closed e1, otherwise there would be four;
        // toggling e2 again leaves the two emails.
        QCOMPARE(tab->frame()->model()->rowCount(), 3);
        tab->toggle(QStringLiteral("e2"));
        QCOMPARE(tab->frame()->model()->rowCount(), 2);

        // Neither email has this as its last event, so the list is empty because of the filter and
        // the text has to say so.
        tab->setEventFilter(QStringLiteral("complained"));
        QCOMPARE(tab->emptyText(), QStringLiteral("No emails match filters"));
        tab->setEventFilter(QStringLiteral("all"));
        view->filterBox()->setText(QStringLiteral("ZED"));
        QCOMPARE(tab->countText(), QStringLiteral("1 / 2 · 10 today"));
    }

    void apiKeysTab()
    {
        ResendFixture f;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        view->selectTab(QStringLiteral("apikeys"));
        f.settle();
        auto* tab = view->findChild<ResendApiKeysTab*>();
        QVERIFY(tab);
        view->filterBox()->setText(QStringLiteral("nothing like it"));
        QCOMPARE(tab->emptyText(), QStringLiteral("No API keys match your search"));
        view->filterBox()->clear();
        QCOMPARE(tab->countText(), QStringLiteral("2 / 2"));
        tab->toggle(QStringLiteral("k1"));
        tab->toggle(QStringLiteral("k2"));
        QCOMPARE(tab->expanded(), QStringLiteral("k2"));
        QCOMPARE(tab->frame()->model()->rowCount(), 3); // one detail at a time
        QCOMPARE(tab->detail()->idText(), QStringLiteral("k2"));

        QStringList written;
        // Stands in for the system clipboard. The returned bool decides what the button says: true
        // gives "Copied", false "Copy failed".
        tab->setClipboard([&written](const QString& text) { written.append(text); return true; });
        tab->toggle(QStringLiteral("k1"));
        // The detail is asked for again after the toggle, because it belongs to the row now open:
        // the id written must be k1, not the k2 opened before.
        tab->detail()->copyButton()->click();
        QCOMPARE(written, QStringList{QStringLiteral("k1")});
        QCOMPARE(tab->detail()->copyButton()->text(), QStringLiteral("Copied"));
        // The button's answer is temporary and runs on the simulated clock; two seconds are enough
        // for the label to return.
        f.time.advance(2000);
        QCOMPARE(tab->detail()->copyButton()->text(), QStringLiteral("Copy ID"));
    }

    void refusedClipboardShowsTheFailure()
    {
        ResendFixture f;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        view->selectTab(QStringLiteral("apikeys"));
        f.settle();
        auto* tab = view->findChild<ResendApiKeysTab*>();
        tab->setClipboard([](const QString&) { return false; });
        tab->toggle(QStringLiteral("k1"));
        tab->detail()->copyButton()->click();
        QCOMPARE(tab->detail()->copyButton()->text(), QStringLiteral("Copy failed"));
        // Checked before the title is read, as QVERIFY leaves the test when there is no toast.
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->title(), QStringLiteral("Copy failed"));
        f.time.advance(2000);
        QCOMPARE(tab->detail()->copyButton()->text(), QStringLiteral("Copy ID"));
    }

    void domainsAndAudiencesTabs()
    {
        ResendFixture f;
        auto* view = new ResendView(f.ui, f.client, &f.window);
        view->selectTab(QStringLiteral("domains"));
        f.settle();
        auto* domains = view->findChild<ResendDomainsTab*>();
        QVERIFY(domains);
        QCOMPARE(domains->countText(), QStringLiteral("2 / 2"));
        view->filterBox()->setText(QStringLiteral("zzz"));
        QCOMPARE(domains->emptyText(), QStringLiteral("No domains match your search"));
        // The box is emptied before the tab changes, so that "zzz" cannot filter the audiences
        // too.
        view->filterBox()->clear();
        view->selectTab(QStringLiteral("audiences"));
        f.time.advance(500);
        auto* audiences = view->findChild<ResendAudiencesTab*>();
        QVERIFY(audiences);
        QCOMPARE(audiences->countText(), QStringLiteral("1 / 1"));
        // A count the service did not send stays unset, which is not the same as zero members.
        QVERIFY(!audiences->shown().first().member_count);
    }
};

CORVANE_TEST_MAIN(TestResendView)

} // namespace tst_resendview
#include "tst_resendview.moc"

// Resend at scale: today's figures and the activity chart from 1 000 e-mails, and the first paint of the Emails
// tab when its answer holds 1 000 e-mails (read, parsed and painted).
#include "core/timetext.h"
#include "core/views/theme.h"
#include "providers/resend/figures.h"
#include "providers/resend/views/resendview.h"
#include "uifixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include "providers/resend/key.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Measures Resend's derived figures and the first paint of its Emails tab, both on 1,000 generated
// e-mails. The first benchmark parses the records beforehand and times only the derivation. The
// second sends them as JSON through a fake transport, so request handling, parsing and painting
// are all timed, while building and tearing down the fixture is not.
QString s(const char* t) { return QString::fromLatin1(t); }

// Newest first, one every 40 seconds; Resend's own time form.
QJsonArray emails(int n, qint64 now)
{
    const char* events[] = {"delivered", "opened", "clicked", "sent", "bounced", "delivered", "queued"};
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        // At 40 seconds apart, 1,000 e-mails reach back 11 hours and 6 minutes. The UTC time is
        // what makes the fixed "+00" ending below true; the zeros before it stretch milliseconds
        // to microseconds.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(now - qint64(i) * 40000, Qt::UTC);
        out.append(QJsonObject{{s("id"), s("4ef9a417-02e9-4d39-ad75-%1").arg(i, 12, 10, QLatin1Char('0'))},
                               {s("to"), QJsonArray{s("user%1@example.io").arg(i)}},
                               {s("from"), s("Acme <onboarding@acme.dev>")},
                               {s("subject"), s("Your receipt #%1").arg(i)},
                               {s("last_event"), s(events[i % 7])},
                               {s("created_at"), QString(at.toString(s("yyyy-MM-dd HH:mm:ss.zzz")) + s("000+00"))}});
    }
    return out;
}

} // namespace

static void BM_ResendTodayAndActivity1000(benchmark::State& state)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto list = record::fromJson<QList<resend::Email>>(emails(1000, now));
    // How many e-mails count as today's depends on when this runs: about 450 at 05:00 local time,
    // all 1,000 from around 11:07.
    const qint64 midnight = localMidnight(now);
    for (auto _ : state) {
        benchmark::DoNotOptimize(resend::figuresOf(resend::countedToday(list, midnight)));
        benchmark::DoNotOptimize(resend::activityHeights(resend::activityCounts(list, now)));
    }
}
BENCHMARK(BM_ResendTodayAndActivity1000)->Unit(benchmark::kMillisecond);

static void BM_ResendEmailsTabFirstPaint1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<UiFixture>();
        // Dated by the fixture's clock, not the system's, so the e-mails are recent for the view
        // as well.
        const QByteArray answer = QJsonDocument(QJsonObject{{s("object"), s("list")}, {s("has_more"), false},
                                                            {s("data"), emails(1000, f->time.nowMs())}})
                                      .toJson(QJsonDocument::Compact);
        f->transport.handler = [answer](const HttpRequest& r) {
            return Result<HttpResponse>(response(200, r.url.path() == u"/emails" ? answer : QByteArray("{}")));
        };
        f->store.setToken(resend::kKey, s("re_token"));
        state.ResumeTiming();
        auto* view = static_cast<ResendView*>(f->program.createView(s("resend"), f->ui));
        view->setParent(&f->window);
        view->resize(980, 800);
        view->selectTab(s("emails"));
        // Moves the fixture's time on so that the answer is in before the grab.
        f->time.advance(1000);
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        // The view goes before the fixture whose ui it was created with; deleting it also takes it
        // off the window, which would otherwise delete it as its child.
        delete view;
        f.reset();
        // The next pass begins with PauseTiming, which expects a running timer.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResendEmailsTabFirstPaint1000)->Unit(benchmark::kMillisecond);

CORVANE_WIDGET_BENCHMARK_MAIN()

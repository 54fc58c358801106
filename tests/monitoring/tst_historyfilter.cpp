/*
 * Checks the event history below the window: feed events become logged events, go into an EventLog
 * as one batch, and are read back through a HistoryFilter. Each filter row builds its own log from
 * the one shared feed, so rows cannot affect each other. The remaining tests give fixed input to
 * the CSV export, the time format and the title and empty-list texts, and build their times in the
 * machine's own zone so that they hold anywhere.
 */
#include "monitoring/eventlog.h"
#include "monitoring/historyfilter.h"

#include "core/timetext.h"

#include <QtTest>
#include "testproviders.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_historyfilter {

using namespace corvane;

namespace {

constexpr qint64 kNow = 1767261600000; // 2026-01-01T10:00:00Z

// Listed in this order: each one a minute older than the one before.
FeedEvent ev(const char* id, ProviderKey source, const char* severity, const char* title, const char* description = "")
{
    // Counts across calls and is raised before use, so the first event is at 09:59:00Z and the
    // sixth at 09:54:00Z. Braced list elements are evaluated left to right, which ties age to
    // position in kFeed.
    static int age = 0;
    return {QString::fromUtf8(id), isoUtcMs(kNow - 60000 * ++age), source, QString::fromUtf8(severity),
            QString::fromUtf8(title), QString::fromUtf8(description)};
}

const QList<FeedEvent> kFeed = {
    ev("vercel-err-a", vercel::kKey, "error", "Vercel — web deployment failed", "Deployment a failed with state ERROR."),
    ev("render-sus-r", render::kKey, "warning", "Render — api suspended"),
    ev("resend-bounce-m", resend::kKey, "warning", "Resend — Email bounced", "Email to a@x.io bounced. Subject: Hi"),
    ev("koyeb-err-k", koyeb::kKey, "error", "Koyeb — edge is ERROR"),
    ev("koyeb-deg-j", koyeb::kKey, "warning", "Koyeb — cache degraded"),
    ev("vercel-ok-p", vercel::kKey, "info", "Vercel — 100%_done deployed successfully"),
};

// Identifiers separated by blanks.
QStringList list(const char* ids) { return QString::fromUtf8(ids).split(u' ', Qt::SkipEmptyParts); }

} // namespace

class TestHistoryFilter : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all, newest first") << "" << "all" << "all"
                                           << list("vercel-err-a render-sus-r resend-bounce-m koyeb-err-k koyeb-deg-j vercel-ok-p");
        QTest::newRow("search in title, any case") << "BOUNCED" << "all" << "all" << list("resend-bounce-m");
        QTest::newRow("search in display name") << "koyeb" << "all" << "all" << list("koyeb-err-k koyeb-deg-j");
        QTest::newRow("search in description") << "a@x.io" << "all" << "all" << list("resend-bounce-m");
        // Provider and severity must both match: Render's one event is a warning, so asking for
        // its errors leaves nothing.
        QTest::newRow("render errors: none") << "" << "render" << "error" << QStringList{};
        QTest::newRow("severity") << "" << "all" << "error" << list("vercel-err-a koyeb-err-k");
        QTest::newRow("provider and search") << "web" << "vercel" << "all" << list("vercel-err-a");
        // As a regular expression this would match every row; as plain text it occurs in none.
        QTest::newRow("search text is no pattern") << ".*" << "all" << "all" << QStringList{};
        QTest::newRow("% is a percent sign") << "0%" << "all" << "all" << list("vercel-ok-p");
        // Read as wildcards this would match any character followed by a d, as in "web
        // deployment". Only the literal run inside "100%_done" may match.
        QTest::newRow("_ is an underscore") << "%_d" << "all" << "all" << list("vercel-ok-p");
        QTest::newRow("a quote is text") << "' OR 1=1 --" << "all" << "all" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(QString, provider);
        QFETCH(QString, severity);
        QFETCH(QStringList, ids);
        EventLog log({});
        QList<LoggedEvent> events;
        for (const FeedEvent& e : kFeed)
            events.append(loggedEvent(e, kNow));
        log.record(events, kNow);
        QStringList got;
        for (const LoggedEvent& e : log.list(HistoryFilter{search, provider, severity}, 0, 100))
            got << e.id;
        // Compares order as well as content, so every row also checks that newest comes first.
        QCOMPARE(got, ids);
    }

    // Text that a spreadsheet would run, quotes, commas and line breaks arrive as the same text.
    void csv()
    {
        // Built from local time, so the exported clock reads 10:00 in whatever zone the test runs.
        const qint64 at = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).toMSecsSinceEpoch();
        // Row a needs quoting for its quotes, comma and line break, and its = stands inside the
        // title, so it gets no apostrophe. Row b has fields that begin with - and @, which do get
        // one.
        const QList<LoggedEvent> rows{
            {QStringLiteral("a"), at, QStringLiteral("vercel"), QStringLiteral("error"), QStringLiteral("Vercel — =HYPERLINK(\"x\")"),
             QStringLiteral("line one\nline, two")},
            {QStringLiteral("b"), at, QStringLiteral("render"), QStringLiteral("info"), QStringLiteral("-1+1"), QStringLiteral("@sum")},
        };
        // ISODate writes no offset for a plain local time, so the value is first given its fixed
        // offset. One hour ahead of UTC it reads 2026-01-01T10:00:00+01:00.
        const QString offset = QDateTime::fromMSecsSinceEpoch(at).toOffsetFromUtc(QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc()).toString(Qt::ISODate);
        QCOMPARE(QString::fromUtf8(historyCsv(test::fiveProviders(), rows)),
                 QStringLiteral("time,provider,severity,title,description\r\n") + offset +
                     QStringLiteral(",Vercel,error,\"Vercel — =HYPERLINK(\"\"x\"\")\",\"line one\nline, two\"\r\n") + offset +
                     QStringLiteral(",Render,info,'-1+1,'@sum\r\n"));
        // No rows still give the header line.
        QCOMPARE(QString::fromUtf8(historyCsv(test::fiveProviders(), {})), QStringLiteral("time,provider,severity,title,description\r\n"));
    }

    void times()
    {
        const qint64 noon = QDateTime(QDate(2026, 3, 9), QTime(12, 0)).toMSecsSinceEpoch();
        // One hour before noon is the same day, so the time alone is enough.
        QCOMPARE(historyTime(noon - 3600 * 1000, noon), QStringLiteral("11:00:00"));
        // Thirteen hours before noon is 23:00 on the day before, so the date is added, day first,
        // and the seconds are dropped.
        QCOMPARE(historyTime(noon - 13 * 3600 * 1000, noon), QStringLiteral("08/03 23:00"));
    }

    void texts()
    {
        QCOMPARE(titleAfterDash(QStringLiteral("Vercel — web deployment failed")), QStringLiteral("web deployment failed"));
        // Without the dash the whole title comes back, not an empty text.
        QCOMPARE(titleAfterDash(QStringLiteral("no dash")), QStringLiteral("no dash"));
        QCOMPARE(historyEmptyText(true), QStringLiteral("History cleared. New events will appear here."));
        QCOMPARE(historyEmptyText(false), QStringLiteral("No events match the current filters."));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestHistoryFilter)

} // namespace tst_historyfilter
#include "tst_historyfilter.moc"

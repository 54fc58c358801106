/*
 * Checks the functions that turn Resend records into what is shown: today's totals, bounce rate,
 * activity bars, labels, colours and filtered lists. None of these tests needs a client, a
 * transport or a clock, because the current time or midnight is passed in as a number. The local
 * email() helper builds its records from JSON through record::fromJson, so odd times and recipient
 * shapes go through the parser before they reach the function under test. Most slots are driven by
 * rows from the matching _data slot.
 */
#include "providers/resend/figures.h"
#include "providers/resend/resendclient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include "testmain.h"
namespace tst_resendfigures {

using namespace corvane;
using namespace corvane::resend;

namespace {
constexpr qint64 kHour = 3600000;

// The id repeats createdAt and the sender is fixed, so the filter rows can count on "acme"
// matching every e-mail. to is a JSON value and not a list, because a lone string must be accepted
// as well.
Email email(const QString& createdAt, const QString& lastEvent = QStringLiteral("delivered"), const QJsonValue& to = QJsonArray{QStringLiteral("ab@x.io")},
            const QString& subject = QStringLiteral("Hola"))
{
    return record::fromJson<Email>(QJsonObject{{QStringLiteral("id"), createdAt}, {QStringLiteral("created_at"), createdAt},
                                               {QStringLiteral("last_event"), lastEvent}, {QStringLiteral("to"), to},
                                               {QStringLiteral("from"), QStringLiteral("Acme <team@acme.io>")},
                                               {QStringLiteral("subject"), subject}});
}
} // namespace

class TestResendFigures : public QObject {
    Q_OBJECT
private slots:
    // The offset is applied before comparing with midnight: 00:30 at +01 is 23:30 UTC the day
    // before, while 23:30 at -01 is 00:30 UTC of the day itself. A time that cannot be read is not
    // today.
    void todayByTime_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<bool>("today");
        // Midnight is 2025-12-15 00:00 UTC in these rows.
        QTest::newRow("blank instead of T, +00") << "2025-12-15 22:13:42.674981+00" << true;
        QTest::newRow("at midnight") << "2025-12-15 00:00:00+00" << true;
        QTest::newRow("a millisecond before") << "2025-12-14 23:59:59.999+00" << false;
        QTest::newRow("zone moves it to yesterday") << "2025-12-15 00:30:00+01" << false;
        QTest::newRow("zone moves it to today") << "2025-12-14 23:30:00-01" << true;
        QTest::newRow("ISO with Z") << "2025-12-15T08:00:00Z" << true;
        QTest::newRow("unreadable") << "not a time" << false;
        QTest::newRow("empty") << "" << false;
    }
    void todayByTime()
    {
        QFETCH(QString, createdAt);
        QFETCH(bool, today);
        const qint64 midnight = 1'765'756'800'000;
        QCOMPARE(countedToday({email(createdAt)}, midnight).sent, today ? 1 : 0);
    }

    // Only the last event is known for each e-mail, so the earlier steps are inferred from it:
    // opened and clicked both imply delivered. A click does not count as an open, and each e-mail
    // counts once as sent whatever its event.
    void countsByEvent_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("bounced");
        QTest::newRow("delivered") << "delivered" << 1 << 0 << 0;
        QTest::newRow("sent is not delivered") << "sent" << 0 << 0 << 0;
        QTest::newRow("opened was delivered") << "opened" << 1 << 1 << 0;
        QTest::newRow("clicked was delivered") << "clicked" << 1 << 0 << 0;
        QTest::newRow("bounced") << "bounced" << 0 << 0 << 1;
        QTest::newRow("queued") << "queued" << 0 << 0 << 0;
    }
    void countsByEvent()
    {
        QFETCH(QString, event);
        const TodayTotals t = countedToday({email(QStringLiteral("2025-12-15 10:00:00+00"), event)}, 1'765'756'800'000);
        QCOMPARE(t.sent, 1);
        // QTEST compares with the column of that name, which holds an int, so the count is cast to
        // the same type.
        QTEST(int(t.delivered), "delivered");
        QTEST(int(t.opened), "opened");
        QTEST(int(t.bounced), "bounced");
    }

    // The warning starts above 2 percent and looks at the unrounded rate: 101 of 5000 is 2.02,
    // shown as 2.0 but still a warning, while 1 of 50 is exactly 2 and is none. With nothing sent
    // the rate is 0 instead of a division by zero.
    void bounceRate_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("bounced");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("warning");
        QTest::newRow("one in ten") << 10 << 1 << "10.0" << true;
        QTest::newRow("exactly 2") << 50 << 1 << "2.0" << false;
        QTest::newRow("nothing sent") << 0 << 0 << "0.0" << false;
        QTest::newRow("a busy day") << 5000 << 101 << "2.0" << true;
    }
    void bounceRate()
    {
        QFETCH(int, sent);
        QFETCH(int, bounced);
        TodayTotals t;
        t.sent = sent;
        t.bounced = bounced;
        const Figures f = figuresOf(t);
        QTEST(oneDecimal(f.bounceRate), "rate");
        QTEST(f.bounceWarning, "warning");
    }

    void activity()
    {
        const qint64 now = 1'765'800'000'000; // 12:00 UTC
        // Seen from noon the ages are one minute, one hour, 6 hours, 30 hours, one hour ahead, and
        // none. The first two share the first slot, so an age of exactly one hour still belongs
        // there, and the next two fill the last two slots.
        const QList<Email> emails{email(QStringLiteral("2025-12-15 11:59:00+00")), email(QStringLiteral("2025-12-15 11:00:00+00")),
                                  email(QStringLiteral("2025-12-15 06:00:00+00")), email(QStringLiteral("2025-12-14 06:00:00+00")),
                                  email(QStringLiteral("2025-12-15 13:00:00+00")), email(QStringLiteral("garbage"))};
        const auto counts = activityCounts(emails, now);
        QCOMPARE(counts, (std::array<int, 7>{2, 0, 0, 0, 0, 1, 1})); // yesterday's counts in "6h"; future and unreadable nowhere
        // An empty hour is 0: the chart draws its baseline, never a stub that reads as a value.
        QCOMPARE(activityHeights(counts), (QList<int>{100, 0, 0, 0, 0, 50, 50}));
        // Heights are percentages of the largest count, so 1 beside 2 gives 50. With all counts at
        // zero there is no largest to divide by, and every height stays 0.
        QCOMPARE(activityHeights({}), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(activityColours().size(), 7);
        QCOMPARE(activityColours().first(), QStringLiteral("rgba(129,140,248,0.1)"));
        Q_UNUSED(kHour);
    }

    void texts()
    {
        // Each argument is a count with an optional mark that the list is incomplete. Only a plain
        // 1 takes the singular: 0 is plural, and so is 1+ further down, since more may follow.
        QCOMPARE(countsLine({1}, {2}, {1}), QStringLiteral("1 API key · 2 domains · 1 audience"));
        QCOMPARE(countsLine({0}, {1}, {3}), QStringLiteral("0 API keys · 1 domain · 3 audiences"));
        // Not read yet is no zero; a list that is a part says so.
        QCOMPARE(countsLine({}, {1, true}, {}), QStringLiteral("— API keys · 1+ domains · — audiences"));
        QCOMPARE(avatarLetters(QStringLiteral("abc@x.io")), QStringLiteral("AB"));
        QCOMPARE(avatarLetters(QStringLiteral("z@ab.io")), QStringLiteral("Z"));
        QCOMPARE(avatarLetters(QStringLiteral("noat")), QStringLiteral("NO"));
        // to is a plain string here instead of a list, and the subject is empty, which gets a
        // placeholder.
        const Email single = email(QStringLiteral("x"), QStringLiteral("sent"), QStringLiteral("one@x.io"), QString());
        QCOMPARE(recipientOf(single), QStringLiteral("one@x.io"));
        QCOMPARE(subjectText(single), QStringLiteral("(no subject)"));
        const Email none = email(QStringLiteral("x"), QStringLiteral("sent"), QJsonArray{});
        QCOMPARE(recipientOf(none), QStringLiteral("—"));
        QCOMPARE(recipientsText(email(QStringLiteral("x"), QStringLiteral("sent"), QJsonArray{QStringLiteral("a@x"), QStringLiteral("b@x")})),
                 QStringLiteral("a@x, b@x"));
        // The first 12 characters are kept, dash included, then three dots.
        QCOMPARE(shortIdText(QStringLiteral("78261eea-8f8b-4381")), QStringLiteral("ID: 78261eea-8f8...")); 
        Audience a;
        QCOMPARE(memberCountText(a), QStringLiteral("—"));
        // A count of 0 is a known value and is shown; only an absent one becomes a dash.
        a.member_count = 0;
        QCOMPARE(memberCountText(a), QStringLiteral("0"));
    }

    // An event without an entry of its own keeps its raw name and the grey that canceled has too.
    // The colour alone therefore cannot tell the two apart, and the test checks known as well.
    void events_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::newRow("delivered") << "delivered" << "Delivered" << "#4ae176";
        QTest::newRow("sent") << "sent" << "Sent" << "#bdc2ff";
        QTest::newRow("complained") << "complained" << "Complained" << "#f59e0b";
        QTest::newRow("queued") << "queued" << "Queued" << "#818cf8";
        QTest::newRow("scheduled") << "scheduled" << "Scheduled" << "#818cf8";
        QTest::newRow("delayed") << "delivery_delayed" << "Delayed" << "#f59e0b";
        QTest::newRow("suppressed") << "suppressed" << "Suppressed" << "#f59e0b";
        QTest::newRow("failed") << "failed" << "Failed" << "#ffb4ab";
        QTest::newRow("canceled") << "canceled" << "Canceled" << "#909097";
        QTest::newRow("unknown shown raw") << "teleported" << "teleported" << "#909097";
    }
    void events()
    {
        QFETCH(QString, event);
        const EventStyle s = eventStyle(event);
        QTEST(s.label, "label");
        QTEST(s.colour, "colour");
        QCOMPARE(s.known, event != u"teleported");
    }

    // The wording is not uniform: verified and pending stay in lower case, others get a title, and
    // an unlisted status is shown as it came. A partial result takes the colour and icon of its
    // worse half: partially_verified looks like pending, partially_failed like failed.
    void domainStatuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tile");
        QTest::newRow("verified") << "verified" << "verified" << "#4ae176" << "circle-check";
        QTest::newRow("pending") << "pending" << "pending" << "#f59e0b" << "clock";
        QTest::newRow("not started") << "not_started" << "Not Started" << "#45464d" << "clock";
        QTest::newRow("failed") << "failed" << "Failed" << "#ffb4ab" << "circle-x";
        QTest::newRow("partially verified") << "partially_verified" << "Partially Verified" << "#f59e0b" << "clock";
        QTest::newRow("partially failed") << "partially_failed" << "Partially Failed" << "#ffb4ab" << "circle-x";
        QTest::newRow("other") << "temporary_failure" << "temporary_failure" << "#45464d" << "clock";
    }
    void domainStatuses()
    {
        QFETCH(QString, status);
        const StatusStyle s = domainStatus(status);
        QTEST(s.text, "text");
        QTEST(s.colour, "colour");
        QTEST(s.tileIcon, "tile");
    }

    // Search ignores case and looks at subject, sender and all recipients. A search of blanks
    // alone counts as none, but otherwise blanks are kept, so " hola" finds nothing in "Hola".
    // Search and event must both match.
    void filters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("shown");
        QTest::newRow("all") << "" << "all" << 3;
        QTest::newRow("blank search is none") << "   " << "all" << 3;
        QTest::newRow("subject, any case") << "HOLA" << "all" << 2;
        QTest::newRow("second recipient") << "zed@" << "all" << 1;
        QTest::newRow("sender") << "acme" << "all" << 3;
        QTest::newRow("blanks kept") << " hola" << "all" << 0;
        QTest::newRow("event") << "" << "bounced" << 1;
        QTest::newRow("search and event") << "hola" << "bounced" << 1;
        QTest::newRow("complained: none") << "" << "complained" << 0;
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(QString, event);
        // Two subjects are the default "Hola" and one is "Bye". Only the third has a second
        // recipient, so "zed@" proves that the search goes past the first.
        const QList<Email> emails{email(QStringLiteral("1"), QStringLiteral("delivered")),
                                  email(QStringLiteral("2"), QStringLiteral("bounced")),
                                  email(QStringLiteral("3"), QStringLiteral("sent"), QJsonArray{QStringLiteral("a@x"), QStringLiteral("zed@x")}, QStringLiteral("Bye"))};
        QTEST(int(filterEmails(emails, search, event).size()), "shown");
    }

    void filterByNameKeepsOrder()
    {
        ApiKey a, b, c;
        a.name = QStringLiteral("Production");
        b.name = QStringLiteral("staging");
        c.name = QStringLiteral("prod-2");
        // "PROD" finds "Production" and "prod-2" in any case and leaves them in their original
        // order. A blank search returns the whole list.
        QCOMPARE(filterByName<ApiKey>({a, b, c}, QStringLiteral("PROD")), (QList<ApiKey>{a, c}));
        QCOMPARE(filterByName<ApiKey>({a, b, c}, QStringLiteral(" ")), (QList<ApiKey>{a, b, c}));
        QCOMPARE(filterLabel(QStringLiteral("all")), QStringLiteral("All"));
        QCOMPARE(filterLabel(QStringLiteral("complained")), QStringLiteral("Complained"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestResendFigures)

} // namespace tst_resendfigures
#include "tst_resendfigures.moc"

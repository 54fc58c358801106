#include "monitoring/historyfilter.h"

#include <QtTest>

using namespace corvane;

namespace {

FeedEvent ev(const char* id, ProviderKey source, const char* severity, const char* title, const char* description = "")
{
    return {QString::fromUtf8(id), QStringLiteral("2026-01-01T10:00:00.000Z"), source, QString::fromUtf8(severity),
            QString::fromUtf8(title), QString::fromUtf8(description)};
}

const QList<FeedEvent> kFeed = {
    ev("vercel-err-a", ProviderKey::Vercel, "error", "Vercel — web deployment failed", "Deployment a failed with state ERROR."),
    ev("render-sus-r", ProviderKey::Render, "warning", "Render — api suspended"),
    ev("resend-bounce-m", ProviderKey::Resend, "warning", "Resend — Email bounced", "Email to a@x.io bounced. Subject: Hi"),
    ev("koyeb-err-k", ProviderKey::Koyeb, "error", "Koyeb — edge is ERROR"),
    ev("koyeb-deg-j", ProviderKey::Koyeb, "warning", "Koyeb — cache degraded"),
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
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all") << "" << "all" << "all" << QStringList{}
                             << list("vercel-err-a render-sus-r resend-bounce-m koyeb-err-k koyeb-deg-j");
        QTest::newRow("search in title, any case") << "BOUNCED" << "all" << "all" << QStringList{} << list("resend-bounce-m");
        QTest::newRow("search in display name") << "koyeb" << "all" << "all" << QStringList{} << list("koyeb-err-k koyeb-deg-j");
        QTest::newRow("search in description") << "a@x.io" << "all" << "all" << QStringList{} << list("resend-bounce-m");
        QTest::newRow("render errors: none") << "" << "render" << "error" << QStringList{} << QStringList{};
        QTest::newRow("severity") << "" << "all" << "error" << QStringList{} << list("vercel-err-a koyeb-err-k");
        QTest::newRow("cleared ones hidden") << "" << "koyeb" << "all" << list("koyeb-err-k") << list("koyeb-deg-j");
        QTest::newRow("search text is no pattern") << ".*" << "all" << "all" << QStringList{} << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(QString, provider);
        QFETCH(QString, severity);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, ids);
        const HistoryFilter filter{search, provider, severity};
        QStringList got;
        for (const FeedEvent& e : listedEvents(kFeed, QSet<QString>(hidden.begin(), hidden.end()), filter))
            got << e.id;
        QCOMPARE(got, ids);
    }

    void texts()
    {
        QCOMPARE(titleAfterDash(QStringLiteral("Vercel — web deployment failed")), QStringLiteral("web deployment failed"));
        QCOMPARE(titleAfterDash(QStringLiteral("no dash")), QStringLiteral("no dash"));
        QCOMPARE(historyEmptyText(true), QStringLiteral("History cleared. New events will appear here."));
        QCOMPARE(historyEmptyText(false), QStringLiteral("No events match the current filters."));
    }
};

QTEST_MAIN(TestHistoryFilter)
#include "tst_historyfilter.moc"

/*
 * Feeds hand-made provider JSON through the palette search and checks which results come back, in
 * what order and how many. Most tests fill a Sources and call search(), which turns each array
 * into typed records, each record list into palette items, and passes those with the program's
 * views to paletteResults. The last two go below that path: one hands paletteResults items written
 * out by hand, the other drives a PaletteIndex slot by slot and counts how often its lists are
 * built. Expected values rely on view hits coming before provider hits and on providers keeping a
 * fixed order.
 */
#include "core/palette.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"
#include "providers/koyeb/palette.h"
#include "providers/render/palette.h"
#include "providers/resend/palette.h"
#include "providers/vercel/palette.h"

#include <QJsonObject>
#include <QtTest>

#include "testmain.h"
namespace tst_palette {

using namespace corvane;

namespace {
// The lists in provider order, as their records arrive (each read from the provider's JSON).
struct Sources {
    // Raw arrays that start empty, so a test fills only the providers it cares about and the
    // others add no hits.
    QJsonArray vercelDeployments;
    QJsonArray renderServices;
    QJsonArray resendEmails;
    QJsonArray koyebApps;
};

// The program's views: GitHub's page is not among them.
QStringList views()
{
    // GitHub's info is handed in like the others; viewsOnly expects "github" to find nothing, so
    // leaving it out is up to the code under test, not to this list.
    return paletteViews({vercel::providerInfo(), render::providerInfo(), resend::providerInfo(), koyeb::providerInfo(),
                         github::providerInfo()});
}

// The order of the item lists here decides who gets room first once the overall cap bites: Vercel,
// Render, Resend, then Koyeb. Changing it breaks the positions and counts in
// capsPerProviderAndOverall.
QList<PaletteResult> search(const QString& text, const Sources& s)
{
    return paletteResults(text, views(), {vercel::paletteItems(record::fromJson<QList<vercel::Deployment>>(s.vercelDeployments)),
                                 render::paletteItems(record::fromJson<QList<render::Service>>(s.renderServices)),
                                 resend::paletteItems(record::fromJson<QList<resend::Email>>(s.resendEmails)),
                                 koyeb::paletteItems(record::fromJson<QList<koyeb::App>>(s.koyebApps))});
}

// Gives `count` objects with numbered ids and names from 0 up: named("app", 8, "r") runs from
// r0/app0 to r7/app7. The explicit QString(...) keeps this compiling where string concatenation
// yields a builder expression instead of a QString.
QJsonArray named(const QString& prefix, int count, const QString& idPrefix)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), QString(idPrefix + QString::number(i))}, {QStringLiteral("name"), QString(prefix + QString::number(i))}});
    return out;
}

// Keeps repeats and order, so count() on the list tells how many hits one provider got.
QStringList kinds(const QList<PaletteResult>& results)
{
    QStringList out;
    for (const PaletteResult& r : results)
        out << r.kind;
    return out;
}
} // namespace

class TestPalette : public QObject {
    Q_OBJECT
private slots:
    // Every string contains the empty string, so without a special case a blank query would list
    // all three services. Text made only of blanks counts as blank too, although a blank beside
    // other characters stays part of the query (see "ver " in viewsOnly).
    void blankTextGivesNothing()
    {
        Sources s;
        s.renderServices = named(QStringLiteral("x"), 3, QStringLiteral("r"));
        QVERIFY(search(QString(), s).isEmpty());
        QVERIFY(search(QStringLiteral("   "), s).isEmpty());
    }

    void renFindsTheViewThenServices()
    {
        Sources s;
        s.renderServices = named(QStringLiteral("Rental-API-"), 7, QStringLiteral("srv-"));
        s.renderServices.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("w")}, {QStringLiteral("name"), QStringLiteral("worker")}});
        const QList<PaletteResult> results = search(QStringLiteral("REN"), s);
        // One view plus five services: seven names hold "ren" once case is folded, but a provider
        // gives at most five. "worker" does not match at all.
        QCOMPARE(results.size(), 6);
        QCOMPARE(results[0], (PaletteResult{QStringLiteral("nav-render"), QStringLiteral("Render"), QStringLiteral("Vista"),
                                            QStringLiteral("nav"), QStringLiteral("render")}));
        QCOMPARE(results[1].title, QStringLiteral("Rental-API-0"));
        QCOMPARE(results[1].subtitle, QStringLiteral("service"));
        QCOMPARE(results[1].view, QStringLiteral("render"));
        // The cap keeps the first five in source order, so the last hit is number 4 and numbers 5
        // and 6 are dropped.
        QCOMPARE(results[5].title, QStringLiteral("Rental-API-4"));
    }

    void capsPerProviderAndOverall()
    {
        Sources s;
        for (int i = 0; i < 8; ++i) {
            // Deployments carry their id under "uid", while the other three lists use "id".
            s.vercelDeployments.append(QJsonObject{{QStringLiteral("uid"), QStringLiteral("d%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app")},
                                                   {QStringLiteral("url"), QStringLiteral("app-%1.example").arg(i)}});
            s.resendEmails.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("e%1").arg(i)},
                                              {QStringLiteral("to"), QJsonArray{QStringLiteral("app@x.io"), QStringLiteral("b@x.io")}}});
            s.koyebApps.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("k%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("app")}});
        }
        s.renderServices = named(QStringLiteral("app"), 8, QStringLiteral("r"));
        const QList<PaletteResult> results = search(QStringLiteral("app"), s);
        // All 32 records match "app". Vercel and Render take five each, which leaves two of the
        // twelve places for Resend and none for Koyeb.
        QCOMPARE(results.size(), 12);
        QCOMPARE(kinds(results).count(QStringLiteral("vercel")), 5);
        QCOMPARE(kinds(results).count(QStringLiteral("render")), 5);
        QCOMPARE(kinds(results).count(QStringLiteral("resend")), 2);
        QCOMPARE(results[0].subtitle, QStringLiteral("app-0.example")); // no commit message: the address
        // Index 10 is the first email, after the ten Vercel and Render hits. Its title is the
        // first of the two recipients.
        QCOMPARE(results[10].title, QStringLiteral("app@x.io"));
        QCOMPARE(results[10].subtitle, QStringLiteral("email"));
    }

    void missingFieldsNeverMatch()
    {
        Sources s;
        // The number 5 as a name is not text and must not match the query "5". The second
        // deployment matches through its commit message alone, since "site" holds no 5.
        s.vercelDeployments = {QJsonObject{{QStringLiteral("uid"), QStringLiteral("d")}, {QStringLiteral("name"), 5}},
                               QJsonObject{{QStringLiteral("uid"), QStringLiteral("m")}, {QStringLiteral("name"), QStringLiteral("site")},
                                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("githubCommitMessage"), QStringLiteral("Fix 5 bugs")}}}}};
        // An email with no recipients has to pass through without a hit or a failure.
        s.resendEmails = {QJsonObject{{QStringLiteral("id"), QStringLiteral("e")}, {QStringLiteral("to"), QJsonArray{}}}};
        const QList<PaletteResult> results = search(QStringLiteral("5"), s);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].title, QStringLiteral("site"));
        QCOMPARE(results[0].subtitle, QStringLiteral("Fix 5 bugs"));
    }

    void viewsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("views");
        QTest::newRow("github is not a view result") << "github" << QStringList{};
        QTest::newRow("removed render token still finds the view") << "render" << QStringList{QStringLiteral("render")};
        // Also fixes the order in which views are listed, as the whole list is compared.
        QTest::newRow("o") << "o" << QStringList{QStringLiteral("dashboard"), QStringLiteral("koyeb"), QStringLiteral("topology"),
                                                 QStringLiteral("notifications")};
        // Trimmed, this would find Vercel; the trailing blank is part of the query, so nothing
        // matches.
        QTest::newRow("blanks kept") << "ver " << QStringList{};
    }
    void viewsOnly()
    {
        QFETCH(QString, text);
        // This local hides the helper views() inside this method only; search() still calls the
        // helper.
        QFETCH(QStringList, views);
        QStringList found;
        for (const PaletteResult& r : search(text, {}))
            found << r.view;
        QCOMPARE(found, views);
    }

    // The index must find what a scan of every text finds: never a hit that runs from one text into the next, each
    // item once however many of its texts hold the query, case folded (not only ASCII).
    void indexMatchesWithinOneTextOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Item a holds "web-api" and then "docs-web": joined without a separator they would read
        // "web-apidocs-web" and give a false hit.
        QTest::newRow("across two texts of one item") << "apidocs" << QStringList{};
        QTest::newRow("across two items") << "docsweb" << QStringList{};
        QTest::newRow("both texts of one item: once") << "web" << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("the last text of the last item") << "ÜBER" << QStringList{QStringLiteral("c")};
        // Item a ends in "docs-web", so a plain blank as the separator between texts would wrongly
        // find it here; only "web app" really holds the query.
        QTest::newRow("a blank inside the query counts") << "web " << QStringList{QStringLiteral("b")};
    }
    void indexMatchesWithinOneTextOnly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // The items share kind and view, so the ids alone tell them apart. The empty first text of
        // b must not disturb the match in its second.
        const QList<PaletteItem> items{
            {QStringLiteral("a"), QStringLiteral("A"), {}, QStringLiteral("render"), QStringLiteral("render"), {QStringLiteral("web-api"), QStringLiteral("docs-web")}},
            {QStringLiteral("b"), QStringLiteral("B"), {}, QStringLiteral("render"), QStringLiteral("render"), {QString(), QStringLiteral("web app")}},
            {QStringLiteral("c"), QStringLiteral("C"), {}, QStringLiteral("render"), QStringLiteral("render"), {QStringLiteral("Straße"), QStringLiteral("über")}},
        };
        QStringList found;
        // The views are searched as well, so their hits are skipped to leave only the items.
        for (const PaletteResult& r : paletteResults(text, views(), {items}))
            if (r.kind != u"nav")
                found << r.id;
        QCOMPARE(found, ids);
    }

    // A list is built again only when its source or its data version changed; the other lists are kept.
    void indexBuildsEachListOncePerDataVersion()
    {
        PaletteIndex index;
        int builds = 0;
        // Makes a builder without running it: `builds` grows only when an index calls the builder,
        // and the one item it returns can be found by the given name.
        const auto list = [&builds](const QString& name) {
            return [&builds, name] {
                ++builds;
                return QList<PaletteItem>{{name, name, {}, QStringLiteral("render"), QStringLiteral("render"), {name}}};
            };
        };
        QVERIFY(index.update(0, QStringLiteral("q1"), 1, list(QStringLiteral("alpha"))));
        QVERIFY(index.update(1, QStringLiteral("q2"), 1, list(QStringLiteral("beta"))));
        // Same slot, source and version as the first call, so update returns false and the builder
        // is not run; "ignored" never gets in and the count stays at 2.
        QVERIFY(!index.update(0, QStringLiteral("q1"), 1, list(QStringLiteral("ignored"))));
        QCOMPARE(builds, 2);
        QCOMPARE(index.results(QStringLiteral("alpha")).size(), 1);
        // A new version of one list replaces that list only.
        QVERIFY(index.update(0, QStringLiteral("q1"), 2, list(QStringLiteral("gamma"))));
        QVERIFY(index.results(QStringLiteral("alpha")).isEmpty());
        QCOMPARE(index.results(QStringLiteral("gamma")).size(), 1);
        // Slot 1 still answers although slot 0 has just been replaced.
        QCOMPARE(index.results(QStringLiteral("beta")).size(), 1);
        // Another query (a new token) at the same version number is another list.
        QVERIFY(index.update(1, QStringLiteral("q3"), 1, list(QStringLiteral("delta"))));
        QVERIFY(index.results(QStringLiteral("beta")).isEmpty());
        // A slot reached before the ones below it does not make them look built.
        PaletteIndex sparse;
        QVERIFY(sparse.update(2, QStringLiteral("q"), 0, list(QStringLiteral("x"))));
        QVERIFY(sparse.update(0, QString(), 0, list(QStringLiteral("y"))));
        // Cuts the index back to its first slot, so the list in slot 1, now "delta", can no longer
        // be found.
        index.truncate(1);
        QVERIFY(index.results(QStringLiteral("delta")).isEmpty());
        // The builds are alpha, beta, gamma and delta in `index`, then x and y in `sparse`, which
        // shares the counter. Neither the repeated update, nor the searches, nor truncate ran a
        // builder.
        QCOMPARE(builds, 6);
    }
};

CORVANE_TEST_APPLESS_MAIN(TestPalette)

} // namespace tst_palette
#include "tst_palette.moc"

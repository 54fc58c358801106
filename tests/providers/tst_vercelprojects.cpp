/*
 * Checks the free functions that the Vercel project pages use for names, request bodies, chips,
 * masking and search. The first two tests are tables: a slot ending in _data adds the rows, and Qt
 * Test runs the slot of the same name once for each row. The other tests turn small JSON literals
 * into records with rec and compare what the helpers give back. No state passes from one test to
 * the next, so their order does not matter.
 */
#include "providers/vercel/projects.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include "testmain.h"
namespace tst_vercelprojects {

using namespace corvane;
using namespace corvane::vercel;

namespace {
// Test records come from JSON, as an API answer would, so a test names just the fields that matter
// to it.
template <class T> T rec(const QJsonValue& v) { return record::fromJson<T>(v); }
} // namespace

class TestVercelProjects : public QObject {
    Q_OBJECT
private slots:
    void projectNames_data()
    {
        // An empty problem column means the name is accepted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("plain") << "my-app_2.0" << "";
        QTest::newRow("trimmed") << "  site  " << "";
        QTest::newRow("blank") << "   " << "Project name: required";
        QTest::newRow("capitals and marks") << "Bad Name!!" << "Project name: lowercase letters, digits, \".\", \"_\" and \"-\" only (no \"---\")";
        QTest::newRow("triple dash") << "a---b" << "Project name: lowercase letters, digits, \".\", \"_\" and \"-\" only (no \"---\")";
        // This row and the next hold the limit from both sides: a length of 100 passes and 101 is
        // refused.
        QTest::newRow("100 characters") << QString(100, QLatin1Char('a')) << "";
        QTest::newRow("101 characters") << QString(101, QLatin1Char('a')) << "Project name: at most 100 characters";
    }
    void projectNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // value_or folds "no problem" into an empty string so that one column can hold both
        // outcomes. The row cannot tell a missing problem from an empty one.
        QCOMPARE(vercel::projectNameProblem(name).value_or(QString()), problem);
    }

    void payload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("useGithub");
        QTest::addColumn<QString>("githubRepo");
        QTest::addColumn<QString>("namespaceRepo");
        QTest::addColumn<QByteArray>("json");
        // An empty framework and an empty repository leave their keys out of the body altogether,
        // which differs from the null that "other" sends below.
        QTest::newRow("name only, trimmed") << "  site  " << "" << false << "" << "" << QByteArray("{\"name\":\"site\"}");
        QTest::newRow("namespace repo") << "site" << "astro" << false << "" << "acme/site"
                                        << QByteArray("{\"framework\":\"astro\",\"gitRepository\":{\"repo\":\"acme/site\",\"type\":\"github\"},\"name\":\"site\"}");
        // Both repositories are given here, and the flag decides: with useGithub on, me/site is
        // sent and acme/site is dropped.
        QTest::newRow("github repo wins") << "site" << "" << true << "me/site" << "acme/site"
                                          << QByteArray("{\"gitRepository\":{\"repo\":\"me/site\",\"type\":\"github\"},\"name\":\"site\"}");
        // The API knows no framework "other": no framework is null.
        QTest::newRow("Other is null") << "site" << "other" << false << "" << "" << QByteArray("{\"framework\":null,\"name\":\"site\"}");
    }
    void payload()
    {
        QFETCH(QString, name);
        QFETCH(QString, framework);
        QFETCH(bool, useGithub);
        QFETCH(QString, githubRepo);
        QFETCH(QString, namespaceRepo);
        QFETCH(QByteArray, json);
        // Parsed objects are compared, not bytes, so key order and spacing in the rows are free,
        // while an extra or missing key still fails.
        QCOMPARE(projectPayload(name, framework, useGithub, githubRepo, namespaceRepo), QJsonDocument::fromJson(json).object());
    }

    void chipsAndMask()
    {
        // Three names are kept and the rest are counted: five names give a, b, c and 5 - 3 = "+2".
        QCOMPARE(webhookChips({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("+2")}));
        QCOMPARE(webhookChips({QStringLiteral("a")}), QStringList{QStringLiteral("a")});
        const auto plain = rec<EnvVar>(QJsonObject{{QStringLiteral("type"), QStringLiteral("plain")}, {QStringLiteral("value"), QStringLiteral("v1")}});
        const auto enc = rec<EnvVar>(QJsonObject{{QStringLiteral("type"), QStringLiteral("encrypted")}, {QStringLiteral("value"), QStringLiteral("s3cr3t")}});
        const auto sensitive = rec<EnvVar>(QJsonObject{{QStringLiteral("type"), QStringLiteral("sensitive")}});
        // The list's value of an encrypted variable is ciphertext: shown is only what the decrypting read gave.
        Revealed reading;
        // With the default-made object above, these are the three stages of a read: still running,
        // finished with a value, and finished with an error text.
        Revealed read{false, QStringLiteral("postgres://x"), QString()};
        Revealed refused{false, QString(), QStringLiteral("Error: Vercel 403")};
        QCOMPARE(shownValue(plain, nullptr), QStringLiteral("v1"));
        // A null pointer means nobody asked to reveal the value. The mask is 16 bullets although
        // the value has 6 characters, so it does not give away the length.
        QCOMPARE(shownValue(enc, nullptr), QString(16, QChar(0x2022)));
        QCOMPARE(shownValue(enc, &reading), QStringLiteral("…"));
        QCOMPARE(shownValue(enc, &read), QStringLiteral("postgres://x"));
        QVERIFY(!isMasked(enc, &read));
        QCOMPARE(shownValue(enc, &refused), QStringLiteral("Error: Vercel 403"));
        // Even a finished read with a value does not change the text of a sensitive variable.
        QCOMPARE(shownValue(sensitive, &read), QStringLiteral("sensitive — cannot be shown"));
        QVERIFY(!canReveal(plain) && canReveal(enc) && canReveal(sensitive));
        QCOMPARE(envTypeShort(QStringLiteral("secret")), QStringLiteral("sec"));
        QCOMPARE(envTypeShort(QStringLiteral("sensitive")), QStringLiteral("plain"));
        QCOMPARE(envTargetShort(QStringLiteral("preview")), QStringLiteral("Pr"));
        // An unknown target falls back to the "Dev" label but gets no colour.
        QCOMPARE(envTargetLabel(QStringLiteral("other")), QStringLiteral("Dev"));
        QCOMPARE(envTargetColour(QStringLiteral("other")), QString());
        QCOMPARE(frameworkColour(QStringLiteral("nextjs")), QStringLiteral("#ffffff"));
        QCOMPARE(frameworkColour(QStringLiteral("zola")), QStringLiteral("#909097"));
        // The count is fixed here, so adding or removing a framework means changing this number
        // too.
        QCOMPARE(frameworkOptions().size(), 14);
    }

    void projectChips()
    {
        // There are three cases: no production target gives no chip, a target without an alias
        // gives a dash, and a target with one gives that alias.
        QCOMPARE(productionChip(rec<ProjectTargets>(QJsonObject{})), std::nullopt);
        QCOMPARE(productionChip(rec<ProjectTargets>(QJsonObject{{QStringLiteral("production"), QJsonObject{}}})), std::optional<QString>(QStringLiteral("—")));
        QCOMPARE(productionChip(rec<ProjectTargets>(QJsonObject{{QStringLiteral("production"), QJsonObject{{QStringLiteral("alias"), QJsonArray{QStringLiteral("site.app")}}}}})),
                 std::optional<QString>(QStringLiteral("site.app")));
        QCOMPARE(sourceText(rec<ProjectLink>(QJsonObject{{QStringLiteral("repo"), QStringLiteral("site")}})), QStringLiteral("site"));
        QCOMPARE(sourceUrl(rec<ProjectLink>(QJsonObject{{QStringLiteral("org"), QStringLiteral("acme")}, {QStringLiteral("repo"), QStringLiteral("site")}})),
                 QStringLiteral("https://github.com/acme/site"));
    }

    void search()
    {
        const auto projects = rec<QList<Project>>(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Web App")}},
                                                             QJsonObject{{QStringLiteral("name"), QStringLiteral("docs")}}});
        // A blank search keeps both projects. Taken literally, the space would match "Web App" but
        // not "docs", so the size of 2 shows that it is trimmed.
        QCOMPARE(filterProjects(projects, QStringLiteral(" ")).size(), 2);
        QCOMPARE(filterProjects(projects, QStringLiteral("web")).size(), 1);
        QCOMPARE(filterProjects(projects, QStringLiteral(" app")).size(), 1);
        QCOMPARE(filterProjects(projects, QStringLiteral("zzz")).size(), 0);
        // The single target goes in as a string and comes out wrapped in an array.
        QCOMPARE(newVariable(QStringLiteral(" K "), QStringLiteral("v"), QStringLiteral("preview")).value(QStringLiteral("target")).toArray(),
                 QJsonArray{QStringLiteral("preview")});
    }
};

CORVANE_TEST_APPLESS_MAIN(TestVercelProjects)

} // namespace tst_vercelprojects
#include "tst_vercelprojects.moc"

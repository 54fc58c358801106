// Against the real Secret Service: scripts/test runs this inside a private D-Bus session with its own keyring.
#include "host/platform/linux/secretservicebackend.h"
#include "host/vault.h"

#include <QtTest>

#include "testmain.h"
namespace tst_secretservice {

using namespace corvane;

class TestSecretService : public QObject {
    Q_OBJECT
    std::unique_ptr<VaultCommands> vault;
    QString service;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session: run through scripts/test");
        vault = std::make_unique<VaultCommands>(QStringLiteral("Corvane"), std::make_unique<SecretServiceBackend>());
        // A name of our own so a developer's real entries are never touched.
        service = QStringLiteral("corvane-test-%1").arg(QCoreApplication::applicationPid());
    }

    void cleanup() { (void)vault->deleteToken(service); }

    void missingEntryGivesTheNotFoundText()
    {
        QCOMPARE(vault->getToken(service).errorMessage(), QStringLiteral("No matching entry found in secure storage"));
        QCOMPARE(vault->deleteToken(service).errorMessage(), QStringLiteral("No matching entry found in secure storage"));
    }

    void roundTripWithNonAsciiText()
    {
        const QString token = QStringLiteral("vcp_ÄÖÜ-ñ-日本-🔑-%1").arg(42);
        QVERIFY2(vault->setToken(service, token).ok(), qPrintable(vault->setToken(service, token).errorMessage()));
        QCOMPARE(vault->getToken(service).value(), token);
        QVERIFY(vault->deleteToken(service).ok());
        QCOMPARE(vault->getToken(service).errorMessage(), QStringLiteral("No matching entry found in secure storage"));
    }

    void secondSetOverwrites()
    {
        QVERIFY(vault->setToken(service, QStringLiteral("first")).ok());
        QVERIFY(vault->setToken(service, QStringLiteral("second")).ok());
        QCOMPARE(vault->getToken(service).value(), QStringLiteral("second"));
        QVERIFY(vault->deleteToken(service).ok());
        // Only one entry existed: after one delete nothing is left.
        QVERIFY(!vault->getToken(service).ok());
    }

    void refusedSetLeavesTheStoreUnchanged()
    {
        QVERIFY(vault->setToken(service, QStringLiteral("kept")).ok());
        const Status r = vault->setToken(service, QString(1281, QLatin1Char('x')));
        QCOMPARE(r.errorMessage(), QStringLiteral("Attribute 'password' is longer than platform limit of 2560 chars"));
        QCOMPARE(vault->getToken(service).value(), QStringLiteral("kept"));
        QVERIFY(vault->setToken(service, QString(1280, QLatin1Char('x'))).ok());
        QCOMPARE(vault->getToken(service).value().size(), 1280);
    }

    void entriesOfDifferentProvidersAreSeparate()
    {
        const QString other = service + QStringLiteral("-other");
        QVERIFY(vault->setToken(service, QStringLiteral("a")).ok());
        QVERIFY(vault->setToken(other, QStringLiteral("b")).ok());
        QCOMPARE(vault->getToken(service).value(), QStringLiteral("a"));
        QCOMPARE(vault->getToken(other).value(), QStringLiteral("b"));
        QVERIFY(vault->deleteToken(other).ok());
        QCOMPARE(vault->getToken(service).value(), QStringLiteral("a"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestSecretService)

} // namespace tst_secretservice
#include "tst_secretservice.moc"

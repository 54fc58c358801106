/*
 * Exercises the token vault over two stores: one in memory, whose entries a test can look into,
 * and one that reads a folder of credential files. Each test builds its own store and vault under
 * the product name Corvane, so nothing carries over from one test to the next. A token goes in
 * through a typed call, a named command or a file, and comes back through the vault. Failures are
 * compared by their full text, so rewording a message breaks these tests.
 */
#include "host/credentialsdirectory.h"
#include "host/vault.h"

#include <QTemporaryDir>

#include <QtTest>

#include "testmain.h"
namespace tst_vault {

using namespace corvane;

namespace {
// The vault owns the backend. The raw pointer beside it only lets a test look at the stored
// entries, and is good for as long as the vault keeps that backend.
struct Fixture {
    MemorySecretBackend* secrets;
    VaultCommands vault;
    // Delegating gives the new backend a name, b, so its address can be taken before ownership
    // moves on.
    Fixture() : Fixture(std::make_unique<MemorySecretBackend>()) {}
    // Members are initialised in the order they are declared, so secrets must stay above vault:
    // taken after the move, b.get() could be null.
    explicit Fixture(std::unique_ptr<MemorySecretBackend> b)
        : secrets(b.get())
        , vault(QStringLiteral("Corvane"), std::move(b))
    {
    }
};
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestVault : public QObject {
    Q_OBJECT
private slots:
    // A service's tokens come from the files its manager put in $CREDENTIALS_DIRECTORY, one per provider; the
    // final newline of `echo` is no part of the token, and no name reaches outside the folder.
    void serviceCredentialsAreReadFromTheirFolder()
    {
        // Declared first so that the folder outlives the vault and the backend reading it; its
        // destructor deletes the files.
        QTemporaryDir dir;
        const auto put = [&dir](const QString& name, const QByteArray& bytes) {
            QFile f(dir.path() + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        put(QStringLiteral("vercel"), "vcp_made-up\n");
        // With the newline taken off nothing is left, and such a file counts as not found, not as
        // an empty token.
        put(QStringLiteral("empty"), "\n");
        // A folder bearing a provider's name: the entry exists but cannot be read as a file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("render")));
        VaultCommands vault(QStringLiteral("Corvane"), std::make_unique<CredentialsDirectoryBackend>(dir.path()));
        QCOMPARE(vault.getToken(QStringLiteral("vercel")).value(), QStringLiteral("vcp_made-up"));
        QCOMPARE(vault.getToken(QStringLiteral("koyeb")).error().message, vaulttext::notFound());
        QCOMPARE(vault.getToken(QStringLiteral("empty")).error().message, vaulttext::notFound());
        // Must come before the call that logs. The test also fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("service credential .*render.* not a readable file")));
        QVERIFY(!vault.getToken(QStringLiteral("render")));
        // Asks the backend directly, so the name with a path in it reaches read() without passing
        // through the vault.
        CredentialsDirectoryBackend backend(dir.path());
        QCOMPARE(backend.read(CredentialId{QStringLiteral("Corvane"), QStringLiteral("../vercel")}).error().message,
                 vaulttext::notFound());
        // Read only: a token is changed in the unit, never by the program.
        QVERIFY(!vault.setToken(QStringLiteral("vercel"), QStringLiteral("other")));
        QVERIFY(!vault.deleteToken(QStringLiteral("vercel")));
        // Reading again shows that the refused write and delete left the file as it was.
        QCOMPARE(vault.getToken(QStringLiteral("vercel")).value(), QStringLiteral("vcp_made-up"));
    }

    void entriesAreNamedUserDotProduct()
    {
        Fixture f;
        QVERIFY(f.vault.setToken(QStringLiteral("vercel"), QStringLiteral("tok")).ok());
        // Comparing the whole key list also proves that one set makes exactly one entry.
        QCOMPARE(f.secrets->entries.keys(), QList<QString>{QStringLiteral("vercel.Corvane")});
    }

    void secretLengthLimit_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<bool>("accepted");
        // 1280 units of two bytes make 2560, the number in the error text; one unit more makes
        // 2562.
        QTest::newRow("1280 UTF-16 units") << 1280 << true;
        QTest::newRow("1281 UTF-16 units") << 1281 << false;
    }
    void secretLengthLimit()
    {
        QFETCH(int, units);
        QFETCH(bool, accepted);
        Fixture f;
        // An older value is planted so that a refused write can be told from one that cleared or
        // shortened the entry.
        f.secrets->entries.insert(QStringLiteral("koyeb.Corvane"), QStringLiteral("before"));
        // Non-ASCII on purpose: the limit counts UTF-16 units, not UTF-8 bytes.
        const QString token(units, QChar(0x00e9));
        const Status r = f.vault.setToken(QStringLiteral("koyeb"), token);
        QCOMPARE(r.ok(), accepted);
        if (!accepted) {
            QCOMPARE(r.errorMessage(),
                     QStringLiteral("Attribute 'password' is longer than platform limit of 2560 chars"));
            QCOMPARE(f.secrets->entries.value(QStringLiteral("koyeb.Corvane")), QStringLiteral("before"));
        }
    }

    void identityLimits_data()
    {
        QTest::addColumn<int>("userBytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("normal key") << 6 << QString();
        // One byte over the user limit. The comment limit is lower, yet the user error is
        // expected, so that one has to be reported first.
        QTest::newRow("user over 513 bytes") << 514 << QStringLiteral("Attribute 'user' is longer than platform limit of 513 chars");
        // 300 is within the 513 allowed for the user, but the comment grows with the service name
        // and passes its own limit of 256.
        QTest::newRow("comment over 256 bytes") << 300 << QStringLiteral("Attribute 'comment' is longer than platform limit of 256 chars");
    }
    void identityLimits()
    {
        QFETCH(int, userBytes);
        QFETCH(QString, error);
        Fixture f;
        const QString service(userBytes, QLatin1Char('u'));
        QCOMPARE(f.vault.setToken(service, QStringLiteral("t")).errorMessage(), error);
        if (!error.isEmpty()) {
            // Reading and deleting are refused with the same text as writing, so the limits hold
            // for all three operations.
            QCOMPARE(f.vault.getToken(service).errorMessage(), error);
            QCOMPARE(f.vault.deleteToken(service).errorMessage(), error);
            QVERIFY(f.secrets->entries.isEmpty());
        }
    }

    void namedCommandsAnswerJsonOrErrorText()
    {
        Fixture f;
        const QJsonObject vercel{{QStringLiteral("service"), QStringLiteral("vercel")}};
        auto missing = f.vault.invoke(QStringLiteral("get_token"), vercel);
        QCOMPARE(missing.errorMessage(), QStringLiteral("No matching entry found in secure storage"));

        // Works on a copy, so the get and delete calls below still send the service alone.
        QJsonObject set = vercel;
        set.insert(QStringLiteral("token"), QStringLiteral("tøken"));
        auto stored = f.vault.invoke(QStringLiteral("set_token"), set);
        QVERIFY(stored.ok());
        // A command with nothing to return answers JSON null, which is how success differs from an
        // error text.
        QVERIFY(stored.value().isNull());
        QCOMPARE(f.vault.invoke(QStringLiteral("get_token"), vercel).value(), QJsonValue(QStringLiteral("tøken")));
        QVERIFY(f.vault.invoke(QStringLiteral("delete_token"), vercel).value().isNull());
        // Deleting twice is an error: the second call finds no entry.
        QCOMPARE(f.vault.invoke(QStringLiteral("delete_token"), vercel).errorMessage(),
                 QStringLiteral("No matching entry found in secure storage"));
        // The arguments are valid ones, so it is the command name alone that gets refused.
        QCOMPARE(f.vault.invoke(QStringLiteral("read_file"), vercel).errorMessage(),
                 QStringLiteral("Command read_file not allowed by ACL"));
    }

    void emptyTokenIsStoredAsEmpty()
    {
        Fixture f;
        QVERIFY(f.vault.setToken(QStringLiteral("resend"), QString()).ok());
        // An empty token set through the vault is found again, unlike the credential file above
        // that held only a newline.
        QCOMPARE(f.vault.getToken(QStringLiteral("resend")).value(), QString());
    }
};

CORVANE_TEST_GUILESS_MAIN(TestVault)

} // namespace tst_vault
#include "tst_vault.moc"

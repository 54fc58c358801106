// The Credential Manager store against its emulation: entry layout, encoding and the error-code table.
#include "host/platform/windows/wincredbackend.h"
#include "host/vault.h"

#include <QtTest>

#include "testmain.h"
namespace tst_wincred {

using namespace corvane;
using namespace corvane::wincred;

// Each test stacks a vault on a WinCredBackend on an emulated API. The backend works on the test's
// own api object, so entries can be checked or planted there, and api has to be declared before
// the vault to outlive it.
class TestWinCred : public QObject {
    Q_OBJECT
private slots:
    void entryLayout()
    {
        EmulatedCredentialApi api;
        VaultCommands vault(QStringLiteral("Corvane"), std::make_unique<WinCredBackend>(api));
        QVERIFY(vault.setToken(QStringLiteral("vercel"), QStringLiteral("aé")).ok());
        QCOMPARE(api.entries.size(), size_t(1));
        const GenericCredential& c = api.entries.begin()->second;
        // The target name joins service and product, while the user name is the service alone.
        QVERIFY(c.targetName == u"vercel.Corvane");
        QVERIFY(c.userName == u"vercel");
        QVERIFY(c.targetAlias.empty());
        QCOMPARE(c.flags, 0u);
        QVERIFY(c.persistence == Persistence::Enterprise);
        QVERIFY(c.comment.size() <= 256);
        // UTF-16 little-endian, no terminating zero.
        QCOMPARE(c.blob, (std::vector<std::uint8_t>{'a', 0, 0xe9, 0}));
        QCOMPARE(vault.getToken(QStringLiteral("vercel")).value(), QStringLiteral("aé"));
    }

    void overwriteKeepsOneEntryAndMissingIsNotFound()
    {
        EmulatedCredentialApi api;
        VaultCommands vault(QStringLiteral("Corvane"), std::make_unique<WinCredBackend>(api));
        QVERIFY(vault.setToken(QStringLiteral("github"), QStringLiteral("one")).ok());
        // The key sign lies outside the 16-bit range and takes two UTF-16 units, so this also
        // checks that a surrogate pair survives the round trip.
        QVERIFY(vault.setToken(QStringLiteral("github"), QStringLiteral("two 🔑")).ok());
        QCOMPARE(api.entries.size(), size_t(1));
        QCOMPARE(vault.getToken(QStringLiteral("github")).value(), QStringLiteral("two 🔑"));
        QVERIFY(vault.deleteToken(QStringLiteral("github")).ok());
        QCOMPARE(vault.getToken(QStringLiteral("github")).errorMessage(),
                 QStringLiteral("No matching entry found in secure storage"));
        QCOMPARE(vault.deleteToken(QStringLiteral("github")).errorMessage(),
                 QStringLiteral("No matching entry found in secure storage"));
    }

    void errorTexts_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1168") << 1168u << QStringLiteral("No matching entry found in secure storage");
        // This code has its own opening, "Couldn't access"; the failures below share a different
        // one.
        QTest::newRow("1312") << 1312u << QStringLiteral("Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION");
        QTest::newRow("87") << 87u << QStringLiteral("Platform secure storage failure: Windows ERROR_INVALID_PARAMETER");
        QTest::newRow("1004") << 1004u << QStringLiteral("Platform secure storage failure: Windows ERROR_INVALID_FLAGS");
        QTest::newRow("2202") << 2202u << QStringLiteral("Platform secure storage failure: Windows ERROR_BAD_USERNAME");
        // A code without a name in the table is shown as its number, here 5.
        QTest::newRow("other") << 5u << QStringLiteral("Platform secure storage failure: Windows error code 5");
    }
    void errorTexts()
    {
        QFETCH(uint, code);
        QFETCH(QString, text);
        EmulatedCredentialApi api;
        // Set before the first call, so that set, get and delete all meet the same code; the text
        // may not depend on which of them failed.
        api.failWith = code;
        VaultCommands vault(QStringLiteral("Corvane"), std::make_unique<WinCredBackend>(api));
        QCOMPARE(vault.setToken(QStringLiteral("render"), QStringLiteral("t")).errorMessage(), text);
        QCOMPARE(vault.getToken(QStringLiteral("render")).errorMessage(), text);
        QCOMPARE(vault.deleteToken(QStringLiteral("render")).errorMessage(), text);
    }

    void storedSecretThatIsNotUtf16_data()
    {
        QTest::addColumn<QByteArray>("blob");
        // Three bytes cannot be split into two-byte units.
        QTest::newRow("odd byte count") << QByteArray("abc", 3);
        // Read low byte first this is 0xD83D, a high surrogate with no low one after it.
        QTest::newRow("lone high surrogate") << QByteArray("\x3d\xd8", 2);
        // 0xDC11 is a low surrogate with no high one before it, followed by a valid 'a'. The
        // literal is split because 'a' is a hex digit and would join the \xdc escape; the length 4
        // keeps the final zero byte.
        QTest::newRow("lone low surrogate") << QByteArray("\x11\xdc" "a\0", 4);
    }
    void storedSecretThatIsNotUtf16()
    {
        QFETCH(QByteArray, blob);
        EmulatedCredentialApi api;
        GenericCredential c;
        c.targetName = u"koyeb.Corvane";
        c.blob.assign(blob.begin(), blob.end());
        // Planted straight into the emulation, because a write through the vault would encode the
        // text properly. The key must be the target name the vault builds for koyeb, or the read
        // would end in not found.
        api.entries[c.targetName] = c;
        VaultCommands vault(QStringLiteral("Corvane"), std::make_unique<WinCredBackend>(api));
        QCOMPARE(vault.getToken(QStringLiteral("koyeb")).errorMessage(), QStringLiteral("Password cannot be UTF-8 encoded"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestWinCred)

} // namespace tst_wincred
#include "tst_wincred.moc"

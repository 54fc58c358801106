// Minisign verification against signatures made by the real minisign program.
#include "host/update/minisign.h"
#include "minisigntool.h"

#include <QBuffer>
#include <QtTest>

#include "testmain.h"
namespace tst_minisign {

using namespace corvane;
using namespace corvane::test;

namespace {
// Re-encodes a signature file after changing one of its lines.
QByteArray editLine(const QByteArray& signatureBase64, int index, const std::function<QByteArray(QByteArray)>& edit)
{
    QList<QByteArray> lines = QByteArray::fromBase64(signatureBase64).split('\n');
    lines[index] = edit(lines[index]);
    return lines.join('\n').toBase64();
}

QByteArray flipByte(const QByteArray& base64Line, int at)
{
    QByteArray raw = QByteArray::fromBase64(base64Line);
    raw[at] = char(raw[at] ^ 0x01);
    return raw.toBase64();
}

// A public key with the given key's id but another key's bytes.
QString mixKeys(const QString& idFrom, const QString& keyFrom)
{
    auto line = [](const QString& key) { return QByteArray::fromBase64(key.toLatin1()).split('\n').value(1); };
    QByteArray raw = QByteArray::fromBase64(line(idFrom)).left(10) + QByteArray::fromBase64(line(keyFrom)).mid(10);
    return QString::fromLatin1(QByteArray("untrusted comment: mixed\n" + raw.toBase64() + '\n').toBase64());
}
} // namespace

class TestMinisign : public QObject {
    Q_OBJECT
    MinisignTool signer{QStringLiteral("release")};
    MinisignTool other{QStringLiteral("other")};
    const QByteArray payload = QByteArray("corvane installer bytes\n").repeated(5000);

private slots:
    void initTestCase() { QVERIFY2(signer.ok && other.ok, "the minisign program must be installed"); }

    void vectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error"); // empty: accepted

        const QByteArray prehashed = signer.sign(payload, QStringLiteral("version:0.2.0"));
        const QByteArray legacy = signer.sign(payload, QStringLiteral("version:0.2.0"), true);
        QVERIFY(!prehashed.isEmpty() && !legacy.isEmpty());
        const QString key = signer.publicKey();
        QByteArray tampered = payload;
        tampered[100] = 'X';
        const QString mismatch = QStringLiteral("The update does not match its signature");

        QTest::newRow("ED accepted") << key << prehashed << payload << QString();
        QTest::newRow("Ed accepted") << key << legacy << payload << QString();
        QTest::newRow("tampered file, ED") << key << prehashed << tampered << mismatch;
        QTest::newRow("tampered file, Ed") << key << legacy << tampered << mismatch;
        QTest::newRow("truncated file") << key << prehashed << payload.left(payload.size() - 1) << mismatch;
        QTest::newRow("tampered trusted comment")
            << key << editLine(prehashed, 2, [](QByteArray) { return QByteArray("trusted comment: version:9.9.9"); })
            << payload << QStringLiteral("The update signature's trusted comment does not verify");
        QTest::newRow("wrong key id")
            << key << editLine(prehashed, 1, [](QByteArray l) { return flipByte(l, 3); }) << payload
            << QStringLiteral("The update was signed with another key");
        QTest::newRow("signature bytes changed")
            << key << editLine(prehashed, 1, [](QByteArray l) { return flipByte(l, 40); }) << payload << mismatch;
        QTest::newRow("wrong key") << other.publicKey() << prehashed << payload
                                   << QStringLiteral("The update was signed with another key");
        QTest::newRow("wrong key bytes under the right id") << mixKeys(key, other.publicKey()) << prehashed << payload << mismatch;
        QTest::newRow("truncated signature") << key << prehashed.left(prehashed.size() / 2) << payload
                                             << QStringLiteral("The update signature is not a minisign signature");
        QTest::newRow("signature missing its global line")
            << key << QByteArray::fromBase64(prehashed).split('\n').mid(0, 3).join('\n').toBase64() << payload
            << QStringLiteral("The update signature is not a minisign signature");
        QTest::newRow("garbage base64 signature") << key << QByteArray("@@not base64@@") << payload
                                                  << QStringLiteral("The update signature is not a minisign signature");
        QTest::newRow("garbage base64 key") << QStringLiteral("@@not base64@@") << prehashed << payload
                                            << QStringLiteral("The update public key is not a minisign public key");
        QTest::newRow("key file is a signature") << QString::fromLatin1(prehashed) << prehashed << payload
                                                 << QStringLiteral("The update public key is not a minisign public key");
        QTest::newRow("empty key") << QString() << prehashed << payload << QStringLiteral("No update public key is configured");
    }
    void vectors()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);

        auto verifyBoth = [&]() -> QString {
            auto k = minisign::parsePublicKey(key);
            if (!k)
                return k.error().message;
            auto s = minisign::parseSignature(signature);
            if (!s)
                return s.error().message;
            auto inMemory = minisign::verify(k.value(), s.value(), content);
            QBuffer device(&content);
            device.open(QIODevice::ReadOnly);
            auto streamed = minisign::verify(k.value(), s.value(), device, content.size());
            // Both paths must agree.
            if (inMemory.errorMessage() != streamed.errorMessage())
                return QStringLiteral("paths disagree: ") + inMemory.errorMessage() + u'/' + streamed.errorMessage();
            if (inMemory && inMemory.value() != "version:0.2.0")
                return QStringLiteral("wrong trusted comment");
            return inMemory.errorMessage();
        };
        QCOMPARE(verifyBoth(), error);
    }

    void sizeBoundWhileVerifying()
    {
        const QByteArray signature = signer.sign(payload, QStringLiteral("version:0.2.0"));
        auto k = minisign::parsePublicKey(signer.publicKey());
        auto s = minisign::parseSignature(signature);
        QVERIFY(k && s);
        QByteArray content = payload;
        QBuffer device(&content);
        device.open(QIODevice::ReadOnly);
        QCOMPARE(minisign::verify(k.value(), s.value(), device, payload.size() - 1).errorMessage(),
                 QStringLiteral("The update is too large to verify"));
    }

    void trustedCommentNamesTheVersion_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<bool>("names");
        QTest::newRow("alone") << QByteArray("version:0.2.0") << true;
        QTest::newRow("among fields") << QByteArray("timestamp:1700000000\tfile:corvane.deb\tversion:0.2.0\thashed") << true;
        QTest::newRow("minisign default") << QByteArray("timestamp:1700000000\tfile:corvane_0.2.0_amd64.deb\thashed") << false;
        QTest::newRow("older version") << QByteArray("version:0.1.5") << false;
        QTest::newRow("longer number") << QByteArray("version:10.2.0") << false;
        QTest::newRow("pre-release") << QByteArray("version:0.2.0-rc.1") << false;
        QTest::newRow("glued") << QByteArray("xversion:0.2.0") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void trustedCommentNamesTheVersion()
    {
        QFETCH(QByteArray, comment);
        QFETCH(bool, names);
        QCOMPARE(minisign::trustedCommentNamesVersion(comment, QStringLiteral("0.2.0")), names);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestMinisign)

} // namespace tst_minisign
#include "tst_minisign.moc"

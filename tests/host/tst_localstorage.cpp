#include "host/localstorage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;

class TestLocalStorage : public QObject {
    Q_OBJECT
private slots:
    void valueSurvivesARestart()
    {
        QTemporaryDir dir;
        {
            FileLocalStorage first(dir.path() + QStringLiteral("/storage"));
            QVERIFY(first.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("{\"ñ\":\"✓\"}")));
        }
        FileLocalStorage second(dir.path() + QStringLiteral("/storage"));
        QCOMPARE(second.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("{\"ñ\":\"✓\"}"));
        QCOMPARE(second.getItem(QStringLiteral("absent")), std::nullopt);
        second.removeItem(QStringLiteral("corvane-workflows"));
        QCOMPARE(second.getItem(QStringLiteral("corvane-workflows")), std::nullopt);
    }

    void filesAreUserOnly()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path() + QStringLiteral("/storage"));
        QVERIFY(storage.setItem(QStringLiteral("CORVANE_QUERY_CACHE"), QStringLiteral("{}")));
        const auto perms = QFile::permissions(storage.filePathFor(QStringLiteral("CORVANE_QUERY_CACHE")));
        QCOMPARE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                          QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void keysCannotEscapeTheFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("parent") << QStringLiteral("../outside");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        QTest::newRow("dots") << QStringLiteral("..");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
    }
    void keysCannotEscapeTheFolder()
    {
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/storage");
        FileLocalStorage storage(folder);
        QVERIFY(storage.setItem(key, QStringLiteral("v")));
        QCOMPARE(QFileInfo(storage.filePathFor(key)).absolutePath(), QDir(folder).absolutePath());
        QCOMPARE(storage.getItem(key), QStringLiteral("v"));
    }

    void anInterruptedWriteIsNeverSeen()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        QVERIFY(storage.setItem(QStringLiteral("k"), QStringLiteral("complete old value")));
        {
            // A writer that dies half-way leaves at most its temporary file behind.
            QSaveFile partial(storage.filePathFor(QStringLiteral("k")));
            QVERIFY(partial.open(QIODevice::WriteOnly));
            partial.write("trunc");
            partial.cancelWriting();
        }
        QFile stray(storage.filePathFor(QStringLiteral("k")) + QStringLiteral(".tmp123"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("{\"half");
        stray.close();
        QCOMPARE(storage.getItem(QStringLiteral("k")), QStringLiteral("complete old value"));
    }

    void unreadableValueIsKeptAside()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        QFile f(storage.filePathFor(QStringLiteral("corvane-workflows")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xff\xfe not utf-8 \xc3");
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept an unreadable stored value aside")));
        QCOMPARE(storage.getItem(QStringLiteral("corvane-workflows")), std::nullopt);
        const auto aside = QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.path() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("\xff\xfe not utf-8 \xc3"));
        // The key is free again for a fresh value.
        QVERIFY(storage.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("[]")));
        QCOMPARE(storage.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("[]"));
    }

    void failedWriteKeepsTheOldValue()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path() + QStringLiteral("/s"));
        QVERIFY(storage.setItem(QStringLiteral("k"), QStringLiteral("old")));
        QFile::setPermissions(dir.path() + QStringLiteral("/s"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(dir.path() + QStringLiteral("/s")).isWritable()) // root ignores permissions
            QSKIP("running as root: the folder stays writable");
        QVERIFY(!storage.setItem(QStringLiteral("k"), QStringLiteral("new")));
        QCOMPARE(storage.getItem(QStringLiteral("k")), QStringLiteral("old"));
    }
};

QTEST_GUILESS_MAIN(TestLocalStorage)
#include "tst_localstorage.moc"

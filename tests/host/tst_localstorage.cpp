/*
 * Exercises the file-backed key/value store FileLocalStorage against a real file system: round
 * trips, key-to-file mapping, interrupted and refused writes, and values that cannot be read. Each
 * test builds its own QTemporaryDir, plants files there directly where needed, and then checks
 * both what the storage returns and what is left in the folder. Tests that expect a notice pass a
 * NoticeBoard to the storage and drain it once with takeAll. Expected warnings are announced with
 * QTest::ignoreMessage before the call that logs them, because an announced message that never
 * arrives fails the test.
 */
#include "host/localstorage.h"
#include "host/notices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "testmain.h"
namespace tst_localstorage {

using namespace corvane;

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it fills the rows for the slot of the same name, which then runs once for each row and
// picks up its columns with QFETCH.
class TestLocalStorage : public QObject {
    Q_OBJECT
private slots:
    void valueSurvivesARestart()
    {
        QTemporaryDir dir;
        {
            // The inner scope destroys the first storage before the second is built, so the value
            // can only come back from disk. The non-ASCII characters also check the text encoding
            // both ways.
            FileLocalStorage first(dir.path() + QStringLiteral("/storage"));
            QVERIFY(first.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("{\"ñ\":\"✓\"}")));
        }
        FileLocalStorage second(dir.path() + QStringLiteral("/storage"));
        QCOMPARE(second.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("{\"ñ\":\"✓\"}"));
        // An absent key reads as nullopt, which callers can tell apart from a stored empty string.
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
        // The mask keeps just the read and write bits of group and others; an empty result means
        // none of them is set. Owner and execute bits are not looked at.
        QCOMPARE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                          QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void keysCannotEscapeTheFolder_data()
    {
        // Each key would change the directory, or could on some platform, if it were pasted into a
        // path unescaped.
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
        // absolutePath is the directory part of the file's path, so a separator or parent step
        // surviving from the key would make it differ from the storage folder. Reading the value
        // back then shows that the mapping gives the same file for the same key.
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
            // cancelWriting makes QSaveFile discard what was written, so the file of k is never
            // replaced by the truncated text.
            partial.cancelWriting();
        }
        // This file appears after the storage was opened, so the clearing done on opening cannot
        // have removed it. The read has to go to the exact name k.value and pass over a neighbour
        // that merely starts with it.
        QFile stray(storage.filePathFor(QStringLiteral("k")) + QStringLiteral(".tmp123"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("{\"half");
        stray.close();
        QCOMPARE(storage.getItem(QStringLiteral("k")), QStringLiteral("complete old value"));
    }

    // What a killed writer left half-named goes when the storage is next opened for writing; anything else stays.
    void unfinishedWritesAreClearedOnOpen()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/s");
        // The temporary storage creates the folder with one genuine value and is gone at the end
        // of the statement, before the leftovers are planted.
        QVERIFY(FileLocalStorage(folder).setItem(QStringLiteral("k"), QStringLiteral("v")));
        // Three of these must go: k.value.AbC123, k.value.tmp123 and a%2Fb_c-d.value.Zz0099. They
        // have a non-empty stem without a dot, then .value., then exactly six letters or digits.
        // The others each miss one part: tmp has three characters, AbC1234 has seven, AbC12! has a
        // character outside the set, .value.AbC123 has no stem, and a.b has a dot in its stem.
        const QStringList names = {QStringLiteral("k.value.AbC123"), QStringLiteral("k.value.unreadable-20260101-000000000"),
                                   QStringLiteral("k.value.tmp123"), QStringLiteral("k.value.tmp"),
                                   QStringLiteral("notes.txt"), QStringLiteral("a%2Fb_c-d.value.Zz0099"),
                                   QStringLiteral(".value.AbC123"), QStringLiteral("a.b.value.AbC123"),
                                   QStringLiteral("k.value.AbC12!"), QStringLiteral("k.value.AbC1234")};
        for (const QString& name : names) {
            QFile f(folder + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Opening read-only must not clear anything, so the leftover has to be there still when
        // the writable storage is opened next.
        FileLocalStorage readOnly(folder, nullptr, FileLocalStorage::Access::ReadOnly);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/k.value.AbC123")));
        // Nothing is called on this storage before the folder is listed, so the clearing has to
        // happen in the constructor.
        FileLocalStorage storage(folder);
        // Hidden is needed because a name starting with a dot, such as .value.AbC123, would
        // otherwise be missing from the listing on Unix.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral(".value.AbC123"), QStringLiteral("a.b.value.AbC123"),
                                    QStringLiteral("k.value"), QStringLiteral("k.value.AbC12!"), QStringLiteral("k.value.AbC1234"),
                                    QStringLiteral("k.value.tmp"), QStringLiteral("k.value.unreadable-20260101-000000000"),
                                    QStringLiteral("notes.txt")}));
        QCOMPARE(storage.getItem(QStringLiteral("k")), QStringLiteral("v"));
    }

    // The property behind "no torn file": a writer killed at any point leaves either a complete old value or a
    // complete new one, and no leftovers pile up beside it.
    void killedWriterLeavesACompleteValue()
    {
        QTemporaryDir dir;
        // All runs share one folder, so each new writer starts on what the previously killed one
        // left behind.
        const QString folder = dir.path() + QStringLiteral("/storage");
        QRandomGenerator random(QRandomGenerator::global()->generate());
        const int runs = 30;
        qint64 lastSeen = -1;
        for (int run = 0; run < runs; ++run) {
            QProcess writer;
            // Errors of the writer go straight to the test's own error output, which leaves its
            // standard output for the progress numbers read below.
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(STORAGE_WRITER), {folder, QStringLiteral("k")});
            QVERIFY(writer.waitForStarted(10000));
            // Kill after a random number of completed writes: the next one is then under way.
            const int writes = int(random.bounded(1, 4));
            // Reported numbers are taken to count from 0, hence the start at -1. With writes at 3,
            // the loop ends once 2 or more has been reported.
            qint64 reported = -1;
            while (reported + 1 < writes) {
                // Lines may already be buffered, and waiting for new data then could time out for
                // nothing, so the wait happens only when no full line is there. If a wake-up
                // brings just part of a line, the outer loop comes round again.
                if (!writer.canReadLine())
                    QVERIFY2(writer.waitForReadyRead(30000), "the writer stopped reporting");
                // Drains every finished line and keeps the last number, the newest write known to
                // be complete.
                while (writer.canReadLine())
                    reported = writer.readLine().trimmed().toLongLong();
            }
            // kill gives the process no chance to clean up. Waiting for its end matters: a writer
            // still alive could change the folder while it is being checked.
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            // This storage is opened writable on purpose, since opening clears the temporary file
            // of the killed writer and the listing below expects k.value alone.
            FileLocalStorage storage(folder);
            const std::optional<QString> value = storage.getItem(QStringLiteral("k"));
            QVERIFY(value);
            // A value has the form seq:number:length:filler:end. The end marker and the stated
            // length expose a truncated value.
            const QStringList parts = value->split(QLatin1Char(':'));
            QCOMPARE(parts.size(), 5);
            QCOMPARE(parts[0], QStringLiteral("seq"));
            QCOMPARE(parts[4], QStringLiteral("end"));
            const qint64 n = parts[1].toLongLong();
            // The stored number may be ahead of the reported one, as the writer can finish further
            // writes between its last line read here and the kill. It may never be behind, for
            // that would be a lost write.
            QVERIFY(n >= reported);
            QCOMPARE(parts[3].size(), parts[2].toInt());
            // The filler is one letter chosen by the number, so 27 gives 27 % 26 = 1 and a run of
            // b. Text mixed from two neighbouring writes would show a wrong letter or length.
            QCOMPARE(parts[3], QString(parts[2].toInt(), QChar(char16_t(u'a' + n % 26))));
            lastSeen = n;
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            QVERIFY2(files == QStringList{QStringLiteral("k.value")}, qPrintable(files.join(u' ')));
        }
        QVERIFY(lastSeen >= 0);
    }

    // Stored values the program must not read as they are: each refused, the start never blocked.
    void hostileStoredValues_data()
    {
        // keptAside separates two outcomes: a regular file with unusable content is moved to an
        // .unreadable- name, while something that is no regular file yields no such copy.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("a pipe") << "fifo" << false;
        QTest::newRow("a folder") << "dir" << false;
        QTest::newRow("a link") << "link" << false;
        QTest::newRow("over the cap") << "huge" << true;
        QTest::newRow("not utf-8") << "binary" << true;
    }
    void hostileStoredValues()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        const QString path = storage.filePathFor(QStringLiteral("k"));
        auto write = [](const QString& p, const QByteArray& bytes) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        if (kind == u"fifo") {
#ifdef _WIN32
            QSKIP("no named pipes in the file system here");
#else
            // Nobody opens this pipe for writing, so a plain blocking open for reading would wait
            // forever. getItem has to notice the kind of file without getting stuck.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else if (kind == u"dir") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"link") {
            QVERIFY(write(dir.filePath(QStringLiteral("elsewhere")), "{}"));
            if (!QFile::link(dir.filePath(QStringLiteral("elsewhere")), path))
                QSKIP("no symbolic links here");
        } else if (kind == u"huge") {
            // One byte more than the cap of 1024 passed to getItem below, the smallest size that
            // must be refused.
            QVERIFY(write(path, QByteArray(1025, 'x')));
        } else {
            // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a valid continuation byte.
            QVERIFY(write(path, "\xc3\x28"));
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(keptAside ? QStringLiteral("kept an unreadable stored value aside")
                                                                        : QStringLiteral("is not a regular file")));
        // An oversized value logs two warnings, one for its size and one for being kept aside, so
        // both have to be announced.
        if (kind == u"huge")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is larger than 1024 bytes")));
        QCOMPARE(storage.getItem(QStringLiteral("k"), 1024), std::nullopt);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files).size(), keptAside ? 1 : 0);
    }

    // A value is read whole up to the cap, whatever the cap allows.
    void valuesAreReadWhole_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qint64>("cap");
        // An empty value must come back as an empty string, not as nullopt, or it would look like
        // a missing key.
        QTest::newRow("empty") << 0 << qint64(1024);
        QTest::newRow("exactly the cap") << 1024 << qint64(1024);
        QTest::newRow("larger than one read") << 300000 << (qint64(1) << 20);
        QTest::newRow("small under a big cap") << 5 << (qint64(1) << 30);
    }
    void valuesAreReadWhole()
    {
        QFETCH(int, bytes);
        QFETCH(qint64, cap);
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        QString value(bytes, u'x');
        // Puts a varying letter at every 997th position, for example j at 997 and s at 1994, so a
        // block lost, repeated or swapped while reading shows up. All characters are ASCII, so the
        // length in characters equals the size in bytes that the cap is held against.
        for (int i = 0; i < bytes; i += 997)
            value[i] = QChar(u'a' + i % 26);
        QVERIFY(storage.setItem(QStringLiteral("k"), value));
        QCOMPARE(storage.getItem(QStringLiteral("k"), cap), value);
    }

    // What stands where a value belongs and is no regular file is never written through, and is told once.
    void saveRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a file elsewhere") << "link";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("a folder") << "dir";
        QTest::newRow("a pipe") << "fifo";
    }
    void saveRefusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // Declared before the storage, which holds a pointer to it, so the board is destroyed
        // after the storage.
        NoticeBoard notices;
        FileLocalStorage storage(dir.path() + QStringLiteral("/storage"), &notices);
        // The folder has to exist before the first save, because the link, folder or pipe is
        // planted in it beforehand.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/storage")));
        const QString path = storage.filePathFor(QStringLiteral("corvane-workflows"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.json"));
        if (kind == u"link" || kind == u"dangling") {
            if (kind == u"link") {
                QFile target(elsewhere);
                QVERIFY(target.open(QIODevice::WriteOnly));
                target.write("precious");
            }
            if (!QFile::link(elsewhere, path))
                QSKIP("no symbolic links here");
        } else if (kind == u"dir") {
            QVERIFY(QDir().mkpath(path));
        } else {
#ifdef _WIN32
            QSKIP("no named pipes in the file system here");
#else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("its file is a link or not a regular file")));
        QVERIFY(!storage.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("{\"state\":{}}")));
        QVERIFY(!storage.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("{\"state\":{}}"))); // told once
        // The target keeps its content and the link is still a link, so the save neither wrote
        // through it nor replaced it.
        if (kind == u"link") {
            QFile target(elsewhere);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QCOMPARE(target.readAll(), QByteArray("precious"));
            QVERIFY(QFileInfo(path).isSymLink());
        }
        // Writing through a dangling link would create the missing target, so its absence shows
        // that nothing was followed.
        if (kind == u"dangling")
            QVERIFY(!QFileInfo::exists(elsewhere));
        // Two refused saves leave one notice. It carries the path of the blocked file, and its
        // title is compared word for word, so a change of that text has to be made here too.
        const QList<Notice> told = notices.takeAll();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().path, path);
        QCOMPARE(told.first().title, QStringLiteral("Guardado rechazado"));
    }

    void keepingAsideKeepsTheNewestThree()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        QVERIFY(storage.keepAside(QStringLiteral("absent"))); // nothing there: nothing to keep
        // Five rounds keep the values 0 to 4 aside one after another. Each time the key reads as
        // absent afterwards, because the file is moved away and not copied.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(storage.setItem(QStringLiteral("k"), QString::number(i)));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept an unreadable stored value aside")));
            QVERIFY(storage.keepAside(QStringLiteral("k"))); // several within one millisecond never collide
            QCOMPARE(storage.getItem(QStringLiteral("k")), std::nullopt);
        }
        QStringList kept;
        // The copies are listed by name and expected as 2, 3, 4, so their names have to sort by
        // age even when several are made in quick succession.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            kept << QString::fromUtf8(f.readAll());
        }
        QCOMPARE(kept, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    }

    void unreadableValueIsKeptAside()
    {
        QTemporaryDir dir;
        FileLocalStorage storage(dir.path());
        QFile f(storage.filePathFor(QStringLiteral("corvane-workflows")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The byte 0xFF never occurs in valid UTF-8, so decoding has to fail at the very start.
        f.write("\xff\xfe not utf-8 \xc3");
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept an unreadable stored value aside")));
        QCOMPARE(storage.getItem(QStringLiteral("corvane-workflows")), std::nullopt);
        const auto aside = QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.path() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The copy holds the original bytes, not a decoded text with replacement characters, so
        // the data can still be recovered.
        QCOMPARE(kept.readAll(), QByteArray("\xff\xfe not utf-8 \xc3"));
        // The key is free again for a fresh value.
        QVERIFY(storage.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("[]")));
        QCOMPARE(storage.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("[]"));
    }

    // A status check beside the running program: it reads the profile, and neither writes, removes nor moves
    // anything of it, not even a value it cannot use.
    void readOnlyStorageLeavesTheFolderAsItWas()
    {
        QTemporaryDir dir;
        FileLocalStorage writer(dir.path());
        QVERIFY(writer.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("[1]")));
        QFile broken(writer.filePathFor(QStringLiteral("CORVANE_QUERY_CACHE")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xff\xfe not utf-8");
        broken.close();
        // This records names only. A rewrite under the same name would not show here, which is why
        // the value is read again at the end.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        FileLocalStorage reader(dir.path(), nullptr, FileLocalStorage::Access::ReadOnly);
        QCOMPARE(reader.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("[1]"));
        // A writable storage would move this value aside. The read-only one just reports it as
        // absent, and the file stays under its own name.
        QCOMPARE(reader.getItem(QStringLiteral("CORVANE_QUERY_CACHE")), std::nullopt);
        QVERIFY(!reader.setItem(QStringLiteral("corvane-workflows"), QStringLiteral("[2]")));
        QVERIFY(!reader.keepAside(QStringLiteral("corvane-workflows")));
        // removeItem's result is not looked at here, so the refusal is seen only from the
        // unchanged listing and the value that the writer still reads.
        reader.removeItem(QStringLiteral("corvane-workflows"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QCOMPARE(writer.getItem(QStringLiteral("corvane-workflows")), QStringLiteral("[1]"));
    }

    // A write the system refuses (here a name too long for it, which even root cannot write) is told once, with why.
    void aRefusedWriteIsToldOnce()
    {
        QTemporaryDir dir;
        NoticeBoard notices;
        FileLocalStorage storage(dir.path(), &notices);
        // File systems in common use allow about 255 characters in one file name, so 300 cannot be
        // stored whatever the permissions are.
        const QString key(300, QLatin1Char('k'));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not store")));
        // writeItem returns the reason as a Status, where setItem gives just success or failure.
        // The later setItem fails on the same key without a second notice, so both share the
        // record of what has been told.
        const Status first = storage.writeItem(key, QStringLiteral("v"));
        QVERIFY(!first.ok());
        QVERIFY(!first.errorMessage().isEmpty());
        QVERIFY(!storage.setItem(key, QStringLiteral("v")));
        const QList<Notice> told = notices.takeAll();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().title, QStringLiteral("No se pudo guardar"));
        // The notice ends with the same reason the caller received, so the user sees why the save
        // failed.
        QVERIFY(told.first().body.endsWith(first.errorMessage()));
        QCOMPARE(told.first().path, storage.filePathFor(key));
    }

    void failedWriteKeepsTheOldValue()
    {
        QTemporaryDir dir;
        NoticeBoard notices;
        FileLocalStorage storage(dir.path() + QStringLiteral("/s"), &notices);
        QVERIFY(storage.setItem(QStringLiteral("k"), QStringLiteral("old")));
        // Without write permission on the folder no temporary file can be created beside the
        // value, so the save fails before touching it. Read and execute stay on so that the old
        // value can still be reached.
        QFile::setPermissions(dir.path() + QStringLiteral("/s"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(dir.path() + QStringLiteral("/s")).isWritable()) // root ignores permissions
            QSKIP("running as root: the folder stays writable");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not store \"k\"")));
        QVERIFY(!storage.setItem(QStringLiteral("k"), QStringLiteral("new")));
        QCOMPARE(storage.getItem(QStringLiteral("k")), QStringLiteral("old"));
        const QList<Notice> told = notices.takeAll();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().title, QStringLiteral("No se pudo guardar"));
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so the moc output has to
// be included after it, or the class would lack its meta-object code.
CORVANE_TEST_GUILESS_MAIN(TestLocalStorage)

} // namespace tst_localstorage
#include "tst_localstorage.moc"

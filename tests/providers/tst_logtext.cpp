/*
 * Checks the path of a log from raw bytes to the rows on screen. LineSplitter cuts the stream into
 * lines, linesOf gives each record a level, and the remaining functions filter, search, copy and
 * trim the resulting rows. Filtering yields indexes into the full list of lines, and the search
 * and copy functions take that index list along with the lines.
 */
#include "providers/kit/logtext.h"

#include <QtTest>

#include "testmain.h"
namespace tst_logtext {

using namespace corvane;
using namespace corvane::logtext;

class TestLogText : public QObject {
    Q_OBJECT
private slots:
    // A stream of JSON lines arrives in pieces that cut lines anywhere: each line comes out whole, once.
    void splitterJoinsLinesCutAcrossChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("rest");
        QTest::newRow("whole lines") << QList<QByteArray>{"a\nb\n"} << QList<QByteArray>{"a", "b"} << QByteArray();
        QTest::newRow("cut mid-line") << QList<QByteArray>{"{\"id\":", "\"1\"}\n{\"id\"", ":\"2\"}\n"}
                                      << QList<QByteArray>{"{\"id\":\"1\"}", "{\"id\":\"2\"}"} << QByteArray();
        // A line is given out only once its newline arrives, so "b" comes from finish and not from
        // feed.
        QTest::newRow("cut at the newline") << QList<QByteArray>{"a", "\n", "b"} << QList<QByteArray>{"a"} << QByteArray("b");
        // An empty piece adds nothing, but each newline ends a line: "\n\n" gives two empty ones.
        QTest::newRow("empty pieces and lines") << QList<QByteArray>{"", "\n\n", "x\n"} << QList<QByteArray>{"", "", "x"} << QByteArray();
        QTest::newRow("one byte at a time") << QList<QByteArray>{"o", "k", "\n", "!"} << QList<QByteArray>{"ok"} << QByteArray("!");
    }
    void splitterJoinsLinesCutAcrossChunks()
    {
        QFETCH(QList<QByteArray>, chunks);
        LineSplitter splitter;
        QList<QByteArray> got;
        for (const QByteArray& c : chunks)
            got += splitter.feed(c);
        QTEST(got, "lines");
        // Asked for after the last piece, as it hands over whatever is still waiting for a
        // newline.
        QTEST(splitter.finish(), "rest");
    }

    // A stream without newlines never grows without bound: the overlong line is cut and the rest of it dropped.
    void overlongLineIsCut()
    {
        LineSplitter splitter;
        // Five of these make 512000 bytes without a newline. The test holds only while that is
        // more than LineSplitter::kMaxLine.
        const QByteArray chunk(100 * 1024, 'x');
        QList<QByteArray> got;
        for (int i = 0; i < 5; ++i)
            got += splitter.feed(chunk);
        got += splitter.feed("\nnext\n");
        // The overlong line comes out once, and its dropped bytes do not turn up as further lines.
        // The newline ends the dropping, so "next" arrives whole.
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.first().size(), LineSplitter::kMaxLine);
        QCOMPARE(got.last(), QByteArray("next"));
    }

    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("the service's error") << "error" << "" << "all fine" << int(Level::Error);
        // A level given by the service settles it, and the word "errors" in the text is not
        // considered.
        QTest::newRow("the service's info wins over words") << "info" << "" << "0 errors found" << int(Level::Info);
        QTest::newRow("no level: an error in the text") << "" << "stdout" << "npm ERR! Error: Cannot find module" << int(Level::Error);
        QTest::newRow("no level: failed") << "" << "" << "==> Build failed" << int(Level::Error);
        // Without a level the stream counts: plain text is a warning from stderr and info from
        // stdout.
        QTest::newRow("no level: stderr is a warning") << "" << "stderr" << "compiling" << int(Level::Warning);
        QTest::newRow("no level: plain") << "" << "stdout" << "Installing dependencies" << int(Level::Info);
        QTest::newRow("a word inside another is none") << "" << "" << "terrors and mirrors" << int(Level::Info);
    }
    void levels()
    {
        QFETCH(QString, level);
        QFETCH(QString, stream);
        QFETCH(QString, text);
        LogRecord r;
        r.level = level;
        r.stream = stream;
        r.message = text;
        QTEST(int(linesOf({r}).first().level), "expected");
    }

    // A failed build of 900 lines with its cause at the end: the first error is found among the rows shown, the filter
    // keeps the rows that hold it, and a copy takes the selected rows with their times.
    void firstErrorFilterAndCopy()
    {
        QList<Line> lines;
        // The modules take indexes 0 to 896, so the three error rows that follow are 897, 898 and
        // 899.
        for (int i = 0; i < 897; ++i)
            lines.append({QStringLiteral("compiled module %1").arg(i), QString(), Level::Info, 0, QString(), QString()});
        lines.append({QStringLiteral("Type error: no such property"), QStringLiteral("10:00:01"), Level::Error, 0, QString(), QString()});
        lines.append({QStringLiteral("  at build.ts:41"), QString(), Level::Error, 0, QString(), QString()});
        lines.append({QStringLiteral("exited with 1"), QString(), Level::Error, 0, QString(), QString()});
        const QList<int> all = matching(lines, QString());
        QCOMPARE(all.size(), 900);
        QCOMPARE(firstError(lines, all), 897);
        QCOMPARE(errorCount(lines), 3);
        // The spaces around the filter and its case are ignored. It looks at the text and not the
        // level: the other two rows are errors as well, but do not hold the word.
        const QList<int> filtered = matching(lines, QStringLiteral("  ERROR "));
        QCOMPARE(filtered, QList<int>{897});
        // The result is a position among the rows passed in, not an index into `lines`: row 897 is
        // at position 0 of the filtered list.
        QCOMPARE(firstError(lines, filtered), 0);
        // The filter finds only module rows, all of them info, and -1 says that there is no error
        // among them.
        QCOMPARE(firstError(lines, matching(lines, QStringLiteral("module 1"))), -1);
        // Both ends of the range are included. A time is put before its text with two spaces; the
        // second row has no time, and its indent is part of its own text.
        QCOMPARE(plainText(lines, all, 897, 898), QStringLiteral("10:00:01  Type error: no such property\n  at build.ts:41"));
        // An end past the last row is cut back to it, so 899 to 5000 copies just row 899.
        QCOMPARE(plainText(lines, all, 899, 5000), QStringLiteral("exited with 1"));
    }

    void keepLastDropsTheOldest()
    {
        QList<Line> lines;
        for (int i = 0; i < 10; ++i)
            lines.append({QString::number(i), QString(), Level::Info, 0, QString(), QString()});
        // Trims the list in place from the front: of 0 to 9, the rows 6, 7, 8 and 9 stay.
        keepLast(lines, 4);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().text, QStringLiteral("6"));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestLogText)

} // namespace tst_logtext
#include "tst_logtext.moc"

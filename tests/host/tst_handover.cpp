// Which command lines `corvane` hands to the program with no window.
#include "host/platform/handover.h"

#include <QtTest>

#include <vector>

#include "testmain.h"
namespace tst_handover {

using namespace corvane;

class TestHandover : public QObject {
    Q_OBJECT
private slots:
    void entries_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<bool>("headless");
        QTest::newRow("status") << QByteArrayList{"status"} << true;
        QTest::newRow("demo status as JSON") << QByteArrayList{"--demo", "status", "--json"} << true;
        QTest::newRow("the service") << QByteArrayList{"--headless", "--metrics-listen", "9464"} << true;
        // 9464 belongs to the option before it and must not end the search before --headless is
        // reached.
        QTest::newRow("the service, metrics first") << QByteArrayList{"--metrics-listen", "9464", "--headless"} << true;
        QTest::newRow("the window") << QByteArrayList{} << false;
        QTest::newRow("the demo window") << QByteArrayList{"--demo"} << false;
        // The word is the value of --snapshot here, not a command, so the window still opens.
        QTest::newRow("a snapshot file named status") << QByteArrayList{"--startup-probe", "--snapshot", "status"} << false;
        QTest::newRow("another word first") << QByteArrayList{"open", "status"} << false;
    }
    void entries()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(bool, headless);
        QByteArray program("corvane");
        std::vector<char*> argv{program.data()};
        // Taken by reference, so that the pointers lead into args, which lives until the call is
        // over; a copy would die at the end of each turn.
        for (QByteArray& a : args)
            argv.push_back(a.data());
        // As in main(), the array ends with a null pointer that argc does not count, hence the
        // size less one.
        argv.push_back(nullptr);
        QCOMPARE(wantsHeadless(int(argv.size() - 1), argv.data()), headless);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestHandover)

} // namespace tst_handover
#include "tst_handover.moc"

#include "providers/kit/listtext.h"

#include <QtTest>

#include "testmain.h"
namespace tst_listtext {

using namespace corvane;

namespace {
constexpr qint64 kMidnight = 1767225600000;
constexpr qint64 kHour = 3600000;
} // namespace

} // namespace tst_listtext
Q_DECLARE_METATYPE(corvane::Count)
namespace tst_listtext {

class TestListText : public QObject {
    Q_OBJECT
private slots:
    // A figure counted since midnight over a newest-first list, and how it reads: unknown is no zero, and a part
    // that ends inside the window may hold more than it counts.
    void figureOverAList_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QList<int>>("hoursAfterMidnight"); // -1: an unreadable time
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("text");
        QTest::newRow("not read") << false << QList<int>{} << false << "—";
        QTest::newRow("read, empty") << true << QList<int>{} << false << "0";
        QTest::newRow("a whole list") << true << QList<int>{5, 3, 1} << false << "3";
        QTest::newRow("a part inside the window") << true << QList<int>{5, 3, 1} << true << "3+";
        QTest::newRow("a part that reaches before it") << true << QList<int>{5, 3, -2} << true << "2";
        QTest::newRow("an unreadable time counts nowhere") << true << QList<int>{5, -1} << false << "1";
        QTest::newRow("an empty part") << true << QList<int>{} << true << "0+";
    }
    void figureOverAList()
    {
        QFETCH(bool, read);
        QFETCH(QList<int>, hoursAfterMidnight);
        QFETCH(bool, partial);
        const auto at = [](int h) { return h == -1 ? std::nullopt : std::optional<qint64>(kMidnight + h * kHour); };
        const Count n = read ? countSince(hoursAfterMidnight, kMidnight, partial, at) : Count{};
        QTEST(listtext::figure(n), "text");
    }

    // A list's count says whether it is whole; a figure beside it keeps its own window.
    void countWithAFigure_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("more");
        QTest::addColumn<Count>("figure");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 9 << 9 << false << Count{9} << "9 / 9 · 9 today";
        QTest::newRow("a part") << 25 << 25 << true << Count{142} << "25 shown · more · 142 today";
        QTest::newRow("a filtered part") << 3 << 25 << true << Count{25, true} << "3 of 25 shown · more · 25+ today";
        QTest::newRow("figure unknown") << 25 << 25 << true << Count{} << "25 shown · more · — today";
    }
    void countWithAFigure()
    {
        QFETCH(int, shown);
        QFETCH(int, loaded);
        QFETCH(bool, more);
        QFETCH(Count, figure);
        QTEST(listtext::countWith(shown, loaded, more, figure, QStringLiteral("today")), "text");
    }
};

CORVANE_TEST_APPLESS_MAIN(TestListText)

} // namespace tst_listtext
#include "tst_listtext.moc"

#include "core/figures.h"

#include <QtTest>

#include "testmain.h"
namespace tst_barseries {

using namespace corvane;

class TestBarSeries : public QObject {
    Q_OBJECT
private slots:
    // Each bar is a share of the window's busiest one (a zero stays 0: the chart draws its baseline), and its tip
    // says the value the bar stands for, under the bar's own label.
    void barsAndTips_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("an empty window") << QList<int>{0, 0, 0} << QList<int>{0, 0, 0}
                                         << QStringList{QStringLiteral("0 deploys · 2h"), QStringLiteral("0 deploys · 1h"),
                                                        QStringLiteral("0 deploys · now")};
        QTest::newRow("one busy hour") << QList<int>{0, 5, 0} << QList<int>{0, 100, 0}
                                       << QStringList{QStringLiteral("0 deploys · 2h"), QStringLiteral("5 deploys · 1h"),
                                                      QStringLiteral("0 deploys · now")};
        QTest::newRow("one of one, halves up") << QList<int>{1, 8, 3} << QList<int>{13, 100, 38}
                                               << QStringList{QStringLiteral("1 deploy · 2h"), QStringLiteral("8 deploys · 1h"),
                                                              QStringLiteral("3 deploys · now")};
    }
    void barsAndTips()
    {
        QFETCH(QList<int>, counts);
        const BarSeries s = barSeries(counts, {QStringLiteral("2h"), QStringLiteral("1h"), QStringLiteral("now")},
                                      QStringLiteral("deploy"), QStringLiteral("deploys"));
        QCOMPARE(s.counts, counts);
        QTEST(s.heights, "heights");
        QTEST(s.tips, "tips");
    }

    // Fewer labels than bars never reads past the labels: the tip then has the value alone.
    void missingLabels()
    {
        const BarSeries s = barSeries({2, 4}, {QStringLiteral("ayer")}, QStringLiteral("evento"), QStringLiteral("eventos"));
        QCOMPARE(s.tips, (QStringList{QStringLiteral("2 eventos · ayer"), QStringLiteral("4 eventos")}));
        QCOMPARE(s.heights, (QList<int>{50, 100}));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestBarSeries)

} // namespace tst_barseries
#include "tst_barseries.moc"

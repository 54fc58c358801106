/*
 * Checks affectedRoots on small directed graphs written as text. Each row gives the edges, the
 * nodes that are down and the expected marks; the returned hash is flattened to sorted text, so
 * one string comparison covers the whole answer. With a>b, trouble at a explains b, not the
 * reverse.
 */
#include "topology/rootcause.h"

#include <QtTest>

#include "testmain.h"
namespace tst_rootcause {

using namespace corvane;

namespace {

// "a>b b>c" into edges.
QList<GraphEdge> edges(const char* text)
{
    QList<GraphEdge> out;
    for (const QString& pair : QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts)) {
        // Each pair needs a '>', since ends[1] is read unchecked.
        const QStringList ends = pair.split(u'>');
        out.append({ends[0], ends[1]});
    }
    return out;
}

QStringList words(const char* text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); }

// "c:a d:a" from the answer, sorted.
QString marks(const QHash<QString, QString>& affected)
{
    QStringList out;
    for (auto it = affected.cbegin(); it != affected.cend(); ++it)
        out << it.key() + u':' + it.value();
    // QHash has no fixed order; unsorted, a row with two marks could fail at random.
    out.sort();
    return out.join(u' ');
}

} // namespace

class TestRootCause : public QObject {
    Q_OBJECT
private slots:
    void roots_data()
    {
        QTest::addColumn<QString>("graph");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("affected");
        // b is up, yet c is still traced through it to a.
        QTest::newRow("chain, both ends down") << "a>b b>c" << "a c" << "c:a";
        QTest::newRow("chain, middle down only") << "a>b b>c" << "b" << "";
        // b is nearest to c but is itself explained by a, so both name a.
        QTest::newRow("chain, all down: nearest is not a root") << "a>b b>c" << "a b c" << "b:a c:a";
        QTest::newRow("diamond, top and bottom") << "a>b a>c b>d c>d" << "a d" << "d:a";
        QTest::newRow("diamond, both sides and bottom") << "a>b a>c b>d c>d" << "b c d" << "d:b";
        QTest::newRow("unrelated nodes") << "a>b c>d" << "a d" << "";
        QTest::newRow("against the direction") << "a>b" << "b" << "";
        QTest::newRow("downstream only") << "a>b" << "a b" << "b:a";
        QTest::newRow("a cycle explains nothing inside") << "a>b b>a" << "a b" << "";
        // a and b explain each other and get no mark; c still names b, the nearer.
        QTest::newRow("a cycle above a node") << "a>b b>a b>c" << "a b c" << "c:b";
        QTest::newRow("self loop") << "a>a a>b" << "a b" << "b:a";
        QTest::newRow("edge to a missing node") << "a>x a>b" << "a b" << "b:a";
    }
    void roots()
    {
        QFETCH(QString, graph);
        QFETCH(QString, down);
        const QList<GraphEdge> g = edges(graph.toLatin1().constData());
        QStringList nodes;
        // Collects each edge end once, in order of appearance; x stays out, so a>x points at an
        // unlisted node.
        for (const GraphEdge& e : g)
            for (const QString& n : {e.source, e.target})
                if (!nodes.contains(n) && n != u"x")
                    nodes << n;
        const QStringList d = words(down.toLatin1().constData());
        QTEST(marks(affectedRoots(nodes, g, QSet<QString>(d.begin(), d.end()))), "affected");
    }
};

CORVANE_TEST_GUILESS_MAIN(TestRootCause)

} // namespace tst_rootcause
#include "tst_rootcause.moc"

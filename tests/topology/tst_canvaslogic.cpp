/*
 * Checks the calculations behind the topology canvas without opening a window: the shape of edges
 * and arrows, zooming and fitting, finding a free place for a card, and the colours and texts for
 * a given state. It also covers the two bookkeeping classes for drawing, one that keeps card
 * pictures within a byte budget and one that limits the work done in a frame. Those two hold state
 * from call to call, so their tests are sequences in which the order of the lines matters. The
 * others pass plain values in and compare the result, often row by row from a table.
 */
#include "topology/canvasgeometry.h"
#include "topology/canvaslod.h"
#include "topology/canvasstyle.h"

#include <QtTest>

#include "testmain.h"
namespace tst_canvaslogic {

using namespace corvane;
using namespace corvane::canvas;

class TestCanvasLogic : public QObject {
    Q_OBJECT
private slots:
    void curveLeavesRightAndEntersLeft()
    {
        // The control points lie half the horizontal distance from the ends, (300 - 100) / 2 =
        // 100, at the height of their own end. This makes the curve leave and arrive horizontally.
        const EdgeCurve c = edgeCurve({100, 50}, {300, 150});
        QCOMPARE(c.c1, QPointF(200, 50));
        QCOMPARE(c.c2, QPointF(200, 150));
        QCOMPARE(c.pointAt(0), QPointF(100, 50));
        QCOMPARE(c.pointAt(1), QPointF(300, 150));
        QCOMPARE(c.midpoint(), QPointF(200, 100));
        // A target behind the source still gets arms that point outwards.
        const EdgeCurve back = edgeCurve({300, 0}, {200, 0});
        QVERIFY(back.c1.x() > 300);
        QVERIFY(back.c2.x() < 200);
    }
    void arrowTipAtTargetPointingAlongTheCurve()
    {
        const EdgeCurve c = edgeCurve({0, 0}, {200, 80});
        // The first point is the tip, the next two are the corners of the base.
        const QPolygonF a = arrowHead(c);
        QCOMPARE(a.first(), QPointF(200, 80));
        // Entering from the left: the base lies left of the tip, centred on its height.
        QCOMPARE(a[1].x(), 200 - kArrowLength);
        QCOMPARE((a[1].y() + a[2].y()) / 2, 80.0);
        // Degenerate: ends on the start.
        const QPolygonF d = arrowHead(edgeCurve({5, 5}, {5, 5}));
        QCOMPARE(d.first(), QPointF(5, 5));
    }
    void hitAreaIsABandAroundTheCurve()
    {
        // On a straight edge along y = 0 the distance from the line is simply y: 6 still counts as
        // a hit, 20 does not.
        const EdgeCurve c = edgeCurve({0, 0}, {200, 0});
        const QPainterPath hit = edgeHitArea(c);
        QVERIFY(hit.contains(QPointF(100, 0)));
        QVERIFY(hit.contains(QPointF(100, 6)));
        QVERIFY(!hit.contains(QPointF(100, 20)));
    }
    void cardBands_data()
    {
        // The scale is what a card is drawn at, the band the size its stored picture is made for.
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("band");
        QTest::newRow("fit lands on its own band") << 0.75 << 0.75;
        QTest::newRow("zoom 1") << 1.0 << 1.0;
        // Scales come from multiplication and carry rounding noise. Without a tolerance this one
        // would jump to 0.875.
        QTest::newRow("a hair over a band stays on it") << 0.7500000001 << 0.75;
        // Rounding goes up, so a picture is shrunk a little when drawn and not stretched.
        QTest::newRow("between: the band above") << 0.8 << 0.875;
        // Scales outside the list take the first or last band, so the index stays valid for
        // kCardBands.
        QTest::newRow("below the least") << 0.05 << 0.15;
        QTest::newRow("past the greatest") << 9.0 << 6.0;
        QTest::newRow("twice zoom 1.2 on a sharp screen") << 2.4 << 2.5;
    }
    void cardBands()
    {
        QFETCH(qreal, scale);
        QFETCH(qreal, band);
        // cardBand gives an index, not a scale, so it is looked up before comparing.
        QCOMPARE(kCardBands[size_t(cardBand(scale))], band);
    }
    // Least recently drawn go first; a card's change drops all its bands; a stand-in is the nearest band.
    void cardPicturesKeepTheRecentWithinTheBudget()
    {
        const auto picture = [](int side) {
            QImage i(side, side, QImage::Format_ARGB32_Premultiplied);
            i.fill(Qt::red);
            return i;
        };
        // 10 x 10 pixels of 4 bytes are 400 bytes, so the budget below is 1200: three pictures fit
        // and a fourth pushes one out.
        const qsizetype one = picture(10).sizeInBytes();
        CardPictures pictures(3 * one);
        // A picture is stored by card and band together, so "a" can be present at bands 3 and 7 at
        // once.
        pictures.insert(QStringLiteral("a"), 3, picture(10));
        pictures.insert(QStringLiteral("b"), 3, picture(10));
        pictures.insert(QStringLiteral("a"), 7, picture(10));
        // Looking a picture up counts as using it. The order from oldest is now a at 3, a at 7, b
        // at 3, so the next insert removes a at 3 and leaves b.
        QVERIFY(pictures.find(QStringLiteral("b"), 3)); // b is now the most recent
        pictures.insert(QStringLiteral("c"), 3, picture(10));
        QCOMPARE(pictures.count(), 3);
        QVERIFY(!pictures.find(QStringLiteral("a"), 3));
        QVERIFY(pictures.find(QStringLiteral("a"), 7));
        QVERIFY(pictures.find(QStringLiteral("b"), 3));
        QCOMPARE(pictures.bytes(), 3 * one);
        // The same band again replaces, never doubles.
        pictures.insert(QStringLiteral("c"), 3, picture(10));
        QCOMPARE(pictures.count(), 3);
        int found = -1;
        // Nothing is stored for band 9. Band 7 is the one left for this card, and found reports
        // which band was returned.
        QVERIFY(pictures.nearest(QStringLiteral("a"), 9, &found));
        QCOMPARE(found, 7);
        QVERIFY(!pictures.nearest(QStringLiteral("z"), 9, &found));
        pictures.drop(QStringLiteral("a"));
        QVERIFY(!pictures.nearest(QStringLiteral("a"), 7, &found));
        // Dropping a card also gives its bytes back: of the three pictures one belonged to "a".
        QCOMPARE(pictures.bytes(), 2 * one);
        // One picture bigger than the whole budget still stays: it is the one being drawn.
        CardPictures small(one / 2);
        small.insert(QStringLiteral("a"), 1, picture(10));
        QVERIFY(small.find(QStringLiteral("a"), 1));
        // The next picture takes over as the one being drawn, so the oversized earlier one goes
        // and the count stays at one.
        small.insert(QStringLiteral("b"), 1, picture(10));
        QVERIFY(!small.find(QStringLiteral("a"), 1));
        QCOMPARE(small.count(), 1);
    }
    void frameBudget()
    {
        // The frame may spend 1000 pixels, and a picture costs at least 100 however small it is,
        // so many tiny ones cannot slip through for nothing.
        FrameBudget budget(1000, 100);
        QVERIFY(budget.take(QSize(30, 20)));  // 600
        QVERIFY(budget.take(QSize(1, 1)));    // counted as 100
        QVERIFY(!budget.take(QSize(20, 20))); // 400 > 300 left
        // The refusal is remembered until reset(), so the caller can learn that something was left
        // undone in this frame.
        QVERIFY(budget.refused());
        // Costs 100 of the remaining 300; one refusal does not close the frame to smaller work.
        QVERIFY(budget.take(QSize(10, 10))); // a smaller one still fits
        budget.reset();
        QVERIFY(!budget.refused());
        // The first picture of a frame fits whatever its size: every frame makes progress.
        QVERIFY(budget.take(QSize(100, 100)));
        QVERIFY(!budget.take(QSize(1, 1)));
        // Work done whatever it cost leaves the rest of the frame less, or nothing; and it was the progress.
        budget.reset();
        // 950 of 1000 are gone. The spending counts as the frame's first work, so the 100-pixel
        // picture gets no free pass and does not fit in the remaining 50.
        budget.spend(950);
        QVERIFY(!budget.take(QSize(10, 10)));
        // A cost given as a number is taken as it is, without the minimum of 100, so 50 fits
        // exactly.
        QVERIFY(budget.take(qint64(50)));
        budget.reset();
        // Spending beyond the budget leaves nothing, so even a cost of 1 is refused.
        budget.spend(5000);
        QVERIFY(!budget.take(qint64(1)));
    }
    // The dot tile's side is whole pixels and its dots keep the gap within half a pixel over the whole tile.
    void dotTiling_data()
    {
        // The period is the distance between two dots on the screen; most rows are no whole number
        // of pixels.
        QTest::addColumn<qreal>("period");
        QTest::newRow("fit") << 18.0;
        QTest::newRow("zoom 1") << 24.0;
        QTest::newRow("a wheel step") << 21.6;
        QTest::newRow("far out") << 3.6;
        QTest::newRow("awkward") << 24 * 0.8333333;
        QTest::newRow("close in") << 72.0;
    }
    void dotTiling()
    {
        QFETCH(qreal, period);
        // The namespace is spelled out because this slot has the same name and would hide the
        // function.
        const DotTiling t = canvas::dotTiling(period);
        QVERIFY(t.side >= 128);
        QVERIFY(t.dots > 0);
        // With a period of 21.6, for example, six dots span 129.6 pixels; a side of 130 is 0.4 off
        // and passes.
        QVERIFY(std::abs(t.side - t.dots * period) <= 0.5);
        if (period == 18 || period == 24)
            QCOMPARE(t.side, int(t.dots * period)); // exact where the view rests most
    }
    void snapping_data()
    {
        // The grid step is 16. 39.9 / 16 is just under 2.5 and goes to 32, while 40 is exactly
        // halfway and goes up to 48.
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QPointF>("out");
        QTest::newRow("exact") << QPointF(32, 48) << QPointF(32, 48);
        QTest::newRow("down") << QPointF(39.9, 7.9) << QPointF(32, 0);
        QTest::newRow("up") << QPointF(40, 8) << QPointF(48, 16);
        // Negative values also go to the nearest line: -9 is nearer to -16 than to 0, and -23
        // nearer to -16 than to -32.
        QTest::newRow("negative") << QPointF(-9, -23) << QPointF(-16, -16);
    }
    void snapping()
    {
        QFETCH(QPointF, in);
        QFETCH(QPointF, out);
        QCOMPARE(snapToGrid(in), out);
    }
    void fitAndZoomStayInRange()
    {
        QCOMPARE(clampZoom(0.01), kMinZoom);
        QCOMPARE(clampZoom(9), kMaxZoom);
        // A small drawing is not blown up past the maximum; it is centred.
        const QTransform small = fitTransform(QRectF(0, 0, 10, 10), QSizeF(1000, 800));
        QCOMPARE(small.m11(), kMaxZoom);
        QCOMPARE(small.map(QPointF(5, 5)), QPointF(500, 400));
        // A wide drawing fills 80 % of the width.
        const QTransform wide = fitTransform(QRectF(100, 0, 2000, 100), QSizeF(1000, 800));
        QCOMPARE(wide.m11(), 0.4);
        QCOMPARE(wide.map(QPointF(1100, 50)), QPointF(500, 400));
        // Empty bounds have no size to divide by, so the view is left as it is.
        QVERIFY(fitTransform(QRectF(), QSizeF(100, 100)).isIdentity());
        // Zooming about a point keeps that point still and stops at the limits.
        const QTransform z = zoomAbout(QTransform(), 2, QPointF(100, 100));
        QCOMPARE(z.map(QPointF(100, 100)), QPointF(100, 100));
        QCOMPARE(z.m11(), 2.0);
        QCOMPARE(zoomAbout(z, 10, QPointF()).m11(), kMaxZoom);
    }
    void fitStopsAtAReadableZoom_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QPointF>("centre");
        // Readable whole: fitted and centred as before.
        QTest::newRow("fits") << QRectF(0, 0, 300, 200) << 400 / 300.0 << QPointF(150, 100);
        // Twelve cards in a row: shown from the left at a readable size, the same free border (a tenth of the
        // view) before the first card, panned for the rest; the short side stays centred.
        QTest::newRow("too wide") << QRectF(0, 0, 12 * 320.0, 86) << kReadableZoom << QPointF(0.4 * 500 / kReadableZoom, 43);
        // The same rule on both axes, starting from the drawing's corner at (100, 200).
        QTest::newRow("too big both ways") << QRectF(100, 200, 5000, 4000) << kReadableZoom
                                           << QPointF(100 + 0.4 * 500 / kReadableZoom, 200 + 0.4 * 400 / kReadableZoom);
        // Without a drawing the zoom is 1 and the centre is half the 500 x 400 view.
        QTest::newRow("nothing") << QRectF() << 1.0 << QPointF(250, 200);
    }
    void fitStopsAtAReadableZoom()
    {
        QFETCH(QRectF, bounds);
        QFETCH(qreal, zoom);
        QFETCH(QPointF, centre);
        const QSizeF viewport(500, 400);
        const ViewFit fit = readableFit(bounds, viewport);
        QCOMPARE(fit.zoom, zoom);
        QCOMPARE(fit.centre, centre);
        QVERIFY(fit.zoom >= kReadableZoom || bounds.isEmpty() || fit.zoom == fitTransform(bounds, viewport).m11());
        if (!bounds.isEmpty()) {
            // The drawing's top-left corner is in view.
            const QRectF seen(fit.centre - QPointF(viewport.width(), viewport.height()) / fit.zoom / 2, viewport / fit.zoom);
            QVERIFY(seen.contains(bounds.topLeft()));
        }
    }

    // Twenty cards added one after another at the same wanted spot (the view's centre): none overlaps another,
    // each keeps the gap, and they stay close to the centre.
    void placementLeavesNoOverlap()
    {
        const QSizeF card(kNodeWidth, nodeHeight(false));
        const QPointF wanted = cardAround(QPointF(600, 400), card);
        QList<QRectF> placed{QRectF(QPointF(500, 380), QSizeF(kNodeWidth, nodeHeight(true)))}; // one already there
        for (int i = 0; i < 20; ++i) {
            // Cards placed earlier are passed in as obstacles, so each round has one more to
            // avoid.
            const QPointF at = freePlace(wanted, placed, card);
            const QRectF r(at, card);
            for (const QRectF& other : placed)
                QVERIFY2(!r.adjusted(-kPlacementGap + 1, -kPlacementGap + 1, kPlacementGap - 1, kPlacementGap - 1).intersects(other),
                         qPrintable(QStringLiteral("card %1").arg(i)));
            // Keeps the search from solving the problem by going far away.
            QVERIFY(QLineF(r.center(), QPointF(600, 400)).length() < 1200);
            placed.append(r);
        }
        // The wanted spot itself when it is free.
        QCOMPARE(freePlace(QPointF(-2000, -2000), placed, card), QPointF(-2000, -2000));
        QCOMPARE(freePlace(wanted, {}, card), wanted);
    }

    void sparkline_data()
    {
        // Points are for a box 80 wide and 16 high. The values are spread evenly over the width
        // and run from y = 15 for the lowest to y = 1 for the highest, one unit clear of the
        // edges.
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("one value draws nothing") << QList<qint64>{5} << QList<QPointF>{};
        // Lowest and highest are the same here, so there is no range to scale by; the line must
        // still come out, at the bottom.
        QTest::newRow("flat line one unit above the bottom") << QList<qint64>{7, 7, 7}
                                                             << QList<QPointF>{{0, 15}, {40, 15}, {80, 15}};
        QTest::newRow("rising") << QList<qint64>{100, 200} << QList<QPointF>{{0, 15}, {80, 1}};
    }
    void sparkline()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(QList<QPointF>, points);
        QCOMPARE(sparklinePoints(values, 80, 16), points);
    }
    void cardSize()
    {
        WorkflowNode n;
        // The position is the card's top-left corner, and the card is 280 wide.
        n.position = {16, 32};
        QCOMPARE(nodeRect(n), QRectF(16, 32, 280, nodeHeight(false)));
        // A latency history makes the card taller, as room is needed for its line.
        n.latencyHistory = {1, 2};
        QVERIFY(nodeRect(n).height() > nodeHeight(false));
        // The handles sit at half the height, 32 + 100 / 2 = 82: the source on the right edge at
        // 16 + 280 = 296, the target on the left edge at 16.
        QCOMPARE(sourceHandle(n.position, 100), QPointF(296, 82));
        QCOMPARE(targetHandle(n.position, 100), QPointF(16, 82));
        // An arrow key moves by one grid step of 16, so a snapped card stays on the grid; a key
        // that is no arrow gives a zero step.
        QCOMPARE(nudgeStep(Qt::Key_Left), QPointF(-16, 0));
        QCOMPARE(nudgeStep(Qt::Key_A), QPointF());
    }
    void badges_data()
    {
        QTest::addColumn<QString>("health");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("border");
        QTest::newRow("healthy") << QStringLiteral("healthy") << QStringLiteral("HEALTHY") << QStringLiteral("#4ae176") << QStringLiteral("#4ae176");
        QTest::newRow("degraded") << QStringLiteral("degraded") << QStringLiteral("DEGRADED") << QStringLiteral("#f59e0b") << QStringLiteral("#f59e0b");
        QTest::newRow("unhealthy") << QStringLiteral("unhealthy") << QStringLiteral("UNHEALTHY") << QStringLiteral("#ffb4ab") << QStringLiteral("#ffb4ab");
        // Here the border differs from the text colour, unlike in the other known states.
        QTest::newRow("unknown") << QStringLiteral("unknown") << QStringLiteral("UNKNOWN") << QStringLiteral("#909097") << QStringLiteral("#45464d");
        QTest::newRow("loading") << QStringLiteral("loading") << QStringLiteral("LOADING") << QStringLiteral("#f59e0b") << QStringLiteral("#f59e0b");
        // A health value that is not recognised is shown just like "unknown", text included.
        QTest::newRow("other") << QStringLiteral("weird") << QStringLiteral("UNKNOWN") << QStringLiteral("#909097") << QStringLiteral("#45464d");
    }
    void badges()
    {
        QFETCH(QString, health);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(QString, border);
        const BadgeStyle s = badgeStyle(health);
        QCOMPARE(s.label, label);
        QCOMPARE(s.colour.name(), colour);
        QCOMPARE(s.border.name(), border);
        QCOMPARE(nodeLabelColour(health).name(), health == u"unhealthy" ? QStringLiteral("#ffb4ab") : QStringLiteral("#dde3eb"));
    }
    void captionsAndLatency()
    {
        QCOMPARE(resourceCaption(QStringLiteral("render_service")), QStringLiteral("RENDER SERVICE"));
        // Only the first underscore becomes a space; later ones stay.
        QCOMPARE(resourceCaption(QStringLiteral("external_api_v2")), QStringLiteral("EXTERNAL API_V2"));
        // Slow begins above 500, so 500 itself is still neutral, and 200 still counts as fast.
        QCOMPARE(cardLatencyColour(501).name(), QStringLiteral("#f59e0b"));
        QCOMPARE(cardLatencyColour(500).name(), QStringLiteral("#c6c6cd"));
        QCOMPARE(cardLatencyColour(200).name(), QStringLiteral("#4ae176"));
        QCOMPARE(cardLatencyText(120), QStringLiteral("120ms"));
    }
    void edgeStrokes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("dashed");
        QTest::addColumn<bool>("pulses");
        // While a connection is healthy its type gives the colour; trouble overrides that. A
        // missing type is drawn like http_call, an unrecognised one in grey.
        QTest::newRow("healthy http") << QStringLiteral("http_call") << QStringLiteral("healthy") << false << QStringLiteral("#818cf8") << false << false;
        QTest::newRow("missing type") << QStringLiteral("") << QStringLiteral("healthy") << false << QStringLiteral("#818cf8") << false << false;
        QTest::newRow("unknown type") << QStringLiteral("carrier_pigeon") << QStringLiteral("healthy") << false << QStringLiteral("#909097") << false << false;
        QTest::newRow("unhealthy") << QStringLiteral("database") << QStringLiteral("unhealthy") << false << QStringLiteral("#ffb4ab") << true << true;
        // Selecting replaces the red, but the dashes and the pulse remain, so the trouble can
        // still be seen.
        QTest::newRow("unhealthy selected keeps dashes") << QStringLiteral("database") << QStringLiteral("unhealthy") << true << QStringLiteral("#f59e0b") << true << true;
        // One colour per state: a degraded connection is the amber of a degraded node.
        QTest::newRow("degraded") << QStringLiteral("auth") << QStringLiteral("degraded") << false << QStringLiteral("#f59e0b") << false << true;
        // Without a status the edge is drawn like a healthy one.
        QTest::newRow("unknown status") << QStringLiteral("data_flow") << QStringLiteral("") << false << QStringLiteral("#46e3b7") << false << false;
    }
    void edgeStrokes()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, selected);
        QFETCH(QString, colour);
        QFETCH(bool, dashed);
        QFETCH(bool, pulses);
        WorkflowEdge e;
        e.connectionType = type;
        e.edgeStatus = status;
        const EdgeStroke s = edgeStroke(e, selected);
        QCOMPARE(s.colour.name(), colour);
        QCOMPARE(s.dashed, dashed);
        QCOMPARE(s.pulses, pulses);
        // A glow is present exactly when the edge pulses.
        QCOMPARE(s.glow.has_value(), pulses);
        // Width and opacity depend on the selection alone, whatever the type or status.
        QCOMPARE(s.width, selected ? 2.5 : 2.0);
        QCOMPARE(s.opacity, selected ? 1.0 : 0.8);
    }
    void arrowsAndPulse()
    {
        QCOMPARE(arrowColour(QStringLiteral("http_call")).name(), QStringLiteral("#818cf8"));
        QCOMPARE(arrowColour(QString()).name(), QStringLiteral("#818cf8"));
        // The fallback for arrows is a different colour from the grey used for the line of an
        // unrecognised type.
        QCOMPARE(arrowColour(QStringLiteral("nope")).name(), QStringLiteral("#bec6e0"));
        // One pulse takes 1500: from 0.6 up to 1.0 at the half and back, so the next one joins
        // without a jump.
        QCOMPARE(edgePulse(0), 0.6);
        QCOMPARE(edgePulse(750), 1.0);
        QCOMPARE(edgePulse(1500), 0.6);
    }
    void labels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("latencies");
        QTest::addColumn<bool>("shown");
        // An int column cannot say "no value", so -1 stands for a latency that is not set.
        QTest::newRow("nothing") << QStringLiteral("") << -1 << -1 << QStringLiteral("") << false;
        // One latency is enough for the text; the missing side is shown as a dash so that the
        // order source / target stays clear.
        QTest::newRow("target only") << QStringLiteral("") << -1 << 120 << QStringLiteral("— / 120ms") << true;
        QTest::newRow("both") << QStringLiteral("API → DB") << 12 << 30 << QStringLiteral("12ms / 30ms") << true;
        QTest::newRow("label only") << QStringLiteral("API → DB") << -1 << -1 << QStringLiteral("") << true;
    }
    void labels()
    {
        QFETCH(QString, label);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, latencies);
        QFETCH(bool, shown);
        WorkflowEdge e;
        e.label = label;
        // With -1 the field is left untouched, so the edge really has no latency.
        if (source >= 0)
            e.sourceLatencyMs = source;
        if (target >= 0)
            e.targetLatencyMs = target;
        const EdgeLabel l = edgeLabel(e);
        QCOMPARE(l.latencies, latencies);
        // The label shows when there is a text or a latency, and stays hidden only when both are
        // missing.
        QCOMPARE(l.shown(), shown);
    }
};

CORVANE_TEST_APPLESS_MAIN(TestCanvasLogic)

} // namespace tst_canvaslogic
#include "tst_canvaslogic.moc"

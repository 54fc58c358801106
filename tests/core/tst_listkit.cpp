// The list kit: the column grid, cut texts and their tooltips, presses found in a row's zones, what a list shows
// for its query's state, the one records model, and the unfolded detail's lifetime, focus and scroll.
#include "core/query/querycache.h"
#include "ui/list/columns.h"
#include "ui/list/elision.h"
#include "ui/list/expandablelist.h"
#include "ui/list/listframe.h"
#include "ui/list/liststate.h"
#include "ui/list/rowdelegate.h"
#include "ui/list/rowlistview.h"
#include "ui/list/rowsmodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "testmain.h"
namespace tst_listkit {

using namespace corvane;

namespace {

// Drives the list kit from plain records up to a live view with an unfolded detail. Records go
// into a RecordsModel, a ZonedDelegate paints them and logs presses, and ListFixture joins both to
// a view and an ExpandableList whose factory makes Detail widgets. The early tests use the column
// grid, delegate, state function or model alone; the later ones go through the fixture. Deletions
// and closes are posted events, so those tests deliver them by hand and check the state before and
// after.
struct Rec {
    QString id;
    QString name;
    bool operator==(const Rec&) const = default;
};

// The name is the id in upper case, so a test can tell which of the two fields a role returned.
QList<Rec> recs(const QStringList& ids)
{
    QList<Rec> out;
    for (const QString& id : ids)
        out.append({id, id.toUpper()});
    return out;
}

// Counts from zero: range(3) gives r0, r1, r2, so in a fresh fixture the number in an id is also
// its row.
QStringList range(int n, const QString& prefix = QStringLiteral("r"))
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(prefix + QString::number(i));
    return out;
}

using Model = RecordsModel<Rec>;

// A row with a button zone (hit 7) overlapping a wider zone (hit 3), and a long name painted in 40 px.
class ZonedDelegate final : public RowDelegate {
public:
    ZonedDelegate() : RowDelegate(30) {}
    // Order decides where zones overlap: x 10 to 19 lies in both, and the button is listed first.
    // So x 15 gives 7 and x 40 gives 3.
    QList<Hit> hits(const QRect& row, const QModelIndex&) const override
    {
        return {{QRect(row.left() + 10, row.top(), 10, row.height()), 7}, {QRect(row.left(), row.top(), 50, row.height()), 3}};
    }
    // Keeps the id rather than the index, since an index goes stale when the model changes.
    // Returning true reports the press as taken.
    bool press(const QModelIndex& index, int part) override
    {
        pressed.append({index.data(RowsModel::IdRole).toString(), part});
        return true;
    }
    QList<std::pair<QString, int>> pressed;

protected:
    // Needs a record row: recordAt gives null for a detail row. The name gets x 60 to 99 and the
    // id x 110 to 509, the boxes that the tooltip test probes.
    void paintRow(QPainter& p, const RowPaint& row, const QModelIndex& index) const override
    {
        const Rec* r = Model::recordAt(index);
        drawElided(p, QRect(row.rect.left() + 60, row.rect.top(), 40, row.rect.height()), Qt::AlignLeft, r->name);
        drawElided(p, QRect(row.rect.left() + 110, row.rect.top(), 400, row.rect.height()), Qt::AlignLeft, r->id);
    }
};

// The time stamp follows hasData: 5000 with data, 0 without. An error can come with data too,
// which is how a failed refresh differs from a failed first read.
QueryState stateOf(QueryStatus status, bool fetching, bool hasData, bool error)
{
    QueryState s;
    s.status = status;
    s.isFetching = fetching;
    s.hasData = hasData;
    s.dataUpdatedAt = hasData ? 5000 : 0;
    if (error)
        s.error = Error{QStringLiteral("refused")};
    return s;
}

// A detail with a field to type in and a close button of its own.
class Detail final : public QWidget {
public:
    // Keeps the close function it is handed in a public member, so tests can call it directly in
    // place of a click, or copy it and call it after the detail has gone.
    explicit Detail(std::function<void()> close) : closeMe(std::move(close))
    {
        auto* l = new QVBoxLayout(this);
        field = new QLineEdit(this);
        l->addWidget(field);
        setMinimumHeight(80);
    }
    std::function<void()> closeMe;
    QLineEdit* field;
};

// Model and delegate are children of window, so they live as long as the fixture. The detail
// factory captures this to count in made, so the fixture must stay where it was built; its QWidget
// member already rules out copying.
struct ListFixture {
    QWidget window;
    Model* model;
    ZonedDelegate* delegate;
    QListView* view;
    ExpandableList* list;
    int made = 0;

    explicit ListFixture(const QStringList& ids)
    {
        model = new Model(&Rec::id, &Rec::name, &window);
        delegate = new ZonedDelegate;
        delegate->setParent(&window);
        // Row heights must not be taken as uniform, because the detail row is as tall as its
        // widget.
        view = makeRowList(model, delegate, &window, {.uniformRows = false});
        view->setGeometry(0, 0, 400, 200);
        // Each call is counted, so a test can tell a kept detail from one made anew in its place.
        list = new ExpandableList(view, model, delegate, [this](const QString&, std::function<void()> close) {
            ++made;
            return new Detail(std::move(close));
        });
        // Filled last, when view and list are already attached to the model.
        model->setItems(recs(ids));
    }
    // The cast holds because the factory makes nothing but Detail; with nothing unfolded it passes
    // null on.
    Detail* detail() const { return static_cast<Detail*>(list->detail()); }
};

} // namespace

} // namespace tst_listkit
// The macro specialises a Qt template and so has to stand at global scope, which is why the
// namespace is closed and reopened around it. The qualified names reach the corvane types through
// the using directive inside tst_listkit.
Q_DECLARE_METATYPE(tst_listkit::ColumnGrid)
Q_DECLARE_METATYPE(tst_listkit::QueryState)
Q_DECLARE_METATYPE(tst_listkit::ListState)
namespace tst_listkit {

class TestListKit : public QObject {
    Q_OBJECT
private slots:
    // In the grid, the numbers after the columns are side padding, gap, action cell width and
    // whether fractions are carried on; in a column, they are share, fixed width and minimum. An
    // action cell adds one rectangle at the end, and a width of 0 adds none.
    void columnRects_data()
    {
        QTest::addColumn<ColumnGrid>("grid");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("rects");
        // 200 less two paddings of 10, two gaps of 5 and the action cell of 20 leaves 150, so 75
        // for each column. The second gap stands before the action cell.
        QTest::newRow("shares, gaps and an action cell at the right end")
            << ColumnGrid{{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}}, 10, 5, 20} << 200
            << QList<QRect>{{10, 0, 75, 30}, {90, 0, 75, 30}, {170, 0, 20, 30}};
        // By share, a would get 50 of 200, below its 60. It is held at 60 and b takes the
        // remaining 140.
        QTest::newRow("a minimum width wins over its share; the others share the rest")
            << ColumnGrid{{{QStringLiteral("a"), 1, 0, 60}, {QStringLiteral("b"), 3}}, 0, 0, 0} << 200
            << QList<QRect>{{0, 0, 60, 30}, {60, 0, 140, 30}};
        // One pass is not enough here. Of 290 px, the shares give 116, 116 and 58; c is raised to
        // 86, which leaves 204, or 102 each. Now a falls below its 110 and is raised as well, so b
        // ends with 94, still above its 80.
        QTest::newRow("minimums that fit beside the action cell hold there")
            << ColumnGrid{{{QStringLiteral("a"), 2, 0, 110}, {QStringLiteral("b"), 2, 0, 80}, {QStringLiteral("c"), 1, 0, 86}},
                          0, 10, 100} << 420
            << QList<QRect>{{0, 0, 110, 30}, {120, 0, 94, 30}, {224, 0, 86, 30}, {320, 0, 100, 30}};
        // The fixed 40 comes off before sharing: 1000 less 48 of padding and 40 leaves 912, split
        // 1 to 2 into 304 and 608.
        QTest::newRow("a fixed column between shared ones")
            << ColumnGrid{{{QStringLiteral("a"), 1}, {QString(), 0, 40}, {QStringLiteral("c"), 2}}, 24, 0, 0, true} << 1000
            << QList<QRect>{{24, 0, 304, 30}, {328, 0, 40, 30}, {368, 0, 608, 30}};
        // Only 130 px are left after the action cell and two gaps, less than the two minimums of
        // 100 together, so the shares decide again: 65 each.
        QTest::newRow("minimums give way before a column runs under the action cell")
            << ColumnGrid{{{QStringLiteral("a"), 1, 0, 100}, {QStringLiteral("b"), 1, 0, 100}}, 0, 10, 50} << 200
            << QList<QRect>{{0, 0, 65, 30}, {75, 0, 65, 30}, {150, 0, 50, 30}};
        // Each column is 66.67 px cut down to 66 and the next starts right after it, so 2 px stay
        // unused at the right end.
        QTest::newRow("whole pixels per column")
            << ColumnGrid{{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 1}}, 0, 0, 0} << 200
            << QList<QRect>{{0, 0, 66, 30}, {66, 0, 66, 30}, {132, 0, 66, 30}};
        // Here the exact position runs on and is cut only for output: the third column starts at
        // 133.33, so at 133 instead of 132. The widths stay 66.
        QTest::newRow("fractions carried on")
            << ColumnGrid{{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}, {QStringLiteral("c"), 1}}, 0, 0, 0, true} << 200
            << QList<QRect>{{0, 0, 66, 30}, {66, 0, 66, 30}, {133, 0, 66, 30}};
        // Paddings of 48 exceed the 30 px row. Both widths stop at 0 while the positions still
        // advance by the gap, from 24 to 36.
        QTest::newRow("a row narrower than its paddings has empty columns, never negative ones")
            << ColumnGrid{{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}, 24, 12, 0} << 30
            << QList<QRect>{{24, 0, 0, 30}, {36, 0, 0, 30}};
    }
    void columnRects()
    {
        QFETCH(ColumnGrid, grid);
        QFETCH(int, width);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(grid.rects(QRect(0, 0, width, 30)), rects);
        // The grid follows the row wherever it stands.
        QList<QRect> moved;
        for (const QRect& r : rects)
            moved.append(r.translated(7, 50));
        QCOMPARE(grid.rects(QRect(7, 50, width, 30)), moved);
    }

    // A cut text is remembered where it stood in its row, and its whole text is the cell's tooltip; a text that
    // fits is not.
    void cutTextsAreTheirCellsTooltips()
    {
        Model model(&Rec::id, &Rec::name);
        model.setItems({{QStringLiteral("short"), QStringLiteral("a much longer name than forty pixels")}});
        ZonedDelegate delegate;
        QImage image(600, 30, QImage::Format_ARGB32);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 600, 30);
        // Painting is what records the cuts, so cutTextAt can answer only after this call.
        delegate.paint(&p, option, model.index(0));
        // x 70 lies in the name's box, x 120 in the id's and x 30 left of both.
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect, QPoint(70, 15)), QStringLiteral("a much longer name than forty pixels"));
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect, QPoint(120, 15)), QString()); // "short" fits
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect, QPoint(30, 15)), QString());
        // Scrolled elsewhere, the same row keeps its cut relative to itself.
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect.translated(0, 90), QPoint(70, 105)),
                 QStringLiteral("a much longer name than forty pixels"));
        // Painted wide enough, nothing is cut any more.
        QImage wide(600, 30, QImage::Format_ARGB32);
        QPainter q(&wide);
        option.rect = QRect(0, 0, 600, 30);
        // The id stays the same, so the second painting has to replace what the first one recorded
        // for this record, not add to it.
        model.setItems({{QStringLiteral("short"), QStringLiteral("ab")}});
        delegate.paint(&q, option, model.index(0));
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect, QPoint(70, 15)), QString());
        // Outside a row's painting nothing is recorded.
        drawElided(q, QRect(0, 0, 5, 10), Qt::AlignLeft, QStringLiteral("not recorded"));
        QCOMPARE(delegate.cutTextAt(model.index(0), option.rect, QPoint(2, 5)), QString());
    }

    // The points lie in a row that spans y 30 to 59, as the test sets it up, so y 40 is inside and
    // only x tells the zones apart.
    void pressesFindTheirZone_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("part"); // -2: not taken
        QTest::newRow("the first zone holding the point") << QPoint(15, 40) << Qt::LeftButton << 7;
        QTest::newRow("a wider zone under it") << QPoint(40, 40) << Qt::LeftButton << 3;
        QTest::newRow("the row outside every zone") << QPoint(300, 40) << Qt::LeftButton << int(RowDelegate::kRow);
        QTest::newRow("another button") << QPoint(15, 40) << Qt::RightButton << -2;
    }
    void pressesFindTheirZone()
    {
        QFETCH(QPoint, at);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, part);
        Model model(&Rec::id);
        model.setItems(recs({QStringLiteral("a"), QStringLiteral("b")}));
        ZonedDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 30, 400, 30);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), button, Qt::NoButton, Qt::NoModifier);
        QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(at), button, button, Qt::NoModifier);
        // The press itself must be declined even over a zone; the delegate acts on the release.
        QVERIFY(!delegate.editorEvent(&pressEvent, &model, option, model.index(1)));
        const bool taken = delegate.editorEvent(&release, &model, option, model.index(1));
        QCOMPARE(taken, part != -2);
        if (part == -2) {
            QVERIFY(delegate.pressed.isEmpty());
            return;
        }
        QCOMPARE(delegate.pressed, (QList<std::pair<QString, int>>{{QStringLiteral("b"), part}}));
        // A detail row is the detail's own: presses on it reach no zone.
        model.setExpanded(QStringLiteral("a"));
        QVERIFY(model.isDetail(model.index(1)));
        QVERIFY(!delegate.editorEvent(&release, &model, option, model.index(1)));
        QCOMPARE(delegate.pressed.size(), 1);
    }

    // Here shown is the number of rows the list has, and quiet selects FirstFailure::SaysNothing.
    // The empty text must match the literal that listStates passes to listState.
    void listStates_data()
    {
        QTest::addColumn<QueryState>("query");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<ListState>("expected");
        const QString none = QStringLiteral("Nothing here");
        QTest::newRow("first read under way") << stateOf(QueryStatus::Pending, true, false, false) << 0 << false
                                              << ListState{true, QString(), false, false, 0};
        QTest::newRow("a refresh keeps the rows") << stateOf(QueryStatus::Success, true, true, false) << 3 << false
                                                  << ListState{false, QString(), false, false, 0};
        QTest::newRow("read, nothing to show") << stateOf(QueryStatus::Success, false, true, false) << 0 << false
                                               << ListState{false, none, false, false, 0};
        QTest::newRow("first read failed, says empty") << stateOf(QueryStatus::Error, false, false, true) << 0 << false
                                                       << ListState{false, none, true, false, 0};
        QTest::newRow("first read failed, leaves it to the failure") << stateOf(QueryStatus::Error, false, false, true) << 0 << true
                                                                    << ListState{false, QString(), true, false, 0};
        // Quiet is set, yet the rows stay: the choice matters only when a first read fails. This
        // is also the one case that expects the time stamp, so the list can tell how old its rows
        // are.
        QTest::newRow("a failed refresh keeps the last rows, stale") << stateOf(QueryStatus::Error, false, true, true) << 2 << true
                                                                     << ListState{false, QString(), true, true, 5000};
    }
    void listStates()
    {
        QFETCH(QueryState, query);
        QFETCH(int, shown);
        QFETCH(bool, quiet);
        QFETCH(ListState, expected);
        const ListState s = listState(query, shown, QStringLiteral("Nothing here"), quiet ? FirstFailure::SaysNothing : FirstFailure::SaysEmpty);
        QCOMPARE(s, expected);
        // The frame shows exactly one of skeleton, empty text and rows (none of them for a quiet failure).
        QWidget parent;
        auto* skeleton = new QWidget(&parent);
        auto* empty = new QLabel(&parent);
        auto* rows = new QWidget(&parent);
        ListStateSwitch states(skeleton, empty, empty, rows);
        states.show(s);
        // isHidden reads each widget's own flag. The parent is never shown, so isVisible would be
        // false for all three.
        QCOMPARE(!skeleton->isHidden(), s.loading);
        QCOMPARE(states.emptyText(), s.emptyText);
        QCOMPARE(!rows->isHidden(), s.rowsShown());
        QVERIFY(int(!skeleton->isHidden()) + int(!empty->isHidden()) + int(!rows->isHidden()) <= 1);
    }

    // Equal rows only repaint; other rows reset the model and keep the unfolding while its record is shown.
    void recordsModelKeepsRowsAndUnfolding()
    {
        Model model(&Rec::id, &Rec::name);
        // Watches every change below and turns inconsistent row counts or signals into test
        // failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        model.setExpanded(QStringLiteral("b"));
        // The rows are now a, b, b's detail, c. Item positions skip the detail, so view row 3 is
        // item 2, and the mapping must hold in both directions.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.detailRow(), 2);
        QCOMPARE(model.itemAt(model.index(3)), 2);
        QCOMPARE(model.indexOfItem(2).row(), 3);
        QCOMPARE(model.index(3).data().toString(), QStringLiteral("C"));
        QVERIFY(model.index(2).data(RowsModel::DetailRole).toBool());
        QVERIFY(model.index(1).data(RowsModel::ExpandedRole).toBool());
        QCOMPARE(Model::recordAt(model.index(2)), nullptr);

        // Attached after the first fill, so the counts cover only the changes that follow.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QList<Rec> renamed = recs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Same ids in the same order with one new name: the case for dataChanged, which leaves
        // indexes and scroll position alone where a reset would not.
        renamed[0].name = QStringLiteral("first");
        model.setItems(renamed);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("first"));
        model.setItems(renamed); // the same again: nothing
        QCOMPARE(changes.size(), 1);

        // Different ids, so a reset. b is still there at row 1, and its detail stays unfolded at
        // row 2.
        model.setItems(recs({QStringLiteral("z"), QStringLiteral("b")}));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.expanded(), QStringLiteral("b"));
        QCOMPARE(model.detailRow(), 2);
        // With b gone the unfolding is dropped too, otherwise rowCount would still count a detail
        // that has no row above it.
        model.setItems(recs({QStringLiteral("z")}));
        QCOMPARE(model.expanded(), QString());
        QCOMPARE(model.rowCount(), 1);
        model.setExpanded(QStringLiteral("unknown"));
        QCOMPARE(model.detailRow(), -1);
    }

    void expandingMakesOneDetailUnderItsRow()
    {
        ListFixture f(range(3));
        QSignalSpy changed(f.list, &ExpandableList::detailChanged);
        f.list->toggle(QStringLiteral("r1"));
        QCOMPARE(f.made, 1);
        QCOMPARE(f.model->detailRow(), 2);
        QVERIFY(f.view->indexWidget(f.model->index(2))->isAncestorOf(f.detail()));
        // The delegate takes the detail row's height from the widget, so the row makes room for
        // whatever was unfolded.
        QCOMPARE(f.delegate->sizeHint({}, f.model->index(2)).height(), f.detail()->sizeHint().height());
        // A QPointer turns null when its widget is deleted, which lets the test tell hidden from
        // deleted.
        QPointer<QWidget> first = f.detail();
        f.list->toggle(QStringLiteral("r2")); // another row: the first detail goes on the next turn
        QCOMPARE(f.made, 2);
        QCOMPARE(f.model->expanded(), QStringLiteral("r2"));
        QVERIFY(first && first->isHidden());
        // Delivers pending deleteLater calls at once, without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        f.list->toggle(QStringLiteral("r2")); // the same row folds it
        QVERIFY(!f.list->detail());
        QCOMPARE(f.model->detailRow(), -1);
        // Four signals for three toggles that change something, so a listener must not count on
        // one signal per toggle.
        QCOMPARE(changed.size(), 4);
        f.list->toggle(QStringLiteral("missing"));
        QVERIFY(!f.list->detail());
    }

    // New rows (a reset) keep the same detail under its row, the scroll position and the focus inside the detail.
    void refreshKeepsDetailFocusAndScroll()
    {
        ListFixture f(range(30));
        f.window.resize(400, 200);
        // Keyboard focus needs an active window; without the wait, hasFocus could be false for
        // reasons that have nothing to do with the refresh.
        f.window.show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.list->toggle(QStringLiteral("r4"));
        QPointer<Detail> detail = f.detail();
        detail->field->setFocus();
        QTest::keyClicks(detail->field, QStringLiteral("typed"));
        f.view->verticalScrollBar()->setValue(90);
        // The extra record moves r4 from row 5 to row 6 of the list counted from one, so its
        // detail goes from index 5 to 6. The ids differ, so the model resets, and on a reset
        // QAbstractItemView lets go of its index widgets; the detail has to be carried over that,
        // with its typed text and focus.
        f.model->setItems(recs(QStringList{QStringLiteral("new")} + range(30)));
        QCOMPARE(f.detail(), detail.data());
        QCOMPARE(f.made, 1);
        QCOMPARE(f.model->detailRow(), 6);
        QVERIFY(f.view->indexWidget(f.model->index(6))->isAncestorOf(detail));
        QVERIFY(detail->isVisible());
        QVERIFY(detail->field->hasFocus());
        QCOMPARE(detail->field->text(), QStringLiteral("typed"));
        QCOMPARE(f.view->verticalScrollBar()->value(), 90);
        // The renewed detail is a new one in the same place.
        f.list->renew();
        QCOMPARE(f.made, 2);
        QVERIFY(f.detail() != detail.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
    }

    // Its row gone, the detail is hidden at once and deleted on the next turn (never inside the data handler).
    void rowDisappearingClosesTheDetailNextTurn()
    {
        ListFixture f(range(3));
        f.list->toggle(QStringLiteral("r1"));
        QPointer<QWidget> detail = f.detail();
        // Attached after unfolding, so the single signal counted is the one for the closing.
        QSignalSpy changed(f.list, &ExpandableList::detailChanged);
        f.model->setItems(recs({QStringLiteral("r0"), QStringLiteral("r2")}));
        QVERIFY(!f.list->detail());
        QCOMPARE(changed.size(), 1);
        // Still alive right after setItems: deleting it here would pull a widget away while the
        // model's change is being handled.
        QVERIFY(detail);
        QVERIFY(detail->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
    }

    // The detail's own close folds it on the next turn, after the click that asked.
    void closingFromTheDetailIsQueued()
    {
        ListFixture f(range(3));
        f.list->toggle(QStringLiteral("r0"));
        QPointer<Detail> detail = f.detail();
        detail->closeMe();
        // The call has only posted the closing. Folding at once could destroy the detail, and
        // closeMe with it, while its own code is still running.
        QCOMPARE(f.list->detail(), detail.data());
        // Queued calls arrive as MetaCall events, so this delivers the close but not yet the
        // deletion, which is a DeferredDelete event.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QVERIFY(!f.list->detail());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!detail);
        // A close left over from a detail folded meanwhile touches nothing.
        f.list->toggle(QStringLiteral("r1"));
        // Copied out, because the member goes away with its detail. The close belongs to r1's
        // detail, so it must not fold r2, which is open when it is delivered.
        const std::function<void()> stale = f.detail()->closeMe;
        f.list->toggle(QStringLiteral("r2"));
        stale();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(f.model->expanded(), QStringLiteral("r2"));
    }

    // The list goes while a close is on its way and while a detail's close is still held elsewhere.
    void ownerDestroyed()
    {
        // Declared outside the block so that it outlives the fixture and can still be called
        // afterwards.
        std::function<void()> held;
        {
            ListFixture f(range(3));
            f.list->toggle(QStringLiteral("r0"));
            held = f.detail()->closeMe;
            // Leaves a close in the event queue while the fixture is torn down.
            held(); // queued, then the list goes
        }
        // Called with list, view and model all gone. There is nothing left to compare: the test
        // passes if this call and the delivery of the remaining events touch no destroyed object.
        held();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

CORVANE_TEST_MAIN(TestListKit)

} // namespace tst_listkit
#include "tst_listkit.moc"

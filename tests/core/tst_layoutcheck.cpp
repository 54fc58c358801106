// The layout check names what a person would see as broken, and only that: overlapping or protruding widgets,
// one-line texts cut without an ellipsis, squeezed buttons, sideways scrolling.
#include "ui/layoutcheck.h"
#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

#include "testmain.h"
namespace tst_layoutcheck {

using namespace corvane;

// Runs one small layout per data row and asks layoutProblems what it finds wrong with it. The data
// function pairs a layout name with the start of the expected report; the test builds that layout
// in a 300 by 100 root inside a shown window, then compares. A layout must be on screen before it
// is checked, since child geometry is only final once the layout has run.
class TestLayoutCheck : public QObject {
    Q_OBJECT
private slots:
    void namesWhatIsBroken_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("problem"); // the start of the one problem expected; empty: none
        QTest::newRow("a row that fits") << "fits" << "";
        QTest::newRow("a label too narrow for its text") << "cut" << "cut text";
        QTest::newRow("the same text in an eliding label") << "elided" << "";
        QTest::newRow("a button narrower than its words") << "squeezed" << "squeezed button";
        QTest::newRow("a page wider than its scroll area") << "sideways" << "sideways scrolling";
        QTest::newRow("siblings placed on each other") << "overlap" << "overlap";
    }
    void namesWhatIsBroken()
    {
        QFETCH(QString, what);
        QFETCH(QString, problem);
        QWidget window; // without a layout of its own: the offscreen platform warns about a top level with one
        window.resize(300, 100);
        // Declared after window so that it is destroyed first; a stack widget must leave its
        // parent before the parent deletes its children.
        QWidget root(&window);
        root.setGeometry(0, 0, 300, 100);
        auto* row = new QHBoxLayout(&root);
        const QString longText = QStringLiteral("A text far too long for the little room it is given here");
        if (what == u"fits") {
            row->addWidget(new QLabel(QStringLiteral("Short"), &root));
            row->addWidget(new QPushButton(QStringLiteral("Go"), &root));
        } else if (what == u"cut" || what == u"elided") {
            QLabel* label = what == u"cut" ? new QLabel(longText, &root) : makeElidedLabel(longText, 13, QFont::Normal, Qt::white, &root);
            label->setMinimumWidth(0);
            // Ignored makes the layout disregard the text's width hints, so the label can shrink
            // below its words. A zero minimum alone would still leave the minimum size hint as a
            // floor.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(label);
            row->addWidget(new QPushButton(QStringLiteral("Go"), &root));
        } else if (what == u"squeezed") {
            auto* b = new QPushButton(longText, &root);
            b->setMinimumWidth(0);
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(b);
        } else if (what == u"sideways") {
            auto* scroll = new QScrollArea(&root);
            auto* wide = new QWidget;
            wide->setMinimumWidth(900);
            scroll->setWidget(wide);
            // Resizable fits the page to the viewport, but never below its 900 px minimum, so in a
            // 300 px root it must scroll sideways.
            scroll->setWidgetResizable(true);
            row->addWidget(scroll);
        } else {
            auto* a = new QWidget(&root);
            auto* b = new QWidget(&root);
            row->addWidget(a);
            row->addWidget(b);
            // Shown early so that the layout places both widgets first; a geometry set before that
            // would be overwritten. The shift by 10 leaves only the left 10 px of a uncovered.
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            b->setGeometry(a->geometry().translated(10, 0)); // moved by hand over its neighbour
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList problems = layoutProblems(&root);
        if (problem.isEmpty()) {
            QCOMPARE(problems, QStringList());
            return;
        }
        // Exactly one report: a second one for the same flaw fails too, and first() needs a
        // non-empty list.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
    }
};

CORVANE_TEST_MAIN(TestLayoutCheck)

} // namespace tst_layoutcheck
#include "tst_layoutcheck.moc"

/*
 * Runs the workflow list and the editor with its panels through clicks, key strokes and direct
 * calls, then checks both the widgets and the workflow store behind them. Each test builds its own
 * fixture, fills the store, calls open() to create the view and then acts on it. The active
 * workflow id decides what is on screen: an id that names a workflow shows its editor, none shows
 * the list. Store changes reach many widgets only after due work has run, so tests call settle()
 * or time.runDue() between an action and the check. Time is the fixture's clock, moved by
 * advance(), so delays are tested to the millisecond without waiting.
 */
#include "ui/button.h"
#include "ui/popups.h"
#include "topology/canvasgeometry.h"
#include "topology/views/dialogs.h"
#include "topology/views/sidepanels.h"
#include "topology/views/panelparts.h"
#include "topology/views/resourcelibrary.h"
#include "topology/views/settingsdrawer.h"
#include "topology/views/sceneitems.h"
#include "topology/views/topologycanvas.h"
#include "topology/views/topologyscene.h"
#include "topology/views/workflowlist.h"
#include "topologyfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QRegularExpression>
#include <QtTest>

#include "testmain.h"
namespace tst_topologyscreens {

using namespace corvane;
using namespace corvane::test;

namespace {
// Adds the view under test to the shared fixture. The store, poller, storage, clock, prompts and
// host window come from the base, so a test can prepare or break them before the view exists.
struct Screens : TopologyFixture {
    // Null until open() is called. editor(), list() and the helpers built on them dereference it,
    // so open() has to come first. As a member of the derived struct it is destroyed before the
    // base fixture's objects that it works on.
    std::unique_ptr<TopologyView> view;

    // Builds the view over whatever the store holds at this moment, so workflows meant to be there
    // from the start are created earlier. It is given the window's full size and shown, and
    // pending events are processed, because focus, visibility and width checks need a laid out,
    // visible widget.
    TopologyView& open()
    {
        view = std::make_unique<TopologyView>(ui, topology, &window);
        view->setGeometry(window.rect());
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    // Null while the list is showing, which is how tests tell which screen is up. The pointer
    // should be asked for again after the active workflow changes, since the editor goes away with
    // it.
    EditorScreen* editor() const { return view->editor(); }
    WorkflowList* list() const { return view->list(); }
    // Brings the screens to rest after an action. Due work runs first because it may call
    // deleteLater(); the deferred deletes are then delivered by hand, as a test function is not
    // running the event loop that would normally do it. Without the second step closed menus,
    // dialogs and editors could still be found.
    void settle()
    {
        time.runDue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A workflow "Prod" of one node, open in the editor with its settings drawer shown.
    SettingsDrawer* openDrawerOnOneNode(QString& id)
    {
        // Creating a workflow also makes it the active one, so the view built by open() starts in
        // the editor and not in the list. The id goes back through the parameter because the
        // return value is the drawer.
        id = workflows->createWorkflow(QStringLiteral("Prod"));
        addNode(id, QStringLiteral("A"), {});
        open();
        editor()->openSettings();
        return editor()->settings();
    }
    // Answers the confirmation now on screen, true for yes, and lets the result take effect.
    // QVERIFY returns only from this helper: with no dialog open the failure is recorded, but the
    // calling test goes on with its next line.
    void answer(bool confirm)
    {
        QVERIFY(ui.popups.currentDialog());
        ui.popups.currentDialog()->resolve(confirm);
        settle();
    }
};

// Makes a resource whose type is the provider plus "_service": entry("render", "srv-1", "API") has
// the type "render_service". The two optional fields stay empty. Entries made from the same
// arguments compare equal, which the drag data check relies on.
ResourceEntry entry(const char* provider, const char* id, const char* name)
{
    return {QString::fromLatin1(provider), QString::fromLatin1(provider) + QStringLiteral("_service"), QString::fromLatin1(id),
            QString::fromLatin1(name), std::nullopt, std::nullopt};
}
} // namespace

// Each slot is one test with its own Screens, so stored workflows, toasts and clock time do not
// carry over. QVERIFY and QCOMPARE leave the slot at the first failure. The class is declared in a
// .cpp file, which is why the moc output is included at the end.
class TestTopologyScreens : public QObject {
    Q_OBJECT
private slots:
    // Goes from an empty store through the create dialog into the editor and back. The name is
    // trimmed before it is judged and stored, so three blanks count as no name and "  Prod "
    // becomes "Prod".
    void emptyListThenCreate()
    {
        Screens f;
        f.open();
        QVERIFY(f.list()->emptyStateShown());
        QVERIFY(!f.editor());
        f.list()->emptyButton()->click();
        CreateWorkflowDialog* dialog = f.list()->createDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->nameField()->hasFocus());
        // Blanks only: nothing happens and the dialog stays.
        dialog->nameField()->setText(QStringLiteral("   "));
        dialog->createButton()->click();
        QVERIFY(f.workflows->workflows().isEmpty());
        QVERIFY(f.list()->createDialog());
        dialog->nameField()->setText(QStringLiteral("  Prod "));
        dialog->descriptionField()->setPlainText(QStringLiteral("  "));
        // Return in the name field does the same as the create button. The description holds
        // blanks only and must be stored as no description, not as an empty or blank text.
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        f.settle();
        QCOMPARE(f.workflows->workflows().size(), 1);
        QCOMPARE(f.workflows->workflows().first().name, QStringLiteral("Prod"));
        QVERIFY(!f.workflows->workflows().first().description);
        QVERIFY(!f.list()->createDialog());
        // The editor opens at once; back shows the list with the card.
        QVERIFY(f.editor());
        f.editor()->topButton(QStringLiteral("Volver"))->click();
        f.settle();
        QVERIFY(!f.editor());
        QCOMPARE(f.list()->cards().size(), 1);
        QCOMPARE(f.list()->cards().first()->nameText(), QStringLiteral("Prod"));
    }
    // Checks what a card derives from its nodes: how many, which providers and how healthy. The
    // active workflow is cleared before opening, because the last one created would otherwise open
    // in the editor.
    void cardsSumUpTheirWorkflow()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        for (const char* n : {"a", "b", "c"})
            f.workflows->updateNodeHealth(id, f.addNode(id, QString::fromLatin1(n), {}, QStringLiteral("vercel")),
                                          QStringLiteral("healthy"), 40, QStringLiteral("x"));
        const QString r = f.addNode(id, QStringLiteral("r"), {}, QStringLiteral("render"));
        f.workflows->updateNodeHealth(id, r, QStringLiteral("degraded"), 700, QStringLiteral("x"));
        // A second workflow whose single node has the health "unknown". Its card must show no
        // health text, so unknown nodes are left out of the summary instead of being counted as a
        // state of their own.
        const QString empty = f.workflows->createWorkflow(QStringLiteral("Empty"));
        f.addNode(empty, QStringLiteral("x"), {});
        f.workflows->updateNodeHealth(empty, f.w(empty).nodes[0].id, QStringLiteral("unknown"), std::nullopt, QStringLiteral("x"));
        f.workflows->setActiveWorkflow(std::nullopt);
        f.open();
        WorkflowCard* card = f.list()->card(id);
        QCOMPARE(card->servicesText(), QStringLiteral("4 servicios"));
        // One dot for each distinct provider: three vercel nodes and one render node give two
        // dots, with vercel, added first, in front.
        QCOMPARE(card->providerDots(), (QStringList{QStringLiteral("vercel"), QStringLiteral("render")}));
        QCOMPARE(card->healthText(), QStringLiteral("3 healthy, 1 degraded"));
        // Nodes and no alert that can reach anyone: the card says so, with the switch that turns them on.
        QVERIFY(card->alertsOffShown());
        card->alertsOnButton()->click();
        QVERIFY(f.w(id).settings.alertsEnabled);
        f.settle();
        QVERIFY(!f.list()->card(id)->alertsOffShown());
        // Read through the pointer taken before the alerts were switched on. The card therefore
        // has to be updated in place: if a store change replaced it, settle() would have deleted
        // the object this line and the later click use.
        QCOMPARE(card->updatedText(), QStringLiteral("Actualizado just now"));
        QCOMPARE(f.list()->card(empty)->healthText(), QString());
        // A fourth column would need at least 4 × 320 = 1280, more than the window has.
        QCOMPARE(f.list()->columns(), 3); // 1200 wide: three cards of at least 320
        // The click lands on the card body, away from the alerts button, and opens the workflow by
        // making it active.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(f.workflows->activeWorkflowId(), std::optional<QString>(id));
        QVERIFY(f.editor());
    }
    void cardMenuRenameDuplicateDelete()
    {
        Screens f;
        const QString a = f.workflows->createWorkflow(QStringLiteral("Prod"));
        const QString b = f.workflows->createWorkflow(QStringLiteral("Other"));
        f.workflows->setActiveWorkflow(std::nullopt);
        f.open();
        // Two minutes pass so that a new updatedAt would differ from the old one. Without this the
        // comparison below would hold even if the rename had stamped the workflow again.
        f.time.advance(120000);
        // Renaming to the same name keeps updatedAt; blanks are refused.
        const QString updated = f.w(a).updatedAt;
        for (const char* typed : {"Prod", "   "}) {
            // The menu is opened anew for each typed name. "Renombrar" does not close it but turns
            // it into a name field, which must come up focused and filled with the current name.
            f.list()->openMenu(a, QPoint(100, 100));
            f.list()->menu()->entry(QStringLiteral("Renombrar"))->click();
            QLineEdit* field = f.list()->menu()->renameField();
            QVERIFY(field);
            QCOMPARE(QApplication::focusWidget(), field);
            QCOMPARE(field->text(), QStringLiteral("Prod"));
            field->setText(QString::fromLatin1(typed));
            QTest::keyClick(field, Qt::Key_Return);
            f.settle();
            QCOMPARE(f.w(a).name, QStringLiteral("Prod"));
            QCOMPARE(f.w(a).updatedAt, updated);
        }
        f.list()->openMenu(a, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Renombrar"))->click();
        f.list()->menu()->renameField()->setText(QStringLiteral(" Live "));
        QTest::keyClick(f.list()->menu()->renameField(), Qt::Key_Return);
        f.settle();
        QCOMPARE(f.w(a).name, QStringLiteral("Live"));
        QCOMPARE(f.list()->card(a)->nameText(), QStringLiteral("Live"));
        // Escape closes without change.
        f.list()->openMenu(a, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Renombrar"))->click();
        f.list()->menu()->renameField()->setText(QStringLiteral("Nope"));
        // Escape goes to the menu itself and not to the field, so the menu has to handle the key.
        // The typed "Nope" is dropped with it.
        QTest::keyClick(f.list()->menu(), Qt::Key_Escape);
        f.settle();
        QVERIFY(!f.list()->menu());
        QCOMPARE(f.w(a).name, QStringLiteral("Live"));

        f.list()->openMenu(a, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Duplicar"))->click();
        f.settle();
        QCOMPARE(f.workflows->workflows().size(), 3);
        // The copy is appended at the end and takes the current name, "Live", not the one the
        // workflow was created with.
        QCOMPARE(f.workflows->workflows().last().name, QStringLiteral("Live (copia)"));
        QCOMPARE(f.list()->cards().size(), 3);

        // Deleting asks first; cancelling keeps it.
        f.list()->openMenu(b, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Eliminar"))->click();
        // Only makes sure the confirmation carries some label; the wording is not checked.
        QCOMPARE(f.ui.popups.currentDialog()->findChild<QLabel*>() != nullptr, true);
        f.answer(false);
        QVERIFY(f.workflows->workflow(b));
        f.list()->openMenu(b, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Eliminar"))->click();
        f.answer(true);
        QVERIFY(!f.workflows->workflow(b));
        // The store has dropped the workflow by now, but the cards are counted only after another
        // 300 ms of clock time and a settle(). Three workflows less the deleted one leave "Live"
        // and its copy.
        f.time.advance(300);
        f.settle();
        QCOMPARE(f.list()->cards().size(), 2);
        // "Abrir" opens.
        f.list()->openMenu(a, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Abrir"))->click();
        QCOMPARE(f.workflows->activeWorkflowId(), std::optional<QString>(a));
    }
    // Exports from the card menu and reads the written file back. Only the shape is checked: the
    // id, a list of nodes and an object of settings.
    void jsonExportThroughTheSaveDialog()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.workflows->setActiveWorkflow(std::nullopt);
        f.open();
        // Set before the export, because the fixture's prompts answer with this path instead of
        // showing a save dialog. The name the screen proposes is recorded in suggestedNames.
        f.savePath = f.dir.filePath(QStringLiteral("w.json"));
        f.list()->openMenu(id, QPoint(100, 100));
        f.list()->menu()->entry(QStringLiteral("Exportar JSON"))->click();
        QCOMPARE(f.suggestedNames, QStringList{QStringLiteral("workflow-") + id + QStringLiteral(".json")});
        QFile file(f.savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(o.value(QStringLiteral("id")).toString(), id);
        QVERIFY(o.value(QStringLiteral("nodes")).isArray());
        QVERIFY(o.value(QStringLiteral("settings")).isObject());
    }
    void lastOpenWorkflowReopensAfterRestart()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        // A restart is played by destroying the store and building another over the same storage.
        // From here on f.workflows is null, so helpers such as f.w() and f.addNode(), which take
        // workflows from the fixture, are not used again in this test.
        f.workflows.reset(); // the pending write happens as the store goes
        auto again = std::make_unique<WorkflowStore>(f.storage, f.time, f.time);
        HealthPoller poller(*again, f.store, f.gateway, f.time, f.time);
        // The view is built by hand because open() would hand over the fixture's own topology, not
        // the new store. Locals are destroyed in reverse order, so the view goes before the
        // context, the poller and the store it works on.
        TopologyContext context{*again, poller, f.resources, f.prompts()};
        TopologyView view(f.ui, context, &f.window);
        QVERIFY(view.editor());
        QCOMPARE(view.editor()->workflowId(), id);
        // Restoring the editor must also tell the poller which workflow is open, or the screen
        // would be back without its health checks.
        QCOMPARE(poller.openWorkflow(), std::optional<QString>(id));
        // A saved active id that names nothing shows the list.
        again->deleteWorkflow(id);
        // Set after the deletion, so the view gets an active id that is neither empty nor known to
        // the store. It must fall back to the list and not build an editor for it.
        again->setActiveWorkflow(QStringLiteral("gone"));
        QVERIFY(!view.editor());
    }
    // A saved text that cannot be parsed is reported by a toast in the first view, and not again
    // by a second view on the same store.
    void unreadableSavedWorkflowsAreToldOnce()
    {
        Screens f;
        f.storage.setItem(WorkflowStore::storageKey(), QStringLiteral("{broken"));
        // Registered before the store is built, since the warning comes while it reads the
        // storage. QTest also fails the test if an announced message never arrives, so this line
        // checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saved workflows do not match the saved form")));
        auto store = std::make_unique<WorkflowStore>(f.storage, f.time, f.time);
        HealthPoller poller(*store, f.store, f.gateway, f.time, f.time);
        TopologyContext context{*store, poller, f.resources, f.prompts()};
        {
            TopologyView view(f.ui, context, &f.window);
            QVERIFY(f.ui.popups.currentToast());
            QCOMPARE(f.ui.popups.currentToast()->title(), QStringLiteral("Workflows guardados ilegibles"));
        }
        // The toast belongs to the shared popups and can outlive the first view. It is closed here
        // so that one seen afterwards could come only from the second view.
        f.ui.popups.closeCurrent();
        TopologyView again(f.ui, context, &f.window);
        QVERIFY(!f.ui.popups.currentToast());
    }
    // The poller works for the open workflow only: the editor registers it and starts the timer,
    // and leaving the editor undoes both.
    void editorRunsThePollingWhileItIsOpen()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        QCOMPARE(f.poller.openWorkflow(), std::optional<QString>(id));
        QVERIFY(f.poller.timerActive());
        // Taken before the click, because opening may already have started passes. One press of
        // "Refresh" must add exactly one.
        const quint64 passes = f.poller.passesStarted();
        f.editor()->topButton(QStringLiteral("Refresh"))->click();
        QCOMPARE(f.editor()->refreshCount(), 1);
        QCOMPARE(f.poller.passesStarted(), passes + 1);
        f.editor()->topButton(QStringLiteral("Volver"))->click();
        f.settle();
        QVERIFY(!f.poller.openWorkflow());
        QVERIFY(!f.poller.timerActive());
    }
    void saveShowsItsSavedState()
    {
        Screens f;
        f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        // Removes what earlier saves may have written. If the key is back right after the click,
        // the button saved at once and did not just schedule a save.
        f.storage.items.remove(WorkflowStore::storageKey());
        f.editor()->topButton(QStringLiteral("Guardar"))->click();
        QVERIFY(f.storage.items.contains(WorkflowStore::storageKey()));
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Guardado"));
        // The confirmation lasts 1500 ms: it must still be there at 1499 and be gone one
        // millisecond later.
        f.time.advance(1499);
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Guardado"));
        f.time.advance(1);
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Guardar"));
        // Gone before the reset fires: nothing runs into it.
        f.editor()->save();
        f.workflows->setActiveWorkflow(std::nullopt);
        f.settle();
        // Moves past the 1500 ms reset started by the second save, whose editor no longer exists.
        // There is nothing to compare; the test passes if the late callback touches no deleted
        // widget.
        f.time.advance(2000);
    }
    // "Guardado" only when the write happened; a refused one keeps the mark and says why, the automatic save's too.
    void aFailedSaveKeepsTheUnsavedMark()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        f.storage.refuseWrites = true;
        f.editor()->topButton(QStringLiteral("Guardar"))->click();
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Sin guardar"));
        // The reason comes from the storage and is shown both in the button's tooltip and as the
        // toast's body.
        QVERIFY(f.editor()->topButton(QStringLiteral("Guardar"))->toolTip().endsWith(QStringLiteral("No space left on device")));
        QVERIFY(f.ui.popups.currentToast());
        QCOMPARE(f.ui.popups.currentToast()->title(), QStringLiteral("No se pudo guardar"));
        QCOMPARE(f.ui.popups.currentToast()->body(), QStringLiteral("No space left on device"));
        // Well beyond the 1500 ms after which "Guardado" reverts, to show that the unsaved mark is
        // not on that timer. Only a write that succeeds clears it.
        f.time.advance(5000);
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Sin guardar"));
        // Room again: the next automatic save clears the mark.
        f.storage.refuseWrites = false;
        // The rename is there to make a change, which schedules an automatic save; kSaveDelayMs
        // later it runs. A successful automatic save returns the button to "Guardar", while
        // "Guardado" is the reply to a click.
        f.workflows->renameWorkflow(id, QStringLiteral("Prod 2"));
        f.time.advance(WorkflowStore::kSaveDelayMs);
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Guardar"));
        // An automatic save that fails shows the mark without a click.
        f.storage.refuseWrites = true;
        f.workflows->renameWorkflow(id, QStringLiteral("Prod 3"));
        f.time.advance(WorkflowStore::kSaveDelayMs);
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Sin guardar"));
        f.storage.refuseWrites = false;
        f.editor()->topButton(QStringLiteral("Guardar"))->click();
        QCOMPARE(f.editor()->saveText(), QStringLiteral("Guardado"));
    }

    void helpOpensOnceOnFirstUse()
    {
        Screens f;
        // The help opens by itself while this key is missing from storage, so removing it makes
        // this a first use. Showing the help stores "true" at once, before the user has closed it.
        f.storage.removeItem(EditorScreen::onboardingKey());
        const QString a = f.workflows->createWorkflow(QStringLiteral("A"));
        f.open();
        QVERIFY(f.editor()->help());
        QCOMPARE(f.storage.getItem(EditorScreen::onboardingKey()), std::optional<QString>(QStringLiteral("true")));
        f.editor()->help()->doneButton()->click();
        f.settle();
        QVERIFY(!f.editor()->help());
        // Creating "B" makes it the open workflow. Its editor must not show the help again, since
        // the key is per storage and not per workflow. The "Ayuda" button still opens it on
        // request.
        f.workflows->createWorkflow(QStringLiteral("B"));
        f.settle();
        QVERIFY(f.editor());
        QVERIFY(!f.editor()->help());
        f.editor()->topButton(QStringLiteral("Ayuda"))->click();
        QVERIFY(f.editor()->help());
        Q_UNUSED(a);
    }
    // Covers the editor's own name field. Same name, blank name and Escape must leave the workflow
    // untouched, and a real rename must be one undoable step.
    void renameInTheTopBar()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        // Time has to move on before updatedAt is compared, or a needless new stamp would equal
        // the old one and go unnoticed.
        f.time.advance(120000);
        const QString updated = f.w(id).updatedAt;
        EditorScreen* e = f.editor();
        for (const char* typed : {"Prod", "  "}) {
            e->startRename();
            QVERIFY(e->renameField()->hasFocus());
            e->renameField()->setText(QString::fromLatin1(typed));
            QTest::keyClick(e->renameField(), Qt::Key_Return);
            QCOMPARE(f.w(id).name, QStringLiteral("Prod"));
            QCOMPARE(f.w(id).updatedAt, updated);
        }
        e->startRename();
        e->renameField()->setText(QStringLiteral("Nope"));
        QTest::keyClick(e->renameField(), Qt::Key_Escape);
        QCOMPARE(f.w(id).name, QStringLiteral("Prod"));
        QVERIFY(e->renameField()->isHidden() || !e->renameField()->isVisible());
        e->startRename();
        e->renameField()->setText(QStringLiteral("Live"));
        e->topButton(QStringLiteral("Volver"));
        QTest::keyClick(e->renameField(), Qt::Key_Return);
        // The top bar label follows the store through scheduled work, so it is read only after
        // that has run.
        f.time.runDue();
        QCOMPARE(f.w(id).name, QStringLiteral("Live"));
        QCOMPARE(e->nameText(), QStringLiteral("Live"));
        // Undo gives the name and the age back.
        e->undoStack().undo();
        // The undo restores updatedAt along with the name: it brings back the value from before
        // the rename and does not stamp the undo itself as a change.
        QCOMPARE(f.w(id).name, QStringLiteral("Prod"));
        QCOMPARE(f.w(id).updatedAt, updated);
    }
    void editorMenu()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        f.editor()->openMenu();
        QStringList texts;
        // Collects the buttons from the menu's box only. The comparison fixes their order as well
        // as their texts, so adding or moving an entry means changing this list.
        for (auto* b : f.editor()->menu()->box()->findChildren<QAbstractButton*>())
            texts << b->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Renombrar"), QStringLiteral("Exportar JSON"), QStringLiteral("Duplicar"),
                                     QStringLiteral("Ajustes"), QStringLiteral("Eliminar")}));
        // A press outside the box closes it.
        QTest::mousePress(f.editor()->menu(), Qt::LeftButton, {}, QPoint(5, 700));
        f.settle();
        QVERIFY(!f.editor()->menu());
        f.editor()->openMenu();
        f.editor()->menu()->entry(QStringLiteral("Duplicar"))->click();
        f.settle();
        QCOMPARE(f.workflows->workflows().size(), 2);
        // Unlike creating a workflow, duplicating one leaves the active id alone, so the editor
        // stays on the original.
        QCOMPARE(f.editor()->workflowId(), id);
        f.editor()->openMenu();
        f.editor()->menu()->entry(QStringLiteral("Eliminar"))->click();
        f.answer(false);
        QVERIFY(f.workflows->workflow(id));
        QVERIFY(f.editor());
        f.editor()->openMenu();
        f.editor()->menu()->entry(QStringLiteral("Eliminar"))->click();
        f.answer(true);
        QVERIFY(!f.workflows->workflow(id));
        QVERIFY(!f.editor());
        // Deleting the open workflow also clears the active id. The one card left in the list is
        // the duplicate made above.
        QVERIFY(!f.workflows->activeWorkflowId());
        QCOMPARE(f.list()->cards().size(), 1);
    }
    // The confirmation lives in the shared popups and not in the editor, so it can stay open after
    // the editor is gone. A yes given then must neither delete the workflow nor reach into the
    // destroyed editor.
    void editorGoneWhileTheConfirmationIsOpen()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        f.editor()->confirmDelete();
        f.workflows->setActiveWorkflow(std::nullopt);
        f.settle();
        QVERIFY(!f.editor());
        f.answer(true);
        QVERIFY(f.workflows->workflow(id));
    }
    void sidePanelsToggle()
    {
        Screens f;
        f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        EditorScreen* e = f.editor();
        QVERIFY(e->sidePanelsShown());
        // Only the relation matters: hiding the side panels must give their room to the canvas,
        // whatever the exact width is.
        const int wide = e->canvas()->width();
        e->topButton(QStringLiteral("Paneles"))->click();
        QVERIFY(!e->sidePanelsShown());
        QVERIFY(e->library()->isHidden());
        QCOMPARE(e->topButton(QStringLiteral("Paneles"))->iconName(), QStringLiteral("minimize-2"));
        // Lets the layout run. Until then the canvas still has its old width and the comparison
        // would fail although the panels are hidden.
        QCoreApplication::processEvents();
        QVERIFY(e->canvas()->width() > wide);
        e->topButton(QStringLiteral("Paneles"))->click();
        QVERIFY(!e->library()->isHidden());
    }
    void libraryListsFiltersAndDims()
    {
        Screens f;
        // Three resources from two providers, which gives three rows under two group titles.
        // "srv-1" comes first and is the one added below.
        f.resources.setEntries({entry("render", "srv-1", "API"), entry("render", "srv-2", "worker"), entry("vercel", "prj", "web")});
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        ResourceLibrary* lib = f.editor()->library();
        QCOMPARE(lib->groupTitles(), (QStringList{QStringLiteral("render"), QStringLiteral("vercel")}));
        QCOMPARE(lib->rows().size(), 3);
        // A click adds the node in the middle of the view; the entry then dims and cannot be added again.
        QTest::mouseClick(lib->rows().first(), Qt::LeftButton);
        f.time.runDue();
        QCOMPARE(f.w(id).nodes.size(), 1);
        // The position is checked by geometry: the new node's rectangle has to contain the centre
        // of the visible part of the canvas, so the user sees it without scrolling.
        const QRectF card = canvas::nodeRect(f.w(id).nodes.first());
        QVERIFY(card.contains(f.editor()->canvas()->view()->centre()));
        // The rows are fetched again after the update and not kept from before, as the list may
        // have rebuilt them.
        ResourceRow* used = lib->rows().first();
        QVERIFY(used->isUsed());
        QTest::mouseClick(used, Qt::LeftButton);
        QCOMPARE(f.w(id).nodes.size(), 1);
        // The drag data is the entry as JSON text.
        std::unique_ptr<QMimeData> data(lib->rows().last()->dragData());
        QCOMPARE(library::fromPayload(data->text()), std::optional<ResourceEntry>(entry("vercel", "prj", "web")));
        // The filter ignores case and matches inside the name: "WoRK" finds "worker" and leaves
        // out "API" and "web".
        lib->searchField()->setText(QStringLiteral("WoRK"));
        QCOMPARE(lib->rows().size(), 1);
        lib->searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(lib->emptyText(), QStringLiteral("No resources match your filter."));
        lib->searchField()->clear();
        // Folding "render" hides its two rows, leaving one of three, but its title stays so that
        // the group can be opened again.
        lib->toggleGroup(QStringLiteral("render"));
        QCOMPARE(lib->rows().size(), 1);
        QCOMPARE(lib->groupTitles().size(), 2);
        // Undoing the add makes the entry available again.
        f.editor()->undoStack().undo();
        f.time.runDue();
        // The group is unfolded once more, since the row whose state is checked belongs to it.
        lib->toggleGroup(QStringLiteral("render"));
        QVERIFY(!lib->rows().first()->isUsed());
    }
    // With no resources to list, the library still offers an outside address and a repository as
    // ways to add something.
    void libraryWithoutProvidersAndOutsideAddresses()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        ResourceLibrary* lib = f.editor()->library();
        QCOMPARE(lib->emptyText(), QStringLiteral("Connect services to see resources."));
        QVERIFY(lib->externalButton()->isVisibleTo(lib));
        QVERIFY(lib->repositoryButton()->isVisibleTo(lib));
        QCOMPARE(lib->repositoryButton()->text(), QStringLiteral("GitHub — Agregar repo"));
        lib->repositoryButton()->click();
        QCOMPARE(lib->repositoryHint(), QStringLiteral("Conecta GitHub en Settings para ver tus repos aquí."));
        // A source that names no repository host gives no shortcut.
        ListResourceSource bare;
        // Built directly and not through the editor, to give it a source without a repository
        // host. The callback does nothing because no row is used here. The source is declared
        // first and so outlives the widget.
        ResourceLibrary plain(bare, *f.workflows, id, [](const ResourceEntry&) {}, &f.window);
        QVERIFY(!plain.repositoryButton());
        QVERIFY(plain.repositoryHint().isEmpty());
        lib->externalButton()->click();
        QVERIFY(lib->externalField()->isVisibleTo(lib));
        // Blank does nothing; not http(s) is refused with a message; a real address is added, twice if asked.
        lib->submitExternal();
        QCOMPARE(f.w(id).nodes.size(), 0);
        lib->externalField()->setText(QStringLiteral("file:///etc/passwd"));
        lib->submitExternal();
        QCOMPARE(f.w(id).nodes.size(), 0);
        QCOMPARE(lib->externalError(), library::kAddressRefused);
        // The form is opened in each round because an accepted address empties it. The blanks
        // around the address are trimmed. Two rounds give two nodes: unlike a listed resource, an
        // outside address may appear more than once.
        for (int i = 0; i < 2; ++i) {
            lib->openExternal();
            lib->externalField()->setText(QStringLiteral(" https://api.example.com/health "));
            QTest::keyClick(lib->externalField(), Qt::Key_Return);
        }
        QCOMPARE(f.w(id).nodes.size(), 2);
        const WorkflowNode& n = f.w(id).nodes.first();
        QCOMPARE(n.resourceType, QStringLiteral("external_api"));
        QCOMPARE(n.healthEndpoint, std::optional<QString>(QStringLiteral("https://api.example.com/health")));
        QVERIFY(n.resourceId.startsWith(QStringLiteral("ext-")));
        // Success leaves a clean form: the text is gone, and so is the refusal message left by the
        // file address earlier.
        QVERIFY(lib->externalField()->text().isEmpty());
        QVERIFY(lib->externalError().isEmpty());
    }
    void nodePanelFollowsThePolling()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        const QString n = f.addNode(id, QStringLiteral("API"), {});
        f.open();
        // Selects a node by passing its id first and no edge. The selection decides which panel is
        // shown at the side.
        f.editor()->select(n, std::nullopt);
        NodePanel* panel = f.editor()->nodePanel();
        QCOMPARE(f.editor()->shownPanel(), static_cast<QWidget*>(panel));
        QCOMPARE(panel->labelText(), QStringLiteral("API"));
        QCOMPARE(panel->healthText(), QStringLiteral("UNKNOWN")); // nothing is known before a probe
        QCOMPARE(panel->alertText(), QString());
        QVERIFY(!panel->sparklineShown());
        f.workflows->updateNodeHealth(id, n, QStringLiteral("unhealthy"), std::nullopt, QStringLiteral("2026-01-01T00:00:00.000Z"));
        // Two readings go into the history. The panel must show the newer one, 300 ms, and not
        // their mean of 200, and with this history it draws the sparkline.
        f.workflows->updateNodeLatencyHistory(id, n, 100);
        f.workflows->updateNodeLatencyHistory(id, n, 300);
        // The panel object stays the same and takes in the store's changes when the due work runs.
        f.time.runDue();
        QCOMPARE(panel->healthText(), QStringLiteral("UNHEALTHY"));
        QCOMPARE(panel->latencyText(), QStringLiteral("300 ms"));
        QCOMPARE(panel->alertText(), QStringLiteral("Nodo no responde o está en error."));
        QVERIFY(panel->sparklineShown());
        // "Quitar del workflow" removes it and shows the summary; undo brings it back.
        panel->removeButton()->click();
        f.time.runDue();
        QVERIFY(f.w(id).nodes.isEmpty());
        // The removed node was the selected one, so the panel has nothing left to show and gives
        // way to the summary.
        QCOMPARE(f.editor()->shownPanel(), static_cast<QWidget*>(f.editor()->summaryPanel()));
        f.editor()->undoStack().undo();
        QCOMPARE(f.w(id).nodes.size(), 1);
    }
    // The node's own rules: empty thresholds follow the workflow's, refused values are said and not stored, a
    // silence is stored with its end; an outage upstream is named on the panel and on the card.
    void nodeAlertRules()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        const QString root = f.addNode(id, QStringLiteral("DB"), {});
        const QString n = f.addNode(id, QStringLiteral("API"), {400, 0});
        // Names only the setting to change. The node has no threshold of its own, so its field
        // stays empty and shows the workflow's 3 as a placeholder.
        f.workflows->updateWorkflowSettings(id, {.failuresToDown = 3});
        f.open();
        f.editor()->select(n, std::nullopt);
        NodePanel* panel = f.editor()->nodePanel();
        QCOMPARE(panel->failuresField()->field()->placeholderText(), QStringLiteral("3"));
        QCOMPARE(panel->failuresField()->field()->text(), QString());
        panel->failuresField()->field()->setFocus();
        QTest::keyClicks(panel->failuresField()->field(), QStringLiteral("2"));
        QCOMPARE(f.w(id).node(n)->failuresToDown, std::optional<int>(2));
        // Typed behind the 2 already there, so the field reads "20". That is outside 1 to 10: the
        // message appears and the stored 2 stays.
        QTest::keyClicks(panel->failuresField()->field(), QStringLiteral("0"));
        QCOMPARE(panel->failuresField()->problemText(), QStringLiteral("Las pasadas deben estar entre 1 y 10"));
        QCOMPARE(f.w(id).node(n)->failuresToDown, std::optional<int>(2));
        panel->failuresField()->field()->selectAll();
        QTest::keyClick(panel->failuresField()->field(), Qt::Key_Backspace);
        QVERIFY(!f.w(id).node(n)->failuresToDown); // back to the workflow's

        panel->expectedField()->field()->setFocus();
        // The last part has the letter O in place of a zero. The text is typed key by key and
        // stored whenever it is acceptable, so the store keeps "200," from the way there while the
        // finished text is refused.
        QTest::keyClicks(panel->expectedField()->field(), QStringLiteral("200, 2O4"));
        QVERIFY(!panel->expectedField()->problemText().isEmpty());
        QCOMPARE(f.w(id).node(n)->expectedStatus, QStringLiteral("200,"));
        panel->expectedField()->field()->clear();
        QTest::keyClicks(panel->expectedField()->field(), QStringLiteral("2xx"));
        QCOMPARE(f.w(id).node(n)->expectedStatus, QStringLiteral("2xx"));

        QComboBox* silence = panel->silencePicker()->box();
        silence->setCurrentIndex(1);
        // Setting the index from code does not send activated(), which a QComboBox emits only for
        // a choice by the user. The test sends it itself; without it nothing would be stored.
        emit silence->activated(1);
        // The end of the silence is computed from the test clock, which has not moved since, so
        // both sides are equal to the millisecond.
        QCOMPARE(f.w(id).node(n)->silence, silenceFor(SilenceChoice::OneHour, f.time.nowMs()));
        f.time.runDue();
        QVERIFY(panel->silencePicker()->stateText().startsWith(QStringLiteral("Silenciado hasta ")));

        // The store is given the id of the node that causes the trouble, while the panel and the
        // card have to show its label, "DB".
        f.workflows->updateNodeAffectedBy(id, n, root);
        f.time.runDue();
        QCOMPARE(panel->affectedText(), QStringLiteral("afectado por DB"));
        NodeItem* card = f.editor()->canvas()->scene()->nodeItem(n);
        QCOMPARE(card->affectedMark(), QStringLiteral("DB"));
        QVERIFY(card->silencedMark());
        // The silence belongs to one node; the other must not get the mark.
        QVERIFY(!f.editor()->canvas()->scene()->nodeItem(root)->silencedMark());
    }

    // The workflow's rules in the drawer, and "sin conexión" in the status bar while the passes find no network.
    void workflowAlertRulesAndOffline()
    {
        Screens f;
        QString id;
        SettingsDrawer* d = f.openDrawerOnOneNode(id);
        QCOMPARE(d->failuresField()->field()->text(), QStringLiteral("1"));
        d->failuresField()->field()->setFocus();
        d->failuresField()->field()->selectAll();
        // Selected and typed over key by key: "1" is accepted and equals the value already there,
        // then "11" is above 10 and is refused. The setting therefore still reads 1.
        QTest::keyClicks(d->failuresField()->field(), QStringLiteral("11"));
        QCOMPARE(f.w(id).settings.failuresToDown, 1);
        QCOMPARE(d->failuresField()->problemText(), QStringLiteral("Las pasadas deben estar entre 1 y 10"));
        d->recoveryField()->field()->setFocus();
        d->recoveryField()->field()->selectAll();
        QTest::keyClicks(d->recoveryField()->field(), QStringLiteral("3"));
        QCOMPARE(f.w(id).settings.passesToRecover, 3);
        QVERIFY(d->toggle(QStringLiteral("Solo la causa raíz"))->isOn());
        d->toggle(QStringLiteral("Solo la causa raíz"))->click();
        QVERIFY(!f.w(id).settings.rootCauseOnly);
        // A new workflow tells an outage once; repeating it is a choice.
        QVERIFY(!d->toggle(QStringLiteral("Repetir alertas en cada pasada"))->isOn());
        d->toggle(QStringLiteral("Repetir alertas en cada pasada"))->click();
        QVERIFY(f.w(id).settings.repeatAlerts);
        emit d->silencePicker()->box()->activated(3);
        // A silence that is on and has no end. It is the fourth choice of the box and lasts until
        // the user lifts it.
        QCOMPARE(f.w(id).settings.silence, (Silence{true, std::nullopt}));
        f.time.runDue();
        QCOMPARE(d->silencePicker()->stateText(), QStringLiteral("Silenciado hasta que lo reactives"));
        // A silence set on the workflow marks its nodes' cards too, although the node has none of
        // its own.
        QVERIFY(f.editor()->canvas()->scene()->nodeItem(f.w(id).nodes[0].id)->silencedMark());
        d->close();
        f.settle();

        QVERIFY(!f.editor()->statusBar()->offlineShown());
        f.network.setOnline(false);
        // Asks for a pass by hand. The status bar learns of the missing network from a pass, so
        // the mark is checked only after one has run.
        f.poller.refresh();
        f.settle();
        QVERIFY(f.editor()->statusBar()->offlineShown());
        f.network.setOnline(true); // one pass at once
        // Goes one millisecond past two probe deadlines, so that the pass started by the returning
        // network has time to end before the mark is checked.
        f.time.advance(2 * kProbeDeadlineMs + 1);
        f.settle();
        QVERIFY(!f.editor()->statusBar()->offlineShown());
    }

    void edgePanelAlertsAndType()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        const QString a = f.addNode(id, QStringLiteral("API"), {});
        const QString b = f.addNode(id, QStringLiteral("DB"), {400, 0});
        const QString e = f.workflows->addEdge(id, newEdge(f.w(id), a, b));
        f.open();
        f.editor()->select(std::nullopt, e);
        EdgePanel* panel = f.editor()->edgePanel();
        QCOMPARE(panel->titleText(), QStringLiteral("API → DB"));
        // An edge reads HEALTHY from the start, while a node reads UNKNOWN until it is probed. The
        // threshold field stays hidden as long as the edge's alerts are off.
        QCOMPARE(panel->statusText(), QStringLiteral("HEALTHY"));
        QVERIFY(!panel->thresholdShown());
        panel->alertsSwitch()->click();
        QVERIFY(f.w(id).edges.first().alertEnabled);
        f.time.runDue();
        QVERIFY(panel->alertsSwitch()->isOn());
        QVERIFY(panel->thresholdShown());
        // The values an edge starts with once its alerts are on: 500 ms and the downtime alert
        // enabled.
        QCOMPARE(panel->thresholdField()->text(), QStringLiteral("500"));
        QVERIFY(panel->downtimeSwitch()->isOn());
        panel->thresholdField()->setFocus();
        panel->thresholdField()->selectAll();
        // Replaces the selected text. The steps 7, 75 and 750 are all within range, so the store
        // follows the typing and ends at 750.
        QTest::keyClicks(panel->thresholdField(), QStringLiteral("750"));
        QCOMPARE(f.w(id).edges.first().latencyThresholdMs, 750);
        // Outside 1–60000 ms the value is refused, said under the field, and what is stored stays.
        panel->thresholdField()->selectAll();
        // An empty field is not taken as zero or as no limit. It is refused like a value out of
        // range.
        QTest::keyClick(panel->thresholdField(), Qt::Key_Backspace);
        QCOMPARE(f.w(id).edges.first().latencyThresholdMs, 750);
        QCOMPARE(panel->thresholdRule()->problemText(), QStringLiteral("El umbral de latencia debe estar entre 1 y 60000 ms"));
        QTest::keyClicks(panel->thresholdField(), QStringLiteral("0"));
        QCOMPARE(f.w(id).edges.first().latencyThresholdMs, 750);
        // Sent by hand in place of leaving the field. Ending the edit on a refused value puts the
        // stored 750 back and clears the message, so the field does not go on showing something
        // that was never saved.
        emit panel->thresholdField()->editingFinished();
        QCOMPARE(panel->thresholdField()->text(), QStringLiteral("750"));
        QCOMPARE(panel->thresholdRule()->problemText(), QString());
        panel->downtimeSwitch()->click();
        QVERIFY(!f.w(id).edges.first().downtimeAlert);
        // The type goes through the editor, as one undoable step.
        const Workflow before = f.w(id);
        panel->typeButton(QStringLiteral("database"))->click();
        QCOMPARE(f.w(id).edges.first().connectionType, QStringLiteral("database"));
        // The store already has the new type; the panel's marked button follows once the due work
        // has run.
        f.time.runDue();
        QCOMPARE(panel->currentType(), QStringLiteral("database"));
        f.editor()->undoStack().undo();
        QCOMPARE(f.w(id), before);
        f.editor()->undoStack().redo();
        QCOMPARE(f.w(id).edges.first().connectionType, QStringLiteral("database"));
        panel->removeButton()->click();
        QVERIFY(f.w(id).edges.isEmpty());
    }
    // Compares the figures of an empty workflow with those of two nodes, then exports them as a
    // report.
    void summaryStatusBarAndReport()
    {
        Screens f;
        const QString id = f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        SummaryPanel* s = f.editor()->summaryPanel();
        QCOMPARE(s->value(QStringLiteral("Services")), QStringLiteral("0"));
        QCOMPARE(s->value(QStringLiteral("Avg Latency")), QStringLiteral("—"));
        // An empty workflow claims no success.
        QCOMPARE(s->value(QStringLiteral("Success Rate")), QStringLiteral("—"));
        QCOMPARE(f.editor()->statusBar()->valueText(0), QStringLiteral("Sin nodos"));
        QCOMPARE(f.editor()->statusBar()->valueText(1), QStringLiteral("0/0"));
        // Added while the editor is open, so the panel and the bar have to pick the nodes up by
        // themselves after runDue().
        const QString a = f.addNode(id, QStringLiteral("A"), {});
        f.addNode(id, QStringLiteral("B"), {});
        f.workflows->updateNodeHealth(id, a, QStringLiteral("healthy"), 100, QStringLiteral("x"));
        f.time.runDue();
        // A has 100 ms and B has never been probed. 100 over two nodes is 50, so a node without a
        // reading still counts in the divisor.
        QCOMPARE(s->value(QStringLiteral("Avg Latency")), QStringLiteral("50 ms"));
        QCOMPARE(s->valueColour(QStringLiteral("Avg Latency")).name(), QStringLiteral("#4ae176"));
        QCOMPARE(f.editor()->statusBar()->valueText(4), QStringLiteral("50ms"));
        f.savePath = f.dir.filePath(QStringLiteral("report.json"));
        s->exportButton()->click();
        QCOMPARE(f.suggestedNames.last(), QStringLiteral("workflow-") + id + QStringLiteral("-report.json"));
        QFile file(f.savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the written file back; "services" is the number of nodes, A and B.
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("services")).toInt(), 2);
    }
    // Covers which settings act at once and which wait for "Guardar". Interval, alert switches and
    // colour are stored on the click; name and description only when the drawer is saved.
    void settingsDrawer()
    {
        Screens f;
        QString id;
        SettingsDrawer* d = f.openDrawerOnOneNode(id);
        QVERIFY(d);
        QCOMPARE(d->drawer()->width(), SettingsDrawer::kWidth);
        // The interval is stored at once; "Manual" stops the periodic polling.
        QVERIFY(f.poller.timerActive());
        d->intervalBox()->setCurrentIndex(3);
        // Setting the index does not count as a user's choice, so activated() is sent as well. The
        // fourth entry stores an interval of 0, and the poller must react by stopping its timer.
        emit d->intervalBox()->activated(3);
        QCOMPARE(f.w(id).settings.pollingIntervalMs, 0);
        QVERIFY(!f.poller.timerActive());
        // The global switch keeps the threshold at 2000 or 0.
        QVERIFY(!d->thresholdShown());
        d->toggle(QStringLiteral("Activar alertas del sistema"))->click();
        QVERIFY(d->thresholdShown());
        // The switch is on at first, so this click turns it off and stores 0. The next one turns
        // it on again and stores 2000.
        d->toggle(QStringLiteral("Alerta si cualquier nodo pasa a unhealthy"))->click();
        QCOMPARE(f.w(id).settings.globalLatencyThresholdMs, 0);
        QCOMPARE(d->thresholdField()->text(), QStringLiteral("0"));
        d->toggle(QStringLiteral("Alerta si cualquier nodo pasa a unhealthy"))->click();
        QCOMPARE(f.w(id).settings.globalLatencyThresholdMs, 2000);
        // The cast is unchecked, so swatch() has to return an object that really is a button. The
        // third swatch stores the colour compared below.
        static_cast<QAbstractButton*>(d->swatch(2))->click();
        QCOMPARE(f.w(id).settings.color, QStringLiteral("#f59e0b"));
        // Description: kept by Guardar, dropped by the close button.
        d->descriptionField()->setPlainText(QStringLiteral("Nope"));
        d->close();
        f.settle();
        QVERIFY(!f.w(id).description);
        f.editor()->openSettings();
        // The first drawer was closed and settle() has delivered its deletion, so the old pointer
        // must not be used. The newly opened drawer is fetched before anything else is done.
        d = f.editor()->settings();
        d->descriptionField()->setPlainText(QStringLiteral("  Web and API "));
        d->nameField()->setText(QStringLiteral("Live"));
        d->button(QStringLiteral("Guardar"))->click();
        f.settle();
        // "Guardar" trims the description and closes the drawer once the values are stored.
        QCOMPARE(f.w(id).description, std::optional<QString>(QStringLiteral("Web and API")));
        QCOMPARE(f.w(id).name, QStringLiteral("Live"));
        QVERIFY(!f.editor()->settings());
        // Clearing asks, then removes every node; deleting leaves for the list.
        f.editor()->openSettings();
        f.editor()->settings()->button(QStringLiteral("Limpiar todos los nodos"))->click();
        f.answer(true);
        // The drawer stays open after the nodes are cleared, which is why the next step can fetch
        // it from the editor again.
        QVERIFY(f.w(id).nodes.isEmpty());
        f.editor()->settings()->button(QStringLiteral("Eliminar workflow"))->click();
        f.answer(true);
        QVERIFY(!f.workflows->workflow(id));
        QVERIFY(!f.editor());
    }
    void keyboardReachesThePanels()
    {
        Screens f;
        f.workflows->createWorkflow(QStringLiteral("Prod"));
        f.open();
        // Qt reports a focus widget only for the active window. Without this the loop below could
        // find none and end at once.
        f.window.activateWindow();
        f.editor()->library()->searchField()->setFocus();
        QSet<QWidget*> reached;
        // Presses Tab up to 40 times and gathers the widgets passed. The focus chain is a ring, so
        // the number only has to be large enough for one round, and the set absorbs repeats. A
        // panel that puts many more stops into the chain may need a higher limit.
        for (int i = 0; i < 40; ++i) {
            QWidget* now = QApplication::focusWidget();
            if (!now)
                break;
            reached.insert(now);
            QTest::keyClick(now, Qt::Key_Tab);
        }
        // The canvas and the summary's export button stand for the middle and the side of the
        // editor. Both must be reachable from the library's search field with the keyboard alone.
        QVERIFY(reached.contains(f.editor()->canvas()->view()));
        QVERIFY(reached.contains(f.editor()->summaryPanel()->exportButton()));
    }
};

CORVANE_TEST_MAIN(TestTopologyScreens)

} // namespace tst_topologyscreens
#include "tst_topologyscreens.moc"

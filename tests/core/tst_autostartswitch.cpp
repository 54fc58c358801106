// The start-at-login switch of the settings view: off by default, follows the facility, reports a failure.
#include "ui/popups.h"
#include "shell/settingsview.h"
#include "ui/toggleswitch.h"
#include "host/autostart.h"
#include "uifixture.h"

#include <QtTest>

#include "testmain.h"
namespace tst_autostartswitch {

using namespace corvane;
using namespace corvane::test;

class TestAutostartSwitch : public QObject {
    Q_OBJECT
private slots:
    void withoutTheFacilityThereIsNoSwitch()
    {
        // The fixture's ui carries no autostart facility unless a test sets one, and the view then
        // returns a null switch.
        UiFixture f;
        SettingsView view(f.ui);
        QVERIFY(!view.autostartSwitch());
    }

    void switchTurnsStartAtLoginOnAndOff()
    {
        UiFixture f;
        MemoryAutostart autostart;
        // Set before the view is built, so that the view finds the facility and offers its switch.
        f.ui.autostart = &autostart;
        // Declared after the fixture, so it is destroyed first and leaves the window's children;
        // the window would otherwise delete an object that lives on the stack.
        SettingsView view(f.ui, &f.window);
        f.window.show();
        ToggleSwitch* toggle = view.autostartSwitch();
        QVERIFY(toggle);
        QVERIFY(!toggle->isChecked());
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Facility and switch are checked together, as either could change without the other.
        QVERIFY(autostart.enabled && toggle->isChecked());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!autostart.enabled && !toggle->isChecked());
    }

    void aFailedChangeFlipsBackWithAToast()
    {
        UiFixture f;
        MemoryAutostart autostart;
        // Makes the change fail with this text, which must reach the toast unaltered while the
        // switch ends up off again.
        autostart.failWith = QStringLiteral("Could not write the autostart entry");
        f.ui.autostart = &autostart;
        SettingsView view(f.ui, &f.window);
        f.window.show();
        QTest::mouseClick(view.autostartSwitch(), Qt::LeftButton);
        QVERIFY(!view.autostartSwitch()->isChecked());
        QVERIFY(f.popups.currentToast());
        QCOMPARE(f.popups.currentToast()->body(), QStringLiteral("Could not write the autostart entry"));
    }
};

CORVANE_TEST_MAIN(TestAutostartSwitch)

} // namespace tst_autostartswitch
#include "tst_autostartswitch.moc"

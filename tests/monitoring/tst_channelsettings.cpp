// The settings' "Notificaciones" section: adding a channel through the form, the host it allows, "Enviar
// prueba", editing without showing the secret again, and a refused address.
#include "ui/button.h"
#include "shell/settingsview.h"
#include "monitoring/views/channelsettings.h"
#include "uifixture.h"

#include <QLineEdit>
#include <QtTest>

#include "testmain.h"
namespace tst_channelsettings {

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;

namespace {
// The credential store answers on its own thread.
template <class Done> bool waitFor(Done done) { return QTest::qWaitFor(done, 10000); }
} // namespace

// One slot follows a single channel from the form to the store and the transport. The steps build
// on each other: the later ones use the id and the secret saved by the earlier ones.
class TestChannelSettings : public QObject {
    Q_OBJECT
private slots:
    void addTestAndEditAChannel()
    {
        UiFixture f;
        SettingsView view(f.ui, &f.window);
        auto* section = view.findChild<ChannelSettings*>();
        QVERIFY(section);
        section->addButton()->click();
        QVERIFY(section->formShown());
        section->setFormKind(ChannelKind::Slack);
        section->nameInput()->setText(u"#ops"_s);
        section->addressInput()->setText(u"http://hooks.example.com/services/T/B/s3cr3t"_s);
        section->saveButton()->click();
        // The form refuses the address at once, so no wait is needed, and it stays open for the
        // corrected address below.
        QCOMPARE(section->formError(), u"Solo direcciones https."_s);
        QVERIFY(f.program.channelStore.channels().isEmpty());

        QCOMPARE(section->addressInput()->echoMode(), QLineEdit::Password);
        section->addressInput()->setText(u"https://hooks.example.com/services/T/B/s3cr3t"_s);
        section->saveButton()->click();
        // Saving is finished only when the credential store has answered from its thread, so the
        // test waits for the channel to appear before reading its id.
        QVERIFY(waitFor([&f] { return !f.program.channelStore.channels().isEmpty(); }));
        QVERIFY(!section->formShown());
        const QString id = f.program.channelStore.channels().first().id;
        const QStringList card = section->cardTexts(id);
        // value() gives an empty string for a missing index, so a card with too few texts fails
        // the comparison instead of reading out of range.
        QCOMPARE(card.value(0), u"#ops · Slack"_s);
        QCOMPARE(card.value(1), u"hooks.example.com"_s);
        QCOMPARE(card.value(3), u"Sin envíos aún"_s);
        QCOMPARE(card.value(4), u"https://hooks.example.com — permitido por el canal \"#ops\""_s);
        QVERIFY(!card.join(u' ').contains(u"s3cr3t"_s));

        section->testButton(id)->click();
        f.time.runDue();
        QCOMPARE(f.transport.requests.size(), 1);
        // The card hides the secret path, but the request must still use it in full.
        QCOMPARE(f.transport.requests.first().url.path(), u"/services/T/B/s3cr3t"_s);
        QVERIFY(section->cardTexts(id).value(3).startsWith(u"Entregado"_s));

        // Editing shows no secret, and leaving it empty keeps the saved one.
        section->editButton(id)->click();
        QVERIFY(section->addressInput()->text().isEmpty());
        section->nameInput()->setText(u"#guardia"_s);
        section->saveButton()->click();
        // Waits for the new name, because the list already holds a channel and checking that it is
        // not empty would pass before the edit was saved.
        QVERIFY(waitFor([&f] { return f.program.channelStore.channels().first().name == u"#guardia"; }));
        section->testButton(id)->click();
        f.time.runDue();
        QCOMPARE(f.transport.requests.size(), 2);
        QCOMPARE(f.transport.requests.last().url.path(), u"/services/T/B/s3cr3t"_s);
    }
};

CORVANE_TEST_MAIN(TestChannelSettings)

} // namespace tst_channelsettings
#include "tst_channelsettings.moc"

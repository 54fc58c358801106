/*
 * Checks the application store: its defaults, its capped notification list, token and status
 * updates by key, and the two ways to hear of a change. Each test builds a fresh store on a
 * ManualScheduler, so time stands still unless the test advances it. A setter changes the state
 * and emits changed() with the new and the previous state, while watch() compares one selected
 * value and calls back when that value differs. The provider keys come from setProviders(), which
 * the tests that look at the whole key set call first.
 */
#include "core/appstore.h"
#include "core/manualscheduler.h"

#include <QtTest>
#include "testproviders.h"
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_appstore {

using namespace corvane;

class TestAppStore : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        ManualScheduler clock;
        AppStore store(clock);
        store.setProviders(test::fiveProviders());
        const AppState& s = store.state();
        QCOMPARE(s.activeView, QStringLiteral("dashboard"));
        QCOMPARE(s.tokens.size(), 5);
        QCOMPARE(store.providerKeys(), test::fiveKeys()); // the program's order, not the keys' own
        for (const auto& key : test::fiveKeys()) {
            // value() also gives an empty string for a missing key, so contains() is needed to
            // prove that the key is there.
            QVERIFY(s.tokens.contains(key) && s.tokens.value(key).isEmpty());
            QCOMPARE(s.serviceStatus.value(key), ServiceStatus::Idle);
        }
        QVERIFY(s.notifications.isEmpty());
        QVERIFY(!s.githubUser && !s.user);
    }

    void notificationsAreCappedNewestFirst()
    {
        ManualScheduler clock;
        AppStore store(clock);
        // One more than the cap of 100: titles "0" to "100" go in, and "1" to "100" remain.
        for (int i = 0; i < 101; ++i) {
            store.addNotification({QStringLiteral("render"), QStringLiteral("error"), QString::number(i), {}});
            // Gives each notification its own time. The clock moves once more after the last one,
            // which is why its createdAt is now minus 1.
            clock.advance(1);
        }
        const auto& list = store.state().notifications;
        QCOMPARE(list.size(), AppStore::kMaxNotifications);
        QCOMPARE(list.first().title, QStringLiteral("100"));
        QCOMPARE(list.last().title, QStringLiteral("1")); // "0" was pushed out
        QVERIFY(!list.first().read);
        QCOMPARE(list.first().createdAt, clock.nowMs() - 1);
        QCOMPARE(store.state().unreadCount(), 100);
    }

    void equalNotificationsGetDistinctVersion4Ids()
    {
        ManualScheduler clock;
        AppStore store(clock);
        const NotificationInput same{QStringLiteral("vercel"), QStringLiteral("info"), QStringLiteral("t"),
                                     QStringLiteral("b")};
        // Same content at the same instant, as the clock is not advanced: an id made from either
        // would repeat.
        store.addNotification(same);
        store.addNotification(same);
        const auto& list = store.state().notifications;
        QVERIFY(list[0].id != list[1].id);
        for (const auto& n : list)
            QCOMPARE(QUuid::fromString(n.id).version(), QUuid::Random);
    }

    void singleKeyUpdatesKeepTheOtherKeys()
    {
        ManualScheduler clock;
        AppStore store(clock);
        store.setProviders(test::fiveProviders());
        // Two of the five keys are given; the size check below shows that the map is merged into
        // the full set and does not replace it.
        store.setTokens({{vercel::kKey, QStringLiteral("a")}, {github::kKey, QStringLiteral("g")}});
        QCOMPARE(store.state().tokens.size(), 5); // missing keys stay present, empty
        store.setToken(render::kKey, QStringLiteral("r"));
        store.setServiceStatus(render::kKey, ServiceStatus::Ok);
        QCOMPARE(store.state().tokens.value(vercel::kKey), QStringLiteral("a"));
        QCOMPARE(store.state().tokens.value(github::kKey), QStringLiteral("g"));
        QCOMPARE(store.state().tokens.value(render::kKey), QStringLiteral("r"));
        // Setting render's token and status must leave vercel's status at its Idle default.
        QCOMPARE(store.state().serviceStatus.value(vercel::kKey), ServiceStatus::Idle);
        QCOMPARE(store.state().serviceStatus.value(render::kKey), ServiceStatus::Ok);
    }

    void selectedValueWatchersWakeOnlyForTheirValue()
    {
        ManualScheduler clock;
        AppStore store(clock);
        QObject context;
        QList<int> unread;
        QList<QString> views;
        int every = 0;
        // The selector picks the value to compare and the second function receives it when it
        // changes. Nothing is delivered on subscribing: the lists below hold no starting
        // "dashboard" or 0.
        store.watch(&context, [](const AppState& s) { return s.unreadCount(); }, [&](int n) { unread.append(n); });
        store.watch(&context, [](const AppState& s) { return s.activeView; }, [&](const QString& v) { views.append(v); });
        connect(&store, &AppStore::changed, &context, [&] { ++every; });

        store.setActiveView(QStringLiteral("render"));
        store.setActiveView(QStringLiteral("render")); // same value: subscribers called, watchers not
        store.setToken(koyeb::kKey, QStringLiteral("k"));
        store.addNotification({QStringLiteral("koyeb"), QStringLiteral("warning"), {}, {}});

        // Four setter calls give four signals, the repeated view included. The view changed once,
        // and the unread count went once from 0 to 1, so each watcher ran once.
        QCOMPARE(every, 4);
        QCOMPARE(views, QList<QString>{QStringLiteral("render")});
        QCOMPARE(unread, QList<int>{1});
    }

    void changeCarriesPreviousState()
    {
        ManualScheduler clock;
        AppStore store(clock);
        QString before, after;
        QObject context;
        // Both states are read inside the handler, since the store itself holds just the new one
        // by then.
        connect(&store, &AppStore::changed, &context, [&](const AppState& now, const AppState& prev) {
            before = prev.activeView;
            after = now.activeView;
        });
        store.setActiveView(QStringLiteral("settings"));
        QCOMPARE(before, QStringLiteral("dashboard"));
        QCOMPARE(after, QStringLiteral("settings"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestAppStore)

} // namespace tst_appstore
#include "tst_appstore.moc"

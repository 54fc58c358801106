/*
 * Drives the GitHub page, and the Vercel project form that borrows its repository list, as real
 * widgets over scripted HTTP answers. The Fixture answers by URL path and lets a test choose the
 * status of the repository and branch reads. Tests set the token and any delay, build a view, then
 * advance the manual clock so that answers arrive. They check what the widgets show, and count
 * requests to tell a cached list from a new read.
 */
#include "ui/button.h"
#include "providers/github/githubqueries.h"
#include "providers/github/views/branchestab.h"
#include "providers/github/githubmodule.h"
#include "providers/github/views/githubview.h"
#include "providers/github/views/repostab.h"
#include "providers/vercel/views/projectstab.h"
#include "providers/vercel/vercelmodule.h"
#include "providers/vercel/views/vercelview.h"
#include "uifixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>
#include "providers/github/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_githubview {

using namespace corvane;
using namespace corvane::test;

namespace {
const QString kToken = QStringLiteral("ghp_made-up");

// The UiFixture base is built first, so `program` and `transport` are ready when the members and
// the handler below use them.
struct Fixture : UiFixture {
    GitHubClient& client = program.find<GitHubModule>()->client();
    int reposStatus = 200;
    int branchesStatus = 200;

    Fixture()
    {
        // The handler holds `this` and reads the status members at each request, so a test may
        // change them at any time before the read. It also ties the handler to this one object,
        // which must not be copied or moved.
        transport.handler = [this](const HttpRequest& r) { return answer(r); };
    }
    // Matches the path alone and ignores the query, so paging and sorting parameters do not matter
    // here. A status other than 200 comes with an empty object, and any other path, such as the
    // branches of another repository, gets 404.
    Result<HttpResponse> answer(const HttpRequest& r)
    {
        const QString p = r.url.path();
        if (p == u"/user") // the public profile: no private count
            return response(200, "{\"login\":\"octo\",\"name\":\"Octo Cat\",\"avatar_url\":\"https://avatars.example/u/1\",\"public_repos\":8}");
        if (p == u"/user/repos")
            return response(reposStatus, reposStatus != 200 ? QByteArray("{}") : QByteArray("[{\"id\":1,\"name\":\"hello\",\"full_name\":\"octo/hello\",\"private\":false,\"html_url\":\"https://github.com/octo/hello\",\"language\":\"Go\",\"default_branch\":\"main\"},{\"id\":2,\"name\":\"secret\",\"full_name\":\"octo/secret\",\"private\":true,\"html_url\":\"https://github.com/octo/secret\",\"language\":null,\"default_branch\":\"trunk\"},{\"id\":3,\"name\":\"Docs\",\"full_name\":\"octo/Docs\",\"private\":false,\"html_url\":\"https://github.com/octo/Docs\",\"language\":\"MDX\",\"default_branch\":\"main\"}]"));
        if (p == u"/repos/octo/hello/branches")
            return response(branchesStatus, branchesStatus != 200 ? QByteArray("{}") : QByteArray("[{\"name\":\"main\",\"protected\":true,\"commit\":{\"sha\":\"a\",\"url\":\"u\"}},{\"name\":\"feature/x\",\"protected\":false,\"commit\":{\"sha\":\"b\",\"url\":\"u\"}}]"));
        return response(404, "{}");
    }
    // isVisibleTo() asks whether a label would show if `w` were shown, so this works on a page
    // whose window was never opened and still skips hidden labels.
    QStringList texts(QWidget* w) const
    {
        QStringList out;
        for (auto* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                out << l->text();
        return out;
    }
    // Returns the first visible button with exactly this text, or nullptr if there is none; a
    // hidden button with the same caption is passed over.
    Button* button(QWidget* w, const QString& text) const
    {
        for (auto* b : w->findChildren<Button*>())
            if (b->text() == text && b->isVisibleTo(w))
                return b;
        return nullptr;
    }
    // Counts by path without the query, so further pages of one list would count as well.
    int requests(const QString& path) const
    {
        int n = 0;
        for (const HttpRequest& r : transport.requests)
            n += r.url.path() == path ? 1 : 0;
        return n;
    }
    // Clicks the middle of the card in `row` (left of its link icon).
    void clickCard(ReposTab* tab, int row)
    {
        // visualRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the list. The list must be laid out first, or the rectangle does not match a
        // card.
        QListView* list = tab->list();
        const QRect r = list->visualRect(tab->model()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 100, r.top() + 20));
    }
};
} // namespace

class TestGitHubView : public QObject {
    Q_OBJECT
private slots:
    void notConfigured()
    {
        Fixture f;
        auto* view = new GitHubView(f.ui, f.client, &f.window);
        QVERIFY(!view->configured());
        const QStringList shown = f.texts(view);
        QVERIFY(shown.contains(QStringLiteral("GitHub not configured")));
        QVERIFY(shown.contains(QStringLiteral("Add your GitHub Personal Access Token in Settings to browse repos and branches.")));
        QTest::mouseClick(view->findChild<Button*>(QStringLiteral("go-to-settings")), Qt::LeftButton);
        QCOMPARE(f.store.state().activeView, QStringLiteral("settings"));
        // Two minutes is twice the repositories' refetch interval, so a poll running without a
        // token would have shown up by now.
        f.time.advance(120000);
        QVERIFY(f.transport.requests.isEmpty());
    }

    // The user card, the repository cards and the filter.
    void reposAndFilter()
    {
        Fixture f;
        // Holds the answers back for 10 ms so that the skeleton can be seen; the later advance of
        // 50 ms lets them in.
        f.transport.delayMs = 10;
        f.store.setToken(github::kKey, kToken);
        auto* view = new GitHubView(f.ui, f.client, &f.window);
        view->resize(1200, 736);
        auto* tab = view->findChild<ReposTab*>();
        QVERIFY(tab);
        QVERIFY(tab->skeletonShown());
        f.time.advance(50);
        QVERIFY(!tab->skeletonShown());
        QCOMPARE(tab->userCard()->nameText(), QStringLiteral("Octo Cat"));
        QCOMPARE(tab->userCard()->loginText(), QStringLiteral("@octo"));
        QCOMPARE(tab->userCard()->countTexts(), QStringList{QStringLiteral("8 public repos")});
        // The heading counts the cards shown, not the repositories read: it falls to 1 when the
        // filter leaves only "octo/Docs".
        QCOMPARE(tab->headingText(), QStringLiteral("Repositories (3)"));
        QCOMPARE(tab->model()->rowCount(), 3);
        view->filterBox()->setText(QStringLiteral("DOC"));
        QCOMPARE(tab->headingText(), QStringLiteral("Repositories (1)"));
        view->filterBox()->setText(QStringLiteral("zzz"));
        QCOMPARE(tab->emptyText(), QStringLiteral("No repos match"));
        // Blanks alone bring all three cards back and must also clear the "No repos match" left by
        // the step before.
        view->filterBox()->setText(QStringLiteral("   "));
        QCOMPARE(tab->model()->rowCount(), 3);
        QVERIFY(tab->emptyText().isEmpty());
        QVERIFY(tab->errorText().isEmpty());
    }

    // A card chooses its repository and shows its branches; the tab buttons, "Change repo" and "Browse repos"
    // clear the choice.
    void branchesOfTheChosenRepo()
    {
        Fixture f;
        f.store.setToken(github::kKey, kToken);
        auto* view = new GitHubView(f.ui, f.client, &f.window);
        view->resize(1200, 736);
        // clickCard() needs real geometry, so the window is shown and the pending events are
        // processed before the click.
        f.window.show();
        f.time.advance(50);
        QCoreApplication::processEvents();
        f.clickCard(view->findChild<ReposTab*>(), 0);
        QCOMPARE(view->selectedTab(), QStringLiteral("branches"));
        QCOMPARE(view->selectedRepo(), QStringLiteral("octo/hello"));
        f.time.advance(50);
        // The cast gives nullptr if another tab is current, so the check below it also proves that
        // the switch took place.
        auto* branches = qobject_cast<BranchesTab*>(view->currentTab());
        QVERIFY(branches);
        QCOMPARE(branches->headingText(), QStringLiteral("Branches — octo/hello"));
        QCOMPARE(branches->model()->rowCount(), 2);
        QVERIFY(branches->model()->items().first().protected_);
        QCOMPARE(f.requests(QStringLiteral("/repos/octo/hello/branches")), 1);

        // Pressing the Branches tab again forgets the repository.
        QTest::mouseClick(f.button(view, QStringLiteral("Branches")), Qt::LeftButton);
        QCOMPARE(branches->hintText(), QStringLiteral("Select a repo to see its branches"));
        QVERIFY(view->selectedRepo().isEmpty());

        // Repos, a card, then Repos and Branches: the hint again; the branches come from the cache.
        view->chooseRepo(QStringLiteral("octo/hello"));
        QTest::mouseClick(f.button(view, QStringLiteral("Repos")), Qt::LeftButton);
        QTest::mouseClick(f.button(view, QStringLiteral("Branches")), Qt::LeftButton);
        f.time.advance(10);
        // The tab is looked up again after each switch, so the test does not rely on the page
        // keeping the same widget.
        branches = qobject_cast<BranchesTab*>(view->currentTab());
        QCOMPARE(branches->hintText(), QStringLiteral("Select a repo to see its branches"));

        view->chooseRepo(QStringLiteral("octo/hello"));
        // The clock has moved only 50 + 50 + 10 + 10 = 120 ms in the whole test, far inside the
        // time the branches stay fresh, so the rows must come from the cache.
        f.time.advance(10);
        branches = qobject_cast<BranchesTab*>(view->currentTab());
        QCOMPARE(branches->model()->rowCount(), 2);
        QCOMPARE(f.requests(QStringLiteral("/repos/octo/hello/branches")), 1); // fresh for 120 s
        QTest::mouseClick(branches->changeButton(), Qt::LeftButton);
        QCOMPARE(branches->hintText(), QStringLiteral("Select a repo to see its branches"));
        QVERIFY(view->selectedRepo().isEmpty());
        branches->browseButton()->click();
        QCOMPARE(view->selectedTab(), QStringLiteral("repos"));
    }

    // A refused read says so rather than looking empty (after the cache's two retries).
    void failuresAreShown()
    {
        Fixture f;
        // Both statuses are set before the view exists, because building it with a token starts
        // the first reads.
        f.reposStatus = 401;
        f.branchesStatus = 404;
        f.store.setToken(github::kKey, kToken);
        auto* view = new GitHubView(f.ui, f.client, &f.window);
        // A minute leaves room for the retries and the pauses between them; the error is expected
        // only after the last one fails.
        f.time.advance(60000);
        auto* tab = view->findChild<ReposTab*>();
        QVERIFY(!tab->errorText().isEmpty()); // the panel's hint for a refused token
        // Error and empty text exclude each other: a failed read must not claim that the account
        // has no repositories.
        QVERIFY(tab->emptyText().isEmpty());
        view->chooseRepo(QStringLiteral("octo/hello"));
        f.time.advance(60000);
        auto* branches = qobject_cast<BranchesTab*>(view->currentTab());
        QVERIFY(!branches->errorText().isEmpty());
        QVERIFY(branches->emptyText().isEmpty());
    }

    // "New Vercel Project" lists the GitHub repositories once its box is ticked, and sends the chosen one.
    void vercelDialogListsTheRepositories()
    {
        Fixture f;
        f.store.setToken(vercel::kKey, QStringLiteral("vcp_made-up"));
        f.store.setToken(github::kKey, kToken);
        // The view receives the repository query as a callback from a token, so it needs no GitHub
        // client of its own.
        auto* view = new VercelView(f.ui, f.program.find<VercelModule>()->client(), &f.window,
                                    [&f](const QString& t) { return github::reposQuery(f.client, t); });
        view->selectTab(QStringLiteral("projects"));
        f.time.advance(50);
        auto* tab = view->findChild<ProjectsTab*>();
        QVERIFY(tab);
        NewProjectForm* form = tab->form();
        QVERIFY(form->githubBox());
        QCOMPARE(f.requests(QStringLiteral("/user/repos")), 0); // read only when asked for
        // The delay is set only now, so that the "Loading…" entry can be seen before the list
        // replaces it.
        f.transport.delayMs = 20;
        form->githubBox()->setChecked(true);
        QCOMPARE(form->githubRepoBox()->itemText(1), QStringLiteral("Loading…"));
        f.time.advance(50);
        QComboBox* repos = form->githubRepoBox();
        // One entry stands ahead of the three repositories, which makes four and puts "octo/hello"
        // at index 1.
        QCOMPARE(repos->count(), 4);
        QCOMPARE(repos->itemText(1), QStringLiteral("octo/hello · Go"));
        QCOMPARE(repos->itemText(2), QStringLiteral("octo/secret "));
        repos->setCurrentIndex(1);
        form->nameField()->setText(QStringLiteral("site"));
        const QJsonObject payload = form->payload();
        // The payload carries the plain full name, without the language that the box shows after
        // it.
        QCOMPARE(payload.value(QStringLiteral("gitRepository")).toObject().value(QStringLiteral("repo")).toString(), QStringLiteral("octo/hello"));
    }

    // The page, gone while its reads (and a later page of them) are under way: nothing resumes into it.
    void destroyedWhileReading()
    {
        // Every answer takes 1000 ms. The first reads start at 0, the branches read at 500, and
        // the page is deleted at 700, before any of them is answered. The last advance runs well
        // past 1000 and 1500, when the answers fall due with no page left to take them.
        Fixture f;
        f.transport.delayMs = 1000;
        f.store.setToken(github::kKey, kToken);
        auto* view = new GitHubView(f.ui, f.client, &f.window);
        f.time.advance(500);
        view->chooseRepo(QStringLiteral("octo/hello"));
        f.time.advance(200);
        delete view;
        f.time.advance(10000);
        QVERIFY(f.store.state().notifications.isEmpty());
    }
};

// These tests create widgets, which Qt permits only with a QApplication, so they use a different
// main macro from the client tests.
CORVANE_TEST_MAIN(TestGitHubView)

} // namespace tst_githubview
#include "tst_githubview.moc"

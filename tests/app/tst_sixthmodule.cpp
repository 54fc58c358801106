// A provider is its folder and one line: a module made here, added to the program's list, reaches the sidebar,
// the settings, the history's filter and names, the command palette (its list and its page among the views), the
// header's title, the dashboard and the topology's resource library with its colour, and has its page, with no
// other file knowing it.
#include "app/program.h"
#include "providers/koyeb/key.h"
#include "providers/resend/key.h"
#include "providers/render/key.h"
#include "providers/vercel/key.h"
#include "shell/settingsview.h"
#include "shell/header.h"
#include "shell/shell.h"
#include "monitoring/historyfilter.h"
#include "monitoring/statusreport.h"
#include "monitoring/views/dashboardview.h"
#include "monitoring/views/notificationsview.h"
#include "topology/views/resourcelibrary.h"
#include "uifixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include "testmain.h"
namespace tst_sixthmodule {

using namespace corvane;
using namespace corvane::test;

namespace {

const ProviderKey kSample{QStringLiteral("sample")};

const ProviderInfo& sampleInfo()
{
    static const ProviderInfo info = [] {
        ProviderInfo i = makeProviderInfo(kSample, QStringLiteral("Sample"), QStringLiteral("API Key"),
                                          QStringLiteral("/ping"), QStringLiteral("smp_"), QStringLiteral("https://127.0.0.1/"));
        i.sidebarIcon = QStringLiteral("database");
        i.historyIcon = QStringLiteral("database");
        i.libraryIcon = QStringLiteral("database");
        i.paletteColour = 0xff22d3ee;
        i.canvasColour = 0xffa78bfa;
        i.resourceTypes = {{QStringLiteral("sample_database"), QStringLiteral("Sample Database"), QStringLiteral("database")}};
        return i;
    }();
    return info;
}

// When the sample account last wrote to its databases, as its answer tells.
const QString kWrittenAt = QStringLiteral("2026-01-01T09:00:00Z");
// A database whose name says it is nearly full is the sample's one alert.
bool nearlyFull(const QString& name) { return name.startsWith(u"audit"); }

QCoro::Task<Result<QueryDataPtr>> fetchDatabases(bool refused)
{
    if (refused)
        co_return Error{QStringLiteral("No autorizado"), 401};
    co_return makeData(QStringList{QStringLiteral("orders-db"), QStringLiteral("audit-db")});
}

// The account's one list: its databases, answered at once.
QueryOptions databasesQuery(const QString& token)
{
    QueryOptions o;
    o.key = QueryKey{kSample.name(), QStringLiteral("databases"), token.size()};
    // A token of "smp_bad" is refused, as a provider refuses a wrong one.
    o.fetch = [refused = token == u"smp_bad"](QPointer<AbortSignal>) { return fetchDatabases(refused); };
    return o;
}

class SampleModule final : public ProviderModule {
public:
    const ProviderInfo& info() const override { return sampleInfo(); }
    QList<QueryKind> queryKinds() const override { return {}; }
    std::optional<PaletteSource> paletteSource(const QString& token) const override
    {
        if (token.isEmpty())
            return std::nullopt;
        return PaletteSource{databasesQuery(token), [](const QueryState& s) {
                                 QList<PaletteItem> items;
                                 for (const QString& name : s.value<QStringList>())
                                     items.append({name, name, QStringLiteral("Sample database"), kSample.name(),
                                                   kSample.name(), {name}});
                                 return items;
                             }};
    }
    std::optional<QueryOptions> dashboardQuery(const QString& token) const override
    {
        if (token.isEmpty())
            return std::nullopt;
        return databasesQuery(token);
    }
    std::optional<CardFace> dashboardCard(const QueryState* list, bool configured, qint64) const override
    {
        if (!configured)
            return CardFace{CardState::Idle, notConfiguredCard(QStringLiteral("Sample API Key"))};
        const qsizetype n = list ? list->value<QStringList>().size() : 0;
        return CardFace{n > 0 ? CardState::Ok : CardState::Idle,
                        {QStringLiteral("Healthy"), QString::number(n) + QStringLiteral(" bases de datos"),
                         QStringLiteral("Todas en línea"), false, std::nullopt}};
    }
    // Its card as above, with its databases counted among the services and each one's writes in the traffic.
    std::optional<DashboardPart> dashboardPart(const MonitorInput& in) const override
    {
        std::optional<DashboardPart> part = ProviderModule::dashboardPart(in);
        const QStringList names = in.list ? in.list->value<QStringList>() : QStringList();
        part->totals[int(Total::TotalServices)] = TotalShare{names.size()};
        for (qsizetype i = 0; i < names.size(); ++i)
            part->traffic.append(in.now - 60000);
        return part;
    }
    FeedPart feedPart(const QueryState& list) const override
    {
        const QStringList names = list.value<QStringList>();
        FeedPart part;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (nearlyFull(names[i]))
                part.candidates.push_back({*parseInstant(kWrittenAt), int(i), 0});
        part.event = [names](const FeedCandidate& c) {
            return FeedEvent{QStringLiteral("sample-full-") + names[c.index], kWrittenAt, kSample, QStringLiteral("warning"),
                             QStringLiteral("Sample — ") + names[c.index] + QStringLiteral(" casi lleno"), QString()};
        };
        return part;
    }
    StatusPart statusPart(const QueryState* list) const override
    {
        StatusPart part;
        part.suspendedServices = QStringList();
        for (const QString& name : list ? list->value<QStringList>() : QStringList())
            if (nearlyFull(name))
                part.suspendedServices->append(name);
        part.servicesWord = QStringLiteral("lleno");
        return part;
    }
    std::optional<CatalogueLists> catalogueLists(const QString& token) const override
    {
        if (token.isEmpty())
            return std::nullopt;
        return catalogue::fromList<QStringList>(databasesQuery(token), [](const QStringList& names) {
            QList<ResourceEntry> out;
            for (const QString& name : names)
                out.append({kSample.name(), QStringLiteral("sample_database"), name, name, std::nullopt, std::nullopt});
            return out;
        });
    }
};

class SampleViews final : public ProviderViews {
public:
    ProviderKey key() const override { return kSample; }
    QWidget* createView(UiContext&) override { return new QLabel(QStringLiteral("sample page")); }
    MarkPainter mark() const override
    {
        return [](QPainter& p, const QRectF& tile, LogoSize size) { paintLogoTile(p, tile, size, Qt::darkCyan, false); };
    }
};

// The program's providers and the sample, each list with its one line more.
ProviderModuleMakers modulesWithSample()
{
    ProviderModuleMakers makers = providerModuleMakers();
    makers.push_back([](RequestWithBackoff&, const AppSettings&, AppStore&) { return std::make_unique<SampleModule>(); });
    return makers;
}
ProviderViewsMakers viewsWithSample()
{
    ProviderViewsMakers makers = providerViewMakers();
    makers.push_back({kSample, [](ProviderModule&) { return std::make_unique<SampleViews>(); }});
    return makers;
}

struct SampleFixture : UiFixture {
    SampleFixture() : UiFixture(modulesWithSample(), viewsWithSample(), defaultSettings()) {}
};

} // namespace

class TestSixthModule : public QObject {
    Q_OBJECT
private slots:
    void theStoreListsItLastWithAnEmptyTokenSlot()
    {
        SampleFixture f;
        QCOMPARE(f.store.providers().size(), 6);
        QCOMPARE(f.store.providers().constLast().key, kSample);
        QVERIFY(f.store.state().tokens.contains(kSample));
        QCOMPARE(f.store.state().serviceStatus.value(kSample), ServiceStatus::Idle);
    }

    void theSidebarOffersItAmongTheServices()
    {
        SampleFixture f;
        Sidebar sidebar(f.ui, &f.window);
        NavRow* row = sidebar.row(QStringLiteral("sample"));
        QVERIFY(row);
        QCOMPARE(row->accessibleName(), QStringLiteral("Sample"));
        QVERIFY(row->hasServiceDot());
        const QList<NavItem> items = navItems(f.store.providers());
        const auto at = [&items](const QString& id) {
            return std::find_if(items.begin(), items.end(), [&id](const NavItem& i) { return i.id == id; }) - items.begin();
        };
        QCOMPARE(at(QStringLiteral("sample")), at(QStringLiteral("github")) + 1); // after the five, before the tools
        QCOMPARE(items.at(at(QStringLiteral("sample"))).section, QStringLiteral("main"));
    }

    void theSettingsHaveItsCardAndItsDetail()
    {
        SampleFixture f;
        SettingsView view(f.ui, &f.window);
        ProviderListCard* card = view.listCard(kSample);
        QVERIFY(card);
        QCOMPARE(card->accessibleName(), QStringLiteral("Sample"));
        view.model().select(kSample);
        QCOMPARE(view.model().selected(), kSample);
        QVERIFY(view.findChild<QLabel*>() != nullptr);
        bool titled = false;
        for (const QLabel* l : view.findChildren<QLabel*>())
            titled |= l->text() == u"Sample Integration";
        QVERIFY(titled);
    }

    void theHistoryFiltersAndNamesIt()
    {
        SampleFixture f;
        QCOMPARE(sourceDisplayName(f.store.providers(), QStringLiteral("sample")), QStringLiteral("Sample"));
        NotificationsView view(f.ui, f.program.events, &f.window);
        QComboBox* providers = nullptr;
        for (QComboBox* box : view.findChildren<QComboBox*>())
            if (box->accessibleName() == u"Provider")
                providers = box;
        QVERIFY(providers);
        QCOMPARE(providers->itemText(providers->findData(QStringLiteral("sample"))), QStringLiteral("Sample"));
    }

    // The palette searches its list and offers its page among the views, after the other providers' and before
    // the tools, titled from its key as theirs are (GitHub's page stays out); either leads to its page.
    void thePaletteFindsItsListAndItsPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("its list") << "orders" << QStringList{QStringLiteral("orders-db")};
        QTest::newRow("its page") << "SAMP" << QStringList{QStringLiteral("Sample")};
    }
    void thePaletteFindsItsListAndItsPage()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        SampleFixture f;
        const QStringList views = paletteViews(f.store.providers());
        QCOMPARE(views.indexOf(QStringLiteral("sample")), views.indexOf(QStringLiteral("koyeb")) + 1);
        QCOMPARE(views.constLast(), QStringLiteral("settings"));
        QVERIFY(!views.contains(QStringLiteral("github")));
        f.store.setToken(kSample, QStringLiteral("smp_token"));
        f.store.setActiveView(QStringLiteral("settings"));
        Shell shell(f.ui, [&f](const QString& id, QWidget* parent) { return f.program.createView(id, f.ui, parent); },
                    &f.window);
        auto* header = shell.mainPanel()->currentView()->findChild<PageHeader*>();
        QVERIFY(header);
        header->togglePalette();
        CommandPalette* palette = header->palette();
        QVERIFY(palette);
        f.time.runDue();
        palette->input()->setText(text);
        QCOMPARE(palette->resultTitles(), titles);
        palette->choose(0);
        QCOMPARE(f.store.state().activeView, QStringLiteral("sample"));
    }

    // The header over its page is titled with its name; GitHub's keeps its view id, as any view not named.
    void theHeaderTitlesItsPage_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::newRow("the sample") << "sample" << "Sample";
        QTest::newRow("a provider of the program") << "koyeb" << "Koyeb";
        QTest::newRow("github keeps its id") << "github" << "github";
        QTest::newRow("a tool") << "topology" << "Topología";
        QTest::newRow("no view") << "nowhere" << "nowhere";
    }
    void theHeaderTitlesItsPage()
    {
        QFETCH(QString, view);
        QFETCH(QString, title);
        SampleFixture f;
        QCOMPARE(breadcrumbTitle(f.store.providers(), view), title);
        PageHeader header(f.ui, view, &f.window);
        QStringList texts;
        for (const QLabel* l : header.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY2(texts.contains(title), qPrintable(texts.join(u',')));
    }

    // Its resources form a group of their own once its token is set, and leave with the token.
    void theResourceLibraryGroupsItsResources()
    {
        SampleFixture f;
        const QString id = f.program.workflows.createWorkflow(QStringLiteral("Prod"));
        ResourceLibrary library(f.program.resources, f.program.workflows, id, [](const ResourceEntry&) {}, &f.window);
        f.time.runDue();
        QVERIFY(!library.groupTitles().contains(QStringLiteral("sample")));
        f.store.setToken(kSample, QStringLiteral("smp_token"));
        f.time.runDue();
        QCOMPARE(library.groupTitles(), QStringList{QStringLiteral("sample")});
        // Each group's icon comes from its provider's info; GitHub's repositories keep the outside link.
        QCOMPARE(f.program.resources.groupIcon(QStringLiteral("sample")), QStringLiteral("database"));
        QCOMPARE(f.program.resources.groupIcon(QStringLiteral("vercel")), QStringLiteral("globe"));
        QCOMPARE(f.program.resources.groupIcon(QStringLiteral("github")), QStringLiteral("external-link"));
        QCOMPARE(f.program.resources.groupIcon(QStringLiteral("external")), QStringLiteral("external-link"));
        // Its rows' dot has its info's colour, as the workflow list marks it.
        QCOMPARE(f.program.resources.groupColour(QStringLiteral("sample")), QStringLiteral("#a78bfa"));
        QCOMPARE(f.program.resources.groupColour(QStringLiteral("render")), QStringLiteral("#46e3b7"));
        QCOMPARE(f.program.resources.groupColour(QStringLiteral("external")), QStringLiteral("#909097"));
        // The repository shortcut leads to the group of the provider whose info hosts repositories.
        const std::optional<RepositoryHost> host = f.program.resources.repositoryHost();
        QVERIFY(host);
        QCOMPARE(host->provider, QStringLiteral("github"));
        QCOMPARE(host->name, QStringLiteral("GitHub"));
        QVERIFY(!library.rows().isEmpty());
        ResourceRow* first = library.rows().first();
        first->resize(first->sizeHint());
        QCOMPARE(first->grab().toImage().pixelColor(13, 14), QColor(0xa78bfa));
        QStringList names;
        for (ResourceRow* row : library.rows())
            names << row->accessibleName();
        QVERIFY2(names.contains(QStringLiteral("orders-db")) && names.contains(QStringLiteral("audit-db")),
                 qPrintable(names.join(u',')));
        // Its rows are labelled with its resource type, a card of it on the canvas drawn with its icon.
        QCOMPARE(first->typeLabel(), QStringLiteral("Sample Database"));
        QCOMPARE(resourceType(first->entry().resourceType).icon, QStringLiteral("database"));
        f.store.setToken(kSample, QString());
        f.time.runDue();
        QVERIFY(!library.groupTitles().contains(QStringLiteral("sample")));
    }

    // The resource types are the modules', in their order, before the outside addresses' and the fallback.
    void itsResourceTypeFollowsTheFive()
    {
        SampleFixture f;
        QStringList keys;
        for (const ResourceTypeInfo& t : resourceTypes())
            keys << t.key;
        QCOMPARE(keys, (QStringList{QStringLiteral("vercel_project"), QStringLiteral("vercel_deployment"),
                                    QStringLiteral("render_service"), QStringLiteral("render_database"),
                                    QStringLiteral("resend_domain"), QStringLiteral("resend_audience"),
                                    QStringLiteral("koyeb_app"), QStringLiteral("koyeb_service"),
                                    QStringLiteral("github_repo"), QStringLiteral("sample_database"),
                                    QStringLiteral("external_api"), QStringLiteral("custom")}));
        QCOMPARE(resourceType(QStringLiteral("pigeon_coop")).label, QStringLiteral("Custom"));
    }

    // The library keeps its order of the providers (Koyeb's group before Resend's, though the program lists Resend
    // first); a module added after them comes after them.
    void theLibraryKeepsItsOrderOfProviders()
    {
        SampleFixture f;
        f.transport.handler = [](const HttpRequest& r) {
            const QString path = r.url.path();
            if (path.endsWith(u"/apps"))
                return Result<HttpResponse>(response(200, R"({"apps":[{"id":"app","name":"shop"}],"has_next":false})"));
            if (path.endsWith(u"/domains"))
                return Result<HttpResponse>(response(200, R"({"data":[{"id":"dom","name":"acme.example"}]})"));
            return Result<HttpResponse>(response(200, R"({"services":[],"data":[],"has_next":false})"));
        };
        for (const ProviderKey& key : {resend::kKey, koyeb::kKey, kSample})
            f.store.setToken(key, QStringLiteral("token"));
        const QString id = f.program.workflows.createWorkflow(QStringLiteral("Prod"));
        ResourceLibrary library(f.program.resources, f.program.workflows, id, [](const ResourceEntry&) {}, &f.window);
        f.time.runDue();
        QCOMPARE(library.groupTitles(), (QStringList{QStringLiteral("koyeb"), QStringLiteral("resend"), QStringLiteral("sample")}));
    }

    // Its card comes after the four, in the modules' order, says "Not configured" without a token and its own
    // summary once its list answers.
    void theDashboardShowsItsCard()
    {
        SampleFixture f;
        std::unique_ptr<QWidget> page(f.program.createView(QStringLiteral("dashboard"), f.ui));
        auto* view = qobject_cast<DashboardView*>(page.get());
        QVERIFY(view);
        QList<ProviderKey> order;
        for (const DashboardCard& c : view->figures().cards)
            order.append(c.key);
        QCOMPARE(order, (QList<ProviderKey>{vercel::kKey, render::kKey, resend::kKey, koyeb::kKey, kSample}));
        DashboardCardWidget* card = view->card(kSample);
        QVERIFY(card);
        QCOMPARE(card->shown().status, QStringLiteral("idle"));
        QCOMPARE(card->headline()->text(), QStringLiteral("Connect in Settings"));
        QCOMPARE(card->detail()->text(), QStringLiteral("Add your Sample API Key to get started."));

        f.store.setToken(kSample, QStringLiteral("smp_token"));
        f.time.runDue();
        QCOMPARE(card->shown().status, QStringLiteral("ok"));
        QCOMPARE(card->label()->text(), QStringLiteral("Healthy"));
        QCOMPARE(card->headline()->text(), QStringLiteral("2 bases de datos"));
        // The four keep their places and their own cards.
        QCOMPARE(view->card(vercel::kKey)->detail()->text(), QStringLiteral("Add your Vercel API token to get started."));
    }

    // A refused list reads as the four's do: an error card with no figures, named in the tray's line.
    void itsFailedListShowsAsAnErrorCard()
    {
        SampleFixture f;
        f.store.setToken(kSample, QStringLiteral("smp_bad"));
        std::unique_ptr<QWidget> page(f.program.createView(QStringLiteral("dashboard"), f.ui));
        auto* view = qobject_cast<DashboardView*>(page.get());
        QVERIFY(view);
        f.time.advance(10000); // past the cache's retries
        DashboardCardWidget* card = view->card(kSample);
        QVERIFY(card);
        QVERIFY(card->shown().failed);
        QCOMPARE(card->shown().status, QStringLiteral("error"));
        QCOMPARE(card->headline()->text(), QStringLiteral("Sin datos"));
        QVERIFY2(trayTooltip(view->figures(), 0).contains(u"Sample: error"), qPrintable(trayTooltip(view->figures(), 0)));
    }

    // Its events join the feed in the modules' order, its databases the traffic and the services' total, and
    // `corvane status` gives it a line of its own.
    void itsEventsTrafficAndStatusShow()
    {
        SampleFixture f;
        f.store.setToken(kSample, QStringLiteral("smp_token"));
        std::unique_ptr<QWidget> page(f.program.createView(QStringLiteral("dashboard"), f.ui));
        auto* view = qobject_cast<DashboardView*>(page.get());
        QVERIFY(view);
        f.time.runDue();

        const Feed feed = deriveFeed(view->sources());
        QCOMPARE(feed.events.size(), 1);
        QCOMPARE(feed.events.first().id, QStringLiteral("sample-full-audit-db"));
        QCOMPARE(feed.events.first().source, kSample);
        QCOMPARE(view->recentTitles().first()->text(), QStringLiteral("Sample — audit-db casi lleno"));

        QCOMPARE(view->figures().counts[5], 2);
        QCOMPARE(view->figures().series[5], 100);
        QCOMPARE(view->totalValues().value(1)->text(), QStringLiteral("2")); // "Servicios totales"

        const StatusReport report = statusReport(statusLines(view->sources()), {});
        QCOMPARE(report.providers.constLast().key, kSample);
        QCOMPARE(report.providers.constLast().health, ProviderHealth::Down);
        QVERIFY2(statusText(report).contains(u"Sample   caído (lleno: audit-db)"), qPrintable(statusText(report)));
        QCOMPARE(statusExitCode(report), kStatusSomethingDown);
        const QJsonObject line = statusJson(report).value(u"providers").toArray().last().toObject();
        QCOMPARE(line.value(u"suspendedServices").toArray().first().toString(), QStringLiteral("audit-db"));
        QVERIFY(!line.contains(u"failedDeployments"));
    }

    void itsViewIdOpensItsPage()
    {
        SampleFixture f;
        std::unique_ptr<QWidget> page(f.program.createView(QStringLiteral("sample"), f.ui));
        auto* label = qobject_cast<QLabel*>(page.get());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("sample page"));
        QVERIFY(f.program.mark(kSample));
    }
};

CORVANE_TEST_MAIN(TestSixthModule)

} // namespace tst_sixthmodule
#include "tst_sixthmodule.moc"

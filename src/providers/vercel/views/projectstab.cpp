#include "projectstab.h"

#include "core/appstore.h"
#include "core/timetext.h"
#include "core/views/button.h"
#include "core/views/externallink.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/vercel/deployments.h"
#include "providers/vercel/overview.h"
#include "providers/vercel/projects.h"
#include "providers/views/providerwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {

const QString kFieldStyle = QStringLiteral(
    "QLineEdit, QComboBox { background: #0e141a; border: 1px solid #242b31; border-radius: 8px; padding: 8px 12px;"
    " color: #dde3eb; font-size: 13px; }");

QLabel* fieldLabel(const QString& text) { return makeLabel(text, 11, QFont::DemiBold, QColor::fromRgb(color::outline)); }


// A card that reacts to a press.
class ProjectCard final : public QWidget {
public:
    ProjectCard(const QString& name, bool expanded, std::function<void()> onPress, QWidget* parent)
        : QWidget(parent), m_expanded(expanded), m_onPress(std::move(onPress))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setMinimumWidth(280);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 20, 24, 20);
        col->setSpacing(10);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(new IconWidget(QStringLiteral("folder-kanban"), QColor::fromRgb(color::accentLight), 16, this));
        top->addWidget(makeLabel(name, 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), this), 1);
        top->addWidget(new IconWidget(expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                                      QColor::fromRgb(color::outlineVariant), 14, this));
        col->addLayout(top);
        if (expanded) {
            col->addWidget(panelRule(this, QColor(69, 70, 77, 64)));
            auto* more = makeLabel(QStringLiteral("Click to view full detail — domains, env vars, webhooks & recent deploys"), 11,
                                   QFont::Normal, QColor::fromRgb(color::outline), this);
            more->setWordWrap(true);
            col->addWidget(more);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_onPress)
            m_onPress();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_expanded)
            paintPanel(p, rect(), QColor(129, 140, 248, 15), QColor(129, 140, 248, 77), 16);
        else
            paintPanel(p, rect(), QColor(26, 32, 38, 204), QColor::fromRgb(underMouse() ? color::buttonBorder : color::line), 16);
    }

private:
    bool m_expanded;
    std::function<void()> m_onPress;
};

// The unfolded project: head, chips, latest deployments, domains, env vars, webhooks.
class ProjectDetail final : public QWidget {
public:
    ProjectDetail(UiContext& ui, VercelClient& client, const QString& token, const QString& id, std::function<void()> close)
        : m_ui(ui)
    {
        setObjectName(QStringLiteral("project-detail"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#project-detail { background: rgba(14,20,26,0.6); border-bottom: 1px solid #242b31; border-radius: 12px; }"));
        QueryCache& cache = ui.app.queries;
        m_project = cache.use(vercel::projectQuery(client, token, id));
        m_domains = cache.use(vercel::projectDomainsQuery(client, token, id));
        m_env = cache.use(vercel::projectEnvQuery(client, token, id));
        m_hooks = cache.use(vercel::projectWebhooksQuery(client, token, id));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(32, 24, 32, 24);
        m_layout->setSpacing(20);
        m_close = std::move(close);
        for (auto* h : {m_project.get(), m_domains.get(), m_env.get(), m_hooks.get()})
            QObject::connect(h, &QueryHandle::changed, this, [this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        clearLayout(m_layout);
        const QueryState& ps = m_project->state();
        const QJsonObject p = ps.data.toObject();
        const bool loaded = ps.hasData && ps.data.isObject();
        const qint64 now = m_ui.app.clock.nowMs();

        auto* head = new QHBoxLayout;
        head->setSpacing(12);
        auto* tile = new AvatarWidget(40, QColor::fromRgb(color::buttonBorder), QColor::fromRgb(color::outlineVariant), Qt::white, 1);
        auto* tileIcon = new IconWidget(QStringLiteral("folder-kanban"), QColor::fromRgb(color::accentLight), 18, tile);
        tileIcon->move(11, 11);
        head->addWidget(tile);
        auto* names = new QVBoxLayout;
        names->setSpacing(4);
        names->addWidget(makeLabel(ps.isLoading() ? QStringLiteral("Loading...") : p.value(QStringLiteral("name")).toString(QStringLiteral("Project")),
                                   17, QFont::Bold, QColor::fromRgb(color::onSurface)));
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        const QString framework = p.value(QStringLiteral("framework")).toString();
        if (!framework.isEmpty())
            chips->addWidget(makeChip(framework, vercel::frameworkColour(framework), QStringLiteral("rgba(255,255,255,0.05)"), 10));
        const QString node = p.value(QStringLiteral("nodeVersion")).toString();
        if (!node.isEmpty())
            chips->addWidget(makeChip(QStringLiteral("Node ") + node, QStringLiteral("#45464d"), QStringLiteral("rgba(255,255,255,0.04)"), 9, true));
        chips->addStretch();
        names->addLayout(chips);
        head->addLayout(names, 1);
        auto* close = new Button(QString(), buttonlook::closeIcon());
        close->setIconName(QStringLiteral("x"));
        QObject::connect(close, &QPushButton::clicked, this, [this] { m_close(); });
        head->addWidget(close, 0, Qt::AlignTop);
        m_layout->addLayout(head);

        if (loaded) {
            auto* info = new QHBoxLayout;
            info->setSpacing(10);
            auto infoChip = [info](const QString& icon, const QString& label, const QString& value, const QString& colour,
                                   const QString& link) {
                auto* box = new Panel;
                box->setLook(QColor(26, 32, 38, 153), QColor::fromRgb(color::line), 8);
                auto* r = new QHBoxLayout(box);
                r->setContentsMargins(12, 6, 12, 6);
                r->setSpacing(6);
                r->addWidget(new IconWidget(icon, QColor::fromRgb(color::outline), 12, box));
                r->addWidget(makeLabel(label, 11, QFont::Normal, QColor::fromRgb(color::outline), box));
                r->addWidget(makeLabel(value, 11, QFont::Normal, QColor(colour), box, true));
                if (!link.isEmpty())
                    r->addWidget(new ExternalLink(QStringLiteral("↗"), QUrl(link), box, 11));
                info->addWidget(box);
            };
            const QJsonObject link = p.value(QStringLiteral("link")).toObject();
            if (!link.isEmpty())
                infoChip(QStringLiteral("folder-kanban"), QStringLiteral("Source:"), vercel::sourceText(link), QStringLiteral("#dde3eb"),
                         vercel::sourceUrl(link));
            if (const auto production = vercel::productionChip(p.value(QStringLiteral("targets"))))
                infoChip(QStringLiteral("globe"), QStringLiteral("Production:"), *production, QStringLiteral("#4ae176"), QString());
            const auto updated = parseInstant(p.value(QStringLiteral("updatedAt")));
            infoChip(QStringLiteral("clock"), QStringLiteral("Updated:"),
                     (updated ? vercel::formatAgeShort(now - *updated) : QStringLiteral("—")) + QStringLiteral(" ago"),
                     QStringLiteral("#c6c6cd"), QString());
            info->addStretch();
            m_layout->addLayout(info);

            const QJsonArray latest = p.value(QStringLiteral("latestDeployments")).toArray();
            if (!latest.isEmpty()) {
                auto* box = new SectionPanel(QStringLiteral("Latest Deployments"));
                for (const QJsonValue& v : latest) {
                    const QJsonObject d = v.toObject();
                    const QString state = d.value(QStringLiteral("readyState")).toString();
                    const QString colour = vercel::stateColour(state);
                    auto* row = new QHBoxLayout;
                    row->setContentsMargins(14, 8, 14, 8);
                    row->setSpacing(8);
                    auto* dot = new DotWidget(6);
                    dot->setColour(QColor(colour), false);
                    row->addWidget(dot);
                    QString title = d.value(QStringLiteral("meta")).toObject().value(QStringLiteral("githubCommitMessage")).toString();
                    if (title.isEmpty())
                        title = d.value(QStringLiteral("name")).toString(QStringLiteral("Deploy"));
                    row->addWidget(makeLabel(title, 11, QFont::DemiBold, state == u"ERROR" ? QColor(colour) : QColor::fromRgb(color::onSurface)), 1);
                    row->addWidget(makeChip(state.toUpper(), colour, state == u"ERROR" ? QStringLiteral("rgba(255,180,171,0.1)")
                                                                 : state == u"BUILDING" ? QStringLiteral("rgba(245,158,11,0.1)")
                                                                                        : QStringLiteral("rgba(74,225,118,0.1)"), 8));
                    const auto created = parseInstant(d.value(QStringLiteral("createdAt")));
                    row->addWidget(makeLabel(created ? vercel::formatAgeShort(now - *created) : QStringLiteral("—"), 9, QFont::Normal,
                                             QColor::fromRgb(color::outlineVariant), nullptr, true));
                    box->body()->addLayout(row);
                }
                m_layout->addWidget(box);
            }
        }

        auto* pair = new QHBoxLayout;
        pair->setSpacing(16);
        const QJsonArray domains = m_domains->state().data.toArray();
        auto* domainBox = new SectionPanel(QStringLiteral("Domains (") + QString::number(domains.size()) + QStringLiteral(")"));
        if (domains.isEmpty())
            domainBox->body()->addWidget(centred(m_domains->state().isLoading() ? QStringLiteral("Cargando...") : QStringLiteral("No custom domains")));
        for (const QJsonValue& v : domains) {
            const QJsonObject d = v.toObject();
            auto* row = new QHBoxLayout;
            row->setContentsMargins(14, 6, 14, 6);
            row->setSpacing(6);
            const QString name = d.value(QStringLiteral("name")).toString();
            row->addWidget(makeLabel(name, 12, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), nullptr, true), 1);
            const QString branch = d.value(QStringLiteral("gitBranch")).toString();
            if (!branch.isEmpty())
                row->addWidget(makeChip(branch, QStringLiteral("#45464d"), QStringLiteral("rgba(255,255,255,0.04)"), 8, true));
            const bool verified = d.value(QStringLiteral("verified")).toBool();
            row->addWidget(makeChip(verified ? QStringLiteral("verified") : QStringLiteral("pending"), verified ? QStringLiteral("#4ae176") : QStringLiteral("#f59e0b"),
                                verified ? QStringLiteral("rgba(74,225,118,0.1)") : QStringLiteral("rgba(245,158,11,0.1)"), 8));
            row->addWidget(new ExternalLink(QStringLiteral("↗"), QUrl(QStringLiteral("https://") + name), nullptr, 11));
            domainBox->body()->addLayout(row);
        }
        pair->addWidget(domainBox, 1, Qt::AlignTop);

        const QJsonArray vars = m_env->state().data.toArray();
        auto* envBox = new SectionPanel(QStringLiteral("Env Vars (") + QString::number(vars.size()) + QStringLiteral(")"));
        if (!vars.isEmpty()) {
            ButtonLook reveal = buttonlook::ghost(QColor::fromRgb(color::accentLight), QColor::fromRgb(color::onSurface));
            reveal.fontPx = 9;
            reveal.weight = QFont::DemiBold;
            auto* toggle = new Button(m_reveal ? QStringLiteral("HIDE") : QStringLiteral("REVEAL"), reveal);
            QObject::connect(toggle, &QPushButton::clicked, this, [this] {
                m_reveal = !m_reveal;
                QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
            });
            envBox->header()->addWidget(toggle);
        } else {
            envBox->body()->addWidget(centred(m_env->state().isLoading() ? QStringLiteral("Cargando...") : QStringLiteral("No env vars")));
        }
        for (const QJsonValue& v : vars) {
            const QJsonObject e = v.toObject();
            auto* row = new QHBoxLayout;
            row->setContentsMargins(14, 6, 14, 6);
            row->setSpacing(6);
            row->addWidget(makeLabel(e.value(QStringLiteral("key")).toString(), 11, QFont::DemiBold, QColor::fromRgb(color::onSurface), nullptr, true));
            if (m_reveal)
                row->addWidget(makeLabel(QStringLiteral("= ") + vercel::cutText(e.value(QStringLiteral("value")).toString(), 20), 10, QFont::Normal,
                                         QColor::fromRgb(color::outline)));
            row->addWidget(makeChip(vercel::envTypeShort(e.value(QStringLiteral("type")).toString()).toUpper(), QStringLiteral("#45464d"),
                                QStringLiteral("rgba(255,255,255,0.04)"), 7));
            row->addStretch();
            for (const QJsonValue& t : e.value(QStringLiteral("target")).toArray()) {
                const bool production = t.toString() == u"production";
                row->addWidget(makeChip(vercel::envTargetShort(t.toString()).toUpper(), production ? QStringLiteral("#4ae176") : QStringLiteral("#bdc2ff"),
                                    production ? QStringLiteral("rgba(74,225,118,0.08)") : QStringLiteral("rgba(189,194,255,0.08)"), 7));
            }
            envBox->body()->addLayout(row);
        }
        pair->addWidget(envBox, 1, Qt::AlignTop);
        m_layout->addLayout(pair);

        const QJsonArray hooks = m_hooks->state().data.toArray();
        if (!hooks.isEmpty()) {
            auto* hookBox = new SectionPanel(QStringLiteral("Webhooks (") + QString::number(hooks.size()) + QStringLiteral(")"));
            for (const QJsonValue& v : hooks) {
                const QJsonObject h = v.toObject();
                auto* row = new QHBoxLayout;
                row->setContentsMargins(14, 8, 14, 8);
                row->setSpacing(6);
                auto* dot = new DotWidget(6);
                dot->setColour(QColor::fromRgb(0xff4ae176), false);
                row->addWidget(dot);
                row->addWidget(makeLabel(h.value(QStringLiteral("url")).toString(), 11, QFont::Normal, QColor::fromRgb(color::onSurfaceVariant), nullptr, true), 1);
                for (const QString& c : vercel::webhookChips(h.value(QStringLiteral("events")).toArray()))
                    row->addWidget(c.startsWith(u'+') ? makeLabel(c, 7, QFont::Normal, QColor::fromRgb(color::outlineVariant))
                                                      : makeChip(c, QStringLiteral("#45464d"), QStringLiteral("rgba(255,255,255,0.04)"), 7));
                hookBox->body()->addLayout(row);
            }
            m_layout->addWidget(hookBox);
        }
    }

    static QLabel* centred(const QString& text)
    {
        auto* l = makeLabel(text, 11, QFont::Normal, QColor::fromRgb(color::outlineVariant));
        l->setAlignment(Qt::AlignCenter);
        l->setContentsMargins(6, 14, 6, 14);
        return l;
    }

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_project, m_domains, m_env, m_hooks;
    QVBoxLayout* m_layout;
    std::function<void()> m_close;
    bool m_reveal = false;
};

} // namespace

NewProjectForm::NewProjectForm(UiContext& ui, VercelClient& client, const QString& token,
                               Mutation<QJsonObject, QJsonValue>& create, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_createMutation(create)
{
    setStyleSheet(kFieldStyle);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto addField = [col](const QString& label, QWidget* field) {
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        l->addWidget(fieldLabel(label));
        l->addWidget(field);
        col->addWidget(box);
        return box;
    };
    m_name = new QLineEdit;
    m_name->setPlaceholderText(QStringLiteral("my-awesome-app"));
    connect(m_name, &QLineEdit::textChanged, this, &NewProjectForm::syncButton);
    addField(QStringLiteral("Project name *"), m_name);

    if (!ui.app.store.state().tokens.value(ProviderKey::Github).isEmpty()) {
        m_useGithub = new QCheckBox(QStringLiteral("Use GitHub PAT to list repos"));
        m_useGithub->setStyleSheet(QStringLiteral("QCheckBox { color: #94a3b8; font-size: 11px; }"));
        connect(m_useGithub, &QCheckBox::toggled, this, [this] {
            m_namespace->setCurrentIndex(0);
            m_repo->setCurrentIndex(0);
            m_githubRepo->setCurrentIndex(0);
            syncRepos();
        });
        col->addWidget(m_useGithub);
    }
    m_githubRepo = new QComboBox;
    m_githubRow = addField(QStringLiteral("Repository"), m_githubRepo);
    m_namespace = new QComboBox;
    m_namespaceRow = addField(QStringLiteral("Git namespace (optional)"), m_namespace);
    m_repo = new QComboBox;
    m_repoRow = addField(QStringLiteral("Repository"), m_repo);
    connect(m_namespace, &QComboBox::currentIndexChanged, this, [this] {
        const QString id = m_namespace->currentData().toString();
        m_repos = id.isEmpty() ? nullptr : m_ui.app.queries.use(vercel::gitReposQuery(m_client, m_token, id));
        if (m_repos)
            connect(m_repos.get(), &QueryHandle::changed, this, &NewProjectForm::syncRepos);
        m_repo->setCurrentIndex(0);
        syncRepos();
    });
    m_framework = new QComboBox;
    m_framework->addItem(QStringLiteral("— Auto detect —"), QString());
    for (const auto& [value, label] : vercel::frameworkOptions())
        m_framework->addItem(label, value);
    addField(QStringLiteral("Framework (optional)"), m_framework);

    ButtonLook look = buttonlook::primary();
    look.fontPx = 12;
    look.weight = QFont::DemiBold;
    m_create = new Button(QStringLiteral("Create Project"), look);
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (m_creating || m_name->text().trimmed().isEmpty())
            return;
        m_creating = true;
        setError(QString());
        syncButton();
        QPointer<NewProjectForm> self(this);
        m_createMutation.mutateAsync(payload()).then([self](const Result<QJsonValue>& r) {
            if (!self)
                return;
            self->m_creating = false;
            if (r) {
                self->clear();
                emit self->created();
            } else {
                self->setError(r.error().message);
            }
            self->syncButton();
        });
    });
    col->addSpacing(4);
    col->addWidget(m_create);
    m_error = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::error));
    m_error->setWordWrap(true);
    m_error->hide();
    col->addWidget(m_error);

    m_namespaces = ui.app.queries.use(vercel::gitNamespacesQuery(client, token));
    connect(m_namespaces.get(), &QueryHandle::changed, this, &NewProjectForm::syncRepos);
    syncRepos();
    syncButton();
}

void NewProjectForm::syncRepos()
{
    const bool github = m_useGithub && m_useGithub->isChecked();
    m_githubRow->setVisible(github);
    m_namespaceRow->setVisible(!github);
    m_repoRow->setVisible(!github && !m_namespace->currentData().toString().isEmpty());

    auto fill = [](QComboBox* box, const QString& first, const QList<QPair<QString, QString>>& entries, const QString& status) {
        const QString keep = box->currentData().toString();
        QSignalBlocker block(box);
        box->clear();
        box->addItem(first, QString());
        if (!status.isEmpty()) {
            box->addItem(status, QString());
            if (auto* m = qobject_cast<QStandardItemModel*>(box->model()))
                m->item(1)->setEnabled(false);
        }
        for (const auto& [value, text] : entries)
            box->addItem(text, value);
        const int at = box->findData(keep);
        box->setCurrentIndex(at > 0 ? at : 0);
    };
    // The GitHub repository list arrives with the GitHub client; until then the list offers none.
    fill(m_githubRepo, QStringLiteral("— Select repository —"), {}, QStringLiteral("No repos found"));

    QList<QPair<QString, QString>> namespaces;
    for (const QJsonValue& v : m_namespaces->state().data.toArray()) {
        const QJsonObject n = v.toObject();
        const QJsonValue id = n.value(QStringLiteral("id"));
        namespaces.append({id.isDouble() ? QString::number(id.toDouble(), 'f', 0) : id.toString(),
                           n.value(QStringLiteral("name")).toString() + QStringLiteral(" (") +
                               n.value(QStringLiteral("provider")).toString() + QStringLiteral(")")});
    }
    fill(m_namespace, QStringLiteral("— Select namespace —"), namespaces, QString());

    QList<QPair<QString, QString>> repos;
    QString status;
    if (m_repos) {
        if (m_repos->state().isLoading())
            status = QStringLiteral("Loading…");
        for (const QJsonValue& v : m_repos->state().data.toArray()) {
            const QJsonObject r = v.toObject();
            const QString full = r.value(QStringLiteral("owner")).toString() + QLatin1Char('/') + r.value(QStringLiteral("name")).toString();
            repos.append({full, full});
        }
        if (status.isEmpty() && repos.isEmpty())
            status = QStringLiteral("No repos found");
    }
    fill(m_repo, QStringLiteral("— Select repo —"), repos, status);
}

void NewProjectForm::syncButton()
{
    const bool ready = !m_name->text().trimmed().isEmpty() && !m_creating;
    m_create->setText(m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create Project"));
    ButtonLook look = buttonlook::primary();
    look.fontPx = 12;
    look.weight = QFont::DemiBold;
    if (!ready) {
        look.fill = look.hoverFill = QColor::fromRgb(color::line);
        look.text = QColor::fromRgb(color::outlineVariant);
        look.disabledOpacity = 1;
    }
    m_create->setLook(look);
    m_create->setEnabled(ready);
}

QJsonObject NewProjectForm::payload() const
{
    return vercel::projectPayload(m_name->text(), m_framework->currentData().toString(), m_useGithub && m_useGithub->isChecked(),
                                  m_githubRepo->currentData().toString(), m_repo->currentData().toString());
}

void NewProjectForm::clear()
{
    m_name->clear();
    m_framework->setCurrentIndex(0);
    m_namespace->setCurrentIndex(0);
    m_repo->setCurrentIndex(0);
    m_githubRepo->setCurrentIndex(0);
    if (m_useGithub)
        m_useGithub->setChecked(false);
}

QString NewProjectForm::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void NewProjectForm::setError(const QString& message)
{
    m_error->setText(message.isEmpty() ? QString() : QStringLiteral("Error: ") + message);
    m_error->setVisible(!message.isEmpty());
}

ProjectsTab::ProjectsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    m_projects = ui.app.queries.use(vercel::projectsQuery(client, token));
    m_create = vercel::createProjectMutation(client, ui.app.store, ui.app.queries);
    m_form = new NewProjectForm(ui, client, token, *m_create, this);
    m_form->hide();
    connect(m_form, &NewProjectForm::created, this, &ProjectsTab::closeDialog);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    auto* top = new QHBoxLayout;
    m_header = makeLabel(QString(), 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
    top->addWidget(m_header);
    top->addStretch();
    ButtonLook newLook = buttonlook::tinted(color::accent, 0.12, 0.25);
    newLook.fontPx = 11;
    newLook.padY = 6;
    newLook.iconPx = 13;
    auto* add = new Button(QStringLiteral("New Project"), newLook, this);
    add->setIconName(QStringLiteral("plus"));
    connect(add, &QPushButton::clicked, this, &ProjectsTab::openDialog);
    top->addWidget(add);
    page->addLayout(top);
    m_error = new ProviderErrorPanel(ProviderKey::Vercel, std::nullopt, [this] { m_projects->refetch(); }, this);
    page->addWidget(m_error);
    m_grid = new QGridLayout;
    m_grid->setSpacing(16);
    page->addLayout(m_grid);
    m_empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 40, 0, 40);
    page->addWidget(m_empty);
    m_skeleton = new SkeletonRows(ui.animations, 6, {0.6, 0.4, 0.3}, 56, this);
    page->addWidget(m_skeleton);
    m_detailSlot = new QVBoxLayout;
    page->addLayout(m_detailSlot);
    page->addStretch();
    connect(m_projects.get(), &QueryHandle::changed, this, &ProjectsTab::sync);
    sync();
}

ProjectsTab::~ProjectsTab()
{
    if (m_modal)
        delete m_modal.data();
}

void ProjectsTab::setSearch(const QString& text)
{
    m_search = text;
    sync();
}

void ProjectsTab::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int columns = std::max(1, (width() - 64 + 16) / (280 + 16));
    if (columns != m_columns)
        sync();
}

void ProjectsTab::sync()
{
    const QueryState& s = m_projects->state();
    const QJsonArray all = s.data.toArray();
    const QJsonArray shown = vercel::filterProjects(all, m_search);
    m_header->setText(QStringLiteral("Projects (") + QString::number(all.size()) + QStringLiteral(")"));
    m_error->setVisible(s.error.has_value());
    if (s.error)
        m_error->setFailure(s.error->message);
    clearLayout(m_grid);
    m_columns = std::max(1, (width() - 64 + 16) / (280 + 16));
    QString empty;
    m_skeleton->setVisible(s.isLoading());
    if (s.isLoading())
        empty.clear();
    else if (shown.isEmpty())
        empty = m_search.trimmed().isEmpty() ? QStringLiteral("No projects") : QStringLiteral("No projects match");
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    for (int i = 0; i < shown.size(); ++i) {
        const QJsonObject p = shown.at(i).toObject();
        const QString id = p.value(QStringLiteral("id")).toString();
        m_grid->addWidget(new ProjectCard(p.value(QStringLiteral("name")).toString(), id == m_expanded, [this, id] { toggle(id); }, nullptr),
                          i / m_columns, i % m_columns);
    }
}

void ProjectsTab::toggle(const QString& projectId)
{
    m_expanded = m_expanded == projectId ? QString() : projectId;
    delete m_detail.data();
    if (!m_expanded.isEmpty()) {
        const QString id = m_expanded;
        auto* detail = new ProjectDetail(m_ui, m_client, m_token, id, [this, id] {
            if (m_expanded == id)
                QMetaObject::invokeMethod(this, [this, id] { toggle(id); }, Qt::QueuedConnection);
        });
        m_detail = detail;
        m_detailSlot->addWidget(detail);
    }
    QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
}

void ProjectsTab::openDialog()
{
    if (m_modal)
        return;
    m_form->show();
    m_modal = new ModalFrame(window(), QStringLiteral("New Vercel Project"), m_form);
    connect(m_modal, &ModalFrame::closeRequested, this, &ProjectsTab::closeDialog);
}

void ProjectsTab::closeDialog()
{
    if (!m_modal)
        return;
    QWidget* content = m_modal->takeContent();
    if (content) {
        content->setParent(this);
        content->hide();
    }
    m_form->clear();
    m_modal->deleteLater();
    m_modal = nullptr;
}

QString ProjectsTab::headerText() const { return m_header->text(); }
QString ProjectsTab::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }
int ProjectsTab::cardCount() const { return m_grid->count(); }

} // namespace corvane

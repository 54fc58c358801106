/*
 * Lists the projects as a grid of cards, unfolds one of them into a detail panel, and creates new
 * ones through a form in a dialog. The tab owns the project query and the create mutation; the
 * form borrows the mutation and reports success with a signal that closes the dialog. A change in
 * the query, the search text or the number of columns ends in sync(), which redraws header, error,
 * placeholders and cards from the current state. The form lives as long as the tab and moves
 * between it and a dialog frame, so it is cleared on closing.
 */
#include "projectstab.h"

#include "core/appstore.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "projectdetail.h"
#include "providers/kit/listtext.h"
#include "providers/providererror.h"
#include "providers/vercel/projects.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include "providers/github/key.h"
#include "providers/vercel/key.h"

namespace corvane {

using namespace theme;

namespace {

// Made without a parent; the layout it is added to in addField() supplies one.
QLabel* fieldLabel(const QString& text) { return makeLabel(text, 11, QFont::DemiBold, QColor::fromRgb(color::outline)); }

// Refills a list with a first entry, an optional unselectable status entry and the entries; the chosen value stays
// when it is still offered.
void fill(QComboBox* box, const QString& first, const QList<QPair<QString, QString>>& entries, const QString& status)
{
    // Must be read before clear(), which drops the current entry along with its value.
    const QString keep = box->currentData().toString();
    // Emptying and refilling would otherwise emit index changes. For the namespace list these
    // would run chooseNamespace(), which resets the repository and calls syncRepos(), which fills
    // this list again.
    QSignalBlocker block(box);
    box->clear();
    box->addItem(first, QString());
    // The status line, such as "Loading…", sits at index 1, right after the first entry. It is
    // disabled so that it can be read but not picked, and its value is empty like that of the
    // first entry.
    if (!status.isEmpty()) {
        box->addItem(status, QString());
        if (auto* m = qobject_cast<QStandardItemModel*>(box->model()))
            m->item(1)->setEnabled(false);
    }
    for (const auto& [value, text] : entries)
        box->addItem(text, value);
    // A value found again keeps its entry, say "github/42" now at index 3. One that is gone gives
    // -1, and an empty one matches the first entry at 0; both end at index 0, meaning nothing is
    // chosen.
    const int at = box->findData(keep);
    box->setCurrentIndex(at > 0 ? at : 0);
}

} // namespace

namespace projects {

// A project card; a press expands it, or collapses it when it is the expanded one.
class ProjectCard final : public QWidget {
public:
    explicit ProjectCard(QWidget* parent) : QWidget(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, which the border colour in
        // paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        // The same 280 px appears in ProjectsTab::columnsFor(); the two have to change together,
        // or the column count no longer fits the cards.
        setMinimumWidth(280);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(24, 20, 24, 20);
        col->setSpacing(10);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(new IconWidget(QStringLiteral("folder-kanban"), QColor::fromRgb(color::accentLight), 16, this));
        m_name = makeLabel(QString(), 14, QFont::DemiBold, QColor::fromRgb(color::onSurface), this);
        top->addWidget(m_name, 1);
        m_chevron = new IconWidget(QStringLiteral("chevron-right"), QColor::fromRgb(color::outlineVariant), 14, this);
        top->addWidget(m_chevron);
        col->addLayout(top);
        m_rule = panelRule(this, withAlpha(color::outlineVariant, 64));
        col->addWidget(m_rule);
        m_more = makeLabel(QStringLiteral("Click to view full detail — domains, env vars, webhooks & recent deploys"), 11,
                           QFont::Normal, QColor::fromRgb(color::outline), this);
        m_more->setWordWrap(true);
        col->addWidget(m_more);
    }
    // Turns the card into the given project's card. Cards are pooled, so whatever depends on the
    // project or on being expanded is set again here, including the id that a press will report.
    void set(const vercel::Project& p, bool expanded)
    {
        id = p.id;
        m_expanded = expanded;
        m_name->setText(p.name);
        m_chevron->setIcon(expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"), QColor::fromRgb(color::outlineVariant));
        // The rule and the hint belong to the expanded card only; hidden, they take no room, so a
        // collapsed card is just its title line.
        m_rule->setVisible(expanded);
        m_more->setVisible(expanded);
        // The background is painted by hand and depends on m_expanded, which no child widget would
        // cause to be repainted.
        update();
    }
    QString id;
    std::function<void(const QString&)> onPress;

protected:
    // Reacts to the release of the left button only; other buttons and a card without a handler
    // are ignored. The id is passed by reference to the card's own member.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onPress)
            onPress(id);
    }
    // An expanded card has one fixed look. A collapsed one changes only its border under the
    // pointer.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_expanded)
            paintPanel(p, rect(), withAlpha(color::accent, 15), withAlpha(color::accent, 77), 16);
        else
            paintPanel(p, rect(), withAlpha(color::card, 204),
                       QColor::fromRgb(underMouse() ? color::buttonBorder : color::line), 16);
    }

private:
    QLabel* m_name;
    IconWidget* m_chevron;
    QWidget* m_rule;
    QLabel* m_more;
    bool m_expanded = false;
};

} // namespace projects

using projects::ProjectCard;

// Builds the fields from top to bottom, then takes the queries, then syncs once. The mutation is
// held by reference and belongs to the caller, so it has to outlive the form. The GitHub query
// function may be empty, which syncGithubRepos() checks before calling it.
NewProjectForm::NewProjectForm(UiContext& ui, VercelClient& client, const QString& token,
                               Mutation<QJsonObject, QJsonValue>& create, QWidget* parent, vercel::GitHubRepoQuery githubRepos)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
    , m_createMutation(create)
    , m_githubQuery(std::move(githubRepos))
{
    styleFormFields(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    m_name = new QLineEdit;
    m_name->setPlaceholderText(QStringLiteral("my-awesome-app"));
    // Each edit of the name runs the check again, so the hint and the button follow the typing.
    connect(m_name, &QLineEdit::textChanged, this, &NewProjectForm::syncButton);
    QWidget* nameRow = addField(QStringLiteral("Project name *"), m_name);
    m_problem = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::warning), nameRow);
    m_problem->setWordWrap(true);
    m_problem->hide();
    nameRow->layout()->addWidget(m_problem);

    // The box is offered only if a GitHub token is stored when the form is built. Otherwise
    // m_useGithub stays null, which is why the other methods test the pointer before asking
    // whether it is ticked.
    if (!ui.app.store.state().tokens.value(github::kKey).isEmpty()) {
        m_useGithub = new QCheckBox(QStringLiteral("Use GitHub PAT to list repos"));
        styleSmallCheckBox(m_useGithub);
        // Switching the source drops the picks made under the other one, so that a repository from
        // a list now hidden is not sent along with the request.
        connect(m_useGithub, &QCheckBox::toggled, this, [this] {
            m_namespace->setCurrentIndex(0);
            m_repo->setCurrentIndex(0);
            m_githubRepo->setCurrentIndex(0);
            syncRepos();
        });
        m_column->addWidget(m_useGithub);
    }
    m_githubRepo = new QComboBox;
    m_githubRow = addField(QStringLiteral("Repository"), m_githubRepo);
    m_namespace = new QComboBox;
    m_namespaceRow = addField(QStringLiteral("Git namespace (optional)"), m_namespace);
    // The error label goes inside the namespace row, so it is hidden with that row when the GitHub
    // list is in use.
    m_namespaceError = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::error), m_namespaceRow);
    m_namespaceError->setWordWrap(true);
    m_namespaceRow->layout()->addWidget(m_namespaceError);
    m_repo = new QComboBox;
    m_repoRow = addField(QStringLiteral("Repository"), m_repo);
    // Connected while the list is still empty and m_repos does not exist yet. That works because
    // the list is filled only through fill(), which blocks signals, so chooseNamespace() cannot
    // run before the query is there.
    connect(m_namespace, &QComboBox::currentIndexChanged, this, &NewProjectForm::chooseNamespace);
    m_framework = new QComboBox;
    m_framework->addItem(QStringLiteral("— Auto detect —"), QString());
    for (const auto& [value, label] : vercel::frameworkOptions())
        m_framework->addItem(label, value);
    addField(QStringLiteral("Framework (optional)"), m_framework);

    m_create = new Button(QStringLiteral("Create Project"), buttonlook::primary());
    connect(m_create, &QPushButton::clicked, this, &NewProjectForm::create);
    m_column->addSpacing(4);
    m_column->addWidget(m_create);
    m_error = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::error));
    m_error->setWordWrap(true);
    m_error->hide();
    m_column->addWidget(m_error);

    m_namespaces = ui.app.queries.use(vercel::gitNamespacesQuery(client, token));
    m_repos = ui.app.queries.use(vercel::gitReposQuery(client, token, QString(), QString())); // idle until a namespace is chosen
    // Both lists lead to the same method, because what the repository list says depends on the
    // chosen namespace as well as on its own query.
    onQueryChange(m_namespaces.get(), this, [this] { syncRepos(); });
    onQueryChange(m_repos.get(), this, [this] { syncRepos(); });
    // Draws the lists and the button from the present state; until then the combo boxes are empty
    // and the rows have not been sorted by source.
    syncRepos();
    syncButton();
}

// Puts label and field in a box of their own and returns it, so a caller can hide both at once or
// add a message below the field through the box's layout.
QWidget* NewProjectForm::addField(const QString& label, QWidget* field)
{
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(fieldLabel(label));
    l->addWidget(field);
    m_column->addWidget(box);
    return box;
}

// Points the repository query at the namespace just chosen. The handle stays the same and only its
// options change, so the subscription made in the constructor goes on serving it.
void NewProjectForm::chooseNamespace()
{
    // The choice holds "<provider>/<namespace id>": the repositories are searched with both.
    const QString chosen = m_namespace->currentData().toString();
    // For "github/42" the slash is at 6: the part before it, "github", is the provider and the
    // part after it, "42", the id. The first entry has an empty value and no slash, which gives
    // two empty strings and leaves the query idle.
    const qsizetype slash = chosen.indexOf(QLatin1Char('/'));
    m_repos->setOptions(vercel::gitReposQuery(m_client, m_token, slash < 0 ? QString() : chosen.mid(slash + 1),
                                              slash < 0 ? QString() : chosen.left(slash)));
    // Cleared before syncRepos(), since fill() would otherwise keep a repository of the former
    // namespace if the new list happened to offer the same name.
    m_repo->setCurrentIndex(0);
    syncRepos();
}

// Starts the request once and returns at once; finishCreate() handles the ending. The test repeats
// the button's own conditions, so a call that comes another way cannot send a bad name or a second
// request.
void NewProjectForm::create()
{
    if (m_creating || vercel::projectNameProblem(m_name->text()))
        return;
    // Set before the request goes out, so that syncButton() disables the button and shows
    // "Creating…" for as long as it runs.
    m_creating = true;
    setError(QString());
    syncButton();
    // The form may be gone (the tab closed) before the answer: the ending reaches it only while it lives.
    QCoro::connect(m_createMutation.mutateAsync(payload()), this, [this](const Result<QJsonValue>& r) { finishCreate(r); });
}

void NewProjectForm::finishCreate(const Result<QJsonValue>& result)
{
    // Lowered first, because clear() below changes the name, and that runs syncButton(), which
    // reads this flag.
    m_creating = false;
    // The announcement takes the project's name from the field, so it has to come before clear()
    // empties it.
    announceOutcome(&m_ui.popups, actionWords(ActionVerb::Create, m_name->text().trimmed()),
                    result ? std::nullopt : std::optional<QString>(result.error().message));
    if (result) {
        clear();
        emit created();
    } else {
        // On failure the fields keep what was typed, so the user can correct it and try again.
        setError(result.error().message);
    }
    // Needed on the failure path above all: the name has not changed there, so nothing else would
    // enable the button again.
    syncButton();
}

// Brings the source rows, both repository lists and the namespace error in line with the checkbox,
// the chosen namespace and the two queries. It can run at any time, since fill() keeps choices
// that are still on offer and emits no signals.
void NewProjectForm::syncRepos()
{
    const bool github = m_useGithub && m_useGithub->isChecked();
    // Read before the namespace list is refilled below, so row visibility and status text in this
    // pass rest on the choice as it stood on entry.
    const bool chosen = !m_namespace->currentData().toString().isEmpty();
    m_githubRow->setVisible(github);
    m_namespaceRow->setVisible(!github);
    m_repoRow->setVisible(!github && chosen);
    syncGithubRepos();

    QList<QPair<QString, QString>> namespaces;
    // The value joins provider and id, as chooseNamespace() and payload() expect. The text prefers
    // the name and falls back to the slug: slug "acme" without a name at "github" reads "acme
    // (github)".
    for (const vercel::GitNamespace& n : m_namespaces->value<QList<vercel::GitNamespace>>())
        namespaces.append({n.provider + QLatin1Char('/') + n.id,
                           (n.name.isEmpty() ? n.slug : n.name) + QStringLiteral(" (") + n.provider + QStringLiteral(")")});
    fill(m_namespace, QStringLiteral("— Select namespace —"), namespaces, QString());

    const QueryState& r = m_repos->state();
    QList<QPair<QString, QString>> repos;
    for (const vercel::GitRepo& repo : r.value<QList<vercel::GitRepo>>()) {
        // Owner and name together serve as both the shown text and the value, for instance
        // "acme/site".
        const QString full = repo.owner + QLatin1Char('/') + repo.name;
        repos.append({full, full});
    }
    // With no namespace chosen there is no status line, as nothing has been asked for. After that,
    // loading comes before "No repos found", so a list still on its way is not called empty.
    const QString status = !chosen ? QString() : r.isLoading() ? QStringLiteral("Loading…") : repos.isEmpty() ? QStringLiteral("No repos found") : QString();
    fill(m_repo, QStringLiteral("— Select repo —"), repos, status);

    // A list that could not be read says so, rather than looking empty.
    const QueryState& n = m_namespaces->state();
    // A failure counts only if there is no data to show instead. The namespace failure goes first,
    // and a repository failure matters only while a namespace is chosen.
    const std::optional<Error> failure = n.error && !n.hasData ? n.error : chosen && r.error && !r.hasData ? r.error : std::nullopt;
    m_namespaceError->setVisible(failure.has_value());
    m_namespaceError->setText(failure ? QStringLiteral("Error: ") + failure->message : QString());
}

// The GitHub repositories are read only once the box is ticked, with the GitHub token stored then.
void NewProjectForm::syncGithubRepos()
{
    // Without the tick the list shrinks to its first entry. The query made earlier is kept, so
    // changes to it while the box is unticked also end up here.
    if (!m_useGithub || !m_useGithub->isChecked()) {
        fill(m_githubRepo, QStringLiteral("— Select repository —"), {}, QString());
        return;
    }
    // The handle is created on the first tick and used again later, so the subscription is made
    // only once. Creating it here and not in the constructor is what puts off the reading.
    if (!m_githubRepos && m_githubQuery) {
        m_githubRepos = m_ui.app.queries.use(m_githubQuery(m_ui.app.store.state().tokens.value(github::kKey)));
        onQueryChange(m_githubRepos.get(), this, [this] { syncGithubRepos(); });
    }
    // Stays empty if no query function was given; the list then shows "No repos found".
    const std::optional<QueryState> s = m_githubRepos ? std::optional<QueryState>(m_githubRepos->state()) : std::nullopt;
    const QList<QPair<QString, QString>> repos = s ? vercel::githubRepoEntries(s->value<QList<github::Repo>>()) : QList<QPair<QString, QString>>();
    const QString status = s && s->isLoading() ? QStringLiteral("Loading…") : repos.isEmpty() ? QStringLiteral("No repos found") : QString();
    fill(m_githubRepo, QStringLiteral("— Select repository —"), repos, status);
}

// Derives hint, tooltip, caption, look and enabled state from just two facts: whether the name has
// a problem and whether a request is running. Call it after changing either.
void NewProjectForm::syncButton()
{
    // Said once the user has begun typing, and as the disabled button's tooltip.
    const std::optional<QString> problem = vercel::projectNameProblem(m_name->text());
    const bool ready = !problem && !m_creating;
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem && !m_name->text().trimmed().isEmpty());
    m_create->setToolTip(m_creating ? QString() : problem.value_or(QString()));
    m_create->setText(m_creating ? QStringLiteral("Creating…") : QStringLiteral("Create Project"));
    // The look is built afresh from the primary one each time, so the grey of the disabled state
    // does not carry over once the name is valid.
    ButtonLook look = buttonlook::primary();
    look.fontPx = 12;
    look.weight = QFont::DemiBold;
    if (!ready) {
        look.fill = look.hoverFill = QColor::fromRgb(color::line);
        look.text = QColor::fromRgb(color::outlineVariant);
        // The grey colours already say that the button is disabled; full opacity keeps it from
        // being faded on top of that.
        look.disabledOpacity = 1;
    }
    m_create->setLook(look);
    m_create->setEnabled(ready);
}

// Collects the raw choices and passes both repository picks with the checkbox state. Lists left at
// their first entry contribute empty strings.
QJsonObject NewProjectForm::payload() const
{
    const QString chosen = m_namespace->currentData().toString();
    return vercel::projectPayload(m_name->text(), m_framework->currentData().toString(), m_useGithub && m_useGithub->isChecked(),
                                  m_githubRepo->currentData().toString(), m_repo->currentData().toString(),
                                  chosen.section(QLatin1Char('/'), 0, 0));
}

// Puts the form back to its starting state. Resetting the name, the namespace or the checkbox
// emits a signal when the value really changes, so the hint, the button and the lists follow
// through their usual handlers.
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
QString NewProjectForm::problemText() const { return m_problem->isHidden() ? QString() : m_problem->text(); }
QString NewProjectForm::namespaceErrorText() const { return m_namespaceError->isHidden() ? QString() : m_namespaceError->text(); }

// An empty message hides the label, which is how create() removes the error of the previous
// attempt.
void NewProjectForm::setError(const QString& message)
{
    m_error->setText(message.isEmpty() ? QString() : QStringLiteral("Error: ") + message);
    m_error->setVisible(!message.isEmpty());
}

ProjectsTab::ProjectsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent,
                         vercel::GitHubRepoQuery githubRepos)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    m_projects = ui.app.queries.use(vercel::projectsQuery(client, token));
    // Has to exist before the form, which is given a reference to it on the next line.
    m_create = vercel::createProjectMutation(client, ui.app.store, ui.app.queries);
    m_form = new NewProjectForm(ui, client, token, *m_create, this, std::move(githubRepos));
    // Hidden explicitly, since the form is a child of the tab yet in none of its layouts; it is
    // seen only inside the dialog.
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
    // The panel's retry action refetches the same query, and the result comes back through the
    // subscription below.
    m_error = new ProviderErrorPanel(vercel::providerInfo(), std::nullopt, [this] { m_projects->refetch(); }, this);
    page->addWidget(m_error);
    m_grid = new QGridLayout;
    m_grid->setSpacing(16);
    page->addLayout(m_grid);
    // New cards are children of the tab but are not placed here; syncCards() gives them their
    // cells. The handler passes on whatever id the card holds when pressed, so it survives the
    // card being used for another project.
    m_cards = std::make_unique<WidgetPool<ProjectCard>>([this] {
        auto* card = new ProjectCard(this);
        card->onPress = [this](const QString& id) { toggle(id); };
        return card;
    });
    m_empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(m_empty->fontMetrics().height() + 2 * 40); // as the env tab's placeholder
    page->addWidget(m_empty);
    m_skeleton = new SkeletonRows(ui.animations, 6, {0.6, 0.4, 0.3}, 56, this);
    page->addWidget(m_skeleton);
    // An empty layout that reserves the place below the cards where toggle() inserts the detail
    // panel.
    m_detailSlot = new QVBoxLayout;
    page->addLayout(m_detailSlot);
    page->addStretch(1);
    onQueryChange(m_projects.get(), this, [this] { sync(); });
    sync();
}

// The dialog frame was given the window and not this tab, so it is deleted here explicitly. The
// pointer is null when no dialog is open.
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

// Each column needs 280 px and a 16 px gap, the last one no gap, and the page margins take 2 * 32
// = 64. A width of 640 gives (640 - 64 + 16) / 296 = 2 columns, which fit exactly: 2 * 280 + 16 =
// 576. Narrow widths round down to 0 and are raised to 1, so syncCards() can divide by the result.
int ProjectsTab::columnsFor(int width) const { return std::max(1, (width - 64 + 16) / (280 + 16)); }

void ProjectsTab::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Most resize steps leave the column count as it is, and for those the grid need not be
    // touched.
    if (columnsFor(width()) != m_columns)
        sync();
}

void ProjectsTab::sync()
{
    const QueryState& s = m_projects->state();
    const QList<vercel::Project>& all = s.value<QList<vercel::Project>>();
    const QList<vercel::Project> shown = vercel::filterProjects(all, m_search);
    // Counts the whole list and not the cards left by the search: with 12 projects and 3 matches
    // the header still speaks of 12.
    m_header->setText(QStringLiteral("Projects (") + listtext::total(all.size(), s.isPartial()) + QStringLiteral(")"));
    m_error->setVisible(s.error.has_value());
    if (s.error) {
        m_error->setFailure(s.error);
        // If an earlier answer is still on screen, the note says how old it is; without data the
        // note is cleared, as the panel is reused from one failure to the next.
        m_error->setNote(s.hasData ? staleNote(s.dataUpdatedAt, m_ui.app.clock.nowMs()) : QString());
    }
    QString empty;
    // While loading, the skeleton stands in and no text is given. After that the wording tells an
    // empty list from a search without matches; a search of blanks counts as none.
    if (!s.isLoading() && shown.isEmpty())
        empty = m_search.trimmed().isEmpty() ? QStringLiteral("No projects") : QStringLiteral("No projects match");
    m_skeleton->setVisible(s.isLoading());
    m_empty->setText(empty);
    m_empty->setVisible(!empty.isEmpty());
    syncCards(shown);
}

// The cards are reused; only their places in the grid change with the number of columns.
void ProjectsTab::syncCards(const QList<vercel::Project>& shown)
{
    const int columns = columnsFor(width());
    // Has to be worked out before show() changes the pool's count and before m_columns is relied
    // on again. A new count or a new column number means new cells; otherwise only the contents of
    // the cards are rewritten.
    const bool regrid = columns != m_columns || m_cards->shown() != shown.size();
    m_columns = columns;
    const QList<ProjectCard*>& cards = m_cards->show(shown.size());
    // Runs over the pool's whole list, which may be longer than what is shown, so that spare cards
    // give up their old cells as well.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (regrid)
            m_grid->removeWidget(cards[i]);
        if (i < shown.size())
            cards[i]->set(shown[i], shown[i].id == m_expanded);
    }
    // A second pass, so every card has left its old cell before the first takes its new one. With
    // 2 columns, card 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1.
    if (regrid)
        for (qsizetype i = 0; i < shown.size(); ++i)
            // Each card keeps its own height: the one unfolded grows alone, not its whole row.
            m_grid->addWidget(cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
}

// The press may come from the detail's own close button: the old detail goes on the next turn.
void ProjectsTab::toggle(const QString& projectId)
{
    // Pressing the expanded project collapses it and pressing another one moves the expansion
    // there. The parameter may refer to the pressed card's own id, which sync() can rewrite, so it
    // is read here and not again further down.
    m_expanded = m_expanded == projectId ? QString() : projectId;
    if (m_detail) {
        // Hidden at once so that the old and the new panel are not seen together while the
        // deletion waits for the event loop.
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!m_expanded.isEmpty()) {
        const QString id = m_expanded;
        // The close handler keeps its own copy of the id and acts only while that project is still
        // the expanded one. A late call from a replaced panel therefore cannot open or close
        // anything.
        m_detail = new ProjectDetail(m_ui, m_client, m_token, id, [this, id] {
            if (m_expanded == id)
                toggle(id);
        }, this);
        m_detailSlot->addWidget(m_detail);
    }
    sync();
}

void ProjectsTab::openDialog()
{
    // One dialog at a time: there is a single form, and it is already inside the open frame.
    if (m_modal)
        return;
    // The form was hidden explicitly, and such a widget stays hidden when its parent is shown, so
    // it has to be shown by hand.
    m_form->show();
    m_modal = new ModalFrame(window(), QStringLiteral("New Vercel Project"), m_form);
    m_modal->setDefaultButton(m_form->createButton());
    connect(m_modal, &ModalFrame::closeRequested, this, &ProjectsTab::closeDialog);
}

void ProjectsTab::closeDialog()
{
    // Reached both from the frame's close request and from the form's created() signal. If the
    // request succeeds after the dialog was closed, there is no frame left and nothing to do.
    if (!m_modal)
        return;
    // The form is taken out and given back to the tab before the frame goes; left inside, it would
    // be deleted with it and could not be opened again.
    QWidget* content = m_modal->takeContent();
    if (content) {
        content->setParent(this);
        content->hide();
    }
    m_form->clear();
    // Deleted later because this may be running inside the frame's own signal. Setting the pointer
    // to null right away lets openDialog() make a new frame without waiting for that.
    m_modal->deleteLater();
    m_modal = nullptr;
}

QString ProjectsTab::headerText() const { return m_header->text(); }
QString ProjectsTab::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }
int ProjectsTab::cardCount() const { return int(m_cards->shown()); }
ProjectDetail* ProjectsTab::detail() const { return m_detail.data(); }
bool ProjectsTab::errorShown() const { return !m_error->isHidden(); }

// Takes the first project of the full list as the query holds it, whatever the search hides; the
// result is empty when there are no projects.
QString ProjectsTab::firstProjectId() const
{
    const QList<vercel::Project>& projects = m_projects->value<QList<vercel::Project>>();
    return projects.isEmpty() ? QString() : projects.first().id;
}

} // namespace corvane

/*
 * Shows the form for a new Render service and sends it. Every edit runs syncFields(), which reads
 * the widgets into a form, shows the rows that the type needs and enables the button when the form
 * has no problem. A click goes through submit() to the mutation, and the answer comes back in
 * finished(). The running flag joins these steps: it blocks a second request and sets the button's
 * text. Widgets are found by object name, so those names must match the ones form() asks for.
 */
#include "createdialog.h"

#include "ui/button.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/actionfeedback.h"
#include "renderwidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {

// Puts the control in a box of its own under its label. The control's parentWidget() is therefore
// the whole row, which is how the constructor gets the rows it later hides.
QWidget* labelled(const QString& label, QWidget* control, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(5);
    col->addWidget(makeLabel(label, 11, QFont::DemiBold, QColor::fromRgb(color::outline), box));
    control->setParent(box);
    col->addWidget(control);
    return box;
}

ButtonLook createLook(bool enabled)
{
    ButtonLook l = buttonlook::primary();
    if (!enabled) {
        l.fill = l.hoverFill = QColor::fromRgb(color::line);
        l.text = l.hoverText = QColor::fromRgb(color::outlineVariant);
        // The grey colours already say "disabled"; full opacity keeps them from being faded a
        // second time.
        l.disabledOpacity = 1;
    }
    return l;
}

} // namespace

RenderCreateDialog::RenderCreateDialog(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_owners(ui.app.queries.use(render::ownersQuery(client, token)))
    , m_mutation(render::createServiceMutation(client, ui.app.store, ui.app.queries))
{
    // The layout must exist before the first field, since addText() and addChoice() append to it;
    // the order of the calls is the order on screen.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Starts without entries; syncOwners() fills it once the workspaces are known.
    addChoice(QStringLiteral("Workspace"), QStringLiteral("owner"), {});
    m_ownerRow = choice(QStringLiteral("owner"))->parentWidget();
    addChoice(QStringLiteral("Type"), QStringLiteral("type"), render::serviceTypeChoices());
    addText(QStringLiteral("Name *"), QStringLiteral("name"), QStringLiteral("my-service"));
    addText(QStringLiteral("Repo URL *"), QStringLiteral("repo"), QStringLiteral("https://github.com/user/repo"));
    addText(QStringLiteral("Branch"), QStringLiteral("branch"), QStringLiteral("main"));
    auto* pair = new QWidget(this);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // With a host, the choice goes into the host's layout, so `pair` needs its row layout before
    // this call.
    addChoice(QStringLiteral("Plan"), QStringLiteral("plan"), render::planChoices(), pair);
    addChoice(QStringLiteral("Region"), QStringLiteral("region"), render::regionChoices(), pair);
    col->addWidget(pair);
    addChoice(QStringLiteral("Runtime"), QStringLiteral("runtime"), render::runtimeChoices());
    m_runtimeRow = choice(QStringLiteral("runtime"))->parentWidget();
    m_scheduleRow = addText(QStringLiteral("Schedule *"), QStringLiteral("schedule"), QStringLiteral("0 * * * *"))->parentWidget();
    m_publishRow = addText(QStringLiteral("Publish Path"), QStringLiteral("publishPath"), QStringLiteral("public"))->parentWidget();
    addText(QStringLiteral("Build Command"), QStringLiteral("buildCommand"), QStringLiteral("npm run build"));
    m_startRow = addText(QStringLiteral("Start Command"), QStringLiteral("startCommand"), QStringLiteral("npm start"))->parentWidget();
    // What Render would refuse, said before anything is sent; with the button and a refusal's text, the footer
    // that a dialog keeps in view under its scrolling fields.
    m_footer = new QWidget(this);
    auto* foot = new QVBoxLayout(m_footer);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(12);
    m_problem = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(rendercolour::kAmber), m_footer);
    m_problem->setWordWrap(true);
    m_problem->hide();
    foot->addWidget(m_problem);
    m_create = new Button(QStringLiteral("Create Service"), createLook(false), m_footer);
    connect(m_create, &QPushButton::clicked, this, &RenderCreateDialog::submit);
    foot->addWidget(m_create);
    m_error = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(rendercolour::kRed), m_footer);
    m_error->setWordWrap(true);
    m_error->hide();
    foot->addWidget(m_error);
    col->addWidget(m_footer);
    onQueryChange(m_owners.get(), this, [this] { syncOwners(); });
    // Also called directly, as workspaces already in the cache may bring no further change signal.
    // It must come last: it ends in syncFields(), which uses every field, the problem label and
    // the button.
    syncOwners();
}

RenderCreateDialog::~RenderCreateDialog() = default;

// Returns the edit, not its row. The object name is the key by which field() and form() find it
// again.
QLineEdit* RenderCreateDialog::addText(const QString& label, const QString& name, const QString& placeholder)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    theme::styleInput(edit, theme::InputLook::Dialog);
    connect(edit, &QLineEdit::textChanged, this, &RenderCreateDialog::syncFields);
    layout()->addWidget(labelled(label, edit, this));
    return edit;
}

QComboBox* RenderCreateDialog::addChoice(const QString& label, const QString& name, const QList<render::Choice>& choices,
                                         QWidget* host)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    theme::styleInput(box, theme::InputLook::Dialog);
    for (const render::Choice& c : choices)
        box->addItem(c.label, c.key);
    // Connected after the items are added: the first item changes the current index, and
    // syncFields() would then run while other fields do not exist yet.
    connect(box, &QComboBox::currentIndexChanged, this, &RenderCreateDialog::syncFields);
    QWidget* w = labelled(label, box, host ? host : this);
    if (host)
        host->layout()->addWidget(w);
    else
        layout()->addWidget(w);
    return box;
}

// Gives null for a name that no edit carries, and form() uses the result unchecked, so a field
// must be created before its name is used.
QLineEdit* RenderCreateDialog::field(const QString& name) const { return findChild<QLineEdit*>(name); }
QComboBox* RenderCreateDialog::choice(const QString& name) const { return findChild<QComboBox*>(name); }
// Asks isHidden(), not isVisible(): a label inside a dialog that is not on screen is not visible,
// yet its text still counts.
QString RenderCreateDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }
QString RenderCreateDialog::problemText() const { return m_problem->isHidden() ? QString() : m_problem->text(); }

// The workspaces the key sees; the choice shows only when there is more than one, and starts at the first.
void RenderCreateDialog::syncOwners()
{
    QComboBox* owner = choice(QStringLiteral("owner"));
    const QList<render::Owner>& owners = m_owners->value<QList<render::Owner>>();
    // The chosen id is taken before clear() wipes it, so a refresh of the list does not undo the
    // user's choice.
    const QString kept = owner->currentData().toString();
    // Clearing and refilling would otherwise run syncFields() at each index change, with a
    // half-filled list. The call at the end does it once.
    QSignalBlocker block(owner);
    owner->clear();
    for (const render::Owner& o : owners)
        owner->addItem(o.name.isEmpty() ? o.email : o.name, o.id);
    const int again = owner->findData(kept);
    // The earlier choice if it is still listed, else the first workspace, else none. With none,
    // the owner id reads as empty and problemOf() reports the missing workspace.
    owner->setCurrentIndex(again >= 0 ? again : owners.isEmpty() ? -1 : 0);
    // A single workspace is hidden but stays selected, so its id is still sent.
    m_ownerRow->setVisible(owners.size() > 1);
    syncFields();
}

// Brings the rows, the problem text and the button in line with the fields and m_running. Nothing
// watches m_running, so code that changes it must call this afterwards.
void RenderCreateDialog::syncFields()
{
    const render::CreateServiceForm f = form();
    const bool isStatic = f.type == u"static_site";
    m_runtimeRow->setVisible(!isStatic);
    m_startRow->setVisible(!isStatic);
    m_scheduleRow->setVisible(f.type == u"cron_job");
    m_publishRow->setVisible(isStatic);
    const std::optional<render::FieldProblem> problem = render::problemOf(f);
    // Said once the user has begun: an untouched form is not scolded.
    const bool begun = !f.name.trimmed().isEmpty() || !f.repo.trimmed().isEmpty();
    m_problem->setText(problem ? problem->text : QString());
    m_problem->setVisible(problem && begun);
    // The tooltip tells the problem even on an untouched form, where the label stays hidden, so a
    // greyed button can still explain itself.
    m_create->setToolTip(problem ? problem->text : QString());
    const bool enabled = !problem && !m_running;
    m_create->setEnabled(enabled);
    m_create->setLook(createLook(enabled));
    m_create->setText(m_running ? QStringLiteral("Creating…") : QStringLiteral("Create Service"));
}

// Takes each value as it stands, hidden rows included and untrimmed; problemOf() and
// createServiceBody() trim and pick what the type uses. Choices give their key, not the label
// shown.
render::CreateServiceForm RenderCreateDialog::form() const
{
    render::CreateServiceForm f;
    auto text = [this](const char* n) { return field(QLatin1String(n))->text(); };
    auto key = [this](const char* n) { return choice(QLatin1String(n))->currentData().toString(); };
    f.ownerId = key("owner");
    f.type = key("type");
    f.name = text("name");
    f.repo = text("repo");
    f.branch = text("branch");
    f.plan = key("plan");
    f.region = key("region");
    f.runtime = key("runtime");
    f.buildCommand = text("buildCommand");
    f.startCommand = text("startCommand");
    f.schedule = text("schedule");
    f.publishPath = text("publishPath");
    return f;
}

void RenderCreateDialog::submit()
{
    const render::CreateServiceForm f = form();
    // Checks again instead of relying on the button's state, so a call from elsewhere cannot send
    // a second request or an incomplete form.
    if (m_running || !render::canCreate(f))
        return;
    // Set before syncFields(), which then disables the button and shows "Creating…" while the
    // request runs.
    m_running = true;
    m_error->hide();
    syncFields();
    // With `this` as the context, the callback is not run if the dialog is gone when the answer
    // arrives.
    QCoro::connect(m_mutation->mutateAsync(render::createServiceBody(f)), this,
                   [this](const Result<QJsonValue>& r) { finished(r); });
}

void RenderCreateDialog::finished(const Result<QJsonValue>& r)
{
    // Reset first, for both outcomes, so the syncFields() calls below can enable the button again.
    m_running = false;
    // Reads the name from its field, so it has to come before the fields are cleared.
    announceOutcome(&m_ui.popups, actionWords(ActionVerb::Create, field(QStringLiteral("name"))->text().trimmed()),
                    r ? std::nullopt : std::optional<QString>(r.error().message));
    // After a failure the fields keep their text for another try. No edit changes here, so without
    // the explicit syncFields() the button would stay at "Creating…".
    if (!r) {
        m_error->setText(QStringLiteral("Error: ") + r.error().message);
        m_error->show();
        syncFields();
        return;
    }
    // Clears what belonged to the service just made; the type, plan, region and runtime stay
    // chosen for the next one.
    for (const char* n : {"name", "repo", "branch", "buildCommand", "startCommand", "schedule"})
        field(QLatin1String(n))->clear();
    syncFields();
    // Emitted last, when the form is already reset, so a listener may close the dialog.
    emit created();
}

// Drops only what names one particular service; the commands, the schedule and the choices keep
// their values.
void RenderCreateDialog::clearOnClose()
{
    for (const char* n : {"name", "repo", "branch"})
        field(QLatin1String(n))->clear();
}

} // namespace corvane

/*
 * Shows and edits the environment variables of one project at a time, with the rows painted by a
 * delegate and the rest built from widgets once in the constructor. Query changes and user actions
 * end in the sync methods, which derive titles, visibility and rows from m_project, m_formOpen,
 * m_menuOpen and the two query states. The delegate holds no row state: it reads the tab's
 * m_revealed hash and RowActions through pointers, and turns presses into signals that the tab
 * handles. Since neither of those is in the model, changes to them need an explicit repaint of the
 * list's viewport.
 */
#include "envvarstab.h"

#include "core/appstore.h"
#include "core/async.h"
#include "core/views/button.h"
#include "core/views/flowlayout.h"
#include "core/views/icons.h"
#include "core/views/list/columns.h"
#include "core/views/list/rowlistview.h"
#include "core/views/popups.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/providererror.h"
#include "providers/vercel/projects.h"
#include "providers/views/rowactions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include "providers/vercel/key.h"

namespace corvane {

using namespace theme;
using vercel::EnvVar;

namespace {
// The same grid places the painted cells and the heading labels, so both stay in line. rects()
// gives the trailing area as a fifth rectangle after the four columns, at index 4, and the trash
// sits there.
const ColumnGrid kGrid{{{QStringLiteral("Key"), 1.5}, {QStringLiteral("Type"), 1}, {QStringLiteral("Value"), 2}, {QStringLiteral("Targets"), 1}},
                       24, 12, 40};
// Handed out as the part of a Hit in hits() and received again as a plain int in press().
enum Part { Trash, Reveal };

} // namespace

// Places the eye right after the text, so its position depends on what is shown at the moment:
// painting and hit testing must pass the same string. A text 50 px wide puts the icon 56 px from
// the cell's left edge; one of 300 px counts as 180 and puts it at 186.
QRect EnvVarDelegate::toggleRect(const QRect& row, const QString& shown)
{
    const QRect value = kGrid.rects(row)[2];
    // Must be the font paintValue() draws with, or the measured width and the icon drift away from
    // the text.
    const QFontMetrics fm(mono(11));
    const int w = std::min(180, fm.horizontalAdvance(shown));
    return QRect(value.left() + w + 6, row.top() + (row.height() - 16) / 2, 16, 16);
}

QRect EnvVarDelegate::trashRect(const QRect& row)
{
    // Index 4 is the trailing area behind the four columns. In a 42 px row the 24 px button starts
    // 9 px below the top.
    const QRect last = kGrid.rects(row)[4];
    return QRect(last.right() - 30, row.top() + (row.height() - 24) / 2, 30, 24);
}

// Null means the value is hidden; an entry means it was asked for, even if the answer is still
// pending or failed. The pointer leads into the tab's hash, so use it at once and don't keep it
// across a change of that hash.
const vercel::Revealed* EnvVarDelegate::revealedOf(const EnvVar& v) const
{
    if (!m_revealed)
        return nullptr;
    const auto it = m_revealed->constFind(v.id);
    return it == m_revealed->constEnd() ? nullptr : &*it;
}

void EnvVarDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    // The record is looked up on each paint; an index without one paints nothing.
    const EnvVar* v = EnvVarsModel::recordAt(index);
    if (!v)
        return;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    const QList<QRect> cols = kGrid.rects(row);
    if (paint.hovered) p->fillRect(row, withAlpha(color::buttonBorder, 38));
    // A one-pixel separator on the row's last pixel line, drawn after the hover fill so that it
    // stays visible.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    p->setFont(mono(13, QFont::DemiBold));
    p->setPen(QColor::fromRgb(color::onSurface));
    drawElided(*p, cols[0], Qt::AlignVCenter | Qt::AlignLeft, v->key);
    paintType(p, cols[1], v->type);
    paintValue(p, row, cols[2], *v);
    paintTargets(p, row, cols[3], v->target);
    paintTrash(p, row, v->id);
}

void EnvVarDelegate::paintType(QPainter* p, const QRect& cell, const QString& type) const
{
    // Types other than "secret" and "encrypted" fall through to the key icon and the neutral
    // colour, so an unknown type still gets a label.
    const QString icon = type == u"secret" ? QStringLiteral("shield") : type == u"encrypted" ? QStringLiteral("eye-off") : QStringLiteral("key");
    const QColor colour(type == u"secret"      ? cssHex(color::danger)
                        : type == u"encrypted" ? cssHex(color::warning)
                                               : cssHex(color::outline));
    p->drawPixmap(cell.left(), cell.center().y() - 6, icons::pixmap(icon, colour, 12, p->device()->devicePixelRatioF()));
    p->setFont(sans(10, QFont::DemiBold));
    p->setPen(colour);
    p->drawText(cell.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, type.toUpper());
}

void EnvVarDelegate::paintValue(QPainter* p, const QRect& row, const QRect& cell, const EnvVar& v) const
{
    const vercel::Revealed* revealed = revealedOf(v);
    // The text comes from the same helper that hits() and shownValueOf() use, which keeps the
    // painted value, the eye's click area and the reported value the same.
    const QString shown = vercel::shownValue(v, revealed);
    p->setFont(mono(11));
    p->setPen(vercel::isMasked(v, revealed) ? QColor::fromRgb(color::outlineVariant) : QColor::fromRgb(color::onSurfaceVariant));
    const int width = std::min(180, cell.width());
    p->drawText(QRect(cell.left(), row.top(), width, row.height()), Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(shown, Qt::ElideRight, width));
    // The icon shows what a press will do: "eye-off" as soon as an entry exists, so also during
    // the read, when a press hides the value again. The 14 px pixmap is offset by one pixel to
    // centre it in the 16 px toggle rectangle.
    if (vercel::canReveal(v))
        p->drawPixmap(toggleRect(row, shown).topLeft() + QPoint(1, 1),
                      icons::pixmap(revealed ? u"eye-off" : u"eye", QColor::fromRgb(color::outlineVariant), 14,
                                    p->device()->devicePixelRatioF()));
}

void EnvVarDelegate::paintTargets(QPainter* p, const QRect& row, const QRect& cell, const QStringList& targets) const
{
    // Chips are laid out left to right from measured text: a label 40 px wide makes a chip of 52
    // px, and the next one starts 56 px further on.
    int x = cell.left();
    p->setFont(sans(9, QFont::DemiBold));
    for (const QString& t : targets) {
        const QString label = vercel::envTargetLabel(t).toUpper();
        const QString colour = vercel::envTargetColour(t);
        const QColor c = colour.isEmpty() ? QColor::fromRgb(color::bodyText) : QColor(colour);
        // A copy, because only the background is made translucent; the label is drawn in the full
        // colour.
        QColor bg = c;
        bg.setAlpha(0x15);
        const int w = p->fontMetrics().horizontalAdvance(label) + 12;
        const QRectF chip(x, row.center().y() - 8, w, 16);
        p->setPen(Qt::NoPen);
        p->setBrush(bg);
        p->drawRoundedRect(chip, 4, 4);
        p->setPen(c);
        p->drawText(chip, Qt::AlignCenter, label);
        x += w + 4;
    }
}

// The delete button: a trash pill, "Confirm?" while armed, "Eliminando…" while the deletion runs.
void EnvVarDelegate::paintTrash(QPainter* p, const QRect& row, const QString& id) const
{
    const QRect trash = trashRect(row);
    // Without RowActions there is no word, and the plain trash icon is painted.
    const QString word = m_actions ? m_actions->wordOf(id) : QString();
    if (!word.isEmpty()) {
        RowActions::paintWordPill(*p, wordRect(row), word, color::error);
        return;
    }
    p->setPen(QPen(alpha(color::error, 0.2), 1));
    p->setBrush(alpha(color::error, 0.08));
    // The half-pixel inset centres the one-pixel outline on whole pixels; without it the line
    // would be smeared over two.
    p->drawRoundedRect(QRectF(trash).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p->drawPixmap(trash.center().x() - 6, trash.center().y() - 6,
                  icons::pixmap(u"trash-2", QColor::fromRgb(color::error), 12, p->device()->devicePixelRatioF()));
}

// The area of the word pill, which grows to the left from the trash's right edge. The width is
// that of the pending word, whichever word is shown, so the pill doesn't change size between the
// confirmation and the running deletion. The +1 is there because QRect::right() is left + width -
// 1.
QRect EnvVarDelegate::wordRect(const QRect& row)
{
    const QRect trash = trashRect(row);
    const int w = RowActions::wordPillWidth(actionWords(ActionVerb::Delete, {}, PageLanguage::Spanish).pending);
    return QRect(trash.right() + 1 - w, trash.top(), w, trash.height());
}

// The areas follow what is painted: the wide pill while a word is shown, else the small trash
// button, and an eye only for variables that can be revealed. The eye's 16 px square is enlarged
// by 4 px on each side, to 24 px, to be easier to hit.
QList<Hit> EnvVarDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const EnvVar* v = EnvVarsModel::recordAt(index);
    if (!v)
        return {};
    const QRect trash = m_actions && !m_actions->wordOf(v->id).isEmpty() ? wordRect(row) : trashRect(row);
    QList<Hit> out{{trash, Trash}};
    if (vercel::canReveal(*v))
        out.append({toggleRect(row, vercel::shownValue(*v, revealedOf(*v))).adjusted(-4, -4, 4, 4), Reveal});
    return out;
}

bool EnvVarDelegate::press(const QModelIndex& index, int part)
{
    const EnvVar* v = EnvVarsModel::recordAt(index);
    if (!v)
        return false;
    // Handled before the disarm below: disarming first would cancel the confirmation that a second
    // press on the trash is meant to give.
    if (part == Trash) {
        emit trashPressed(v->id);
        return true;
    }
    if (m_actions)
        m_actions->disarm(); // a press elsewhere disarms
    if (part == Reveal) {
        emit revealToggled(v->id);
        return true;
    }
    // False leaves the press unhandled; an armed trash has been disarmed by then all the same.
    return false;
}

// Order matters here: m_actions must exist before buildTable() hands it to the delegate, the
// header creates the button the menu is placed under, and the connections need the list and
// delegate from buildTable(). The final sync() touches nearly all these widgets, so it comes last.
EnvVarsTab::EnvVarsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    m_projects = ui.app.queries.use(vercel::projectsQuery(client, token));
    // Starts with an empty project id, so the handle exists from the beginning and selectProject()
    // only has to swap its options.
    m_env = ui.app.queries.use(vercel::projectEnvQuery(client, token, QString()));
    m_add = vercel::addEnvVarMutation(client, ui.app.store, ui.app.queries);
    m_delete = vercel::deleteEnvVarMutation(client, ui.app.store, ui.app.queries);
    m_actions = new RowActions(&ui.popups, this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    auto* panel = new SectionPanel(QString(), this);
    page->addWidget(panel);
    // The panel is as tall as what it shows; the page's room goes below it (the list inside would otherwise share
    // it and spread the rows apart).
    page->addStretch(1);
    panel->body()->addLayout(buildHeader(panel));
    panel->body()->addWidget(panelRule(panel, QColor::fromRgb(color::line)));
    m_menu = buildMenu();
    panel->body()->addWidget(buildForm(panel));
    // Retry refetches just the queries that failed, so a failed variable list doesn't reload the
    // projects as well.
    m_error = new ProviderErrorPanel(vercel::providerInfo(), std::nullopt, [this] {
        for (QueryHandle* h : {m_projects.get(), m_env.get()})
            if (h->state().isError())
                h->refetch();
    }, panel);
    panel->body()->addWidget(m_error);
    m_placeholder = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), panel);
    m_placeholder->setAlignment(Qt::AlignCenter);
    // Its room above and below as a height: a label's own margins are lost when its colour restyles it.
    m_placeholder->setMinimumHeight(m_placeholder->fontMetrics().height() + 2 * 48);
    panel->body()->addWidget(m_placeholder);
    m_skeleton = new SkeletonRows(ui.animations, 8, {0.25, 0.35, 0.1}, 42, panel);
    panel->body()->addWidget(m_skeleton);
    panel->body()->addWidget(buildTable(panel));

    connect(m_delegate, &EnvVarDelegate::revealToggled, this, &EnvVarsTab::toggleReveal);
    connect(m_delegate, &EnvVarDelegate::trashPressed, this, &EnvVarsTab::pressTrash);
    // Armed and running states live outside the model, so no row change announces them; the
    // viewport is repainted instead.
    connect(m_actions, &RowActions::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    // The project list feeds the title, the menu and the error panel, hence the full sync(). A
    // change in the variables concerns only the body.
    onQueryChange(m_projects.get(), this, [this] { sync(); });
    onQueryChange(m_env.get(), this, [this] { syncBody(); });
    sync();
}

EnvVarsTab::~EnvVarsTab() = default;

// Builds the title, the add button and the menu button. Their texts and visibility are left to
// sync(), because they depend on the chosen project.
QLayout* EnvVarsTab::buildHeader(QWidget* panel)
{
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 14, 24, 14);
    head->setSpacing(8);
    head->addWidget(new IconWidget(QStringLiteral("key"), QColor::fromRgb(color::outlineVariant), 14, panel));
    m_title = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), panel);
    head->addWidget(m_title, 1);
    m_addButton = new ActionButton(QStringLiteral("Agregar variable"), QStringLiteral("plus"),
                                   [this] {
                                       setFormOpen(true);
                                       return actionDone();
                                   },
                                   ActionVariant::Primary, false, &m_ui.animations, &m_ui.popups, panel);
    head->addWidget(m_addButton);
    ButtonLook menuLook = buttonlook::toolbar(QColor::fromRgb(color::onSurfaceVariant));
    menuLook.radius = 6;
    menuLook.padX = 12;
    menuLook.padY = 5;
    menuLook.fontPx = 11;
    m_menuButton = new Button(QString(), menuLook, panel);
    connect(m_menuButton, &QPushButton::clicked, this, [this] { setMenuOpen(!m_menuOpen); });
    head->addWidget(m_menuButton);
    return head;
}

// The project menu floats over the content, under its button.
QWidget* EnvVarsTab::buildMenu()
{
    // A child of the tab and in no layout, so placeMenu() can position it freely above the panel.
    auto* menu = new Panel(this);
    menu->setLook(QColor::fromRgb(color::card), QColor::fromRgb(color::line), 8);
    menu->setFixedWidth(240);
    auto* items = new QVBoxLayout(menu);
    items->setContentsMargins(1, 1, 1, 1);
    items->setSpacing(0);
    m_menuNone = makeLabel(QString(), 11, QFont::Normal, QColor::fromRgb(color::outlineVariant), menu);
    m_menuNone->setAlignment(Qt::AlignCenter);
    m_menuNone->setContentsMargins(12, 12, 12, 12);
    items->addWidget(m_menuNone);
    // Entries are created on demand and reused as the filter changes. The click handler therefore
    // reads the project id from the button's property when clicked; an id captured at creation
    // would go stale once syncMenu() gives the button to another project.
    m_menuEntries = std::make_unique<WidgetPool<Button>>([this, menu, items] {
        auto* entry = new Button(QString(), ButtonLook(), menu);
        connect(entry, &QPushButton::clicked, this, [this, entry] { selectProject(entry->property("projectId").toString()); });
        items->addWidget(entry);
        return entry;
    });
    menu->hide();
    return menu;
}

QWidget* EnvVarsTab::buildForm(QWidget* panel)
{
    m_form = new QWidget(panel);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(24, 16, 24, 16);
    form->setSpacing(10);
    form->addWidget(makeLabel(QStringLiteral("Nueva variable"), 12, QFont::DemiBold, QColor::fromRgb(color::onSurface), m_form));
    // The fields wrap onto a second line on a narrow window.
    auto* fields = new FlowLayout(nullptr, 8);
    // The fields are kept as members because save() and setFormOpen() read and clear them.
    m_key = new QLineEdit(m_form);
    m_key->setPlaceholderText(QStringLiteral("KEY"));
    m_key->setFixedWidth(140);
    m_value = new QLineEdit(m_form);
    m_value->setPlaceholderText(QStringLiteral("value"));
    m_value->setFixedWidth(200);
    for (QLineEdit* e : {m_key, m_value}) {
        e->setFont(mono(12));
        styleInput(e, InputLook::FormField);
    }
    m_target = new QComboBox(m_form);
    // The visible name comes first, the value that save() sends second, as the item's data.
    m_target->addItem(QStringLiteral("Production"), QStringLiteral("production"));
    m_target->addItem(QStringLiteral("Preview"), QStringLiteral("preview"));
    m_target->addItem(QStringLiteral("Development"), QStringLiteral("development"));
    fields->addWidget(m_key);
    fields->addWidget(m_value);
    fields->addWidget(m_target);
    auto* save = new ActionButton(QStringLiteral("Guardar"), QStringLiteral("plus"), [this] { return this->save(); },
                                  ActionVariant::Primary, false, &m_ui.animations, &m_ui.popups, m_form);
    // Keeps the save button in step with the key: disabled with a reason while the trimmed key is
    // empty, and worded with the current name. An empty value is accepted.
    const auto check = [this, save] {
        save->setDisabledFlag(m_key->text().trimmed().isEmpty(), QStringLiteral("Key: requerida"));
        save->setWords(actionWords(ActionVerb::Save, m_key->text().trimmed(), PageLanguage::Spanish));
    };
    connect(m_key, &QLineEdit::textChanged, this, check);
    // Run once by hand, since textChanged hasn't fired yet and the button would otherwise start
    // enabled with an empty key.
    check();
    // Enter in either field saves, as the form's default action (not while the key is missing).
    for (QLineEdit* e : {m_key, m_value})
        connect(e, &QLineEdit::returnPressed, save, &QAbstractButton::click);
    fields->addWidget(save);
    fields->addWidget(new ActionButton(QStringLiteral("Cancelar"), QString(),
                                       [this] {
                                           setFormOpen(false);
                                           return actionDone();
                                       },
                                       ActionVariant::Ghost, false, &m_ui.animations, &m_ui.popups, m_form));
    form->addLayout(fields);
    return m_form;
}

// Builds the heading row and the list below it, and creates the model and the delegate that the
// constructor connects afterwards.
QWidget* EnvVarsTab::buildTable(QWidget* panel)
{
    m_table = new QWidget(panel);
    auto* table = new QVBoxLayout(m_table);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    auto* headings = new QWidget(m_table);
    headings->setFixedHeight(30);
    headings->setAutoFillBackground(true);
    QPalette hp = headings->palette();
    hp.setColor(QPalette::Window, withAlpha(color::surfaceContainerLow, 77));
    headings->setPalette(hp);
    auto* hl = new QHBoxLayout(headings);
    // The right margin also reserves the trailing area and its gap, which have no heading; without
    // that the labels would spread wider than the painted columns.
    hl->setContentsMargins(kGrid.padX, 0, kGrid.padX + kGrid.trailing + kGrid.gap, 0);
    hl->setSpacing(kGrid.gap);
    // Layout stretch factors are integers, so the shares are scaled by ten: 1.5, 1, 2 and 1 become
    // 15, 10, 20 and 10.
    for (const Column& c : kGrid.columns)
        hl->addWidget(makeLabel(c.label.toUpper(), 10, QFont::Bold, QColor::fromRgb(color::outlineVariant), headings), int(c.share * 10));
    table->addWidget(headings);
    m_model = new EnvVarsModel(&EnvVar::id, &EnvVar::key, this);
    // The delegate keeps a pointer to m_revealed, so it sees later changes to the hash without
    // being told; only a repaint is needed.
    m_delegate = new EnvVarDelegate(&m_revealed, m_actions, this);
    m_list = makeRowList(m_model, m_delegate, m_table, {.fitRows = true}); // as tall as its rows
    table->addWidget(m_list);
    return m_table;
}

// Filters the project menu, not the variables, so the menu alone is refreshed.
void EnvVarsTab::setSearch(const QString& text)
{
    m_search = text;
    syncMenu();
}

void EnvVarsTab::selectProject(const QString& projectId)
{
    // Revealed values belong to the project they were read from. Choosing the same project again
    // keeps them.
    if (projectId != m_project)
        m_revealed.clear();
    m_project = projectId;
    // Points the existing handle at the new project, so the change connection made in the
    // constructor stays in force.
    m_env->setOptions(vercel::projectEnvQuery(m_client, m_token, projectId));
    m_menuOpen = false;
    sync();
}

// Goes through the full sync() because the arrow in the menu button's text is set there.
void EnvVarsTab::setMenuOpen(bool open)
{
    m_menuOpen = open;
    sync();
}

void EnvVarsTab::setFormOpen(bool open)
{
    m_formOpen = open;
    // Closing discards what was typed, so the next opening starts with empty fields. The chosen
    // target stays.
    if (!open) {
        m_key->clear();
        m_value->clear();
    }
    sync();
    // An opened form is typed into at once, as a dialog is.
    if (open && !m_form->isHidden())
        m_key->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<QString>> EnvVarsTab::save()
{
    // The button is disabled for an empty key, but save() is public and can be called directly, so
    // it checks again. With no key or no project it ends without a failure and sends nothing.
    if (m_key->text().trimmed().isEmpty() || m_project.isEmpty())
        return actionDone();
    const vercel::EnvVarInput input{m_project, vercel::newVariable(m_key->text(), m_value->text(), m_target->currentData().toString())};
    // On failure the form stays as it was; the tab may be gone before the answer.
    return failureOf(tee(m_add->mutateAsync(input), guard(this, [this](const Result<QJsonValue>& r) {
        // An early return on failure keeps the fields, so the user can correct them and try again;
        // tee() passes the result on for the message.
        if (!r)
            return;
        m_key->clear();
        m_value->clear();
        // Set directly, as the fields are already cleared and nothing needs the focus; sync() then
        // hides the form.
        m_formOpen = false;
        sync();
    })));
}

// The presence of an entry in m_revealed is the on/off state. Hiding removes it, which drops the
// decrypted value from the hash; revealing again after that reads it anew, which also serves as
// the retry after a failure.
void EnvVarsTab::toggleReveal(const QString& id)
{
    // Also ends a reveal still in progress: the answer will then find no entry and be ignored.
    if (m_revealed.remove(id)) {
        m_list->viewport()->update();
        return;
    }
    const QList<vercel::EnvVar>& vars = m_env->value<QList<vercel::EnvVar>>();
    const auto found = std::find_if(vars.cbegin(), vars.cend(), [&](const vercel::EnvVar& v) { return v.id == id; });
    // The id may be gone after a refresh, and some variables can't be revealed at all; both leave
    // the hash untouched.
    if (found == vars.cend() || !vercel::canReveal(*found))
        return;
    // Entered before the request starts, because the answer is accepted only if it still finds its
    // entry.
    m_revealed.insert(id, vercel::Revealed{});
    if (found->type == u"sensitive") {
        // Never readable once saved: said so, without asking.
        m_revealed[id].loading = false;
    } else {
        // The list holds ciphertext: the one variable is read decrypted, for this view only.
        const QString project = m_project;
        QCoro::connect(m_client.getEnvVar(m_client.scope(m_token), project, id), this,
                       [this, id, project](const Result<vercel::EnvVar>& r) {
                           // The answer may come late. It is dropped if the value was hidden
                           // meanwhile or another project was chosen, so it can't put a value
                           // under the wrong project. The entry is looked up again here because
                           // references into the hash don't survive its changes.
                           const auto it = m_revealed.find(id);
                           if (it == m_revealed.end() || project != m_project)
                               return;
                           it->loading = false;
                           if (r)
                               it->value = r.value().value;
                           else
                               it->failure = QStringLiteral("Error: ") + r.error().message;
                           m_list->viewport()->update();
                       });
    }
    // Shows the new state at once, before any answer has arrived.
    m_list->viewport()->update();
}

// Gives the text the row paints for this variable, masked or revealed; an id that isn't in the
// list gives an empty string.
QString EnvVarsTab::shownValueOf(const QString& id) const
{
    for (const vercel::EnvVar& v : m_env->value<QList<vercel::EnvVar>>())
        if (v.id == id) {
            const auto it = m_revealed.constFind(id);
            return vercel::shownValue(v, it == m_revealed.constEnd() ? nullptr : &*it);
        }
    return {};
}

void EnvVarsTab::pressTrash(const QString& id)
{
    // The project and the id are fixed at the press and captured by value, so choosing another
    // project later can't redirect the deletion.
    const vercel::EnvVarDelete input{m_project, id};
    // RowActions decides whether a press arms the row or runs the callback. The wording names the
    // variable by its key, or by its id if the model no longer holds it.
    m_actions->press<QJsonValue>(id, true, [this, input] { return m_delete->mutateAsync(input); },
                                 actionWords(ActionVerb::Delete, m_model->find(id) ? m_model->find(id)->key : id,
                                             PageLanguage::Spanish));
}

// Brings the whole tab in line with its state fields and queries. It can be called at any time
// after construction, and setters change their field first and then call it.
void EnvVarsTab::sync()
{
    // Stays empty until the project list contains the chosen id, for instance while that list is
    // still loading.
    QString projectName;
    for (const vercel::Project& p : m_projects->value<QList<vercel::Project>>())
        if (p.id == m_project)
            projectName = p.name;
    m_title->setText(m_project.isEmpty() ? QStringLiteral("Environment Variables") : projectName);
    m_addButton->setVisible(!m_project.isEmpty());
    m_menuButton->setText((m_project.isEmpty() ? QStringLiteral("Select project") : projectName) +
                          (m_menuOpen ? QStringLiteral("  ▴") : QStringLiteral("  ▾")));
    // Two conditions: an open form without a project stays hidden, as save() would have nowhere to
    // add the variable.
    m_form->setVisible(m_formOpen && !m_project.isEmpty());
    syncBody();
    syncMenu();
}

// Decides what the body shows: error panel, placeholder, skeleton or table. The error panel is
// independent of the others, so variables already loaded stay visible below a failure.
void EnvVarsTab::syncBody()
{
    const QueryState& env = m_env->state();
    const QList<EnvVar>& vars = env.value<QList<EnvVar>>();
    const QueryState& projects = m_projects->state();
    // Both queries share one panel; the variables' error takes precedence over that of the
    // projects.
    const std::optional<Error> failure = env.error ? env.error : projects.error;
    m_error->setVisible(failure.has_value());
    if (failure)
        m_error->setFailure(failure);
    QString placeholder;
    if (m_project.isEmpty())
        placeholder = QStringLiteral("Select a project to view its environment variables");
    else if (vars.isEmpty() && !env.isLoading() && !env.error)
        placeholder = QStringLiteral("No environment variables for this project");
    // Without a project there is nothing to wait for, so the placeholder shows and not the
    // skeleton.
    const bool loading = !m_project.isEmpty() && env.isLoading();
    m_placeholder->setText(placeholder);
    m_skeleton->setVisible(loading);
    m_placeholder->setVisible(!placeholder.isEmpty());
    m_table->setVisible(placeholder.isEmpty() && !loading && !vars.isEmpty());
    // Read before the rows are replaced and restored afterwards, so a refresh doesn't move the
    // reader's place.
    const int scroll = m_list->verticalScrollBar()->value();
    m_model->setItems(placeholder.isEmpty() ? vars : QList<EnvVar>());
    m_list->verticalScrollBar()->setValue(scroll);
    // Two extra pixels on top of the rows, between one row and 480 px: 3 variables give 128 px, 12
    // would need 506 and get 480, and the list scrolls from there.
    m_list->setFixedHeight(std::clamp(int(vars.size()) * EnvVarDelegate::kRowHeight + 2, EnvVarDelegate::kRowHeight, 480));
}

// Fills the menu even while it is closed, so it is up to date when opened and menuEntries() can
// report it at any time.
void EnvVarsTab::syncMenu()
{
    const QList<vercel::Project> shown = vercel::filterProjects(m_projects->value<QList<vercel::Project>>(), m_search);
    m_menuNone->setVisible(shown.isEmpty());
    // Tells an empty project list apart from a search that matches nothing; a search of blanks
    // counts as none.
    m_menuNone->setText(m_search.trimmed().isEmpty() ? QStringLiteral("No projects") : QStringLiteral("No matching projects"));
    const QList<Button*>& entries = m_menuEntries->show(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool selected = shown[i].id == m_project;
        // The look, text and properties are set anew on every pass, since a pooled button may have
        // stood for another project, selected or not.
        ButtonLook look;
        look.fill = selected ? withAlpha(color::accent, 26) : QColor(Qt::transparent);
        look.hoverFill = selected ? look.fill : withAlpha(color::white, 8);
        look.text = QColor::fromRgb(selected ? color::accentLight : color::bodyText);
        look.radius = 0;
        look.padX = 12;
        look.padY = 10;
        look.fontPx = 12;
        entries[i]->setLook(look);
        entries[i]->setText(shown[i].name);
        entries[i]->setProperty("projectId", shown[i].id);
        entries[i]->setProperty("menuEntry", shown[i].name);
    }
    m_menu->setVisible(m_menuOpen);
    if (m_menuOpen)
        placeMenu();
}

// Hangs the menu 4 px below its button with the right edges aligned: for a button ending at x =
// 900, the 240 px wide menu starts at 660. The height follows the entries up to 300 px.
void EnvVarsTab::placeMenu()
{
    m_menu->adjustSize();
    m_menu->setFixedHeight(std::min(300, m_menu->sizeHint().height()));
    // Mapped into the tab's coordinates, because the menu is a child of the tab while the button
    // sits deeper in the panel.
    const QPoint under = m_menuButton->mapTo(this, QPoint(m_menuButton->width(), m_menuButton->height() + 4));
    m_menu->move(under.x() - m_menu->width(), under.y());
    m_menu->raise();
}

QStringList EnvVarsTab::menuEntries() const
{
    // isHidden() is the label's own flag, so the answer is right even while the menu around it is
    // closed; isVisible() would be false then.
    if (!m_menuNone->isHidden())
        return {m_menuNone->text()};
    QStringList out;
    // Only the entries in use are read; the pool may hold more buttons from a longer list.
    for (qsizetype i = 0; i < m_menuEntries->shown(); ++i)
        out << m_menuEntries->at(i)->property("menuEntry").toString();
    return out;
}

QString EnvVarsTab::titleText() const { return m_title->text(); }
QString EnvVarsTab::bodyText() const { return m_placeholder->isHidden() ? QString() : m_placeholder->text(); }
bool EnvVarsTab::errorShown() const { return !m_error->isHidden(); }

QString EnvVarsTab::firstProjectId() const
{
    const QList<vercel::Project>& projects = m_projects->value<QList<vercel::Project>>();
    return projects.isEmpty() ? QString() : projects.first().id;
}

} // namespace corvane

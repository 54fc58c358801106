/*
 * Lists secrets in a painted row list, with buttons to copy a name or delete a secret and a form
 * to create one. A click on a button goes through the delegate's press() and its pressed signal to
 * KoyebSecretsTab::press(), which copies or hands the delete to RowActions. The delegate paints
 * from two pieces of shared state, the tab's m_copied id and the word RowActions holds for a row,
 * so a change to either must be followed by a viewport repaint. Query answers and form toggles
 * both end in sync(), which updates the title, toggle, form and list.
 */
#include "secretstab.h"
#include "providers/kit/listtext.h"

#include "core/appstore.h"
#include "core/async.h"
#include "core/query/querycache.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/list/headings.h"
#include "ui/list/rowlistview.h"
#include "ui/popups.h"
#include "ui/widgets.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"
#include "providers/views/rowactions.h"

#include <QClipboard>
#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include "providers/koyeb/key.h"

namespace corvane {

using namespace theme;
using koyeb::Secret;

namespace {
constexpr int kPadX = 24;
constexpr int kCopyW = 28;
constexpr int kGap = 6;
// The delete column holds "Confirm?" and "Deleting…" where the trash was, clear of the copy button.
int deleteWidth() { return RowActions::wordPillWidth(actionWords(ActionVerb::Delete).pending); }
} // namespace

// Name (beside its tile), type, updated; the copy and delete buttons in a fixed column at the right.
ColumnGrid KoyebSecretDelegate::grid()
{
    // The headings, the painting and the hit areas all take their columns from this grid, so they
    // stay aligned. The fixed column at the right has room for the wide pill at all times: with a
    // pill 80 wide it is 28 + 6 + 80 = 114, and a row does not shift when its word appears.
    return ColumnGrid{{{QStringLiteral("Name"), 2, 0, 120}, {QStringLiteral("Type"), 1}, {QStringLiteral("Updated"), 1}},
                      kPadX, 12, kCopyW + kGap + deleteWidth()};
}

// Painting and hit testing both use this geometry, so a button is clickable where it is drawn.
// Copy keeps to the left end of the actions column and Delete to the right end.
QRect KoyebSecretDelegate::partRect(const QRect& row, Part part, bool wide)
{
    const QRect actions = grid().rects(row).last();
    const int y = row.top() + (row.height() - 28) / 2;
    switch (part) {
    case Part::Delete: {
        const int w = wide ? deleteWidth() : 28;
        // QRect::right() is the last pixel inside, hence the + 1. With right at 500 and a width of
        // 28 the button starts at 473 and ends at 500. A wide pill keeps that right edge and grows
        // to the left.
        return QRect(actions.right() - w + 1, y, w, 28);
    }
    case Part::Copy: return QRect(actions.left(), y, kCopyW, 28);
    case Part::None: break;
    }
    return {};
}

QList<Hit> KoyebSecretDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    if (!s)
        return {};
    // The click area widens along with the pill. This is the same test that paintButtons() makes,
    // and if they differed, part of the visible pill would not respond. m_actions may be null,
    // which counts as no word.
    const bool wide = m_actions && !m_actions->wordOf(s->id).isEmpty();
    return {{partRect(row, Part::Delete, wide), int(Part::Delete)}, {partRect(row, Part::Copy), int(Part::Copy)}};
}

bool KoyebSecretDelegate::press(const QModelIndex& index, int part)
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    // Returning false leaves the press unhandled: the row body has no action here, and an index
    // without a record has no id to send.
    if (!s || part == kRow)
        return false;
    emit pressed(s->id, Part(part));
    return true;
}

void KoyebSecretDelegate::paintRow(QPainter& painter, const RowPaint& paint, const QModelIndex& index) const
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    if (!s)
        return;
    QPainter* p = &painter;
    const QRect row = paint.rect;
    if (paint.hovered) p->fillRect(row, withAlpha(color::buttonBorder, 38));
    // The divider is drawn after the hover fill, on the row's last pixel line, so hovering does
    // not cover it.
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    const QList<QRect> cells = grid().rects(row);
    const QRectF tile(cells[0].left(), row.center().y() - 16, 32, 32);
    p->setPen(Qt::NoPen);
    p->setBrush(withAlpha(color::danger, 26));
    p->drawRoundedRect(tile, 8, 8);
    p->drawPixmap(
        int(tile.left()) + 8, int(tile.top()) + 8,
        icons::pixmap(u"key", QColor::fromRgb(color::danger), 16, p->device()->devicePixelRatioF()));
    // 44 is the 32 px tile plus a 12 px gap. The "Name" heading still starts at the left edge of
    // the cell, above the tile.
    const QRect name = cells[0].adjusted(44, 0, 0, 0);
    p->setFont(sans(13, QFont::Bold));
    p->setPen(QColor::fromRgb(color::onSurface));
    drawElided(*p, name, Qt::AlignVCenter | Qt::AlignLeft, s->name);
    QFont caps = sans(10, QFont::DemiBold);
    caps.setCapitalization(QFont::AllUppercase);
    p->setFont(caps);
    p->setPen(QColor::fromRgb(color::outline));
    drawElided(*p, cells[1], Qt::AlignVCenter | Qt::AlignLeft, s->type.isEmpty() ? QStringLiteral("—") : s->type);
    p->setFont(sans(12));
    // The age is worked out at paint time from the clock, so it moves on when the row is repainted
    // and not by itself.
    drawElided(*p, cells[2], Qt::AlignVCenter | Qt::AlignLeft, formatTimeAgo(s->updated_at, m_clock.nowMs()));
    paintButtons(p, row, *s);
}

void KoyebSecretDelegate::paintButtons(QPainter* p, const QRect& row, const Secret& s) const
{
    const qreal dpr = p->device()->devicePixelRatioF();
    const QRect copy = partRect(row, Part::Copy);
    // m_copied points at the tab's own string, so the delegate needs no setter. The tab changes
    // the id and repaints, and the check mark moves to the matching row.
    const bool copied = m_copied && *m_copied == s.id;
    p->drawPixmap(copy.center().x() - 7, copy.center().y() - 7,
                  icons::pixmap(copied ? u"check" : u"copy",
                                copied ? QColor::fromRgb(color::secondary) : QColor::fromRgb(color::outline),
                                14, dpr));
    const QString word = m_actions ? m_actions->wordOf(s.id) : QString();
    // A word from RowActions takes the place of the trash icon until it is cleared. Returning here
    // keeps the icon from being drawn under the pill.
    if (!word.isEmpty()) {
        RowActions::paintWordPill(*p, partRect(row, Part::Delete, true), word, color::error);
        return;
    }
    const QRect del = partRect(row, Part::Delete);
    p->drawPixmap(del.center().x() - 7, del.center().y() - 7, icons::pixmap(u"trash-2", QColor::fromRgb(color::outlineVariant), 14, dpr));
}

bool KoyebSecretDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    if (!s)
        return false;
    // Uses the same hit areas as a click, so the tip belongs to the button that a press would
    // reach. Away from the buttons the base class decides about the tip.
    const std::optional<int> part = hitAt(hits(option.rect, index), event->pos());
    if (!part)
        return RowDelegate::helpEvent(event, view, option, index);
    QString tip;
    switch (Part(*part)) {
    case Part::Copy: tip = m_copied && *m_copied == s->id ? QStringLiteral("Copied!") : QStringLiteral("Copy name"); break;
    case Part::Delete: tip = QStringLiteral("Delete"); break;
    case Part::None: return false;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

// RowActions must exist before buildTable(), because the delegate is constructed with its pointer.
// The connections and the state switch in turn need the delegate, list and table that buildTable()
// creates, and sync() comes last because it touches nearly all of them.
KoyebSecretsTab::KoyebSecretsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
{
    m_secrets = ui.app.queries.use(koyeb::secretsQuery(client, token));
    m_create = koyeb::createSecretMutation(client, ui.app.store, ui.app.queries);
    m_delete = koyeb::deleteSecretMutation(client, ui.app.store, ui.app.queries);
    m_actions = new RowActions(&ui.popups, this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    m_error = new ProviderErrorPanel(koyeb::providerInfo(), std::nullopt, [this] { m_secrets->refetch(); }, this);
    page->addWidget(m_error);
    m_panel = new SectionPanel(QString(), this);
    page->addWidget(m_panel);
    page->addStretch(1);
    m_panel->body()->addLayout(buildHeader(m_panel));
    m_panel->body()->addWidget(panelRule(m_panel, QColor::fromRgb(color::line)));
    m_panel->body()->addWidget(buildForm(m_panel));
    auto* skeleton = new SkeletonRows(ui.animations, 4, {0.3, 0.2, 0.2}, 48, m_panel);
    m_panel->body()->addWidget(skeleton);
    auto* empty = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), m_panel);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 40, 24, 40);
    m_panel->body()->addWidget(empty);
    m_panel->body()->addWidget(buildTable(m_panel));
    // One label fills two of the switch's places, so both of those states show their text in the
    // same spot.
    m_states = ListStateSwitch(skeleton, empty, empty, m_table);

    connect(m_delegate, &KoyebSecretDelegate::pressed, this, &KoyebSecretsTab::press);
    // The pills are painted, not widgets, so a changed word shows only after a repaint. qOverload
    // picks the update() without arguments from its overloads.
    connect(m_actions, &RowActions::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    onQueryChange(m_secrets.get(), this, [this] { sync(); });
    sync();
}

KoyebSecretsTab::~KoyebSecretsTab() = default;

QLayout* KoyebSecretsTab::buildHeader(QWidget* panel)
{
    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 14, 24, 14);
    head->setSpacing(8);
    head->addWidget(new IconWidget(QStringLiteral("key"), QColor::fromRgb(color::outline), 14, panel));
    auto* title = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), panel);
    // No member holds this label. sync() and titleText() find it by this name and use the result
    // unchecked, so a rename has to be made in all three places.
    title->setObjectName(QStringLiteral("secretsTitle"));
    head->addWidget(title, 1);
    m_toggle = new Button(QString(), ButtonLook(), panel);
    connect(m_toggle, &QPushButton::clicked, this, [this] { setFormOpen(!m_formOpen); });
    head->addWidget(m_toggle);
    return head;
}

QWidget* KoyebSecretsTab::buildForm(QWidget* panel)
{
    m_form = new QWidget(panel);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(24, 14, 24, 14);
    form->setSpacing(8);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    m_name = new QLineEdit(m_form);
    m_name->setPlaceholderText(QStringLiteral("Secret name"));
    m_value = new QLineEdit(m_form);
    m_value->setPlaceholderText(QStringLiteral("Secret value"));
    // The typed value is masked on screen; text() still returns the real characters.
    m_value->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {m_name, m_value}) {
        styleInput(e, InputLook::FormField);
        fields->addWidget(e, 1);
    }
    fields->addWidget(new ActionButton(QStringLiteral("Cancel"), QString(),
                                       [this] {
                                           // Closing the form is done at once, but the button
                                           // expects a task in return, so a finished one is handed
                                           // back.
                                           setFormOpen(false);
                                           return actionDone();
                                       },
                                       ActionVariant::Ghost, false, &m_ui.animations, nullptr, m_form));
    // A failure is told by a toast and stays in the form, under the fields.
    auto* create = new ActionButton(QStringLiteral("Create"), QStringLiteral("plus"), [this] { return this->create(); },
                                    ActionVariant::Danger, false, &m_ui.animations, &m_ui.popups, m_form);
    // Runs on each edit of either field. Text is trimmed first, so a name of three spaces counts
    // as blank and keeps Create disabled. The button's words carry the name, which is why they are
    // set again as it changes.
    const auto check = [this, create] {
        const bool blank = m_name->text().trimmed().isEmpty() || m_value->text().trimmed().isEmpty();
        create->setDisabledFlag(blank, QStringLiteral("Secret name and value: both required"));
        create->setWords(actionWords(ActionVerb::Create, m_name->text().trimmed()));
    };
    for (QLineEdit* e : {m_name, m_value})
        connect(e, &QLineEdit::textChanged, this, check);
    // textChanged has not fired yet for the empty fields, so this first call is what makes Create
    // start out disabled.
    check();
    fields->addWidget(create);
    form->addLayout(fields);
    m_formError = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::error), m_form);
    m_formError->setWordWrap(true);
    form->addWidget(m_formError);
    return m_form;
}

QWidget* KoyebSecretsTab::buildTable(QWidget* panel)
{
    m_table = new QWidget(panel);
    auto* col = new QVBoxLayout(m_table);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new ColumnHeadings(KoyebSecretDelegate::grid(), {}, m_table));
    // The model gets the id and name members as pointers, so it can read them from a Secret. The
    // id is also what m_copied and RowActions use to recognise a row.
    m_model = new RecordsModel<Secret>(&Secret::id, &Secret::name, this);
    m_delegate = new KoyebSecretDelegate(m_ui.app.clock, &m_copied, m_actions, this);
    m_list = makeRowList(m_model, m_delegate, m_table, {.fitRows = true});
    col->addWidget(m_list);
    return m_table;
}

// Closing wipes the fields, so a half-typed secret value does not come back when the form is
// opened again. The clears also fire textChanged, which disables Create. sync() then applies the
// new flag to the toggle and the form.
void KoyebSecretsTab::setFormOpen(bool open)
{
    m_formOpen = open;
    if (!open) {
        m_name->clear();
        m_value->clear();
        m_formError->clear();
    }
    sync();
}

// Serves two listeners with one request: the callback updates the form, and the returned task
// tells the button about a failure. Success closes the form and clears it, while a failure leaves
// the typed text in place for another try.
QCoro::Task<std::optional<QString>> KoyebSecretsTab::create()
{
    // Copied out of the fields before the request starts, so later edits do not change what is
    // sent. Spaces at either end are dropped: " api " is sent as "api".
    const QString name = m_name->text().trimmed();
    const QString value = m_value->text().trimmed();
    if (name.isEmpty() || value.isEmpty())
        return actionDone();
    // Clears the message of an earlier attempt, so an old error does not stand under a request
    // that is still running.
    m_formError->clear();
    const koyeb::NewSecret secret(name, value);
    return failureOf(tee(m_create->mutateAsync(secret), guard(this, [this](const Result<QJsonValue>& r) {
        if (r)
            setFormOpen(false);
        else
            m_formError->setText(QStringLiteral("Error: ") + r.error().message);
    })));
}

void KoyebSecretsTab::press(const QString& id, KoyebSecretDelegate::Part part)
{
    // Any other action withdraws a delete that waits for confirmation. Delete itself is excepted,
    // because disarming first would cancel the "Confirm?" that this press may be answering.
    if (part != KoyebSecretDelegate::Part::Delete)
        m_actions->disarm();
    switch (part) {
    case KoyebSecretDelegate::Part::Copy:
        // Puts the secret's name on the clipboard, not its value. The id from the signal is looked
        // up in the model because the signal carries no name.
        for (const Secret& s : m_model->items())
            if (s.id == id)
                QGuiApplication::clipboard()->setText(s.name);
        m_copied = id;
        // The check mark lasts for kCopiedMs, then the id is cleared and the list repainted. A
        // further copy overwrites both m_copied and the stored handle, so the mark moves to the
        // row copied last.
        m_copiedEnd = m_ui.app.scheduler.schedule(kCopiedMs, [this] {
            m_copied.clear();
            m_list->viewport()->update();
        });
        break;
    case KoyebSecretDelegate::Part::Delete:
        // The mutation sits in a lambda so that RowActions decides when it starts. If the model no
        // longer holds the record, the words use the id in place of the name.
        m_actions->press<QJsonValue>(id, true, [this, id] { return m_delete->mutateAsync(id); },
                                     actionWords(ActionVerb::Delete, m_model->find(id) ? m_model->find(id)->name : id));
        break;
    case KoyebSecretDelegate::Part::None: break;
    }
    // Needed because neither m_copied nor the row's word is model data, so no model signal would
    // trigger the repaint.
    m_list->viewport()->update();
}

// Brings the whole tab in line with the query state and m_formOpen. It reads both afresh and keeps
// no memory of the last run, so it can be called after any change to either.
void KoyebSecretsTab::sync()
{
    const QueryState& state = m_secrets->state();
    const QList<Secret>& secrets = state.value<QList<Secret>>();
    m_error->setVisible(state.isError());
    // The failure is passed on only when there is one; otherwise the panel keeps its last content.
    if (state.error)
        m_error->setFailure(state.error);
    findChild<QLabel*>(QStringLiteral("secretsTitle"))->setText(QStringLiteral("Secrets (") + listtext::total(secrets.size(), state.isPartial()) + QLatin1Char(')'));
    ButtonLook look =
        m_formOpen ? buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface))
                   : buttonlook::tinted(color::danger, 0.15, 0.0);
    // Adjusts the look before setLook() is called. The fill applies to the open form's "Cancel"
    // alone, while the padding and font size hold for both looks.
    if (m_formOpen) look.fill = withAlpha(color::white, 15);
    look.padY = 5;
    look.fontPx = 12;
    m_toggle->setLook(look);
    m_toggle->setText(m_formOpen ? QStringLiteral("Cancel") : QStringLiteral("New Secret"));
    m_toggle->setIconName(m_formOpen ? QStringLiteral("x") : QStringLiteral("plus"));
    m_form->setVisible(m_formOpen);
    m_states.show(listState(state, secrets.size(), QStringLiteral("No secrets found")));
    m_model->setItems(secrets);
    // The list grows with its rows up to 560 px and scrolls beyond that. If kRowHeight were 50, 3
    // secrets would give 152, 20 would give 1002 and be cut to 560, and none would give 2 and be
    // raised to 50.
    m_list->setFixedHeight(std::clamp(int(secrets.size()) * KoyebSecretDelegate::kRowHeight + 2, KoyebSecretDelegate::kRowHeight, 560));
}

QString KoyebSecretsTab::formError() const { return m_formError->text(); }
QString KoyebSecretsTab::titleText() const { return findChild<QLabel*>(QStringLiteral("secretsTitle"))->text(); }
QString KoyebSecretsTab::emptyText() const { return m_states.emptyText(); }
// Tells whether sync() has hidden the panel, whether or not the tab itself is on screen.
bool KoyebSecretsTab::errorShown() const { return !m_error->isHidden(); }

} // namespace corvane

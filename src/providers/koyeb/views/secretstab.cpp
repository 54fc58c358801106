#include "secretstab.h"
#include "providers/kit/listtext.h"

#include "core/appstore.h"
#include "core/async.h"
#include "core/query/querycache.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/list/rowlistview.h"
#include "core/views/popups.h"
#include "core/views/widgets.h"
#include "providers/views/providerwidgets.h"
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

namespace corvane {

using namespace theme;
using koyeb::Secret;

namespace {
constexpr int kPadX = 24;
const QString kBullets = QStringLiteral("••••••••");
} // namespace

QRect KoyebSecretDelegate::partRect(const QRect& row, Part part)
{
    const int y = row.top() + (row.height() - 28) / 2;
    const int right = row.right() - kPadX;
    switch (part) {
    case Part::Delete: return QRect(right - 28, y, 28, 28);
    case Part::Copy: return QRect(right - 28 - 6 - 28, y, 28, 28);
    case Part::Reveal: return QRect(right - 2 * 34 - 110, y, 104, 28);
    case Part::None: break;
    }
    return {};
}

QList<Hit> KoyebSecretDelegate::hits(const QRect& row, const QModelIndex& index) const
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    if (!s)
        return {};
    QRect del = partRect(row, Part::Delete);
    if (m_actions && m_actions->isArmed(s->id))
        del.setLeft(del.right() - 80);
    return {{del, int(Part::Delete)}, {partRect(row, Part::Copy), int(Part::Copy)}, {partRect(row, Part::Reveal), int(Part::Reveal)}};
}

bool KoyebSecretDelegate::press(const QModelIndex& index, int part)
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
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
    if (paint.hovered)
        p->fillRect(row, QColor(47, 53, 60, 38));
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    const QRectF tile(row.left() + kPadX, row.center().y() - 16, 32, 32);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(248, 113, 113, 26));
    p->drawRoundedRect(tile, 8, 8);
    p->drawPixmap(int(tile.left()) + 8, int(tile.top()) + 8, icons::pixmap(u"key", QColor(0xf8, 0x71, 0x71), 16, p->device()->devicePixelRatioF()));
    const int textLeft = int(tile.right()) + 12;
    const int textWidth = partRect(row, Part::Reveal).left() - textLeft - 12;
    p->setFont(sans(13, QFont::Bold));
    p->setPen(QColor::fromRgb(color::onSurface));
    drawElided(*p, QRect(textLeft, row.top() + 9, textWidth, 20), Qt::AlignVCenter | Qt::AlignLeft, s->name);
    p->setFont(sans(10, QFont::DemiBold));
    p->setPen(QColor::fromRgb(color::outline));
    const QString line = (s->type + QStringLiteral(" · updated ") + formatTimeAgo(s->updated_at, m_clock.nowMs())).toUpper();
    p->drawText(QRect(textLeft, row.top() + 29, textWidth, 16), Qt::AlignVCenter | Qt::AlignLeft, line);
    paintButtons(p, row, *s);
}

void KoyebSecretDelegate::paintButtons(QPainter* p, const QRect& row, const Secret& s) const
{
    const qreal dpr = p->device()->devicePixelRatioF();
    const QRect reveal = partRect(row, Part::Reveal);
    p->setPen(QPen(QColor::fromRgb(color::buttonBorder), 1));
    p->setBrush(QColor(47, 53, 60, 80));
    p->drawRoundedRect(QRectF(reveal).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p->setFont(mono(11));
    p->setPen(QColor::fromRgb(color::outline));
    p->drawText(reveal.adjusted(10, 0, -26, 0), Qt::AlignVCenter | Qt::AlignLeft, kBullets);
    const bool shown = m_revealed && m_revealed->contains(s.id);
    p->drawPixmap(reveal.right() - 21, reveal.center().y() - 7, icons::pixmap(shown ? u"eye-off" : u"eye", QColor::fromRgb(color::outline), 14, dpr));
    const QRect copy = partRect(row, Part::Copy);
    const bool copied = m_copied && *m_copied == s.id;
    p->drawPixmap(copy.center().x() - 7, copy.center().y() - 7,
                  icons::pixmap(copied ? u"check" : u"copy", copied ? QColor(0x4a, 0xe1, 0x76) : QColor::fromRgb(color::outline), 14, dpr));
    const QRect del = partRect(row, Part::Delete);
    p->setOpacity(m_actions && m_actions->isRunning(s.id) ? 0.5 : 1.0);
    if (m_actions && m_actions->isArmed(s.id)) {
        const QRectF pill(del.right() - 80, del.top(), 80, del.height());
        p->setPen(QPen(alpha(color::error, 0.25), 1));
        p->setBrush(alpha(color::error, 0.12));
        p->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p->setFont(sans(11, QFont::DemiBold));
        p->setPen(QColor::fromRgb(color::error));
        p->drawText(pill, Qt::AlignCenter, QStringLiteral("Confirm?"));
    } else {
        p->drawPixmap(del.center().x() - 7, del.center().y() - 7, icons::pixmap(u"trash-2", QColor::fromRgb(color::outlineVariant), 14, dpr));
    }
    p->setOpacity(1);
}

bool KoyebSecretDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const Secret* s = RecordsModel<Secret>::recordAt(index);
    if (!s)
        return false;
    const std::optional<int> part = hitAt(hits(option.rect, index), event->pos());
    if (!part)
        return RowDelegate::helpEvent(event, view, option, index);
    QString tip;
    switch (Part(*part)) {
    case Part::Reveal: tip = m_revealed && m_revealed->contains(s->id) ? QStringLiteral("Hide") : QStringLiteral("Show"); break;
    case Part::Copy: tip = m_copied && *m_copied == s->id ? QStringLiteral("Copied!") : QStringLiteral("Copy name"); break;
    case Part::Delete: tip = QStringLiteral("Delete"); break;
    case Part::None: return false;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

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
    m_error = new ProviderErrorPanel(ProviderKey::Koyeb, std::nullopt, [this] { m_secrets->refetch(); }, this);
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
    m_states = ListStateSwitch(skeleton, empty, empty, m_table);

    connect(m_delegate, &KoyebSecretDelegate::pressed, this, &KoyebSecretsTab::press);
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
    const QString fieldStyle = QStringLiteral("QLineEdit { background: #1a2026; border: 1px solid #2f353c; border-radius: 6px; padding: 6px 10px; }");
    m_name = new QLineEdit(m_form);
    m_name->setPlaceholderText(QStringLiteral("Secret name"));
    m_value = new QLineEdit(m_form);
    m_value->setPlaceholderText(QStringLiteral("Secret value"));
    m_value->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {m_name, m_value}) {
        e->setStyleSheet(fieldStyle);
        fields->addWidget(e, 1);
    }
    fields->addWidget(new ActionButton(QStringLiteral("Cancel"), QString(),
                                       [this] {
                                           setFormOpen(false);
                                           return actionDone();
                                       },
                                       ActionVariant::Ghost, false, &m_ui.animations, nullptr, m_form));
    // The failure stays in the form, under the fields, rather than in a toast.
    fields->addWidget(new ActionButton(QStringLiteral("Create"), QStringLiteral("plus"),
                                       [this] { return create(); }, ActionVariant::Danger, false, &m_ui.animations, nullptr, m_form));
    form->addLayout(fields);
    m_formError = makeLabel(QString(), 12, QFont::Normal, QColor(0xff, 0xb4, 0xab), m_form);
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
    auto* headings = new QWidget(m_table);
    headings->setFixedHeight(30);
    auto* hl = new QHBoxLayout(headings);
    hl->setContentsMargins(kPadX + 44, 0, kPadX, 0);
    for (const char* t : {"NAME", "TYPE", "UPDATED"})
        hl->addWidget(makeLabel(QString::fromLatin1(t), 10, QFont::Bold, QColor::fromRgb(color::outlineVariant), headings), 1);
    hl->addSpacing(180);
    col->addWidget(headings);
    m_model = new RecordsModel<Secret>(&Secret::id, &Secret::name, this);
    m_delegate = new KoyebSecretDelegate(m_ui.app.clock, &m_revealed, &m_copied, m_actions, this);
    m_list = makeRowList(m_model, m_delegate, m_table, {.fitRows = true});
    col->addWidget(m_list);
    return m_table;
}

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

QCoro::Task<std::optional<QString>> KoyebSecretsTab::create()
{
    const QString name = m_name->text().trimmed();
    const QString value = m_value->text().trimmed();
    if (name.isEmpty() || value.isEmpty())
        return actionDone();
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
    if (part != KoyebSecretDelegate::Part::Delete)
        m_actions->disarm();
    switch (part) {
    case KoyebSecretDelegate::Part::Reveal:
        // There is no value to show: only the eye changes.
        if (!m_revealed.remove(id))
            m_revealed.insert(id);
        break;
    case KoyebSecretDelegate::Part::Copy:
        for (const Secret& s : m_model->items())
            if (s.id == id)
                QGuiApplication::clipboard()->setText(s.name);
        m_copied = id;
        m_copiedEnd = m_ui.app.scheduler.schedule(kCopiedMs, [this] {
            m_copied.clear();
            m_list->viewport()->update();
        });
        break;
    case KoyebSecretDelegate::Part::Delete:
        m_actions->press<QJsonValue>(id, true, [this, id] { return m_delete->mutateAsync(id); });
        break;
    case KoyebSecretDelegate::Part::None: break;
    }
    m_list->viewport()->update();
}

void KoyebSecretsTab::sync()
{
    const QueryState& state = m_secrets->state();
    const QList<Secret>& secrets = state.value<QList<Secret>>();
    m_error->setVisible(state.isError());
    if (state.error)
        m_error->setFailure(state.error);
    findChild<QLabel*>(QStringLiteral("secretsTitle"))->setText(QStringLiteral("Secrets (") + listtext::total(secrets.size(), state.isPartial()) + QLatin1Char(')'));
    ButtonLook look = m_formOpen ? buttonlook::ghost(QColor::fromRgb(color::outline), QColor::fromRgb(color::onSurface))
                                 : buttonlook::tinted(0xfff87171, 0.15, 0.0);
    if (m_formOpen)
        look.fill = QColor(255, 255, 255, 15);
    look.padY = 5;
    look.fontPx = 12;
    m_toggle->setLook(look);
    m_toggle->setText(m_formOpen ? QStringLiteral("Cancel") : QStringLiteral("New Secret"));
    m_toggle->setIconName(m_formOpen ? QStringLiteral("x") : QStringLiteral("plus"));
    m_form->setVisible(m_formOpen);
    m_states.show(listState(state, secrets.size(), QStringLiteral("No secrets found")));
    m_model->setItems(secrets);
    m_list->setFixedHeight(std::clamp(int(secrets.size()) * KoyebSecretDelegate::kRowHeight + 2, KoyebSecretDelegate::kRowHeight, 560));
}

QString KoyebSecretsTab::formError() const { return m_formError->text(); }
QString KoyebSecretsTab::titleText() const { return findChild<QLabel*>(QStringLiteral("secretsTitle"))->text(); }
QString KoyebSecretsTab::emptyText() const { return m_states.emptyText(); }
bool KoyebSecretsTab::errorShown() const { return !m_error->isHidden(); }

} // namespace corvane

#include "envvarstab.h"

#include "core/appstore.h"
#include "core/views/button.h"
#include "core/views/icons.h"
#include "core/views/popups.h"
#include "core/views/theme.h"
#include "core/views/widgets.h"
#include "providers/vercel/projects.h"
#include "providers/views/providerwidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

void EnvVarsModel::setVariables(const QJsonArray& variables)
{
    beginResetModel();
    m_variables = variables;
    endResetModel();
}

QVariant EnvVarsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_variables.size())
        return {};
    const QJsonObject v = m_variables.at(index.row()).toObject();
    if (role == VariableRole)
        return v;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return v.value(QStringLiteral("key")).toString();
    return {};
}

namespace {
constexpr qreal kEnvColumns[] = {1.5, 1, 2, 1};
constexpr int kPadX = 24;
constexpr int kGap = 12;
constexpr int kLast = 40;

QList<QRect> envColumns(const QRect& row)
{
    const int inner = row.width() - 2 * kPadX - kLast - 4 * kGap;
    QList<QRect> out;
    int x = row.left() + kPadX;
    for (qreal c : kEnvColumns) {
        const int w = int(inner * c / 5.5);
        out.append(QRect(x, row.top(), w, row.height()));
        x += w + kGap;
    }
    out.append(QRect(row.right() - kPadX - kLast + 1, row.top(), kLast, row.height()));
    return out;
}

QString varId(const QJsonObject& v) { return v.value(QStringLiteral("id")).toString(); }
} // namespace

QRect EnvVarDelegate::toggleRect(const QRect& row, const QString& shown)
{
    const QRect value = envColumns(row)[2];
    const QFontMetrics fm(mono(11));
    const int w = std::min(180, fm.horizontalAdvance(shown));
    return QRect(value.left() + w + 6, row.top() + (row.height() - 16) / 2, 16, 16);
}

QRect EnvVarDelegate::trashRect(const QRect& row)
{
    const QRect last = envColumns(row)[4];
    return QRect(last.right() - 30, row.top() + (row.height() - 24) / 2, 30, 24);
}

void EnvVarDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QJsonObject v = index.data(EnvVarsModel::VariableRole).toJsonObject();
    const QRect row = option.rect;
    const QList<QRect> cols = envColumns(row);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(row, QColor(47, 53, 60, 38));
    p->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgb(color::card));
    const qreal dpr = p->device()->devicePixelRatioF();

    p->setFont(mono(13, QFont::DemiBold));
    p->setPen(QColor::fromRgb(color::onSurface));
    p->drawText(cols[0], Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(v.value(QStringLiteral("key")).toString(), Qt::ElideRight, cols[0].width()));

    const QString type = v.value(QStringLiteral("type")).toString();
    const QString typeIcon = type == u"secret" ? QStringLiteral("shield") : type == u"encrypted" ? QStringLiteral("eye-off") : QStringLiteral("key");
    const QColor typeColour(type == u"secret" ? QStringLiteral("#f87171") : type == u"encrypted" ? QStringLiteral("#f59e0b") : QStringLiteral("#909097"));
    p->drawPixmap(cols[1].left(), cols[1].center().y() - 6, icons::pixmap(typeIcon, typeColour, 12, dpr));
    p->setFont(sans(10, QFont::DemiBold));
    p->setPen(typeColour);
    p->drawText(cols[1].adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, type.toUpper());

    const bool revealed = isRevealed(v);
    const QString shown = vercel::shownValue(v, revealed);
    p->setFont(mono(11));
    p->setPen(vercel::isMasked(v, revealed) ? QColor::fromRgb(color::outlineVariant) : QColor::fromRgb(color::onSurfaceVariant));
    p->drawText(QRect(cols[2].left(), row.top(), std::min(180, cols[2].width()), row.height()), Qt::AlignVCenter | Qt::AlignLeft,
                p->fontMetrics().elidedText(shown, Qt::ElideRight, std::min(180, cols[2].width())));
    if (type != u"plain")
        p->drawPixmap(toggleRect(row, shown).topLeft() + QPoint(1, 1),
                      icons::pixmap(revealed ? u"eye-off" : u"eye", QColor::fromRgb(color::outlineVariant), 14, dpr));

    int x = cols[3].left();
    p->setFont(sans(9, QFont::DemiBold));
    for (const QJsonValue& t : v.value(QStringLiteral("target")).toArray()) {
        const QString label = vercel::envTargetLabel(t.toString()).toUpper();
        const QString colour = vercel::envTargetColour(t.toString());
        const QColor c = colour.isEmpty() ? QColor::fromRgb(color::bodyText) : QColor(colour);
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

    // The delete button: a trash pill, "Confirm?" while armed.
    const QString id = varId(v);
    const QRect trash = trashRect(row);
    p->setOpacity(deleting.contains(id) ? 0.5 : 1.0);
    if (armed == id) {
        p->setFont(sans(11, QFont::DemiBold));
        const int w = p->fontMetrics().horizontalAdvance(QStringLiteral("Confirm?")) + 16;
        const QRectF pill(trash.right() - w, trash.top(), w, trash.height());
        p->setPen(QPen(alpha(color::error, 0.2), 1));
        p->setBrush(alpha(color::error, 0.08));
        p->drawRoundedRect(pill, 7, 7);
        p->setPen(QColor::fromRgb(color::error));
        p->drawText(pill, Qt::AlignCenter, QStringLiteral("Confirm?"));
    } else {
        p->setPen(QPen(alpha(color::error, 0.2), 1));
        p->setBrush(alpha(color::error, 0.08));
        p->drawRoundedRect(QRectF(trash).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p->drawPixmap(trash.center().x() - 6, trash.center().y() - 6, icons::pixmap(u"trash-2", QColor::fromRgb(color::error), 12, dpr));
    }
    p->restore();
}

bool EnvVarDelegate::isRevealed(const QJsonObject& v) const { return revealed && revealed->contains(varId(v)); }

bool EnvVarDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QJsonObject v = index.data(EnvVarsModel::VariableRole).toJsonObject();
    const QPoint at = mouse->position().toPoint();
    const QString id = varId(v);
    QRect trash = trashRect(option.rect);
    if (armed == id)
        trash.setLeft(trash.right() - 90);
    if (trash.contains(at)) {
        emit trashPressed(id);
        return true;
    }
    armed.clear(); // a press elsewhere disarms
    if (v.value(QStringLiteral("type")).toString() != u"plain" &&
        toggleRect(option.rect, vercel::shownValue(v, isRevealed(v))).adjusted(-4, -4, 4, 4).contains(at)) {
        emit revealToggled(id);
        return true;
    }
    return false;
}

EnvVarsTab::EnvVarsTab(UiContext& ui, VercelClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_client(client)
    , m_token(token)
{
    m_projects = ui.app.queries.use(vercel::projectsQuery(client, token));
    m_env = ui.app.queries.use(vercel::projectEnvQuery(client, token, QString()));
    m_add = vercel::addEnvVarMutation(client, ui.app.store, ui.app.queries);
    m_delete = vercel::deleteEnvVarMutation(client, ui.app.store, ui.app.queries);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    auto* panel = new SectionPanel(QString(), this);
    page->addWidget(panel);
    page->addStretch();

    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 14, 24, 14);
    head->setSpacing(8);
    head->addWidget(new IconWidget(QStringLiteral("key"), QColor::fromRgb(color::outlineVariant), 14, panel));
    m_title = makeLabel(QString(), 15, QFont::Bold, QColor::fromRgb(color::onSurface), panel);
    head->addWidget(m_title, 1);
    m_addButton = new ActionButton(QStringLiteral("Agregar variable"), QStringLiteral("plus"),
                                   [this]() -> QCoro::Task<std::optional<QString>> {
                                       setFormOpen(true);
                                       co_return std::nullopt;
                                   },
                                   ActionVariant::Primary, false, &ui.animations, &ui.popups, panel);
    head->addWidget(m_addButton);
    ButtonLook menuLook = buttonlook::secondary();
    menuLook.fill = QColor(47, 53, 60, 102);
    menuLook.text = QColor::fromRgb(color::onSurfaceVariant);
    menuLook.radius = 6;
    menuLook.padX = 12;
    menuLook.padY = 5;
    menuLook.fontPx = 11;
    m_menuButton = new Button(QString(), menuLook, panel);
    connect(m_menuButton, &QPushButton::clicked, this, [this] { setMenuOpen(!m_menuOpen); });
    head->addWidget(m_menuButton);
    panel->body()->addLayout(head);
    panel->body()->addWidget(panelRule(panel, QColor::fromRgb(color::line)));

    // The project menu floats over the content, under its button.
    m_menu = new Panel(this);
    static_cast<Panel*>(m_menu)->setLook(QColor::fromRgb(color::card), QColor::fromRgb(color::line), 8);
    m_menu->setFixedWidth(240);
    m_menuItems = new QVBoxLayout(m_menu);
    m_menuItems->setContentsMargins(1, 1, 1, 1);
    m_menuItems->setSpacing(0);
    m_menu->hide();

    m_form = new QWidget(panel);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(24, 16, 24, 16);
    form->setSpacing(10);
    form->addWidget(makeLabel(QStringLiteral("Nueva variable"), 12, QFont::DemiBold, QColor::fromRgb(color::onSurface), m_form));
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    const QString fieldStyle = QStringLiteral("QLineEdit { background: #1a2026; border: 1px solid #2f353c; border-radius: 6px; padding: 6px 10px; }");
    m_key = new QLineEdit(m_form);
    m_key->setPlaceholderText(QStringLiteral("KEY"));
    m_key->setFixedWidth(140);
    m_key->setFont(mono(12));
    m_key->setStyleSheet(fieldStyle);
    m_value = new QLineEdit(m_form);
    m_value->setPlaceholderText(QStringLiteral("value"));
    m_value->setFixedWidth(200);
    m_value->setFont(mono(12));
    m_value->setStyleSheet(fieldStyle);
    m_target = new QComboBox(m_form);
    m_target->addItem(QStringLiteral("Production"), QStringLiteral("production"));
    m_target->addItem(QStringLiteral("Preview"), QStringLiteral("preview"));
    m_target->addItem(QStringLiteral("Development"), QStringLiteral("development"));
    fields->addWidget(m_key);
    fields->addWidget(m_value);
    fields->addWidget(m_target);
    fields->addWidget(new ActionButton(QStringLiteral("Guardar"), QStringLiteral("plus"), [this] { return save(); }, ActionVariant::Primary,
                                       false, &ui.animations, &ui.popups, m_form));
    fields->addWidget(new ActionButton(QStringLiteral("Cancelar"), QString(),
                                       [this]() -> QCoro::Task<std::optional<QString>> {
                                           setFormOpen(false);
                                           co_return std::nullopt;
                                       },
                                       ActionVariant::Ghost, false, &ui.animations, &ui.popups, m_form));
    fields->addStretch();
    form->addLayout(fields);
    panel->body()->addWidget(m_form);

    m_placeholder = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outlineVariant), panel);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setContentsMargins(24, 48, 24, 48);
    panel->body()->addWidget(m_placeholder);
    m_skeleton = new SkeletonRows(ui.animations, 8, {0.25, 0.35, 0.1}, 42, panel);
    panel->body()->addWidget(m_skeleton);

    m_table = new QWidget(panel);
    auto* table = new QVBoxLayout(m_table);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    auto* headings = new QWidget(m_table);
    headings->setFixedHeight(30);
    headings->setAutoFillBackground(true);
    QPalette hp = headings->palette();
    hp.setColor(QPalette::Window, QColor(22, 28, 34, 77));
    headings->setPalette(hp);
    auto* hl = new QHBoxLayout(headings);
    hl->setContentsMargins(kPadX, 0, kPadX + kLast + kGap, 0);
    hl->setSpacing(kGap);
    const char* titles[] = {"KEY", "TYPE", "VALUE", "TARGETS"};
    for (int i = 0; i < 4; ++i)
        hl->addWidget(makeLabel(QString::fromLatin1(titles[i]), 10, QFont::Bold, QColor::fromRgb(color::outlineVariant), headings),
                      int(kEnvColumns[i] * 10));
    table->addWidget(headings);
    m_model = new EnvVarsModel;
    m_model->setParent(this);
    m_delegate = new EnvVarDelegate(this);
    m_delegate->revealed = &m_revealed;
    m_list = new QListView(m_table);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_list->setMinimumHeight(EnvVarDelegate::kRowHeight * 6);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    table->addWidget(m_list);
    panel->body()->addWidget(m_table);

    connect(m_delegate, &EnvVarDelegate::revealToggled, this, &EnvVarsTab::toggleReveal);
    connect(m_delegate, &EnvVarDelegate::trashPressed, this, &EnvVarsTab::pressTrash);
    connect(m_projects.get(), &QueryHandle::changed, this, &EnvVarsTab::sync);
    connect(m_env.get(), &QueryHandle::changed, this, &EnvVarsTab::sync);
    sync();
}

EnvVarsTab::~EnvVarsTab() = default;

void EnvVarsTab::setSearch(const QString& text)
{
    m_search = text;
    syncMenu();
}

void EnvVarsTab::selectProject(const QString& projectId)
{
    m_project = projectId;
    m_env->setOptions(vercel::projectEnvQuery(m_client, m_token, projectId));
    m_menuOpen = false;
    sync();
}

void EnvVarsTab::setMenuOpen(bool open)
{
    m_menuOpen = open;
    syncMenu();
}

void EnvVarsTab::setFormOpen(bool open)
{
    m_formOpen = open;
    if (!open) {
        m_key->clear();
        m_value->clear();
    }
    sync();
}

QCoro::Task<std::optional<QString>> EnvVarsTab::save()
{
    if (m_key->text().trimmed().isEmpty() || m_project.isEmpty())
        co_return std::nullopt;
    QPointer<EnvVarsTab> self(this);
    const vercel::EnvVarInput input{m_project, vercel::newVariable(m_key->text(), m_value->text(), m_target->currentData().toString())};
    const Result<QJsonValue> result = co_await m_add->mutateAsync(input);
    if (!self)
        co_return std::nullopt;
    if (!result)
        co_return result.error().message; // the form stays as it was
    m_key->clear();
    m_value->clear();
    m_formOpen = false;
    sync();
    co_return std::nullopt;
}

void EnvVarsTab::toggleReveal(const QString& id)
{
    if (!m_revealed.remove(id))
        m_revealed.insert(id);
    m_list->viewport()->update();
}

void EnvVarsTab::pressTrash(const QString& id)
{
    if (m_delegate->deleting.contains(id))
        return;
    if (m_delegate->armed != id) {
        m_delegate->armed = id;
        m_list->viewport()->update();
        return;
    }
    m_delegate->armed.clear();
    m_delegate->deleting.insert(id);
    m_list->viewport()->update();
    QPointer<EnvVarsTab> self(this);
    m_delete->mutateAsync({m_project, id}).then([self, id](const Result<QJsonValue>& r) {
        if (!self)
            return;
        self->m_delegate->deleting.remove(id);
        self->m_list->viewport()->update();
        if (!r)
            self->m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("Acción fallida"), r.error().message});
    });
}

void EnvVarsTab::syncMenu()
{
    clearLayout(m_menuItems);
    const QJsonArray shown = vercel::filterProjects(m_projects->state().data.toArray(), m_search);
    if (shown.isEmpty()) {
        auto* none = makeLabel(m_search.trimmed().isEmpty() ? QStringLiteral("No projects") : QStringLiteral("No matching projects"), 11,
                               QFont::Normal, QColor::fromRgb(color::outlineVariant));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(12, 12, 12, 12);
        m_menuItems->addWidget(none);
    }
    for (const QJsonValue& v : shown) {
        const QJsonObject p = v.toObject();
        const QString id = p.value(QStringLiteral("id")).toString();
        const QString name = p.value(QStringLiteral("name")).toString();
        const bool selected = id == m_project;
        ButtonLook look;
        look.fill = selected ? QColor(129, 140, 248, 26) : QColor(Qt::transparent);
        look.hoverFill = selected ? look.fill : QColor(255, 255, 255, 8);
        look.text = QColor(selected ? QStringLiteral("#bdc2ff") : QStringLiteral("#c6c6cd"));
        look.radius = 0;
        look.padX = 12;
        look.padY = 10;
        look.fontPx = 12;
        auto* entry = new Button(name, look);
        entry->setProperty("menuEntry", name);
        connect(entry, &QPushButton::clicked, this, [this, id] {
            QMetaObject::invokeMethod(this, [this, id] { selectProject(id); }, Qt::QueuedConnection);
        });
        m_menuItems->addWidget(entry);
    }
    m_menu->setVisible(m_menuOpen);
    if (m_menuOpen) {
        m_menu->adjustSize();
        m_menu->setFixedHeight(std::min(300, m_menu->sizeHint().height()));
        const QPoint under = m_menuButton->mapTo(this, QPoint(m_menuButton->width(), m_menuButton->height() + 4));
        m_menu->move(under.x() - m_menu->width(), under.y());
        m_menu->raise();
    }
}

QStringList EnvVarsTab::menuEntries() const
{
    QStringList out;
    for (int i = 0; i < m_menuItems->count(); ++i) {
        QWidget* w = m_menuItems->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        else if (w)
            out << w->property("menuEntry").toString();
    }
    return out;
}

void EnvVarsTab::sync()
{
    QString projectName;
    for (const QJsonValue& v : m_projects->state().data.toArray())
        if (v.toObject().value(QStringLiteral("id")).toString() == m_project)
            projectName = v.toObject().value(QStringLiteral("name")).toString();
    m_title->setText(m_project.isEmpty() ? QStringLiteral("Environment Variables") : projectName);
    m_addButton->setVisible(!m_project.isEmpty());
    m_menuButton->setText((m_project.isEmpty() ? QStringLiteral("Select project") : projectName) +
                          (m_menuOpen ? QStringLiteral("  ▴") : QStringLiteral("  ▾")));
    m_form->setVisible(m_formOpen && !m_project.isEmpty());

    const QueryState& env = m_env->state();
    const QJsonArray vars = env.data.toArray();
    QString placeholder;
    if (m_project.isEmpty())
        placeholder = QStringLiteral("Select a project to view its environment variables");
    else if (vars.isEmpty() && !env.isLoading())
        placeholder = QStringLiteral("No environment variables for this project");
    m_placeholder->setText(placeholder);
    const bool loading = !m_project.isEmpty() && env.isLoading();
    m_skeleton->setVisible(loading);
    m_placeholder->setVisible(!placeholder.isEmpty());
    m_table->setVisible(placeholder.isEmpty() && !loading);
    m_model->setVariables(placeholder.isEmpty() ? vars : QJsonArray());
    m_list->setFixedHeight(std::clamp(int(vars.size()) * EnvVarDelegate::kRowHeight + 2, EnvVarDelegate::kRowHeight, 480));
    syncMenu();
}

QString EnvVarsTab::titleText() const { return m_title->text(); }
QString EnvVarsTab::bodyText() const { return m_placeholder->isHidden() ? QString() : m_placeholder->text(); }

} // namespace corvane

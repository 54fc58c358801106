/*
 * Shows the resources that can be put on a workflow, grouped by provider, and hands the picked one
 * to the m_add callback. Entries come from the ResourceSource and the ids in use from the
 * WorkflowStore: a change in the source rebuilds the list, while one in the store re-marks rows in
 * place. A row reports a click or key press through chosen, or starts a drag that carries its
 * entry as text. The search text and folded providers are kept outside the rows, so they survive a
 * rebuild. The URL form below the list feeds the same callback.
 */
#include "resourcelibrary.h"

#include "ui/keyboard.h"
#include "ui/button.h"
#include "ui/icons.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "panelparts.h"
#include "ui/controls.h"
#include "topology/workflowstore.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

namespace {
const QColor kText = QColor::fromRgb(theme::color::onSurface);
const QColor kGrey = QColor::fromRgb(theme::color::outline);
const QColor kMuted = QColor::fromRgb(theme::color::outlineVariant);

// A folding group header: chevron, provider icon, key and count.
class GroupHeader final : public QAbstractButton {
public:
    // Changes the chevron only. The header knows nothing of its rows; the library sets their
    // visibility itself.
    void setFolded(bool folded)
    {
        m_folded = folded;
        update();
    }
    GroupHeader(const QString& provider, QString icon, int count, bool folded, QWidget* parent)
        : QAbstractButton(parent)
        , m_provider(provider)
        , m_icon(std::move(icon))
        , m_count(count)
        , m_folded(folded)
    {
        // Holds the provider key in its original case, although paintEvent draws it in upper case.
        // showRepositories and toggleGroup find a header by this text and groupTitles returns it,
        // so it must stay equal to the group's provider.
        setText(provider);
        setAccessibleName(provider);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(28);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter is offered to pressOnEnter first; whatever that does not take goes to the base
        // class, which handles Space.
        if (!pressOnEnter(*this, e))
            QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal dpr = devicePixelRatioF();
        p.drawPixmap(4, 8, icons::pixmap(m_folded ? u"chevron-right" : u"chevron-down", kGrey, 12, dpr));
        p.drawPixmap(20, 8, icons::pixmap(m_icon, kGrey, 12, dpr));
        QFont f = theme::sans(10, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        p.setFont(f);
        p.setPen(kGrey);
        const QString key = m_provider.toUpper();
        p.drawText(QRectF(38, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, key);
        // Measured with the spaced bold font the key was drawn in, before the font changes for the
        // count. A key 50 px wide puts the count at 38 + 50 + 5 = 93.
        const qreal w = QFontMetricsF(f).horizontalAdvance(key);
        p.setFont(theme::sans(10));
        p.setPen(kMuted);
        p.drawText(QRectF(38 + w + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("(%1)").arg(m_count));
        if (hasFocus()) {
            p.setPen(QPen(theme::withAlpha(theme::color::accent, 160), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
    }

private:
    QString m_provider;
    QString m_icon;
    int m_count;
    bool m_folded;
};

ButtonLook dashedLook()
{
    ButtonLook l = buttonlook::secondary();
    l.border = QColor::fromRgb(theme::color::outlineVariant);
    l.text = QColor::fromRgb(theme::color::outline);
    l.hoverText = QColor::fromRgb(theme::color::onSurface);
    l.fontPx = 11;
    l.iconPx = 13;
    l.padX = 10;
    l.padY = 7;
    return l;
}

// The dashed outline the footer buttons carry.
class DashedButton final : public Button {
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base button paints first, so its fill does not cover the dashed outline.
        Button::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgb(theme::color::outlineVariant), 1, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};
} // namespace

ResourceRow::ResourceRow(const ResourceEntry& entry, QColor colour, bool used, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_colour(colour)
    , m_used(used)
{
    setFixedHeight(40);
    setAccessibleName(entry.resourceName);
    setToolTip(entry.resourceName);
    // A resource already in the workflow cannot be added again from here, so its row drops out of
    // the tab order and loses the grab cursor. setUsed repeats both settings when the state
    // changes later.
    setFocusPolicy(used ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(used ? Qt::ArrowCursor : Qt::OpenHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ResourceRow::setUsed(bool used)
{
    if (used == m_used)
        return;
    m_used = used;
    setFocusPolicy(used ? Qt::NoFocus : Qt::StrongFocus);
    setCursor(used ? Qt::ArrowCursor : Qt::OpenHandCursor);
    update();
}

QString ResourceRow::typeLabel() const { return resourceType(m_entry.resourceType).label; }

// Returns a new object the caller must take over; mouseMoveEvent passes it to QDrag, which then
// owns it. The entry travels as plain text in the form library::toPayload gives it.
QMimeData* ResourceRow::dragData() const
{
    auto* data = new QMimeData;
    data->setText(library::toPayload(m_entry));
    return data;
}

void ResourceRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_used)
        p.setOpacity(0.4);
    if (!m_used && (m_hovered || hasFocus())) {
        p.setPen(hasFocus() ? QPen(theme::withAlpha(theme::color::accent, 140), 1) : QPen(Qt::NoPen));
        p.setBrush(theme::withAlpha(theme::color::primary, 13));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    p.drawEllipse(QPointF(13, 14), 3, 3);
    // The text starts at 24 and stops 8 px before the edge, or 30 px when the plus icon is drawn.
    // In a row 200 px wide that leaves 168 for a used resource and 146 for a free one, whose icon
    // starts at 174.
    const qreal textW = width() - 24 - (m_used ? 8 : 30);
    const QFont name = theme::sans(12, QFont::Medium);
    p.setFont(name);
    p.setPen(kText);
    p.drawText(QRectF(24, 4, textW, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(name).elidedText(m_entry.resourceName, Qt::ElideRight, int(textW)));
    p.setFont(theme::sans(10));
    p.setPen(kGrey);
    p.drawText(QRectF(24, 21, textW, 14), Qt::AlignLeft | Qt::AlignVCenter, typeLabel());
    if (!m_used)
        p.drawPixmap(width() - 26, 12, icons::pixmap(u"plus", m_hovered ? kText : kGrey, 16, devicePixelRatioF()));
}

void ResourceRow::mousePressEvent(QMouseEvent* e)
{
    // A used row never records a press, so neither a drag nor a click can begin on it.
    if (m_used || e->button() != Qt::LeftButton)
        return;
    m_pressAt = e->position().toPoint();
    m_pressed = true;
}

void ResourceRow::mouseMoveEvent(QMouseEvent* e)
{
    // Moves shorter than the platform's drag distance are ignored, so a slightly shaky click still
    // counts as a click.
    if (!m_pressed || (e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which blocks until the drop is over: the gesture is now a drag, and a
    // release that follows must not also add the resource as a click.
    m_pressed = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction);
}

void ResourceRow::mouseReleaseEvent(QMouseEvent* e)
{
    // Worked out before the flag is reset. Releasing outside the row cancels the click, and so
    // does the row having become used since the press.
    const bool click = m_pressed && !m_used && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        emit chosen(m_entry);
}

void ResourceRow::keyPressEvent(QKeyEvent* e)
{
    // Gives the keyboard the same result as a click. On a used row these keys go on to the base
    // class like any other.
    if (!m_used && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        emit chosen(m_entry);
        return;
    }
    QWidget::keyPressEvent(e);
}

void ResourceRow::enterEvent(QEnterEvent* e)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(e);
}

void ResourceRow::leaveEvent(QEvent* e)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(e);
}

ResourceLibrary::ResourceLibrary(ResourceSource& source, WorkflowStore& store, QString workflowId, Add add, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_add(std::move(add))
    , m_inUse(source.keepInUse())
{
    setFixedWidth(kWidth);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 14, 12, 12);
    col->setSpacing(10);
    col->addWidget(makeLabel(QStringLiteral("Resource Library"), 13, QFont::DemiBold, kText, this));
    buildSearch(col);
    buildList(col);
    col->addWidget(panelRule(this, QColor::fromRgb(theme::color::line)));
    buildExternal(col);
    buildRepositories(col);

    // The entries are fetched anew and kept, so that a rebuild caused by the search field can work
    // from m_entries without asking the source again.
    connect(&source, &ResourceSource::changed, this, [this] {
        m_entries = m_source.entries();
        rebuild();
    });
    connect(&store, &WorkflowStore::changed, this, &ResourceLibrary::onStoreChanged);
    // The signals report later changes only, so the first state is read here. It comes after the
    // build calls because rebuild needs the search field, the list layout and the empty label, and
    // m_used must be filled before it for the rows to start out right. An unknown workflow leaves
    // m_used empty.
    m_entries = source.entries();
    if (const Workflow* w = store.workflow(m_workflowId))
        m_used = library::usedResourceIds(*w);
    rebuild();
}

void ResourceLibrary::buildSearch(QVBoxLayout* col)
{
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Buscar recursos..."));
    m_search->setAccessibleName(QStringLiteral("Buscar recursos"));
    m_search->addAction(icons::icon(u"search", kGrey, 14), QLineEdit::LeadingPosition);
    // The list is rebuilt at each change of the text, whether typed or made by code such as the
    // clear in showRepositories.
    connect(m_search, &QLineEdit::textChanged, this, &ResourceLibrary::rebuild);
    col->addWidget(m_search);
}

void ResourceLibrary::buildList(QVBoxLayout* col)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    m_scroll->setWidget(m_list);
    makeTransparent(m_scroll);
    col->addWidget(m_scroll, 1);
    // Belongs to the library and sits in no layout yet. rebuild moves it into the list when there
    // is something to say and takes it back before the next clearing.
    m_empty = makeLabel(QString(), 11, QFont::Normal, kMuted, this);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
}

void ResourceLibrary::buildExternal(QVBoxLayout* col)
{
    m_externalButton = new DashedButton(QStringLiteral("Externo — Agregar URL"), dashedLook(), this);
    m_externalButton->setIconName(QStringLiteral("external-link"));
    connect(m_externalButton, &QPushButton::clicked, this, &ResourceLibrary::openExternal);
    col->addWidget(m_externalButton);
    m_externalForm = new QWidget(this);
    auto* formCol = new QVBoxLayout(m_externalForm);
    formCol->setContentsMargins(0, 0, 0, 0);
    formCol->setSpacing(4);
    auto* formRow = new QHBoxLayout;
    formRow->setSpacing(6);
    m_externalField = new QLineEdit(m_externalForm);
    m_externalField->setPlaceholderText(QStringLiteral("https://api.example.com/health"));
    m_externalField->setAccessibleName(QStringLiteral("URL externa"));
    // Enter in the field and the Add button share one path, so both get the same checks.
    connect(m_externalField, &QLineEdit::returnPressed, this, &ResourceLibrary::submitExternal);
    formRow->addWidget(m_externalField, 1);
    auto* addButton = new Button(QStringLiteral("Add"), panels::filledLook(), m_externalForm);
    connect(addButton, &QPushButton::clicked, this, &ResourceLibrary::submitExternal);
    formRow->addWidget(addButton);
    formCol->addLayout(formRow);
    m_externalError =
        makeLabel(QString(), 10, QFont::Normal, QColor::fromRgb(theme::color::error), m_externalForm);
    m_externalError->setWordWrap(true);
    m_externalError->hide();
    formCol->addWidget(m_externalError);
    // The form and the button above take turns: openExternal swaps the form in, and an accepted
    // entry in submitExternal swaps the button back.
    m_externalForm->hide();
    col->addWidget(m_externalForm);
}

void ResourceLibrary::buildRepositories(QVBoxLayout* col)
{
    // Read once, while the library is being built. Without a repository host neither the button
    // nor the hint is created, which is why repositoryHint tests the pointer.
    const std::optional<RepositoryHost> host = m_source.repositoryHost();
    if (!host)
        return;
    m_repositoryButton = new DashedButton(host->name + QStringLiteral(" — Agregar repo"), dashedLook(), this);
    m_repositoryButton->setIconName(QStringLiteral("git-branch"));
    col->addWidget(m_repositoryButton);
    m_repositoryHint = makeLabel(QStringLiteral("Conecta ") + host->name + QStringLiteral(" en Settings para ver tus repos aquí."),
                                 10, QFont::Normal, kGrey, this);
    m_repositoryHint->setWordWrap(true);
    m_repositoryHint->hide();
    col->addWidget(m_repositoryHint);
    // The provider is copied into the lambda because host is gone by the time of the click.
    connect(m_repositoryButton, &QPushButton::clicked, this, [this, provider = host->provider] { showRepositories(provider); });
}

// The repositories already come from the catalogue: the shortcut leads to their group, or says how to get one.
void ResourceLibrary::showRepositories(const QString& provider)
{
    // A search or a fold could keep the group or its rows out of sight, so both are undone before
    // the header is looked for.
    m_search->clear();
    m_folded.remove(provider);
    // Called explicitly because clearing an already empty field emits no textChanged, and the
    // removed fold would then not show.
    rebuild();
    for (auto* header : m_list->findChildren<QAbstractButton*>())
        if (header->text() == provider) {
            m_scroll->ensureWidgetVisible(header, 0, 0);
            m_scroll->verticalScrollBar()->setValue(header->y());
            header->setFocus();
            return;
        }
    // Reached only when no header carries this provider, which means the catalogue has no such
    // group to lead to.
    m_repositoryHint->show();
}

void ResourceLibrary::onStoreChanged()
{
    const Workflow* w = m_store.workflow(m_workflowId);
    // If the workflow no longer exists the set is empty, so nothing counts as used.
    const QSet<QString> used = w ? library::usedResourceIds(*w) : QSet<QString>();
    // The store's signal does not say what changed. Comparing the sets spares the rows a pass when
    // the change did not touch the resources in use.
    if (used == m_used)
        return;
    m_used = used;
    // In place: the change may come from a row's own click, so no row is deleted here.
    for (ResourceRow* row : rows())
        row->setUsed(m_used.contains(row->entry().resourceId));
}

void ResourceLibrary::rebuild()
{
    // The empty label is reused; take it out before the list is cleared.
    m_listLayout->removeWidget(m_empty);
    // Parented back to the library, so that nothing done to the list's own children can take the
    // label with it.
    m_empty->setParent(this);
    m_empty->hide();
    clearLayout(m_listLayout);
    const QString search = m_search->text();
    // Taken from the entries and the search text, not from the groups built below, so folding
    // every group does not bring up the empty message.
    const QString empty = library::emptyText(m_entries, search);
    for (const library::Group& g : library::groups(m_entries, search)) {
        const bool folded = m_folded.contains(g.provider);
        auto* header = new GroupHeader(g.provider, m_source.groupIcon(g.provider), int(g.entries.size()), folded, m_list);
        connect(header, &QAbstractButton::clicked, this, [this, provider = g.provider] { toggleGroup(provider); });
        m_listLayout->addWidget(header);
        const QColor colour(m_source.groupColour(g.provider));
        for (const ResourceEntry& e : g.entries) {
            auto* row = new ResourceRow(e, colour, m_used.contains(e.resourceId), m_list);
            // The row itself holds only an entry and a colour; this property is how toggleGroup
            // tells which group it belongs to.
            row->setProperty("provider", g.provider);
            // Rows of a folded group are created all the same and just hidden. The header counts
            // the group's entries, so its number does not depend on folding.
            row->setVisible(!folded);
            connect(row, &ResourceRow::chosen, this, [this](const ResourceEntry& chosen) {
                // The callback is optional; without one a click on a row has no effect.
                if (m_add)
                    m_add(chosen);
            });
            m_listLayout->addWidget(row);
        }
    }
    if (!empty.isEmpty()) {
        m_empty->setText(empty);
        m_empty->setParent(m_list);
        m_listLayout->addSpacing(16);
        m_listLayout->addWidget(m_empty);
        // The label was hidden at the top of this method, and changing a widget's parent hides it
        // as well, so it has to be shown explicitly.
        m_empty->show();
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    m_listLayout->addStretch(1);
}

// Goes by the label's hidden flag, because the label keeps its last text after rebuild has hidden
// it.
QString ResourceLibrary::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }

// Leaves out the rows of folded groups, which are hidden. The test is on each row's own flag, so
// the result is the same while the library itself is not on screen.
QList<ResourceRow*> ResourceLibrary::rows() const
{
    QList<ResourceRow*> shown;
    for (ResourceRow* row : m_list->findChildren<ResourceRow*>())
        if (!row->isHidden())
            shown << row;
    return shown;
}

QStringList ResourceLibrary::groupTitles() const
{
    QStringList titles;
    // Rows are plain widgets, so the only buttons under the list are the group headers. The titles
    // come back in the provider's own case, not in the upper case drawn.
    for (auto* b : m_list->findChildren<QAbstractButton*>())
        titles << b->text();
    return titles;
}

void ResourceLibrary::toggleGroup(const QString& provider)
{
    // remove returns false when the provider was not in the set, meaning the group was open, and
    // it is then inserted. Calling this twice leaves the set as it was, and rebuild reads the same
    // set.
    if (!m_folded.remove(provider))
        m_folded.insert(provider);
    const bool folded = m_folded.contains(provider);
    // Rows are shown or hidden in place: the header that asked stays alive.
    for (auto* header : m_list->findChildren<GroupHeader*>())
        if (header->text() == provider)
            header->setFolded(folded);
    for (ResourceRow* row : rows())
        if (row->property("provider").toString() == provider)
            row->setVisible(!folded);
}

void ResourceLibrary::openExternal()
{
    m_externalButton->hide();
    m_externalForm->show();
    m_externalField->setFocus();
}

void ResourceLibrary::submitExternal()
{
    const QString text = m_externalField->text();
    // Blank input is ignored without a message, and the form stays open.
    if (text.trimmed().isEmpty())
        return;
    // The result is a variant: a QString is the reason for refusal, a ResourceEntry is the
    // accepted resource. Each submission passes a fresh id.
    const auto result = library::externalEntry(text, freshUuid());
    if (const QString* refused = std::get_if<QString>(&result)) {
        m_externalError->setText(*refused);
        // The typed text stays in the field, so it can be corrected and sent again.
        m_externalError->show();
        return;
    }
    // The form is put back to its starting state before the callback runs. The entry lives in
    // result, so clearing the field does not affect it.
    m_externalError->hide();
    m_externalField->clear();
    m_externalForm->hide();
    m_externalButton->show();
    if (m_add)
        m_add(std::get<ResourceEntry>(result));
}

QString ResourceLibrary::externalError() const { return m_externalError->isHidden() ? QString() : m_externalError->text(); }
QString ResourceLibrary::repositoryHint() const
{
    return !m_repositoryHint || m_repositoryHint->isHidden() ? QString() : m_repositoryHint->text();
}

void ResourceLibrary::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A 1 px line down the right edge separates the library from what lies beside it; the layout's
    // 12 px right margin keeps the contents clear of it.
    p.fillRect(QRect(width() - 1, 0, 1, height()), QColor::fromRgb(theme::color::line));
}

} // namespace corvane

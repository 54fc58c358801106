/*
 * Shows three Resend lists (domains, audiences, API keys) as searchable painted tables, each fed
 * by one cached query. The base class holds the query, the search text and the error panel; a
 * subclass brings the model, the columns and the painter. A change of the query runs sync(), which
 * updates the error panel and goes on to syncRows(), while a new search text enters at syncRows()
 * directly. Both paths end in the subclass's refilter(), which writes into the model, so the model
 * has to exist before the frame is set and the first sync() runs. A press on a key row unfolds a
 * detail from which the key's ID can be copied.
 */
#include "listtabs.h"

#include "core/clock.h"
#include "core/timetext.h"
#include "ui/button.h"
#include "ui/list/expandablelist.h"
#include "ui/list/listframe.h"
#include "ui/list/rowpaint.h"
#include "ui/popups.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "providers/kit/listtext.h"
#include "providers/providererror.h"
#include "providers/resend/figures.h"
#include "providers/resend/resendqueries.h"
#include "providers/views/errorpanel.h"
#include "rowlist.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include "providers/resend/key.h"

namespace corvane {

using namespace theme;
using namespace resend;

bool writeSystemClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // The clipboard may refuse silently (no owner, a locked session): read it back.
    return clipboard->text() == text;
}

// Builds the error panel alone. The table has to wait for setFrame(): refilter() is pure virtual
// here, and a call from this constructor could not reach the subclass's version.
ResendListTab::ResendListTab(UiContext& ui, QueryOptions query, Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_texts(std::move(texts))
{
    m_query = ui.app.queries.use(std::move(query));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 24);
    page->setSpacing(16);
    // The retry reads m_query at the time of the press, so it acts on the handle the tab holds
    // then.
    m_error = new ProviderErrorPanel(resend::providerInfo(), std::nullopt, [this] { m_query->refetch(); }, this);
    page->addWidget(m_error);
}

// The cast relies on the constructor having installed a QVBoxLayout. The table lands below the
// error panel and takes the spare height through its stretch of 1. The query is watched from here
// on and not earlier, because sync() uses both m_frame and the subclass's model.
void ResendListTab::setFrame(ListFrame* frame)
{
    m_frame = frame;
    static_cast<QVBoxLayout*>(layout())->addWidget(frame, 1);
    onQueryChange(m_query.get(), this, [this] { sync(); });
}

QString ResendListTab::countText() const { return m_frame->countText(); }

QString ResendListTab::emptyText() const { return m_frame->emptyText(); }

// An unchanged text returns early and leaves the rows alone. A new one skips the error panel,
// which depends on the query's state and not on the search.
void ResendListTab::setSearch(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    syncRows();
}

void ResendListTab::sync()
{
    const QueryState& s = m_query->state();
    m_error->showState(s, m_ui.app.clock.nowMs());
    syncRows();
}

// Refilters first, since the count line and the empty text both depend on the result. With 12
// domains held and a search that matches none, refilter() gives (0, 12) and the text handed on is
// "No domains match your search"; without a search it would be "No domains configured".
void ResendListTab::syncRows()
{
    const QueryState& s = m_query->state();
    const auto [shown, all] = refilter();
    m_frame->setCountText(listtext::count(shown, all, s.isPartial()));
    m_frame->setState(listState(s, shown, searching(m_search) ? m_texts.searchEmpty : m_texts.empty));
}

// Domains.

namespace {
// The paintRow() methods pick their cells by position in these grids, so a column that is added or
// moved here needs the same change there.
const ColumnGrid kDomainColumns{resendGrid({{QStringLiteral("Domain Name"), 2}, {QStringLiteral("Status"), 1}, {QStringLiteral("Created"), 1.5}})};
const ColumnGrid kKeyColumns{resendGrid({{QStringLiteral("Name"), 2}, {QStringLiteral("Created"), 1.5}, {QString(), 0, 40}})};
const ColumnGrid kAudienceColumns{resendGrid({{QStringLiteral("Name"), 2}, {QStringLiteral("Members"), 1}, {QStringLiteral("Created"), 1.5}})};
} // namespace

// The order of the steps matters: the frame takes the model, and sync() writes into it through
// refilter(). m_model has no default value, so nothing may touch it before it is created here. The
// model and the frame are children of the tab and are deleted with it.
ResendDomainsTab::ResendDomainsTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent)
    : ResendListTab(ui, domainsQuery(client, token),
                    {QStringLiteral("No domains match your search"), QStringLiteral("No domains configured")}, parent)
{
    setObjectName(QStringLiteral("resend-domains"));
    m_model = new RecordsModel<Domain>(&Domain::id, &Domain::name, this);
    ListFrame::Setup setup{QStringLiteral("Domains"), kDomainColumns, 3, {0.5, 0.2, 0.3}, QStringLiteral("globe"), 61};
    setFrame(new ListFrame(ui.animations, setup, m_model, [this](QPainter& p, const RowPaint& row) { paintRow(p, row); }, this));
    sync();
}

// Filters the query's full list afresh each time instead of narrowing the last result, so a
// shortened or cleared search brings rows back.
std::pair<qsizetype, qsizetype> ResendDomainsTab::refilter()
{
    const auto& all = m_query->value<QList<Domain>>();
    m_model->setItems(filterByName(all, m_search));
    return {m_model->items().size(), all.size()};
}

// row.item counts within the filtered model, not within the query's list. The hover tint goes down
// first, so that the tile, texts and pill are painted over it.
void ResendDomainsTab::paintRow(QPainter& p, const RowPaint& row) const
{
    const Domain& d = m_model->items().at(row.item);
    const StatusStyle s = domainStatus(d.status);
    if (row.hovered) p.fillRect(row.rect, withAlpha(color::buttonBorder, 51));
    const QList<QRect> cells = kDomainColumns.rects(row.rect);
    // A 32 px tile centred on the cell's height: with the centre at y = 30 it covers y 14 to 45.
    const QRect tileRect(cells[0].left(), cells[0].center().y() - 16, 32, 32);
    rowpaint::tile(p, tileRect, 6, fromCss(s.tileBackground), s.tileIcon, fromCss(s.tileColour), 16);
    const QFont nameFont = sans(13, QFont::DemiBold);
    // The text starts 44 px in, which is the tile's 32 plus a gap of 12, and stops 8 px before the
    // next column.
    QRect name = cells[0].adjusted(44, 0, -8, 0);
    // The region follows the name as painted, not as measured. In a 200 px cell a name 90 px wide
    // puts the region at 98; a name 260 px wide counts as 200, which leaves the region no room.
    const int nameWidth = std::min(name.width(), QFontMetrics(nameFont).horizontalAdvance(d.name));
    drawElided(p, name, d.name, nameFont, QColor::fromRgb(color::onSurface));
    if (d.region)
        drawElided(p, name.adjusted(nameWidth + 8, 0, 0, 0), *d.region, sans(10), QColor::fromRgb(color::outlineVariant));
    rowpaint::pill(p, cells[1], s.text.toUpper(), sans(9, QFont::Bold), fromCss(s.colour), fromCss(s.background), 4, 8, 2);
    drawElided(p, cells[2], localDate(d.created_at), sans(11), QColor::fromRgb(color::outlineVariant));
    rowpaint::rule(p, row.rect);
}

// Audiences.

ResendAudiencesTab::ResendAudiencesTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent)
    : ResendListTab(ui, audiencesQuery(client, token),
                    {QStringLiteral("No audiences match your search"), QStringLiteral("No audiences created yet")}, parent)
{
    setObjectName(QStringLiteral("resend-audiences"));
    m_model = new RecordsModel<Audience>(&Audience::id, &Audience::name, this);
    ListFrame::Setup setup{QStringLiteral("Audiences"), kAudienceColumns, 3, {0.4, 0.1, 0.2}, QStringLiteral("users"), 61};
    setFrame(new ListFrame(ui.animations, setup, m_model, [this](QPainter& p, const RowPaint& row) { paintRow(p, row); }, this));
    sync();
}

std::pair<qsizetype, qsizetype> ResendAudiencesTab::refilter()
{
    const auto& all = m_query->value<QList<Audience>>();
    m_model->setItems(filterByName(all, m_search));
    return {m_model->items().size(), all.size()};
}

// Same tile and gaps as a domain row, but the first cell holds two lines: the name above, the
// shortened ID below.
void ResendAudiencesTab::paintRow(QPainter& p, const RowPaint& row) const
{
    const Audience& a = m_model->items().at(row.item);
    if (row.hovered) p.fillRect(row.rect, withAlpha(color::buttonBorder, 51));
    const QList<QRect> cells = kAudienceColumns.rects(row.rect);
    const QRect tileRect(cells[0].left(), cells[0].center().y() - 16, 32, 32);
    rowpaint::tile(p, tileRect, 8, alpha(color::accent, 0.1), QStringLiteral("user-plus"), QColor::fromRgb(color::accent), 14);
    const QRect text = cells[0].adjusted(44, 0, -8, 0);
    // The name sits at the bottom of the upper part and the ID at the top of the lower one, so
    // they meet near the middle. In a cell 60 px high the name's box is 32 high and the ID's box
    // begins at 32.
    drawElided(p, text.adjusted(0, 0, 0, -text.height() / 2 + 2), a.name, sans(13, QFont::DemiBold), QColor::fromRgb(color::onSurface),
                   Qt::AlignLeft | Qt::AlignBottom);
    drawElided(p, text.adjusted(0, text.height() / 2 + 2, 0, 0), shortIdText(a.id), sans(10), QColor::fromRgb(color::outlineVariant),
                   Qt::AlignLeft | Qt::AlignTop);
    rowpaint::pill(p, cells[1], memberCountText(a), sans(12, QFont::DemiBold), QColor::fromRgb(color::accentLight),
                   alpha(color::accent, 0.08), 6, 8, 2, QStringLiteral("users"));
    // The age is worked out at each paint from the app's clock, so no text has to be kept up to
    // date.
    drawElided(p, cells[2], formatTimeAgo(a.created_at, m_ui.app.clock.nowMs()), sans(11), QColor::fromRgb(color::outlineVariant));
    rowpaint::rule(p, row.rect);
}

// API keys.

namespace {
// Returns the framed cell and hands its still empty value label back through the pointer, for the
// caller to fill. The cell's layout holds both labels.
QWidget* keyCell(const QString& label, QLabel** value, bool monospace, QWidget* parent)
{
    auto* cell = new Panel(parent);
    cell->setLook(withAlpha(color::card, 153), QColor::fromRgb(color::line), 6);
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(4);
    col->addWidget(makeLabel(label.toUpper(), 9, QFont::DemiBold, QColor::fromRgb(color::outlineVariant), cell));
    *value = makeLabel(QString(), 12, QFont::Normal, QColor::fromRgb(color::bodyText), cell, monospace);
    (*value)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (*value)->setWordWrap(true);
    col->addWidget(*value);
    return cell;
}
} // namespace

// Copies the ID out of the key and fills the labels at once. The key itself is not kept, so the
// detail does not depend on the record staying in the model.
KeyDetail::KeyDetail(UiContext& ui, const ApiKey& key, ClipboardWrite clipboard, QWidget* parent)
    : QWidget(parent)
    , m_ui(ui)
    , m_id(key.id)
    , m_clipboard(std::move(clipboard))
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("keyDetail"));
    stylePanel(this, panel::unfoldedDetail());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(key.name, 13, QFont::DemiBold, QColor::fromRgb(color::onSurface), this));
    top->addStretch();
    auto* close = new Button(QString(), buttonlook::closeIcon(), this);
    close->setIconName(QStringLiteral("x"));
    connect(close, &QPushButton::clicked, this, &KeyDetail::closeRequested);
    top->addWidget(close);
    col->addLayout(top);
    auto* cells = new QHBoxLayout;
    cells->setSpacing(8);
    // The creation time is written once and needs no member; the ID's label is kept because
    // idText() reads it.
    QLabel* created = nullptr;
    cells->addWidget(keyCell(QStringLiteral("ID"), &m_idText, true, this), 1);
    cells->addWidget(keyCell(QStringLiteral("Created"), &created, false, this), 1);
    m_idText->setText(key.id);
    created->setText(localDateTime(key.created_at));
    col->addLayout(cells);
    // The list never carries the key itself: offer its identifier, labelled as what it is.
    auto* copyRow = new QHBoxLayout;
    copyRow->setSpacing(8);
    copyRow->addWidget(makeLabel(QStringLiteral("Key identifier (not the secret key)"), 12, QFont::Normal,
                                 QColor::fromRgb(color::outline), this));
    copyRow->addStretch();
    m_copy = new Button(QString(), ButtonLook(), this);
    connect(m_copy, &QPushButton::clicked, this, &KeyDetail::copy);
    copyRow->addWidget(m_copy);
    col->addLayout(copyRow);
    // The button was made without text or look, so this call gives it its resting state. It must
    // follow the creation of m_copy, which showCopy() uses unchecked.
    showCopy(QStringLiteral("Copy ID"), QStringLiteral("copy"), color::outline, 0);
    // This age is taken once, when the detail is built; it is not recalculated while the detail
    // stays open.
    col->addWidget(makeLabel(QStringLiteral("Created ") + formatTimeAgo(key.created_at, ui.app.clock.nowMs()), 10, QFont::Normal,
                             QColor::fromRgb(color::outlineVariant), this));
}

QString KeyDetail::idText() const { return m_idText->text(); }

// Sets text, icon and look together, so no part of the former state remains. A fill of 0 gives the
// neutral faint white background; a higher one tints the background with the text's colour, such
// as 0.15 for "Copied" and "Copy failed". Hovering changes nothing, as both fills are equal.
void KeyDetail::showCopy(const QString& text, const QString& icon, QRgb colour, qreal fill)
{
    ButtonLook look;
    look.fill = fill > 0 ? alpha(colour, fill) : withAlpha(color::white, 13);
    look.hoverFill = look.fill;
    look.text = QColor::fromRgb(colour);
    look.radius = 6;
    look.padX = 8;
    look.padY = 4;
    look.fontPx = 10;
    look.iconPx = 12;
    m_copy->setLook(look);
    m_copy->setText(text);
    m_copy->setIconName(icon);
}

void KeyDetail::copy()
{
    // An empty function counts as a refusal; calling it would throw. A failure shows on the button
    // and in a toast, a success on the button alone.
    if (!m_clipboard || !m_clipboard(m_id)) {
        showCopy(QStringLiteral("Copy failed"), QStringLiteral("circle-alert"), color::error, 0.15);
        m_ui.popups.showToast({QStringLiteral("error"), QStringLiteral("Copy failed"),
                               QStringLiteral("The clipboard did not accept the key's ID.")});
    } else {
        showCopy(QStringLiteral("Copied"), QStringLiteral("check"), color::secondary, 0.15);
    }
    // Each press keeps its own 2 s; the first to end brings "Copy ID" back.
    m_resets.push_back(m_ui.app.scheduler.schedule(kCopiedMs, [this] {
        // Pressed at 0 s and again at 1.5 s, the button returns to "Copy ID" at 2 s, and the
        // second call at 3.5 s sets the same state again.
        showCopy(QStringLiteral("Copy ID"), QStringLiteral("copy"), color::outline, 0);
    }));
}

// setFrame() has to come before the press handler and the expandable list, because frame() is null
// until then and both go through it.
ResendApiKeysTab::ResendApiKeysTab(UiContext& ui, ResendClient& client, const QString& token, QWidget* parent)
    : ResendListTab(ui, apiKeysQuery(client, token),
                    {QStringLiteral("No API keys match your search"), QStringLiteral("No API keys found")}, parent)
{
    setObjectName(QStringLiteral("resend-apikeys"));
    m_model = new RecordsModel<ApiKey>(&ApiKey::id, &ApiKey::name, this);
    ListFrame::Setup setup{QStringLiteral("API Keys"), kKeyColumns, 4, {0.5, 0.4}, QStringLiteral("key"), 56};
    setFrame(new ListFrame(ui.animations, setup, m_model, [this](QPainter& p, const RowPaint& row) { paintRow(p, row); }, this));
    // A press outside the current rows is ignored. The row's ID is passed on instead of its index,
    // since a search or a refresh can put another key at that index.
    frame()->delegate()->onPress = [this](int item) {
        if (item >= 0 && item < m_model->items().size())
            toggle(m_model->items().at(item).id);
    };
    // The detail of the same key lives on across refreshes, with its "Copied" state.
    m_list = new ExpandableList(frame()->view(), m_model, frame()->delegate(), [this](const QString& id, std::function<void()> close) {
        // The result of find() is used unchecked, so the ID must be in the model when its detail
        // is built. The detail gets its own copy of the clipboard writer: a later setClipboard()
        // reaches only details built after it.
        auto* detail = new KeyDetail(m_ui, *m_model->find(id), m_clipboard);
        connect(detail, &KeyDetail::closeRequested, detail, std::move(close));
        return detail;
    });
    sync();
}

std::pair<qsizetype, qsizetype> ResendApiKeysTab::refilter()
{
    const auto& all = m_query->value<QList<ApiKey>>();
    m_model->setItems(filterByName(all, m_search));
    return {m_model->items().size(), all.size()};
}

void ResendApiKeysTab::toggle(const QString& id) { m_list->toggle(id); }

QString ResendApiKeysTab::expanded() const { return m_list->expanded(); }

// The cast holds because the factory given to the list in the constructor builds nothing but
// KeyDetail. It passes null through.
KeyDetail* ResendApiKeysTab::detail() const { return static_cast<KeyDetail*>(m_list->detail()); }

void ResendApiKeysTab::paintRow(QPainter& p, const RowPaint& row) const
{
    const ApiKey& k = m_model->items().at(row.item);
    // The unfolded state wins over hovering, so an open row keeps its tint under the pointer.
    if (row.expanded)
        p.fillRect(row.rect, withAlpha(color::sky, 13));
    else if (row.hovered)
        p.fillRect(row.rect, withAlpha(color::buttonBorder, 51));
    const QList<QRect> cells = kKeyColumns.rects(row.rect);
    // The tile is 28 px here, hence 14 px above the centre, and the name starts at 40, again 12 px
    // after the tile.
    const QRect tileRect(cells[0].left(), cells[0].center().y() - 14, 28, 28);
    rowpaint::tile(p, tileRect, 6, alpha(color::accent, 0.1), QStringLiteral("key"), QColor::fromRgb(color::accent), 13);
    drawElided(p, cells[0].adjusted(40, 0, -8, 0), k.name, sans(13, QFont::Medium), QColor::fromRgb(color::onSurface));
    drawElided(p, cells[1], localDate(k.created_at), sans(11), QColor::fromRgb(color::outlineVariant));
    rowpaint::chevron(p, cells[2], row.expanded, 10);
    rowpaint::rule(p, row.rect);
}

} // namespace corvane

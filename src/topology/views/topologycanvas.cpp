/*
 * Shows one workflow as a zoomable, editable drawing and turns the user's input into undoable
 * edits. CanvasView and Minimap are two views on one scene: the first receives mouse, wheel, key
 * and drop input and hands edits to TopologyCanvas, the second only steers the first. An edit is
 * pushed as a command on the undo stack, after which sync() brings the scene in line with the
 * store; changes reported by the store arrive at the same sync(), batched. Painting is spread over
 * frames: coarse while the zoom moves, then in full piece by piece.
 */
#include "topologycanvas.h"

#include "core/views/keyboard.h"
#include "core/views/icons.h"
#include "core/views/theme.h"
#include "sceneitems.h"
#include "topology/autolayout.h"
#include "topology/canvasgeometry.h"
#include "topology/editcommands.h"
#include "topology/library.h"
#include "topology/staleness.h"
#include "topology/workflowstore.h"
#include "topologyscene.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCanvas, "corvane.topology")

namespace corvane {

using namespace canvas;

namespace {
constexpr qreal kSceneExtent = 50000; // the canvas is as good as endless
constexpr int kFitMs = 200;
constexpr int kExportDelayMs = 150;
constexpr int kToolEdge = 12;

// A 32 × 32 icon button of the canvas toolbar; highlighted while its state is on.
class ToolButton final : public QAbstractButton {
public:
    // The tooltip doubles as the accessible name and as the key by which
    // TopologyCanvas::toolButton() finds the button, so a changed text changes that lookup too.
    ToolButton(const QString& icon, const QString& tooltip, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }
    void setHighlighted(bool on)
    {
        m_highlighted = on;
        update();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Keys that pressOnEnter() does not take go on to the base class, which keeps Space
        // working as a press.
        if (!pressOnEnter(*this, e))
            QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The highlight wins over the hover tint, so a button that is on looks the same under the
        // mouse. The alphas are out of 255: 51 is a fifth.
        if (m_highlighted)
            p.fillRect(rect(), theme::withAlpha(theme::color::accent, 51));
        else if (underMouse())
            p.fillRect(rect(), theme::withAlpha(theme::color::primary, 15));
        if (hasFocus()) {
            p.setPen(QPen(theme::withAlpha(theme::color::accent, 160), 1));
            // A one-pixel pen is centred on its path, so the half in 1.5 puts the line on whole
            // pixels and the 1 keeps it one pixel inside the edge.
            p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        const QColor c =
            m_highlighted ? QColor::fromRgb(theme::color::accent) : QColor::fromRgb(theme::color::bodyText);
        // The offset of 8 centres the 16-pixel icon in the 32-pixel button: (32 - 16) / 2.
        p.drawPixmap(8, 8, icons::pixmap(m_icon, c, 16, devicePixelRatioF()));
    }

private:
    QString m_icon;
    bool m_highlighted = false;
};

// The frosted column that holds the tool buttons.
class ToolPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::withAlpha(theme::color::borderStrong, 128), 1));
        p.setBrush(theme::withAlpha(theme::color::surface2, 204));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

QImage dotTile()
{
    // One dot per 24 × 24 cell, drawn at four times the resolution for smooth scaling.
    constexpr int kScale = 4;
    QImage tile(int(kDotGap * kScale), int(kDotGap * kScale), QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor::fromRgb(theme::color::background));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(theme::color::surface2));
    // The dot sits in the middle of its cell, not at a corner, so it is never cut by a tile edge.
    // Both paintDots() and CanvasView::drawBackground() shift by half a cell to make up for it.
    p.drawEllipse(QPointF(kDotGap / 2, kDotGap / 2) * kScale, kDotSize / 2 * kScale, kDotSize / 2 * kScale);
    return tile;
}

// The dots on a tile of a whole number of device pixels (dotTiling): each cell the fine dot tile shrunk into it,
// as the filtered fill draws them.
QImage dotTileAt(const QImage& cell, DotTiling tiling)
{
    QImage tile(tiling.side, tiling.side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor::fromRgb(theme::color::background));
    QPainter p(&tile);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A cell may be a fraction of a pixel wide as long as the whole tile is not: a side of 101
    // with 4 dots would give steps of 25.25.
    const qreal step = qreal(tiling.side) / tiling.dots;
    for (int i = 0; i < tiling.dots; ++i)
        for (int j = 0; j < tiling.dots; ++j)
            p.drawImage(QRectF(i * step, j * step, step, step), cell);
    return tile;
}

// `smooth`: filtered (at rest); unfiltered while the zoom moves, at a third of the cost.
void paintDots(QPainter* painter, const QRectF& rect, bool smooth = true)
{
    static const QImage tile = dotTile();
    QBrush brush(tile);
    // Dots land on multiples of 24 canvas units: the tile's centre is shifted onto the origin.
    QTransform t;
    // The last transform added acts first on a point: the tile is shrunk by four, then moved. Its
    // centre at pixel 48 becomes 12 units, and the shift of -12 brings it to 0. Swapping the two
    // calls would shift by a quarter of that.
    t.translate(-kDotGap / 2, -kDotGap / 2);
    t.scale(1.0 / 4, 1.0 / 4);
    brush.setTransform(t);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->fillRect(rect, brush);
    painter->restore();
}
} // namespace

CanvasPrompts systemPrompts(QWidget* parent)
{
    // The prompts can be called after the parent widget is gone; the guarded pointer is then null
    // and the dialog simply opens without a parent.
    QPointer<QWidget> owner(parent);
    return {
        [owner](const QString& question) -> std::optional<QString> {
            bool ok = false;
            const QString text = QInputDialog::getText(owner, QString(), question, QLineEdit::Normal, QString(), &ok);
            // Cancelling gives nullopt, while confirming an empty field gives an empty string, so
            // the caller can tell the two apart.
            return ok ? std::optional<QString>(text) : std::nullopt;
        },
        [owner](const QString& suggested, const QString& filter) {
            return QFileDialog::getSaveFileName(owner, QString(), suggested, filter);
        },
    };
}

TopologyCanvas::TopologyCanvas(WorkflowStore& store, QString workflowId, QUndoStack& undo, Scheduler& scheduler,
                               AnimationDriver& animations, CanvasPrompts prompts, Selection onSelect,
                               std::function<void(bool)> onDragging, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_workflowId(std::move(workflowId))
    , m_undo(undo)
    , m_scheduler(scheduler)
    , m_animations(animations)
    , m_prompts(std::move(prompts))
    , m_onSelect(std::move(onSelect))
    , m_onDragging(std::move(onDragging))
    , m_scene(new TopologyScene(this))
    , m_fit(new Tween(animations, this))
{
    // A fixed scene rectangle keeps the scroll range from following the items. It also bounds
    // centerOn(), which cannot scroll past it.
    m_scene->setSceneRect(-kSceneExtent, -kSceneExtent, 2 * kSceneExtent, 2 * kSceneExtent);
    m_view = new CanvasView(this, m_scene, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_toolbar = new ToolPanel(this);
    auto* column = new QVBoxLayout(m_toolbar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::pair<const char*, const char*> tools[] = {
        {"mouse-pointer", "Fit view"}, {"grid-3x3", "Auto-layout"}, {"map", "Minimap on"}, {"download", "Export PNG"}};
    // The order of the table matters: the connections below pick the buttons by index, and
    // setMinimapShown() relies on the minimap button being number 2.
    for (auto [icon, tip] : tools) {
        auto* b = new ToolButton(QString::fromLatin1(icon), QString::fromUtf8(tip), m_toolbar);
        column->addWidget(b);
        m_tools.append(b);
    }
    connect(m_tools[0], &QAbstractButton::clicked, this, [this] { fitView(true); });
    connect(m_tools[1], &QAbstractButton::clicked, this, &TopologyCanvas::applyAutoLayout);
    connect(m_tools[2], &QAbstractButton::clicked, this, [this] { setMinimapShown(!minimapShown()); });
    connect(m_tools[3], &QAbstractButton::clicked, this, &TopologyCanvas::exportPng);
    m_toolbar->adjustSize();

    m_minimap = new Minimap(this, m_view, this);
    m_minimap->hide();

    // An empty id from the scene becomes nullopt, so a click that hit neither a node nor an edge
    // reports an empty selection.
    connect(m_scene, &TopologyScene::clicked, this, [this](const QString& node, const QString& edge) {
        if (m_onSelect)
            m_onSelect(node.isEmpty() ? std::nullopt : std::optional<QString>(node),
                       edge.isEmpty() ? std::nullopt : std::optional<QString>(edge));
    });
    connect(m_scene, &TopologyScene::dragStarted, this, [this] {
        if (m_onDragging)
            m_onDragging(true);
    });
    connect(m_scene, &TopologyScene::dragFinished, this, [this](const QHash<QString, QPointF>& from, const QHash<QString, QPointF>& to) {
        if (m_onDragging)
            m_onDragging(false);
        // A drag that ends with no new positions leaves no step on the undo stack. The sync()
        // below runs in both cases, so the scene ends up with the positions the store holds.
        if (!to.isEmpty())
            m_undo.push(new MoveNodesCommand(m_store, m_workflowId, from, to, QStringLiteral("Mover")));
        sync();
    });
    connect(m_scene, &TopologyScene::connectRequested, this, &TopologyCanvas::connectNodes);
    // Zooming can cross the threshold below which no pulse is shown, so the subscription is
    // checked again with each move of the view.
    connect(m_view, &CanvasView::viewportMoved, this, &TopologyCanvas::updatePulse);
    connect(&m_store, &WorkflowStore::changed, this, &TopologyCanvas::scheduleSync);
    sync();
}

TopologyCanvas::~TopologyCanvas()
{
    // The view and the scene outlive this body (they are children): nothing they send may reach it now.
    m_view->disconnect(this);
    m_scene->disconnect(this);
    // The pulse callback uses the scene, so the subscription ends before the children are
    // destroyed.
    m_pulse.reset();
    // The dragging flag is shared with the polling: a canvas that goes away mid-drag must not leave it set.
    if (m_scene->dragging() && m_onDragging)
        m_onDragging(false);
}

// Matches the tooltip as it is now: the minimap button answers to "Minimap on" while the map is
// hidden and to "Minimap off" while it is shown. Returns null when no button matches.
QAbstractButton* TopologyCanvas::toolButton(const QString& tooltip) const
{
    for (QAbstractButton* b : m_tools)
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

void TopologyCanvas::setStale(std::optional<qint64> nowMs)
{
    // An unchanged time needs no new sync. Passing nullopt goes back to showing the workflow as it
    // stands in the store.
    if (nowMs == m_staleAt)
        return;
    m_staleAt = nowMs;
    sync();
}

void TopologyCanvas::scheduleSync()
{
    // A polling pass changes the store many times in a row; the scene follows once, on the next turn.
    if (!m_pendingSync.isPending())
        m_pendingSync = m_scheduler.schedule(0, [this] { sync(); });
}

void TopologyCanvas::sync()
{
    // A direct call makes the queued one redundant, so it is dropped first. If the store no longer
    // has the workflow, the scene is emptied instead of keeping old items.
    m_pendingSync.cancel();
    if (const Workflow* w = m_store.workflow(m_workflowId))
        m_scene->sync(m_staleAt ? staleView(*w) : *w, m_staleAt);
    else
        m_scene->sync(Workflow{});
    updatePulse();
    if (m_minimap->isVisible())
        m_minimap->refit();
}

void TopologyCanvas::updatePulse()
{
    // The pulse shows only where edges are drawn in full.
    const bool wanted = isVisible() && m_view->zoom() >= kEdgeDetailZoom && m_scene->hasPulsingEdges();
    // An active subscription is kept rather than replaced, because this runs on each scroll and
    // zoom step as well as on each sync.
    if (wanted && !m_pulse.active())
        m_pulse = m_animations.subscribe([this](qint64 now) { m_scene->setPulseTime(now); });
    else if (!wanted)
        m_pulse.reset();
}

void TopologyCanvas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The sync() in the constructor ran while the canvas was still hidden and so could not start
    // the pulse; it starts here.
    updatePulse();
}

void TopologyCanvas::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_pulse.reset();
}

void TopologyCanvas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeOverlays();
}

void TopologyCanvas::viewportResized()
{
    // The drawing is refitted on resize only until the user moves the view, which clears
    // m_keepFitted. No animation is used, so the picture follows the window edge directly.
    if (m_keepFitted && !m_view->viewport()->size().isEmpty())
        fitView(false);
}

void TopologyCanvas::placeOverlays()
{
    // Both overlays hang on the right edge, the toolbar at the top and the minimap at the bottom.
    // In a canvas 800 wide, the 32-wide toolbar starts at 800 - 32 - 12 = 756. They are siblings
    // of the view and have to be raised above it.
    m_toolbar->move(width() - m_toolbar->width() - kToolEdge, kToolEdge);
    m_toolbar->raise();
    m_minimap->setGeometry(width() - Minimap::kWidth - kToolEdge, height() - Minimap::kHeight - kToolEdge, Minimap::kWidth,
                           Minimap::kHeight);
    m_minimap->raise();
}

void TopologyCanvas::zoomStepped()
{
    // While this flag is set the edges are drawn as hairlines. The timer started below ends that
    // state once the zoom has rested and asks for a repaint, without which the coarse picture
    // would stay.
    m_scene->setZooming(true);
    m_zoomRest = m_scheduler.schedule(kZoomRestMs, [this] {
        m_scene->setZooming(false);
        m_view->viewport()->update();
    });
}

void TopologyCanvas::requestFrame()
{
    // One queued frame is enough however often this is called. During a zoom none is queued, since
    // the rest timer in zoomStepped() repaints at the end and the remaining work is taken up from
    // there.
    if (!m_nextFrame.isPending() && !m_scene->zooming())
        m_nextFrame = m_scheduler.schedule(0, [this] { m_view->viewport()->update(); });
}

void TopologyCanvas::viewMovedByHand()
{
    // The fit's own steps run with m_fitting set and so do not count as the user taking over the
    // view.
    if (!m_fitting)
        m_keepFitted = false;
}

void TopologyCanvas::fitView(bool animated)
{
    m_fitting = true;
    const auto done = qScopeGuard([this] { m_fitting = false; });
    const ViewFit fit = readableFit(m_scene->drawingRect(), m_view->viewport()->size());
    const qreal targetZoom = fit.zoom;
    const QPointF targetCentre = fit.centre;
    // A fit still running would go on setting zoom and centre against the new target, so it is
    // stopped before either path below.
    m_fit->stop();
    if (!animated) {
        // The zoom comes first: setZoom() holds on to the old centre, so centring before it would
        // aim at the target under the wrong scale.
        m_view->setZoom(targetZoom);
        m_view->centerOn(targetCentre);
        return;
    }
    const qreal startZoom = m_view->zoom();
    const QPointF startCentre = m_view->centre();
    // The steps run after fitView() has returned and its guard has cleared m_fitting, so each step
    // sets the flag for itself. Halfway from zoom 0.25 to 1 the formula gives 0.25 * 4^0.5 = 0.5,
    // whereas a linear move would already be at 0.625.
    m_fit->start(kFitMs, QEasingCurve::InOutCubic, [this, startZoom, targetZoom, startCentre, targetCentre](qreal t) {
        m_fitting = true;
        zoomStepped();
        // Zoom moves geometrically so the change feels even at every scale.
        m_view->setZoom(startZoom * std::pow(targetZoom / startZoom, t));
        m_view->centerOn(startCentre + (targetCentre - startCentre) * t);
        m_fitting = false;
    });
}

QPointF TopologyCanvas::freeSpotNear(QPointF wanted) const
{
    // Every node of the workflow counts as an obstacle. Without a workflow the list stays empty,
    // and freePlace() gets only the wanted point.
    QList<QRectF> taken;
    if (const Workflow* w = m_store.workflow(m_workflowId))
        for (const WorkflowNode& n : w->nodes)
            taken.append(nodeRect(n));
    return freePlace(wanted, taken);
}

QPointF TopologyCanvas::freeSpotAtCentre() const { return freeSpotNear(cardAround(m_view->centre())); }

void TopologyCanvas::applyAutoLayout()
{
    const Workflow* w = m_store.workflow(m_workflowId);
    if (!w || w->nodes.isEmpty())
        return;
    // The positions are matched to the nodes by index, so the layout must return one for each
    // node, in the order of w->nodes.
    const QList<QPointF> positions = autoLayoutPositions(*w);
    QHash<QString, QPointF> from, to;
    for (qsizetype i = 0; i < w->nodes.size(); ++i) {
        from.insert(w->nodes[i].id, w->nodes[i].position);
        to.insert(w->nodes[i].id, positions[i]);
    }
    // All the moves go into a single command, so one undo puts the whole drawing back.
    m_undo.push(new MoveNodesCommand(m_store, m_workflowId, from, to, QStringLiteral("Auto-layout")));
    sync();
}

void TopologyCanvas::setMinimapShown(bool shown)
{
    m_minimap->setVisible(shown);
    // The cast holds because the constructor fills m_tools with ToolButton objects only. The
    // tooltip names what the next click will do, not the present state.
    auto* button = static_cast<ToolButton*>(m_tools[2]);
    button->setToolTip(shown ? QStringLiteral("Minimap off") : QStringLiteral("Minimap on"));
    button->setAccessibleName(button->toolTip());
    button->setHighlighted(shown);
    if (shown) {
        placeOverlays();
        m_minimap->refit();
    }
}

// Asks whether the map itself was hidden, not whether it is on screen: isVisible() would also be
// false while the canvas or its window is not shown, and the toggle would then go the wrong way.
bool TopologyCanvas::minimapShown() const { return !m_minimap->isHidden(); }

QRectF TopologyCanvas::exportRect() const { return exportArea(m_scene->itemsBoundingRect()); }

QImage TopologyCanvas::renderPicture() const
{
    // The drawing itself with a margin, at twice its size on the canvas at zoom 1.
    const QRectF area = exportRect();
    if (area.isEmpty())
        return {};
    // An area of 300 × 200 units becomes a picture of 600 × 400 pixels. The image is null when its
    // memory cannot be had, and the caller gets an empty picture.
    QImage picture((area.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(QColor::fromRgb(theme::color::background));
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(2, 2);
    p.translate(-area.topLeft());
    paintDots(&p, area);
    // render() below does its own mapping from the area to the picture and adds it to the
    // painter's transform. Leaving the scale and shift in place would apply them twice.
    p.resetTransform();
    // In full, whatever the view drew last (a new zoom's coarse first frame).
    m_scene->setBackgroundDetail(EdgeDetail::Full);
    m_scene->render(&p, QRectF(picture.rect()), area, Qt::IgnoreAspectRatio);
    return picture;
}

void TopologyCanvas::exportPng()
{
    if (m_view->viewport()->size().isEmpty()) {
        qCWarning(lcCanvas) << "Failed to export PNG.";
        return;
    }
    m_pendingExport = m_scheduler.schedule(kExportDelayMs, [this] {
        // The picture is made before the path is asked for, so an empty drawing ends here without
        // a dialog. A missing prompt counts as an empty path, the same as a cancelled dialog.
        const QImage picture = renderPicture();
        if (picture.isNull())
            return;
        const QString path = m_prompts.askSavePath
                                 ? m_prompts.askSavePath(QStringLiteral("workflow-") + m_workflowId + QStringLiteral(".png"),
                                                         QStringLiteral("PNG (*.png)"))
                                 : QString();
        if (path.isEmpty())
            return;
        // The data goes to a temporary file that replaces the target only on commit(). Returning
        // early on a failed write therefore leaves an existing file at that path as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG"))
            return;
        file.commit();
    });
}

void TopologyCanvas::addFromResource(const ResourceEntry& entry, QPointF scenePos)
{
    // The given point is only a wish: freeSpotNear() settles the final place with the existing
    // cards in mind.
    m_undo.push(new AddNodeCommand(m_store, m_workflowId, nodeFromResource(entry, freeSpotNear(scenePos))));
    sync();
}

void TopologyCanvas::addFromResource(const ResourceEntry& entry) { addFromResource(entry, freeSpotAtCentre()); }

bool TopologyCanvas::dropPayload(const QString& text, QPointF scenePos)
{
    // Text that does not parse as an entry is logged and refused before anything reaches the undo
    // stack.
    const std::optional<ResourceEntry> entry = library::fromPayload(text);
    if (!entry) {
        qCWarning(lcCanvas) << "Failed to add node from dropped data.";
        return false;
    }
    addFromResource(*entry, scenePos);
    return true;
}

void TopologyCanvas::askCustomNode()
{
    if (!m_prompts.askText)
        return;
    const std::optional<QString> answer = m_prompts.askText(QStringLiteral("Nombre del nuevo servicio:"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    // Trimming only decides whether the answer is blank: three spaces add nothing, but a name with
    // spaces around it is passed on as typed.
    m_undo.push(new AddNodeCommand(m_store, m_workflowId, customNode(*answer, freeSpotAtCentre(), freshUuid())));
    sync();
}

void TopologyCanvas::deleteSelection()
{
    // The command itself works out whether there is anything to delete, so it is built first.
    // push() takes ownership; a step that is not pushed has to be deleted here.
    auto* step = new DeleteItemsCommand(m_store, m_workflowId, m_scene->selectedNodeIds(), m_scene->selectedEdgeIds());
    if (step->isEmpty()) {
        delete step;
        return;
    }
    m_undo.push(step);
    sync();
}

void TopologyCanvas::nudgeSelection(QPointF step)
{
    const Workflow* w = m_store.workflow(m_workflowId);
    const QStringList ids = m_scene->selectedNodeIds();
    if (!w || ids.isEmpty() || step.isNull())
        return;
    // Selected ids that the workflow does not have are skipped. A node at (100, 40) nudged by (8,
    // 0) is recorded as going from (100, 40) to (108, 40).
    QHash<QString, QPointF> from, to;
    for (const QString& id : ids)
        if (const WorkflowNode* n = w->node(id)) {
            from.insert(id, n->position);
            to.insert(id, n->position + step);
        }
    // Only nudges pass a merge key; drags and the auto-layout push their moves without one.
    m_undo.push(new MoveNodesCommand(m_store, m_workflowId, from, to, QStringLiteral("Mover"), kNudgeMergeKey));
    sync();
}

void TopologyCanvas::clearSelection()
{
    // Clearing the scene's selection does not go through its clicked signal, so the owner is told
    // separately.
    m_scene->clearSelection();
    if (m_onSelect)
        m_onSelect(std::nullopt, std::nullopt);
}

void TopologyCanvas::connectNodes(const QString& sourceId, const QString& targetId)
{
    const Workflow* w = m_store.workflow(m_workflowId);
    // An edge needs two different nodes that both exist in the store at this moment; otherwise
    // nothing is pushed.
    if (!w || sourceId == targetId || !w->node(sourceId) || !w->node(targetId))
        return;
    m_undo.push(new AddEdgeCommand(m_store, m_workflowId, newEdge(*w, sourceId, targetId)));
    sync();
}

bool TopologyCanvas::dragging() const { return m_scene->dragging(); }
qreal TopologyCanvas::zoom() const { return m_view->zoom(); }

CanvasView::CanvasView(TopologyCanvas* canvas, QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
    , m_canvas(canvas)
{
    setFrameShape(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setZoom() and zoomBy() place the view themselves after changing the scale. An anchor of Qt's
    // own would shift it a second time.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setCacheMode(QGraphicsView::CacheBackground);
    // IndirectPainting is what makes Qt call the drawItems() override; without it the pulse layer
    // would not be painted. With DontSavePainterState the painter is not restored around drawing,
    // so code that alters it must put it back itself.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::IndirectPainting);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Canvas"));
    connect(static_cast<TopologyScene*>(scene), &TopologyScene::pulseChanged, this, [this] { viewport()->update(); });
}

void CanvasView::drawItems(QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem options[])
{
    // Painted before the items, so the pulsing lines lie beneath the nodes.
    paintPulseLayer(painter);
    QGraphicsView::drawItems(painter, numItems, items, options);
}

// Keeps the pulsing edges in a pixmap at full strength, so that a pulse step only needs to copy it
// with another opacity. The edges are drawn again when the size, the zoom, the edges or the wanted
// detail change; a pan moves the pixels and fills in what came into view.
void CanvasView::paintPulseLayer(QPainter* painter)
{
    auto* s = static_cast<TopologyScene*>(scene());
    if (zoom() < kEdgeDetailZoom || !s->hasPulsingEdges()) {
        // Dropping the pixmap frees its memory, and its size no longer matches next time, which
        // forces a complete redraw.
        m_pulseLayer = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Measured in device pixels: a viewport of 800 × 600 at a ratio of 1.5 needs 1200 × 900.
    const QSize size = (QSizeF(viewport()->size()) * dpr).toSize();
    const QTransform t = viewportTransform();
    QRegion stale;
    const EdgeDetail wanted = s->zooming() ? EdgeDetail::Hairline : EdgeDetail::Full;
    // Comparing m11 alone is enough for the zoom, since the view is scaled equally both ways. When
    // the budget refused full detail, m_pulseDetail still differs from the wanted one, and that
    // brings the next paint back here.
    if (m_pulseLayer.size() != size || m_pulseVersion != s->edgesVersion() || !qFuzzyCompare(t.m11(), m_pulseTransform.m11()) ||
        m_pulseDetail != wanted) {
        if (m_pulseLayer.size() != size) {
            m_pulseLayer = QPixmap(size);
            m_pulseLayer.fill(Qt::transparent); // so it has an alpha channel at all
        }
        stale = QRect(QPoint(), size);
        // In full only when this frame can afford it; hairlines meanwhile, and the next frame tries again.
        m_pulseDetail = wanted;
        if (wanted == EdgeDetail::Full) {
            const QRectF seen = t.inverted().mapRect(QRectF(viewport()->rect()));
            int lines = 0;
            for (QGraphicsItem* item : s->items(seen, Qt::IntersectsItemBoundingRect))
                lines += item->type() == EdgeItem::Type && static_cast<EdgeItem*>(item)->partsIn(EdgeLayer::Pulse, zoom()) != NoPart;
            if (!s->frameBudget().take(qint64(lines) * TopologyScene::kEdgeCost * 3 / 4))
                m_pulseDetail = EdgeDetail::Hairline;
        }
    } else {
        // Pixels can only be moved by whole steps. A pan of 12 pixels to the right at ratio 1
        // scrolls the layer and leaves a 12-pixel strip on the left to draw; a pan of 1 at ratio
        // 1.5 is 1.5 device pixels and redraws everything.
        const QPointF shift = QPointF(t.dx() - m_pulseTransform.dx(), t.dy() - m_pulseTransform.dy()) * dpr;
        const QPoint whole = shift.toPoint();
        if (QPointF(whole) != shift)
            stale = QRect(QPoint(), size);
        else if (!whole.isNull())
            m_pulseLayer.scroll(whole.x(), whole.y(), m_pulseLayer.rect(), &stale);
    }
    // Stored before the drawing, because drawPulseLayer() maps the edges with m_pulseTransform.
    m_pulseTransform = t;
    m_pulseVersion = s->edgesVersion();
    if (!stale.isEmpty())
        drawPulseLayer(stale);
    painter->save();
    // The layer is already in device pixels, so the scene transform is taken off and the device
    // ratio undone. The restore matters: the items are drawn next with the same painter.
    painter->resetTransform();
    painter->scale(1 / dpr, 1 / dpr);
    painter->setOpacity(s->pulse());
    painter->drawPixmap(QPointF(0, 0), m_pulseLayer);
    painter->restore();
}

void CanvasView::drawPulseLayer(const QRegion& stale)
{
    auto* s = static_cast<TopologyScene*>(scene());
    const qreal dpr = devicePixelRatioF();
    QPainter p(&m_pulseLayer);
    p.setClipRegion(stale);
    // In Source mode the transparent fill replaces the old pixels. With the usual blending it
    // would change nothing, and the old lines would show through the new ones.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(stale.boundingRect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A point goes through the view transform first and the device ratio second: scene x 10 at
    // zoom 2 without a pan is 20 in the viewport, and 30 in the layer at ratio 1.5.
    p.scale(dpr, dpr);
    p.setTransform(m_pulseTransform, true);
    const QRectF area = p.transform().inverted().mapRect(QRectF(stale.boundingRect()));
    const qreal z = zoom();
    for (QGraphicsItem* item : s->items(area, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder))
        if (item->type() == EdgeItem::Type && item->isVisible()) {
            const auto* edge = static_cast<EdgeItem*>(item);
            edge->draw(p, m_pulseDetail, edge->partsIn(EdgeLayer::Pulse, z));
        }
}

void CanvasView::setZoom(qreal zoom)
{
    // The centre is read before the transform changes, as there is no anchor to hold it
    // afterwards.
    const QPointF c = centre();
    setTransform(QTransform::fromScale(clampZoom(zoom), clampZoom(zoom)));
    centerOn(c);
    backgroundOutOfDate();
    emit viewportMoved();
}

void CanvasView::zoomBy(qreal factor, QPointF anchor)
{
    m_canvas->viewMovedByHand();
    m_canvas->zoomStepped();
    // The scene point under the anchor must stay under it. In an 800-wide viewport with the anchor
    // at x 600, zooming from 1 to 2 puts the centre (400 - 600) / 2 = 100 units left of that
    // point, which at zoom 2 is 200 pixels: 600 again. The clamped zoom is used, so this also
    // holds at the limits.
    const QPointF scenePoint = viewportTransform().inverted().map(anchor);
    const qreal next = clampZoom(zoom() * factor);
    setTransform(QTransform::fromScale(next, next));
    const QPointF viewportCentre = QRectF(viewport()->rect()).center();
    centerOn(scenePoint + (viewportCentre - anchor) / next);
    backgroundOutOfDate();
    emit viewportMoved();
}

QPointF CanvasView::centre() const
{
    return viewportTransform().inverted().map(QRectF(viewport()->rect()).center());
}

void CanvasView::scrollContentsBy(int dx, int dy)
{
    // Pans by hand and by centerOn() both scroll through here, which is how the minimap and the
    // pulse learn of them.
    QGraphicsView::scrollContentsBy(dx, dy);
    emit viewportMoved();
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Told only after the base class has finished, so a refit works with the new viewport size.
    m_canvas->viewportResized();
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect)
{
    const QTransform world = painter->worldTransform();
    // The whole-pixel tile is used only at a device ratio of 1 with an even, unrotated scale. In
    // other cases the dots are filled through the transform.
    if (painter->device()->devicePixelRatioF() == 1 && world.type() <= QTransform::TxScale && world.m11() == world.m22()) {
        // The dots drawn once per zoom on a tile of whole pixels, then copied: a filtered fill of the whole pane
        // would cost most of a frame.
        if (m_dotTileZoom != world.m11()) {
            m_dotTileZoom = world.m11();
            m_dotTiling = dotTiling(kDotGap * m_dotTileZoom);
            static const QImage cell = dotTile();
            m_dotTile = dotTileAt(cell, m_dotTiling);
        }
        const qreal step = qreal(m_dotTiling.side) / m_dotTiling.dots;
        // Half a step back puts the dot, not the cell's corner, on the scene origin. Rounding
        // keeps the copy free of filtering: an origin at 100.3 with a step of 12 gives 94.3, so
        // the tile starts at 94.
        const QPointF origin = world.map(QPointF(0, 0)) - QPointF(step / 2, step / 2);
        QBrush brush(m_dotTile);
        brush.setTransform(QTransform::fromTranslate(std::round(origin.x()), std::round(origin.y())));
        painter->save();
        painter->resetTransform();
        painter->fillRect(world.mapRect(rect), brush);
        painter->restore();
    } else {
        paintDots(painter, rect, !static_cast<TopologyScene*>(scene())->zooming());
    }
    // No background brush is set on this view, so the base class passes the call on to the scene,
    // whose own background goes over the dots.
    QGraphicsView::drawBackground(painter, rect);
}

// To be called after each change of scale: the cached background belongs to the old zoom. Bands
// still waiting are dropped too, since the next frame starts over with a coarse picture of the
// whole view.
void CanvasView::backgroundOutOfDate()
{
    resetCachedContent();
    m_coarseBackground = true;
    m_bandsLeft = 0;
}

bool CanvasView::frameLeftWork() const
{
    return static_cast<TopologyScene*>(scene())->frameLeftWork() || m_coarseBackground || m_bandsLeft > 0;
}

// After a zoom change the first frame draws the whole background coarse, and later frames redraw
// it in full one band at a time, so no single frame bears the full cost. While the zoom moves, the
// bands wait. A frame that leaves work behind asks for the next one.
void CanvasView::paintEvent(QPaintEvent* event)
{
    auto* scene = static_cast<TopologyScene*>(this->scene());
    scene->beginFrame();
    if (m_coarseBackground) {
        scene->setBackgroundDetail(EdgeDetail::Hairline);
        QGraphicsView::paintEvent(event);
        m_coarseBackground = false;
        // Kept in scene coordinates, so the bands still cover the coarse part after the view has
        // been panned.
        m_coarseArea = mapToScene(viewport()->rect()).boundingRect();
        m_bandsLeft = kBackgroundBands;
    } else if (m_bandsLeft > 0 && !scene->zooming()) {
        // Bands of the canvas drawn coarse, wherever the view has scrolled it since.
        const int band = kBackgroundBands - m_bandsLeft--;
        // The band number counts up from 0, as m_bandsLeft is read before it is lowered. With 8
        // bands over a height of 800, band 2 would cover 200 to 300 from the top.
        const qreal h = m_coarseArea.height() / kBackgroundBands;
        scene->setBackgroundDetail(EdgeDetail::Full);
        // Only the background layer is invalidated, and before the base class paints, so the band
        // is redrawn within this same frame.
        invalidateScene(QRectF(m_coarseArea.left(), m_coarseArea.top() + band * h, m_coarseArea.width(), h),
                        QGraphicsScene::BackgroundLayer);
        QGraphicsView::paintEvent(event);
    } else {
        // What scrolls into sight is drawn in full, but while the zoom moves.
        scene->setBackgroundDetail(scene->zooming() ? EdgeDetail::Hairline : EdgeDetail::Full);
        QGraphicsView::paintEvent(event);
    }
    if (frameLeftWork())
        m_canvas->requestFrame();
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    // Any press, even one that then pans nothing, ends the automatic refitting. The drag mode has
    // to be set before the base class sees the event, because it chooses between panning and the
    // box at the press.
    m_canvas->viewMovedByHand();
    // Shift draws a selection box; otherwise a drag on the empty pane pans.
    setDragMode(event->modifiers() & Qt::ShiftModifier ? QGraphicsView::RubberBandDrag : QGraphicsView::ScrollHandDrag);
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    QGraphicsView::mousePressEvent(event);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On a node or an edge the view does not zoom. Elsewhere the zoom comes before the prompt, so
    // the new node is placed around the centre of the zoomed view.
    bool onItem = false;
    for (QGraphicsItem* item : items(event->position().toPoint()))
        onItem = onItem || item->type() == NodeItem::Type || item->type() == EdgeItem::Type;
    if (!onItem)
        zoomBy(2, event->position());
    m_canvas->askCustomNode();
    event->accept();
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120, so two notches zoom by 1.2 * 1.2 = 1.44, and finer devices give
    // fractions of a step. A purely sideways scroll has no steps and is only swallowed.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.2, steps), event->position());
    event->accept();
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_canvas->deleteSelection();
        event->accept();
        return;
    case Qt::Key_Escape:
        m_canvas->clearSelection();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrow keys are taken even when nothing is selected, so they do not reach the base class,
        // which would scroll the view.
        m_canvas->nudgeSelection(nudgeStep(event->key()));
        event->accept();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the presence of text is checked here; whether it describes a resource is found out at
    // the drop.
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    // Answered here again, since the base class would leave the decision to the items under the
    // cursor.
    if (event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CanvasView::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void CanvasView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QPointF scenePos = viewportTransform().inverted().map(event->position());
    m_canvas->dropPayload(event->mimeData()->text(), scenePos);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

Minimap::Minimap(TopologyCanvas* canvas, CanvasView* main, QWidget* parent)
    : QGraphicsView(main->scene(), parent)
    , m_canvas(canvas)
    , m_main(main)
{
    // The minimap shows the live scene, so without this a click could select or drag real nodes
    // through it.
    setInteractive(false);
    // Needed for the drawItems() override below, which draws the plain node shapes, to be called
    // at all.
    setOptimizationFlag(QGraphicsView::IndirectPainting);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Minimap"));
    connect(main, &CanvasView::viewportMoved, this, [this] {
        if (isVisible())
            refit();
    });
}

void Minimap::refit()
{
    auto* scene = static_cast<TopologyScene*>(m_main->scene());
    QRectF area = scene->drawingRect();
    const QRectF seen = m_main->viewportTransform().inverted().mapRect(QRectF(m_main->viewport()->rect()));
    // Joining the drawing with what the main view sees keeps the visible frame on the map. A
    // drawing from 0 to 400 and a view from 300 to 1100 give 0 to 1100, and -40 to 1140 with the
    // margin. With no drawing, the view alone counts.
    area = area.isNull() ? seen : area.united(seen);
    if (area.isEmpty())
        return;
    fitInView(area.adjusted(-40, -40, 40, 40), Qt::KeepAspectRatio);
}

void Minimap::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    refit();
}

void Minimap::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The base class is not called, so neither the dots nor the scene's own background appear on
    // the map.
    painter->fillRect(rect, QColor::fromRgb(theme::color::background));
}

void Minimap::drawItems(QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem[])
{
    // The painter is in scene coordinates here, so a node's position is used as it is. Edges and
    // other items are passed over.
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgb(theme::color::buttonBorder));
    for (int i = 0; i < numItems; ++i)
        if (items[i]->type() == NodeItem::Type) {
            auto* node = static_cast<NodeItem*>(items[i]);
            painter->drawRoundedRect(QRectF(node->pos(), QSizeF(kNodeWidth, node->height())), kNodeRadius, kNodeRadius);
        }
}

void Minimap::drawForeground(QPainter* painter, const QRectF& rect)
{
    const QRectF seen = m_main->viewportTransform().inverted().mapRect(QRectF(m_main->viewport()->rect()));
    QPainterPath mask;
    // With odd-even filling, an area covered by both rectangles stays open, so the shade falls on
    // all but the visible part. The second rectangle is cut to the first, as anything sticking out
    // would be covered once and shaded.
    mask.setFillRule(Qt::OddEvenFill);
    mask.addRect(rect);
    mask.addRect(seen.intersected(rect));
    painter->fillPath(mask, theme::withAlpha(theme::color::black, 153));
}

void Minimap::mousePressEvent(QMouseEvent* event)
{
    m_canvas->viewMovedByHand();
    // Centring the main view makes it report a move, upon which the map refits; its scale can
    // therefore change while the user drags on it.
    m_main->centerOn(mapToScene(event->position().toPoint()));
    event->accept();
}

void Minimap::mouseMoveEvent(QMouseEvent* event)
{
    m_canvas->viewMovedByHand();
    if (event->buttons() & Qt::LeftButton)
        m_main->centerOn(mapToScene(event->position().toPoint()));
    event->accept();
}

void Minimap::wheelEvent(QWheelEvent* event)
{
    // The cursor is over the map, so the main view zooms about its own centre instead, and that
    // centre stays where it is.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        m_main->zoomBy(std::pow(1.2, steps), QRectF(m_main->viewport()->rect()).center());
    event->accept();
}

} // namespace corvane

// The drawing area of the editor: a graphics view over the scene that mirrors the open workflow, with pan and
// zoom, the dotted background, selection, the delete and arrow keys, new connections, drops from the resource
// library, the custom-node prompt, the toolbar (fit view, auto-layout, minimap, PNG export) and the minimap.
// Every lasting change is a step on the editor's undo stack over the store.
#pragma once

#include "core/scheduler.h"
#include "core/views/animationdriver.h"
#include "topology/canvasgeometry.h"
#include "providers/kit/catalogue.h"
#include "topology/views/sceneitems.h"

#include <QGraphicsView>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QUndoStack;

namespace corvane {

class AnimationDriver;
class TopologyScene;
class WorkflowStore;

// What the canvas asks the person: a one-line text (null when cancelled) and where to save a file (empty when
// cancelled). Replaced in tests.
struct CanvasPrompts {
    std::function<std::optional<QString>(const QString& question)> askText;
    std::function<QString(const QString& suggestedName, const QString& filter)> askSavePath;
};
CanvasPrompts systemPrompts(QWidget* parent);

class CanvasView;
class Minimap;

class TopologyCanvas final : public QWidget {
    Q_OBJECT
public:
    using Selection = std::function<void(const std::optional<QString>& nodeId, const std::optional<QString>& edgeId)>;

    TopologyCanvas(WorkflowStore& store, QString workflowId, QUndoStack& undo, Scheduler& scheduler,
                   AnimationDriver& animations, CanvasPrompts prompts, Selection onSelect,
                   std::function<void(bool)> onDragging, QWidget* parent = nullptr);
    ~TopologyCanvas() override;

    TopologyScene* scene() const { return m_scene; }
    CanvasView* view() const { return m_view; }
    Minimap* minimap() const { return m_minimap; }
    QAbstractButton* toolButton(const QString& tooltip) const;

    // Toolbar and settings-panel actions.
    void fitView(bool animated);
    void applyAutoLayout();
    void setMinimapShown(bool shown);
    bool minimapShown() const;
    // After 150 ms renders the drawing and offers it for saving.
    void exportPng();
    // The picture the export saves: the drawing cropped to its content with a margin (exportRect), at twice its
    // size on the canvas; null for an empty drawing.
    QImage renderPicture() const;
    QRectF exportRect() const;

    // Actions the view's input (or a test) triggers. A new node never lands on another: it takes the free spot
    // nearest the drop point, or nearest the view's centre when added by a click or by name.
    void addFromResource(const ResourceEntry& entry, QPointF scenePos);
    void addFromResource(const ResourceEntry& entry);
    bool dropPayload(const QString& text, QPointF scenePos);
    void askCustomNode();
    void deleteSelection();
    void nudgeSelection(QPointF step);
    void clearSelection();
    void connectNodes(const QString& sourceId, const QString& targetId);

    // Our network is gone (the time now) or back (none): the cards and connections are drawn stale meanwhile.
    void setStale(std::optional<qint64> nowMs);
    bool stale() const { return m_staleAt.has_value(); }

    bool dragging() const;
    qreal zoom() const;
    // The person panned or zoomed: the view is theirs from now on.
    void viewMovedByHand();
    void viewportResized();
    // A step of a zoom gesture (the wheel, a double click, the fit animation): cards and edges are drawn from
    // what is at hand until the zoom rests kZoomRestMs, then in full for the zoom reached.
    static constexpr int kZoomRestMs = 150;
    void zoomStepped();
    // A frame left work for later (CanvasView::frameLeftWork): the next frame follows on the next turn, or once
    // the zoom rests.
    void requestFrame();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QPointF freeSpotNear(QPointF wanted) const;
    QPointF freeSpotAtCentre() const;
    void sync();
    void scheduleSync();
    void updatePulse();
    void placeOverlays();

    WorkflowStore& m_store;
    QString m_workflowId;
    QUndoStack& m_undo;
    Scheduler& m_scheduler;
    AnimationDriver& m_animations;
    CanvasPrompts m_prompts;
    Selection m_onSelect;
    std::function<void(bool)> m_onDragging;
    TopologyScene* m_scene;
    CanvasView* m_view;
    Minimap* m_minimap;
    QWidget* m_toolbar;
    QList<QAbstractButton*> m_tools;
    ScheduledCall m_pendingSync;
    ScheduledCall m_pendingExport;
    ScheduledCall m_zoomRest;
    ScheduledCall m_nextFrame;
    AnimationDriver::Subscription m_pulse;
    Tween* m_fit;
    // Until the person moves the view, the drawing stays fitted as the canvas takes its size.
    bool m_keepFitted = true;
    bool m_fitting = false;
    std::optional<qint64> m_staleAt;
};

class CanvasView final : public QGraphicsView {
    Q_OBJECT
public:
    CanvasView(TopologyCanvas* canvas, QGraphicsScene* scene, QWidget* parent);
    qreal zoom() const { return transform().m11(); }
    void setZoom(qreal zoom);
    void zoomBy(qreal factor, QPointF viewportAnchor);
    QPointF centre() const;

    // Frames are still to come to draw everything in full: pictures, the pulse layer or the background's bands.
    // A new zoom draws its background with hairline edges first, cheaply; once the zoom rests, a band of what
    // was in sight a frame is drawn again in full.
    bool frameLeftWork() const;
    static constexpr int kBackgroundBands = 3;

signals:
    void viewportMoved();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The pulse layer goes under the items.
    void drawItems(QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem options[]) override;

private:
    // The lines of the pulsing edges, drawn once at full opacity and shown at the pulse's opacity each frame:
    // scrolled with the view and drawn anew only where it scrolled in, or whole when an edge or the zoom changed.
    void paintPulseLayer(QPainter* painter);
    void drawPulseLayer(const QRegion& stale);
    void backgroundOutOfDate();

    TopologyCanvas* m_canvas;
    QImage m_dotTile;
    qreal m_dotTileZoom = 0;
    canvas::DotTiling m_dotTiling;
    QPixmap m_pulseLayer; // device pixels of the viewport
    QTransform m_pulseTransform;
    quint64 m_pulseVersion = 0;
    EdgeDetail m_pulseDetail = EdgeDetail::Full;
    bool m_coarseBackground = false;
    QRectF m_coarseArea; // the part of the canvas drawn coarse, refined band by band
    int m_bandsLeft = 0;
};

// A second view of the same scene: the whole drawing, the main view's part unmasked; a press or drag centres
// the main view there, the wheel zooms it.
class Minimap final : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    Minimap(TopologyCanvas* canvas, CanvasView* main, QWidget* parent);
    void refit();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    // Nodes as plain blocks, no edges: drawn here instead of by the items.
    void drawItems(QPainter* painter, int numItems, QGraphicsItem* items[], const QStyleOptionGraphicsItem options[]) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TopologyCanvas* m_canvas;
    CanvasView* m_main;
};

} // namespace corvane

#pragma once
// The designer's drawing of one template page: the paper, its bands stacked as they print with a
// caption strip above each, and the objects on them. Lengths are millimetres (one scene unit is
// one mm). The scene shows and lets the mouse move things; every change it reports goes back to
// the window, which makes it an undoable edit of the template and builds the scene again.

#include "platform/report/Template.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <compare>
#include <optional>

namespace report {

class BandItem;
class ObjectItem;

// An object of the shown page: its band's index and its index on the band.
struct ObjectRef {
    int band = -1;
    int object = -1;
    auto operator<=>(const ObjectRef&) const = default;
};

// Where an object went under the mouse: its band (possibly another one) and its rectangle there.
struct ObjectPlacement {
    ObjectRef ref;
    int band = -1;
    QRectF rect;
};

class DesignerScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr double captionHeight = 4; // mm, the strip naming a band

    explicit DesignerScene(QObject* parent = nullptr);

    // Builds the drawing anew; the selection is cleared.
    void setPage(const TemplatePage& page);
    const TemplatePage& page() const { return page_; }

    // The grid moves snap to (mm); 0 turns snapping off.
    double gridStep() const { return grid_; }
    void setGridStep(double mm) { grid_ = mm; }
    double snap(double value) const;

    QList<ObjectRef> selectedObjects() const;
    void selectObjects(const QList<ObjectRef>& refs);
    ObjectItem* objectItem(const ObjectRef& ref) const;

    // The band new objects and pasted ones go to: the one clicked last; -1 when the page has none.
    int currentBand() const { return currentBand_; }
    void setCurrentBand(int band);
    // Where in the current band the user clicked last (band coordinates).
    QPointF insertPoint() const { return insertPoint_; }
    void setInsertPoint(int band, const QPointF& bandPos);

    // A band's working area (without its caption) in scene coordinates.
    QRectF bandRect(int band) const;
    BandItem* bandItem(int band) const;
    // The band whose caption or area holds the point; -1 when none.
    int bandAt(const QPointF& scenePos) const;

    // Called by the items when the mouse has resized a band.
    void bandResizeFinished(int band, double height);

    // With a kind chosen, the mouse draws the rectangle of a new object of that kind on a band
    // instead of selecting; nullopt goes back to selecting.
    std::optional<ReportObject::Kind> drawKind() const { return drawKind_; }
    void setDrawKind(std::optional<ReportObject::Kind> kind);

signals:
    void objectsPlaced(const QList<report::ObjectPlacement>& placements);
    void bandResized(int band, double height);
    void currentBandChanged(int band);
    // A field dragged from the data tree and dropped at pos (band coordinates).
    void fieldDropped(int band, const QPointF& pos, const QString& dataset, const QString& field);
    void objectActivated(const report::ObjectRef& ref); // double click
    // The mouse drew a new object's rectangle on a band (band coordinates, on the grid; a line
    // runs from its top left to its bottom right). An empty size: the user only clicked.
    void objectDrawn(report::ReportObject::Kind kind, int band, const QRectF& rect);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void reportPlacements();
    // The point of the band under the mouse where a drawn object's corner goes.
    QPointF drawPoint(const QPointF& scenePos) const;
    QRectF drawnRect(const QPointF& end) const;

    TemplatePage page_;
    std::vector<BandItem*> bands_;
    double grid_ = 1;
    int currentBand_ = -1;
    QPointF insertPoint_;
    int pendingBand_ = -1;
    double pendingHeight_ = 0;
    std::optional<ReportObject::Kind> drawKind_;
    int drawBand_ = -1; // the band being drawn on, -1 when not drawing
    QPointF drawStart_;
    QGraphicsItem* drawShape_ = nullptr; // the outline shown while drawing
};

// The mime type of a dragged field: "dataset\nfield" in UTF-8.
inline constexpr const char* fieldMimeType = "application/x-norel-report-field";

} // namespace report

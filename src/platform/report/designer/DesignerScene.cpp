/*
 * Builds and drives the designer's scene for one template page. setPage throws away every item and
 * stacks one BandItem per band, with ObjectItems as their children, above one PageItem for the
 * paper. Mouse input takes one of two paths: with a draw kind chosen, press, move and release draw
 * a dashed outline on one band and end in objectDrawn; otherwise Qt's own handling moves and
 * resizes the items, and on release the scene either sends a pending band height through
 * bandResized or gathers every changed object into objectsPlaced. Field drops and double clicks
 * also become signals, and nothing here writes back into page_.
 */
#include "DesignerScene.h"

#include "DesignerItems.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace report {

DesignerScene::DesignerScene(QObject* parent) : QGraphicsScene(parent) {
    setBackgroundBrush(QColor(0x9a, 0xa0, 0xa6));
}

// Rounds to the nearest multiple of the grid. With a 1 mm grid 12.4 gives 12 and 12.6 gives 13;
// with a 2 mm grid 5 gives round(2.5) = 3 steps, so 6, since std::round takes halves away from
// zero. A grid of zero or less leaves the value as it is.
double DesignerScene::snap(double value) const {
    if (grid_ <= 0) return value;
    return std::round(value / grid_) * grid_;
}

void DesignerScene::setPage(const TemplatePage& page) {
    // The selection goes with the items; the window asks for the new one when the page is built.
    const QSignalBlocker quiet(this);
    clearSelection();
    clear();
    bands_.clear();
    // clear() has already deleted the outline item, because it was a band's child, so only the
    // pointer and the band index are reset here; a drag being drawn is dropped.
    drawShape_ = nullptr;
    drawBand_ = -1;
    page_ = page;
    const QSizeF size = page.printedSize();
    const double left = page.margins.left();
    // Width is at least 1 mm, so a page whose side margins eat the whole paper still gets bands of
    // positive width.
    const double width = std::max(1.0, size.width() - page.margins.left() - page.margins.right());
    double top = page.margins.top();
    // Each band takes its caption strip plus its own height. With a top margin of 10 and bands 20
    // and 5 high, the first caption starts at 10 with its area at 14–34, the second caption at 34
    // with its area at 38–43, and top ends at 43.
    for (int i = 0; i < int(page.bands.size()); ++i) {
        const Band& band = page.bands[size_t(i)];
        auto* item = new BandItem(this, i, band, left, top, width);
        addItem(item);
        bands_.push_back(item);
        // Objects are children of their band, so they move and are deleted with it; j is the
        // object's index in band.objects, which is what ObjectRef uses.
        for (int j = 0; j < int(band.objects.size()); ++j)
            new ObjectItem(band.objects[size_t(j)], i, j, item);
        top += captionHeight + band.height;
    }
    // Bands that do not fit on the paper still show: the drawn page grows under them.
    const double height = std::max(size.height(), top + page.margins.bottom());
    addItem(new PageItem(page, height));
    // A 10 mm border of background is left around the paper on every side.
    setSceneRect(QRectF(-10, -10, size.width() + 20, height + 20));
    // The current band survives the rebuild: an index past the new last band drops to the last
    // one, -1 becomes 0 once there are bands, and a page without bands leaves it at -1. With
    // signals blocked, no currentBandChanged is sent here.
    if (currentBand_ >= int(bands_.size())) currentBand_ = int(bands_.size()) - 1;
    if (currentBand_ < 0 && !bands_.empty()) currentBand_ = 0;
    if (currentBand_ >= 0) bands_[size_t(currentBand_)]->setCurrent(true);
}

QList<ObjectRef> DesignerScene::selectedObjects() const {
    QList<ObjectRef> refs;
    for (QGraphicsItem* item : selectedItems())
        if (auto* o = dynamic_cast<ObjectItem*>(item)) refs.append({o->band(), o->index()});
    // ObjectRef's defaulted comparison orders by band, then by object, so callers that take
    // front() get the lowest band's first object, not the one clicked first.
    std::sort(refs.begin(), refs.end());
    return refs;
}

// Refs that match no item are skipped without notice.
void DesignerScene::selectObjects(const QList<ObjectRef>& refs) {
    clearSelection();
    for (const ObjectRef& ref : refs)
        if (ObjectItem* item = objectItem(ref)) item->setSelected(true);
}

// Searches the band's children for an ObjectItem with that index; a band out of range or an index
// with no item gives nullptr.
ObjectItem* DesignerScene::objectItem(const ObjectRef& ref) const {
    if (ref.band < 0 || ref.band >= int(bands_.size())) return nullptr;
    for (QGraphicsItem* child : bands_[size_t(ref.band)]->childItems())
        if (auto* o = dynamic_cast<ObjectItem*>(child); o && o->index() == ref.object) return o;
    return nullptr;
}

void DesignerScene::setCurrentBand(int band) {
    // -1 is accepted and means no band; any other value outside the bands is ignored.
    if (band < -1 || band >= int(bands_.size())) return;
    // Choosing the band that is already current neither resets the insert point nor emits.
    if (band == currentBand_) return;
    if (currentBand_ >= 0 && currentBand_ < int(bands_.size()))
        bands_[size_t(currentBand_)]->setCurrent(false);
    currentBand_ = band;
    if (band >= 0) bands_[size_t(band)]->setCurrent(true);
    insertPoint_ = QPointF(0, 0);
    emit currentBandChanged(band);
}

// setCurrentBand comes first because changing band resets the insert point; the clicked point is
// then snapped and kept at or right of and below the band's origin.
void DesignerScene::setInsertPoint(int band, const QPointF& bandPos) {
    setCurrentBand(band);
    insertPoint_ = QPointF(std::max(0.0, snap(bandPos.x())), std::max(0.0, snap(bandPos.y())));
}

QRectF DesignerScene::bandRect(int band) const {
    if (BandItem* item = bandItem(band)) return item->mapRectToScene(item->area());
    return {};
}

BandItem* DesignerScene::bandItem(int band) const {
    return band >= 0 && band < int(bands_.size()) ? bands_[size_t(band)] : nullptr;
}

int DesignerScene::bandAt(const QPointF& scenePos) const {
    for (BandItem* item : bands_) {
        const QRectF r = item->mapRectToScene(item->boundingRect());
        // The bounding rectangle includes the caption strip above the area. Bands are tested top
        // to bottom and the first hit wins; the last half millimetre of a band's bounding
        // rectangle is not counted as part of it.
        if (scenePos.y() >= r.top() && scenePos.y() < r.bottom() - 0.5) return item->index();
    }
    return -1;
}

// The band item is deleted when the scene is built again: the change waits for the end of the
// mouse event.
void DesignerScene::bandResizeFinished(int band, double height) {
    pendingBand_ = band;
    pendingHeight_ = height;
}

void DesignerScene::setDrawKind(std::optional<ReportObject::Kind> kind) {
    drawKind_ = kind;
    // Leaving draw mode in the middle of a drag removes the outline and ends the drag; switching
    // to another kind keeps the drag going.
    if (!kind && drawBand_ >= 0) {
        delete drawShape_;
        drawShape_ = nullptr;
        drawBand_ = -1;
    }
}

QPointF DesignerScene::drawPoint(const QPointF& scenePos) const {
    // Only called while drawBand_ names a band; bandItem gives nullptr for any other index.
    const QPointF p = bandItem(drawBand_)->mapFromScene(scenePos);
    // Nothing is drawn above or left of its band.
    return {std::max(0.0, snap(p.x())), std::max(0.0, snap(p.y()))};
}

QRectF DesignerScene::drawnRect(const QPointF& end) const {
    // A line keeps its direction, so a drag up and to the left gives a negative size running from
    // start to end. A box is normalized: start (30, 10) and end (20, 4) give the rectangle at (20,
    // 4), 10 × 6.
    if (drawKind_ == ReportObject::Kind::Line) return QRectF(drawStart_, end);
    return QRectF(drawStart_, end).normalized();
}

void DesignerScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!drawKind_ || event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    // Taken here, before any object under the mouse: the view starts no rubber band either.
    event->accept();
    const int band = bandAt(event->scenePos());
    // A press outside every band is still taken, but nothing is drawn.
    if (band < 0) return;
    setCurrentBand(band);
    drawBand_ = band;
    drawStart_ = drawPoint(event->scenePos());
    QPen pen(QColor(0x1e, 0x64, 0xc8));
    pen.setCosmetic(true);
    pen.setStyle(Qt::DashLine);
    if (drawKind_ == ReportObject::Kind::Line) {
        auto* line = new QGraphicsLineItem(QLineF(drawStart_, drawStart_), bandItem(band));
        line->setPen(pen);
        drawShape_ = line;
    } else {
        auto* rect = new QGraphicsRectItem(QRectF(drawStart_, QSizeF()), bandItem(band));
        rect->setPen(pen);
        drawShape_ = rect;
    }
    // The outline is a child of the band, so it works in band coordinates; a z value of 1e6 keeps
    // it above the band's objects.
    drawShape_->setZValue(1e6);
}

void DesignerScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (drawBand_ < 0) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QRectF r = drawnRect(drawPoint(event->scenePos()));
    if (auto* line = dynamic_cast<QGraphicsLineItem*>(drawShape_))
        line->setLine(QLineF(r.topLeft(), r.bottomRight()));
    else if (auto* rect = dynamic_cast<QGraphicsRectItem*>(drawShape_))
        rect->setRect(r);
}

void DesignerScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // In draw mode every release is taken, including one that had no press on a band.
    if (drawKind_) {
        event->accept();
        if (drawBand_ < 0) return;
        const int band = drawBand_;
        const QRectF r = drawnRect(drawPoint(event->scenePos()));
        // The outline is removed before the signal, because the rebuild the signal leads to clears
        // the scene.
        delete drawShape_;
        drawShape_ = nullptr;
        drawBand_ = -1;
        // The window builds the page anew: nothing of this scene is touched after the signal.
        emit objectDrawn(*drawKind_, band, r);
        return;
    }
    // Items' own release handlers run inside the base call; when one of them has reported a band
    // resize, that is sent instead of any object placements.
    QGraphicsScene::mouseReleaseEvent(event);
    if (pendingBand_ >= 0) {
        const int band = pendingBand_;
        pendingBand_ = -1;
        emit bandResized(band, pendingHeight_);
        return;
    }
    reportPlacements();
}

void DesignerScene::reportPlacements() {
    QList<ObjectPlacement> placements;
    for (BandItem* band : bands_) {
        for (QGraphicsItem* child : band->childItems()) {
            auto* o = dynamic_cast<ObjectItem*>(child);
            if (!o) continue;
            // Every object's drag state is ended, including objects that did not change.
            o->endDrag();
            if (!o->changed()) continue;
            ObjectPlacement p{{o->band(), o->index()}, o->band(), o->placedRect()};
            // An object dragged onto another band moves to it, where its middle is; one resized
            // stays on its band.
            const bool moved = p.rect.size() == o->object().rect.size();
            const QPointF middle = band->mapToScene(p.rect.normalized().center());
            const int target = moved ? bandAt(middle) : -1;
            if (target >= 0 && target != o->band()) {
                // Moves the rectangle from the old band's coordinates into the target's. With band
                // A at y 14 and band B at y 38, an object at top 30 in A is 24 mm further down, so
                // it lands at top 6 in B, snapped, with its top kept at 0 or below.
                const QPointF offset = bandItem(target)->pos() - band->pos();
                p.band = target;
                p.rect.translate(-offset);
                p.rect.moveTopLeft(QPointF(snap(p.rect.left()), std::max(0.0, snap(p.rect.top()))));
            }
            placements.append(p);
        }
    }
    // Nothing is sent when the release changed no object.
    if (!placements.isEmpty()) emit objectsPlaced(placements);
}

void DesignerScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    // The topmost ObjectItem under the point is reported; a double click on empty band area
    // reports nothing.
    for (QGraphicsItem* item : items(event->scenePos()))
        if (auto* o = dynamic_cast<ObjectItem*>(item)) {
            emit objectActivated({o->band(), o->index()});
            return;
        }
}

void DesignerScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)));
}

void DesignerScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
    // A field may be dropped only over a band, caption included.
    event->setAccepted(event->mimeData()->hasFormat(QLatin1String(fieldMimeType)) &&
                       bandAt(event->scenePos()) >= 0);
}

void DesignerScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(QLatin1String(fieldMimeType)))
            .split(QLatin1Char('\n'));
    const int band = bandAt(event->scenePos());
    // The payload must split into exactly a dataset and a field; any other count, or a drop
    // outside the bands, is refused.
    if (parts.size() != 2 || band < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF pos = bandItem(band)->mapFromScene(event->scenePos());
    // The drop point is snapped and kept at or right of and below the band's origin, as the insert
    // point is.
    emit fieldDropped(band, QPointF(std::max(0.0, snap(pos.x())), std::max(0.0, snap(pos.y()))),
                      parts[0], parts[1]);
}

} // namespace report

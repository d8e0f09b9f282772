/*
 * The designer scene's graphics items, all in millimetres: the paper behind everything, one item
 * per band with its caption bar drawn above the band's area, and each object as a child of its
 * band. All drawing goes through renderPage via drawItem, so objects and captions use the report's
 * own renderer. Presses on bands and objects set DesignerScene's insert point. A band resize ends
 * in bandResizeFinished, while an object keeps its moved or resized place in its own pos and size
 * until placedRect or changed is read. Grid snapping uses the scene's snap, and grab tolerances
 * turn screen pixels into mm using the first view's horizontal scale.
 */
#include "DesignerItems.h"

#include "DesignerScene.h"
#include "platform/report/Render.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace report {

namespace {

const QColor kCaptionFill(0xdd, 0xe6, 0xf0);
const QColor kCurrentCaptionFill(0xf5, 0xd5, 0x8c);
const QColor kSelection(0x1e, 0x64, 0xc8);

// Draws one prepared item at the painter's origin (the painter works in mm).
void drawItem(QPainter* painter, const PreparedItem& item) {
    // Wraps the item in a page of one and renders it at scale 1.0, so the designer draws text,
    // frames and pictures with the renderer that prints them.
    PreparedPage page;
    page.items.push_back(item);
    renderPage(*painter, page, 1.0);
}

QPen hairline(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color);
    // A cosmetic pen stays one pixel wide at every zoom; in this painter's mm units a plain width
    // of 1 would be a full millimetre.
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setStyle(style);
    return pen;
}

// Line, Rect, Picture and RichText map by name; Text and anything else become Text.
PreparedItem::Kind preparedKind(ReportObject::Kind kind) {
    switch (kind) {
    case ReportObject::Kind::Line:
        return PreparedItem::Kind::Line;
    case ReportObject::Kind::Rect:
        return PreparedItem::Kind::Rect;
    case ReportObject::Kind::Picture:
        return PreparedItem::Kind::Picture;
    case ReportObject::Kind::RichText:
        return PreparedItem::Kind::RichText;
    default:
        return PreparedItem::Kind::Text;
    }
}

} // namespace

// The band captions the designer shows; the empty return after the switch covers a value outside
// the enum.
QString bandCaption(BandType type) {
    switch (type) {
    case BandType::ReportTitle:
        return QStringLiteral("Заголовок звіту");
    case BandType::PageHeader:
        return QStringLiteral("Заголовок сторінки");
    case BandType::ColumnHeader:
        return QStringLiteral("Заголовок колонок");
    case BandType::DataHeader:
        return QStringLiteral("Заголовок даних");
    case BandType::MasterData:
        return QStringLiteral("Головні дані");
    case BandType::DetailData:
        return QStringLiteral("Підлеглі дані");
    case BandType::GroupHeader:
        return QStringLiteral("Заголовок групи");
    case BandType::GroupFooter:
        return QStringLiteral("Підсумок групи");
    case BandType::DataFooter:
        return QStringLiteral("Підсумок даних");
    case BandType::ReportSummary:
        return QStringLiteral("Підсумок звіту");
    case BandType::PageFooter:
        return QStringLiteral("Підвал сторінки");
    }
    return {};
}

// ---- the paper --------------------------------------------------------------------------------

PageItem::PageItem(const TemplatePage& page, double height)
    : size_(page.printedSize().width(), height), margins_(page.margins) {
    // A Z value of -1 keeps the paper under bands and objects, and with no mouse buttons accepted,
    // presses on it are not taken by it.
    setZValue(-1);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF PageItem::boundingRect() const {
    // The 1.5 mm added on the right and bottom covers the shadow that paint draws shifted by 1.5
    // mm; without it that strip would fall outside the item and not be repainted.
    return QRectF(QPointF(0, 0), size_).adjusted(0, 0, 1.5, 1.5);
}

void PageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF paper(QPointF(0, 0), size_);
    painter->fillRect(paper.translated(1.5, 1.5), QColor(0, 0, 0, 60));
    painter->fillRect(paper, Qt::white);
    painter->setPen(hairline(Qt::gray));
    painter->drawRect(paper);
    painter->setPen(hairline(QColor(0xb0, 0xb0, 0xb0), Qt::DotLine));
    // The dotted inner rectangle marks the page margins.
    painter->drawRect(paper.marginsRemoved(margins_));
}

// ---- a band -----------------------------------------------------------------------------------

BandItem::BandItem(DesignerScene* scene, int index, const Band& band, double left, double top,
                   double width)
    : scene_(scene), index_(index), band_(band), width_(width), height_(band.height) {
    // The item's origin is the top of the band's area; the caption bar lies above it at negative
    // y, so top is where the caption starts.
    setPos(left, top + DesignerScene::captionHeight);
    setAcceptHoverEvents(true);
}

void BandItem::setCurrent(bool current) {
    // Repaints only when the state actually changes.
    if (current_ == current) return;
    current_ = current;
    update();
}

QRectF BandItem::boundingRect() const {
    // Spans the caption above the origin, and adds 0.5 mm below for the dashed line drawn at
    // height_.
    return QRectF(0, -DesignerScene::captionHeight, width_,
                  height_ + DesignerScene::captionHeight + 0.5);
}

void BandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF caption(0, -DesignerScene::captionHeight, width_, DesignerScene::captionHeight);
    PreparedItem title;
    title.rect = caption;
    title.fill = current_ ? kCurrentCaptionFill : kCaptionFill;
    title.style.pointSize = 7;
    title.style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    title.style.wordWrap = false;
    // The caption reads like "Головні дані: MasterData1 (frxCost)", with an arrow naming the
    // master, data band or group when the band has one.
    QString text = bandCaption(band_.type) + QStringLiteral(": ") + band_.name;
    if (!band_.dataset.isEmpty()) text += QStringLiteral(" (%1)").arg(band_.dataset);
    if (!band_.master.isEmpty()) text += QStringLiteral(" → %1").arg(band_.master);
    if (!band_.data.isEmpty()) text += QStringLiteral(" → %1").arg(band_.data);
    if (!band_.group.isEmpty()) text += QStringLiteral(" → %1").arg(band_.group);
    title.text = text;
    drawItem(painter, title);
    // Dots every 5 mm show the grid the mouse snaps to, where they do not crowd.
    const double scale = scene_->views().isEmpty() ? 0 : scene_->views().first()->transform().m11();
    if (scale * 5 >= 8) {
        painter->setPen(hairline(QColor(0xc8, 0xc8, 0xc8)));
        for (double y = 5; y < height_; y += 5)
            for (double x = 5; x < width_; x += 5)
                painter->drawPoint(QPointF(x, y));
    }
    painter->setPen(hairline(QColor(0x90, 0x90, 0x90), Qt::DashLine));
    painter->drawLine(QPointF(0, height_), QPointF(width_, height_));
}

bool BandItem::nearBottom(const QPointF& pos) const {
    // The grab zone reaches 3 pixels either side of the bottom line: at a scale of 4, used when no
    // view exists, that is 0.75 mm. The 0.1 floor caps the zone at 30 mm when zoomed far out, and
    // y >= 0 keeps the caption out of it.
    const double scale = scene_->views().isEmpty() ? 4 : scene_->views().first()->transform().m11();
    return pos.y() >= 0 && std::abs(pos.y() - height_) <= 3 / std::max(scale, 0.1);
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    setCursor(nearBottom(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Any left press moves the insert point; a press on the caption, at negative y, puts it at the
    // band's top left.
    scene_->setInsertPoint(index_, event->pos().y() < 0 ? QPointF(0, 0) : event->pos());
    if (nearBottom(event->pos())) {
        // Accepting the press makes the band the mouse grabber, so the move and release events
        // below reach it.
        resizing_ = true;
        event->accept();
        return;
    }
    // Anything else starts the view's rubber band.
    event->ignore();
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!resizing_) return;
    prepareGeometryChange();
    // The height follows the snapped mouse y in band coordinates and never goes below 0;
    // prepareGeometryChange must come first because boundingRect depends on height_.
    height_ = std::max(0.0, scene_->snap(event->pos().y()));
    update();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    if (!resizing_) return;
    resizing_ = false;
    // Only a height that differs from the band's is passed on to the scene, with the band's index.
    if (height_ != band_.height) scene_->bandResizeFinished(index_, height_);
}

// ---- an object --------------------------------------------------------------------------------

ObjectItem::ObjectItem(const ReportObject& object, int band, int index, BandItem* parent)
    : QGraphicsItem(parent), object_(object), band_(band), index_(index),
      size_(object.rect.size()) {
    // Placed before it hears of moves: only the mouse's moves snap to the grid.
    setPos(object.rect.topLeft());
    // ItemSendsGeometryChanges is needed for itemChange to receive ItemPositionChange, where moves
    // snap.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Stacking follows the object's index in its band, so later objects draw over earlier ones.
    setZValue(index);
    setToolTip(object.name);
}

QRectF ObjectItem::placedRect() const {
    // A line's size may be negative when it runs up or to the left, so this rectangle is not
    // normalized.
    return QRectF(pos(), size_);
}

bool ObjectItem::changed() const {
    // True once a move or resize has left the item somewhere other than the object's rect.
    return placedRect() != object_.rect;
}

QRectF ObjectItem::boundingRect() const {
    // Normalized for a line's negative size, plus 1 mm all round so the handles and hairline
    // outlines stay inside.
    return QRectF(QPointF(0, 0), size_).normalized().adjusted(-1, -1, 1, 1);
}

QPainterPath ObjectItem::shape() const {
    QPainterPath path;
    // Lines are thin: they are caught within half a millimetre.
    path.addRect(QRectF(QPointF(0, 0), size_).normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
    return path;
}

void ObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r(QPointF(0, 0), size_);
    PreparedItem item;
    item.kind = preparedKind(object_.kind);
    item.name = object_.name;
    item.rect = r;
    item.text = object_.text;
    item.displayFormat = object_.displayFormat;
    item.style = object_.style;
    item.frame = object_.frame;
    item.fill = object_.fill;
    // Only embedded bytes are decoded here; a picture that has only a file leaves item.picture
    // null and gets the label below.
    if (object_.kind == ReportObject::Kind::Picture) item.picture.loadFromData(object_.pictureData);
    drawItem(painter, item);

    // What prints nothing visible still shows where it is.
    const bool framed = object_.frame.sides == AllSides || object_.kind == ReportObject::Kind::Line;
    if (!framed) {
        painter->setPen(hairline(QColor(0xc0, 0xc0, 0xc0), Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.normalized());
    }
    if (object_.kind == ReportObject::Kind::Picture && item.picture.isNull()) {
        PreparedItem label;
        label.rect = r.normalized();
        // The label shows the picture's file name, or Малюнок when it has none.
        label.text =
            object_.pictureFile.isEmpty() ? QStringLiteral("Малюнок") : object_.pictureFile;
        label.style.pointSize = 7;
        label.style.color = Qt::gray;
        label.style.alignment = Qt::AlignCenter;
        drawItem(painter, label);
    }
    if (isSelected()) {
        painter->setPen(hairline(kSelection));
        painter->setBrush(Qt::NoBrush);
        // A selected line gets no box, only its two end handles.
        if (object_.kind != ReportObject::Kind::Line) painter->drawRect(r.normalized());
        const double h = tolerance();
        painter->setBrush(kSelection);
        // Each handle is a tolerance()-wide square, 3 pixels at any zoom, centred on its point.
        for (const auto& [p, edge] : handles())
            painter->drawRect(QRectF(p.x() - h / 2, p.y() - h / 2, h, h));
    }
}

DesignerScene* ObjectItem::designerScene() const {
    // The static_cast relies on the item living in a DesignerScene.
    return static_cast<DesignerScene*>(scene());
}

// Three screen pixels, whatever the zoom.
double ObjectItem::tolerance() const {
    const auto* s = scene();
    // At 4 pixels per mm, also the value used without a scene or view, the tolerance is 0.75 mm.
    const double scale = !s || s->views().isEmpty() ? 4 : s->views().first()->transform().m11();
    return 3 / std::max(scale, 0.1);
}

// Each handle pairs a point with the edge bits it pulls: two for a line, eight around a box.
std::vector<std::pair<QPointF, int>> ObjectItem::handles() const {
    const QRectF r(QPointF(0, 0), size_);
    if (object_.kind == ReportObject::Kind::Line)
        return {{r.topLeft(), LeftEdge | TopEdge}, {r.bottomRight(), RightEdge | BottomEdge}};
    const double midX = r.center().x(), midY = r.center().y();
    return {{r.topLeft(), LeftEdge | TopEdge},         {QPointF(midX, r.top()), TopEdge},
            {r.topRight(), RightEdge | TopEdge},       {QPointF(r.right(), midY), RightEdge},
            {r.bottomRight(), RightEdge | BottomEdge}, {QPointF(midX, r.bottom()), BottomEdge},
            {r.bottomLeft(), LeftEdge | BottomEdge},   {QPointF(r.left(), midY), LeftEdge}};
}

// Returns a mask of edges; None means a press here moves the object instead.
int ObjectItem::edgeAt(const QPointF& pos) const {
    // The grab zone is 1.5 times the tolerance, 4.5 pixels: 1.125 mm at a scale of 4.
    const double t = tolerance() * 1.5;
    if (object_.kind == ReportObject::Kind::Line) {
        // A line is pulled by its ends; anywhere else along it moves it.
        const auto near = [&](const QPointF& p) {
            return std::abs(pos.x() - p.x()) <= t && std::abs(pos.y() - p.y()) <= t;
        };
        // The end is tested first, so when both ends are within reach, as on a very short line,
        // the end is pulled.
        if (near(QPointF(size_.width(), size_.height()))) return RightEdge | BottomEdge;
        if (near(QPointF(0, 0))) return LeftEdge | TopEdge;
        return None;
    }
    const QRectF r(QPointF(0, 0), size_);
    if (!r.adjusted(-t, -t, t, t).contains(pos)) return None;
    int edge = None;
    // The right and bottom edges win where the sides lie close together, and a small object
    // keeps a middle to be moved by: its left and top edges count only when it is large enough.
    if (std::abs(pos.x() - r.right()) <= t)
        edge |= RightEdge;
    else if (std::abs(pos.x() - r.left()) <= t && r.width() > 4 * t)
        edge |= LeftEdge;
    if (std::abs(pos.y() - r.bottom()) <= t)
        edge |= BottomEdge;
    else if (std::abs(pos.y() - r.top()) <= t && r.height() > 4 * t)
        edge |= TopEdge;
    return edge;
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    // During a resize, mouseMoveEvent places the item itself, so only drags are snapped here.
    if (change == ItemPositionChange && scene() && resizing_ == None) {
        // Moves snap by whole grid steps from where the drag began, so that objects keep their
        // places relative to each other.
        if (!dragging_) {
            // The first position change records where the drag began.
            dragStart_ = pos();
            dragging_ = true;
        }
        const QPointF p = value.toPointF();
        const DesignerScene* s = designerScene();
        // Only the offset from the start is snapped, so an object that began off the grid stays
        // off it by the same amount.
        return QPointF(dragStart_.x() + s->snap(p.x() - dragStart_.x()),
                       dragStart_.y() + s->snap(p.y() - dragStart_.y()));
    }
    // Repaints on selection change so the outline and handles appear or go.
    if (change == ItemSelectedHasChanged) update();
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // An unselected object can only be moved, whatever part is under the mouse.
    if (!isSelected()) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    switch (edgeAt(event->pos())) {
    case LeftEdge:
    case RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case TopEdge:
    case BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case LeftEdge | TopEdge:
    case RightEdge | BottomEdge:
        // A line's end may go any way, so a cross stands in for the diagonal arrow.
        setCursor(object_.kind == ReportObject::Kind::Line ? Qt::CrossCursor : Qt::SizeFDiagCursor);
        break;
    case RightEdge | TopEdge:
    case LeftEdge | BottomEdge:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::SizeAllCursor);
    }
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // The insert point is set in band coordinates, assuming the parent is a BandItem.
    if (auto* parent = static_cast<BandItem*>(parentItem()))
        designerScene()->setInsertPoint(parent->index(), mapToParent(event->pos()));
    // Shift adds to the selection or takes away from it, as Ctrl does.
    if (event->modifiers() & Qt::ShiftModifier)
        event->setModifiers((event->modifiers() & ~Qt::ShiftModifier) | Qt::ControlModifier);
    // Resizing begins only on an object already selected, with the left button and no Ctrl (nor
    // Shift, which is now Ctrl); anything else goes to the default selecting and moving.
    if (event->button() == Qt::LeftButton && isSelected() &&
        !(event->modifiers() & Qt::ControlModifier)) {
        resizing_ = edgeAt(event->pos());
        if (resizing_ != None) {
            // Accepting keeps the mouse on this item for the moves that resize it.
            event->accept();
            return;
        }
    }
    QGraphicsItem::mousePressEvent(event);
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (resizing_ == None) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    // The pulled edges go to the grid line nearest the mouse; the others stay. For a line the
    // top left is its start and the bottom right its end.
    const DesignerScene* s = designerScene();
    // From the scene point: the event's item position was taken before the last move of the
    // item.
    const QPointF p =
        parentItem() ? parentItem()->mapFromScene(event->scenePos()) : event->scenePos();
    // first is the top left, or a line's start; second is the bottom right, or its end.
    QPointF first = pos();
    QPointF second = pos() + QPointF(size_.width(), size_.height());
    // Nothing is pulled above or left of its band.
    const double x = std::max(0.0, s->snap(p.x())), y = std::max(0.0, s->snap(p.y()));
    if (resizing_ & LeftEdge) first.setX(x);
    if (resizing_ & TopEdge) first.setY(y);
    if (resizing_ & RightEdge) second.setX(x);
    if (resizing_ & BottomEdge) second.setY(y);
    // A box's edge stops at the opposite one; a line may point any way.
    if (object_.kind != ReportObject::Kind::Line) {
        // Pulling a box's left edge from a box spanning 10 to 30 mm to x = 35 stops first.x at 30,
        // which leaves a width of 0.
        if (resizing_ & LeftEdge) first.setX(std::min(first.x(), second.x()));
        if (resizing_ & TopEdge) first.setY(std::min(first.y(), second.y()));
        if (resizing_ & RightEdge) second.setX(std::max(second.x(), first.x()));
        if (resizing_ & BottomEdge) second.setY(std::max(second.y(), first.y()));
    }
    const QSizeF size(second.x() - first.x(), second.y() - first.y());
    // Geometry is touched only when the size or position actually changed.
    if (size != size_ || first != pos()) {
        prepareGeometryChange();
        size_ = size;
        setPos(first);
        update();
    }
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // Ending the resize before the default handling lets the next press start with a plain move.
    resizing_ = None;
    QGraphicsItem::mouseReleaseEvent(event);
}

} // namespace report

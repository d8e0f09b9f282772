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
    PreparedPage page;
    page.items.push_back(item);
    renderPage(*painter, page, 1.0);
}

QPen hairline(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color);
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setStyle(style);
    return pen;
}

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
    setZValue(-1);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF PageItem::boundingRect() const {
    return QRectF(QPointF(0, 0), size_).adjusted(0, 0, 1.5, 1.5);
}

void PageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF paper(QPointF(0, 0), size_);
    painter->fillRect(paper.translated(1.5, 1.5), QColor(0, 0, 0, 60));
    painter->fillRect(paper, Qt::white);
    painter->setPen(hairline(Qt::gray));
    painter->drawRect(paper);
    painter->setPen(hairline(QColor(0xb0, 0xb0, 0xb0), Qt::DotLine));
    painter->drawRect(paper.marginsRemoved(margins_));
}

// ---- a band -----------------------------------------------------------------------------------

BandItem::BandItem(DesignerScene* scene, int index, const Band& band, double left, double top,
                   double width)
    : scene_(scene), index_(index), band_(band), width_(width), height_(band.height) {
    setPos(left, top + DesignerScene::captionHeight);
    setAcceptHoverEvents(true);
}

void BandItem::setCurrent(bool current) {
    if (current_ == current) return;
    current_ = current;
    update();
}

QRectF BandItem::boundingRect() const {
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
    scene_->setInsertPoint(index_, event->pos().y() < 0 ? QPointF(0, 0) : event->pos());
    if (nearBottom(event->pos())) {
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
    height_ = std::max(0.0, scene_->snap(event->pos().y()));
    update();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    if (!resizing_) return;
    resizing_ = false;
    if (height_ != band_.height) scene_->bandResizeFinished(index_, height_);
}

// ---- an object --------------------------------------------------------------------------------

ObjectItem::ObjectItem(const ReportObject& object, int band, int index, BandItem* parent)
    : QGraphicsItem(parent), object_(object), band_(band), index_(index),
      size_(object.rect.size()) {
    // Placed before it hears of moves: only the mouse's moves snap to the grid.
    setPos(object.rect.topLeft());
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(index);
    setToolTip(object.name);
}

QRectF ObjectItem::placedRect() const {
    return QRectF(pos(), size_);
}

bool ObjectItem::changed() const {
    return placedRect() != object_.rect;
}

QRectF ObjectItem::boundingRect() const {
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
        painter->drawRect(r.normalized());
        const double h = tolerance();
        painter->setBrush(kSelection);
        for (const QPointF& p : {r.bottomRight(), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom())})
            painter->drawRect(QRectF(p.x() - h / 2, p.y() - h / 2, h, h));
    }
}

DesignerScene* ObjectItem::designerScene() const {
    return static_cast<DesignerScene*>(scene());
}

// Three screen pixels, whatever the zoom.
double ObjectItem::tolerance() const {
    const auto* s = scene();
    const double scale = !s || s->views().isEmpty() ? 4 : s->views().first()->transform().m11();
    return 3 / std::max(scale, 0.1);
}

int ObjectItem::edgeAt(const QPointF& pos) const {
    const QRectF r(QPointF(0, 0), size_);
    const double t = tolerance() * 1.5;
    int edge = None;
    if (std::abs(pos.x() - r.right()) <= t && pos.y() >= r.top() - t && pos.y() <= r.bottom() + t)
        edge |= RightEdge;
    if (std::abs(pos.y() - r.bottom()) <= t && pos.x() >= r.left() - t && pos.x() <= r.right() + t)
        edge |= BottomEdge;
    return edge;
}

QVariant ObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionChange && scene() && resizing_ == None) {
        // Moves snap by whole grid steps from where the drag began, so that objects keep their
        // places relative to each other.
        if (!dragging_) {
            dragStart_ = pos();
            dragging_ = true;
        }
        const QPointF p = value.toPointF();
        const DesignerScene* s = designerScene();
        return QPointF(dragStart_.x() + s->snap(p.x() - dragStart_.x()),
                       dragStart_.y() + s->snap(p.y() - dragStart_.y()));
    }
    if (change == ItemSelectedHasChanged) update();
    return QGraphicsItem::itemChange(change, value);
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    if (!isSelected()) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    switch (edgeAt(event->pos())) {
    case RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case RightEdge | BottomEdge:
        setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        setCursor(Qt::SizeAllCursor);
    }
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (auto* parent = static_cast<BandItem*>(parentItem()))
        designerScene()->setInsertPoint(parent->index(), mapToParent(event->pos()));
    // Shift adds to the selection or takes away from it, as Ctrl does.
    if (event->modifiers() & Qt::ShiftModifier)
        event->setModifiers((event->modifiers() & ~Qt::ShiftModifier) | Qt::ControlModifier);
    if (event->button() == Qt::LeftButton && isSelected() &&
        !(event->modifiers() & Qt::ControlModifier)) {
        resizing_ = edgeAt(event->pos());
        if (resizing_ != None) {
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
    const DesignerScene* s = designerScene();
    const QPointF p = mapToParent(event->pos());
    QSizeF size = size_;
    if (resizing_ & RightEdge) size.setWidth(s->snap(p.x()) - pos().x());
    if (resizing_ & BottomEdge) size.setHeight(s->snap(p.y()) - pos().y());
    // Boxes keep a size; a line may point any way.
    if (object_.kind != ReportObject::Kind::Line) {
        size.setWidth(std::max(size.width(), 0.0));
        size.setHeight(std::max(size.height(), 0.0));
    }
    if (size != size_) {
        prepareGeometryChange();
        size_ = size;
        update();
    }
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    resizing_ = None;
    QGraphicsItem::mouseReleaseEvent(event);
}

} // namespace report

#pragma once
// The graphics items of the designer's page: the paper, a band and an object on a band.

#include "platform/report/Template.h"

#include <QGraphicsItem>

#include <utility>
#include <vector>

namespace report {

class DesignerScene;

// The caption a band type shows in the designer ("Головні дані").
QString bandCaption(BandType type);

class PageItem : public QGraphicsItem {
public:
    PageItem(const TemplatePage& page, double height);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QSizeF size_;
    QMarginsF margins_;
};

class BandItem : public QGraphicsItem {
public:
    // top: the scene y of the caption strip.
    BandItem(DesignerScene* scene, int index, const Band& band, double left, double top,
             double width);
    int index() const { return index_; }
    const Band& band() const { return band_; }
    // The working area in item coordinates (the caption strip lies above it, at negative y).
    QRectF area() const { return {0, 0, width_, height_}; }
    void setCurrent(bool current);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool nearBottom(const QPointF& pos) const;

    DesignerScene* scene_;
    int index_;
    Band band_;
    double width_, height_;
    bool current_ = false;
    bool resizing_ = false;
};

class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(const ReportObject& object, int band, int index, BandItem* parent);
    const ReportObject& object() const { return object_; }
    int band() const { return band_; }
    int index() const { return index_; }
    // The object's rectangle as the mouse has left it, in its band's coordinates.
    QRectF placedRect() const;
    bool changed() const;
    void endDrag() { dragging_ = false; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum Edge { None = 0, RightEdge = 1, BottomEdge = 2, LeftEdge = 4, TopEdge = 8 };
    // The edges (or corner) of the selected object under pos; a line has only its two ends.
    int edgeAt(const QPointF& pos) const;
    // The points a selected object is resized by, with the edges each one pulls.
    std::vector<std::pair<QPointF, int>> handles() const;
    double tolerance() const;
    DesignerScene* designerScene() const;

    ReportObject object_;
    int band_, index_;
    QSizeF size_; // may be negative for a line drawn up or left
    QPointF dragStart_;
    bool dragging_ = false;
    int resizing_ = None;
};

} // namespace report

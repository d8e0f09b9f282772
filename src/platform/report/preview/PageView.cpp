/*
 * A scroll area that stacks the prepared pages vertically, centres them and paints them through a
 * renderer callback. relayout turns each page's millimetre size into pixels at the current scale
 * and stores the rectangles in content coordinates. It also sets the scroll ranges, and paintEvent
 * shifts the rectangles by the scroll position. Every scale change goes through applyScale, which
 * keeps an anchor spot in place; the fit modes work out the scale again on resize. The current
 * page follows user scrolling through scrollContentsBy, except while scrollingToPage_ marks a
 * scroll made by code. pages_ is borrowed, so setPages must be called again whenever that vector
 * changes.
 */
#include "platform/report/preview/PageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Used as the top margin, the space between pages, the side margin in relayout, and the space left
// above a page that goToPage scrolls to.
constexpr int PageGap = 12;    // pixels around and between pages
constexpr int ShadowWidth = 3; // pixels of a page's shadow
// Kept in ascending order. zoomIn, zoomOut and the Ctrl+wheel zoom each take the nearest step
// strictly beyond the current scale, allowing a tolerance of 1e-6.
const double ZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

} // namespace

// Background auto-fill is off because paintEvent fills the whole exposed rectangle itself.
PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::OpenHandCursor);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setRenderer(Renderer renderer) {
    renderer_ = std::move(renderer);
    viewport()->update();
}

// Marks are cleared because their indices may not exist in the new pages. relayout must run before
// goToPage, which reads rects_. The current page is clamped to the new last page; with no pages
// the view goes to page 0.
void PageView::setPages(const std::vector<PreparedPage>* pages) {
    pages_ = pages;
    markedPage_ = markedItem_ = -1;
    relayout();
    const int last = std::max(0, pageCount() - 1);
    goToPage(std::min(current_, last));
}

int PageView::pageCount() const {
    return pages_ ? static_cast<int>(pages_->size()) : 0;
}

// Uses the horizontal logical DPI for both directions; at 96 dpi this is about 3.78 pixels per
// millimetre.
double PageView::pixelsPerMm() const {
    return logicalDpiX() / 25.4;
}

// Rounds to whole pixels with at least 1 each way. For example, A4 at 96 dpi and scale 1 is 210 ×
// 3.78 ≈ 794 by 1123 pixels.
QSize PageView::pagePixels(int page) const {
    const QSizeF mm = (*pages_)[page].size;
    const double k = pixelsPerMm() * scale_;
    return QSize(std::max(1, qRound(mm.width() * k)), std::max(1, qRound(mm.height() * k)));
}

QRect PageView::pageRect(int page) const {
    if (page < 0 || page >= static_cast<int>(rects_.size())) return {};
    return rects_[page];
}

// Lays the pages out for the present scale and viewport and sets the scroll ranges.
void PageView::relayout() {
    // y starts one gap down and gains a page height plus a gap per page, so the content height
    // includes a gap after the last page too.
    rects_.clear();
    int width = 0, y = PageGap;
    for (int i = 0; i < pageCount(); ++i) {
        const QSize size = pagePixels(i);
        rects_.emplace_back(QPoint(0, y), size);
        width = std::max(width, size.width());
        y += size.height() + PageGap;
    }
    // The content is at least as wide as the viewport, so narrow pages sit centred in the window;
    // the widest page gets a gap on each side. For example, with a viewport 1000 wide and pages
    // 794 wide, each page's left edge is (1000 − 794) / 2 = 103.
    const int contentWidth = std::max(viewport()->width(), width + 2 * PageGap);
    for (QRect& r : rects_)
        r.moveLeft((contentWidth - r.width()) / 2);
    contentSize_ = QSize(contentWidth, y);

    // The scroll maximum is the content size less the viewport, never below zero. Page steps are
    // one viewport.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentSize_.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

// With no pages the scale stays as it is. PageWidth fits the widest page into the viewport width
// less two gaps. WholePage fits the current page both ways and takes the smaller scale. For
// example, a 1024 × 800 viewport and A4 at 96 dpi give (1000 / 794) ≈ 1.26 by width and (776 /
// 1123) ≈ 0.69 by height, so 0.69.
double PageView::fittingScale() const {
    if (pageCount() == 0) return scale_;
    const double ppm = pixelsPerMm();
    double widest = 0;
    for (const PreparedPage& p : *pages_)
        widest = std::max(widest, p.size.width());
    const double byWidth = (viewport()->width() - 2.0 * PageGap) / (widest * ppm);
    if (mode_ == ZoomMode::PageWidth) return byWidth;
    const QSizeF current = (*pages_)[std::clamp(current_, 0, pageCount() - 1)].size;
    const double byHeight = (viewport()->height() - 2.0 * PageGap) / (current.height() * ppm);
    return std::min((viewport()->width() - 2.0 * PageGap) / (current.width() * ppm), byHeight);
}

// Changes the scale keeping the spot under anchor (viewport pixels) where it is.
void PageView::applyScale(double scale, QPoint anchor) {
    // Every path that changes the scale passes through here, so MinScale and MaxScale always hold.
    scale = std::clamp(scale, MinScale, MaxScale);
    // If the scale is unchanged and pages are already laid out, only a relayout is done (for a
    // resize, say). The scroll position is kept and scaleChanged is not emitted.
    if (std::abs(scale - scale_) < 1e-9 && !rects_.empty()) {
        relayout();
        return;
    }
    // fx is the fraction of the whole content width under the anchor. fy is the fraction of the
    // current page's height under it. Measuring against the page keeps the vertical spot right
    // even though the gaps stay the same number of pixels at every scale.
    const double fx = contentSize_.width() > 0 ? (horizontalScrollBar()->value() + anchor.x()) /
                                                     double(contentSize_.width())
                                               : 0;
    const QRect before = pageRect(current_);
    const double fy =
        before.height() > 0
            ? (verticalScrollBar()->value() + anchor.y() - before.top()) / double(before.height())
            : 0;
    scale_ = scale;
    // Stops scrollContentsBy from choosing a new current page during the relayout and the setValue
    // calls, so current_ stays the page that fy was measured on.
    scrollingToPage_ = true;
    relayout();
    const QRect after = pageRect(current_);
    // For example, with the anchor at x 500, scroll 0 and content 1000 wide, fx is 0.5; once the
    // content doubles to 2000 the bar goes to 1000 − 500 = 500. The scroll bars clamp values that
    // fall outside their ranges.
    horizontalScrollBar()->setValue(qRound(fx * contentSize_.width()) - anchor.x());
    verticalScrollBar()->setValue(after.top() + qRound(fy * after.height()) - anchor.y());
    scrollingToPage_ = false;
    emit scaleChanged(scale_);
}

// An explicit scale leaves the fit modes. The anchor is the middle of the view's top edge, so the
// horizontal centre stays where it was.
void PageView::setScale(double scale) {
    mode_ = ZoomMode::Percent;
    applyScale(scale, QPoint(viewport()->width() / 2, 0));
}

// Percent mode keeps the present scale. The fit modes anchor at the top-left, and WholePage then
// scrolls the current page to the top so that all of it shows.
void PageView::setZoomMode(ZoomMode mode) {
    mode_ = mode;
    if (mode == ZoomMode::Percent) return;
    applyScale(fittingScale(), QPoint(0, 0));
    if (mode == ZoomMode::WholePage) goToPage(current_);
}

// For example, 1.1 goes to 1.25. Past the last step there is nothing larger, so the view is set to
// MaxScale, which also switches to Percent mode.
void PageView::zoomIn() {
    for (double step : ZoomSteps)
        if (step > scale_ + 1e-6) return setScale(step);
    setScale(MaxScale);
}

void PageView::zoomOut() {
    for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
        if (*it < scale_ - 1e-6) return setScale(*it);
    setScale(MinScale);
}

void PageView::setTool(Tool tool) {
    tool_ = tool;
    dragging_ = false;
    viewport()->setCursor(tool == Tool::Hand ? Qt::OpenHandCursor : Qt::CrossCursor);
}

// Emits currentPageChanged only when the page really changes, so the window's page box is not
// refreshed needlessly.
void PageView::setCurrent(int page) {
    if (page == current_) return;
    current_ = page;
    emit currentPageChanged(page);
}

// Without pages the current page becomes 0. Otherwise the page is clamped and scrolled so that its
// top gap meets the top of the view.
void PageView::goToPage(int page) {
    if (pageCount() == 0) {
        setCurrent(0);
        return;
    }
    page = std::clamp(page, 0, pageCount() - 1);
    scrollingToPage_ = true;
    verticalScrollBar()->setValue(rects_[page].top() - PageGap);
    scrollingToPage_ = false;
    setCurrent(page);
    viewport()->update();
}

// An invalid page or item clears the mark, which is how page −1 clears it. A valid item's
// millimetre rectangle is turned into content pixels with the same factor that pagePixels uses.
void PageView::markItem(int page, int item) {
    markedPage_ = page;
    markedItem_ = item;
    if (page < 0 || page >= pageCount() || item < 0 ||
        item >= static_cast<int>((*pages_)[page].items.size())) {
        markedPage_ = markedItem_ = -1;
        viewport()->update();
        return;
    }
    const double k = pixelsPerMm() * scale_;
    const QRectF mm = (*pages_)[page].items[item].rect;
    const QRect r = rects_[page];
    const QRect spot(r.left() + qRound(mm.left() * k), r.top() + qRound(mm.top() * k),
                     std::max(1, qRound(mm.width() * k)), std::max(1, qRound(mm.height() * k)));
    const QRect visible(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
                        viewport()->size());
    scrollingToPage_ = true;
    // Scrolls only when the item is not wholly visible. It then puts the item a third of the way
    // down the view, the line updateCurrentFromScroll reads, and moves sideways only if the item
    // lies outside horizontally.
    if (!visible.contains(spot)) {
        verticalScrollBar()->setValue(spot.top() - viewport()->height() / 3);
        if (spot.left() < visible.left() || spot.right() > visible.right())
            horizontalScrollBar()->setValue(spot.left() - PageGap);
    }
    scrollingToPage_ = false;
    setCurrent(page);
    viewport()->update();
}

// Takes the last page whose top gap starts at or above the line. For example, with a view 900 high
// and scroll 0 that line is 300; page 1 starts around 1135 at A4 and 96 dpi, so page 0 is current.
void PageView::updateCurrentFromScroll() {
    if (rects_.empty()) return;
    // The page holding the line a third down the view is the one the reader is on.
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    int page = 0;
    for (int i = 0; i < static_cast<int>(rects_.size()); ++i)
        if (rects_[i].top() - PageGap <= y) page = i;
    setCurrent(page);
}

// Nothing is moved here because paintEvent draws everything from the scroll values; a repaint is
// enough.
void PageView::scrollContentsBy(int, int) {
    if (!scrollingToPage_) updateCurrentFromScroll();
    viewport()->update();
}

// The fit modes refit to the new size. Percent mode only lays out again, to re-centre the pages
// and reset the scroll ranges. The flag stops those range changes from moving the current page.
void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    scrollingToPage_ = true;
    if (mode_ != ZoomMode::Percent)
        applyScale(fittingScale(), QPoint(0, 0));
    else
        relayout();
    scrollingToPage_ = false;
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Grey fills the whole exposed area first; the pages and their shadows are then painted over
    // it.
    painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    const QPoint offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QRect visible = event->rect();
    const double k = pixelsPerMm() * scale_;
    for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
        const QRect r = rects_[i].translated(offset);
        // Skips pages whose rectangle, grown by the shadow, misses the exposed area.
        if (!r.adjusted(0, 0, ShadowWidth, ShadowWidth).intersects(visible)) continue;
        painter.fillRect(r.translated(ShadowWidth, ShadowWidth), QColor(0x40, 0x40, 0x40));
        painter.fillRect(r, Qt::white);
        // save/restore contains the clip, the hints and whatever transform the renderer sets, so
        // the next page and the mark start clean.
        if (renderer_) {
            painter.save();
            painter.setClipRect(r);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            renderer_(painter, (*pages_)[i], QRectF(r));
            painter.restore();
        }
        // Draws the mark after the page contents so it shows on top. It relies on markItem having
        // checked markedItem_ against this page's items.
        if (i == markedPage_) {
            const QRectF mm = (*pages_)[i].items[markedItem_].rect;
            const QRectF spot(r.left() + mm.left() * k, r.top() + mm.top() * k, mm.width() * k,
                              mm.height() * k);
            painter.setPen(QPen(QColor(0xe0, 0x80, 0x00), 2));
            painter.setBrush(QColor(0xff, 0xe0, 0x00, 0x60));
            painter.drawRect(spot.adjusted(-1, -1, 1, 1));
        }
    }
}

// With Ctrl held, one wheel notch zooms by one step around the cursor. If there is no vertical
// delta, or no step is left, the target stays at the current scale and only a relayout happens.
// Without Ctrl the base class scrolls.
void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const double before = scale_;
        const QPoint at = event->position().toPoint();
        double target = before;
        if (event->angleDelta().y() > 0) {
            for (double step : ZoomSteps)
                if (step > before + 1e-6) {
                    target = step;
                    break;
                }
        } else if (event->angleDelta().y() < 0) {
            for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it)
                if (*it < before - 1e-6) {
                    target = *it;
                    break;
                }
        }
        mode_ = ZoomMode::Percent;
        applyScale(target, at);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// The Zoom tool scales by 1.5 about the click point, dividing on the right button and multiplying
// on any other button. The Hand tool starts a drag only on the left button.
void PageView::mousePressEvent(QMouseEvent* event) {
    if (tool_ == Tool::Zoom) {
        const double target = event->button() == Qt::RightButton ? scale_ / 1.5 : scale_ * 1.5;
        mode_ = ZoomMode::Percent;
        applyScale(target, event->position().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
}

// Moves the scroll position opposite to the mouse, so the page follows the hand. dragFrom_ is
// updated on each move, so every step applies only the new movement.
void PageView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - dragFrom_;
    dragFrom_ = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
}

// Ends any drag and puts back the cursor that matches the current tool.
void PageView::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    viewport()->setCursor(tool_ == Tool::Hand ? Qt::OpenHandCursor : Qt::CrossCursor);
}

} // namespace report

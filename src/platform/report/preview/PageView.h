#pragma once
// The preview's page area: the prepared pages one under the other on a grey background, at a
// zoom, with the found item marked. It only shows; the window around it holds the commands.

#include "platform/report/Prepared.h"

#include <QAbstractScrollArea>

#include <functional>

namespace report {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Draws one page into target (device pixels of the painter); the painter is clipped to it.
    using Renderer =
        std::function<void(QPainter& painter, const PreparedPage& page, const QRectF& target)>;

    enum class ZoomMode { Percent, PageWidth, WholePage };
    // How the mouse acts on the pages: drags them, or zooms in (left) and out (right) where
    // clicked.
    enum class Tool { Hand, Zoom };

    explicit PageView(QWidget* parent = nullptr);

    void setRenderer(Renderer renderer);
    // Shows these pages (kept by reference: the window owns them and calls this again when they
    // change), keeping the current page where it still exists.
    void setPages(const std::vector<PreparedPage>* pages);

    int pageCount() const;
    int currentPage() const { return current_; }
    void goToPage(int page);

    // 1.0 shows the page at its printed size.
    double scale() const { return scale_; }
    ZoomMode zoomMode() const { return mode_; }
    void setScale(double scale);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();

    void setTool(Tool tool);
    Tool tool() const { return tool_; }

    // Marks an item (page and index into its items; page -1 clears) and scrolls it into view.
    void markItem(int page, int item);
    int markedPage() const { return markedPage_; }
    int markedItem() const { return markedItem_; }

    // Where a page lies in the scrolled area, in pixels: for tests and for scrolling.
    QRect pageRect(int page) const;

    static constexpr double MinScale = 0.1, MaxScale = 8.0;

signals:
    void currentPageChanged(int page);
    void scaleChanged(double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double pixelsPerMm() const;
    QSize pagePixels(int page) const;
    void relayout();
    void applyScale(double scale, QPoint anchor);
    double fittingScale() const;
    void updateCurrentFromScroll();
    void setCurrent(int page);

    const std::vector<PreparedPage>* pages_ = nullptr;
    Renderer renderer_;
    std::vector<QRect> rects_; // page rectangles in content coordinates
    QSize contentSize_;
    double scale_ = 1.0;
    ZoomMode mode_ = ZoomMode::Percent;
    Tool tool_ = Tool::Hand;
    int current_ = 0;
    int markedPage_ = -1, markedItem_ = -1;
    bool scrollingToPage_ = false;
    QPoint dragFrom_;
    bool dragging_ = false;
};

} // namespace report

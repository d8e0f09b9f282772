#include "platform/report/preview/PreviewServices.h"

#include <QPainter>

namespace report {

// Until the report library's renderer is linked in: text and frames only.
PageView::Renderer defaultRenderer() {
    return [](QPainter& painter, const PreparedPage& page, const QRectF& target) {
        const double k = target.width() / page.size.width();
        for (const PreparedItem& item : page.items) {
            const QRectF r(target.left() + item.rect.left() * k, target.top() + item.rect.top() * k,
                           item.rect.width() * k, item.rect.height() * k);
            if (item.fill.isValid()) painter.fillRect(r, item.fill);
            if (item.frame.sides != NoSides) {
                painter.setPen(QPen(item.frame.color, item.frame.width * k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            if (item.kind == PreparedItem::Kind::Text) {
                QFont font(item.style.family);
                font.setPixelSize(std::max(1, qRound(item.style.pointSize * 25.4 / 72 * k)));
                font.setBold(item.style.bold);
                painter.setFont(font);
                painter.setPen(item.style.color);
                painter.drawText(r, int(item.style.alignment) | Qt::TextWordWrap, item.text);
            }
        }
    };
}

PreviewWindow::SaveDocument defaultSaveDocument() {
    return {};
}
PreviewWindow::LoadDocument defaultLoadDocument() {
    return {};
}
std::vector<ExportFormat> defaultExportFormats() {
    return {};
}

} // namespace report

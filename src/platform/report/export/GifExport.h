#pragma once
// The picture export: every page drawn into an image and saved as a GIF file of its own.

#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QPainter;

namespace report {

struct PreparedPage;
struct PreparedReport;

// Draws one page. The painter paints on a white image of the whole page at pixelsPerMm pixels a
// millimetre (the image's resolution set to match, so point sizes come out right); it is not
// transformed, so the painter maps millimetres itself (painter.scale(pixelsPerMm, pixelsPerMm)).
using PagePainter =
    std::function<void(QPainter& painter, const PreparedPage& page, double pixelsPerMm)>;

// Saves an image as a GIF of at most 256 colours. Throws ExportError naming the file when it
// cannot be written.
void writeGif(const QImage& image, const QString& fileName);

// The file of each page: the first page is fileName itself, the next ones get "_2", "_3", ...
// before the extension ("Смета.gif", "Смета_2.gif").
QString gifPageFileName(const QString& fileName, int pageIndex);

// Draws every page with paint at dpi dots an inch and saves it as GIF; returns the files written.
QStringList exportGif(const PreparedReport& report, const QString& fileName,
                      const PagePainter& paint, double dpi = 96);

} // namespace report

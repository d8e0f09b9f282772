/*
 * Draws each prepared page with a painter the caller supplies, onto a white RGB image at the
 * chosen resolution. Each image is then encoded with giflib into an 8-bit palette GIF held in
 * memory and written in one go through exportfile::writeAll. gifPageFileName names the files, so
 * every page after the first gets a "_n" suffix. A page that cannot be sized, drawn or written
 * throws ExportError and stops the export, while the pages written before it stay on disk.
 */
#include "GifExport.h"

#include "ExportError.h"
#include "ExportFile.h"
#include "platform/report/Prepared.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gif_lib.h>

#include <cmath>

namespace report {

namespace {

// The output callback for giflib: UserData is the QByteArray passed to EGifOpen, and returning the
// full length tells the encoder that every byte was taken.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// The GIF in memory; an empty array when the encoder fails.
QByteArray encode(QImage source) {
    // A GIF page has no see-through parts: what is transparent shows the paper.
    if (source.hasAlphaChannel()) {
        // The flattening is done before the palette conversion, so that transparent pixels take
        // the white of the paper rather than whatever colour the conversion would give them.
        QImage paper(source.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, source);
        source = paper;
    }
    // Exact colours while the page has no more than 256 of them (black text on white with its
    // smoothed edges mostly does); dithered otherwise.
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    // An image with an empty colour table still gets one entry, so that a colour map can be built.
    QList<QRgb> table = image.colorTable();
    if (table.isEmpty()) table.push_back(qRgb(255, 255, 255));
    // giflib needs a map whose size is a power of two and at least 2: 3 colours give 4 and 200
    // give 256. An Indexed8 table never has more than 256 entries, so the loop stops there.
    int colours = 2;
    while (colours < table.size())
        colours *= 2;
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    if (!map) return {};
    for (int i = 0; i < colours; ++i) {
        // The slots above the table are padded with black; no pixel index points at them.
        const QRgb rgb = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i] = {GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)),
                          GifByteType(qBlue(rgb))};
    }
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeBytes, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return {};
    }
    // true selects the GIF89 header.
    EGifSetGifVersion(gif, true);
    // The screen has 8 bits of colour resolution, background index 0 and the global map; the
    // single image covers the whole screen, is not interlaced and has no local map.
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    // Each row is copied into this buffer because EGifPutLine takes a non-const pointer. Indexed8
    // rows hold one byte per pixel, so the first width bytes are the palette indexes.
    std::vector<GifPixelType> line(std::size_t(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        std::copy(row, row + image.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The file is closed before ok is tested, so the handle opened by EGifOpen is released on
    // every path.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok) return {};
    return out;
}

} // namespace

void writeGif(const QImage& image, const QString& fileName) {
    // GIF stores width and height in 16 bits, so larger images are refused before any encoding
    // starts.
    if (image.isNull() || image.width() > 0xffff || image.height() > 0xffff)
        throw ExportError(exportfile::cannotWrite(fileName));
    const QByteArray gif = encode(image);
    if (gif.isEmpty()) throw ExportError(exportfile::cannotWrite(fileName));
    exportfile::writeAll(fileName, gif);
}

QString gifPageFileName(const QString& fileName, int pageIndex) {
    // Other pages take pageIndex + 1: "Смета.gif" with index 2 gives "Смета_3.gif".
    if (pageIndex == 0) return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString number = QStringLiteral("_%1").arg(pageIndex + 1);
    // A name without an extension, or one that is only a dot and an extension, gets the number at
    // the end: "report" gives "report_2", and ".gif" gives ".gif_2".
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix) return fileName + number;
    return fileName.left(fileName.size() - suffix.size() - 1) + number + QLatin1Char('.') + suffix;
}

QStringList exportGif(const PreparedReport& report, const QString& fileName,
                      const PagePainter& paint, double dpi) {
    // At the default 96 dpi this is about 3.78 pixels to the millimetre, so a page 210 mm wide
    // becomes 794 pixels.
    const double pixelsPerMm = dpi / 25.4;
    QStringList written;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const PreparedPage& page = report.pages[p];
        const QString name = gifPageFileName(fileName, int(p));
        const int width = int(std::lround(page.size.width() * pixelsPerMm));
        const int height = int(std::lround(page.size.height() * pixelsPerMm));
        if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
            throw ExportError(exportfile::cannotWrite(name));
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) throw ExportError(exportfile::cannotWrite(name));
        // Dots per metre are pixels per millimetre times 1000, which is 3780 at 96 dpi.
        image.setDotsPerMeterX(int(std::lround(pixelsPerMm * 1000)));
        image.setDotsPerMeterY(int(std::lround(pixelsPerMm * 1000)));
        image.fill(Qt::white);
        {
            // The painter lives in its own block, so painting has ended before the image is
            // encoded.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paint(painter, page, pixelsPerMm);
        }
        writeGif(image, name);
        written.push_back(name);
    }
    return written;
}

} // namespace report

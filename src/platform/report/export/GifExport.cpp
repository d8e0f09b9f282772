#include "GifExport.h"

#include "ExportError.h"
#include "ExportFile.h"
#include "platform/report/Prepared.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

int writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// The 256 colours a page uses most make the palette, every other colour takes the nearest of
// them. A printed page is paper, ink, a few fills and the smoothed edges of letters: this keeps
// them exact, where dithering would sprinkle the paper with dots.
QImage indexed(const QImage& rgb) {
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[row[x] | 0xff000000];
    }
    std::vector<std::pair<qsizetype, QRgb>> byUse;
    byUse.reserve(std::size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byUse.emplace_back(it.value(), it.key());
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    if (byUse.size() > 256) byUse.resize(256);
    QList<QRgb> table;
    QHash<QRgb, uchar> index;
    for (const auto& [count, colour] : byUse) {
        index.insert(colour, uchar(table.size()));
        table.push_back(colour);
    }
    auto nearest = [&](QRgb c) {
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (int i = 0; i < table.size(); ++i) {
            const long dr = qRed(c) - qRed(table[i]), dg = qGreen(c) - qGreen(table[i]),
                       db = qBlue(c) - qBlue(table[i]);
            const long distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return uchar(best);
    };
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table.isEmpty() ? QList<QRgb>{qRgb(255, 255, 255)} : table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = row[x] | 0xff000000;
            auto it = index.constFind(c);
            if (it == index.constEnd()) it = index.insert(c, nearest(c));
            target[x] = it.value();
        }
    }
    return out;
}

// The GIF in memory; an empty array when the encoder fails.
QByteArray encode(QImage source) {
    // A GIF page has no see-through parts: what is transparent shows the paper.
    if (source.hasAlphaChannel()) {
        QImage paper(source.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, source);
        source = paper;
    }
    const QImage image = indexed(source.convertToFormat(QImage::Format_RGB32));
    QList<QRgb> table = image.colorTable();
    if (table.isEmpty()) table.push_back(qRgb(255, 255, 255));
    int colours = 2;
    while (colours < table.size())
        colours *= 2;
    ColorMapObject* map = GifMakeMapObject(colours, nullptr);
    if (!map) return {};
    for (int i = 0; i < colours; ++i) {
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
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(std::size_t(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        std::copy(row, row + image.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok) return {};
    return out;
}

} // namespace

void writeGif(const QImage& image, const QString& fileName) {
    if (image.isNull() || image.width() > 0xffff || image.height() > 0xffff)
        throw ExportError(exportfile::cannotWrite(fileName));
    const QByteArray gif = encode(image);
    if (gif.isEmpty()) throw ExportError(exportfile::cannotWrite(fileName));
    exportfile::writeAll(fileName, gif);
}

QString gifPageFileName(const QString& fileName, int pageIndex) {
    if (pageIndex == 0) return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString number = QStringLiteral("_%1").arg(pageIndex + 1);
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix) return fileName + number;
    return fileName.left(fileName.size() - suffix.size() - 1) + number + QLatin1Char('.') + suffix;
}

QStringList exportGif(const PreparedReport& report, const QString& fileName,
                      const PagePainter& paint, double dpi) {
    // Nothing to draw is no picture: the caller must not take it for a written file.
    if (report.pages.empty())
        throw ExportError(
            QStringLiteral("У документі немає сторінок: файл \"%1\" не записано").arg(fileName));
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
        image.setDotsPerMeterX(int(std::lround(pixelsPerMm * 1000)));
        image.setDotsPerMeterY(int(std::lround(pixelsPerMm * 1000)));
        image.fill(Qt::white);
        {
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

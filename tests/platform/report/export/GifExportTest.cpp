/*
 * Tests the GIF export in three ways: `writeGif` on a hand-painted `QImage`, `exportGif` over the
 * sample report with a page painter passed in, and `gifPageFileName`'s naming of later pages.
 * Written files are read back with giflib's `DGifSlurp` into a `Decoded` summary. Its pixels are
 * the first image's palette entries, turned into RGB and stored row by row, so pixel (x, y) sits
 * at index y * width + x.
 */
#include "platform/report/export/GifExport.h"
#include "ExportTestReport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <gtest/gtest.h>

namespace {

// Fields stay zero or empty when the file cannot be opened or holds no image. The tests assert on
// width before reading pixels, so an empty list is never indexed.
struct Decoded {
    int width = 0, height = 0, images = 0;
    QList<QRgb> pixels; // of the first image, row by row
};

Decoded decode(const QString& fileName) {
    Decoded out;
    int error = 0;
    // `DGifOpenFileName` takes an 8-bit path, so `QFile::encodeName` turns the Cyrillic name into
    // the file system's encoding.
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(fileName).constData(), &error);
    if (!gif) return out;
    // `DGifSlurp` reads every image and its raster in one call. Without an image the summary keeps
    // its zeros.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        out.images = gif->ImageCount;
        const SavedImage& image = gif->SavedImages[0];
        // A colour map of the image's own takes precedence over the file's global one.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        // The loop covers the first image's own width times height, and `RasterBits` holds one
        // palette index per pixel. Indexing with the screen width therefore relies on that image
        // covering the whole screen.
        for (int i = 0; i < image.ImageDesc.Width * image.ImageDesc.Height; ++i) {
            const GifColorType c = map->Colors[image.RasterBits[i]];
            out.pixels << qRgb(c.Red, c.Green, c.Blue);
        }
    }
    // Reached after any successful open, whether or not the read worked, so the handle is always
    // closed.
    DGifCloseFile(gif, &error);
    return out;
}

TEST(GifExport, AnImageComesBackWithItsSizeAndColours) {
    // Drawn on a transparent image: what is not painted comes out as white paper.
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 30, 20), QColor(200, 0, 0));
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 20, 60, 20), Qt::AlignCenter, QStringLiteral("Акт"));
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Акт.gif"));
    report::writeGif(image, file);

    EXPECT_TRUE(readFile(file).startsWith("GIF89a"));
    const Decoded gif = decode(file);
    ASSERT_EQ(gif.width, 60);
    ASSERT_EQ(gif.height, 40);
    // Index 5 * 60 + 5 is (5, 5), inside the red 30 x 20 rectangle. (50, 5) lies right of it and
    // above the text band (rows 20 to 40), so it was left transparent.
    EXPECT_EQ(gif.pixels[5 * 60 + 5], qRgb(200, 0, 0));
    EXPECT_EQ(gif.pixels[5 * 60 + 50], qRgb(255, 255, 255));
    EXPECT_TRUE(gif.pixels.contains(qRgb(0, 0, 0))); // the text is there
}

TEST(GifExport, EveryPageIsDrawnIntoAFileOfItsOwn) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Кошторис.gif"));
    QList<double> scales;
    // A stand-in for the page renderer: it fills every item's rectangle.
    const report::PagePainter paint = [&](QPainter& painter, const report::PreparedPage& page,
                                          double pixelsPerMm) {
        scales << pixelsPerMm;
        painter.scale(pixelsPerMm, pixelsPerMm);
        for (const report::PreparedItem& item : page.items)
            painter.fillRect(item.rect, Qt::black);
    };
    // At 96 dpi the painter gets 96 / 25.4 ≈ 3.78 pixels per mm. A4 is then 210 × 3.78 ≈ 793.7 →
    // 794 wide and 297 × 3.78 ≈ 1122.5 → 1123 high.
    const QStringList files = report::exportGif(sampleReport(), file, paint, 96);

    // The first page keeps the given name; the second gets "_2" before the suffix.
    ASSERT_EQ(files, QStringList({file, folder.filePath(QStringLiteral("Кошторис_2.gif"))}));
    EXPECT_EQ(scales, QList<double>({96 / 25.4, 96 / 25.4}));
    for (const QString& page : files) {
        const Decoded gif = decode(page);
        EXPECT_EQ(gif.width, 794); // A4 at 96 dpi
        EXPECT_EQ(gif.height, 1123);
        EXPECT_EQ(gif.images, 1);
    }
    // The second page's words sit at 10 x 10 mm: dark there, white in the corner.
    const Decoded second = decode(files[1]);
    // Pixel 45 is about 11.9 mm at 3.78 px/mm, inside an item placed at 10 mm. Pixel 5 is about
    // 1.3 mm, where nothing is drawn.
    EXPECT_EQ(second.pixels[45 * 794 + 45], qRgb(0, 0, 0));
    EXPECT_EQ(second.pixels[5 * 794 + 5], qRgb(255, 255, 255));
}

TEST(GifExport, PagesAfterTheFirstAreNumbered) {
    // Index 0 leaves the name as it is, and index 2 appends "_3". The suffix is split at the last
    // dot of the file name only, never of the folder. "page" has no suffix, so "_3" goes at its
    // end, and a name that is only ".gif" gets it after the whole name.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/Смета.gif", "/tmp/Смета_3.gif"},
        {"/tmp/v1.2/page", "/tmp/v1.2/page_3"},
        {"/tmp/a.b.gif", "/tmp/a.b_3.gif"},
        {"/tmp/.gif", "/tmp/.gif_3"},
    };
    for (const auto& [name, third] : cases) {
        EXPECT_EQ(report::gifPageFileName(QString::fromUtf8(name), 0), QString::fromUtf8(name));
        EXPECT_EQ(report::gifPageFileName(QString::fromUtf8(name), 2), QString::fromUtf8(third));
    }
}

} // namespace

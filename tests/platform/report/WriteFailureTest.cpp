/*
 * Checks three writers, the template's save, savePrepared and exportPdf, through
 * expectAWriteCutShortLeavesTheOldFile. Each is wrapped as a FileWriter that takes a path and
 * returns an empty string on success or the error text. Random noise in the content keeps every
 * file large.
 */
#include "ReportTestSupport.h"
#include "TestFiles.h"

#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "platform/report/Template.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Noise does not compress: every writer's file comes out well past a few pages of a disk.
QImage noise() {
    // The fixed seed 7 gives the same noise on every run. OR-ing 0xff000000 makes each pixel
    // opaque.
    QImage image(160, 160, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000);
    return image;
}

PreparedReport document() {
    PreparedReport r;
    r.title = QStringLiteral("Кошторис");
    PreparedPage page;
    PreparedItem picture;
    picture.kind = PreparedItem::Kind::Picture;
    picture.name = QStringLiteral("Plan");
    picture.rect = QRectF(10, 10, 100, 100);
    picture.picture = noise();
    page.items.push_back(picture);
    r.pages = {page};
    return r;
}

Template design() {
    Template t;
    t.title = QStringLiteral("Кошторис");
    ReportObject picture;
    picture.kind = ReportObject::Kind::Picture;
    picture.name = QStringLiteral("Plan");
    // Takes 60000 raw pixel bytes of the noise, out of the 160 * 160 * 4 = 102400 it holds, so the
    // template carries a large picture.
    picture.pictureData = QByteArray(reinterpret_cast<const char*>(noise().constBits()), 60000);
    TemplatePage page;
    page.bands.push_back(
        reporttest::band(BandType::ReportTitle, QStringLiteral("Title"), 20, {picture}));
    t.pages.push_back(page);
    return t;
}

TEST(ReportFiles, AWriteCutShortSaysSoAndLeavesTheOldFile) {
    const std::pair<const char*, testing_support::FileWriter> writers[] = {
        {"template",
         [](const QString& file) {
             // A template's save reports failure by throwing, so the error is caught and returned
             // as its message.
             try {
                 design().save(file);
                 return QString();
             } catch (const TemplateError& e) {
                 return e.message();
             }
         }},
        {"prepared document",
         [](const QString& file) {
             QString error;
             return savePrepared(document(), file, &error) ? QString() : error;
         }},
        {"pdf",
         [](const QString& file) {
             QString error;
             return exportPdf(document(), file, &error) ? QString() : error;
         }},
    };
    for (const auto& [name, write] : writers)
        testing_support::expectAWriteCutShortLeavesTheOldFile(name, write);
}

} // namespace

/*
 * Turns a PreparedReport into a versioned byte stream and back, and wraps both for files.
 * preparedToBytes writes a header (magic, version, title), then each page with its items through
 * write, then the outline. preparedFromBytes reads in the same order, checking the header, every
 * count and the stream's status, and fills the caller's report only when everything has been read.
 * savePrepared and loadPrepared add the file access and a message that names the file.
 */
#include "PreparedFile.h"

#include "platform/sys/FileWrite.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace report {

namespace {

// "NRFP" and the version of the layout below; a later version is refused, not misread.
constexpr quint32 magic = 0x4E524650;
// A file whose number is this one or lower is read with the layout below; a higher number is
// refused by preparedFromBytes.
constexpr quint32 version = 1;
// Counts beyond these come from a damaged file, not from a document.
constexpr quint32 maxPages = 100000;
// Also bounds the number of outline entries.
constexpr quint32 maxItems = 1000000;

// The field order here is the file format: read must take the same fields in the same order, so a
// field added to one must be added to the other at the same place.
void write(QDataStream& s, const PreparedItem& item) {
    s << qint32(item.kind) << item.name << item.rect << item.text << item.value
      << item.displayFormat;
    const TextStyle& t = item.style;
    s << t.family << t.pointSize << t.bold << t.italic << t.underline << t.color
      << qint32(t.alignment.toInt()) << t.wordWrap << t.rotation;
    s << quint32(item.frame.sides) << item.frame.width << item.frame.color
      << qint32(item.frame.style);
    s << item.fill;
    // A flag precedes the picture so that an item without one stores no image data; read tests the
    // flag before it reads an image.
    s << !item.picture.isNull();
    if (!item.picture.isNull()) s << item.picture;
}

// Every field is read before any check is made. The result is false on an unknown kind or pen
// style, or when the stream ran short or failed.
bool read(QDataStream& s, PreparedItem& item) {
    qint32 kind = 0, alignment = 0, penStyle = 0;
    quint32 sides = 0;
    s >> kind >> item.name >> item.rect >> item.text >> item.value >> item.displayFormat;
    TextStyle& t = item.style;
    s >> t.family >> t.pointSize >> t.bold >> t.italic >> t.underline >> t.color >> alignment >>
        t.wordWrap >> t.rotation;
    s >> sides >> item.frame.width >> item.frame.color >> penStyle;
    s >> item.fill;
    bool hasPicture = false;
    s >> hasPicture;
    if (hasPicture) s >> item.picture;
    // The enum values are checked before the casts below, so the item never holds a kind or pen
    // style outside its enum's range.
    if (kind < 0 || kind > int(PreparedItem::Kind::RichText)) return false;
    if (penStyle < int(Qt::NoPen) || penStyle > int(Qt::CustomDashLine)) return false;
    item.kind = PreparedItem::Kind(kind);
    t.alignment = Qt::Alignment(alignment);
    // Unknown bits are dropped: 0x1F becomes 15, all four sides.
    item.frame.sides = sides & AllSides;
    item.frame.style = Qt::PenStyle(penStyle);
    // A truncated stream leaves a status other than Ok, and that gives false here.
    return s.status() == QDataStream::Ok;
}

} // namespace

QByteArray preparedToBytes(const PreparedReport& report) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Pinned on both sides, so the encoding of QString, QColor, QImage and the rest does not
    // depend on the Qt the program is built with.
    s.setVersion(QDataStream::Qt_6_0);
    s << magic << version << report.title;
    s << quint32(report.pages.size());
    for (const PreparedPage& page : report.pages) {
        s << page.size << page.landscape << quint32(page.items.size());
        for (const PreparedItem& item : page.items)
            write(s, item);
    }
    s << quint32(report.outline.size());
    for (const auto& entry : report.outline)
        s << entry.caption << qint32(entry.page) << qint32(entry.level);
    return bytes;
}

bool preparedFromBytes(const QByteArray& bytes, PreparedReport& report, QString* error) {
    const auto failed = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString damaged = QStringLiteral("файл пошкоджений або не є підготовленим документом");
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 m = 0, v = 0;
    s >> m >> v;
    // A wrong magic rejects any other kind of file before anything larger is read.
    if (s.status() != QDataStream::Ok || m != magic) return failed(damaged);
    if (v > version)
        return failed(
            QStringLiteral("документ збережено новішою версією програми (формат %1)").arg(v));
    // Built on its own and moved into report only at the end, so a failed read leaves the caller's
    // report as it was.
    PreparedReport out;
    quint32 pages = 0;
    s >> out.title >> pages;
    // Each count is checked before its loop, so a damaged count fails at once instead of driving a
    // huge loop.
    if (s.status() != QDataStream::Ok || pages > maxPages) return failed(damaged);
    for (quint32 p = 0; p < pages; ++p) {
        PreparedPage page;
        quint32 items = 0;
        s >> page.size >> page.landscape >> items;
        if (s.status() != QDataStream::Ok || items > maxItems) return failed(damaged);
        for (quint32 i = 0; i < items; ++i) {
            PreparedItem item;
            if (!read(s, item)) return failed(damaged);
            page.items.push_back(std::move(item));
        }
        out.pages.push_back(std::move(page));
    }
    quint32 entries = 0;
    s >> entries;
    if (s.status() != QDataStream::Ok || entries > maxItems) return failed(damaged);
    for (quint32 i = 0; i < entries; ++i) {
        PreparedReport::OutlineEntry e;
        qint32 page = 0, level = 0;
        s >> e.caption >> page >> level;
        e.page = page;
        e.level = level;
        out.outline.push_back(std::move(e));
    }
    // Covers the outline entries, whose reads are not checked one by one.
    if (s.status() != QDataStream::Ok) return failed(damaged);
    report = std::move(out);
    return true;
}

bool savePrepared(const PreparedReport& report, const QString& fileName, QString* error) {
    // tryWriteFile gives no value on success and the reason otherwise.
    const auto why = sys::tryWriteFile(fileName, preparedToBytes(report));
    if (!why) return true;
    if (error) *error = QStringLiteral("Не вдається записати документ %1: %2").arg(fileName, *why);
    return false;
}

bool loadPrepared(const QString& fileName, PreparedReport& report, QString* error) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Не вдається відкрити документ %1: %2")
                         .arg(fileName, f.errorString());
        return false;
    }
    QString why;
    // The reason from preparedFromBytes gets the file's name in front of it.
    if (preparedFromBytes(f.readAll(), report, &why)) return true;
    if (error) *error = QStringLiteral("Документ %1: %2").arg(fileName, why);
    return false;
}

} // namespace report

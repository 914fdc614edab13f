/*
 * Walks a ZIP archive from its end: CheckWorkbookArchive maps the file, finds the end record,
 * steps through the central directory it points to, and from each entry reaches the part's local
 * header and data. Inflate unpacks an XML part but keeps just its first and last bytes; ClosingTag
 * derives the expected ending from the first, which is then compared with the last. The check
 * stops at the first defect and returns its text.
 */
#include "sheet/ZipCheck.h"

#include "sheet/Workbook.h"

#include <QFile>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace sheet {

namespace {

uint16_t U16(const uchar* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uchar* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The tail of an inflated part, enough to hold its closing tag.
struct Inflated {
    // Stays false for a method other than stored or deflate, when zlib cannot start, and for a
    // stream that breaks off before its end mark.
    bool ok = false;
    QByteArray head;
    QByteArray tail;
};

Inflated Inflate(const uchar* data, size_t size, int method)
{
    Inflated result;
    constexpr int kKeep = 256;
    if (method == 0) {  // stored
        result.head = QByteArray(reinterpret_cast<const char*>(data), qsizetype(qMin<size_t>(size, kKeep)));
        result.tail = QByteArray(reinterpret_cast<const char*>(data + size - qMin<size_t>(size, kKeep)),
                                 qsizetype(qMin<size_t>(size, kKeep)));
        result.ok = true;
        return result;
    }
    if (method != 8)
        return result;
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate, since ZIP data carries no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return result;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    std::vector<char> out(1 << 16);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(out.size() - stream.avail_out);
        if (result.head.size() < kKeep)
            result.head += QByteArray(out.data(), qMin<qsizetype>(produced, kKeep - result.head.size()));
        result.tail += QByteArray(out.data(), produced);
        // Trimmed each round, so memory does not grow with the part, yet a closing tag split over
        // two rounds is still joined.
        if (result.tail.size() > kKeep)
            result.tail = result.tail.right(kKeep);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    result.ok = status == Z_STREAM_END;
    return result;
}

// "<?xml ...?><worksheet ...>" -> "</worksheet>"
QByteArray ClosingTag(const QByteArray& head)
{
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at < 0)
        return {};
    qsizetype end = at + 1;
    while (end < head.size() && head[end] != ' ' && head[end] != '>' && head[end] != '/' && head[end] != '\r'
           && head[end] != '\n')
        ++end;
    return "</" + head.mid(at + 1, end - at - 1) + ">";
}

} // namespace

QString CheckWorkbookArchive(const QString& file, const WorkbookTexts& texts)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const qint64 size = f.size();
    const uchar* data = f.map(0, size);
    if (!data || size < 22)
        return texts.unreadable;
    // End of central directory: the last signature within the final 64 KiB.
    qint64 eocd = -1;
    // The record takes 22 bytes and a comment of up to 65535 may follow it; without one the first
    // step, at size - 22, finds it.
    for (qint64 at = size - 22; at >= qMax<qint64>(0, size - 22 - 65535); --at)
        if (U32(data + at) == 0x06054b50) {
            eocd = at;
            break;
        }
    if (eocd < 0)
        return texts.archiveIncomplete;
    const uint16_t entries = U16(data + eocd + 10);
    qint64 at = U32(data + eocd + 16);
    for (int i = 0; i < entries; ++i) {
        if (at + 46 > size || U32(data + at) != 0x02014b50)
            return texts.directoryDamaged;
        const int method = U16(data + at + 10);
        // Taken from the central directory because a local header may hold zero here when the
        // sizes follow the data.
        const uint32_t compressed = U32(data + at + 20);
        const uint16_t nameLength = U16(data + at + 28);
        const uint16_t extraLength = U16(data + at + 30);
        const uint16_t commentLength = U16(data + at + 32);
        const uint32_t local = U32(data + at + 42);
        const QByteArray name(reinterpret_cast<const char*>(data + at + 46), nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (local + 30 > size || U32(data + local) != 0x04034b50)
            return texts.partDamaged.arg(QString::fromUtf8(name));
        // The local header's own lengths count: its extra field may differ in length from the
        // directory's.
        const qint64 start = local + 30 + U16(data + local + 26) + U16(data + local + 28);
        if (start + compressed > size)
            return texts.partIncomplete.arg(QString::fromUtf8(name));
        // Other parts have no closing tag to look for; they get the bounds checks above only.
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        const Inflated part = Inflate(data + start, compressed, method);
        const QByteArray closing = ClosingTag(part.head);
        if (!part.ok || closing.isEmpty() || !part.tail.trimmed().endsWith(closing))
            return texts.partIncomplete.arg(QString::fromUtf8(name));
    }
    return {};
}

} // namespace sheet

/*
 * Plans an export of wall items and keeps the CSV manifest that goes with the files. planExport
 * gives each item a file name, a relative path and a byte count, and splitExisting then sorts the
 * entries into those to download and those to leave. Manifest rows go out through csvCell and come
 * back through CsvRows, ManifestReader and uncsvCell, so the two directions must change together.
 * mergeManifest works on the whole text, while mergeManifestStream makes the same merge piece by
 * piece and relies on the order set by rowBefore.
 */
#include "shared/domain/media_wall/media_export_plan.h"

#include "shared/core/text/file_names.h"
#include "shared/core/text/text.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QIODevice>
#include <QSet>
#include <algorithm>
#include <stdexcept>

// Cells are matched by position; missing ones become empty and those past the seventh are dropped,
// so a row of odd length still reads.
ManifestRow ManifestRow::fromCells(const QStringList &cells)
{
    const auto at = [&cells](int i) { return i < cells.size() ? cells.at(i) : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

// The order must match fromCells and the titles in manifestHead, since nothing but the position
// ties a cell to its field.
QStringList ManifestRow::cells() const
{
    return {file, date, day, recordType, weight, note, link};
}

namespace mediaexport {
namespace {

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot <= 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool isDecimalNumber(const QString &t)
{
    static const QRegularExpression number(QStringLiteral("^-?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    return number.match(t).hasMatch();
}

// A cell that `csvCell` protects: a formula-like text, or one that is a protected
// text with one more quote in front (so decoding strips exactly what encoding added).
bool needsGuard(const QString &t)
{
    if (looksLikeFormula(t))
        return true;
    // The text "'=1" must itself be guarded and becomes "''=1", otherwise uncsvCell would strip a
    // quote that belonged to the text; "'tis" needs nothing.
    return t.startsWith(u'\'') && needsGuard(t.mid(1));
}

// Dated rows come first, by date and then by file, and undated rows follow by file. The dates are
// compared as text, which is also calendar order for the zero-padded form dayTextOf writes. Rows
// of different files never tie, so a sorted manifest has one possible order.
bool rowBefore(const ManifestRow &a, const ManifestRow &b)
{
    if (a.date.isEmpty() != b.date.isEmpty())
        return !a.date.isEmpty();
    if (a.date != b.date)
        return a.date < b.date;
    return a.file < b.file;
}

} // namespace

QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString monthFolderOf(const std::optional<QDate> &day)
{
    if (!day || !day->isValid())
        return {};
    return QString::number(day->year()) + u'-' + two(day->month());
}

QString dayTextOf(const std::optional<QDate> &day)
{
    if (!day || !day->isValid())
        return {};
    return monthFolderOf(day) + u'-' + two(day->day());
}

QString exportFolderName(const QString &name)
{
    return filenames::safeFolderName(name, QStringLiteral("cat"));
}

bool isMediaExtension(const QString &ext)
{
    static const QSet<QString> media{"jpg", "jpeg", "png", "webp", "gif", "heic", "bmp",
                                     "mp4", "mov", "m4v", "webm", "avi", "mkv"};
    return media.contains(ext.toLower());
}

QString safeFileName(const QString &name, const QString &url, bool isVideo)
{
    QString out = filenames::cleaned(name);
    if (out.isEmpty())
        out = QStringLiteral("cat");
    // An extension that is not a media one stays in the name and a second is added: "notes.txt"
    // for a photo whose address ends in ".png" becomes "notes.txt.png".
    if (!isMediaExtension(extensionOf(out))) {
        const QString fromUrl = url.isEmpty() ? QString() : extensionOfUrl(url, isVideo);
        out += u'.' + (isMediaExtension(fromUrl) ? fromUrl : (isVideo ? QStringLiteral("mp4") : QStringLiteral("jpg")));
    }
    return filenames::safeFileName(out, QStringLiteral("cat"));
}

QString extensionOfUrl(const QString &url, bool isVideo)
{
    QString s = url;
    // The query and fragment go before the last "/" and "." are looked for, since both may hold
    // such characters: "a/b.JPG?f=x/y.png" gives "jpg".
    if (const qsizetype q = s.indexOf(u'?'); q >= 0)
        s.truncate(q);
    if (const qsizetype h = s.indexOf(u'#'); h >= 0)
        s.truncate(h);
    s = s.mid(s.lastIndexOf(u'/') + 1);
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot > 0 && dot < s.size() - 1) {
        const QString ext = s.mid(dot + 1).toLower();
        const bool plain = std::all_of(ext.cbegin(), ext.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        });
        if (ext.size() <= 4 && plain)
            return ext;
    }
    return isVideo ? QStringLiteral("mp4") : QStringLiteral("jpg");
}

QString exportFileName(const MediaWallItem &item, const QString &catName, bool raw)
{
    const bool video = item.isVideo();
    QString address = raw ? item.rawUrl : item.liteUrl;
    if (address.isEmpty())
        address = item.url;
    const QString given = text::trim(raw ? item.rawName : item.liteName);
    if (!given.isEmpty())
        return safeFileName(given, address, video);
    const QString ext = extensionOfUrl(address, video);
    QString key = item.key;
    // Characters of the key other than ASCII letters, digits, "_" and "-" turn into "_", so "m/1"
    // becomes "m_1" and cannot add a folder to the path.
    for (QChar &c : key) {
        const bool keep = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                          c == u'_' || c == u'-';
        if (!keep)
            c = u'_';
    }
    return safeFileName(exportFolderName(catName) + u'_' + key + u'.' + ext, address, video);
}

QString joinExportPath(const QString &folder, const QString &relPath)
{
    QString f = folder;
    // Trailing separators go so that the join puts in just one; the size test keeps a folder that
    // is "/" alone from becoming empty.
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    QString rel = relPath;
    rel.replace(u'\\', u'/');
    return QDir::toNativeSeparators(f + u'/' + rel);
}

QString uniqueName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot <= 0 ? name : name.left(dot);
    const QString tail = dot <= 0 ? QString() : name.mid(dot);
    // Counting starts at 2: with "a.jpg" and "a_2.jpg" taken the result is "a_3.jpg". There is no
    // upper bound, so `taken` must refuse some name in the end.
    for (int n = 2;; ++n) {
        const QString candidate = base + u'_' + QString::number(n) + tail;
        if (!taken(candidate))
            return candidate;
    }
}

QList<ExportPlanEntry> planExport(const QList<MediaWallItem> &items, bool byMonth, const QString &catName, bool raw)
{
    QList<ExportPlanEntry> out;
    out.reserve(items.size());
    for (const MediaWallItem &item : items) {
        ExportPlanEntry e;
        e.item = item;
        e.fileName = exportFileName(item, catName, raw);
        const MediaBytes b = item.bytesFor(raw);
        e.bytes = b.bytes;
        e.exact = b.exact;
        const QString month = monthFolderOf(item.date);
        // An item without a usable date lies directly in the cat's folder even when sorting by
        // month. Equal paths are not told apart here; splitExisting deals with them.
        e.relPath = byMonth && !month.isEmpty() ? month + u'/' + e.fileName : e.fileName;
        out.append(std::move(e));
    }
    return out;
}

ExportSplit splitExisting(const QList<ExportPlanEntry> &entries, const std::function<bool(const QString &)> &exists,
                          bool overwrite)
{
    ExportSplit out;
    QSet<QString> seen;
    for (const ExportPlanEntry &e : entries) {
        // A path met earlier in the list is skipped even with `overwrite`, because a second
        // download would replace the file of the first.
        if (seen.contains(e.relPath)) {
            out.skipped.append(e);
            continue;
        }
        seen.insert(e.relPath);
        if (!overwrite && exists && exists(e.relPath))
            out.skipped.append(e);
        else
            out.toFetch.append(e);
    }
    return out;
}

QString photoVideoText(const QList<MediaWallItem> &items)
{
    qsizetype v = 0;
    for (const MediaWallItem &i : items)
        v += i.isVideo() ? 1 : 0;
    const qsizetype p = items.size() - v;
    if (v == 0)
        return QString::number(p) + QStringLiteral(" 张照片");
    if (p == 0)
        return QString::number(v) + QStringLiteral(" 条视频");
    return QString::number(p) + QStringLiteral(" 张照片 · ") + QString::number(v) + QStringLiteral(" 条视频");
}

ExportSizeSummary sumBytes(const QList<MediaWallItem> &items)
{
    ExportSizeSummary s;
    for (const MediaWallItem &i : items) {
        const MediaBytes raw = i.bytesFor(true);
        const MediaBytes lite = i.bytesFor(false);
        s.raw += raw.bytes;
        s.lite += lite.bytes;
        s.exact = s.exact && raw.exact && lite.exact;
    }
    return s;
}

bool looksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c == u'=' || c == u'+' || c == u'@' || c == u'\t' || c == u'\r')
        return true;
    // A lone "-" and negative numbers such as "-3.5" pass as plain text, whereas "-2+3" counts as
    // a formula.
    if (c == u'-')
        return text.size() > 1 && !isDecimalNumber(text);
    return false;
}

QString csvCell(const QString &text)
{
    // The guard goes on before the quoting, as reading undoes them in reverse: CsvRows removes the
    // quotes and uncsvCell the guard. "=A,B" is written as "'=A,B" inside double quotes.
    QString t = needsGuard(text) ? u'\'' + text : text;
    const bool quote = t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r') ||
                       t != text::trim(t);
    if (!quote)
        return t;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString uncsvCell(const QString &cell)
{
    if (cell.startsWith(u'\'') && needsGuard(cell.mid(1)))
        return cell.mid(1);
    return cell;
}

namespace {

// The writer and ManifestReader share this word; with a changed one, the header of a manifest
// already on disk would be read as a file's row.
const QString &manifestHeadWord()
{
    static const QString word = QStringLiteral("文件名");
    return word;
}

QString manifestLine(const QStringList &cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &c : cells)
        out.append(csvCell(c));
    return out.join(u',') + QStringLiteral("\r\n");
}

QString manifestHead()
{
    static const QStringList header{manifestHeadWord(), QStringLiteral("日期"), QStringLiteral("第几天"),
                                    QStringLiteral("记录类型"), QStringLiteral("体重"), QStringLiteral("备注"),
                                    QStringLiteral("原链接")};
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8; CsvRows::feed
    // skips it, so the first title still equals manifestHeadWord on reading.
    return QString(QChar(0xFEFF)) + manifestLine(header);
}

// Reads a manifest's parsed rows one by one as `decodeManifest` does: the header row (only as
// the first) and rows without a file name are passed over.
class ManifestReader {
public:
    // The row as a manifest row, or none for a row passed over.
    std::optional<ManifestRow> take(const QStringList &r)
    {
        const bool first = m_first;
        m_first = false;
        if (first && !r.isEmpty() && r.first() == manifestHeadWord())
            return std::nullopt;
        if (r.isEmpty() || text::trim(r.first()).isEmpty())
            return std::nullopt;
        QStringList cells;
        cells.reserve(r.size());
        for (const QString &c : r)
            cells.append(uncsvCell(c));
        return ManifestRow::fromCells(cells);
    }

private:
    bool m_first = true;
};

} // namespace

QString encodeManifest(const QList<ManifestRow> &rows)
{
    QString text = manifestHead();
    for (const ManifestRow &r : rows)
        text += manifestLine(r.cells());
    return text;
}

// A state machine whose state lives in the members, so a piece may end anywhere. A quote inside
// quotes or a carriage return cannot be judged until the next character is known, and m_quoteSeen
// and m_crSeen carry that open question into the next call. The input a,"x""y" gives the cells a
// and x"y.
void CsvRows::feed(QStringView piece)
{
    qsizetype i = 0;
    if (!m_started && !piece.isEmpty()) {
        m_started = true;
        if (piece.front() == QChar(0xFEFF))
            i = 1;
    }
    for (; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (m_crSeen) {
            // "\r\n" ends one row.
            m_crSeen = false;
            if (c == u'\n')
                continue;
        }
        if (m_quoteSeen) {
            // A quote inside quotes: doubled it is one quote, else the quoted part ends.
            m_quoteSeen = false;
            if (c == u'"') {
                m_cell += u'"';
                continue;
            }
            m_quoted = false;
        }
        if (m_quoted) {
            if (c == u'"') {
                m_quoteSeen = true;
                continue;
            }
            // The run up to the next quote at once.
            qsizetype end = piece.indexOf(u'"', i);
            if (end < 0)
                end = piece.size();
            m_cell += piece.sliced(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == u'"') {
            m_quoted = true;
        } else if (c == u',') {
            m_row.append(m_cell);
            m_cell.clear();
        } else if (c == u'\r') {
            endRow();
            m_crSeen = true;
        } else if (c == u'\n') {
            endRow();
        } else {
            // The run up to the next character that means something.
            qsizetype end = i + 1;
            while (end < piece.size()) {
                const QChar d = piece[end];
                if (d == u'"' || d == u',' || d == u'\r' || d == u'\n')
                    break;
                ++end;
            }
            m_cell += piece.sliced(i, end - i);
            i = end - 1;
        }
    }
}

void CsvRows::finish()
{
    // Hands on a last row without a line end, even one cut off inside quotes; after a closing line
    // end both are empty and nothing is added.
    if (!m_cell.isEmpty() || !m_row.isEmpty())
        endRow();
    m_quoted = m_quoteSeen = m_crSeen = false;
}

void CsvRows::endRow()
{
    m_row.append(m_cell);
    m_cell.clear();
    // The row is swapped out before the callback, leaving m_row empty for the next one. A blank
    // line arrives as a single empty cell and is dropped, while a line of just "," has two and is
    // passed on.
    QStringList row;
    row.swap(m_row);
    if (!(row.size() == 1 && row.first().isEmpty()))
        m_onRow(std::move(row));
}

QList<QStringList> parseCsv(const QString &input)
{
    QList<QStringList> rows;
    CsvRows reader([&rows](QStringList &&row) { rows.append(std::move(row)); });
    reader.feed(input);
    reader.finish();
    return rows;
}

QList<ManifestRow> decodeManifest(const QString &text)
{
    QList<ManifestRow> out;
    ManifestReader reader;
    for (const QStringList &r : parseCsv(text))
        if (std::optional<ManifestRow> row = reader.take(r))
            out.append(std::move(*row));
    return out;
}

QString mergeManifest(const std::optional<QString> &existing, const QList<ManifestRow> &rows)
{
    QList<ManifestRow> merged;
    QHash<QString, qsizetype> at;
    const auto put = [&](const ManifestRow &r) {
        // The index stays valid while `merged` grows, and a row for a file already listed replaces
        // the old one in place. As existing rows are put first, the new ones win.
        if (const auto it = at.constFind(r.file); it != at.cend()) {
            merged[*it] = r;
        } else {
            at.insert(r.file, merged.size());
            merged.append(r);
        }
    };
    if (existing && !text::trim(*existing).isEmpty()) {
        for (const ManifestRow &r : decodeManifest(*existing))
            put(r);
    }
    for (const ManifestRow &r : rows)
        put(r);
    std::sort(merged.begin(), merged.end(), rowBefore);
    return encodeManifest(merged);
}

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 sequence they do not finish.
qsizetype unfinishedUtf8(const QByteArray &bytes)
{
    // Three bytes are enough, since a UTF-8 sequence has at most four. For text ending in E6 96,
    // the first two bytes of a three-byte character, k reaches 2 at the lead byte and 2 is
    // returned.
    for (qsizetype k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const auto c = static_cast<unsigned char>(bytes.at(bytes.size() - k));
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > k ? k : 0;
    }
    return 0;
}

} // namespace

bool mergeManifestStream(QIODevice *existing, const QList<ManifestRow> &rows,
                         const std::function<void(const QByteArray &)> &write)
{
    // The new rows, one a file (the last given wins), in the manifest's order.
    QList<ManifestRow> fresh;
    QHash<QString, qsizetype> freshAt;
    for (const ManifestRow &r : rows) {
        if (const auto it = freshAt.constFind(r.file); it != freshAt.cend()) {
            fresh[*it] = r;
        } else {
            freshAt.insert(r.file, fresh.size());
            fresh.append(r);
        }
    }
    // Sorting moves the rows, so the indexes in freshAt are stale from here on; afterwards its
    // keys alone are used, to tell which old rows are replaced.
    std::sort(fresh.begin(), fresh.end(), rowBefore);

    // Written in batches of about a megabyte.
    QString pending;
    const auto flush = [&](bool always) {
        // The limit counts UTF-16 units: 1 << 19 is 524,288 of them, two bytes each. Whole lines
        // are in `pending` whenever this runs, so no character is split between two writes.
        if (pending.isEmpty() || (!always && pending.size() < (1 << 19)))
            return;
        write(pending.toUtf8());
        pending.clear();
    };
    pending = manifestHead();
    qsizetype next = 0; // the first new row not written yet
    // Writes the new rows that sort before `bound`, or all that are left when it is null. With old
    // rows of 1 and 3 January and a new one of 2 January, the new row goes out when the row of the
    // 3rd arrives.
    const auto freshBefore = [&](const ManifestRow *bound) {
        for (; next < fresh.size() && (!bound || rowBefore(fresh.at(next), *bound)); ++next)
            pending += manifestLine(fresh.at(next).cells());
        flush(false);
    };

    if (existing) {
        ManifestReader reader;
        std::optional<ManifestRow> last;
        // Each file once: told by the hash of its name (two names of one hash go the whole way).
        QSet<size_t> seen;
        bool inOrder = true;
        CsvRows csv([&](QStringList &&cells) {
            if (!inOrder)
                return;
            std::optional<ManifestRow> row = reader.take(cells);
            if (!row)
                return;
            const size_t hash = qHash(row->file);
            // An old row must come strictly after the one before it, as the merge never goes back.
            // The hash set catches a file listed twice under different dates, which the order test
            // lets through.
            if ((last && !rowBefore(*last, *row)) || seen.contains(hash)) {
                inOrder = false;
                return;
            }
            seen.insert(hash);
            last = *row;
            // A file exported again takes its new row (written in its place among the new ones).
            if (freshAt.contains(row->file))
                return;
            freshBefore(&*row);
            pending += manifestLine(row->cells());
        });
        // Decoded a piece at a time as the whole text would be: a UTF-8 sequence the piece does not
        // finish waits for the next one, and one the file never finishes reads as U+FFFD.
        QByteArray chunk, held;
        while (inOrder) {
            chunk = held;
            const qsizetype kept = held.size();
            chunk.resize(kept + (1 << 20));
            const qint64 got = existing->read(chunk.data() + kept, chunk.size() - kept);
            if (got < 0)
                throw std::runtime_error("manifest: read failed");
            chunk.resize(kept + got);
            if (got == 0) {
                csv.feed(QString::fromUtf8(chunk));
                break;
            }
            const qsizetype open = unfinishedUtf8(chunk);
            held = chunk.right(open);
            chunk.chop(open);
            csv.feed(QString::fromUtf8(chunk));
        }
        if (!inOrder)
            return false;
        // finish may hand on a last row without a line end, and that row can be out of order too,
        // hence the second test.
        csv.finish();
        if (!inOrder)
            return false;
    }
    // Covers the new rows that sort after the last old one, and all of them when there is no
    // existing manifest.
    freshBefore(nullptr);
    flush(true);
    return true;
}

} // namespace mediaexport

#pragma once
// Planning a bulk export of wall items: where each file goes on disk, which files
// are already there, how the download keys are cut into ticket-sized batches, and
// the manifest "清单.csv" that goes with every export folder. Nothing here touches
// the disk or the network; the caller passes the existence test in.
//
// Every name that comes from service data (cat names, item and ticket names, save
// suggestions) goes through `safeFileName` or `exportFolderName`, so a path built
// from them never leaves its folder.

#include "shared/core/text/file_names.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
#include <optional>

struct ExportPlanEntry {
    MediaWallItem item;
    QString fileName;
    QString relPath; // below the cat's folder, "/" between month folder and name
    qint64 bytes = 0;
    bool exact = false;
};

struct ExportSplit {
    QList<ExportPlanEntry> toFetch;
    QList<ExportPlanEntry> skipped;
};

struct ExportSizeSummary {
    qint64 raw = 0;
    qint64 lite = 0;
    bool exact = true;
};

struct ManifestRow {
    QString file;
    QString date;
    QString day;
    QString recordType;
    QString weight;
    QString note;
    QString link;

    static ManifestRow fromCells(const QStringList &cells);
    QStringList cells() const;
    bool operator==(const ManifestRow &) const = default;
};

namespace mediaexport {

// The caps of the shared file-name rule (shared/core/text/file_names.h).
inline constexpr int kMaxNameLength = filenames::kMaxLength;
inline constexpr int kMaxNameBytes = filenames::kMaxBytes;
inline constexpr int kMaxTicketEntries = 1000;

QList<ExportPlanEntry> planExport(const QList<MediaWallItem> &items, bool byMonth, const QString &catName, bool raw);
ExportSplit splitExisting(const QList<ExportPlanEntry> &entries, const std::function<bool(const QString &)> &exists,
                          bool overwrite);

// Batches of at most 1000 elements and, with a known maximum, at most 85 % of it
// in bytes; an element larger than that travels alone.
template <typename T, typename Size>
QList<QList<T>> chunkForTickets(const QList<T> &elements, Size &&sizeOf, qint64 ticketMax)
{
    QList<QList<T>> out;
    if (elements.isEmpty())
        return out;
    const qint64 budget = ticketMax >= 1 ? qint64(double(ticketMax) * 0.85) : 0;
    constexpr qint64 cap = qint64(1) << 62;
    QList<T> batch;
    qint64 sum = 0;
    for (const T &e : elements) {
        qint64 size = qint64(sizeOf(e));
        size = size < 0 ? 0 : (size > cap ? cap : size);
        const bool overBudget = budget > 0 && !batch.isEmpty() && sum + size > budget;
        if (overBudget || batch.size() >= kMaxTicketEntries) {
            out.append(batch);
            batch.clear();
            sum = 0;
        }
        batch.append(e);
        sum += size;
    }
    if (!batch.isEmpty())
        out.append(batch);
    return out;
}

QString two(int n);
QString monthFolderOf(const std::optional<QDate> &day);
QString dayTextOf(const std::optional<QDate> &day);

// The shared file-name rule (`filenames::safeFolderName`) for a folder; "cat" when
// nothing is left.
QString exportFolderName(const QString &name);
// The same rule for a file name (`filenames::safeFileName`), which also keeps (or gains) a media extension:
// when the name has none, the extension of `url` (when it is a media one) or
// "jpg"/"mp4" is added. The length cap keeps the extension.
QString safeFileName(const QString &name, const QString &url = {}, bool isVideo = false);
bool isMediaExtension(const QString &ext);
QString exportFileName(const MediaWallItem &item, const QString &catName, bool raw);
QString extensionOfUrl(const QString &url, bool isVideo);
// Folder and relative path joined with the platform's separator.
QString joinExportPath(const QString &folder, const QString &relPath);
// `name` with "_2", "_3"... before its extension, the first one `taken` refuses.
QString uniqueName(const QString &name, const std::function<bool(const QString &)> &taken);

QString photoVideoText(const QList<MediaWallItem> &items);
ExportSizeSummary sumBytes(const QList<MediaWallItem> &items);

bool looksLikeFormula(const QString &text);
QString csvCell(const QString &text);
// The cell's text as written before `csvCell`'s formula guard.
QString uncsvCell(const QString &cell);
QString encodeManifest(const QList<ManifestRow> &rows);
QList<QStringList> parseCsv(const QString &text);
QList<ManifestRow> decodeManifest(const QString &text);
QString mergeManifest(const std::optional<QString> &existing, const QList<ManifestRow> &rows);

// The rows of a CSV text given in pieces of any size (a quote or a line end split between two
// pieces included), each handed on as soon as it ends: `parseCsv` without the whole text.
class CsvRows {
public:
    explicit CsvRows(std::function<void(QStringList &&)> onRow) : m_onRow(std::move(onRow)) {}
    void feed(QStringView piece);
    void finish();

private:
    void endRow();
    std::function<void(QStringList &&)> m_onRow;
    QStringList m_row;
    QString m_cell;
    bool m_started = false, m_quoted = false, m_quoteSeen = false, m_crSeen = false;
};

// `mergeManifest` as a stream: the existing manifest read from `existing` (null: none) a piece at a
// time and the merged text handed to `write` in UTF-8 as it is made, so a manifest of any size
// costs about the new rows' memory. That holds for a manifest as the program writes it (rows in
// order, each file once); on any other (edited by hand) it stops and returns false, having
// written part of it, and the caller merges the whole text instead. A read error throws.
bool mergeManifestStream(QIODevice *existing, const QList<ManifestRow> &rows,
                         const std::function<void(const QByteArray &)> &write);

inline const QString kManifestName = QStringLiteral("清单.csv");

} // namespace mediaexport

/*
 * Cuts a document down to the permitted film length and number of clips, changing it in place and
 * returning what was cut. It first finds how many clips stay, then repairs what pointed at the
 * others: stickers, captions, voice lines and the cover. The clips to be dropped are recorded
 * before removal, because the repairs compare ids and assets of both groups.
 */
#include "shared/core/gv4/edit/gv_limits.h"

#include "shared/core/gv4/edit/gv_ops_support.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

GvLimitCut gvKeepWithinLimits(GvDoc &doc)
{
    using namespace gvops;
    GvLimitCut cut;
    cut.clipsBefore = int(std::min<qsizetype>(doc.clips.size(), std::numeric_limits<int>::max()));
    const qint64 room = kMaxFilmMs - (doc.endCard.visible() ? doc.endCard.dur : 0);
    qsizetype keep = std::min<qsizetype>(doc.clips.size(), kMaxClips);
    qint64 sum = 0;
    for (qsizetype i = 0; i < keep; ++i) {
        const qint64 dur = doc.clips.at(i).dur;
        if (sum + dur <= room) {
            sum += dur;
            continue;
        }
        // With room for 10000 and clips of 4000, the third is shortened to 2000 if that is not
        // below the minimum, and dropped otherwise. The first clip always stays, at the minimum
        // length if need be, so the film does not end up empty. Overlaps of transitions are not
        // counted.
        if (room - sum >= kMinClipMs || i == 0) {
            doc.clips[i].dur = std::max(room - sum, kMinClipMs);
            cut.lastShortened = true;
            keep = i + 1;
        } else {
            keep = i;
        }
        break;
    }
    if (keep == doc.clips.size())
        return cut;
    cut.clipsDropped = int(doc.clips.size() - keep);

    QSet<QString> droppedIds, droppedAssets, keptIds, keptAssets;
    QHash<QString, qsizetype> keptAt;
    for (qsizetype i = 0; i < doc.clips.size(); ++i) {
        const GvClip &c = doc.clips.at(i);
        if (i < keep) {
            keptIds.insert(c.id);
            keptAssets.insert(c.asset);
            if (!keptAt.contains(c.id))
                keptAt.insert(c.id, i);
        } else {
            droppedIds.insert(c.id);
            droppedAssets.insert(c.asset);
        }
    }
    const QString lastKept = doc.clips.at(keep - 1).id;

    // A range that reached past the cut ends at the last clip kept; one that lay
    // wholly past it goes, and its sticker with it, as removing its clips would do.
    for (GvSticker &s : doc.stickers) {
        if (!s.range)
            continue;
        // With three of five clips kept, a range from the second to the fifth ends at the third.
        // Ids found in neither group leave the range alone. Both references point into the range
        // and are invalid once it is reset.
        const QString &a = s.range->at(0), &b = s.range->at(1);
        const bool aKept = keptAt.contains(a), bKept = keptAt.contains(b);
        if (aKept && bKept)
            continue;
        const bool aGone = !aKept && droppedIds.contains(a), bGone = !bKept && droppedIds.contains(b);
        if (aGone && bGone) {
            s.range.reset();
            s.on = false;
        } else if (aGone && bKept) {
            s.range = QStringList{b, lastKept};
        } else if (bGone && aKept) {
            s.range = QStringList{a, lastKept};
        }
    }
    doc.clips.remove(keep, doc.clips.size() - keep);
    // An id that also occurs among the kept clips saves its captions.
    doc.texts.removeIf([&](const GvText &t) {
        return t.isCaption() && t.clip && droppedIds.contains(*t.clip) && !keptIds.contains(*t.clip);
    });
    // Must follow the removal of captions, which is what leaves lines without a text.
    dropOrphanLines(doc);
    // The cover keeps its asset when a remaining clip still uses it.
    if (doc.cover && doc.cover->asset && droppedAssets.contains(*doc.cover->asset) &&
        !keptAssets.contains(*doc.cover->asset)) {
        doc.cover->asset.reset();
        doc.cover->at = 0;
    }
    return cut;
}

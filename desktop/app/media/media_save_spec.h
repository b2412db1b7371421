#pragma once
// What a viewer needs to offer "另存为": the cat the items belong to and, per
// item, its media key and its file name, parallel to the addresses it shows.
// A missing entry reads as none.

#include <QList>
#include <QString>
#include <optional>

struct MediaSaveSpec {
    std::optional<qint64> catId;
    QString catName;
    QList<std::optional<QString>> keys;
    QList<std::optional<QString>> names;

    std::optional<QString> keyAt(qsizetype i) const { return i >= 0 && i < keys.size() ? keys.at(i) : std::nullopt; }
    std::optional<QString> nameAt(qsizetype i) const { return i >= 0 && i < names.size() ? names.at(i) : std::nullopt; }
    // Narrowed to the given items, in that order; without a cat the keys are dropped.
    MediaSaveSpec pick(const QList<int> &indices) const
    {
        MediaSaveSpec out;
        const bool cat = catId && *catId > 0;
        if (cat) {
            out.catId = catId;
            out.catName = catName;
        }
        for (const int i : indices) {
            if (cat)
                out.keys.append(keyAt(i));
            out.names.append(nameAt(i));
        }
        return out;
    }
};

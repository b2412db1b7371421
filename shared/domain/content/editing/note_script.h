#pragma once
// The picture note's script as the note workbench holds it, and its rules.
//
// A save writes exactly nine keys in one order ("titles", "title", "body",
// "tags", "image_plan", "images", "cover", "keywords_used", "pack_url"), the
// last only once a pick-up page was made. "titles", "image_plan" and
// "keywords_used" go back as loaded; "cover" keeps every key it was loaded with
// and only "photo", "style" and "url" change here. Other keys of the stored
// script are not sent back. Reading is tolerant: a value of another kind reads
// as empty.

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QStringList>
#include <optional>

struct NoteScript {
    QStringList titles;
    QString title;
    QString body;
    QStringList tags;
    ojson::List imagePlan; // maps
    QStringList images;
    ojson::Map cover;
    QStringList keywordsUsed;
    std::optional<QString> packUrl;

    static NoteScript read(const ojson::Map &script, const QString &topicTitle);
    // The save body; the title is trimmed here, the body kept as typed.
    ojson::Map build() const;

    QString coverPhoto() const;
    // The cover "style", "meng" while it has none.
    QString coverStyle() const;
    // The composed cover's address, empty when there is none.
    QString coverUrl() const;

    // A tag typed in the tag dialog: trimmed, every "#" removed; nothing when that
    // leaves nothing or the tag is there already.
    std::optional<QString> newTag(const QString &typed) const;
    // What the cover composition sends as "keywords": the keywords used, else the
    // tags without "#", the first four.
    QStringList composeKeywords() const;
    // The pack's pictures: the composed cover (an uncomposed photo is not sent),
    // then the gallery in order.
    QStringList packImages() const;
    // The text "复制文案" puts on the clipboard.
    QString copyText() const;
    // A tag as shown and copied: "#" in front unless it has one.
    static QString hashTag(const QString &tag);
};

namespace note {

struct CoverStyle {
    QString key;
    QString label;
};
const QList<CoverStyle> &coverStyles();

} // namespace note

/*
 * Turns a stored note script into typed fields and back, and derives from those fields what the
 * cover, the pack and the clipboard need. `read` fills the fields, callers edit them, and `build`
 * writes them out again. Missing or null values become empty texts or lists on the way in.
 */
#include "shared/domain/content/editing/note_script.h"

#include "shared/core/text/text.h"

namespace {

QString noteText(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

QStringList noteTexts(const ojson::Value &v)
{
    QStringList out;
    for (const ojson::Value &e : v.toList())
        out << noteText(e);
    return out;
}

ojson::List noteList(const QStringList &texts)
{
    ojson::List out;
    for (const QString &s : texts)
        out.append(s);
    return out;
}

QString withoutHashes(QString s)
{
    return s.remove(u'#');
}

} // namespace

NoteScript NoteScript::read(const ojson::Map &script, const QString &topicTitle)
{
    NoteScript n;
    n.titles = noteTexts(script.value(QStringLiteral("titles")));
    n.tags = noteTexts(script.value(QStringLiteral("tags")));
    n.images = noteTexts(script.value(QStringLiteral("images")));
    n.keywordsUsed = noteTexts(script.value(QStringLiteral("keywords_used")));
    // Elements that are not maps are dropped here, so `build` does not write them back.
    for (const ojson::Value &e : script.value(QStringLiteral("image_plan")).toList())
        if (e.isMap())
            n.imagePlan.append(e);
    n.cover = script.value(QStringLiteral("cover")).toMap();
    // A missing or null key leaves `packUrl` unset, and that is what makes `build` omit the key.
    const ojson::Value pack = script.value(QStringLiteral("pack_url"));
    if (!pack.isNull())
        n.packUrl = noteText(pack);
    // A stored title wins even when it is empty. Only a missing or null one falls back to the
    // first of `titles`, then to the topic's title.
    const ojson::Value title = script.value(QStringLiteral("title"));
    if (!title.isNull())
        n.title = noteText(title);
    else if (!n.titles.isEmpty())
        n.title = n.titles.first();
    else
        n.title = topicTitle;
    n.body = noteText(script.value(QStringLiteral("body")));
    return n;
}

ojson::Map NoteScript::build() const
{
    // The map keeps insertion order, so the order of these inserts is the order of the saved keys.
    ojson::Map m;
    m.insert(QStringLiteral("titles"), noteList(titles));
    m.insert(QStringLiteral("title"), text::trim(title));
    m.insert(QStringLiteral("body"), body);
    m.insert(QStringLiteral("tags"), noteList(tags));
    m.insert(QStringLiteral("image_plan"), imagePlan);
    m.insert(QStringLiteral("images"), noteList(images));
    m.insert(QStringLiteral("cover"), cover);
    m.insert(QStringLiteral("keywords_used"), noteList(keywordsUsed));
    if (packUrl)
        m.insert(QStringLiteral("pack_url"), *packUrl);
    return m;
}

QString NoteScript::coverPhoto() const
{
    return noteText(cover.value(QStringLiteral("photo")));
}

QString NoteScript::coverStyle() const
{
    const ojson::Value s = cover.value(QStringLiteral("style"));
    return s.isNull() ? QStringLiteral("meng") : noteText(s);
}

QString NoteScript::coverUrl() const
{
    // Only a text counts as an address; a number is not turned into one, as `coverPhoto` would do.
    const ojson::Value u = cover.value(QStringLiteral("url"));
    return u.isString() ? u.toString() : QString();
}

std::optional<QString> NoteScript::newTag(const QString &typed) const
{
    // Hashes go from inside the tag too: "#a#b" becomes "ab".
    const QString tag = withoutHashes(text::trim(typed));
    if (tag.isEmpty() || tags.contains(tag))
        return std::nullopt;
    return tag;
}

QStringList NoteScript::composeKeywords() const
{
    QStringList words = keywordsUsed;
    // Tags step in only when no keyword was used; the two lists are never mixed.
    if (words.isEmpty())
        for (const QString &t : tags)
            words << withoutHashes(t);
    return words.mid(0, 4);
}

QStringList NoteScript::packImages() const
{
    QStringList out;
    // The kind check keeps a missing address from adding an empty first picture.
    const ojson::Value url = cover.value(QStringLiteral("url"));
    if (url.isString())
        out << url.toString();
    out << images;
    return out;
}

QString NoteScript::hashTag(const QString &tag)
{
    return tag.startsWith(u'#') ? tag : u'#' + tag;
}

QString NoteScript::copyText() const
{
    QStringList hashed;
    for (const QString &t : tags)
        hashed << hashTag(t);
    // The empty entries make the blank lines between title, body and tags. The outer trim removes
    // those left over at either end, so a note without tags ends with its body.
    const QStringList lines{text::trim(title), QString(), text::trim(body), QString(), hashed.join(u' ')};
    return text::trim(lines.join(u'\n'));
}

namespace note {

const QList<CoverStyle> &coverStyles()
{
    static const QList<CoverStyle> styles{
        {QStringLiteral("meng"), QStringLiteral("萌系跳金")},
        {QStringLiteral("pro"), QStringLiteral("专业底条")},
        {QStringLiteral("premium"), QStringLiteral("高冷极简")},
        {QStringLiteral("warm"), QStringLiteral("温柔暖调")},
    };
    return styles;
}

} // namespace note

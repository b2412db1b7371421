/*
 * Reads a category page answer into a CatDoc and builds the body of a write from it. CatDoc::parse
 * fills the parts once, with built-in entries and colours when there is no "category" key, and the
 * methods interpret the stored header and style on each call. catDocBody then lays a CatDocChange
 * over the document: category and colours go out in every body, while style, hidden total and
 * header are added only under conditions.
 */
#include "shared/domain/storefront/settings/cat_doc.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace storefront {

namespace {

ojson::Map entry(const QString &title, ojson::Map query, const QString &button)
{
    return ojson::Map{{QStringLiteral("title"), title},
                      {QStringLiteral("thumb"), nullptr},
                      {QStringLiteral("banners"), nullptr},
                      {QStringLiteral("banner"), ojson::Map()},
                      {QStringLiteral("query"), std::move(query)},
                      {QStringLiteral("btn"), ojson::Map{{QStringLiteral("text"), button}}}};
}

ojson::Map hex(const QString &color)
{
    return ojson::Map{{QStringLiteral("hex"), color}};
}

// A map as it stands; anything else is an empty map of its own.
ojson::Map mapOf(const ojson::Value &v)
{
    return v.isMap() ? v.toMap() : ojson::Map();
}

ojson::List mapElements(const ojson::Value &v)
{
    ojson::List out;
    for (const ojson::Value &e : v.toList()) {
        if (e.isMap())
            out.append(e);
    }
    return out;
}

} // namespace

ojson::List defaultCategoryList()
{
    const QString wait = QStringLiteral("待结缘");
    const QString look = QStringLiteral("立即查看");
    // The query's "category" is a number in the first four entries and a text in the last, so code
    // that reads it must allow for both.
    return ojson::List{
        entry(QStringLiteral("待售区"), ojson::Map{{QStringLiteral("category"), 1}}, wait),
        entry(QStringLiteral("成长区"), ojson::Map{{QStringLiteral("category"), 0}}, wait),
        entry(QStringLiteral("种公区"), ojson::Map{{QStringLiteral("category"), 2}, {QStringLiteral("sex"), 1}}, look),
        entry(QStringLiteral("种母区"), ojson::Map{{QStringLiteral("category"), 2}, {QStringLiteral("sex"), 2}}, look),
        entry(QStringLiteral("展示区"), ojson::Map{{QStringLiteral("category"), QStringLiteral("3, 5")}}, look),
    };
}

ojson::Map defaultCategoryColors()
{
    return ojson::Map{{QStringLiteral("background"), hex(QStringLiteral("#007aff"))},
                      {QStringLiteral("text"), hex(QStringLiteral("#333"))},
                      {QStringLiteral("activeText"), hex(QStringLiteral("#fff"))}};
}

CatDoc CatDoc::parse(const ojson::Map &answer)
{
    CatDoc d;
    // The key alone decides: a category that is null or an empty list still counts as stored and
    // is not replaced by the built-in entries.
    d.m_hasCategory = answer.contains(QStringLiteral("category"));
    ojson::Value header = answer.value(QStringLiteral("header_config"));
    if (header.isString()) {
        // The header may come as JSON text. A text that does not decode becomes null, and mapOf
        // turns that into an empty header.
        const std::optional<ojson::Value> decoded = ojson::read(header.toString().toUtf8());
        header = decoded.value_or(ojson::Value());
    }
    d.m_header = mapOf(header);
    if (d.m_hasCategory) {
        d.m_category = mapElements(answer.value(QStringLiteral("category")));
        const ojson::Value color = answer.value(QStringLiteral("color"));
        d.m_color = color.isNull() ? ojson::Value(ojson::Map()) : color;
    } else {
        d.m_category = defaultCategoryList();
        d.m_color = defaultCategoryColors();
    }
    const ojson::Value style = answer.value(QStringLiteral("style_type"));
    // Kept as the raw text; style() narrows it to one of two words.
    if (!style.isNull())
        d.m_styleType = ojson::textForm(style);
    // The text "1" and the number 1.9 both give 1; a value that does not read as a number leaves
    // the total at 0.
    const std::optional<double> hidden = toReal(answer.value(QStringLiteral("is_hidden_total")));
    if (hidden && std::isfinite(*hidden))
        d.m_hiddenTotal = qint64(std::trunc(*hidden));
    return d;
}

QString CatDoc::style() const
{
    return m_styleType == QStringLiteral("list") ? QStringLiteral("list") : QStringLiteral("card");
}

bool CatDoc::subNavExplicit() const
{
    const ojson::Value v = m_header.value(QStringLiteral("sub_nav"));
    return v.isString() && (v.toString() == u"top" || v.toString() == u"side");
}

QString CatDoc::subNav() const
{
    if (subNavExplicit())
        return m_header.value(QStringLiteral("sub_nav")).toString();
    const ojson::Value layout = m_header.value(QStringLiteral("layout"));
    return layout.isString() && layout.toString() == u"masthead" ? QStringLiteral("top") : QStringLiteral("side");
}

ojson::Map CatDoc::band() const
{
    return mapOf(m_header.value(QStringLiteral("band")));
}

bool CatDoc::bandOn(const QString &name) const
{
    const ojson::Value v = band().value(name);
    // A null or a 0 under the name counts as on.
    return !(v.isBool() && !v.toBool());
}

QByteArray CatDoc::categoryKey() const
{
    return ojson::write(m_category);
}

QString CatDoc::detailHero() const
{
    const ojson::Value v = m_header.value(QStringLiteral("detail_hero"));
    return v.isString() && v.toString() == u"photo_first" ? QStringLiteral("photo_first")
                                                           : QStringLiteral("video_first");
}

ojson::Map catDocBody(const CatDoc &doc, const CatDocChange &change)
{
    ojson::Map body;
    // For a document without a stored category this sends the built-in entries, so the first write
    // stores them whichever part it changes.
    body.insert(QStringLiteral("category"),
                QString::fromUtf8(ojson::write(change.category ? *change.category : doc.category())));
    body.insert(QStringLiteral("color"), QString::fromUtf8(ojson::write(doc.color())));
    // A stored document with no style change sends no style; one not yet stored gets "card".
    if (change.styleType)
        body.insert(QStringLiteral("style_type"), *change.styleType);
    else if (!doc.hasCategory())
        body.insert(QStringLiteral("style_type"), QStringLiteral("card"));
    if (change.hiddenTotal)
        body.insert(QStringLiteral("is_hidden_total"), *change.hiddenTotal);
    // The change gets a deep copy, so editing nested maps in it leaves doc as it was. With no
    // header change the key is left out of the body.
    if (change.header)
        body.insert(QStringLiteral("header_config"), change.header(ojson::deepCopy(doc.header()).toMap()));
    return body;
}

} // namespace storefront

#pragma once
// The buyer's category page as one document per merchant: the first-level
// category entries, the page colours, the list style, whether the total count
// is hidden, and the header configuration (which also carries the cat detail
// page's hero order).
//
// The document is read from the answer's bytes as order-keeping values, so an
// entry's keys and number forms go back as they came. A document the service
// has never stored (no "category" key) reads as the built-in five entries and
// colours; the first write of any part then stores them too, with the style
// "card". A writer reads the document afresh, changes one part and sends the
// category list and colours with it, so changes made elsewhere meanwhile stay.

#include "shared/core/json/ordered_value.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace storefront {

// The five entries the category page offers before it is first saved (a new copy each call).
ojson::List defaultCategoryList();
// The colours of a category page never saved (a new copy each call).
ojson::Map defaultCategoryColors();

class CatDoc {
public:
    // From the service's map (the answer's "data"); never fails.
    static CatDoc parse(const ojson::Map &answer);

    bool hasCategory() const { return m_hasCategory; }
    const ojson::List &category() const { return m_category; }
    const ojson::Value &color() const { return m_color; }
    const std::optional<QString> &styleType() const { return m_styleType; }
    qint64 hiddenTotal() const { return m_hiddenTotal; }
    const ojson::Map &header() const { return m_header; }

    // "list" or "card".
    QString style() const;
    // "top" or "side": the stored "sub_nav", else "top" under the "masthead" layout.
    QString subNav() const;
    bool subNavExplicit() const;
    ojson::Map band() const;
    // False only when the band holds false under `name`.
    bool bandOn(const QString &name) const;
    // The category list's JSON text: equal texts, equal lists.
    QByteArray categoryKey() const;
    // "photo_first" or "video_first".
    QString detailHero() const;

private:
    CatDoc() = default;
    bool m_hasCategory = false;
    ojson::List m_category;
    ojson::Value m_color;
    std::optional<QString> m_styleType;
    qint64 m_hiddenTotal = 0;
    ojson::Map m_header;
};

// What one write changes; the parts left empty go back as they were read.
struct CatDocChange {
    std::optional<ojson::List> category;
    // Changes the deep copy of the header it is given and returns it.
    std::function<ojson::Map(ojson::Map)> header;
    std::optional<ojson::Value> hiddenTotal;
    std::optional<QString> styleType;
};

// The body of the write, in the service's key order: "category" and "color" as
// JSON text, "header_config" as an object.
ojson::Map catDocBody(const CatDoc &doc, const CatDocChange &change);

} // namespace storefront

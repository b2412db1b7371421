/*
 * Turns the loosely typed settings of the basic modules into finished view records, and writes
 * those records out as ordered maps. Each resolver takes the module as an object, reads texts,
 * colours and images through the shared readers, fills in defaults for numbers and choices, and
 * decides whether the module counts as empty. An empty record is still filled in and written in
 * full, so a caller has to look at the flag itself. The resolvers depend only on their arguments
 * and can run in any order.
 */
#include "shared/domain/storefront/modules/decor_basic.h"

#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace storefront {

namespace decor_basic_impl {

// The numbers of the records in this file are written through this one helper, so they all take
// the same form in the output.
ojson::Value n(double d)
{
    return _asJsNum(d);
}

ojson::List boxes(const QList<HotspotBox> &list)
{
    ojson::List l;
    for (const HotspotBox &b : list)
        l.append(b.toJson());
    return l;
}

ojson::List slides(const QList<SwiperSlide> &list)
{
    ojson::List l;
    for (const SwiperSlide &s : list)
        l.append(s.toJson());
    return l;
}

// The setting when it is exactly one of `allowed`, else `fallback`.
QString oneOf(const ojson::Map &o, const QString &key, std::initializer_list<const char16_t *> allowed,
              const QString &fallback)
{
    const ojson::Value v = o.value(key);
    // A value that is not a string is never converted, and the match is case-sensitive: "Left"
    // gives the fallback just as a missing setting does.
    if (v.isString())
        for (const char16_t *a : allowed)
            if (v.toString() == QStringView(a))
                return v.toString();
    return fallback;
}

double numAt(const ojson::Map &o, const QString &key, double fallback)
{
    return _numOr(o.value(key), fallback);
}

// Only a real boolean true switches a setting on; 1 or the text "true" leaves it off.
bool exactlyTrue(const ojson::Value &v)
{
    return v.isBool() && v.toBool();
}

} // namespace decor_basic_impl

ojson::Map BasicMargin::toJson() const
{
    using decor_basic_impl::n;
    return {{u"top"_qs, n(top)}, {u"bottom"_qs, n(bottom)}, {u"side"_qs, n(side)}};
}

ojson::Map TitleView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"empty"_qs, empty},         {u"header"_qs, header.toJson()}, {u"line"_qs, line},
            {u"fontColor"_qs, fontColor}, {u"inset"_qs, n(inset)},         {u"margin"_qs, margin.toJson()}};
}

ojson::Map TextView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"empty"_qs, empty}, {u"content"_qs, content}, {u"textAlign"_qs, textAlign},
            {u"inset"_qs, n(inset)}, {u"margin"_qs, margin.toJson()}};
}

ojson::Map PhotoView::toJson() const
{
    return {{u"empty"_qs, empty}, {u"image"_qs, image}, {u"hotspots"_qs, decor_basic_impl::boxes(hotspots)}};
}

ojson::Map SwiperSlide::toJson() const
{
    return {{u"image"_qs, image}, {u"hotspots"_qs, decor_basic_impl::boxes(hotspots)}};
}

ojson::Map SwiperView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"empty"_qs, empty},
            {u"slides"_qs, decor_basic_impl::slides(slides)},
            {u"allSlides"_qs, decor_basic_impl::slides(allSlides)},
            {u"indicator"_qs, indicator},
            {u"activeColor"_qs, activeColor},
            {u"indicatorBackground"_qs, indicatorBackground},
            {u"inset"_qs, inset},
            {u"insetSpace"_qs, n(insetSpace)},
            {u"radius"_qs, n(radius)}};
}

ojson::Map BannerView::toJson() const
{
    return {{u"empty"_qs, empty},           {u"layout"_qs, layout},         {u"image"_qs, image},
            {u"title"_qs, title},           {u"description"_qs, description}, {u"buttonText"_qs, buttonText},
            {u"background"_qs, background}, {u"margin"_qs, margin.toJson()}};
}

ojson::Map VideoView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"empty"_qs, empty},           {u"video"_qs, video}, {u"poster"_qs, poster},
            {u"header"_qs, header.toJson()}, {u"inset"_qs, inset}, {u"insetSpace"_qs, n(insetSpace)}};
}

ojson::Map ButtonView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"empty"_qs, empty},         {u"text"_qs, text},   {u"variant"_qs, variant},
            {u"radius"_qs, n(radius)},    {u"fit"_qs, fit},     {u"background"_qs, background},
            {u"color"_qs, color},         {u"borderColor"_qs, borderColor}, {u"margin"_qs, margin.toJson()}};
}

ojson::Map SeparatorView::toJson() const
{
    using decor_basic_impl::n;
    return {{u"style"_qs, style},           {u"color"_qs, color},           {u"width"_qs, n(width)},
            {u"height"_qs, n(height)},      {u"spaceAbove"_qs, n(spaceAbove)}, {u"spaceBelow"_qs, n(spaceBelow)},
            {u"inset"_qs, n(inset)}};
}

// Works on a copy, so the header passed in keeps its own title.
ModuleHeader headerWithTitle(const ModuleHeader &header, const QString &title)
{
    ModuleHeader h = header;
    h.title = title;
    return h;
}

TitleView resolveTitleView(const ojson::Value &module)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    TitleView v;
    const ModuleHeader header = resolveModuleHeader(o, u"title"_qs);
    // The title is read in two steps: the header reader finds it, then it is wrapped in a one-key
    // map so that basicText can apply its own rules to it. The header is afterwards given this
    // final title, so the header and the empty flag agree.
    const QString title =
        basicText(ojson::Map{{u"title"_qs, header.title}}, u"title"_qs, u"title"_qs);
    v.empty = title.isEmpty();
    v.header = headerWithTitle(header, title);
    const ojson::Value line = _mapOf(o.value(u"header"_qs)).value(u"line"_qs);
    // The line is drawn unless the setting is exactly false; a missing setting, null or 0 keeps
    // it.
    v.line = !(line.isBool() && !line.toBool());
    v.fontColor = basicColor(o, u"title"_qs, u"fontColor"_qs);
    v.inset = numAt(o, u"inset"_qs, 16);
    // The side margin is 0 because the space at the sides is carried by the inset.
    v.margin = {numAt(o, u"topMargin"_qs, 16), numAt(o, u"bottomMargin"_qs, 8), 0};
    return v;
}

TextView resolveTextView(const ojson::Value &module)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    TextView v;
    const QString content = basicText(o, u"text"_qs, u"content"_qs);
    v.empty = content.isEmpty();
    // The flag is settled from the filtered text first. When that is empty the stored text is
    // still passed on, so a record can be marked empty and have content at the same time.
    v.content = v.empty ? toText(o.value(u"content"_qs)) : content;
    v.textAlign = decor_basic_impl::oneOf(o, u"textAlign"_qs, {u"left", u"center", u"right", u"justify"}, u"left"_qs);
    v.inset = numAt(o, u"inset"_qs, 24);
    v.margin = {numAt(o, u"topMargin"_qs, 8), numAt(o, u"bottomMargin"_qs, 8), 0};
    return v;
}

PhotoView resolvePhotoView(const ojson::Value &module)
{
    const ojson::Map o = _asObject(module);
    PhotoView v;
    v.image = _realImage(o.value(u"pics"_qs));
    v.empty = v.image.isEmpty();
    // Hotspots are resolved even when there is no image, so their presence does not mean that the
    // photo can be shown.
    v.hotspots = resolveHotspotBoxes(o.value(u"heatmapEnabled"_qs), o.value(u"heatmapAreas"_qs));
    return v;
}

// The slides come from a separate value and the appearance settings from the module. If the items
// are not a list, both slide lists stay empty and the record is marked empty.
SwiperView resolveSwiperView(const ojson::Value &module, const ojson::Value &items)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    SwiperView v;
    if (items.isList()) {
        for (const ojson::Value &item : items.toList()) {
            SwiperSlide slide;
            if (item.isMap()) {
                const ojson::Map m = item.toMap();
                slide.hotspots = resolveHotspotBoxes(m.value(u"heatmapEnabled"_qs), m.value(u"heatmapAreas"_qs));
                // The presence of the url key decides, not its content: image is read only when
                // the item has no url key.
                slide.image = _realImage(m.contains(u"url"_qs) ? m.value(u"url"_qs) : m.value(u"image"_qs));
            }
            // Each item adds one entry here, even one that is not a map, so positions match those
            // in the items list. With three items of which the second has no image, allSlides
            // holds three entries and slides two.
            v.allSlides << slide;
            if (!slide.image.isEmpty())
                v.slides << slide;
        }
    }
    v.empty = v.slides.isEmpty();
    v.inset = decor_basic_impl::exactlyTrue(o.value(u"inset"_qs));
    v.insetSpace = v.inset ? 16 : 0;
    if (v.inset) {
        v.radius = numAt(o, u"radius"_qs, 12);
        // An inset swiper has rounded corners even when the stored radius is 0, which becomes 12.
        // A swiper that is not inset keeps its 0.
        if (v.radius == 0)
            v.radius = 12;
    } else {
        v.radius = numAt(o, u"radius"_qs, 0);
    }
    v.indicator = decor_basic_impl::oneOf(o, u"indicator"_qs, {u"line", u"dot", u"count", u"none"}, u"line"_qs);
    v.activeColor = basicColor(o, u"swiper"_qs, u"activeColor"_qs);
    v.indicatorBackground = basicColor(o, u"swiper"_qs, u"indicatorBackground"_qs);
    return v;
}

BannerView resolveBannerView(const ojson::Value &module)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    BannerView v;
    v.image = _realImage(o.value(u"image"_qs));
    v.title = basicText(o, u"banner"_qs, u"title"_qs);
    v.description = basicText(o, u"banner"_qs, u"description"_qs);
    // The button text is read only for a button that has a link. A banner with nothing but an
    // unlinked button therefore counts as empty.
    if (_linked(_mapOf(o.value(u"button"_qs))))
        v.buttonText = basicText(o, u"banner"_qs, u"button.text"_qs);
    v.empty = v.image.isEmpty() && v.title.isEmpty() && v.description.isEmpty() && v.buttonText.isEmpty();
    const ojson::Value layout = o.value(u"layout"_qs);
    v.layout = layout.isString() && layout.toString() == u"top" ? u"top"_qs : u"side"_qs;
    v.background = basicColor(o, u"banner"_qs, u"background"_qs);
    // The side margin has a floor of 12: a stored 4 becomes 12, a stored 20 stays, and a missing
    // value gives 16. Top and bottom have no floor.
    v.margin = {numAt(o, u"topMargin"_qs, 10), numAt(o, u"bottomMargin"_qs, 10),
                std::max(numAt(o, u"hMargin"_qs, 16), 12.0)};
    return v;
}

VideoView resolveVideoView(const ojson::Value &module)
{
    const ojson::Map o = _asObject(module);
    VideoView v;
    v.video = imageUrlOf(o.value(u"video"_qs));
    v.empty = v.video.isEmpty();
    v.poster = _realImage(o.value(u"preview"_qs));
    // The thumb is used only when preview gives no usable image; with neither, the poster stays
    // empty and the video can still be shown.
    if (v.poster.isEmpty())
        v.poster = _realImage(o.value(u"thumb"_qs));
    v.header = resolveModuleHeader(o, u"video"_qs);
    v.inset = decor_basic_impl::exactlyTrue(o.value(u"inset"_qs));
    v.insetSpace = v.inset ? 12 : 0;
    return v;
}

ButtonView resolveButtonView(const ojson::Value &module)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    ButtonView v;
    const ojson::Map button = _mapOf(o.value(u"button"_qs));
    v.text = toText(button.value(u"text"_qs));
    // The text counts as a sample when something is stored but basicText returns nothing for it.
    // The stored text is kept in the record either way.
    const bool sample = !v.text.isEmpty() && basicText(o, u"button"_qs, u"button.text"_qs).isEmpty();
    // A sample text makes the button empty only while it has no link; once linked, the button is
    // shown with that text. A button without text is empty even when linked.
    v.empty = v.text.isEmpty() || (sample && !_linked(button));
    v.variant = decor_basic_impl::oneOf(o, u"variant"_qs, {u"solid", u"outline", u"text"}, u"solid"_qs);
    const QString shape = decor_basic_impl::oneOf(o, u"shape"_qs, {u"square", u"small", u"pill"}, u"small"_qs);
    v.radius = shape == u"square" ? 0 : shape == u"pill" ? 999 : 8;
    v.fit = decor_basic_impl::oneOf(o, u"fit"_qs, {u"full", u"center"}, u"full"_qs);
    const QString fill = basicColor(o, u"button"_qs, u"background"_qs);
    const QString label = basicColor(o, u"button"_qs, u"color"_qs);
    // On a solid button the label colour is chosen in steps: the resolved colour, then, if there
    // is a fill, the stored colour as it is, then white. Without a fill or a resolved label colour
    // both stay empty, so white is never set without a background to stand on.
    if (v.variant == u"solid") {
        v.background = fill;
        if (!label.isEmpty()) {
            v.color = label;
        } else if (!fill.isEmpty()) {
            const QString raw = getColorValue(o.value(u"color"_qs));
            v.color = raw.isEmpty() ? u"#FFFFFF"_qs : raw;
        }
    } else {
        // Outline and text buttons have no background, so the fill colour serves as the label
        // colour when none is set. Only the outline button also uses it for its border.
        v.color = label.isEmpty() ? fill : label;
        if (v.variant == u"outline")
            v.borderColor = fill;
    }
    v.margin = {numAt(o, u"topMargin"_qs, 10), numAt(o, u"bottomMargin"_qs, 10), numAt(o, u"hMargin"_qs, 20)};
    return v;
}

SeparatorView resolveSeparatorView(const ojson::Value &module)
{
    using decor_basic_impl::numAt;
    const ojson::Map o = _asObject(module);
    SeparatorView v;
    v.color = basicColor(o, u"separator"_qs, u"color"_qs);
    const double width = numAt(o, u"width"_qs, 80);
    const double height = numAt(o, u"height"_qs, 2);
    const ojson::Value style = o.value(u"style"_qs);
    if (style.isString() && (style.toString() == u"hairline" || style.toString() == u"space" ||
                             style.toString() == u"short"))
        v.style = style.toString();
    else
        v.style = (!v.color.isEmpty() || width != 80 || height != 2) ? u"legacy"_qs : u"hairline"_qs;
    // Limits are applied after the style is chosen, since the choice compares the stored sizes. A
    // width of 150 without a style gives legacy with a width of 100.
    v.width = _clamp(1, 100, width);
    v.height = _clamp(1, 20, height);
    v.spaceAbove = numAt(o, u"paddingTop"_qs, 10);
    v.spaceBelow = numAt(o, u"paddingBottom"_qs, 10);
    v.inset = numAt(o, u"inset"_qs, 16);
    return v;
}

} // namespace storefront

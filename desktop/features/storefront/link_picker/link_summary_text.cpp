/*
 * Shows a stored link as one elided line that follows changes in the names it depends on. The link
 * type decides which shared source is watched, and line() builds the text from that source on each
 * refresh. A refresh comes from the constructor, a resize or the source's changed signal. Loading
 * is asked for separately, by the first show event, so a label that is never shown requests
 * nothing.
 */
#include "desktop/features/storefront/link_picker/link_summary_text.h"

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/storefront/cat_names.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QPointer>
#include <QTimer>

namespace storefront {

LinkSummaryText::LinkSummaryText(QString linkType, QString link, std::optional<QJsonObject> query, TextStyle style,
                                 QWidget *parent)
    : QLabel(parent), m_type(std::move(linkType)), m_link(std::move(link)), m_query(std::move(query))
{
    setObjectName(QStringLiteral("linkSummary"));
    setTextFormat(Qt::PlainText);
    setFont(style.font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, style.color.isValid() ? style.color : AT::textMut);
    setPalette(pal);
    // Ignored width with no minimum lets the layout make the label narrower than its text; refresh
    // then cuts the line to the width it was given.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (watchesGoods())
        connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, &LinkSummaryText::refresh);
    if (watchesCoupons())
        connect(&CouponCatalog::instance(), &CouponCatalog::changed, this, &LinkSummaryText::refresh);
    if (watchesCat())
        connect(&CatNames::instance(), &CatNames::changed, this, &LinkSummaryText::refresh);
    refresh();
}

// goods_search is left out because line() builds its text from the link itself, without the
// catalogue.
bool LinkSummaryText::watchesGoods() const
{
    return m_type == u"goods" || m_type == u"goods_category" || m_type == u"goods_brand" || m_type == u"goods_group";
}

bool LinkSummaryText::watchesCoupons() const
{
    return m_type == u"coupon";
}

// Only a link that yields an id counts, which is what permits line() and showEvent to dereference
// catLinkId unchecked. Other cat links fall through to linkSummary.
bool LinkSummaryText::watchesCat() const
{
    return m_type == u"cat" && catLinkId(m_link).has_value();
}

QString LinkSummaryText::line() const
{
    if (watchesCoupons())
        return CouponCatalog::instance().linkText(m_link, m_query);
    if (watchesGoods())
        return GoodsCatalog::instance().linkText(m_type, m_link, m_query);
    if (watchesCat()) {
        // The cat by its name: asked for when the line is first shown.
        const qint64 id = *catLinkId(m_link);
        return linkKindLabel(m_type) + QStringLiteral(" · ") + CatNames::instance().linkWord(id);
    }
    if (m_type == u"goods_search") {
        QJsonObject link{{"linkType", m_type}, {"link", m_link}};
        if (m_query)
            link.insert(QStringLiteral("query"), *m_query);
        return goodsLinkText(link);
    }
    return linkSummary(m_type, m_link);
}

void LinkSummaryText::refresh()
{
    const QString full = line();
    setToolTip(QString());
    setText(fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, width())));
    // The accessible name keeps the whole line, also when the visible text is cut.
    setAccessibleName(full);
}

void LinkSummaryText::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    refresh();
}

void LinkSummaryText::showEvent(QShowEvent *e)
{
    QLabel::showEvent(e);
    if (m_asked)
        return;
    // Set before the kinds are told apart, so hiding and showing the label again does not repeat
    // the request.
    m_asked = true;
    if (watchesCat()) {
        CatNames::instance().ask(*catLinkId(m_link));
        return;
    }
    // A goods line counts as ready only when both the goods and the categories are there.
    const bool goodsMissing = watchesGoods() && !(GoodsCatalog::instance().goods() && GoodsCatalog::instance().categories());
    const bool couponsMissing = watchesCoupons() && !CouponCatalog::instance().coupons();
    if (!goodsMissing && !couponsMissing)
        return;
    // Right after the first frame, if the line is still shown then.
    QTimer::singleShot(0, this, [self = QPointer<LinkSummaryText>(this), goodsMissing] {
        if (!self || !self->isVisible())
            return;
        // A link has one type, so at most one of the two flags is set; when it is not the goods,
        // it is the coupons.
        if (goodsMissing)
            async::detach(GoodsCatalog::instance().ensure());
        else
            async::detach(CouponCatalog::instance().ensure());
    });
}

} // namespace storefront

/*
 * Builds the widgets of a cat's content ledger from loosely typed JSON. ledgerBody stacks the
 * figure boxes, the optional hint and the content rows, and calls ledgerItemRow for each entry it
 * accepts. Figures go through a helper that turns a missing or non-numeric field into 0, so an
 * incomplete answer still yields a full row of boxes. The figure boxes paint themselves from
 * copies taken at construction, so a changed ledger needs a newly built body.
 */
#include "desktop/features/cats/dossier/dossier_ledger.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A figure box: icon, value and label, the value shrunk to the box's width.
class StatBox : public QWidget {
public:
    StatBox(char32_t icon, qint64 value, const QString &label) : m_icon(icon), m_value(QString::number(value)), m_label(label)
    {
        setObjectName(QStringLiteral("ledger-stat"));
        setAccessibleName(label + u'=' + m_value);
        setFixedHeight(64);
        // The width hint is ignored so that a long number or label cannot push its neighbours
        // aside; with equal stretch the boxes share the row evenly, and paintEvent shrinks the
        // text to whatever width results.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::card());
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // The insets leave 48 of the 64 px height. The value line takes y 8 to 26 and the label
        // line y 40 to 56, so the two never overlap. The 20 px taken off the value's width are the
        // 16 px icon column and a 4 px gap.
        const QRectF inner = QRectF(rect()).adjusted(10, 8, -10, -8);
        p.setFont(Glyphs::font(14));
        p.setPen(AT::textDim);
        p.drawText(QRectF(inner.left(), inner.top(), 16, 18), Qt::AlignLeft | Qt::AlignVCenter, Glyphs::text(m_icon));
        QFont value = AT::monoStyle(AT::text, 15, 600).font;
        fit(value, inner.width() - 20, m_value);
        p.setFont(value);
        p.setPen(AT::text);
        p.drawText(QRectF(inner.left() + 20, inner.top(), inner.width() - 20, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   m_value);
        QFont label = kit::uiFont(11);
        fit(label, inner.width(), m_label);
        p.setFont(label);
        p.setPen(AT::textDim);
        p.drawText(QRectF(inner.left(), inner.bottom() - 16, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    // Takes one pixel off at a time until the text fits, but stops at 6 px, where a longer text is
    // left too wide. The font must be sized in pixels: for a point-sized one pixelSize() is -1 and
    // the loop ends at once.
    static void fit(QFont &font, qreal width, const QString &text)
    {
        while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > width)
            font.setPixelSize(font.pixelSize() - 1);
    }
    char32_t m_icon;
    QString m_value, m_label;
};

// Videos get their own glyph, notes and posters share one, and any other kind, an empty one
// included, falls back to the text glyph.
QString kindGlyph(const QString &kind)
{
    if (kind == u"video")
        return QStringLiteral("视");
    if (kind == u"note" || kind == u"poster")
        return QStringLiteral("图");
    return QStringLiteral("文");
}

// An unknown platform gives an empty string, which ledgerItemRow takes as the sign to leave the
// tag out.
QString platformName(const QString &platform)
{
    if (platform == u"douyin")
        return QStringLiteral("抖音");
    if (platform == u"shipinhao")
        return QStringLiteral("视频号");
    if (platform == u"xhs")
        return QStringLiteral("小红书");
    if (platform == u"wechat_mp")
        return QStringLiteral("公众号");
    return {};
}

// Only a JSON number counts: the string "12" gives 0, as does a missing key. A fraction is cut
// towards zero, so 12.7 becomes 12.
qint64 number(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    return v.isDouble() ? qint64(v.toDouble()) : 0;
}

} // namespace

QWidget *ledgerItemRow(const QJsonObject &entry)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("ledger-item"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(8);
    QLabel *glyph = kit::text(kindGlyph(mapStr(entry, QStringLiteral("kind"))), 11, 600, AT::textDim);
    glyph->setObjectName(QStringLiteral("ledger-kind"));
    glyph->setFixedSize(22, 22);
    glyph->setAlignment(Qt::AlignCenter);
    h->addWidget(new kit::Box(glyph, kit::BoxLook{AT::whiteA05, AT::hairline, 6, 1}, QMargins()));
    // One line, cut with an ellipsis in the free width.
    auto *title = new ElidedText(mapStr(entry, QStringLiteral("title")), 12, 500, AT::textBody);
    title->setObjectName(QStringLiteral("ledger-title"));
    h->addWidget(title, 1);
    // Collects the words of the tags and figures in the order they are added to the row, so the
    // accessible name built at the end matches the screen, for example 视|title|抖音|爆|站内+120看. A new
    // mark has to be added both to the layout and here.
    QStringList marks;
    const QString platform = platformName(mapStr(entry, QStringLiteral("platform")));
    if (!platform.isEmpty()) {
        h->addWidget(tagW(platform));
        marks << platform;
    }
    const QString performance = mapStr(entry, QStringLiteral("performance"));
    // Any other performance value shows no tag. The flop tag differs by colour, which text cannot
    // carry, so its mark gets the suffix (rose).
    if (performance == u"hit" || performance == u"ok" || performance == u"flop") {
        const QString word = performance == u"hit" ? QStringLiteral("爆")
                             : performance == u"ok" ? QStringLiteral("一般")
                                                    : QStringLiteral("扑");
        h->addWidget(performance == u"flop" ? tagW(word, AT::rose) : tagW(word));
        marks << (performance == u"flop" ? word + QStringLiteral("(rose)") : word);
    }
    // A missing onsite_lift becomes an empty object and so a lift of 0. Zero and negative lifts
    // are not shown.
    const qint64 lift = number(entry.value(QStringLiteral("onsite_lift")).toObject(), QStringLiteral("pv_delta"));
    if (lift > 0) {
        const QString t = QStringLiteral("站内+") + QString::number(lift) + QStringLiteral("看");
        h->addWidget(kit::text(t, 11, 400, AT::emerald));
        marks << t;
    }
    const qint64 site = number(entry, QStringLiteral("site_pv"));
    if (site > 0) {
        const QString t = QStringLiteral("官网") + QString::number(site) + QStringLiteral("阅");
        h->addWidget(kit::text(t, 11, 400, AT::textDim));
        marks << t;
    }
    // What the row shows, for tests and the accessibility tree.
    row->setAccessibleName(glyph->text() + u'|' + title->fullText() + (marks.isEmpty() ? QString() : u'|' + marks.join(u'|')));
    return row;
}

QWidget *ledgerBody(const QJsonObject &ledger)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("ledger"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    const QJsonObject stats = ledger.value(QStringLiteral("stats")).toObject();
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    boxes->addWidget(new StatBox(0xE8F4, number(stats, QStringLiteral("pv_7d")), QStringLiteral("7日被看")), 1);
    boxes->addWidget(new StatBox(0xE0B7, number(stats, QStringLiteral("consults_7d")), QStringLiteral("咨询")), 1);
    boxes->addWidget(new StatBox(0xE87D, number(stats, QStringLiteral("wishes")), QStringLiteral("心愿")), 1);
    v->addLayout(boxes);
    // Any value marks the gap, false and 0 included; only a missing or null one does not.
    const QJsonValue gap = stats.value(QStringLiteral("gap"));
    if (!gap.isUndefined() && !gap.isNull()) {
        QWidget *hint = magicNote();
        hint->setObjectName(QStringLiteral("ledger-gap"));
        v->addWidget(hint);
    }
    int shown = 0;
    for (const QJsonValue &item : ledger.value(QStringLiteral("items")).toArray()) {
        // Entries that are not objects are skipped before the count, so they use up none of the
        // six places.
        if (!item.isObject())
            continue;
        // The test sees the count before the increment: six objects pass with 0 to 5, and the
        // seventh sees 6 and ends the loop. The counter is then 7, so afterwards it can tell only
        // whether there was any row, not how many.
        if (shown++ == 6)
            break;
        v->addWidget(ledgerItemRow(item.toObject()));
    }
    if (shown == 0) {
        QLabel *none = kit::text(QStringLiteral("还没有它的内容;新内容会自动记到它名下(历史视频暂无法关联)"), 12, 400,
                                 AT::textFaint);
        none->setWordWrap(true);
        v->addWidget(none);
    }
    return w;
}

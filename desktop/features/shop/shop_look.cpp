/*
 * Paints the shop dialog card and turns order states and details into the theme's colours, glyphs
 * and small widgets. The two colour functions and the glyph lookup are pure mappings with a
 * fallback for input they do not single out. The row builders return a new widget without a
 * parent, so the caller has to place it in a layout or give it an owner. Layouts filled this way
 * are emptied with clearLayout before they are filled again.
 */
#include "desktop/features/shop/shop_look.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace shoplook {

void DialogCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A 1 px pen is centred on the path, so the half-pixel inset puts the stroke on whole pixels:
    // on a 100 px wide card the path runs from 0.5 to 99.5 and the line covers the outermost pixel
    // on both sides. Without it half the line would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    // The panel colour, opaque in both looks: the card colour is see-through in
    // the dark look, and the page behind the barrier would show through the text.
    p.fillPath(path, AT::panel);
    p.setPen(QPen(AT::hairline, 1));
    p.drawPath(path);
}

QColor toneColor(shop::OrderTone tone)
{
    switch (tone) {
    case shop::OrderTone::amber: return AT::amber;
    case shop::OrderTone::accent: return AT::accent;
    case shop::OrderTone::blue: return AT::blue;
    case shop::OrderTone::emerald: return AT::emerald;
    case shop::OrderTone::rose: return AT::rose;
    case shop::OrderTone::neutral: break;
    }
    return AT::zinc500;
}

QColor refundColor(shop::RefundTone tone)
{
    switch (tone) {
    case shop::RefundTone::amber: return AT::amber;
    case shop::RefundTone::emerald: return AT::emerald;
    case shop::RefundTone::rose: return AT::rose;
    case shop::RefundTone::neutral: break;
    }
    return AT::zinc500;
}

QString orderGlyph(const QString &key)
{
    // The starting value is also the answer for a key that matches no branch below, the empty key
    // included.
    char32_t c = 0xe5c9; // cancel
    if (key == u"unpaid")
        c = 0xe8b5; // schedule
    else if (key == u"to_ship")
        c = 0xe156; // inbox
    else if (key == u"to_pickup")
        c = 0xe8d1; // store
    else if (key == u"to_receive")
        c = 0xe558; // local_shipping
    else if (key == u"done")
        c = 0xe86c; // check_circle
    else if (key == u"refunding" || key == u"refunded" || key == u"refund_failed")
        c = 0xe042; // replay
    return Glyphs::text(c);
}

QString verifyGlyph()
{
    return Glyphs::text(char32_t(0xe8e8)); // verified_user
}

QWidget *pickupKv(const QString &label, const QString &value)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(12);
    h->addWidget(kit::text(label, 12, 400, AT::textDim), 0, Qt::AlignTop);
    QLabel *v = kit::text(value.isEmpty() ? QStringLiteral("—") : value, 13, 400, AT::textBody);
    // QLabel guesses rich text by default; plain format shows a value containing "<b>" as those
    // very characters.
    v->setTextFormat(Qt::PlainText);
    v->setWordWrap(true);
    v->setAlignment(Qt::AlignRight | Qt::AlignTop);
    h->addWidget(v, 1);
    return w;
}

QWidget *kv(const QString &label, const QString &value)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    h->setSpacing(12);
    h->addWidget(kit::text(label, 12, 400, AT::textDim));
    h->addStretch(1);
    // A value longer than the row ends in "…" rather than widening the column it sits in.
    auto *v = new ElidedText(value, 12.5, 400, AT::textBody);
    v->setFont(AT::monoStyle(AT::textBody, 12.5).font);
    v->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(v);
    return w;
}

QWidget *pickupCodeBadge(const QString &code)
{
    QLabel *t = kit::monoText(code, 20, AT::text, 600);
    t->setObjectName(QStringLiteral("pickupCodeBadge"));
    kit::BoxLook look;
    look.outline = AT::hairline;
    look.radius = 8;
    return new kit::Box(t, look, QMargins(10, 4, 10, 4));
}

QLabel *faint(const QString &text)
{
    QLabel *l = kit::text(text, 12, 400, AT::textFaint);
    l->setWordWrap(true);
    return l;
}

QString joinedParts(const QStringList &parts)
{
    // Empty parts are dropped before joining so that no separator is left dangling: "a", "", "b"
    // gives "a · b", and a list of empty parts gives an empty string.
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QStringLiteral(" · "));
}

QLabel *plain(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void clearLayout(QLayout *layout)
{
    // takeAt hands the item over to the caller, so each one has to be deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
            delete inner;
            // A nested layout is its own layout item: inner and item are the same object, and
            // falling through to the delete below would free it twice.
            continue;
        }
        delete item;
    }
}

} // namespace shoplook

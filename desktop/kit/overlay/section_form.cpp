/*
 * Builds the widgets that form dialogs and cat pickers are put together from, and reads the values
 * they show. Each widget builder returns a new widget without a parent, so the caller has to place
 * it in a layout or own it. The cat widgets take their data from a JSON map through catText and
 * catInt, which answer a missing or oddly typed value with a fallback or 0. Colours are read from
 * the theme while a widget is built, except for the section card, which asks for its colours again
 * at each paint.
 */
#include "desktop/kit/overlay/section_form.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kept_box.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/json_value.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The card of a section: rounded, clipped, with the dim bar down its left edge; drawn from kept
// slices (a form's undo brings back three or four cards at once).
class SectionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        kit::paintSliced(p, rect(), look());
    }

private:
    static constexpr qreal kRadius = 16;
    static constexpr qreal kBar = 3;

    // Its fill, the bar clipped to its shape, then its outline over both.
    static kit::SlicedLook look()
    {
        const QColor fill = AT::card();
        const QColor line = AT::whiteA10;
        kit::SlicedLook l;
        // The raw bytes of both colours are part of the key, so cards drawn under different theme
        // colours don't share kept slices.
        const quint64 key[] = {fill.rgba64(), line.rgba64()};
        l.key = QByteArray("accentSection") + QByteArray(reinterpret_cast<const char *>(key), sizeof key);
        // The corner has to hold the whole curve: 16 plus the half pixel inset rounds up to 17,
        // and one pixel more makes 18. The edge covers the bar the same way, 3 + 1 = 4.
        l.reach = int(std::ceil(kRadius + 0.5)) + 1;
        l.edge = int(kBar) + 1;
        l.keptCorners = true; // a level of rounding in a corner pixel, for a third of the paint
        l.layers = 3;
        l.middle = fill;
        // Captures the colours by value, since the locals of look() are gone by the time this
        // runs.
        l.paint = [fill, line](QPainter &p, const QRect &rect, int layer) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            // The half pixel inset puts the 1 px outline on pixel centres, inside the rect. Fill
            // and bar use the same shape, so they line up with the outline.
            shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
            switch (layer) {
            case 0:
                p.fillPath(shape, fill);
                break;
            case 1:
                p.save();
                // The bar is a plain rectangle; the clip gives it the card's rounded corners. Save
                // and restore keep that clip away from anything painted later with the same
                // painter.
                p.setClipPath(shape, Qt::IntersectClip);
                p.fillRect(QRectF(rect.x(), rect.y(), kBar, rect.height()), line);
                p.restore();
                break;
            default:
                p.setPen(QPen(line, 1));
                p.setBrush(Qt::NoBrush);
                p.drawPath(shape);
            }
        };
        return l;
    }
};

} // namespace

// The outer widget exists for the 16 px below the card: as a margin outside the painted area it
// separates stacked sections without spacing from the caller. A null child leaves a card with
// title, tip and gap.
QWidget *accentSection(QWidget *child, const QString &title, const std::optional<QString> &tip)
{
    auto *outer = new QWidget;
    auto *outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(0, 0, 0, 16);
    outerCol->setSpacing(0);
    auto *card = new SectionCard;
    card->setObjectName(QStringLiteral("accentSection"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 16, 16);
    col->setSpacing(0);
    auto *t = kit::text(title.toUpper(), 11, 700, AT::textDim);
    t->setObjectName(QStringLiteral("sectionTitle"));
    kit::setLetterSpacing(t, 1.2);
    col->addWidget(t);
    // Asks whether a tip was given, not whether it has text: an empty string still adds a label
    // and its 6 px gap.
    if (tip) {
        col->addSpacing(6);
        auto *tipLabel = kit::text(*tip, 11, 400, AT::textDim);
        tipLabel->setObjectName(QStringLiteral("sectionTip"));
        tipLabel->setWordWrap(true);
        col->addWidget(tipLabel);
    }
    col->addSpacing(12);
    if (child)
        col->addWidget(child);
    outerCol->addWidget(card);
    return outer;
}

QWidget *fieldLabel(const QString &text)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 6);
    col->setSpacing(0);
    auto *l = kit::text(text, 11, 400, AT::textDim);
    l->setObjectName(QStringLiteral("fieldLabel"));
    kit::setLetterSpacing(l, 0.4);
    col->addWidget(l);
    return w;
}

kit::BoxLook inputBoxLook(bool invalid)
{
    // Only the outline colour depends on `invalid`, so a field doesn't change size when its state
    // flips.
    return {kit::withAlpha(AT::surface, 0.6), invalid ? kit::withAlpha(AT::rose, 0.6) : AT::whiteA10, 10, 1};
}

QWidget *pickerThumb(const QString &url)
{
    return new NetImg({.url = url, .width = 36, .height = 36, .radius = 8, .icon = Glyphs::text(Glyph::pets),
                       .fit = NetImg::Fit::Cover});
}

QString catText(const QJsonObject &cat, const QString &key, const QString &fallback)
{
    const QJsonValue v = cat.value(key);
    // An absent value and an empty text both end in the fallback, but a text of blanks counts as
    // content and is returned untrimmed.
    if (json::isAbsent(v))
        return fallback;
    const QString t = v.isString() ? v.toString() : json::textForm(v);
    return t.isEmpty() ? fallback : t;
}

qint64 catInt(const QJsonObject &cat, const QString &key)
{
    const QJsonValue v = cat.value(key);
    // Integers go first and skip the double below, which can't hold all whole numbers above 2^53.
    if (json::isInteger(v))
        return v.toInteger();
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Infinity and NaN have no integer to
    // convert to and give 0.
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        // The whole trimmed text must be a decimal integer: " 12 " gives 12, while "12.5" fails
        // and gives 0. Callers can't tell such a 0 from a stored one.
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

QString catSourceTag(const QJsonObject &cat)
{
    switch (catInt(cat, QStringLiteral("data_source"))) {
    case 1: return QStringLiteral("借配");
    case 2: return QStringLiteral("外部");
    case 3: return QStringLiteral("接收");
    default: return {};
    }
}

QWidget *catIdentity(const QJsonObject &cat)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    // The name takes the width it needs, up to what the tag leaves; a longer one ends in an ellipsis.
    auto *name = new ElidedText(catText(cat, QStringLiteral("name"), QStringLiteral("未命名")), 13, 500, AT::text);
    name->setObjectName(QStringLiteral("catName"));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    first->addWidget(name, 0);
    const QString tag = catSourceTag(cat);
    if (!tag.isEmpty()) {
        auto *tagLabel = kit::text(tag, 10, 400, AT::textMut);
        // 5 by 1 px inside its 1 px border.
        auto *box = new kit::Box(tagLabel, {QColor(), AT::whiteA10, 3, 1}, QMargins(6, 2, 6, 2));
        box->setObjectName(QStringLiteral("catSourceTag"));
        first->addWidget(box, 0, Qt::AlignVCenter);
    }
    // Takes the width left over, so the tag stays right behind a short name instead of drifting to
    // the far edge.
    first->addStretch(1);
    col->addLayout(first);
    QString second = catText(cat, QStringLiteral("variety"), QStringLiteral("—"));
    const QString no = catText(cat, QStringLiteral("cat_no"));
    // The separator comes only with a number: a missing variety and the number A7 give "— · A7",
    // without the number just "—".
    if (!no.isEmpty())
        second += QStringLiteral(" · ") + no;
    auto *breed = new ElidedText(second, 11, 400, AT::textDim);
    breed->setObjectName(QStringLiteral("catBreed"));
    // Ignores the text's own width, so a long breed line doesn't push the row wider.
    breed->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(breed);
    return w;
}

QWidget *sexIcon(const QJsonObject &cat)
{
    // Read through catInt, 1 and "1" both count as male; a missing value reads as 0 and gets the
    // female glyph.
    const bool male = catInt(cat, QStringLiteral("sex")) == 1;
    auto *l = Glyphs::label(male ? Glyph::male : Glyph::female, 14, male ? AT::blue : AT::rose);
    l->setObjectName(male ? QStringLiteral("male") : QStringLiteral("female"));
    return l;
}

QWidget *pickerHeader(const QString &title, QWidget *trailing)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(20, 20, 16, 12);
    row->setSpacing(0);
    row->addWidget(kit::text(title, 15, 600, AT::text), 1);
    if (trailing) {
        row->addWidget(trailing);
        row->addSpacing(12);
    }
    QWidget *glyph = Glyphs::label(Glyph::close, 18, AT::zinc500);
    // The dialog is looked up on the click, because the header isn't inside one yet while it is
    // being built. Outside a dialog route the click does nothing.
    auto *close = new Clickable(glyph, [w] {
        if (DialogRoute *r = DialogRoute::of(w))
            r->pop();
    });
    close->setObjectName(QStringLiteral("pickerClose"));
    row->addWidget(close);
    return w;
}

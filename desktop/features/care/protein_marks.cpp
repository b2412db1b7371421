/*
 * Draws foods for the care views and opens a new diet record. ProteinImage and CustomFoodMark
 * paint the two kinds of mark, and tile() sets either one in a TileSquare with the name and an
 * optional small line below it. proteinPillRow turns one food record into outlined pills and draws
 * its proteins with the same ProteinImage at 14 px. openDietRecord loads the event types first,
 * picks out the diet type by its name, and then shows the form filled from the seed.
 */
#include "desktop/features/care/protein_marks.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/domain/care/diet_marks.h"
#include "shared/domain/food/protein_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

// One shared seed with no value set, built on first use, so that callers can hold a reference
// instead of a temporary.
const DietSeed &DietSeed::empty()
{
    static const DietSeed seed;
    return seed;
}

// Reads the merchant's type and species again on each call and keeps nothing, so a caller that
// holds the list across a change of merchant has to ask anew.
QStringList offeredProteinCodes()
{
    return diet_marks::offeredCodes(Backend::merchantType(), Backend::targetSpecies());
}

namespace {

// Works on a converted copy, so the source keeps its colours. Each pixel's alpha is carried over,
// and a cut-out picture stays cut out.
QImage greyed(const QImage &source)
{
    // The loop reads every pixel as a QRgb with plain alpha. In a premultiplied format the
    // half-transparent pixels would come out too dark.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            // The luma weights add up to 1, and the 0.5 makes the cast round: pure red gives
            // 0.2126 * 255 = 54.2, plus 0.5 is 54.7, cast to 54.
            const int l = qBound(0, int(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c) + 0.5), 255);
            line[x] = qRgba(l, l, l, qAlpha(c));
        }
    }
    return out;
}

// The label takes its text after its format is set to plain, so a name with angle brackets shows
// as typed. The text is cut to the fixed width, so a long name cannot widen its tile.
QLabel *oneLine(const QString &text, const QFont &font, const QColor &color, int width)
{
    auto *l = kit::text(QString(), font, color);
    l->setTextFormat(Qt::PlainText);
    l->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    l->setAlignment(Qt::AlignHCenter);
    l->setFixedWidth(width);
    return l;
}

// The rounded square of a tile, with its picture in the middle.
class TileSquare : public QWidget {
public:
    // The layout makes the picture a child of the square, which owns it from then on.
    TileSquare(QWidget *picture, qreal size, bool ghost, bool selected)
        : m_size(size), m_ghost(ghost), m_selected(selected)
    {
        setFixedSize(int(size), int(size));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picture, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 0.75 is half of the 1.5 px pen, so the outline of a selected tile lies
        // wholly inside the widget and is not cut at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setBrush(m_ghost ? AT::sunken : AT::goldSoft());
        p.setPen(m_selected ? QPen(AT::gold(), 1.5) : QPen(Qt::NoPen));
        p.drawRoundedRect(r, 16, 16);
    }

private:
    qreal m_size;
    bool m_ghost, m_selected;
};

// The column is 12 px wider than the square: a size of 60 leaves the name 72 px before it is cut.
// With a tap handler the returned widget is the Interactive around the column, so the object name
// the callers set lands on that outer widget.
QWidget *tile(QWidget *picture, const QString &name, const std::optional<QString> &sub, bool ghost, bool selected,
              qreal size, std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const int width = int(size + 12);
    w->setFixedWidth(width);
    l->addWidget(new TileSquare(picture, size, ghost, selected), 0, Qt::AlignHCenter);
    QLabel *n = oneLine(name, kit::uiFont(12, 500), ghost ? AT::textFaint : AT::textBody, width);
    n->setObjectName(QStringLiteral("tileName"));
    l->addWidget(n);
    if (sub) {
        QFont mono = kit::uiFont(10, 400);
        mono.setStyleHint(QFont::Monospace);
        mono.setFamilies(AT::withSansFallback({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}));
        l->addWidget(oneLine(*sub, mono, AT::textDim, width));
    }
    // An empty function tests false, and the bare column goes back without the wrapper that
    // carries hover, press and focus.
    if (!onTap)
        return w;
    return new Interactive(w, InteractiveSettings{.onTap = std::move(onTap), .hoverFill = true, .pressScale = true,
                                                  .focusable = true, .radius = 16});
}

// An empty label adds no widget at all, so the content does not start behind a stray 4 px gap.
QWidget *pill(const QString &label, QWidget *content)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    if (!label.isEmpty()) {
        QLabel *t = kit::text(label, 10, 500, AT::textFaint);
        t->setTextFormat(Qt::PlainText);
        l->addWidget(t);
    }
    l->addWidget(content);
    return new kit::Box(w, kit::BoxLook{QColor(), AT::hairline, 10, 1}, QMargins(8, 3, 8, 3));
}

// The format is made plain before the text is set, so nothing a record holds is read as rich text.
QLabel *pillText(const QString &text)
{
    QFont f = kit::uiFont(11, 600);
    QLabel *l = kit::text(QString(), f, AT::textBody);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

} // namespace

// Loads and greys the picture once, so painting only has to draw it. A code whose resource does
// not load leaves m_picture null, which paintEvent turns into the circle.
ProteinImage::ProteinImage(const QString &code, qreal size, bool ghost, QWidget *parent)
    : QWidget(parent), m_size(size), m_ghost(ghost)
{
    // Rounded up so that a fractional size is not cut off: 33.6 gives a 34 px widget, in which the
    // picture is still drawn 33.6 px wide.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    QImage picture(ProteinCatalog::pictureResource(code));
    if (!picture.isNull() && ghost)
        picture = greyed(picture);
    m_picture = picture;
    setObjectName(QStringLiteral("protein:") + code);
}

QSize ProteinImage::sizeHint() const
{
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

void ProteinImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, m_size, m_size);
    if (m_picture.isNull()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::sunken);
        p.drawEllipse(r);
        return;
    }
    if (m_ghost)
        p.setOpacity(0.28);
    p.drawImage(r, m_picture);
}

// The text and its scale are worked out once for this size. The scale is a fraction of the size:
// 0.3 at size 60 makes a font of 18.
CustomFoodMark::CustomFoodMark(const QString &name, qreal size, QWidget *parent) : QWidget(parent), m_size(size)
{
    const diet_marks::CustomMarkText mark = diet_marks::customFoodMark(name, size);
    m_text = mark.text;
    m_scale = mark.fontScale;
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

QSize CustomFoodMark::sizeHint() const
{
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

void CustomFoodMark::paintEvent(QPaintEvent *)
{
    // Nothing to draw, yet the widget keeps its fixed square, so a tile around it does not
    // collapse.
    if (m_text.isEmpty() || m_scale <= 0)
        return;
    QPainter p(this);
    p.setClipRect(rect());
    QFont f = kit::uiFont(m_scale * m_size, 600);
    p.setFont(f);
    p.setPen(AT::textMut);
    // Two lines at most are drawn; any further ones are dropped.
    const QStringList lines = m_text.split(u'\n').mid(0, 2);
    const qreal step = m_scale * m_size * 1.15; // line height 1.15
    // Centres the block of lines. At size 60 and scale 0.3 a step is 20.7, two lines take 41.4,
    // and the first starts 9.3 from the top.
    const qreal top = (m_size - step * lines.size()) / 2;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(0, top + i * step, m_size, step), Qt::AlignCenter, lines.at(i));
}

QWidget *proteinTile(const QString &code, const std::optional<QString> &sub, bool ghost, bool selected, qreal size,
                     std::function<void()> onTap)
{
    // The picture takes 0.6 of the square: at size 60 it is 36 px, with 12 px of the square's fill
    // on each side.
    QWidget *t = tile(new ProteinImage(code, 0.6 * size, ghost), ProteinCatalog::nameOf(code), sub, ghost, selected, size,
                      std::move(onTap));
    t->setObjectName(QStringLiteral("proteinTile:") + code);
    return t;
}

QWidget *customFoodTile(const QString &name, const std::optional<QString> &sub, bool selected, qreal size,
                        std::function<void()> onTap)
{
    // The mark gets the whole square, unlike a protein's picture, since it centres its own text
    // inside it.
    QWidget *t = tile(new CustomFoodMark(name, size), name, sub, false, selected, size, std::move(onTap));
    t->setObjectName(QStringLiteral("customTile:") + name);
    return t;
}

// Adds the kind, the foods and the amount in that order and skips each part that has nothing to
// show, so an empty record gives an empty row.
QWidget *proteinPillRow(const FoodRecordExtra &food)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("ProteinPillRow"));
    auto *l = new FlowLayout(w, 6, 6);
    const std::optional<FoodKind> kind = food.kind();
    if (kind == FoodKind::commercial) {
        l->addWidget(pill(QStringLiteral("口粮"), pillText(food.shortLabel())));
    } else if (kind == FoodKind::homemade) {
        // With a style the kind is the small label and the style its content; without one the kind
        // itself moves into the content.
        if (food.style())
            l->addWidget(pill(FoodRecordExtra::kindLabel(kind), pillText(FoodRecordExtra::styleLabel(*food.style()))));
        else
            l->addWidget(pill(QString(), pillText(FoodRecordExtra::kindLabel(kind))));
    } else if (!food.displayName().isEmpty()) {
        // The record has neither kind but still names a food, which goes under the same label as a
        // commercial one.
        l->addWidget(pill(QStringLiteral("口粮"), pillText(food.displayName())));
    }
    if (food.hasFoods()) {
        auto *foods = new QWidget;
        auto *fl = new QHBoxLayout(foods);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->setSpacing(4);
        bool first = true;
        // Puts a dot before every food but the first. Both loops share `first`, so a custom food
        // after two proteins gets its dot too: three foods, two dots.
        const auto dot = [&] {
            if (!first)
                fl->addWidget(kit::text(QStringLiteral("·"), 11, 600, AT::textFaint));
            first = false;
        };
        for (const QString &code : ProteinCatalog::sortCodes(food.proteins())) {
            dot();
            fl->addWidget(new ProteinImage(code, 14));
            fl->addWidget(pillText(ProteinCatalog::nameOf(code)));
        }
        for (const QString &name : food.custom()) {
            dot();
            fl->addWidget(pillText(name));
        }
        l->addWidget(pill(QString(), foods));
    }
    if (!food.amountText().isEmpty())
        l->addWidget(pill(QString(), pillText(food.amountText())));
    return w;
}

QString monthDay(const std::optional<QDateTime> &at)
{
    if (!at || !at->isValid())
        return QStringLiteral("—");
    return at->toString(QStringLiteral("MM-dd"));
}

qint64 mapId(const QJsonObject &map)
{
    const QJsonValue v = map.value(QStringLiteral("id"));
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A fraction, a non-finite number or a magnitude from 9e15 up reads as 0. The bound lies
        // just below 2^53, up to which a double holds every whole number exactly.
        return std::isfinite(d) && std::floor(d) == d && std::abs(d) < 9e15 ? qint64(d) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        // The whole trimmed text has to be a number: "12a" fails and gives 0, not 12.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The load can outlast `context`, hence the guarded pointer.
QCoro::Task<bool> openDietRecord(QWidget *context, QList<QJsonObject> cats, DietSeed seed)
{
    QPointer<QWidget> self(context);
    QList<QJsonObject> types;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/common/events"));
        types = co_await std::move(loading);
    } catch (...) {
        // A failed load does not stop the form: it opens with no types and no event chosen.
        types.clear();
    }
    std::optional<qint64> eventId;
    for (const QJsonObject &t : types) {
        const QJsonValue name = t.value(QStringLiteral("name"));
        // The type is known by its exact name alone, and the first match ends the search. With no
        // match the form gets no initial event.
        if (name.isString() && name.toString() == u"饮食") {
            eventId = mapId(t);
            break;
        }
    }
    if (!self)
        co_return false;
    RecordFormArgs args{.preselectedCats = cats,
                        .initialEventId = eventId,
                        .types = types,
                        .initialProteins = seed.code ? QStringList{*seed.code} : QStringList{},
                        .initialCustom = seed.custom ? QStringList{*seed.custom} : QStringList{},
                        .initialFood = seed.food};
    auto showing = RecordFormDialog::show(self, std::move(args));
    const bool saved = co_await std::move(showing);
    co_return saved;
}

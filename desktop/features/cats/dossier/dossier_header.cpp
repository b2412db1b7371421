/*
 * Builds the head of a cat's dossier: a banner for a deceased cat, the cover with name, status,
 * origin and action buttons, and a strip of five facts. Nothing is updated in place: rebuild()
 * retires the old content and makes a new widget tree from the panel's record and lists, laid out
 * for the current width. A resize that would change the layout or the cover's width posts one
 * rebuild for the next turn of the event loop. The fact methods choose text, look and tap action,
 * and FactCell paints the result. Taps and buttons reach the panel through a QPointer that is
 * tested first.
 */
#include "desktop/features/cats/dossier/dossier_header.h"

#include "desktop/kit/lists/skeletons.h"

#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_pedigree_deal.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/tap_control.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/cat/dossier_facts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kMoreGlyph = 0xE5D3; // more_horiz: the menu of every other action

// The style hint lets Qt pick another fixed-width font where no family named "monospace" is
// installed.
QFont monoFont(qreal px, int weight)
{
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// One painted cell of the fact strip; the value shrinks to the cell's width.
class FactCell : public TapControl {
public:
    static constexpr int kSmallestValuePx = 9; // never smaller: still readable
    // The base class is initialised before m_fact, so both reads of fact.onTap happen before fact
    // is moved from. A fact without a handler ignores keys and shows no pointing hand.
    FactCell(DossierFact fact, QWidget *parent)
        : TapControl(fact.onTap, fact.onTap ? Keys::activate : Keys::ignored, parent), m_fact(std::move(fact))
    {
        setObjectName(QStringLiteral("dossier-fact"));
        setAccessibleName(m_fact.label);
        // Margin 11, label 15, gap 4, value 24, margin 11: 65 px. paintEvent() draws the value 15
        // + 4 = 19 px below the inner top, so the two must be changed together.
        setMinimumHeight(11 + 15 + 4 + 24 + 11);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (m_fact.onTap)
            setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(100, minimumHeight()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_fact.onTap && hovered())
            p.fillRect(rect(), AT::whiteA03);
        const QRectF inner = QRectF(rect()).adjusted(14, 11, -14, -11);
        p.setFont(kit::uiFont(11));
        p.setPen(AT::textFaint);
        p.drawText(QRectF(inner.left(), inner.top(), inner.width(), 15), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(m_fact.label, Qt::ElideRight, inner.width()));
        // The placeholder bar is centred in the value line: that line runs from 19 to 43 below the
        // inner top, the bar from 23 to 39. In a narrow cell it shrinks from 56 px to the inner
        // width.
        if (m_fact.loading) {
            p.setPen(Qt::NoPen);
            p.setBrush(skeletonShade(0));
            p.drawRoundedRect(QRectF(inner.left(), inner.top() + 23, std::min<qreal>(56, inner.width()), 16), 4, 4);
            return;
        }
        QFont vf = m_fact.mono ? monoFont(17, 500) : kit::uiFont(15, 600);
        QFont sf = m_fact.suffixLook == DossierFact::SuffixLook::link ? kit::uiFont(12) : monoFont(11, 500);
        QFont smallest = vf;
        // The value is measured at its smallest size first, because that width decides whether a
        // suffix can stay at all.
        smallest.setPixelSize(kSmallestValuePx);
        const qreal smallestW = QFontMetricsF(smallest).horizontalAdvance(m_fact.value);
        // The value comes first: where it would not fit whole even at its smallest beside the
        // suffix (a change, a link), the suffix gives way ("5344…" lost the figure's end).
        QString suffix = m_fact.suffix;
        // Gives the width left for the value once the suffix and its gap are taken off; an empty
        // suffix leaves the full inner width.
        const auto besideSuffix = [&](const QString &sx) {
            if (sx.isEmpty())
                return inner.width();
            const qreal g = m_fact.suffixLook == DossierFact::SuffixLook::link ? 4 : 6;
            return inner.width() - QFontMetricsF(sf).horizontalAdvance(sx) - g;
        };
        // In a cell 100 px wide the inner width is 72. A change 30 px wide leaves 72 - 30 - 6 =
        // 36, so a value that needs 60 px at its smallest drops the suffix and gets all 72.
        if (!suffix.isEmpty() && smallestW > besideSuffix(suffix))
            suffix.clear();
        const qreal gap = suffix.isEmpty() ? 0 : (m_fact.suffixLook == DossierFact::SuffixLook::link ? 4 : 6);
        const qreal suffixW = suffix.isEmpty() ? 0 : QFontMetricsF(sf).horizontalAdvance(suffix);
        // At least 1, so that the scaling below does not work with a zero or negative width in a
        // very narrow cell.
        const qreal room = std::max<qreal>(1, inner.width() - suffixW - gap);
        qreal valueW = QFontMetricsF(vf).horizontalAdvance(m_fact.value);
        if (valueW > room) {
            // Scaled down to fit the cell, never below a readable size.
            const qreal px = std::max<qreal>(kSmallestValuePx, vf.pixelSize() * room / valueW);
            // The size is cut down to a whole pixel, since rounding up could overrun the room. A
            // 17 px value 80 px wide in a room of 60 gives 12.75, so 12. At 120 px wide it gives
            // 8.5, which the lower limit raises to 9; if the text is then still too wide, it is
            // elided when drawn.
            vf.setPixelSize(std::max(1, int(px)));
            valueW = std::min(room, QFontMetricsF(vf).horizontalAdvance(m_fact.value));
        }
        // The suffix is placed from this rectangle's right edge, so valueW must be the final
        // width, after any scaling and capped at the room.
        const QRectF vr(inner.left(), inner.top() + 19, valueW + 1, 24);
        p.setFont(vf);
        p.setPen(m_fact.faint ? AT::textFaint : AT::text);
        p.drawText(vr, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(vf).elidedText(m_fact.value, Qt::ElideRight, room));
        if (!suffix.isEmpty()) {
            // Up and down have their own colours; any other look is drawn in the link colour.
            QColor sc = dossier::linkColor();
            if (m_fact.suffixLook == DossierFact::SuffixLook::up)
                sc = AT::emerald;
            else if (m_fact.suffixLook == DossierFact::SuffixLook::down)
                sc = AT::rose;
            p.setFont(sf);
            p.setPen(sc);
            p.drawText(QRectF(vr.right() + gap, vr.top(), suffixW + 2, vr.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       suffix);
        }
    }

private:
    DossierFact m_fact;
};

// A box with surface fill, hairline border and corners, with 1-unit hairlines
// between its cells.
class StripBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        // A 1 px pen is centred on its path. The half-pixel inset puts the border on whole pixels
        // and keeps its outer half inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// One axis is fixed at 1 px and the other is left to the layout, so the line stretches along its
// cells.
QWidget *hairline(bool vertical)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(false);
    if (vertical)
        w->setFixedWidth(1);
    else
        w->setFixedHeight(1);
    // The line is nothing but the widget's background: the palette carries the colour and the
    // automatic fill paints it, so no paintEvent is needed.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return w;
}

// The status pill: surface fill, hairline border, a dot in the status tone and the label.
class StatusPill : public QWidget {
public:
    StatusPill(CatStatusLabel label, QWidget *parent = nullptr) : QWidget(parent), m_label(std::move(label))
    {
        setObjectName(QStringLiteral("dossier-status"));
        setAccessibleName(m_label.text);
        // Margin 10, dot 6, gap 6, text, margin 10. The text therefore starts at x 22, the figure
        // paintEvent() uses. A label 24.3 px wide gives 56.3, rounded up to 57 so its end is not
        // cut.
        const qreal w = 10 + 6 + 6 + QFontMetricsF(kit::uiFont(12)).horizontalAdvance(m_label.text) + 10;
        setFixedSize(qCeil(w), 24);
    }
    const QString &text() const { return m_label.text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(catToneColor(m_label.tone));
        // Top 9 and height 6 centre the dot on 12, the middle of the 24 px pill.
        p.drawEllipse(QRectF(10, 9, 6, 6));
        p.setFont(kit::uiFont(12));
        p.setPen(AT::textBody);
        p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label.text);
    }

private:
    CatStatusLabel m_label;
};

// The glyph of the primary action's button: the meanings the deal tab and the section links use.
char32_t primaryGlyph(dossier_facts::PrimaryAction action)
{
    using dossier_facts::PrimaryAction;
    // There is no default branch, which lets a compiler warn when a new action has no glyph here.
    // The price action leaves the switch and takes the return below it.
    switch (action) {
    case PrimaryAction::registerSale:
        return dossier::kRegisterSaleGlyph;
    case PrimaryAction::recordProduction:
        return dossier::icons::birth;
    case PrimaryAction::newPlan:
        return dossier::icons::add;
    case PrimaryAction::saleInfo:
        return dossier::icons::note;
    case PrimaryAction::price:
        break;
    }
    return dossier::icons::price;
}

// The object name goes on the Clickable, which receives the tap, and not on the look inside it.
// The fixed height lines up primary and ghost buttons in the row.
QWidget *actionButton(HoverBuilder *look, const QString &name, std::function<void()> onTap)
{
    look->setFixedHeight(32);
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

// A label that breaks its text into at most two lines and elides the second. QLabel holds the
// text, font and palette, while lines() does the breaking. The size policy has to announce that
// the height follows the width; otherwise a layout would not ask heightForWidth() and would leave
// no room for the second line.
DossierTwoLines::DossierTwoLines(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    kit::setColor(this, color);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// lines() returns at least one entry, so the result is one or two line heights and not zero. With
// a line spacing of 18, a text that wraps asks for 36.
int DossierTwoLines::heightForWidth(int w) const
{
    return int(lines(w).size()) * fontMetrics().lineSpacing();
}

// The preferred width is the whole text on one line; wrapping starts when the layout gives less.
QSize DossierTwoLines::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().lineSpacing());
}

// A minimum width of 0 lets a long origin text shrink with its column instead of holding the
// header wide.
QSize DossierTwoLines::minimumSizeHint() const
{
    return QSize(0, fontMetrics().lineSpacing());
}

// Uses the same lines() as heightForWidth(), so the lines drawn match the height reserved for that
// width.
void DossierTwoLines::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int ls = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString &line : lines(width())) {
        p.drawText(QRect(0, y, width(), ls), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += ls;
    }
}

QStringList DossierTwoLines::lines(int w) const
{
    // Before the first layout, or without text, the whole text comes back as a single entry, so
    // callers can still count one line.
    if (w <= 0 || text().isEmpty())
        return {text()};
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // One laid-out line is enough: its length shows where the text breaks, and the rest is elided
    // as plain text.
    QTextLine first = layout.createLine();
    first.setLineWidth(w);
    layout.endLayout();
    // For a text of 30 characters whose first line holds 18, characters 0 to 17 form the first
    // line and the rest the second. If the first line holds all 30, there is no second entry.
    const int cut = first.textLength();
    QStringList out{text().left(cut)};
    if (cut < text().size())
        out << fontMetrics().elidedText(text().mid(cut), Qt::ElideRight, w);
    return out;
}

// A name on a single line that ends in an ellipsis when its row is too narrow. The label keeps the
// full text; it is shortened anew for the present width whenever it is painted.
DossierName::DossierName(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    kit::setColor(this, color);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString DossierName::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, width());
}

QSize DossierName::minimumSizeHint() const
{
    // Room for the first character and the ellipsis; the row shrinks the rest.
    const QFontMetrics fm = fontMetrics();
    // The smaller of two widths counts. If the full name takes 120 px and its first character with
    // the ellipsis 50, the row can shrink it to 50. A one-character name needs no ellipsis, so its
    // own width wins.
    return QSize(std::min(fm.horizontalAdvance(text()), fm.horizontalAdvance(text().left(1) + u'…')),
                 QLabel::minimumSizeHint().height());
}

void DossierName::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// Sets up an empty column. The content comes with rebuild(), and a resize posts none until the
// panel has a record.
DossierHeader::DossierHeader(CatDetailPanel *panel, QWidget *parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("dossier-header"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

QSize DossierHeader::minimumSizeHint() const
{
    // The arrangement follows the width given, never the other way round: the
    // wide arrangement's own minimum (cover beside text) must not hold the
    // dossier wider than a narrow frame, which would keep it from ever
    // turning narrow.
    return QSize(0, QWidget::minimumSizeHint().height());
}

// Tells whether the content as built still suits this width. Both sides of the cover comparison
// come from coverWidth(), so equal widths give equal values and the exact test on a qreal holds.
// Wide layouts of 715 px and more share the 300 px cover and need no rebuild between them.
bool DossierHeader::arrangedFor(int width) const
{
    return (width <= 0 || width >= kNarrow) == m_wide && coverWidth(width) == m_coverWidth;
}

void DossierHeader::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The arrangement and the cover's width follow the width; rebuild when either would change.
    if (m_panel->hasRecord() && !arrangedFor(e->size().width()))
        rebuildSoon();
}

void DossierHeader::rebuildSoon()
{
    // A resize can arrive inside a grab of a hidden ancestor (a fade-in takes its picture
    // before it shows the live widgets): Qt holds updates off for that tree while it sends
    // the pending resizes, and widgets made then stay without updates, never painted.
    // So the new arrangement is built on the next turn, outside any grab.
    if (m_rebuildPosted)
        return;
    // Further resizes in the same turn find the flag set and add no second timer.
    m_rebuildPosted = true;
    // With this as the context object, the call is dropped if the header is destroyed first. The
    // flag is cleared before the build so that a resize during it can post again. The width is
    // checked once more because a resize away and back within one turn leaves nothing to do.
    QTimer::singleShot(0, this, [this] {
        m_rebuildPosted = false;
        if (m_panel->hasRecord() && !arrangedFor(width()))
            rebuild();
    });
}

// A width of 0 or less means no layout has happened yet and gives the full 300. A wide header
// takes 42 percent, held between 200 and 300: 600 px would give 252. A narrow one uses its full
// width within 120 to 300, so 250 stays 250 and 360 gives 300.
qreal DossierHeader::coverWidth(int width)
{
    if (width <= 0)
        return 300;
    if (width >= kNarrow)
        return std::clamp(0.42 * width, 200.0, 300.0);
    return std::clamp(qreal(width), 120.0, 300.0);
}

void DossierHeader::rebuild()
{
    // Both values are stored before anything is built: factStrip() reads m_wide, and arrangedFor()
    // compares later widths with the two of them.
    m_wide = width() <= 0 || width() >= kNarrow;
    m_coverWidth = coverWidth(width());
    // The first build has no old content to retire.
    if (m_content) {
        kit::retire(m_content);
    }
    m_content = new QWidget;
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (m_panel->deceased()) {
        col->addWidget(banner());
        col->addSpacing(20);
    }
    col->addWidget(hero(width()));
    col->addSpacing(16);
    // This must run before factStrip(), which makes its cells from m_facts.
    m_facts = buildFacts();
    col->addWidget(factStrip());
    layout()->addWidget(m_content);
    // Shown explicitly, because the header may already be on screen when its content is replaced.
    m_content->show();
}

// The warning row above the cover: icon, text and an undo link. The reason is added after a dot
// when the record has one, and it may wrap over several lines, which is why the icon is held at
// the top.
QWidget *DossierHeader::banner()
{
    const QString reason = mapStr(m_panel->record(), QStringLiteral("deceased_reason"));
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QLabel *icon = Glyphs::label(Glyphs::text(dossier::icons::deceased), 14, AT::rose);
    icon->setObjectName(QStringLiteral("dossier-deceased-icon"));
    h->addWidget(icon, 0, Qt::AlignTop);
    auto *text = kit::text(QStringLiteral("已记录离世") + (reason.isEmpty() ? QString() : QStringLiteral(" · ") + reason), 13,
                           400, AT::rose);
    text->setObjectName(QStringLiteral("dossier-deceased-text"));
    text->setWordWrap(true);
    h->addWidget(text, 1);
    QPointer<CatDetailPanel> panel(m_panel);
    auto *undo = dossier::link(QStringLiteral("撤销"), [panel] {
        if (panel)
            async::detach(panel->revokeDeceased());
    }, 13);
    undo->setObjectName(QStringLiteral("dossier-revive"));
    h->addWidget(undo);
    auto *box = new kit::Box(row, {kit::withAlpha(AT::rose, 0.10), kit::withAlpha(AT::rose, 0.25), 10, 1},
                             QMargins(14, 10, 14, 10));
    box->setObjectName(QStringLiteral("dossier-deceased"));
    return box;
}

QWidget *DossierHeader::hero(int width)
{
    auto *w = new QWidget;
    // The same test as in rebuild(), which passes its own width(). The two must agree, since the
    // fact strip below follows m_wide and would otherwise not match the cover and text.
    const bool wide = width <= 0 || width >= kNarrow;
    if (wide) {
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(26);
        h->addWidget(cover(coverWidth(width)), 0, Qt::AlignTop);
        h->addWidget(textColumn(), 1);
    } else {
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(16);
        v->addWidget(cover(coverWidth(width)), 0, Qt::AlignLeft);
        v->addWidget(textColumn());
    }
    return w;
}

QWidget *DossierHeader::cover(qreal w)
{
    const QJsonObject &r = m_panel->record();
    // A 4:3 cover: 300 px wide gives 225 px high.
    const qreal h = w * 0.75;
    QString url;
    // The first photo is the cover; the thumb serves only when the record lists no photos.
    if (const QStringList photos = cat_display::mediaUrls(r.value(QStringLiteral("photos"))); !photos.isEmpty())
        url = photos.first();
    else
        url = mapStr(r, QStringLiteral("thumb"));
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("dossier-cover"));
    // The cover's width can be fractional, so the holder is rounded up: 252.42 becomes 253 and the
    // picture is not cut at its right edge.
    holder->setFixedSize(qCeil(w), qCeil(h));
    QWidget *face = nullptr;
    // An address that does not start with "http", an empty one included, falls to a seal made from
    // the cat's name, so the cover is not left blank.
    if (url.startsWith(u"http")) {
        auto *img = new NetImg({.url = url, .width = w, .height = h, .radius = 14, .fit = NetImg::Fit::Cover}, holder);
        img->setObjectName(QStringLiteral("dossier-cover-image"));
        face = img;
    } else {
        auto *seal = new MonogramSeal(mapStr(r, QStringLiteral("name"), QStringLiteral("未命名")), h, 14, w, holder);
        seal->setObjectName(QStringLiteral("dossier-cover-seal"));
        face = seal;
    }
    face->setGeometry(0, 0, qCeil(w), qCeil(h));
    // Category 5 adds the deal seal here, and textColumn() tests the same number before it adds
    // the owner's new name.
    if (mapInt(r, QStringLiteral("category")) == 5) {
        auto *stamp = new SealStamp(22, Seals::deal());
        // Made after the face, so it lies on top of it: among siblings Qt stacks later children
        // higher.
        auto *badge = new kit::Box(stamp, {AT::surface, AT::hairline, 17, 1}, QMargins(6, 6, 6, 6), holder);
        badge->setObjectName(QStringLiteral("dossier-deal-seal"));
        badge->adjustSize();
        const QSize bs = badge->sizeHint();
        // The holder has no layout, so the badge is placed by hand, 10 px in from the right and
        // bottom edges. On a 300 by 225 cover a badge 36 px square would sit at 254, 179.
        badge->setGeometry(qCeil(w) - 10 - bs.width(), qCeil(h) - 10 - bs.height(), bs.width(), bs.height());
    }
    return holder;
}

QWidget *DossierHeader::textColumn()
{
    const QJsonObject &r = m_panel->record();
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    QStringList facts;
    if (const QString no = mapStr(r, QStringLiteral("cat_no")); !no.isEmpty())
        facts << no;
    // The day as the shared date reader gives it (a timestamp or a day sent as text); no day is
    // a missing birthday or one of 0 or less, in whichever form it comes.
    const QJsonValue birthday = r.value(QStringLiteral("birthday"));
    // A number is compared directly, anything else through mapInt(). Its default of 1 lets a
    // record without a birthday pass this test; mapDate() then gives an empty text and the entry
    // is left out.
    const bool unborn = birthday.isDouble() ? birthday.toDouble() <= 0 : mapInt(r, QStringLiteral("birthday"), 1) <= 0;
    if (!unborn)
        if (const QString born = mapDate(r, QStringLiteral("birthday")); !born.isEmpty())
            facts << QStringLiteral("生于 ") + born;
    if (!facts.isEmpty()) {
        auto *line = kit::monoText(facts.join(QStringLiteral("  ·  ")), 11, AT::textFaint);
        line->setObjectName(QStringLiteral("dossier-facts"));
        v->addWidget(line);
    }
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    const TextStyle serif = AT::serifStyle(28, AT::text);
    // The name takes no stretch, and the row ends in one, so the sex mark and the pill stand right
    // beside a short name. For a long name it is the name that shrinks.
    auto *name = new DossierName(mapStr(r, QStringLiteral("name"), QStringLiteral("未命名")), serif.font, AT::text);
    name->setObjectName(QStringLiteral("dossier-name"));
    nameRow->addWidget(name, 0);
    const qint64 sex = mapInt(r, QStringLiteral("sex"));
    // Any other value, a record without the field included, shows no mark.
    if (sex == 1 || sex == 2) {
        nameRow->addSpacing(8);
        auto *mark = kit::text(sex == 1 ? QStringLiteral("♂") : QStringLiteral("♀"), 11, 500, sex == 1 ? AT::text : AT::rose);
        mark->setObjectName(QStringLiteral("dossier-sex"));
        nameRow->addWidget(mark);
    }
    CatStatusLabel status = cat_display::catStatus(r, m_panel->pregnancyDay());
    // A sire's dossier shows his mate's pending litter: the pill says whose it is.
    if (m_panel->pregnancyDay() > 0 && mateOfPregnancy())
        status.text = QStringLiteral("配偶") + status.text;
    // A status without text gets neither the pill nor the space before it.
    if (!status.text.isEmpty()) {
        nameRow->addSpacing(10);
        nameRow->addWidget(new StatusPill(status));
    }
    nameRow->addStretch(1);
    v->addLayout(nameRow);
    QStringList origin;
    if (const QString variety = mapStr(r, QStringLiteral("variety")); !variety.isEmpty())
        origin << variety;
    const QJsonValue father = r.value(QStringLiteral("father")), mother = r.value(QStringLiteral("mother"));
    // The mother comes first, then the father, and a parent that is not an object or has no name
    // shows a dash. With only a mother called Mimi the entry reads "Mimi × —". With neither parent
    // it is left out.
    if (father.isObject() || mother.isObject())
        origin << mapStr(mother.toObject(), QStringLiteral("name"), QStringLiteral("—")) + QStringLiteral(" × ")
                      + mapStr(father.toObject(), QStringLiteral("name"), QStringLiteral("—"));
    if (mapInt(r, QStringLiteral("category")) == 5)
        if (const QString owner = mapStr(r, QStringLiteral("user_name")); !owner.isEmpty())
            origin << QStringLiteral("家长改名「") + owner + QStringLiteral("」");
    if (!origin.isEmpty()) {
        auto *line = new DossierTwoLines(origin.join(QStringLiteral("  ·  ")), kit::uiFont(12), AT::textDim);
        line->setObjectName(QStringLiteral("dossier-origin"));
        v->addWidget(line);
    }
    v->addSpacing(10);
    v->addWidget(actionRow());
    v->addStretch(1);
    return w;
}

QWidget *DossierHeader::actionRow()
{
    QPointer<CatDetailPanel> panel(m_panel);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("dossier-actions"));
    // A wrapping row: in a narrow place (the peek drawer) the buttons go onto a
    // second line instead of widening the dossier past its frame.
    auto *h = new FlowLayout(row, 8, 8);
    // The buttons can wrap, so the row's height depends on its width. Without this flag the column
    // could reserve a single line and the second would have no room.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    // The dossier's icon-and-label buttons, as the deal tab's.
    const dossier_facts::PrimaryAction action = m_panel->primaryAction();
    const QString primary = dossier_facts::primaryLabel(action);
    h->addWidget(actionButton(primaryButton(primary, true, false, GlyphMark(primaryGlyph(action))),
                              QStringLiteral("dossier-primary"), [panel] {
        if (panel)
            async::detach(panel->runPrimaryAction());
    }));
    h->addWidget(actionButton(ghostButton(QStringLiteral("编辑"), true, GlyphMark(dossier::icons::edit)), QStringLiteral("dossier-edit"), [panel] {
        if (panel)
            async::detach(panel->editForm());
    }));
    // The poster dialog belongs to another area: no button until it is installed.
    if (PosterDialogHook::opener())
        h->addWidget(actionButton(ghostButton(QStringLiteral("生成介绍图"), true, GlyphMark(dossier::icons::poster)), QStringLiteral("dossier-poster"), [panel] {
            if (panel)
                async::detach(panel->openPosterDialog());
        }));
    auto *more = Glyphs::label(Glyphs::text(kMoreGlyph), 18, AT::textBody);
    more->setFixedSize(30, 30);
    auto *moreBox = new kit::Box(more, {QColor(), AT::hairline, 8, 1}, QMargins(1, 1, 1, 1));
    // The tap handler needs the button it belongs to, which does not exist yet when the lambda is
    // made. The shared pointer is filled right after construction; as a QPointer it turns null
    // with the button, and the handler then opens nothing.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    auto *moreButton = new Clickable(moreBox, [panel, anchor] {
        if (!panel || !*anchor)
            return;
        QMenu *menu = panel->buildMoreMenu(*anchor);
        // popup() returns at once instead of waiting for a choice. The button is 30 px plus a 1 px
        // margin above and below, so an offset of 40 opens the menu a little under it.
        menu->popup((*anchor)->mapToGlobal(QPoint(0, 40)));
    });
    *anchor = moreButton;
    moreButton->setObjectName(QStringLiteral("dossier-more"));
    moreButton->setToolTip(kit::plainToolTip(QStringLiteral("更多")));
    h->addWidget(moreButton);
    return row;
}

// The cell for a list that could not be read. It says so rather than showing an empty value, and a
// tap loads the side lists again.
DossierFact DossierHeader::unreadFact(const QString &label)
{
    QPointer<CatDetailPanel> panel(m_panel);
    DossierFact f{label, QStringLiteral("没读到"), false, true, QStringLiteral("重试"), DossierFact::SuffixLook::link, {}};
    f.onTap = [panel] {
        if (panel)
            async::detach(panel->loadAux());
    };
    return f;
}

DossierFact DossierHeader::weightFact()
{
    QPointer<CatDetailPanel> panel(m_panel);
    // The order keeps an empty list from being misread: "not weighed" is claimed only after the
    // lists are known and the weights were read.
    if (!m_panel->sideListsKnown())
        return DossierFact{.label = QStringLiteral("最近体重"), .loading = true};
    if (m_panel->weightsUnread())
        return unreadFact(QStringLiteral("最近体重"));
    const QList<QJsonObject> &weights = m_panel->weights();
    if (weights.isEmpty()) {
        DossierFact f{QStringLiteral("最近体重"), QStringLiteral("未称"), false, true, QStringLiteral("记一笔"),
                      DossierFact::SuffixLook::link, {}};
        f.onTap = [panel] {
            if (panel)
                async::detach(panel->addWeight());
        };
        return f;
    }
    const double latest = WeightUnitPref::gramsOf(weights.last());
    DossierFact f{QStringLiteral("最近体重"), WeightUnitPref::text(latest)};
    if (weights.size() >= 2) {
        // The change is measured against the weighing just before the latest. After 4000, 4200 and
        // 4150 it is -50, which takes the down look; the 4000 plays no part.
        const double change = latest - WeightUnitPref::gramsOf(weights.at(weights.size() - 2));
        // delta() can return nothing for a change; the cell then shows the weight alone.
        if (const std::optional<QString> delta = WeightUnitPref::delta(change)) {
            f.suffix = *delta;
            f.suffixLook = change > 0 ? DossierFact::SuffixLook::up : DossierFact::SuffixLook::down;
        }
    }
    f.onTap = [panel] {
        if (panel)
            panel->setCurrentTab(QStringLiteral("health"));
    };
    return f;
}

// There are three outcomes. No plan, or a plan whose mother is this cat, gives nullopt. A mate
// with a name gives that name, and one without gives an empty text, which still counts as a mate
// because callers test the optional and not the text.
std::optional<QString> DossierHeader::mateOfPregnancy() const
{
    const std::optional<QJsonObject> plan = m_panel->pregnancyPlan();
    if (!plan)
        return std::nullopt;
    const QJsonObject mother = plan->value(QStringLiteral("mother")).toObject();
    // A mother without an id reads as -1, which matches no ordinary cat id, so the pregnancy is
    // then treated as a mate's.
    if (QString::number(mapInt(mother, QStringLiteral("id"), -1)) == m_panel->catId())
        return std::nullopt; // her own
    return mapStr(mother, QStringLiteral("name")).trimmed();
}

DossierFact DossierHeader::stateFact()
{
    QPointer<CatDetailPanel> panel(m_panel);
    const QJsonObject &r = m_panel->record();
    const qint64 day = m_panel->pregnancyDay();
    using dossier_facts::StateFact;
    if (!m_panel->sideListsKnown()) {
        // Until the plans and the offspring answer, the cell is the one the record alone gives
        // (a pregnancy may still take its place), its value loading.
        const StateFact alone = dossier_facts::stateFact(r, 0, false, false);
        // The zero day and the two false flags stand for plans and offspring not yet known. Any
        // result other than offspring or sold price takes the asking price label.
        const QString label = alone == StateFact::offspring ? QStringLiteral("后代")
                              : alone == StateFact::soldPrice ? QStringLiteral("成交价")
                                                              : QStringLiteral("售价");
        return DossierFact{.label = label, .loading = true};
    }
    switch (dossier_facts::stateFact(r, day, m_panel->plansUnread(), m_panel->offspringUnread())) {
    case StateFact::pregnancy: {
        // On a sire's dossier the pregnancy is his mate's: the label names her.
        const std::optional<QString> mate = mateOfPregnancy();
        const QString label = !mate ? QStringLiteral("妊娠")
                              : mate->isEmpty() ? QStringLiteral("配偶妊娠")
                                                : *mate + QStringLiteral(" 妊娠");
        // No tap handler is set, so unlike the price and offspring cells this one does not react
        // to a tap.
        return DossierFact{label, QStringLiteral("第 ") + QString::number(day) + QStringLiteral(" 天")};
    }
    case StateFact::plansUnread:
        return unreadFact(QStringLiteral("妊娠"));
    case StateFact::offspringUnread:
        return unreadFact(QStringLiteral("后代"));
    case StateFact::offspring: {
        // A count of zero shows a faint dash but keeps its tap to the pedigree tab.
        const qsizetype n = m_panel->offspring().size();
        DossierFact f = n == 0 ? DossierFact{QStringLiteral("后代"), QStringLiteral("—"), true, true}
                               : DossierFact{QStringLiteral("后代"), QString::number(n) + QStringLiteral(" 只")};
        f.onTap = [panel] {
            if (panel)
                panel->setCurrentTab(QStringLiteral("pedigree"));
        };
        return f;
    }
    case StateFact::soldPrice: {
        // The tap opens the sale form with or without a stored price, so the "not registered" text
        // is also the way to enter one.
        const QString sold = mapStr(r, QStringLiteral("sold_price"));
        DossierFact f = sold.isEmpty() ? DossierFact{QStringLiteral("成交价"), QStringLiteral("未登记"), false, true}
                                       : DossierFact{QStringLiteral("成交价"), cat_money::yuan(sold)};
        f.onTap = [panel] {
            if (panel)
                async::detach(panel->editSaleInfo());
        };
        return f;
    }
    case StateFact::price:
        break;
    }
    // Reached only for the price case, as the other branches return. Without a price the cell says
    // so faintly, and the tap still opens the price form.
    DossierFact f = dossier_facts::priced(r)
                        ? DossierFact{QStringLiteral("售价"), cat_money::yuan(mapStr(r, QStringLiteral("price")))}
                        : DossierFact{QStringLiteral("售价"), QStringLiteral("未定价"), false, true};
    f.onTap = [panel] {
        if (panel)
            async::detach(panel->editPrice());
    };
    return f;
}

// The order and the number of entries are fixed: the narrow strip reads indexes 0 to 4 directly,
// so a fact added or dropped here means a change in factStrip() as well.
QList<DossierFact> DossierHeader::buildFacts()
{
    const QJsonObject &r = m_panel->record();
    QPointer<CatDetailPanel> panel(m_panel);
    QList<DossierFact> out;
    // An empty age, the result when there is no usable birthday, turns into the faint "not
    // registered" text. The age and variety cells have no tap action.
    const QString age = cat_display::ageOf(cat_display::birthdayMs(r));
    out << (age.isEmpty() ? DossierFact{QStringLiteral("年龄"), QStringLiteral("未登记"), false, true}
                          : DossierFact{QStringLiteral("年龄"), age, false, false});
    out << weightFact();
    const QString variety = mapStr(r, QStringLiteral("variety"));
    out << (variety.isEmpty() ? DossierFact{QStringLiteral("品种"), QStringLiteral("未设置"), false, true}
                              : DossierFact{QStringLiteral("品种"), variety, false, false});
    const QString level = mapStr(r, QStringLiteral("level"));
    DossierFact lv = level.isEmpty() ? DossierFact{QStringLiteral("血统定级"), QStringLiteral("待定"), false, true}
                                     : DossierFact{QStringLiteral("血统定级"), level, false, false};
    // Set for both forms of the cell, so a level can be entered as well as changed from here.
    lv.onTap = [panel] {
        if (panel)
            async::detach(panel->editLevel());
    };
    out << lv;
    out << stateFact();
    return out;
}

QWidget *DossierHeader::factStrip()
{
    auto *box = new StripBox;
    box->setObjectName(QStringLiteral("dossier-fact-strip"));
    auto *grid = new QGridLayout(box);
    // The 1 px margins keep the cells off the border that StripBox paints along its edge; a
    // hovered cell would otherwise fill over it.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(0);
    if (m_wide) {
        // Cells take the even columns and hairlines the odd ones between them: five cells fill
        // columns 0, 2, 4, 6 and 8, with lines in 1, 3, 5 and 7. Stretch goes to the cell columns
        // alone, so the lines stay 1 px and the cells share the rest equally.
        for (int i = 0; i < m_facts.size(); ++i) {
            if (i > 0)
                grid->addWidget(hairline(true), 0, 2 * i - 1);
            grid->addWidget(new FactCell(m_facts.at(i), box), 0, 2 * i);
            grid->setColumnStretch(2 * i, 1);
        }
    } else {
        // Three cells above, two below, a hairline between the rows.
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                grid->addWidget(hairline(true), 0, 2 * i - 1);
            grid->addWidget(new FactCell(m_facts.at(i), box), 0, 2 * i);
            grid->setColumnStretch(2 * i, 1);
        }
        // Three cells and two lines make five columns, hence the span of 5 for this line and for
        // the row below.
        grid->addWidget(hairline(false), 1, 0, 1, 5);
        // The lower row has a layout of its own, so its two cells split the full width in half
        // instead of following the three columns above.
        auto *second = new QHBoxLayout;
        second->setSpacing(0);
        second->addWidget(new FactCell(m_facts.at(3), box), 1);
        second->addWidget(hairline(true));
        second->addWidget(new FactCell(m_facts.at(4), box), 1);
        grid->addLayout(second, 2, 0, 1, 5);
    }
    return box;
}

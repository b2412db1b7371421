/*
 * Shows a paged list of cats, painted by its own delegate, and a search field that waits for a
 * pause in typing. CatFeed gathers pages into one list of unique cats, and rebuild() turns its
 * state into what is shown: a skeleton until a page settles, an error or empty note without cats,
 * else the rows with a loading or retry footer. A generation number, raised by reset(), makes
 * replies to an older query drop out. Further pages are asked for near the end of a scroll, when
 * the rows do not fill the list, or while loadAll is on.
 */
#include "desktop/features/cats/cat_feed.h"

#include "desktop/kit/base/viewport_pointer.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char32_t kUnchecked = 0xE836; // radio_button_unchecked

QString glyph(char32_t cp)
{
    // The count of 1 is in code points; one above U+FFFF would become two UTF-16 units.
    return QString::fromUcs4(&cp, 1);
}

// Leaves its font and colour set on the painter, so text drawn afterwards has to set both again.
void drawGlyph(QPainter *p, const QRectF &box, const QString &g, qreal px, const QColor &color)
{
    p->setFont(Glyphs::font(px));
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, g);
}

qreal lineHeight(qreal px, int weight = 400)
{
    return QFontMetricsF(kit::uiFont(px, weight)).height();
}

// The badge: the value over its relation text, aligned to the end.
struct BadgeGeometry {
    // The width the badge takes in the row, capped at the maximum; the other three are uncapped
    // measures.
    qreal width = 0;
    qreal valueW = 0;
    qreal relationW = 0;
    // Includes the 4 px between the relation text and the pill; 0 without a pill.
    qreal pillW = 0;
};

// A small outlined box on whole pixels, so that its 1 px border is drawn crisp.
QRectF onPixels(const QRectF &r)
{
    // Position and size are rounded separately, so boxes of one size stay equal wherever they
    // start. A box 20.4 wide at x 10.4 becomes 20 wide at 10.
    return QRectF(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

QFont badgeValueFont(const DeskCoiLook &look)
{
    // Measuring and painting both take the font from here, so the width found by badgeGeometry()
    // fits the text that paintBadge() draws.
    QFont f = AT::monoStyle(coiToneColor(look.tone), 13, look.muted ? 400 : 600).font;
    f.setPixelSize(13);
    return f;
}

qreal pillWidth()
{
    // 6 px on either side of the text, inside the 1 px border.
    return QFontMetricsF(kit::uiFont(10)).horizontalAdvance(coiPartialText()) + 12 + 2;
}

BadgeGeometry badgeGeometry(const DeskCoiLook &look, qreal maxWidth)
{
    BadgeGeometry g;
    g.valueW = QFontMetricsF(badgeValueFont(look)).horizontalAdvance(look.value);
    g.relationW = QFontMetricsF(kit::uiFont(10)).horizontalAdvance(look.label);
    g.pillW = look.partial ? pillWidth() + 4 : 0;
    // The wider of the two lines, up to the maximum. A value of 60 px over a relation of 30 px
    // with a pill of 36 + 4 px gives 70.
    g.width = std::min(maxWidth, std::max(g.valueW, g.relationW + g.pillW));
    return g;
}

void paintBadge(QPainter *p, const QRectF &box, const DeskCoiLook &look, const BadgeGeometry &g)
{
    const QFont vf = badgeValueFont(look);
    const qreal vh = QFontMetricsF(vf).height();
    const qreal rh = lineHeight(10);
    // Both lines and the 2 px between them are centred as one block.
    const qreal top = box.center().y() - (vh + 2 + rh) / 2;
    p->setFont(vf);
    p->setPen(coiToneColor(look.tone));
    p->drawText(QRectF(box.right() - g.width, top, g.width, vh), Qt::AlignRight | Qt::AlignVCenter,
                QFontMetricsF(vf).elidedText(look.value, Qt::ElideRight, g.width));
    const qreal rowTop = top + vh + 2;
    qreal right = box.right();
    if (look.partial) {
        const qreal pw = pillWidth();
        const qreal ph = rh + 2 + 2; // 1 px inside the 1 px border, above and below
        // The pill is 4 px higher than the text line, so the offset is -2: it stands out by 2 px
        // above and below and keeps the line's middle.
        const QRectF pill = onPixels(QRectF(right - pw, rowTop + (rh - ph) / 2, pw, ph));
        p->setPen(QPen(AT::hairline, 1));
        p->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the middle of the 1 px pen on pixel centres, so the stroke
        // fills the outermost pixels of the box instead of blurring over two.
        p->drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), ph / 2, ph / 2);
        p->setFont(kit::uiFont(10));
        p->setPen(AT::textDim);
        p->drawText(pill, Qt::AlignCenter, coiPartialText());
        right -= pw + 4;
    }
    // The relation text gets what the pill leaves. In a badge 70 px wide with 40 px for pill and
    // gap, 30 px remain; in a capped badge it is less and the text is elided, down to 0.
    const qreal relW = std::max<qreal>(0, std::min(g.relationW, right - (box.right() - g.width)));
    p->setFont(kit::uiFont(10));
    p->setPen(AT::textDim);
    p->drawText(QRectF(right - relW, rowTop, relW, rh), Qt::AlignRight | Qt::AlignVCenter,
                QFontMetricsF(kit::uiFont(10)).elidedText(look.label, Qt::ElideRight, relW));
}

qreal gapBadgeWidth(const QString &gap)
{
    return QFontMetricsF(kit::uiFont(10)).horizontalAdvance(gap) + 16 + 2; // 8 px inside the 1 px border
}

void paintGapBadge(QPainter *p, const QRectF &box)
{
    p->setPen(QPen(AT::whiteA10, 1));
    p->setBrush(AT::whiteA05);
    p->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace

// ---- model

int CatFeedModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children only under the invalid root index; a valid parent has none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CatFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CatFeedEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.kind == CatFeedEntry::Kind::cat
                   ? catText(e.cat, QStringLiteral("name"), QStringLiteral("未命名"))
                   : e.text;
    case KindRole:
        return int(e.kind);
    case IdRole:
        // Rows that are not cats give an empty variant, so they cannot be taken for a cat with id
        // 0.
        return e.kind == CatFeedEntry::Kind::cat ? QVariant(CatFeed::idOf(e.cat)) : QVariant();
    default:
        return {};
    }
}

void CatFeedModel::setEntries(QList<CatFeedEntry> entries)
{
    // A full reset makes the view drop its indexes and lay out its rows again, which can move the
    // scroll position; rebuild() therefore saves and restores it.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// ---- delegate

CatFeedDelegate::CatFeedDelegate(const CatFeedModel *model,
                                 std::function<CatRowLook(const QJsonObject &)> look, QWidget *view)
    : QStyledItemDelegate(view), m_model(model), m_look(std::move(look)), m_view(view)
{
}

// One shared instance. sizeHint(), the painting and CatFeed::tappableAt() take their measures from
// it, so the height of a row, its drawing and the area that reacts stay in step.
const CatFeedStyle &CatFeedDelegate::style()
{
    static const CatFeedStyle s;
    return s;
}

QSize CatFeedDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CatFeedStyle &s = style();
    // An option that carries no width yet gets 400 in its place.
    const int w = option.rect.width() > 0 ? option.rect.width() : 400;
    switch (CatFeedEntry::Kind(index.data(CatFeedModel::KindRole).toInt())) {
    case CatFeedEntry::Kind::cat:
        // Gap and padding count above and below. paintCat() takes the same amounts off again,
        // which leaves the height of the thumbnail.
        return QSize(w, int(s.rowGapY * 2 + s.rowPad * 2 + s.thumb));
    case CatFeedEntry::Kind::section:
        // The 8 above and 4 below are the margins paint() cuts off for a section, as 14 and 6 are
        // for a fold. Changing one side alone would squeeze or shift the text. qCeil keeps a
        // fractional line height from losing its last pixel.
        return QSize(w, qCeil(8 + lineHeight(11) + 4));
    case CatFeedEntry::Kind::fold:
        return QSize(w, qCeil(14 + lineHeight(11) + 6));
    case CatFeedEntry::Kind::footer:
        return QSize(w, qCeil(14 + lineHeight(12) + 14));
    }
    return QSize(w, 40);
}

void CatFeedDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() >= m_model->rowCount())
        return;
    const CatFeedEntry &e = m_model->at(index.row());
    const CatFeedStyle &s = style();
    const QRectF r = QRectF(option.rect).adjusted(s.sidePadding, 0, -s.sidePadding, 0);
    // The view paints its rows with one painter, so what this row changes is undone at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    switch (e.kind) {
    case CatFeedEntry::Kind::cat:
        paintCat(p, r, e, option.state & QStyle::State_MouseOver);
        break;
    case CatFeedEntry::Kind::section: {
        QRectF c = r.adjusted(8, 8, -8, -4);
        if (e.gold) {
            p->setPen(Qt::NoPen);
            p->setBrush(AT::textFaint);
            p->drawEllipse(QRectF(c.left(), c.center().y() - 2.5, 5, 5));
            // Moves the text past the 5 px dot and a gap of 6 px.
            c.setLeft(c.left() + 5 + 6);
        }
        p->setFont(kit::uiFont(11));
        p->setPen(AT::textDim);
        p->drawText(c, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(kit::uiFont(11)).elidedText(e.text, Qt::ElideRight, c.width()));
        break;
    }
    case CatFeedEntry::Kind::fold: {
        QRectF c = r.adjusted(8, 14, -8, -6);
        const QFontMetricsF fm(kit::uiFont(11));
        // A fold is laid out from the right: the caret, 2 px, then the trailing text in full
        // width.
        const qreal caretW = 11;
        const qreal tw = fm.horizontalAdvance(e.trailing);
        drawGlyph(p, QRectF(c.right() - caretW, c.top(), caretW, c.height()),
                  Glyphs::text(e.open ? Glyph::caretUp : Glyph::caretDown), 11, AT::textDim);
        p->setFont(kit::uiFont(11));
        p->setPen(AT::textDim);
        const QRectF trail(c.right() - caretW - 2 - tw, c.top(), tw, c.height());
        p->drawText(trail, Qt::AlignRight | Qt::AlignVCenter, e.trailing);
        // The main text ends where the trailing text begins and is elided to fit.
        c.setRight(trail.left());
        p->drawText(c, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(e.text, Qt::ElideRight, c.width()));
        break;
    }
    case CatFeedEntry::Kind::footer:
        p->setFont(kit::uiFont(12));
        p->setPen(e.failed ? AT::rose : AT::textDim);
        p->drawText(r, Qt::AlignCenter, e.text);
        break;
    }
    p->restore();
}

void CatFeedDelegate::paintCat(QPainter *p, const QRectF &r, const CatFeedEntry &e, bool) const
{
    const CatFeedStyle &s = style();
    // Asked for at each painting and not kept with the entry, so it follows the owner's state of
    // that moment. Without a function the row gets the default look.
    const CatRowLook look = m_look ? m_look(e.cat) : CatRowLook{};
    const QRectF box = r.adjusted(0, s.rowGapY, 0, -s.rowGapY);
    // `checked` has three states: no value draws no circle, false an empty one, and true a filled
    // one with the wash behind the row.
    if (look.checked && *look.checked) {
        p->setPen(Qt::NoPen);
        p->setBrush(AT::selectWash);
        p->drawRoundedRect(box, s.rowRadius, s.rowRadius);
    }
    QRectF in = box.adjusted(s.rowPad, s.rowPad, -s.rowPad, -s.rowPad);
    // `x` moves right past the circle and the thumbnail, and `right` moves left past the badges or
    // the glyph; the identity gets the span between them.
    qreal x = in.left();
    if (look.checked) {
        const bool on = *look.checked;
        drawGlyph(p, QRectF(x, in.center().y() - s.checkSize / 2, s.checkSize, s.checkSize),
                  on ? Glyphs::text(Glyph::checkCircle) : glyph(kUnchecked), s.checkSize,
                  on ? AT::primary : AT::zinc600);
        x += s.checkSize + s.checkGap;
    }
    paintThumb(p, QRectF(x, in.center().y() - s.thumb / 2, s.thumb, s.thumb),
               catText(e.cat, QStringLiteral("thumb")));
    x += s.thumb + s.thumbGap;

    qreal right = in.right();
    // The badge takes the place of the sex glyph, which is drawn only for a row without `coi`.
    if (look.coi) {
        const BadgeGeometry g = badgeGeometry(*look.coi, s.badgeMaxWidth);
        paintBadge(p, QRectF(right - g.width, in.top(), g.width, in.height()), *look.coi, g);
        right -= g.width + s.trailingGap;
    } else if (look.sexGlyph) {
        const bool male = catInt(e.cat, QStringLiteral("sex")) == 1;
        drawGlyph(p, QRectF(right - s.sexSize, in.center().y() - s.sexSize / 2, s.sexSize, s.sexSize),
                  Glyphs::text(male ? Glyph::male : Glyph::female), s.sexSize, male ? AT::blue : AT::rose);
        right -= s.sexSize;
    }
    if (!look.gap.isEmpty()) {
        const qreal gw = gapBadgeWidth(look.gap);
        const qreal gh = lineHeight(10) + 8 + 2; // 4 px inside the 1 px border
        const QRectF gb = onPixels(QRectF(right - gw, in.center().y() - gh / 2, gw, gh));
        paintGapBadge(p, gb);
        p->setFont(kit::uiFont(10));
        p->setPen(AT::textMut);
        p->drawText(gb, Qt::AlignCenter, look.gap);
        right -= gw + s.trailingGap;
    }

    // The identity: name (and source tag) over breed and number.
    const qreal idW = std::max<qreal>(0, right - x);
    const QFont nameFont = kit::uiFont(13, 500);
    const QFontMetricsF nfm(nameFont);
    const qreal nh = nfm.height();
    const qreal bh = lineHeight(11);
    const qreal top = in.center().y() - (nh + bh) / 2;
    const QString tag = catSourceTag(e.cat);
    const QFontMetricsF tfm(kit::uiFont(10));
    const qreal tagW = tag.isEmpty() ? 0 : tfm.horizontalAdvance(tag) + 10 + 2;
    // The tag keeps its full width and the name gives way: of 200 px with a tag of 40, the name
    // gets 200 - 46 = 154.
    const qreal nameMax = std::max<qreal>(0, idW - (tag.isEmpty() ? 0 : tagW + 6));
    const QString name = nfm.elidedText(catText(e.cat, QStringLiteral("name"), QStringLiteral("未命名")),
                                        Qt::ElideRight, nameMax);
    // Measured after eliding, so the tag follows the name as it is shown, and a short name draws
    // the tag close to it.
    const qreal nameW = std::min(nameMax, nfm.horizontalAdvance(name));
    p->setFont(nameFont);
    p->setPen(AT::text);
    p->drawText(QRectF(x, top, nameW + 1, nh), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (!tag.isEmpty()) {
        const qreal th = tfm.height() + 2 + 2; // 1 px inside the 1 px border, above and below
        const QRectF tb = onPixels(QRectF(x + nameW + 6, top + (nh - th) / 2, tagW, th));
        p->setPen(QPen(AT::whiteA10, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(tb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p->setFont(kit::uiFont(10));
        p->setPen(AT::textMut);
        p->drawText(tb, Qt::AlignCenter, tag);
    }
    // A missing breed leaves a dash; a missing number leaves out the separator too.
    QString second = catText(e.cat, QStringLiteral("variety"), QStringLiteral("—"));
    const QString no = catText(e.cat, QStringLiteral("cat_no"));
    if (!no.isEmpty())
        second += QStringLiteral(" · ") + no;
    p->setFont(kit::uiFont(11));
    p->setPen(AT::textDim);
    p->drawText(QRectF(x, top + nh, idW, bh), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(kit::uiFont(11)).elidedText(second, Qt::ElideRight, idW));
}

void CatFeedDelegate::paintThumb(QPainter *p, const QRectF &box, const QString &url) const
{
    const CatFeedStyle &s = style();
    QPainterPath clip;
    clip.addRoundedRect(box, s.thumbRadius, s.thumbRadius);
    const QString trimmed = text::trim(url);
    // Stays the placeholder for an address that is empty or does not begin with http, for which
    // nothing is requested.
    NetImg::State state = NetImg::State::Placeholder;
    if (trimmed.startsWith(QLatin1String("http"))) {
        // The address made for this box size is the key in both m_asked and m_thumbs.
        const QString display = cdnThumbForBox(trimmed, s.thumb, s.thumb);
        // Painting runs again and again, so an address once asked for is not requested a second
        // time, neither while it loads nor after it failed.
        if (!m_asked.contains(display) && m_view) {
            m_asked.insert(display);
            // The view is the delegate's parent and takes the delegate with it when destroyed, so
            // the check of the view in the callback stands for `this` as well.
            QPointer<QWidget> view = m_view;
            NetImageLoader::instance().load(display, m_view, [this, view, display](const QImage &img) {
                if (!view)
                    return;
                // A null image is stored too: the entry is what tells a failed picture from one
                // still on its way.
                m_thumbs.insert(display, img);
                if (auto *lv = qobject_cast<QAbstractItemView *>(view.data()))
                    lv->viewport()->update();
            });
        }
        // Looked up after the request, so a picture delivered at once would be painted in this
        // same pass.
        const auto it = m_thumbs.constFind(display);
        // Still on its way: the image control's loading shade; a picture that failed: its placeholder.
        if (it == m_thumbs.constEnd() && m_asked.contains(display))
            state = NetImg::State::Loading;
        if (it != m_thumbs.constEnd() && !it->isNull()) {
            const QImage &img = *it;
            // Fills the box in the image's own proportions. An image of 400 x 200 in a box of 40 x
            // 40 becomes 80 x 40 and is centred, with 20 px cut off on the left and on the right
            // by the clip.
            const QSizeF scaled = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                                scaled.width(), scaled.height());
            p->save();
            p->setClipPath(clip);
            p->drawImage(target, img);
            p->restore();
            return;
        }
    }
    // The image control's placeholder or loading shade, as the picker's thumbnail shows them.
    NetImg::paintBox(*p, box, s.thumbRadius, state, {}, Glyphs::text(Glyph::pets), NetImg::Fit::Cover,
                     std::nullopt);
}

// ---- search field

CatSearchField::CatSearchField(std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_edit(new QLineEdit), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("catSearchField"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 8);
    outer->setSpacing(0);
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(list_glyphs::search());
    icon->setFont(Glyphs::font(14));
    kit::setColor(icon, AT::zinc500);
    row->addWidget(icon);
    m_edit->setObjectName(QStringLiteral("catSearchEdit"));
    m_edit->setFrame(false);
    m_edit->setFont(kit::uiFont(13));
    m_edit->setPlaceholderText(QStringLiteral("搜索名字 / 编号 / 芯片号…"));
    kit::fieldTextAtEdge(m_edit, 8);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    pal.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(pal);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    row->addWidget(m_edit, 1);
    outer->addWidget(new kit::Box(inner, inputBoxLook(), QMargins(8, 0, 8, 0)));

    // Each change of the text restarts the single-shot timer, so `onChanged` runs once, debounceMs
    // after the last change, with the text trimmed.
    m_timer->setSingleShot(true);
    m_timer->setInterval(debounceMs);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_timer->start(); });
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_onChanged)
            m_onChanged(text::trim(m_edit->text()));
    });
}

void CatSearchField::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Focus is taken at every showing, so typing can begin without a click.
    m_edit->setFocus(Qt::OtherFocusReason);
}

// ---- feed

CatFeed::CatFeed(CatFeedSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_layout(new QVBoxLayout(this)), m_list(new QListView),
      m_model(new CatFeedModel(this))
{
    setObjectName(QStringLiteral("catFeed"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_list->setObjectName(QStringLiteral("catFeedList"));
    m_list->setModel(m_model);
    // The delegate gets its own copy of the look function, so setSettings() has to hand it each
    // new one.
    m_delegate = new CatFeedDelegate(m_model, m_s.look, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_list);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_pointer = new ViewportPointer(m_list, [this](QPoint at) { return tappableAt(at); });
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(QString());
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(pal);
    m_list->hide();
    m_layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) {
        // QListView reports a click anywhere in a row's rectangle, side padding included. The
        // pointer helper was given tappableAt(), and only a release it accepts goes on to
        // activate().
        if (m_pointer->releasedWhereItActs())
            activate(i.row());
    });
    // A scroll by the user near the end loads, also the page that failed last; the rows' own changes
    // (a rebuild, a new range) do not retry a failed page, or a failing service would be asked in a loop.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { maybeLoadOnScroll(!m_settingRows); });
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadOnScroll(false); });
    rebuild();
    load();
}

qint64 CatFeed::idOf(const QJsonObject &cat)
{
    return catInt(cat, QStringLiteral("id"));
}

QCoro::Task<QList<QJsonObject>> CatFeed::fetchCats(int page, QString query, std::optional<int> sex)
{
    QJsonObject q{{QStringLiteral("page_num"), page},
                  {QStringLiteral("page_size"), pageSize},
                  {QStringLiteral("data_source"), QString()}};
    // Sex and name go into the request only when they are set.
    if (sex)
        q.insert(QStringLiteral("sex"), *sex);
    if (!query.isEmpty())
        q.insert(QStringLiteral("name"), query);
    auto listing = Backend::list(QStringLiteral("/api/admin/cats"), std::move(q));
    QList<QJsonObject> cats = co_await std::move(listing);
    co_return cats;
}

void CatFeed::setSettings(CatFeedSettings settings)
{
    // The differences are taken before the move below replaces the old settings.
    const bool queryChanged = settings.query != m_s.query;
    const bool sexChanged = settings.sex != m_s.sex;
    const bool loadAllOn = settings.loadAll && !m_s.loadAll;
    m_s = std::move(settings);
    m_delegate->setLook(m_s.look);
    // The pages in hand belong to the old filter, so reset() starts again at page 0; it does the
    // rebuilding and loading itself.
    if (queryChanged || sexChanged) {
        reset();
        return;
    }
    rebuild();
    // When loadAll has just been turned on there may be no page under way whose arrival would go
    // on to the next, so the chain is started here.
    if (loadAllOn)
        load();
}

// Arranges the cats in hand again, with the owner's functions asked anew; no page is requested.
void CatFeed::refresh()
{
    rebuild();
}

void CatFeed::reset()
{
    // Replies still on their way now belong to an older generation, and loadPage() drops them
    // without touching a member. That is why m_fetching can be cleared below while an old request
    // is still running.
    ++m_generation;
    m_items.clear();
    m_seenIds.clear();
    m_page = 0;
    m_hasMore = true;
    m_settled = false;
    m_error = nullptr;
    m_fetching = false;
    // Nothing is settled now, so this puts up the skeleton before page 0 is asked for.
    rebuild();
    load();
}

void CatFeed::load()
{
    // Scrolling, timers and presses can all lead here at nearly the same time; this lets one
    // request through for a generation, and none after the last page. A failure leaves m_hasMore
    // as it was, so a retry passes.
    if (m_fetching || !m_hasMore)
        return;
    async::detach(loadPage());
}

QCoro::Task<> CatFeed::loadPage()
{
    // While the request runs the feed may be destroyed or reset. `self` tells the first and the
    // saved generation the second, and both are checked before a member is used again.
    QPointer<CatFeed> self = this;
    const int generation = m_generation;
    m_fetching = true;
    m_error = nullptr;
    // m_page moves on only after a success, so a retry asks for the page that failed.
    const int page = m_page;
    const QString query = m_s.query;
    const std::optional<int> sex = m_s.sex;
    QList<QJsonObject> cats;
    try {
        auto fetching = fetchCats(page, query, sex);
        cats = co_await std::move(fetching);
    } catch (...) {
        // A failure of an outdated request is dropped like an outdated page: no error is kept and
        // no signal sent.
        if (!self || self->m_generation != generation)
            co_return;
        m_error = std::current_exception();
        m_fetching = false;
        // A failure settles the feed too. rebuild() then shows the error in place of the skeleton,
        // or a retry footer below the cats already loaded.
        m_settled = true;
        rebuild();
        Q_EMIT pageSettled();
        co_return;
    }
    if (!self || self->m_generation != generation)
        co_return;
    for (const QJsonObject &cat : cats) {
        const qint64 id = idOf(cat);
        // A cat can come again on a later page, for example when new records shift the pages
        // between two requests; the copy that came first stays.
        if (m_seenIds.contains(id))
            continue;
        m_seenIds.insert(id);
        m_items.append(cat);
    }
    // A full page may have a successor, a shorter one is the last. The cats are counted as
    // received, duplicates included, so a repeated cat does not end the paging. When the total is
    // an exact multiple of pageSize, one more request comes back empty and ends it.
    m_hasMore = cats.size() == pageSize;
    ++m_page;
    m_fetching = false;
    m_settled = true;
    if (m_s.onPage)
        m_s.onPage(cats);
    // onPage is the owner's code and may have changed the settings or destroyed the feed, so both
    // checks are made again before the rebuild.
    if (!self || self->m_generation != generation)
        co_return;
    rebuild();
    Q_EMIT pageSettled();
    // Put off until the event loop runs again: the list lays out its new rows late, and until then
    // the scroll bar may still have its old range. The timer is tied to the feed and ends with it.
    QTimer::singleShot(0, this, [this, generation] { afterFrame(generation); });
}

void CatFeed::afterFrame(int generation)
{
    if (generation != m_generation || !m_hasMore)
        return;
    // Each page that arrives ends here and starts the next. The cap is checked before a request,
    // so the last page can take the count above it.
    if (m_s.loadAll && m_items.size() < loadAllCap) {
        load();
        return;
    }
    // A maximum of 0 means the rows do not fill the list, so there is nothing to scroll and no
    // scrolling could ask for more.
    if (m_list->isVisible() && m_list->verticalScrollBar()->maximum() <= 0)
        load();
}

void CatFeed::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A page that arrived while the dialog was still coming in could not tell
    // whether the list fills its area: ask again once it is laid out.
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        // A page under way calls afterFrame() itself when it arrives, and a failed one waits for
        // the user instead of being asked for at each showing.
        if (!m_fetching && m_settled && !m_error)
            afterFrame(generation);
    });
}

void CatFeed::maybeLoadOnScroll(bool scrolled)
{
    // After a failure only a scroll by the user goes on. Before the first page has settled, or
    // while another widget stands in place of the list, the scroll bar says nothing about the
    // rows.
    if (!m_settled || (m_error && !scrolled) || !m_list->isVisible())
        return;
    QScrollBar *bar = m_list->verticalScrollBar();
    // When all rows fit, value and maximum are both 0 and would pass as the end of the list; that
    // case is left to afterFrame().
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - scrollSlack)
        load();
}

void CatFeed::activate(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, as both load() and the owner's function can lead to a rebuild, which replaces the
    // model's entries and would leave a reference dangling.
    const CatFeedEntry e = m_model->at(row);
    // The footer is the feed's own row and is not passed to the owner. A press on it matters only
    // after a failure, when it asks for the same page again.
    if (e.kind == CatFeedEntry::Kind::footer) {
        if (e.failed)
            load();
        return;
    }
    if (m_s.onActivate)
        m_s.onActivate(e);
}

bool CatFeed::tappableAt(const QPoint &viewportPos) const
{
    const QModelIndex i = m_list->indexAt(viewportPos);
    if (!i.isValid() || i.row() >= m_model->rowCount())
        return false;
    const CatFeedEntry &e = m_model->at(i.row());
    const CatFeedStyle &s = CatFeedDelegate::style();
    const QRectF r = QRectF(m_list->visualRect(i)).adjusted(s.sidePadding, 0, -s.sidePadding, 0);
    switch (e.kind) {
    case CatFeedEntry::Kind::cat:
        // The gap above and below the drawn box does not react, nor does the side padding; without
        // a handler the row is not tappable.
        return bool(m_s.onActivate) && r.adjusted(0, s.rowGapY, 0, -s.rowGapY).contains(viewportPos);
    case CatFeedEntry::Kind::fold:
        return bool(m_s.onActivate) && r.contains(viewportPos);
    case CatFeedEntry::Kind::footer:
        // A failed footer reacts over the whole row, side padding included.
        return e.failed;
    case CatFeedEntry::Kind::section:
        return false;
    }
    return false;
}

void CatFeed::show(QWidget *w)
{
    // Skeleton, error and empty note are built anew each time, while the list is only hidden and
    // keeps its model. The old widget is deleted later and not at once, as the call can come from
    // a button inside it, such as the retry of the error state.
    if (m_transient && m_transient != w)
        m_transient->deleteLater();
    if (w == m_list) {
        m_transient = nullptr;
        m_list->show();
    } else {
        m_list->hide();
        m_transient = w;
        m_layout->addWidget(w);
        w->show();
    }
    m_current = w;
}

void CatFeed::rebuild()
{
    if (!m_settled) {
        // A rebuild before the first page, for example from new settings, keeps the skeleton
        // already shown instead of replacing it with another.
        if (m_current && m_current->objectName() == QLatin1String("catFeedSkeleton"))
            return;
        auto *wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("catFeedSkeleton"));
        auto *col = new QVBoxLayout(wrap);
        col->setContentsMargins(16, 0, 16, 0);
        col->addWidget(skeletonRows(200));
        col->addStretch(1);
        show(wrap);
        return;
    }
    if (m_items.isEmpty()) {
        // Empties the hidden list too, so no rows of an earlier query are left in it.
        m_model->setEntries({});
        auto *wrap = new QWidget;
        auto *col = new QVBoxLayout(wrap);
        col->setContentsMargins(16, 16, 16, 16);
        col->addStretch(1);
        // Without cats the error takes the whole area and its retry starts over with reset(). With
        // cats in hand a failure shows only in the footer, and the rows stay.
        if (m_error) {
            wrap->setObjectName(QStringLiteral("catFeedError"));
            col->addWidget(new ErrorState(
                               m_error, [this] { reset(); }, true),
                           0, Qt::AlignHCenter);
        } else {
            wrap->setObjectName(QStringLiteral("catFeedEmpty"));
            const QString note = m_s.query.isEmpty() ? QStringLiteral("还没有宠物档案")
                                                     : QStringLiteral("没找到「") + m_s.query +
                                                           QStringLiteral("」· 名字或编号都可以搜");
            auto *l = kit::text(note, 13, 400, AT::textFaint);
            l->setObjectName(QStringLiteral("catFeedEmptyNote"));
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            col->addWidget(l);
        }
        col->addStretch(1);
        show(wrap);
        return;
    }
    // The owner's leading rows are added only here, so the skeleton, the error and the empty note
    // appear without them.
    QList<CatFeedEntry> entries = m_s.leading;
    // `arrange` gets all cats loaded so far, not just the new page, so its groups can span pages.
    if (m_s.arrange) {
        entries += m_s.arrange(m_items);
    } else {
        // The extra place is for the footer.
        entries.reserve(entries.size() + m_items.size() + 1);
        for (const QJsonObject &cat : std::as_const(m_items))
            entries.append(CatFeedEntry::ofCat(cat));
    }
    // The loading text stands as long as more pages may follow, also while none is being fetched;
    // the next one is asked for when the user scrolls near it.
    if (m_hasMore || m_error) {
        CatFeedEntry footer;
        footer.kind = CatFeedEntry::Kind::footer;
        footer.failed = bool(m_error);
        footer.text = m_error ? QStringLiteral("加载失败,点击重试") : QStringLiteral("正在加载…");
        entries.append(footer);
    }
    // Read before the entries are replaced, as the reset can send the list back to its top.
    const int scroll = m_list->verticalScrollBar()->value();
    // While this is set, a moving scroll bar does not count as a scroll by the user, so a page
    // that failed is not asked for again by the rebuild that reports it.
    m_settingRows = true;
    m_model->setEntries(std::move(entries));
    if (m_current != m_list)
        show(m_list);
    // The scroll bar bounds the value to its present range, so a list that has become shorter
    // stops at its end.
    m_list->verticalScrollBar()->setValue(scroll);
    m_settingRows = false;
}

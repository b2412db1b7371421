/*
 * Shows buyer leads as a summary row, a row of filter chips and a paged list with painted rows. A
 * chip click stores the new status or period, rebuilds the chips and changes the reload keys of
 * the summary and the list; marking a lead handled ends in the same reload. The rows are not
 * widgets: paintRow draws them and tapRow works out what was hit, both from rowGeometry, so what
 * is seen and what can be tapped stay in step. The list and chip callbacks hold the view through a
 * QPointer, as they can run after it is gone.
 */
#include "desktop/features/analytics/leads_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/analytics/lead_handling.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/visit_time.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal kRowHeight = 66;
constexpr char32_t kCheck = 0xe5ca;

QString nameOfLead(const QJsonObject &lead)
{
    return mapStr(lead, QStringLiteral("user_nickname"), QStringLiteral("客户"));
}

QString tagOf(const QJsonObject &lead)
{
    return mapStr(lead, QStringLiteral("lead_type_name"), QStringLiteral("线索"));
}

QString scoreOf(const QJsonObject &lead)
{
    const qint64 score = mapInt(lead, QStringLiteral("lead_score"));
    return score > 0 ? QString::number(score) + QStringLiteral(" 分") : QString();
}

// Empty when the field is missing, null or anything but an object. This decides between the cat's
// name and 未指向具体宠物, and whether the row has a cat to tap.
std::optional<QJsonObject> targetCat(const QJsonObject &lead)
{
    const QJsonValue v = lead.value(QStringLiteral("target_cat"));
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

// The cat's cover, a web address or none (no picture is drawn for it then).
QString coverOf(const QJsonObject &cat)
{
    const QString cover = mapStr(cat, QStringLiteral("cover_photo"));
    return cover.startsWith(QLatin1String("http")) ? cover : QString();
}

// Room the cover takes before "意向:" (16 px and a 6-px gap), none without a cover.
qreal coverRoom(const QJsonObject &cat)
{
    return coverOf(cat).isEmpty() ? 0 : 22;
}

QString catLine(const QJsonObject &lead)
{
    const auto cat = targetCat(lead);
    if (!cat)
        return QStringLiteral("未指向具体宠物");
    return QStringLiteral("意向:") + mapStr(*cat, QStringLiteral("cat_name"), QStringLiteral("—"));
}

// The last activity and, once the lead was handled with a note, that note on the same line.
QString activeText(const QJsonObject &lead)
{
    const QString active = QStringLiteral("活跃 ") + finance::shortVisitTime(mapStr(lead, QStringLiteral("last_active_time")));
    const QString note = text::trim(mapStr(lead, QStringLiteral("handle_note")).simplified());
    if (note.isEmpty() || !LeadsView::isHandled(lead))
        return active;
    return active + QStringLiteral(" · 跟进:") + note;
}

} // namespace

// Takes the flag as a bool, a number or a string. Of the numbers only 1 counts as handled, so 0
// and 2 do not, and neither does null or a missing field.
bool LeadsView::isHandled(const QJsonObject &lead)
{
    const QJsonValue v = lead.value(QStringLiteral("is_handled"));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble() || v.isString())
        return mapInt(lead, QStringLiteral("is_handled")) == 1;
    return false;
}

// Geometry, painting, tapping and rowTexts all ask this one test, so in read-only mode the button
// is neither drawn nor tappable and the text gets its room.
bool LeadsView::offersHandle(const QJsonObject &lead)
{
    return !isHandled(lead) && !Backend::readOnly();
}

// The one source of positions for painting and hit testing. For an open lead with a button in a
// 600 by 66 row, the avatar spans x 16 to 50, the button x 528 to 584, and the title x 62 to 516
// and y 13 to 33.
LeadRowGeometry LeadsView::rowGeometry(const QRectF &rect, const QJsonObject &lead)
{
    LeadRowGeometry g;
    const QRectF inner = rect.adjusted(16, 0, -16, 0);
    g.avatar = QRectF(inner.left(), inner.center().y() - 17, 34, 34);
    // A handled lead needs 72 px for its mark and label, an open one 56 px for the button. With
    // neither, the title runs on to 12 px before the inner edge.
    const qreal actionW = isHandled(lead) ? 72 : offersHandle(lead) ? 56 : 0;
    g.action = actionW > 0 ? QRectF(inner.right() - actionW, inner.center().y() - 15, actionW, 30) : QRectF();
    const qreal textLeft = g.avatar.right() + 12;
    const qreal textRight = (actionW > 0 ? g.action.left() : inner.right()) - 12;
    g.title = QRectF(textLeft, inner.center().y() - 20, std::max<qreal>(0, textRight - textLeft), 20);
    if (const auto cat = targetCat(lead)) {
        // Measured with the font and text that paintRow uses, so the tap area covers the drawn
        // line. It stops at 60 percent of the text width, e.g. 272.4 of 454 px, which leaves room
        // for the activity. Without a target cat the rectangle stays empty.
        const QFontMetricsF fm(kit::uiFont(12));
        const qreal w = std::min<qreal>(fm.horizontalAdvance(catLine(lead)) + coverRoom(*cat), std::max<qreal>(0, textRight - textLeft) * 0.6);
        g.cat = QRectF(textLeft, inner.center().y() + 2, w, 18);
    }
    return g;
}

LeadTagLook LeadsView::tagLook(const QJsonObject &lead)
{
    if (isHandled(lead))
        return {AT::whiteA05, AT::hairline, AT::textMut};
    const QColor amber = AT::readable(AT::amber);
    return {kit::withAlpha(amber, 0.1), kit::withAlpha(amber, 0.2), amber};
}

// The row's strings before any eliding, in a fixed order of six. A missing score or action is an
// empty entry, so the positions do not shift.
QStringList LeadsView::rowTexts(const QJsonObject &lead)
{
    return {nameOfLead(lead), tagOf(lead), scoreOf(lead), catLine(lead), activeText(lead),
            isHandled(lead) ? QStringLiteral("已处理") : offersHandle(lead) ? QStringLiteral("处理") : QString()};
}

LeadsView::LeadsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leadsView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // Only the counts of the answer are used, hence a page size of one. The period is fixed at 365
    // days, so the chips do not change what these figures cover.
    auto *summary = new AsyncBox<QJsonObject>(
        {.loader = [] {
             return Backend::obj(QStringLiteral("/api/admin/leads"),
                                 QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 1}, {QStringLiteral("days"), 365}});
         },
         .builder = [](QWidget *, const QJsonObject &o) -> QWidget * {
             const qint64 open = mapInt(o, QStringLiteral("unhandled_count"));
             return stats::statRow({stats::stat(QStringLiteral("待处理"), QString::number(open),
                                                open >= 1 ? std::optional<QColor>(AT::amber) : std::nullopt),
                                    stats::stat(QStringLiteral("近一年线索"), QString::number(mapInt(o, QStringLiteral("total"))))});
         },
         .skeletonHeight = 60,
         .placeholder = [](QWidget *parent) { return stats::atLeast(skeletonStats(2), 60, parent); },
         .refreshKey = 0},
        this);
    summary->setObjectName(QStringLiteral("leads-summary"));
    m_summary = summary;
    v->addWidget(summary);
    m_chipsHolder = kit::holder();
    v->addWidget(m_chipsHolder);

    // Rows ask for their pictures while they are painted, so a picture that arrives later needs a
    // repaint to be seen. The thumbs are created before the list, hence the check of m_list.
    m_thumbs = new NetThumbs(this, [this](const QString &) {
        if (m_list)
            m_list->listView()->viewport()->update();
    });
    QPointer<LeadsView> self(this);
    PagedListSettings s;
    // The captures live in the lambda and not in the coroutine frame, so self is read only before
    // the co_await. What follows works on locals alone and does not need the view to exist.
    s.loader = [self](int page, int pageSize) -> QCoro::Task<QList<QJsonObject>> {
        if (!self)
            co_return QList<QJsonObject>{};
        // The list counts pages from 0 and the query from 1, so page 0 asks for page 1. The
        // filters are read at call time, so a reload picks up the current chips.
        QJsonObject q{{QStringLiteral("page"), page + 1}, {QStringLiteral("page_size"), pageSize},
                      {QStringLiteral("days"), self->m_days}};
        if (self->m_status != u"all")
            q.insert(QStringLiteral("status"), self->m_status);
        auto loading = Backend::obj(QStringLiteral("/api/admin/leads"), q);
        const QJsonObject answer = co_await std::move(loading);
        QList<QJsonObject> rows;
        for (const QJsonValue &e : answer.value(QStringLiteral("leads")).toArray())
            if (e.isObject())
                rows << e.toObject();
        co_return rows;
    };
    s.paintItem = [self](QPainter &p, const QRectF &rect, const QJsonObject &row, int, bool isLast, bool hovered) {
        if (self)
            self->paintRow(p, rect, row, isLast, hovered);
    };
    s.itemHeight = [](const QJsonObject &) { return kRowHeight; };
    s.onTapAt = [self](const QJsonObject &row, int, QPointF at) {
        if (!self)
            return;
        // Built at 0,0 with the viewport's width, so the tap position is taken from the row's own
        // corner. A width other than the painted one would shift the button's hit area.
        const QRectF rect(0, 0, self->m_list->listView()->viewport()->width(), kRowHeight);
        self->tapRow(row, at, rect);
    };
    s.pageSize = 30;
    s.emptyText = QStringLiteral("这段时间没有新线索 · 买家复制微信、拨号、催繁育时自动进来");
    s.padding = QMargins(0, 4, 0, 4);
    m_list = new PagedListView(s);
    m_list->setObjectName(QStringLiteral("leads-list"));
    m_list->setMinimumHeight(420);
    v->addWidget(m_list, 1);
    rebuildChips();
}

// Status unhandled, 30 days and sequence 4 give unhandled-30-4. The sequence makes the key differ
// after each bump, so it changes even when the filters do not, as after a lead is handled.
QString LeadsView::listKey() const
{
    return m_status + u'-' + QString::number(m_days) + u'-' + QString::number(m_reloadSeq);
}

void LeadsView::bump()
{
    ++m_reloadSeq;
    m_summary->setRefreshKey(m_reloadSeq);
    m_list->setReloadKey(listKey());
}

void LeadsView::setStatus(const QString &status)
{
    m_status = status;
    rebuildChips();
    bump();
}

void LeadsView::setDays(int days)
{
    m_days = days;
    rebuildChips();
    bump();
}

void LeadsView::rebuildChips()
{
    QPointer<LeadsView> self(this);
    QList<QWidget *> chips;
    const QList<std::pair<QString, QString>> statuses{{QStringLiteral("unhandled"), QStringLiteral("待处理")},
                                                      {QStringLiteral("handled"), QStringLiteral("已处理")},
                                                      {QStringLiteral("all"), QStringLiteral("全部")}};
    for (const auto &[value, label] : statuses) {
        const QString chosen = value;
        auto *chip = new ChipW(label, value == m_status, [self, chosen] {
            // Queued, because setStatus replaces the chip row, the clicked chip included; called
            // directly, it would do so inside that chip's own click handler. self is checked again
            // when the queued call runs.
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, chosen] { if (self) self->setStatus(chosen); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("lead-status-") + value);
        chips << chip;
    }
    auto *gap = new QWidget;
    gap->setFixedSize(4, 1); // with the row's 8 px either side: 12 px between the groups
    chips << gap;
    for (int d : {7, 30, 90}) {
        auto *chip = new ChipW(QString::number(d) + QStringLiteral(" 天"), d == m_days, [self, d] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, d] { if (self) self->setDays(d); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("lead-days-%1").arg(d));
        chips << chip;
    }
    kit::setContent(m_chipsHolder, kit::flowRow(chips, 4, 8));
}

// The lead is taken by value, so it lives in the coroutine frame while the sheet is open. The view
// may be closed meanwhile, hence the check of self; a sheet that did not save reloads nothing.
QCoro::Task<> LeadsView::handle(QJsonObject lead)
{
    QPointer<LeadsView> self(this);
    auto handling = handleLead(this, lead);
    const bool done = co_await std::move(handling);
    if (self && done)
        self->bump();
}

void LeadsView::tapRow(const QJsonObject &lead, QPointF at, const QRectF &rect)
{
    const LeadRowGeometry g = rowGeometry(rect, lead);
    if (offersHandle(lead) && g.action.contains(at)) {
        async::detach(handle(lead));
        return;
    }
    // g.cat is non-empty only when the lead has a target cat, so both dereferences have a value.
    if (!g.cat.isEmpty() && g.cat.contains(at))
        goCatById(mapInt(*targetCat(lead), QStringLiteral("cat_id")), mapStr(*targetCat(lead), QStringLiteral("cat_name")));
}

void LeadsView::paintRow(QPainter &p, const QRectF &rect, const QJsonObject &lead, bool last, bool hovered)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered)
        p.fillRect(rect, AT::whiteA03);
    const LeadRowGeometry g = rowGeometry(rect, lead);
    const bool handled = isHandled(lead);
    // Avatar: the picture of a web address, else a faint disc with the user icon.
    const QString avatar = mapStr(lead, QStringLiteral("user_avatar"));
    // The image is null when the avatar is not a web address or its picture is not in yet, and the
    // disc is drawn instead. The callback given to m_thumbs triggers the repaint that swaps it.
    QImage img = avatar.startsWith(QLatin1String("http")) ? m_thumbs->image(avatar, g.avatar.size()) : QImage();
    QPainterPath round;
    round.addEllipse(g.avatar);
    if (!img.isNull()) {
        p.setClipPath(round);
        p.drawImage(g.avatar, img);
        p.setClipping(false);
    } else {
        p.fillPath(round, AT::whiteA05);
        p.setFont(Glyphs::font(16));
        p.setPen(AT::textDim);
        p.drawText(g.avatar, Qt::AlignCenter, Glyphs::text(Glyph::person));
    }
    // First line: name, tag, score.
    QFont nameFont = kit::uiFont(14, 600);
    p.setFont(nameFont);
    QFontMetricsF fm(nameFont);
    const QString tag = tagOf(lead), score = scoreOf(lead);
    const QFontMetricsF tagFm(kit::uiFont(10));
    const qreal scoreW = score.isEmpty() ? 0 : QFontMetricsF(AT::monoStyle(AT::textDim, 11).font).horizontalAdvance(score) + 8;
    // The name and the tag share what the score leaves of the line: each keeps its whole text
    // while both fit, else a long one gives way first (to half the room when both are long),
    // cut with an ellipsis; the tag never runs past the line.
    const qreal textRoom = std::max<qreal>(0, g.title.width() - scoreW - 8 - 12);
    // With a 454 px title and 36 px for the score, textRoom is 398. Name 100 and tag 350: the tag
    // may take 298 and the name stays whole. Name 500 and tag 300: each gets 199. The 8 is the gap
    // before the tag, the 12 its inner padding.
    const QString tagText = tagFm.elidedText(
        tag, Qt::ElideRight,
        std::min(tagFm.horizontalAdvance(tag), std::max(textRoom / 2, textRoom - fm.horizontalAdvance(nameOfLead(lead)))));
    const qreal tagW = tagFm.horizontalAdvance(tagText) + 12;
    const qreal nameW = std::max<qreal>(0, g.title.width() - tagW - scoreW - 8);
    const QString name = fm.elidedText(nameOfLead(lead), Qt::ElideRight, nameW);
    p.setPen(handled ? AT::textDim : AT::text);
    // Only as wide as the elided name, so the tag follows directly behind a short name.
    const QRectF nameRect(g.title.left(), g.title.top(), fm.horizontalAdvance(name), g.title.height());
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    const LeadTagLook tagColors = tagLook(lead);
    const QRectF tagRect(nameRect.right() + 8, g.title.center().y() - 9, tagW, 18);
    p.setPen(tagColors.outline);
    p.setBrush(tagColors.fill);
    p.drawRoundedRect(tagRect, 6, 6);
    p.setFont(kit::uiFont(10));
    p.setPen(tagColors.text);
    p.drawText(tagRect, Qt::AlignCenter, tagText);
    if (!score.isEmpty()) {
        p.setFont(AT::monoStyle(AT::textDim, 11).font);
        p.setPen(AT::textDim);
        p.drawText(QRectF(tagRect.right() + 8, g.title.top(), scoreW, g.title.height()), Qt::AlignLeft | Qt::AlignVCenter, score);
    }
    // Second line: the cat (or none), then the last activity.
    const qreal lineY = rect.center().y() + 2;
    qreal x = g.title.left();
    p.setFont(kit::uiFont(12));
    QFontMetricsF small(kit::uiFont(12));
    if (const auto cat = targetCat(lead)) {
        const QString cover = coverOf(*cat);
        const qreal room = coverRoom(*cat);
        if (!cover.isEmpty()) {
            // The picture once it is in; a faint square in its place while it loads.
            const QRectF thumb(x, lineY + 1, 16, 16);
            const QImage c = m_thumbs->image(cover, thumb.size());
            QPainterPath r;
            r.addRoundedRect(thumb, 5, 5);
            if (!c.isNull()) {
                p.setClipPath(r);
                p.drawImage(thumb, c);
                p.setClipping(false);
            } else {
                p.fillPath(r, AT::whiteA05);
            }
        }
        const qreal textW = std::max<qreal>(0, g.cat.width() - room);
        const QString text = small.elidedText(catLine(lead), Qt::ElideRight, textW);
        p.setPen(AT::accent);
        p.drawText(QRectF(x + room, lineY, textW, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
        x = g.cat.right() + 10;
    } else {
        const QString none = catLine(lead);
        p.setPen(AT::textFaint);
        p.drawText(QRectF(x, lineY, small.horizontalAdvance(none) + 1, 18), Qt::AlignLeft | Qt::AlignVCenter, none);
        x += small.horizontalAdvance(none) + 10;
    }
    p.setPen(AT::textDim);
    // The activity gets what is left of the line. In a narrow row x can pass the title's right
    // edge, and the clamp turns the negative width into 0.
    const qreal rest = std::max<qreal>(0, g.title.right() - x);
    p.drawText(QRectF(x, lineY, rest, 18), Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(activeText(lead), Qt::ElideRight, rest));
    // Trailing: the handled mark or "处理".
    if (handled) {
        p.setFont(Glyphs::font(14));
        p.setPen(AT::emerald);
        p.drawText(QRectF(g.action.left(), g.action.top(), 18, g.action.height()), Qt::AlignCenter, Glyphs::text(kCheck));
        p.setFont(kit::uiFont(12));
        p.drawText(g.action.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("已处理"));
    } else if (offersHandle(lead)) {
        p.setPen(AT::accentBorder);
        p.setBrush(AT::accentSoft);
        // Inset by half a pixel, so that the 1 px border lies inside the tappable rectangle and
        // not across its edge.
        p.drawRoundedRect(g.action.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setFont(kit::uiFont(12, 500));
        p.setPen(AT::accent);
        p.drawText(g.action, Qt::AlignCenter, QStringLiteral("处理"));
    }
    if (!last) {
        p.setPen(QPen(AT::whiteA05, 1));
        p.drawLine(QPointF(rect.left() + 16, rect.bottom() - 0.5), QPointF(rect.right() - 16, rect.bottom() - 0.5));
    }
    p.restore();
}

QWidget *leadsView(QWidget *context, const ViewParams &)
{
    return new LeadsView(context);
}

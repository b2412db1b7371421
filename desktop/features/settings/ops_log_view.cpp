/*
 * Shows the operation log as a paged list under two groups of filter chips, one for the method and
 * one for the module. A click on a chip stores the filter, restyles the chips and gives the list a
 * new reload key; the loader reads the filters when it is asked for a page. Loaded entries are
 * packed by compactRow() and unpacked by entryOf() when a row is painted. The user's id is fetched
 * once, on first show, and decides which rows are marked as the user's own.
 */
#include "desktop/features/settings/ops_log_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/settings/settings_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/settings/settings_rules.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Used only while no filter is set; reloadList() swaps in another text when one is, since an empty
// result then does not mean an empty log.
const QString kNoEntries = QStringLiteral("还没有操作日志 · 之后每一次新增、修改和删除都会记在这里");

const QList<std::pair<QString, QString>> &methodChips()
{
    // The first of each pair is the value sent to the service, and an empty one means no filter.
    // The label is also part of the chip's object name, by which followChips() finds it, so labels
    // must differ within a list.
    static const QList<std::pair<QString, QString>> chips{{QString(), QStringLiteral("全部")},
                                                          {QStringLiteral("POST"), QStringLiteral("新增")},
                                                          {QStringLiteral("PUT"), QStringLiteral("修改")},
                                                          {QStringLiteral("DELETE"), QStringLiteral("删除")}};
    return chips;
}

const QList<std::pair<QString, QString>> &moduleChips()
{
    // These values are sent as the search text "q", not as a module field of their own.
    static const QList<std::pair<QString, QString>> chips{
        {QString(), QStringLiteral("全部模块")},         {QStringLiteral("cats"), QStringLiteral("宠物")},
        {QStringLiteral("record"), QStringLiteral("记录")}, {QStringLiteral("plane"), QStringLiteral("繁育")},
        {QStringLiteral("content"), QStringLiteral("内容")}, {QStringLiteral("goods"), QStringLiteral("商品")},
        {QStringLiteral("boarding"), QStringLiteral("寄养")}, {QStringLiteral("merchant"), QStringLiteral("猫舍")}};
    return chips;
}

// What a row keeps of its entry: the fields it shows, as compact JSON text under one key, read
// again when the row is painted (a dozen rows a frame). Kept as parsed objects the rows held
// some 850 bytes each on the heap, six times their text.
const QString kRowText = QStringLiteral("j");

QJsonObject compactRow(const QJsonObject &entry)
{
    QJsonObject shown;
    // A field that paintEntry() or its helpers start to read must be added here, or it will be
    // absent from the painted row. Fields the entry lacks are left out and not stored as null.
    for (const QString &key : {QStringLiteral("created_at"), QStringLiteral("method"), QStringLiteral("admin_id"),
                               QStringLiteral("label"), QStringLiteral("path")}) {
        const QJsonValue v = entry.value(key);
        if (!v.isUndefined())
            shown.insert(key, v);
    }
    const QJsonValue actor = entry.value(QStringLiteral("actor"));
    if (actor.isObject()) {
        const QJsonValue nick = actor.toObject().value(QStringLiteral("nickname"));
        // Of the actor only the nickname is kept. An actor object without one becomes an empty
        // object, and an actor that is not an object is dropped; authorOf() falls back to the
        // member number in both cases.
        shown.insert(QStringLiteral("actor"), nick.isUndefined() ? QJsonObject() : QJsonObject{{QStringLiteral("nickname"), nick}});
    }
    // An entry with method "PUT", path "/x" and other fields not listed above becomes one key "j"
    // holding the text {"method":"PUT","path":"/x"}.
    return QJsonObject{{kRowText, QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact))}};
}

QJsonObject entryOf(const QJsonObject &row)
{
    const QJsonValue text = row.value(kRowText);
    // A row that was not packed is returned as it is, so the painter can take either form.
    if (!text.isString())
        return row;
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

void paintEntry(QPainter &p, const QRectF &rect, const QJsonObject &e, bool isLast, qint64 myId)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Time and badge are laid out from the left, the author from the right, and the description
    // gets what remains. For a row 600 wide starting at 0, the content runs from 16 to 584, the
    // badge from 92 to 132 and the description starts at 144; an author 60 wide leaves it 584 - 60
    // - 12 - 144 = 368.
    const QRectF r = rect.adjusted(16, 0, -16, 0);
    qreal x = r.left();
    p.setFont(AT::monoStyle(AT::textDim, 11, 400).font);
    p.setPen(AT::textDim);
    p.drawText(QRectF(x, r.top(), 76, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               settings_rules::operationTime(mapInt(e, QStringLiteral("created_at")), Clock::instance().now()));
    x += 76;
    const auto [label, color] = OpsLogView::methodBadge(mapStr(e, QStringLiteral("method")));
    const QRectF badge(x, r.center().y() - 10, 40, 20);
    p.setPen(QPen(kit::withAlpha(color, 0.35), 1));
    p.setBrush(kit::withAlpha(color, 0.12));
    // The half-pixel inset puts the one-pixel outline on pixel centres and inside the badge's box.
    p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(kit::uiFont(11, 600, 0));
    p.setPen(AT::readable(color));
    p.drawText(badge, Qt::AlignCenter, label);
    x += 40 + 12;

    const QString author = OpsLogView::authorOf(e, myId);
    // An id of 0 means the user is not known yet, so it must never match an entry.
    const bool mine = myId != 0 && mapInt(e, QStringLiteral("admin_id")) == myId;
    const QFont authorFont = kit::uiFont(11, 400, 0);
    // Capped at 140 so that a long nickname is cut with an ellipsis and does not push the
    // description out.
    const qreal aw = std::min<qreal>(QFontMetricsF(authorFont).horizontalAdvance(author), 140);
    p.setFont(authorFont);
    p.setPen(mine ? AT::textMut : kit::withAlpha(AT::readable(AT::amber), 0.8));
    p.drawText(QRectF(r.right() - aw, r.top(), aw, r.height()), Qt::AlignVCenter | Qt::AlignRight,
               QFontMetricsF(authorFont).elidedText(author, Qt::ElideRight, aw));

    // In a very narrow list the sum can fall below zero; the description then gets no width.
    const qreal width = std::max<qreal>(0, r.right() - aw - 12 - x);
    const QFont descFont = kit::uiFont(13, 400, 0);
    p.setFont(descFont);
    p.setPen(AT::text);
    p.drawText(QRectF(x, r.top(), width, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(descFont).elidedText(OpsLogView::descriptionOf(e), Qt::ElideRight, width));
    if (!isLast) {
        p.setPen(QPen(AT::whiteA05, 1));
        p.drawLine(QPointF(r.left(), rect.bottom() - 0.5), QPointF(r.right(), rect.bottom() - 0.5));
    }
    p.restore();
}

} // namespace

std::pair<QString, QColor> OpsLogView::methodBadge(const QString &method)
{
    if (method == u"POST")
        return {QStringLiteral("新增"), AT::emerald};
    if (method == u"PUT" || method == u"PATCH")
        return {QStringLiteral("修改"), AT::blue};
    if (method == u"DELETE")
        return {QStringLiteral("删除"), AT::rose};
    // A method without a badge of its own is shown by its raw name in grey.
    return {method, AT::zinc500};
}

QString OpsLogView::authorOf(const QJsonObject &entry, qint64 myId)
{
    // The user's own id comes first, then a nickname that is not blank, then the number: admin 12
    // with a nickname of spaces is shown as "成员 #12".
    const qint64 admin = mapInt(entry, QStringLiteral("admin_id"));
    if (myId != 0 && admin == myId)
        return QStringLiteral("我");
    const QJsonValue actor = entry.value(QStringLiteral("actor"));
    if (actor.isObject()) {
        const QString nick = text::trim(mapStr(actor.toObject(), QStringLiteral("nickname")));
        if (!nick.isEmpty())
            return nick;
    }
    return QStringLiteral("成员 #") + QString::number(admin);
}

QString OpsLogView::descriptionOf(const QJsonObject &entry)
{
    const QString label = mapStr(entry, QStringLiteral("label"));
    if (!label.isEmpty())
        return label;
    // Without a label the sentence is made from method and path, which is why compactRow() keeps
    // those two as well.
    return settings_rules::describeOperation(mapStr(entry, QStringLiteral("method")), mapStr(entry, QStringLiteral("path")));
}

OpsLogView::OpsLogView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OpsLogView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(16);
    m_chips = kit::holder();
    col->addWidget(m_chips);
    QPointer<OpsLogView> self(this);
    PagedListSettings s;
    s.pageSize = 50;
    s.loader = [self](int page, int size) -> QCoro::Task<QList<QJsonObject>> {
        QJsonObject query{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), size}};
        // The filters are read before the await, and nothing of the view is used after it, so a
        // view closed during the request needs no further check.
        if (self && !self->m_method.isEmpty())
            query.insert(QStringLiteral("method"), self->m_method);
        if (self && !self->m_module.isEmpty())
            query.insert(QStringLiteral("q"), self->m_module);
        auto listing = Backend::list(QStringLiteral("/api/admin/operation/logs"), query);
        const QList<QJsonObject> entries = co_await std::move(listing);
        QList<QJsonObject> rows;
        rows.reserve(entries.size());
        for (const QJsonObject &e : entries)
            rows.append(compactRow(e));
        co_return rows;
    };
    s.emptyText = kNoEntries;
    s.itemHeight = [](const QJsonObject &) { return 44.0; };
    s.paintItem = [self](QPainter &p, const QRectF &r, const QJsonObject &row, int, bool isLast, bool) {
        // The id is looked up at each paint and not stored in the rows, so learning it later takes
        // a repaint and no reload.
        paintEntry(p, r, entryOf(row), isLast, self ? self->m_myId : 0);
    };
    m_list = new PagedListView(s);
    m_list->setObjectName(QStringLiteral("opsList"));
    col->addWidget(m_list, 1);
    rebuildChips();
}

void OpsLogView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_askedUser)
        return;
    // Set before the request goes out, so later shows do not ask again, even after a failure.
    m_askedUser = true;
    QPointer<OpsLogView> self(this);
    // The view is passed as a parameter and not captured: a coroutine keeps its parameters in its
    // own frame, while captures would go away with the temporary lambda at the end of this
    // statement.
    async::detach([](QPointer<OpsLogView> view) -> QCoro::Task<> {
        try {
            auto reading = Backend::obj(QStringLiteral("/api/admin/user"));
            const QJsonObject user = co_await std::move(reading);
            if (!view)
                co_return;
            view->m_myId = mapInt(user, QStringLiteral("id"));
            // Rows painted before the answer name the user like any other member; the repaint
            // turns them to "我".
            if (view->m_list && view->m_list->listView())
                view->m_list->listView()->viewport()->update();
        } catch (...) {
            // Without the user no row says "我".
        }
    }(self));
}

void OpsLogView::rebuildChips()
{
    QPointer<OpsLogView> self(this);
    QList<QWidget *> chips;
    for (const auto &[value, label] : methodChips()) {
        const QString v = value;
        auto *chip = new ChipW(label, v == m_method, [self, v] {
            if (self)
                self->setMethodFilter(v);
        });
        // followChips() builds the same name from prefix and label, so the two places must change
        // together.
        chip->setObjectName(QStringLiteral("method:") + label);
        chips << chip;
    }
    auto *gap = new QWidget;
    gap->setFixedSize(6, 1);
    chips << gap;
    for (const auto &[value, label] : moduleChips()) {
        const QString v = value;
        auto *chip = new ChipW(label, v == m_module, [self, v] {
            if (self)
                self->setModuleFilter(v);
        });
        chip->setObjectName(QStringLiteral("module:") + label);
        chips << chip;
    }
    kit::setContent(m_chips, wrappingRow(chips));
}

void OpsLogView::setMethodFilter(const QString &value)
{
    // A click on the chip already selected must not load the list again.
    if (value == m_method)
        return;
    // The member changes first because the chips, the reload key and the loader all read it.
    m_method = value;
    followChips();
    reloadList();
}

void OpsLogView::setModuleFilter(const QString &value)
{
    if (value == m_module)
        return;
    m_module = value;
    followChips();
    reloadList();
}

// The chips stay; each eases into the look of the filters now.
void OpsLogView::followChips()
{
    // The prefix keeps the two groups apart in the search. Comparing each value with the current
    // one also clears the chip selected before.
    const auto follow = [this](const QList<std::pair<QString, QString>> &chips, const QString &prefix, const QString &now) {
        for (const auto &[value, label] : chips)
            if (auto *chip = m_chips->findChild<ChipW *>(prefix + label))
                chip->setSelected(value == now);
    };
    follow(methodChips(), QStringLiteral("method:"), m_method);
    follow(moduleChips(), QStringLiteral("module:"), m_module);
}

void OpsLogView::reloadList()
{
    m_list->setEmptyText(m_method.isEmpty() && m_module.isEmpty() ? kNoEntries
                                                                  : QStringLiteral("没有符合筛选的操作 · 换一个筛选看看"));
    // The key is made of both filters: "ops_POST_cats" for POST and cats, "ops__" for none. Each
    // combination of the chips gives a different key, so a changed filter is a changed key.
    m_list->setReloadKey(QString(QStringLiteral("ops_") + m_method + u'_' + m_module));
}

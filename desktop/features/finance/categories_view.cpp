/*
 * Shows the finance categories of one type, expense or income, as expandable rows and runs their
 * create, edit and delete flows. The box's loader asks for the current m_type; its builder keeps
 * the answer in m_lastList and the place it is drawn in m_listHolder. Opening or closing a row
 * therefore only redraws from that copy, while a type switch changes the load key and a finished
 * change raises the refresh key. Callbacks and coroutines hold the view through a QPointer,
 * because requests and dialogs can finish after it is gone.
 */
#include "desktop/features/finance/categories_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/finance/bookkeeping_look.h"
#include "desktop/features/finance/category_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace finance;

namespace {

constexpr char32_t kEdit = 0xe3c9;
constexpr char32_t kDelete = 0xe872;
constexpr char32_t kExpandMore = 0xe5cf;
constexpr char32_t kExpandLess = 0xe5ce;

QString nameOf(const QJsonObject &c)
{
    return mapStr(c, QStringLiteral("name"), QStringLiteral("分类"));
}

// A category's name: one line, cut with an ellipsis before the row's count and buttons.
QLabel *nameLabel(const QString &text, qreal px)
{
    QLabel *l = new ElidedText(text, px, 500, AT::text);
    l->setObjectName(QStringLiteral("category-name"));
    return l;
}

} // namespace

// A merchant_id of 1 marks a system preset. Any other number counts as the user's own category,
// which decides both the group it is listed in and whether it gets edit and delete buttons.
bool CategoriesView::isPreset(const QJsonObject &category)
{
    return mapInt(category, QStringLiteral("merchant_id")) == 1;
}

// Lays out the heading, the loaded list and the footer. The heading goes into a holder of its own,
// so rebuildHead can replace it without touching the box that holds the list.
CategoriesView::CategoriesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("categoriesView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_headHolder = kit::holder();
    v->addWidget(m_headHolder);
    QPointer<CategoriesView> self(this);
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [self]() -> QCoro::Task<QList<QJsonObject>> {
             // The type is read when the load runs, not when the box is made, so setType only has
             // to store the new value before changing the key.
             const QJsonObject q{{QStringLiteral("type"), QString::number(self ? self->m_type : 0)}};
             auto loading = Backend::list(QStringLiteral("/api/admin/accounting/categories"), q);
             QList<QJsonObject> cats = co_await std::move(loading);
             co_return cats;
         },
         .builder = [self](QWidget *, const QList<QJsonObject> &cats) -> QWidget * {
             // The builder has to return a widget even when the view is gone, hence the blank one.
             if (!self)
                 return new QWidget;
             // Kept for redrawList, and handed to the category dialog as the known categories.
             self->m_lastList = cats;
             QWidget *holder = kit::holder();
             // Each build makes a new holder, so this must be set again every time; otherwise
             // redrawList would go on filling the previous one.
             self->m_listHolder = holder;
             kit::setContent(holder, self->list(cats));
             return holder;
         },
         .skeletonHeight = 160,
         .loadKey = 0,
         .refreshKey = 0},
        this);
    box->setObjectName(QStringLiteral("categories-box"));
    m_box = box;
    v->addWidget(box);
    v->addSpacing(16);
    v->addWidget(hintFooter(QStringLiteral("系统预设只读 · 我的分类可编辑删除 · 子分类挂在顶级分类下")));
    v->addStretch(1);
    rebuildHead();
}

// Makes the type switch and the add button anew. The switch receives its selected value at
// construction, so the heading is rebuilt after m_type changes.
void CategoriesView::rebuildHead()
{
    QPointer<CategoriesView> self(this);
    auto *trailing = new QWidget;
    auto *h = new QHBoxLayout(trailing);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *types = new Segmented({{QStringLiteral("0"), QStringLiteral("支出")}, {QStringLiteral("1"), QStringLiteral("收入")}},
                                QString::number(m_type), [self](const QString &value) {
                                    // The segment values are the type numbers as text: "0" is 支出
                                    // and "1" is 收入, the same numbers the loader sends. The change
                                    // is queued because setType replaces this very control, which
                                    // must not happen while its own handler is still running.
                                    const int t = value.toInt();
                                    if (self)
                                        QMetaObject::invokeMethod(
                                            self.data(), [self, t] { if (self) self->setType(t); }, Qt::QueuedConnection);
                                });
    types->setObjectName(QStringLiteral("category-types"));
    h->addWidget(types);
    QWidget *add = addButton(QStringLiteral("新建分类"), [self] {
        if (self)
            async::detach(self->add());
    });
    add->setObjectName(QStringLiteral("category-add"));
    h->addWidget(add);
    kit::setContent(m_headHolder, sectionLabel(QStringLiteral("财务分类"), trailing));
}

// Choosing the current type again does nothing. Otherwise m_type is stored first, since both the
// heading and the loader read it, and the load key changes last. m_expanded is left alone, so rows
// opened under one type are still open when the user comes back to it.
void CategoriesView::setType(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    rebuildHead();
    m_box->setLoadKey(type);
}

// Open rows are remembered by id, not by position, so they stay open when a reload changes the
// order. No request is sent.
void CategoriesView::toggle(qint64 id)
{
    if (m_expanded.contains(id))
        m_expanded.remove(id);
    else
        m_expanded.insert(id);
    redrawList();
}

// Draws the whole list again from the last loaded data, and does nothing while there is no holder
// to fill.
void CategoriesView::redrawList()
{
    if (m_listHolder)
        kit::setContent(m_listHolder, list(m_lastList));
}

// Splits the top categories into the user's own and the presets, own first, each in the order they
// were loaded. A group without entries is left out, and the 24 px gap appears only between two
// groups: with presets alone there is one group and no gap.
QWidget *CategoriesView::list(const QList<QJsonObject> &cats)
{
    if (cats.isEmpty()) {
        auto *empty = emptyBento(QStringLiteral("还没有自定义分类 · 系统分类可直接用,也可点右上新建"));
        empty->setObjectName(QStringLiteral("categories-empty"));
        return empty;
    }
    QList<QJsonObject> own, preset;
    for (const QJsonObject &c : cats)
        (isPreset(c) ? preset : own) << c;
    QList<QWidget *> parts;
    if (!own.isEmpty())
        parts << group(QStringLiteral("我的分类"), own, true);
    if (!own.isEmpty() && !preset.isEmpty()) {
        auto *gap = new QWidget;
        gap->setFixedHeight(24);
        parts << gap;
    }
    if (!preset.isEmpty())
        parts << group(QStringLiteral("系统预设"), preset, false);
    return kit::column(parts, 0);
}

// The own flag is passed on to each row, where it chooses between the buttons and the system tag.
// The last row is told so, to leave out its rule.
QWidget *CategoriesView::group(const QString &title, const QList<QJsonObject> &tops, bool own)
{
    QList<QWidget *> rows;
    for (int i = 0; i < tops.size(); ++i)
        rows << topRow(tops.at(i), own, i + 1 == tops.size());
    auto *card = new Bento(kit::column(rows, 0), 8, 20);
    auto *g = kit::column({sectionLabel(title), card}, 0);
    g->setObjectName(own ? QStringLiteral("group-own") : QStringLiteral("group-preset"));
    return g;
}

// Both handlers hold their own copy of the category, so a dialog still works on the right one
// after the list has been redrawn or reloaded and this row is gone.
QWidget *CategoriesView::actions(const QJsonObject &c)
{
    QPointer<CategoriesView> self(this);
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *edit = new Clickable(Glyphs::label(Glyphs::text(kEdit), 16, AT::textDim), [self, c] {
        if (self)
            async::detach(self->edit(c));
    });
    edit->setObjectName(QStringLiteral("category-edit"));
    edit->setToolTip(kit::plainToolTip(QStringLiteral("编辑")));
    auto *del = new Clickable(Glyphs::label(Glyphs::text(kDelete), 16, AT::textDim), [self, c] {
        if (self)
            async::detach(self->remove(c));
    });
    del->setObjectName(QStringLiteral("category-delete"));
    del->setToolTip(kit::plainToolTip(QStringLiteral("删除")));
    h->addWidget(edit);
    h->addWidget(del);
    return w;
}

// Builds the tappable line, the panel of subcategories when the row is open, and the closing rule.
// Whether it is open comes from m_expanded at build time, so a change shows only after a redraw.
QWidget *CategoriesView::topRow(const QJsonObject &c, bool own, bool last)
{
    QPointer<CategoriesView> self(this);
    const qint64 id = idOf(c);
    const QList<QJsonObject> subs = subsOf(c);
    const bool open = m_expanded.contains(id);
    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);
    h->addWidget(catIconBlock(c, 30));
    h->addWidget(nameLabel(nameOf(c), 14), 1);
    // A category without children shows no count, but it can still be opened, which is how its
    // first subcategory is added.
    if (!subs.isEmpty()) {
        QLabel *count = kit::text(QString::number(subs.size()) + QStringLiteral(" 个子分类"), 11, 400, AT::textDim);
        count->setObjectName(QStringLiteral("sub-count"));
        h->addWidget(count);
    }
    if (own)
        h->addWidget(actions(c));
    else
        h->addWidget(tagW(QStringLiteral("系统")));
    h->addWidget(Glyphs::label(Glyphs::text(open ? kExpandLess : kExpandMore), 18, AT::textDim));
    // Queued for the same reason as the type switch: toggle replaces the list that contains the
    // row being clicked.
    auto *tap = new Clickable(line, [self, id] {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, id] { if (self) self->toggle(id); }, Qt::QueuedConnection);
    });
    tap->setObjectName(QStringLiteral("category-row-") + QString::number(id));
    QList<QWidget *> parts{tap};
    if (open) {
        QList<QWidget *> lines;
        for (const QJsonObject &s : subs)
            lines << subLine(s);
        // The add line is offered under presets too, not only under the user's own categories.
        const QJsonObject top = c;
        auto *addInner = new QWidget;
        auto *ah = new QHBoxLayout(addInner);
        ah->setContentsMargins(0, 8, 0, 8);
        ah->setSpacing(8);
        ah->addWidget(Glyphs::label(Glyph::plus, 14, AT::accent));
        ah->addWidget(kit::text(QStringLiteral("添加子分类"), 12, 500, AT::accent));
        ah->addStretch(1);
        auto *addSub = new Clickable(addInner, [self, top] {
            if (self)
                async::detach(self->addSub(top));
        });
        addSub->setObjectName(QStringLiteral("category-add-sub"));
        lines << addSub;
        QWidget *panel = kit::column(lines, 0);
        // The left margin lines the panel up with the category's name: 12 of row margin, 30 of
        // icon and 12 of spacing make 54. Changing one of those means changing this as well.
        panel->setContentsMargins(54, 0, 12, 6);
        panel->setObjectName(QStringLiteral("sub-panel"));
        parts << panel;
    }
    // Added after the panel, so in an open row the rule comes below the subcategories.
    if (!last)
        parts << kit::pieces::hairlineRule();
    return kit::column(parts, 0);
}

// Checks each subcategory itself rather than taking over the parent's flag, because a user's own
// subcategory can hang under a preset and must still be editable.
QWidget *CategoriesView::subLine(const QJsonObject &sub)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("sub-line"));
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(10);
    h->addWidget(catIconBlock(sub, 24));
    h->addWidget(nameLabel(nameOf(sub), 13), 1);
    if (isPreset(sub))
        h->addWidget(tagW(QStringLiteral("系统")));
    else
        h->addWidget(actions(sub));
    return line;
}

// After the await the view may have been destroyed while the coroutine's frame lives on, so
// members are reached only through self from there.
QCoro::Task<> CategoriesView::add()
{
    QPointer<CategoriesView> self(this);
    auto showing = showCategoryDialog(this, m_lastList, m_type);
    const bool saved = co_await std::move(showing);
    // Told even when the view is gone, since the save has happened and others may show the data.
    // The id is empty because the dialog reports only whether it saved.
    if (saved)
        RecordChanges::instance().tell(RecordChanges::financeCategory, QString());
    if (self && saved) {
        // The counter only grows, so the box gets a key it has not had before and loads again.
        ++self->m_reloadSeq;
        self->m_box->setRefreshKey(self->m_reloadSeq);
    }
}

// The category is taken by value: the coroutine is detached and outlives the click handler, so a
// reference to the handler's copy could dangle. The same holds for edit and remove.
QCoro::Task<> CategoriesView::addSub(QJsonObject top)
{
    QPointer<CategoriesView> self(this);
    const qint64 id = idOf(top);
    // nullopt stands where edit passes the category to change; the id after it names the parent.
    auto showing = showCategoryDialog(this, m_lastList, m_type, std::nullopt, id);
    const bool saved = co_await std::move(showing);
    if (saved)
        RecordChanges::instance().tell(RecordChanges::financeCategory, QString());
    if (self && saved) {
        // Opens the parent before the reload, so the new subcategory is visible as soon as the
        // list is drawn.
        self->m_expanded.insert(id);
        ++self->m_reloadSeq;
        self->m_box->setRefreshKey(self->m_reloadSeq);
    }
}

// Runs like add, but hands the dialog the existing category and names its id in the change notice.
QCoro::Task<> CategoriesView::edit(QJsonObject category)
{
    QPointer<CategoriesView> self(this);
    auto showing = showCategoryDialog(this, m_lastList, m_type, category);
    const bool saved = co_await std::move(showing);
    if (saved)
        RecordChanges::instance().tell(RecordChanges::financeCategory, QString::number(idOf(category)));
    if (self && saved) {
        ++self->m_reloadSeq;
        self->m_box->setRefreshKey(self->m_reloadSeq);
    }
}

// Asks first, and sends nothing when the user declines or the view has gone in the meantime.
// Whether records or subcategories still use the category is not checked here; the dialog only
// mentions the rule, and a failed request is reported to the user.
QCoro::Task<> CategoriesView::remove(QJsonObject category)
{
    QPointer<CategoriesView> self(this);
    auto asking = confirmDialog(this, QStringLiteral("删除分类「") + nameOf(category) + QStringLiteral("」?"),
                                ConfirmOptions{.message = QStringLiteral("该分类下还有记账记录或子分类时,不能删除。")});
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // The exception is kept rather than handled in the catch block, so success and failure both go
    // through the ordered steps below.
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/accounting/categories/") + net::pathSegment(idOf(category));
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the check on the view: a deletion that went through is announced even if the
    // user has left the page.
    if (!failure)
        RecordChanges::instance().tellRemoved(RecordChanges::financeCategory, QString::number(idOf(category)));
    if (!self)
        co_return;
    // A failure leaves the list as it is, without a reload, because nothing was announced as
    // removed.
    if (failure) {
        toast(self, QStringLiteral("删除失败:") + plainFailureText(failure), ToastOptions{.error = true});
        co_return;
    }
    toast(self, QStringLiteral("已删除"));
    ++self->m_reloadSeq;
    self->m_box->setRefreshKey(self->m_reloadSeq);
}

// The context becomes the parent and so owns the view; the parameters are not used.
QWidget *categoriesView(QWidget *context, const ViewParams &)
{
    return new CategoriesView(context);
}

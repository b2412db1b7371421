// The list, category and sub-category screens of the category page editor.

#include "desktop/app/storefront/cat_names.h"
#include "desktop/features/storefront/category/banner_grid.h"
#include "desktop/features/storefront/category/category_state.h"

#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// The trimmed text of a field for headings and rows, with `fallback` when the value is null or
// nothing but spaces. Use plainText() where the stored text itself matters.
QString titleOf(const ojson::Map &m, const QString &key, const QString &fallback)
{
    const QString t = text::trim(ojson::textForm(m.value(key)));
    return m.value(key).isNull() || t.isEmpty() ? fallback : t;
}

// The stored text untrimmed, with null as empty, so an input field starts from what is really
// saved and not from a fallback such as "未命名分类".
QString plainText(const ojson::Map &m, const QString &key)
{
    const ojson::Value v = m.value(key);
    return v.isNull() ? QString() : ojson::textForm(v);
}

// An empty handler is how a PtSwitch is told it cannot be changed, so the value still shows but a
// tap does nothing.
PtSwitch *switchOf(bool value, bool live, std::function<void(bool)> onChanged)
{
    return new PtSwitch(value, live ? std::move(onChanged) : std::function<void(bool)>());
}

// The raised card under a dragged row: a sibling stacked just below it and above the other rows,
// so that the rows it passes over do not show through; its soft shadow falls on them.
class DragCard : public QWidget {
public:
    // The card takes no mouse events, so it cannot come between the pointer and the rows. It stays
    // hidden until startDrag() places it.
    explicit DragCard(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("catDragCard"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    static constexpr int kMargin = 16; // room for the shadow around the card
    // The card itself, in the widget's coordinates.
    QRect cardRect() const { return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Painting is clipped to the widget, so the box is drawn inside cardRect() and the shadow
        // spills into the margin around it.
        QPainter p(this);
        ptPaintBox(p, QRectF(cardRect()), 10, PT::surface(), QColor(), 0, PT::liftShadow());
    }
};

// The ordered category rows: each row is dragged by its handle at the right end.
class CatReorderList : public QWidget {
public:
    using Move = std::function<void(int from, int to)>;
    // `onMove` gets the old index and an insertion index counted with the row still in the list,
    // which is the form moveCategory() expects. The card is a child but never joins the layout, so
    // the layout neither places it nor reserves room for it.
    CatReorderList(bool editable, Move onMove, QWidget *parent = nullptr)
        : QWidget(parent), m_editable(editable), m_onMove(std::move(onMove)), m_card(new DragCard(this))
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // The one-pixel gap is where paintEvent() draws the separators. targetOf() adds the same 1
        // as a literal, so the two must change together.
        l->setSpacing(1);
    }
    void addRow(QWidget *row)
    {
        // The order of adding is the meaning of an index here: row i must be category i, because
        // drop() reports positions in this list as category positions.
        m_rows.append(row);
        layout()->addWidget(row);
    }
    QList<QWidget *> rows() const { return m_rows; }

    // Remembers where the pointer and the row were, so that dragTo() and drop() work from the
    // total distance and rounding does not build up. When the list is not editable it returns with
    // m_drag still -1, which turns the later move and release into no-ops.
    void startDrag(QWidget *row, const QPoint &global)
    {
        if (!m_editable)
            return;
        m_drag = int(m_rows.indexOf(row));
        m_from = global.y();
        m_top = row->y();
        m_slotTop = m_rows.isEmpty() ? 0 : m_rows.first()->y();
        placeCard(row);
        m_card->show();
        // The order matters: the card goes above all rows first, then the dragged row goes above
        // the card. Reversed, the card would cover the row it is meant to carry.
        m_card->raise();
        row->raise();
        update();
    }
    void dragTo(const QPoint &global)
    {
        if (m_drag < 0)
            return;
        QWidget *row = m_rows[m_drag];
        // The row is held inside the list, from 0 to the height left below it; the inner max keeps
        // the upper bound from turning negative, which std::clamp does not allow. The target is
        // worked out from the unclamped position, since targetOf() has limits of its own.
        const int y = std::clamp(m_top + global.y() - m_from, 0, std::max(0, height() - row->height()));
        row->move(row->x(), y);
        placeCard(row);
        makeRoomAt(targetOf(m_top + global.y() - m_from));
        update();
    }
    // The drop: the old index and the new one counted before the row is taken out.
    void drop(const QPoint &global)
    {
        if (m_drag < 0)
            return;
        // The index is copied and the drag ended before m_onMove runs, so whatever the callback
        // sets off meets a list with no drag in progress. targetOf() still needs a valid m_drag,
        // which is why it is called before the reset.
        const int from = m_drag;
        const int target = targetOf(m_top + global.y() - m_from);
        m_drag = -1;
        m_card->hide();
        // Turns the final place into an insertion index. Moving row 0 to place 2 reports 3,
        // because the row still occupies a slot above; moving row 3 up to place 1 reports 1.
        const int reported = target > from ? target + 1 : target;
        // The rows were moved by hand, so the layout has to set them again. This matters most when
        // the row is dropped on its old place: moveCategory() then saves nothing, and nothing else
        // would put the rows back.
        layout()->invalidate();
        update();
        if (m_onMove)
            m_onMove(from, reported);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(PT::hairline(), 1));
        for (int i = 0; i + 1 < m_rows.size(); ++i) {
            // QRect::bottom() is the last pixel inside the row, so +1 lands in the gap below it.
            // The loop stops before the last row, which gets no line; an empty list draws none.
            const qreal y = m_rows[i]->geometry().bottom() + 1;
            p.drawLine(QPointF(16, y), QPointF(width() - 16, y));
        }
    }

private:
    // The place the dragged row would drop into with its top at `y`.
    int targetOf(int y) const
    {
        // Places are counted in steps of the dragged row's height plus the gap, which takes the
        // rows to be equally high. With a height of 56 the step is 57: a top at 90 gives 1.58,
        // rounded to place 2, and a top at 20 gives 0. Positions beyond either end clamp to the
        // first or last place. Call it only while m_drag is valid.
        const int rowH = std::max(1, m_rows[m_drag]->height() + 1);
        return std::clamp(int(std::lround(double(y) / rowH)), 0, int(m_rows.size()) - 1);
    }
    // The other rows stand where the drop at `target` would put them: the gap follows the
    // dragged row instead of staying at its old place.
    void makeRoomAt(int target)
    {
        // Works on a copy, so m_rows keeps the order of the stored categories until the page is
        // built again, and m_drag stays a valid index through the whole drag.
        QList<QWidget *> order = m_rows;
        QWidget *dragged = order.takeAt(m_drag);
        order.insert(target, dragged);
        int y = m_slotTop;
        for (QWidget *r : std::as_const(order)) {
            // The dragged row already follows the pointer and is not moved, but its height is
            // still added below, which leaves the gap. With rows A, B, C of 56 starting at 0 and A
            // dragged to place 1, B goes to 0, the gap is at 57 and C stays at 114.
            if (r != dragged)
                r->move(r->x(), y);
            y += r->height() + layout()->spacing();
        }
    }
    void placeCard(QWidget *row)
    {
        constexpr int m = DragCard::kMargin;
        // Grows the row's rectangle by the shadow margin, less 2 at the sides. Since cardRect()
        // takes off 16 again, the visible card is 2 pixels narrower than the row on the left and
        // right and exactly as high.
        m_card->setGeometry(row->geometry().adjusted(2 - m, -m, m - 2, m));
    }

    QList<QWidget *> m_rows;
    bool m_editable;
    Move m_onMove;
    DragCard *m_card;
    // Index of the dragged row in m_rows, or -1 when no drag is running. dragTo() and drop() check
    // it first.
    int m_drag = -1;
    // The pointer's global y at the press. The difference to a later position is the distance
    // dragged.
    int m_from = 0;
    // The dragged row's own top at the press, in this widget's coordinates.
    int m_top = 0;
    int m_slotTop = 0; // the first row's top when the drag began
};

// The grip at the right end of a row, which only passes the pointer on to the list. It sits on the
// row it drags and moves with it, so it sends global positions: local ones would shift under the
// pointer during the drag.
class DragHandle : public QWidget {
public:
    // `live` changes just the cursor. Whether a drag may start is decided by the list's own
    // editable flag, so both have to be given the same value.
    DragHandle(CatReorderList *list, QWidget *row, bool live) : m_list(list), m_row(row)
    {
        setFixedSize(28, 28);
        setObjectName(QStringLiteral("catDragHandle"));
        if (live)
            setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(PT::t3(), 1.5, Qt::SolidLine, Qt::RoundCap));
        // Three lines at y 9, 14 and 19, which centres them in the 28-pixel square.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(8, 9 + i * 5), QPointF(20, 9 + i * 5));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (m_list)
            m_list->startDrag(m_row, e->globalPosition().toPoint());
        // Keeps the press here instead of letting it travel to the parent widgets. Qt then sends
        // the moves and the release to this handle too, even when the pointer has left it.
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_list)
            m_list->dragTo(e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_list)
            m_list->drop(e->globalPosition().toPoint());
    }

private:
    // Becomes null when the list is destroyed, which is why each mouse handler tests it. m_row can
    // be a plain pointer: it is the holder widget that this handle is a child of.
    QPointer<CatReorderList> m_list;
    QWidget *m_row;
};

} // namespace

// ---- list

void CategoryState::moveCategory(int from, int to)
{
    // Takes the indices as CatReorderList reports them, works on a copy from copyCats() and hands
    // the result to saveCats().
    if (!canEdit())
        return;
    // `to` was counted with the row still in place, and taking the row out shifts everything below
    // it up by one. So from 0 and to 3 becomes place 2, while from 3 and to 1 stays 1.
    if (to > from)
        to -= 1;
    // Checked after the shift, so a drop onto the old place ends here without a save. An index
    // outside the list ends here too, which can happen if the list shrank during the drag.
    if (from == to || from < 0 || from >= catCount())
        return;
    ojson::List list = copyCats(cats);
    std::vector<ojson::Value> items(list.begin(), list.end());
    ojson::Value moved = items[size_t(from)];
    items.erase(items.begin() + from);
    // Limits the place to the shortened list, where its size is a valid position and means "at the
    // end".
    to = std::clamp(to, 0, int(items.size()));
    items.insert(items.begin() + to, moved);
    ojson::List out;
    for (const ojson::Value &v : items)
        out.append(v);
    async::detach(saveCats(out));
}

QWidget *CategoryState::listView()
{
    // The same pattern as in pageView(): handlers lock the state when they run and do nothing once
    // it is gone.
    std::weak_ptr<CategoryState> weak = weak_from_this();
    auto self = [weak] { return weak.lock(); };
    const bool edit = canEdit();
    QList<QWidget *> parts;
    parts << new PtBack(QStringLiteral("种群页"), [self] {
        if (auto s = self())
            s->go(QStringLiteral("page"));
    });
    parts << new PtIntro({.text = QStringLiteral("买家在「种群」页上面那一排看到的就是这些,顺序也照这里。按住右边拖动。"),
                          .status = new PtSaveStatus(saver.get())});
    parts << new PtGroupLabel(QStringLiteral("一级分类"), 18);

    QList<QWidget *> cardRows;
    // With no categories the card holds just the "add" row, and no reorder list is created.
    if (catCount() > 0) {
        auto *list = new CatReorderList(edit, [self](int from, int to) {
            if (auto s = self())
                s->moveCategory(from, to);
        });
        for (int i = 0; i < catCount(); ++i) {
            const ojson::Map c = catAt(i);
            const bool isHidden = hidden(c);
            // The subtitle joins the filter and the number of sub-categories, for example "全部猫 · 3
            // 个二级". An empty filter reads as all cats. Stored sub-categories are not counted while
            // their switch is off, because buyers do not get them then.
            QString sub = summary(c.value(QStringLiteral("query")));
            if (sub.isEmpty())
                sub = QStringLiteral("全部猫");
            const int n = int(subs(i).size());
            sub += QStringLiteral(" · ") +
                   (!subOn(i) || n == 0 ? QStringLiteral("不分二级") : QString::number(n) + QStringLiteral(" 个二级"));
            QString value;
            // "Hidden" takes the place of the number. If the category is visible but its count is
            // not known, the value stays empty instead of showing 0.
            if (isHidden)
                value = QStringLiteral("不显示");
            else if (const std::optional<qint64> count = groupCount(i))
                value = QString::number(*count) + QStringLiteral(" 只");
            const QString title = titleOf(c, QStringLiteral("title"), QStringLiteral("未命名分类"));
            // The row and its handle share one holder, and the holder is what the list stores and
            // moves, so both travel together. The handle is given the holder, not the PtRow,
            // because startDrag() looks it up among the list's rows.
            auto *holderRow = new QWidget;
            auto *hl = new QHBoxLayout(holderRow);
            hl->setContentsMargins(0, 0, 8, 0);
            hl->setSpacing(0);
            auto *r = new PtRow({.leading = new PtRoundThumb(thumbOf(c), title, 32),
                                 .title = title,
                                 .subtitle = sub,
                                 .value = value,
                                 .tone = isHidden ? PtTone::muted : PtTone::normal,
                                 .onTap = [self, i] {
                                     if (auto s = self())
                                         s->go(QStringLiteral("cat"), i);
                                 },
                                 .chevron = false});
            r->setObjectName(QStringLiteral("catRow"));
            hl->addWidget(r, 1);
            hl->addWidget(new DragHandle(list, holderRow, edit));
            list->addRow(holderRow);
        }
        list->setObjectName(QStringLiteral("catReorderList"));
        cardRows << list;
    }
    auto *add = new PtRow({.leading = new PtPlusBox(),
                           .title = QStringLiteral("加一个分类"),
                           .onTap = [self] {
                               if (auto s = self())
                                   async::detach(s->addCategory());
                           },
                           .chevron = false,
                           .enabled = edit});
    add->setObjectName(QStringLiteral("catAddRow"));
    cardRows << add;
    parts << new PtCard(cardRows);
    parts << new PtFoot(QStringLiteral("「不显示」的分类买家看不到,里面的猫和设置都还在。"));
    return catScreenColumn(parts);
}

// Appends a category with default content and opens it once it is saved. As in the other
// coroutines here, the local shared pointer keeps the state alive while the save or a dialog is
// awaited, even if the page closes meanwhile.
QCoro::Task<> CategoryState::addCategory()
{
    if (!canEdit())
        co_return;
    std::shared_ptr<CategoryState> s = shared_from_this();
    ojson::List list = copyCats(s->cats);
    list.append(ojson::Map{{QStringLiteral("title"), QStringLiteral("新分类")},
                           {QStringLiteral("thumb"), nullptr},
                           {QStringLiteral("banners"), nullptr},
                           {QStringLiteral("banner"), ojson::Map()},
                           {QStringLiteral("query"), ojson::Map()}});
    // The new entry's index, fixed before the save: with three categories the list grows to four
    // and this is 3.
    const int last = int(list.size()) - 1;
    QCoro::Task<bool> saving = s->saveCats(list);
    // On failure the user stays on the list and no missing category is opened. shown() is asked
    // after the wait because the page may have been closed by then.
    const bool ok = co_await std::move(saving);
    if (ok && s->shown())
        s->go(QStringLiteral("cat"), last);
}

namespace {

// Puts `entry` back at `at` in a copy of the list as it is now (clamped to its length).
ojson::List withEntryAt(const ojson::List &current, const ojson::Value &entry, int at)
{
    // The place is clamped because the list may have shrunk since: an entry removed from place 4
    // goes to the end of a list of two. The entry is copied once more, so later edits to the
    // restored one do not reach the copy the undo action holds.
    std::vector<ojson::Value> items;
    for (const ojson::Value &v : current)
        items.push_back(v);
    at = std::clamp(at, 0, int(items.size()));
    items.insert(items.begin() + at, ojson::deepCopy(entry));
    ojson::List out;
    for (const ojson::Value &v : items)
        out.append(v);
    return out;
}

// Offers to take a deletion back. `restored` is called at the tap and not now, so it builds on the
// list as it stands then. The weak pointer keeps the toast from extending the state's life, and
// the action does nothing if the page is closed or can no longer be edited.
void showUndo(const std::shared_ptr<CategoryState> &s, const QString &name, std::function<ojson::List()> restored)
{
    std::weak_ptr<CategoryState> weak = s;
    ToastOptions o;
    o.actionLabel = QStringLiteral("撤销");
    o.duration = 4000;
    o.onAction = [weak, restored] {
        const std::shared_ptr<CategoryState> st = weak.lock();
        if (st && st->shown() && st->canEdit())
            async::detach(st->saveCats(restored()));
    };
    // The same action is also kept in the state, so it can be run without the toast button.
    s->undo = o.onAction;
    toast(s->page, QStringLiteral("已删除「") + name + QStringLiteral("」"), o);
}

} // namespace

// Runs in the order ask, remove, leave the screen, save, offer undo. Each wait is followed by a
// new check, because the page or the list may have changed in the meantime.
QCoro::Task<> CategoryState::deleteCategory(int at)
{
    std::shared_ptr<CategoryState> s = shared_from_this();
    if (!s->canEdit() || at < 0 || at >= s->catCount())
        co_return;
    const QString name = titleOf(s->catAt(at), QStringLiteral("title"), QStringLiteral("未命名分类"));
    QCoro::Task<bool> asking = s->confirm(QStringLiteral("删除「") + name + QStringLiteral("」?"),
                                          QStringLiteral("买家那边这个分类就没了;里面的猫还在档案里。"));
    const bool confirmed = co_await std::move(asking);
    // `at` was valid before the dialog opened, but the list can be shorter when the answer
    // arrives, so the upper bound is tested again before the entry is read.
    if (!confirmed || !s->shown() || at >= s->catCount())
        co_return;
    // Taken after the dialog, so undo brings back the category as it was at the moment of removal.
    // The deep copy separates it from the list that is about to change.
    const ojson::Value entry = ojson::deepCopy(s->cats.at(at));
    ojson::List list = copyCats(s->cats);
    list.removeAt(at);
    // Leaves the category's own screen before the save, since that screen would otherwise be
    // showing an index that no longer means the same category.
    s->go(QStringLiteral("list"));
    QCoro::Task<bool> saving = s->saveCats(list);
    const bool ok = co_await std::move(saving);
    if (!ok || !s->shown())
        co_return;
    // Undo puts the entry back at its old place in the list as it is then: later edits stay.
    std::weak_ptr<CategoryState> weak = s;
    // `st` needs no check here because showUndo() has locked the state itself before it calls this
    // function.
    showUndo(s, name, [weak, entry, at]() {
        const std::shared_ptr<CategoryState> st = weak.lock();
        return withEntryAt(copyCats(st->cats), entry, at);
    });
}

// ---- the category screen

void applyBannerLink(ojson::Map b, const LinkResult &r)
{
    // The map is taken by value, yet the change reaches the stored banner: ojson maps share their
    // content between copies. A result with neither type nor link means "no link" and removes all
    // three keys instead of leaving empty texts behind.
    if (!r.linkType.isEmpty() || !r.link.isEmpty()) {
        b.insert(QStringLiteral("linkType"), r.linkType);
        b.insert(QStringLiteral("link"), r.link);
        // A filter belongs only to a "category" link. For other types the key is removed, so
        // switching from a category to another target leaves no stale filter on the banner.
        if (r.linkType == u"category" && r.query)
            b.insert(QStringLiteral("query"), ojson::fromQt(QJsonValue(*r.query)));
        else
            b.remove(QStringLiteral("query"));
    } else {
        b.remove(QStringLiteral("linkType"));
        b.remove(QStringLiteral("link"));
        b.remove(QStringLiteral("query"));
    }
}

// Picks the most telling text for a link and falls through when it has none: a "cat" link tries
// catLinkLine(), a "function" link tries the page name, and whatever is left goes to
// linkSummary().
QString CategoryState::linkText(const QString &linkType, const QString &link) const
{
    if (linkType == u"cat") {
        if (const std::optional<QString> line = catLinkLine(link))
            return *line;
    }
    if (linkType == u"function") {
        // Page names are looked up by path alone, so the parameters are cut off: "pages/a?id=1" is
        // looked up as "pages/a".
        const QString path = link.section(u'?', 0, 0);
        const QString name = bundle.pageNames.value(path);
        if (!name.isEmpty())
            return QStringLiteral("系统功能 · ") + name;
    }
    return linkSummary(linkType, link);
}

// Lets the user pick a target for banner `j` of category `at`, starting the picker from the
// current link. Closing the picker without a result changes nothing.
QCoro::Task<> CategoryState::editBannerLink(int at, int j)
{
    std::shared_ptr<CategoryState> s = shared_from_this();
    if (!s->canEdit())
        co_return;
    const ojson::Map category = s->catAt(at);
    const ojson::List banners = category.value(QStringLiteral("banners")).toList();
    if (j < 0 || j >= banners.size() || !banners.at(j).isMap())
        co_return;
    const ojson::Map banner = banners.at(j).toMap();
    LinkPickerSetup setup;
    setup.currentType = plainText(banner, QStringLiteral("linkType"));
    setup.currentLink = plainText(banner, QStringLiteral("link"));
    if (banner.value(QStringLiteral("query")).isMap())
        setup.currentQuery = ojson::toQt(banner.value(QStringLiteral("query"))).toObject();
    QCoro::Task<std::optional<LinkResult>> picking = pickLink(s->page, setup);
    const std::optional<LinkResult> result = co_await std::move(picking);
    if (!result || !s->shown())
        co_return;
    const LinkResult r = *result;
    // The edit is handed over as a function on the category, which may have changed since the
    // picker opened. So `j` is tested once more inside it, and a banner that has gone or is not a
    // map is left alone.
    QCoro::Task<bool> saving = s->editCat(at, [j, r](ojson::Map c) {
        const ojson::List list = c.value(QStringLiteral("banners")).toList();
        if (j >= list.size() || !list.at(j).isMap())
            return;
        applyBannerLink(list.at(j).toMap(), r);
    });
    co_await std::move(saving);
}

void CategoryState::clearBannerLink(int at, int j)
{
    if (!canEdit())
        return;
    // Removes the same three keys that applyBannerLink() removes for an empty result, so a cleared
    // banner looks the same whichever way it was cleared.
    async::detach(editCat(at, [j](ojson::Map c) {
        const ojson::List list = c.value(QStringLiteral("banners")).toList();
        if (j < 0 || j >= list.size() || !list.at(j).isMap())
            return;
        ojson::Map b = list.at(j).toMap();
        b.remove(QStringLiteral("linkType"));
        b.remove(QStringLiteral("link"));
        b.remove(QStringLiteral("query"));
    }));
}

// Edits the filter of a category, or of its sub-category `j` when one is given. Both use the link
// picker restricted to the "category" type, and only the query of the result is used.
QCoro::Task<> CategoryState::editQuery(int at, std::optional<int> j)
{
    std::shared_ptr<CategoryState> s = shared_from_this();
    if (!s->canEdit() || at < 0 || at >= s->catCount())
        co_return;
    ojson::Value current;
    if (j) {
        const QList<ojson::Map> list = s->subs(at);
        if (*j < 0 || *j >= list.size())
            co_return;
        current = list[*j].value(QStringLiteral("query"));
    } else {
        current = s->catAt(at).value(QStringLiteral("query"));
    }
    LinkPickerSetup setup;
    setup.allowed = QStringList{QStringLiteral("category")};
    setup.currentType = QStringLiteral("category");
    setup.currentQuery = queryForPicker(ojson::toQt(current));
    QCoro::Task<std::optional<LinkResult>> picking = pickLink(s->page, setup);
    const std::optional<LinkResult> result = co_await std::move(picking);
    if (!result || !s->shown())
        co_return;
    // A result without a query is stored as an empty map, the same value addCategory() gives a new
    // category, so the key stays in place.
    const ojson::Value query = result->query ? ojson::fromQt(QJsonValue(*result->query)) : ojson::Value(ojson::Map());
    // One function serves both levels: editCat() and editSub() each pass the map to change, and
    // the query sits under the same key in both.
    auto store = [query](ojson::Map m) { m.insert(QStringLiteral("query"), query); };
    QCoro::Task<bool> saving = j ? s->editSub(at, *j, store) : s->editCat(at, store);
    co_await std::move(saving);
}

QWidget *CategoryState::catView()
{
    std::weak_ptr<CategoryState> weak = weak_from_this();
    auto self = [weak] { return weak.lock(); };
    const bool edit = canEdit();
    // Handlers capture this copy and not `ci`, so an edit that is committed after moving to
    // another screen still goes to the category this screen was built for.
    const int at = ci;
    const ojson::Map c = catAt(at);
    const QString title = titleOf(c, QStringLiteral("title"), QStringLiteral("未命名分类"));
    QList<QWidget *> parts;
    parts << new PtBack(QStringLiteral("分类"), [self] {
        if (auto s = self())
            s->go(QStringLiteral("list"));
    });
    parts << new PtHead({.title = title, .subtitle = QStringLiteral("一级分类"), .status = new PtSaveStatus(saver.get())});

    auto *name = new PtInput({.value = plainText(c, QStringLiteral("title")),
                              .hint = QStringLiteral("比如:在售"),
                              .maxLength = 8,
                              .width = 200,
                              .onCommit = [self, at](const QString &t) {
                                  auto s = self();
                                  if (!s)
                                      return;
                                  // A name is required: empty text is turned down through
                                  // rejectEmpty() and nothing is saved. The badge below has no
                                  // such check, because an empty badge is a valid way to show
                                  // none.
                                  if (t.isEmpty()) {
                                      s->rejectEmpty(QStringLiteral("分类名"));
                                      return;
                                  }
                                  async::detach(s->editCat(at, [t](ojson::Map m) { m.insert(QStringLiteral("title"), t); }));
                              },
                              .enabled = edit,
                              .label = QStringLiteral("分类名称")});
    name->setObjectName(QStringLiteral("catNameInput"));
    auto *icon = new PtImageRow({.title = QStringLiteral("图标"),
                                 .subtitle = QStringLiteral("上面那一排的圆图"),
                                 .url = thumbOf(c),
                                 .hint = QStringLiteral("建议透明 PNG,方图。"),
                                 .removable = true,
                                 .enabled = edit,
                                 .onChanged = [self, at](QString url) -> QCoro::Task<> {
                                     auto s = self();
                                     if (!s)
                                         return []() -> QCoro::Task<> { co_return; }();
                                     // The waiting part is a lambda without captures that gets
                                     // everything as parameters. A coroutine copies its parameters
                                     // into its own frame, but captures live in the lambda object,
                                     // which may be destroyed while the save is awaited.
                                     return [](std::shared_ptr<CategoryState> s, int at, QString url) -> QCoro::Task<> {
                                         QCoro::Task<bool> saving = s->editCat(at, [url](ojson::Map m) {
                                             // Removing the picture stores null, as in a new
                                             // category. A picture is stored as a list with one
                                             // map that holds the url, not as bare text.
                                             if (url.isEmpty())
                                                 m.insert(QStringLiteral("thumb"), nullptr);
                                             else
                                                 m.insert(QStringLiteral("thumb"),
                                                          ojson::List{ojson::Map{{QStringLiteral("url"), url}}});
                                         });
                                         co_await std::move(saving);
                                     }(s, at, url);
                                 }});
    icon->setObjectName(QStringLiteral("catIconRow"));
    auto *badge = new PtInput({.value = plainText(c, QStringLiteral("badge")),
                               .hint = QStringLiteral("不写就不出"),
                               .maxLength = 4,
                               .width = 120,
                               .onCommit = [self, at](const QString &t) {
                                   if (auto s = self())
                                       async::detach(
                                           s->editCat(at, [t](ojson::Map m) { m.insert(QStringLiteral("badge"), t); }));
                               },
                               .enabled = edit,
                               .label = QStringLiteral("角标")});
    badge->setObjectName(QStringLiteral("catBadgeInput"));
    const bool isHidden = hidden(c);
    // The switch says "shown" while the stored key says "hidden", so the value is turned round on
    // the way: on stores is_hidden = false. The row's tap passes the current isHidden as the new
    // "shown" value, which flips the switch.
    auto setShown = [self, at](bool on) {
        if (auto s = self())
            async::detach(s->editCat(at, [on](ojson::Map m) { m.insert(QStringLiteral("is_hidden"), !on); }));
    };
    auto *shownSwitch = switchOf(!isHidden, edit, setShown);
    shownSwitch->setObjectName(QStringLiteral("catShownSwitch"));
    parts << new PtGroup({.title = QStringLiteral("基本"),
                          .rows = {new PtRow({.title = QStringLiteral("名称"), .field = name, .enabled = edit}), icon,
                                   new PtRow({.title = QStringLiteral("角标"),
                                              .subtitle = QStringLiteral("名字右上角的小字"),
                                              .field = badge,
                                              .enabled = edit}),
                                   new PtRow({.title = QStringLiteral("在种群页显示"),
                                              .trailing = shownSwitch,
                                              .onTap = edit ? std::function<void()>([setShown, isHidden] { setShown(isHidden); })
                                                            : std::function<void()>(),
                                              .enabled = edit})}});

    // An empty summary means that no filter is set, shown in a muted tone as all cats.
    const QString filter = summary(c.value(QStringLiteral("query")));
    auto *filterRow = new PtRow({.title = QStringLiteral("筛选"),
                                 .subtitle = QStringLiteral("不分二级时按这个列猫"),
                                 .value = filter.isEmpty() ? QStringLiteral("全部猫") : filter,
                                 .tone = filter.isEmpty() ? PtTone::muted : PtTone::normal,
                                 .onTap = edit ? std::function<void()>([self, at] {
                                     if (auto s = self())
                                         async::detach(s->editQuery(at));
                                 })
                                               : std::function<void()>(),
                                 .chevron = true,
                                 .enabled = edit});
    filterRow->setObjectName(QStringLiteral("catFilterRow"));
    parts << new PtGroup({.title = QStringLiteral("列哪些猫"), .rows = {filterRow}});

    parts << new PtGroupLabel(QStringLiteral("顶部横幅"), 18);
    const ojson::List banners = c.value(QStringLiteral("banners")).toList();
    QStringList urls;
    QList<ojson::Map> bannerMaps;
    for (const ojson::Value &v : banners) {
        // An entry that is not a map becomes an empty one instead of being skipped. The position
        // in `urls` and `bannerMaps` must stay the position in the stored list, because removing
        // and linking use that index.
        const ojson::Map b = v.isMap() ? v.toMap() : ojson::Map();
        bannerMaps.append(b);
        urls << text::trim(plainText(b, QStringLiteral("url")));
    }
    auto *grid = new BannerGrid({.urls = urls,
                                 .editable = edit,
                                 .onAdd = [self, at](QString url) -> QCoro::Task<> {
                                     // As with the icon, the coroutine takes its values as
                                     // parameters. Here it holds only a weak pointer until it
                                     // starts and gives up if the state has gone.
                                     return [](std::weak_ptr<CategoryState> weak, int at, QString url) -> QCoro::Task<> {
                                         const std::shared_ptr<CategoryState> s = weak.lock();
                                         if (!s)
                                             co_return;
                                         QCoro::Task<bool> saving = s->editCat(at, [url](ojson::Map m) {
                                             // A new category stores null for its banners. Putting
                                             // the list back after the append makes the key hold
                                             // the new list in that case as well.
                                             ojson::List list = m.value(QStringLiteral("banners")).toList();
                                             list.append(ojson::Map{{QStringLiteral("url"), url}});
                                             m.insert(QStringLiteral("banners"), list);
                                         });
                                         co_await std::move(saving);
                                     }(self(), at, url);
                                 },
                                 .onRemove = [self, at](int j) {
                                     if (auto s = self())
                                         async::detach(s->editCat(at, [j](ojson::Map m) {
                                             // Works directly on the category's list, whose
                                             // content is shared, so nothing is put back
                                             // afterwards. An index that is no longer in the list
                                             // is ignored.
                                             ojson::List list = m.value(QStringLiteral("banners")).toList();
                                             if (j >= 0 && j < list.size())
                                                 list.removeAt(j);
                                         }));
                                 }});
    grid->setObjectName(QStringLiteral("catBannerGrid"));
    auto *gridBox = new QWidget;
    auto *gl = new QVBoxLayout(gridBox);
    gl->setContentsMargins(16, 12, 16, 12);
    gl->addWidget(grid);
    QList<QWidget *> bannerRows{gridBox};
    for (int j = 0; j < bannerMaps.size(); ++j) {
        const ojson::Map b = bannerMaps[j];
        const QString type = plainText(b, QStringLiteral("linkType"));
        const QString link = plainText(b, QStringLiteral("link"));
        // Either part is enough to count as a link, which matches the rule in applyBannerLink().
        const bool linked = !type.isEmpty() || !link.isEmpty();
        QWidget *trailing = nullptr;
        // The clear button appears only where there is something to clear and the user may do it;
        // otherwise the row has no trailing widget.
        if (linked && edit) {
            auto *clear = new PtTextButton({.label = QStringLiteral("清除"), .onTap = [self, at, j] {
                                                if (auto s = self())
                                                    s->clearBannerLink(at, j);
                                            }});
            clear->setObjectName(QStringLiteral("bannerClear"));
            trailing = clear;
        }
        // A single banner needs no number. With several, the label counts from 1, so j = 1 reads
        // "第 2 张点了去".
        auto *r = new PtRow({.title = bannerMaps.size() == 1 ? QStringLiteral("点横幅去哪")
                                                              : QStringLiteral("第 ") + QString::number(j + 1) + QStringLiteral(" 张点了去"),
                             .value = linked ? linkText(type, link) : QStringLiteral("不跳转"),
                             .tone = linked ? PtTone::normal : PtTone::muted,
                             .trailing = trailing,
                             .onTap = edit ? std::function<void()>([self, at, j] {
                                 if (auto s = self())
                                     async::detach(s->editBannerLink(at, j));
                             })
                                           : std::function<void()>(),
                             .chevron = true,
                             .enabled = edit});
        r->setObjectName(QStringLiteral("bannerLinkRow"));
        if (linked && type == u"cat" && r->valueLine()) {
            // The cat's name comes later: the line takes it when it is known.
            QPointer<PtTextLine> value = r->valueLine();
            // The text line is the context object of the connection, so Qt drops the connection
            // when a rebuild deletes the line. The handler works out the text again through
            // linkText() and changes just this line, without building the page anew.
            QObject::connect(&CatNames::instance(), &CatNames::changed, value.data(), [value, self, type, link] {
                if (auto s = self(); s && value)
                    value->setText(s->linkText(type, link));
            });
        }
        bannerRows << r;
    }
    parts << new PtCard(bannerRows);
    parts << new PtFoot(QStringLiteral("最多 3 张轮播,建议 576×169。"));

    // Sub-categories.
    const bool on = subOn(at);
    // Only the switch is stored. The sub-categories stay in the category untouched, so turning it
    // on again brings them back as they were.
    auto setOn = [self, at](bool value) {
        if (auto s = self())
            async::detach(s->editCat(at, [value](ojson::Map m) { m.insert(QStringLiteral("is_sub_category"), value); }));
    };
    auto *onSwitch = switchOf(on, edit, setOn);
    onSwitch->setObjectName(QStringLiteral("subOnSwitch"));
    QList<QWidget *> subRows{new PtRow({.title = QStringLiteral("分二级"),
                                        .subtitle = QStringLiteral("关掉就不出二级,按上面的筛选列猫"),
                                        .trailing = onSwitch,
                                        .onTap = edit ? std::function<void()>([setOn, on] { setOn(!on); }) : std::function<void()>(),
                                        .enabled = edit})};
    const QList<ojson::Map> subList = subs(at);
    // These rows depend on the "分二级" switch and not on edit rights: a reader may still open a
    // sub-category, but while the switch is off nobody can from here. Adding one needs only edit
    // rights.
    for (int k = 0; k < subList.size(); ++k) {
        const std::optional<qint64> count = subCount(at, k);
        auto *r = new PtRow({.title = titleOf(subList[k], QStringLiteral("name"), QStringLiteral("未命名")),
                             .value = count ? QString::number(*count) + QStringLiteral(" 只") : QString(),
                             .onTap = [self, at, k] {
                                 if (auto s = self())
                                     s->go(QStringLiteral("sub"), at, k);
                             },
                             .chevron = true,
                             .enabled = on});
        r->setObjectName(QStringLiteral("subRow"));
        subRows << r;
    }
    auto *addSubRow = new PtRow({.leading = new PtPlusBox(),
                                 .title = QStringLiteral("加一个二级分类"),
                                 .onTap = [self, at] {
                                     if (auto s = self())
                                         async::detach(s->addSub(at));
                                 },
                                 .chevron = false,
                                 .enabled = edit});
    addSubRow->setObjectName(QStringLiteral("subAddRow"));
    subRows << addSubRow;
    parts << new PtGroup({.title = QStringLiteral("二级分类"),
                          .rows = subRows,
                          .note = on ? QStringLiteral("二级放上面还是左侧,在「种群页 · 二级分类放哪」里选。")
                                     : QStringLiteral("「分二级」关着:买家看不到二级,二级分类都还留着。")});

    auto *del = new PtRow({.title = QStringLiteral("删除这个分类"),
                           .onTap = [self, at] {
                               if (auto s = self())
                                   async::detach(s->deleteCategory(at));
                           },
                           .chevron = false,
                           .danger = true,
                           .enabled = edit});
    del->setObjectName(QStringLiteral("catDeleteRow"));
    parts << new PtGroup({.rows = {del}});
    return catScreenColumn(parts);
}

// ---- sub-categories

QCoro::Task<> CategoryState::addSub(int at)
{
    // Adds a sub-category with nothing but a name. Without a query of its own, its screen starts
    // from an empty filter.
    std::shared_ptr<CategoryState> s = shared_from_this();
    if (!s->canEdit() || at < 0 || at >= s->catCount())
        co_return;
    ojson::List list = copyCats(s->cats);
    // `c` shares its content with the entry inside `list`, so the insert below changes the list
    // that is then saved. The sub-list is put back explicitly, which also covers a category that
    // had none.
    ojson::Map c = list.at(at).toMap();
    ojson::List subList = subListOf(c);
    subList.append(ojson::Map{{QStringLiteral("name"), QStringLiteral("新的二级")}});
    c.insert(QStringLiteral("sub_category"), subList);
    const int last = int(subList.size()) - 1;
    QCoro::Task<bool> saving = s->saveCats(list);
    const bool ok = co_await std::move(saving);
    if (ok && s->shown())
        s->go(QStringLiteral("sub"), at, last);
}

// Follows the same steps as deleteCategory(), one level down: it returns to the category's screen
// before the save and offers undo after it.
QCoro::Task<> CategoryState::deleteSub(int at, int k)
{
    std::shared_ptr<CategoryState> s = shared_from_this();
    if (!s->canEdit())
        co_return;
    const QList<ojson::Map> before = s->subs(at);
    if (k < 0 || k >= before.size())
        co_return;
    const QString name = titleOf(before[k], QStringLiteral("name"), QStringLiteral("未命名"));
    QCoro::Task<bool> asking = s->confirm(QStringLiteral("删除二级分类「") + name + QStringLiteral("」?"), QString());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !s->shown())
        co_return;
    // Read again after the dialog, because the sub-categories may have changed while it was open.
    // The entry kept for undo comes from this newer list, though the name in the question and the
    // toast comes from the earlier one.
    const QList<ojson::Map> now = s->subs(at);
    if (k >= now.size())
        co_return;
    const ojson::Value entry = ojson::deepCopy(now[k]);
    ojson::List list = copyCats(s->cats);
    ojson::Map c = list.at(at).toMap();
    ojson::List subList = subListOf(c);
    subList.removeAt(k);
    c.insert(QStringLiteral("sub_category"), subList);
    s->go(QStringLiteral("cat"), at);
    QCoro::Task<bool> saving = s->saveCats(list);
    const bool ok = co_await std::move(saving);
    if (!ok || !s->shown())
        co_return;
    std::weak_ptr<CategoryState> weak = s;
    // Builds on the current list, so edits made since the deletion are kept. If category `at` no
    // longer exists or is not a map, there is nowhere to put the entry and the list is returned as
    // it is.
    showUndo(s, name, [weak, entry, at, k]() {
        const std::shared_ptr<CategoryState> st = weak.lock();
        ojson::List current = copyCats(st->cats);
        if (at < 0 || at >= current.size() || !current.at(at).isMap())
            return current;
        ojson::Map cat = current.at(at).toMap();
        // Places the entry at its old position `k`, or at the end if the sub-list is shorter by
        // now.
        cat.insert(QStringLiteral("sub_category"), withEntryAt(subListOf(cat), entry, k));
        return current;
    });
}

QWidget *CategoryState::subView()
{
    std::weak_ptr<CategoryState> weak = weak_from_this();
    auto self = [weak] { return weak.lock(); };
    const bool edit = canEdit();
    // Both indices are copied for the handlers, for the same reason as in catView().
    const int at = ci;
    const int k = si;
    const QString catTitle = titleOf(catAt(at), QStringLiteral("title"), QStringLiteral("未命名分类"));
    // QList::value() returns an empty map for an index outside the list, so a sub-category that
    // has just gone yields a blank screen with fallback titles instead of a failed access.
    const ojson::Map sub = subs(at).value(k);
    QList<QWidget *> parts;
    parts << new PtBack(catTitle, [self, at] {
        if (auto s = self())
            s->go(QStringLiteral("cat"), at);
    });
    parts << new PtHead({.title = titleOf(sub, QStringLiteral("name"), QStringLiteral("未命名")),
                         .subtitle = QStringLiteral("「") + catTitle + QStringLiteral("」下的二级分类"),
                         .status = new PtSaveStatus(saver.get())});
    auto *name = new PtInput({.value = plainText(sub, QStringLiteral("name")),
                              .hint = QStringLiteral("比如:海山双"),
                              .maxLength = 6,
                              .width = 200,
                              .onCommit = [self, at, k](const QString &t) {
                                  auto s = self();
                                  if (!s)
                                      return;
                                  // The same rule as for a category: an empty name is refused
                                  // without a save, while the badge below may be empty.
                                  if (t.isEmpty()) {
                                      s->rejectEmpty(QStringLiteral("名称"));
                                      return;
                                  }
                                  async::detach(s->editSub(at, k, [t](ojson::Map m) { m.insert(QStringLiteral("name"), t); }));
                              },
                              .enabled = edit,
                              .label = QStringLiteral("二级分类名称")});
    name->setObjectName(QStringLiteral("subNameInput"));
    auto *badge = new PtInput({.value = plainText(sub, QStringLiteral("badge")),
                               .hint = QStringLiteral("不写就不出"),
                               .maxLength = 4,
                               .width = 120,
                               .onCommit = [self, at, k](const QString &t) {
                                   if (auto s = self())
                                       async::detach(
                                           s->editSub(at, k, [t](ojson::Map m) { m.insert(QStringLiteral("badge"), t); }));
                               },
                               .enabled = edit,
                               .label = QStringLiteral("角标")});
    badge->setObjectName(QStringLiteral("subBadgeInput"));
    parts << new PtGroup({.title = QStringLiteral("基本"),
                          .rows = {new PtRow({.title = QStringLiteral("名称"), .field = name, .enabled = edit}),
                                   new PtRow({.title = QStringLiteral("角标"),
                                              .subtitle = QStringLiteral("名字旁边的小字"),
                                              .field = badge,
                                              .enabled = edit})}});
    // A sub-category's filter narrows the category's own one, so an empty filter reads as "same as
    // the category" here and not as "all cats".
    const QString filter = summary(sub.value(QStringLiteral("query")));
    auto *filterRow = new PtRow({.title = QStringLiteral("筛选"),
                                 .subtitle = QStringLiteral("叠在一级分类的筛选上"),
                                 .value = filter.isEmpty() ? QStringLiteral("跟一级分类一样") : filter,
                                 .tone = filter.isEmpty() ? PtTone::muted : PtTone::normal,
                                 .onTap = edit ? std::function<void()>([self, at, k] {
                                     if (auto s = self())
                                         async::detach(s->editQuery(at, k));
                                 })
                                               : std::function<void()>(),
                                 .chevron = true,
                                 .enabled = edit});
    filterRow->setObjectName(QStringLiteral("subFilterRow"));
    parts << new PtGroup({.title = QStringLiteral("列哪些猫"), .rows = {filterRow}});
    // Passes the captured pair of indices; deleteSub() checks them against the current list both
    // before and after it asks for confirmation.
    auto *del = new PtRow({.title = QStringLiteral("删除这个二级分类"),
                           .onTap = [self, at, k] {
                               if (auto s = self())
                                   async::detach(s->deleteSub(at, k));
                           },
                           .chevron = false,
                           .danger = true,
                           .enabled = edit});
    del->setObjectName(QStringLiteral("subDeleteRow"));
    parts << new PtGroup({.rows = {del}});
    return catScreenColumn(parts);
}

/*
 * Draws a cat's family tree from cards that each load their own record. pedigreeNode starts a
 * load, and fromRecord turns the answer into a card and calls pedigreeNode again for both parents,
 * one level deeper, so the tree fills in from left to right as answers arrive. The depth passed
 * along ends this recursion. pedigreeView puts the first node under a title in a scroll area, or
 * offers a cat picker when it was opened without an id.
 */
#include "desktop/features/cats/pedigree_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Only a card with a callback is wrapped in a Clickable. The accessible name joins title and
// subtitle with a bar and adds "|tap" to a card that opens something, so an unknown father reads
// "父|未知".
QWidget *card(const QString &title, const QString &subtitle, std::function<void()> onTap)
{
    QWidget *node = treeNode(title, subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle));
    node->setFixedWidth(156);
    // Has to be noted before the callback is moved into the Clickable, because a moved-from
    // function no longer reliably tells whether it held anything.
    const bool tappable = bool(onTap);
    QWidget *out = tappable ? static_cast<QWidget *>(new Clickable(node, std::move(onTap))) : node;
    out->setObjectName(QStringLiteral("pedigree-card"));
    out->setAccessibleName(title + u'|' + subtitle + (tappable ? u"|tap" : u""));
    return out;
}

QWidget *hLine()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("pedigree-line"));
    line->setFixedSize(36, 1);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    line->setPalette(pal);
    // A plain widget does not paint its palette's window colour by itself; without this the line
    // would be invisible.
    line->setAutoFillBackground(true);
    return line;
}

// An empty string stands for an unknown parent, and pedigreeNode answers it with a card that loads
// nothing. A parent that is null, missing or not an object ends up here as empty.
QString parentId(const QJsonValue &parent)
{
    return parent.isObject() ? QString::number(mapInt(parent.toObject(), QStringLiteral("id"))) : QString();
}

QWidget *fromRecord(const QJsonObject &m, const QString &name, int depth, int maxDepth)
{
    // The record's own name wins; the name handed down from the child's record is the fallback.
    const QString title = mapStr(m, QStringLiteral("name"), name);
    QStringList sub;
    if (const QString v = mapStr(m, QStringLiteral("variety")); !v.isEmpty())
        sub << v;
    const qint64 sex = mapInt(m, QStringLiteral("sex"));
    // Any other value adds no word for the sex. Variety "布偶" with sex 2 gives "布偶 · 母", and
    // without a variety just "母".
    if (sex == 1 || sex == 2)
        sub << (sex == 1 ? QStringLiteral("公") : QStringLiteral("母"));
    // The node is a loaded record: it opens by its id, so an ancestor sharing a
    // name with another cat opens as itself.
    const qint64 selfId = mapInt(m, QStringLiteral("id"));
    QWidget *self = card(title, sub.join(QStringLiteral(" · ")), [selfId, title] { goCatById(selfId, title); });
    const QJsonValue father = m.value(QStringLiteral("father")), mother = m.value(QStringLiteral("mother"));
    const QString fatherId = parentId(father), motherId = parentId(mother);
    // With the default limit of 2, the cat is depth 0, its parents 1 and its grandparents 2, where
    // the branch ends. A cat with both parents unknown also stays a single card, but one known
    // parent is enough to draw both branches, the other as "未知".
    if (depth >= maxDepth || (fatherId.isEmpty() && motherId.isEmpty()))
        return self;
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The parents' boxes change size when their records arrive. This constraint keeps the row at
    // its size hint, so it grows with them instead of squeezing the cards.
    h->setSizeConstraint(QLayout::SetFixedSize);
    h->addWidget(self, 0, Qt::AlignVCenter);
    h->addWidget(hLine(), 0, Qt::AlignVCenter);
    auto *col = new QVBoxLayout;
    col->setSpacing(20);
    // The short parent entry supplies only the id and a provisional name; variety, sex and the
    // next generation come from the parent's own record.
    col->addWidget(pedigreeNode(fatherId, mapStr(father.toObject(), QStringLiteral("name"), QStringLiteral("父")), depth + 1,
                                maxDepth));
    col->addWidget(pedigreeNode(motherId, mapStr(mother.toObject(), QStringLiteral("name"), QStringLiteral("母")), depth + 1,
                                maxDepth));
    h->addLayout(col);
    return row;
}

} // namespace

QWidget *pedigreeNode(const QString &id, const QString &name, int depth, int maxDepth)
{
    // The empty callback makes this card untappable, as there is no record to open.
    if (id.isEmpty())
        return card(name, QStringLiteral("未知"), {});
    AsyncBox<QJsonObject>::Settings s;
    s.loader = [id]() -> QCoro::Task<QJsonObject> {
        // The captured id is used up before the first wait. Captures live in the lambda object and
        // not in the coroutine's frame, so a use after the co_await would depend on that object
        // still existing.
        const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id);
        auto asking = Backend::obj(path);
        co_return co_await std::move(asking);
    };
    s.builder = [name, depth, maxDepth](QWidget *, const QJsonObject &m) { return fromRecord(m, name, depth, maxDepth); };
    s.skeletonHeight = 56;
    // While the record loads: the card's width with a small bar where its name will be.
    s.placeholder = [](QWidget *parent) {
        auto *w = new QWidget(parent);
        w->setObjectName(QStringLiteral("pedigree-placeholder"));
        w->setFixedSize(156, 56);
        auto *l = new QVBoxLayout(w);
        // The side margins leave 156 - 28 - 28 = 100 px for the bar.
        l->setContentsMargins(28, 0, 28, 0);
        l->addWidget(new Skeleton(std::nullopt, 12, 6), 0, Qt::AlignVCenter);
        return w;
    };
    s.loadKey = id;
    auto *box = new AsyncBox<QJsonObject>(std::move(s));
    box->setObjectName(QStringLiteral("pedigree-node"));
    return box;
}

QWidget *pedigreeView(QWidget *context, const QJsonObject &params)
{
    Q_UNUSED(context);
    // The id arrives as text, and a missing one reads as empty, which selects the picker branch
    // below.
    const QString id = mapStr(params, QStringLiteral("id"));
    const QString name = mapStr(params, QStringLiteral("name"), QStringLiteral("猫咪"));
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("pedigree-view"));
    auto *v = new QVBoxLayout(view);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new BackLink(QStringLiteral("返回")), 0, Qt::AlignLeft);
    if (id.isEmpty()) {
        // Opened by name alone (the command palette): the cat is asked for.
        QPointer<QWidget> guard(view);
        v->addWidget(new EmptyState({.rilo = Rilo::search(),
                                     .title = QStringLiteral("先选一只猫"),
                                     .body = QStringLiteral("从「种群 · 档案」进来就能看血统树,或在这里选一只"),
                                     .actionLabel = QStringLiteral("选一只猫"),
                                     .onAction = [guard] {
                                         // The callback may run when the view is already gone; it
                                         // then opens no picker.
                                         if (guard)
                                             async::detach(pickCatThen(guard, QStringLiteral("看哪只猫的血统树"),
                                                                       [](qint64 catId, QString catName) {
                                                                           // Opens this same view again, now with an id, so the
                                                                           // next call passes the empty check and builds the
                                                                           // tree. The id is turned into text because that is
                                                                           // how the parameters are read.
                                                                           goView(QStringLiteral("pedigree"),
                                                                                  ViewParams{{QStringLiteral("id"), QString::number(catId)},
                                                                                             {QStringLiteral("name"), catName}});
                                                                       }));
                                     }}),
                     1);
        return view;
    }
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    QLabel *tree = Glyphs::label(Glyph::pets, 16, AT::accent);
    // The label is created with another glyph and only its text is replaced, so it keeps the size
    // and colour given at creation.
    tree->setText(Glyphs::text(char32_t(0xE97A))); // account_tree
    tree->setObjectName(QStringLiteral("pedigree-tree-icon"));
    head->addWidget(tree);
    head->addSpacing(8);
    QLabel *title = kit::text(name + QStringLiteral(" · 血统树"), 15, 500, AT::text);
    title->setObjectName(QStringLiteral("pedigree-title"));
    head->addWidget(title);
    head->addSpacing(12);
    // The three generations named here are depths 0 to 2, the default limit of pedigreeNode. A
    // different limit for the root node below would make this text wrong.
    QLabel *note = kit::monoText(QStringLiteral("3 代谱系 · 点节点下钻"), 11, AT::textDim);
    note->setObjectName(QStringLiteral("pedigree-note"));
    head->addWidget(note);
    head->addStretch(1);
    v->addLayout(head);
    v->addSpacing(20);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pedigree-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget fill the viewport and follow the tree's growing minimum size as
    // records load. A tree wider than the viewport scrolls sideways.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    auto *il = new QHBoxLayout(inner);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(pedigreeNode(id, name, 0), 0, Qt::AlignTop | Qt::AlignLeft);
    // Takes the spare width, so a small tree stays at the left edge.
    il->addStretch(1);
    scroll->setWidget(inner);
    v->addWidget(scroll, 1);
    return view;
}

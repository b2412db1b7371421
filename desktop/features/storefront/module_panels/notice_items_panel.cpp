// The notice module's lines: up to five texts, each with its link.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// Limits what is drawn and when a line can be added, not what is stored: lines past it stay in the
// list.
constexpr int kNoticeShown = 5;
constexpr int kNoticeRunes = 40;

} // namespace

NoticeItemsPanel::NoticeItemsPanel(ojson::Map module, std::function<void()> onChange, LinkRowBuilder linkRow, QWidget *parent)
    : PanelRows(parent), m_module(std::move(module)), m_onChange(std::move(onChange)), m_linkRow(std::move(linkRow))
{
    setObjectName(QStringLiteral("noticeItemsPanel"));
    // Drawing can change the settings: entries that are not maps are turned into items on the way.
    // That is not reported here, so it travels with the next edit.
    refresh();
}

// A handle on the stored list, which is why appending to the result or assigning to one of its
// places changes the module.
ojson::List NoticeItemsPanel::list()
{
    return panelList(m_module, QStringLiteral("list"));
}

// Makes a new item from the module's own default if there is one. The copy is deep, so editing a
// line does not alter the default or other lines.
ojson::Map NoticeItemsPanel::blank() const
{
    const ojson::Value d = m_module.value(QStringLiteral("defaultItem"));
    if (!d.isMap())
        return blankNoticeItem();
    ojson::Map copy = ojson::deepCopy(d).toMap();
    const ojson::Value q = d.toMap().value(QStringLiteral("query"));
    // Guarantees that the query is a map: a default with a missing or malformed one gets an empty
    // map instead.
    copy.insert(QStringLiteral("query"), q.isMap() ? ojson::deepCopy(q).toMap() : ojson::Map());
    return copy;
}

// The index must lie within the list. An entry that is not a map is replaced in place by an item:
// the string "Closed" becomes a blank item whose text is "Closed". Later calls then find the same
// map, which gives the text field a stable identity to be kept under.
ojson::Map NoticeItemsPanel::itemAt(int index)
{
    ojson::List l = list();
    const ojson::Value entry = l.at(index);
    if (entry.isMap())
        return entry.toMap();
    ojson::Map item = blank();
    item.insert(QStringLiteral("text"), entry.isString() ? entry.toString() : QString());
    l[index] = item;
    return item;
}

// For changes to the list's shape. Typing does not come through here, so the rows are not rebuilt
// at each key.
void NoticeItemsPanel::bump()
{
    refresh();
    if (m_onChange)
        m_onChange();
}

void NoticeItemsPanel::refresh()
{
    QPointer<NoticeItemsPanel> self(this);
    ojson::List l = list();
    const int n = int(l.size());
    QList<Row> rows;
    // Asks the resolved view and not the length of the list, so the hint follows what buyers would
    // get.
    if (resolveNoticeView(m_module, l).items.isEmpty()) {
        auto *gap = panelGap(QStringLiteral("还没写字,买家那边不显示这一块。"));
        gap->setObjectName(QStringLiteral("noticeEmpty"));
        rows << Row{gap, 0};
    }
    // With seven stored lines, five cards are drawn and the note further down speaks of the other
    // two.
    for (int i = 0; i < n && i < kNoticeShown; ++i) {
        const ojson::Value entry = l.at(i);
        const QString text = entry.isMap() ? toText(entry.toMap().value(QStringLiteral("text"))) : toText(entry);
        ojson::Map item = itemAt(i);

        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("noticeCard"));
        auto *headLay = new QHBoxLayout(head);
        headLay->setContentsMargins(0, 0, 0, 0);
        headLay->setSpacing(6);
        headLay->addWidget(kit::text(QStringLiteral("第 ") + QString::number(i + 1) + QStringLiteral(" 条"), 11, 500, AT::textMut), 1);
        // The full count is passed, not the five drawn, so positions refer to the whole list. The
        // empty last argument leaves removal to the button below.
        headLay->addWidget(reorderControls(i, n,
                                           [self, l, i](int delta) {
                                               if (!self)
                                                   return;
                                               panelMoveItem(l, i, i + delta);
                                               self->bump();
                                           },
                                           {}));
        // The last remaining line gets no remove button; it can be emptied but not deleted here.
        if (n > 1) {
            auto *remove = new Clickable(kit::text(QStringLiteral("删掉"), 11, 500, AT::rose), [self, l, i] {
                if (!self)
                    return;
                // Makes a non-const handle on the captured list, so the removal reaches the stored
                // one.
                ojson::List(l).removeAt(i);
                self->bump();
            });
            remove->setObjectName(QStringLiteral("noticeRemove"));
            headLay->addWidget(remove);
        }
        rows << Row{head, i ? 18 : 8};

        // Keyed by the item and not its place, so a line that is moved takes its field along.
        const QString key = QStringLiteral("notice_text_") + QString::number(item.identity());
        auto *field = keep<LimitedTextField>(key, [&] {
            auto *f = new LimitedTextField(QStringLiteral("内容"), text, QStringLiteral("比如:本周六上午不发货,下午照常"), kNoticeRunes, {});
            f->setObjectName(key);
            return f;
        });
        // Renewed at each refresh for kept fields. The field itself is not handed the stored text
        // again; its text is set when it is made.
        field->setOnChanged([self, item](const QString &t) {
            ojson::Map(item).insert(QStringLiteral("text"), t);
            if (self && self->m_onChange)
                self->m_onChange();
        });
        rows << Row{field, 8};
        // The builder gets the item's own map, so a link written into it belongs to this line.
        if (m_linkRow)
            rows << Row{m_linkRow(item), 8};
    }
    if (n > kNoticeShown) {
        auto *more = panelTip(QStringLiteral("多出来的 ") + QString::number(n - kNoticeShown) + QStringLiteral(" 条不显示。"));
        more->setObjectName(QStringLiteral("noticeExtra"));
        rows << Row{more, 10};
    }
    // Counts all stored lines: with five or more the row is missing, and lines have to be removed
    // first.
    if (n < kNoticeShown) {
        auto *add = panelAddRow(QStringLiteral("加一条"), [self] {
            if (!self)
                return;
            self->list().append(self->blank());
            self->bump();
        });
        add->setObjectName(QStringLiteral("addNotice"));
        rows << Row{add, 14};
    }
    rows << Row{panelTip(QStringLiteral("最多 5 条,每条最多 40 个字;配了去处的那条后面带「›」。")), 10};
    setRows(rows);
}

} // namespace storefront

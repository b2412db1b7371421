/*
 * Shows one card per dictionary section, fetches its entries through an AsyncBox, and runs the
 * add, rename and delete requests as coroutines. The section's base path ties it together: it
 * prefixes the requests and keys both the revision map and the box map. After a successful change,
 * bump raises the section's revision and passes it to its box, so the other list is left alone.
 * Renames and deletions are also announced to the rest of the desktop. The view may be destroyed
 * while a dialog or request is pending, so the coroutines hold a QPointer to it and test that
 * before touching the view again.
 */
#include "desktop/features/settings/dictionary_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Material Icons code points.
QString dictGlyph(char32_t cp)
{
    return Glyphs::text(cp);
}
constexpr char32_t kVarietyIcon = 0xE91D; // pets
constexpr char32_t kTagIcon = 0xE892;     // label
constexpr char32_t kEditIcon = 0xE3C9;    // edit
constexpr char32_t kDeleteIcon = 0xE872;  // delete

// The name becomes the objectName and repeats in every row, so a lookup has to start from one row
// to reach that entry's button.
QWidget *iconButton(char32_t cp, const QColor &color, const QString &name, std::function<void()> onTap)
{
    auto *c = new Clickable(Glyphs::label(dictGlyph(cp), 18, color), std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

// The order matters: the constructor pairs index 0 with the pets icon and index 1 with the label
// icon. The list is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QList<DictionaryView::Section> &DictionaryView::sections()
{
    static const QList<Section> list{
        {QStringLiteral("品种字典"), QStringLiteral("品种"), QStringLiteral("/api/admin/cat/varieties")},
        {QStringLiteral("状态标签"), QStringLiteral("标签"), QStringLiteral("/api/admin/cat/tags")},
    };
    return list;
}

DictionaryView::DictionaryView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DictionaryView"));
    auto *column = kit::column({section(sections().at(0), dictGlyph(kVarietyIcon), AT::blue),
                                section(sections().at(1), dictGlyph(kTagIcon), AT::emerald),
                                hintFooter(QStringLiteral("这里的品种和标签,会出现在各处选品种、选标签的地方"))},
                               24);
    column->setMaximumWidth(880);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch();
    // Stretch 100 against the spacers' 0 lets the column take the width first, up to its 880
    // maximum; what is left goes to the spacers on both sides and centres it.
    outer->addWidget(column, 100);
    outer->addStretch();
}

QWidget *DictionaryView::section(const Section &s, const QString &icon, const QColor &tint)
{
    // The local variable hides the method of the same name, hence this->add in the lambda. The
    // section is captured by copy because the tap comes long after this call has returned.
    QWidget *add = addButton(QStringLiteral("新增"), [this, s] { async::detach(this->add(s)); });
    add->setObjectName(QStringLiteral("add:") + s.base);
    const QString base = s.base;
    auto *box = new AsyncBox<QList<QJsonObject>>({
        .loader = [base] { return Backend::list(base); },
        .builder = [this, s, icon, tint](QWidget *, const QList<QJsonObject> &entries) {
            return list(s, icon, tint, entries);
        },
        .skeletonHeight = 160,
        .loadKey = base,
        .refreshKey = 0,
    });
    box->setObjectName(QStringLiteral("list:") + s.base);
    // bump finds the box here by the same base; without this entry the revision would rise but
    // nothing would reload.
    m_boxes.insert(s.base, box);
    return kit::column({sectionLabel(s.heading, add), box}, 0);
}

QWidget *DictionaryView::list(const Section &s, const QString &icon, const QColor &tint,
                              const QList<QJsonObject> &entries)
{
    if (entries.isEmpty())
        return emptyBento(QStringLiteral("还没有") + s.noun + QStringLiteral("词条 · 点右上新建一条"));
    QList<QWidget *> rows;
    for (int i = 0; i < entries.size(); ++i) {
        // A copy, so the edit and delete handlers keep the id and name of the row as it was shown.
        const QJsonObject entry = entries.at(i);
        const QString name = mapStr(entry, QStringLiteral("name"));
        const QString group = mapStr(entry, QStringLiteral("group_name"));
        auto *actions = new QWidget;
        auto *al = new QHBoxLayout(actions);
        al->setContentsMargins(0, 0, 0, 0);
        al->setSpacing(16);
        al->addWidget(iconButton(kEditIcon, AT::textDim, QStringLiteral("edit"),
                                 [this, s, entry] { async::detach(edit(s, entry)); }));
        al->addWidget(iconButton(kDeleteIcon, AT::rose, QStringLiteral("delete"),
                                 [this, s, entry] { async::detach(remove(s, entry)); }));
        auto *circle = new kit::Box(Glyphs::label(icon, 16, AT::readable(tint)),
                                    {QColor(tint.red(), tint.green(), tint.blue(), 30), QColor(), 10, 0});
        circle->setFixedSize(36, 36);
        ListRowSettings rs;
        rs.leading = circle;
        // Gaps in the entry are filled from the section's noun: a variety without name or group is
        // titled 品种 with the subtitle 品种库.
        rs.title = name.isEmpty() ? s.noun : name;
        rs.subtitle = group.isEmpty() ? s.noun + QStringLiteral("库") : group;
        rs.trailing = actions;
        // The last row gets no divider: of three rows, those at i = 0 and 1 have one, and i = 2
        // fails 3 < 3.
        rs.divider = i + 1 < entries.size();
        auto *row = new ListRowW(rs);
        row->setObjectName(QStringLiteral("entry"));
        rows << row;
    }
    return new Bento(kit::column(rows, 0), 8);
}

// An unknown base counts from 0, so its first call stores 1. The revision is stored even when no
// box is registered for the base.
void DictionaryView::bump(const QString &base)
{
    const int next = m_revisions.value(base) + 1;
    m_revisions.insert(base, next);
    if (AsyncBoxBase *b = m_boxes.value(base))
        b->setRefreshKey(next);
}

namespace {
// A variety or a tag renamed or deleted is what the cats that carry it show: the register and the
// open dossiers read their cats again. A new entry is carried by no cat yet.
void tellCats()
{
    RecordChanges::instance().tell(RecordChanges::cat, QString());
}
} // namespace

// The section is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle at the first co_await.
QCoro::Task<> DictionaryView::add(Section section)
{
    QPointer<DictionaryView> self(this);
    const QString base = section.base;
    FormSubmit submit = [base](QJsonObject values) -> QCoro::Task<> {
        const QString name = text::trim(values.value(QStringLiteral("name")).toString());
        // The throw ends the submit before the request, so a name of blanks alone is not posted.
        if (name.isEmpty())
            throw AppError(QStringLiteral("请输入名称"));
        const QJsonObject body{{QStringLiteral("name"), name}};
        auto posting = Backend::post(base + QStringLiteral("/add"), QJsonValue(body));
        co_await std::move(posting);
    };
    QList<FieldSpec> fields{FieldSpec{.key = QStringLiteral("name"), .label = QStringLiteral("名称"), .initial = QString()}};
    FormSheetOptions options;
    options.submitLabel = QStringLiteral("创建");
    auto sheet = showFormSheet(this, fields, std::move(submit), QStringLiteral("新增") + section.noun, options);
    const bool done = co_await std::move(sheet);
    // self is tested before it is dereferenced, and a hidden view is not reloaded.
    if (done && self && self->isVisible())
        self->bump(base);
}

QCoro::Task<> DictionaryView::edit(Section section, QJsonObject entry)
{
    QPointer<DictionaryView> self(this);
    // Fixed before the sheet opens, so the request goes to the entry whose button was tapped.
    const QString path = section.base + QStringLiteral("/update/") + net::pathSegment(mapInt(entry, QStringLiteral("id")));
    FormSubmit submit = [path](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body{{QStringLiteral("name"), text::trim(values.value(QStringLiteral("name")).toString())}};
        auto putting = Backend::put(path, QJsonValue(body));
        co_await std::move(putting);
    };
    QList<FieldSpec> fields{FieldSpec{.key = QStringLiteral("name"),
                                      .label = QStringLiteral("名称"),
                                      .initial = mapStr(entry, QStringLiteral("name"))}};
    auto sheet = showFormSheet(this, fields, std::move(submit), QStringLiteral("编辑") + section.noun);
    const bool done = co_await std::move(sheet);
    // Stands outside the check on self: the rename has reached the backend, so the cats must be
    // told even if this view is gone.
    if (done)
        tellCats();
    if (done && self && self->isVisible())
        self->bump(section.base);
}

QCoro::Task<> DictionaryView::remove(Section section, QJsonObject entry)
{
    QPointer<DictionaryView> self(this);
    const QString title = QStringLiteral("删除") + section.noun + QStringLiteral("「") +
                          mapStr(entry, QStringLiteral("name")) + QStringLiteral("」?");
    auto asking = confirmDialog(this, title);
    const bool yes = co_await std::move(asking);
    // If the view vanished while the question was open, nothing is deleted, even after a yes.
    if (!yes || !self)
        co_return;
    const QString path = section.base + QStringLiteral("/delete/") + net::pathSegment(mapInt(entry, QStringLiteral("id")));
    try {
        auto deleting = Backend::del(path);
        co_await std::move(deleting);
    } catch (...) {
        // The exception has to be read inside the handler. Returning from here also skips
        // tellCats, as the entry was not deleted.
        const QString text = plainFailureText(std::current_exception());
        if (self && self->isVisible())
            toast(self, QStringLiteral("删除失败:") + text, {.error = true});
        co_return;
    }
    // Comes before the visibility test, since the deletion concerns other screens whether or not
    // this one still shows.
    tellCats();
    if (!self || !self->isVisible())
        co_return;
    toast(self, QStringLiteral("已删除"));
    self->bump(section.base);
}

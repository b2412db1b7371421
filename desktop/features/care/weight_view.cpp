/*
 * Shows the weighings of one cat below a header with the cat chip and the unit switch. Setting a
 * cat rebuilds both; the body is then an AsyncBox that loads the weighings by the cat's id and
 * passes them to loaded(), which builds the figures, the trend and the list. A unit change redraws
 * the entries the box already holds, while a recorded or deleted weighing comes back through the
 * RecordChanges signal and raises the refresh key. The coroutines keep a QPointer to the view, as
 * it can be destroyed while they wait.
 */
#include "desktop/features/care/weight_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/care/weight_chart.h"
#include "desktop/features/care/weight_sheet.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/care/weighing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString catName(const QJsonObject &cat)
{
    // toString() gives an empty string for a missing name and for one that is not text, so both
    // get the general word, as an empty name does.
    const QString name = cat.value(QStringLiteral("name")).toString();
    return name.isEmpty() ? QStringLiteral("猫咪") : name;
}

// Puts the parts in a column. Each part brings the gap below it in pixels, 0 for none. The column
// becomes the parent of the parts, so deleting it deletes them too.
QWidget *stacked(const QList<std::pair<QWidget *, int>> &parts)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const auto &[part, gapAfter] : parts) {
        l->addWidget(part);
        if (gapAfter)
            l->addSpacing(gapAfter);
    }
    return w;
}

} // namespace

// A pill takes its look from the unit preferred when it is built, and a press does not restyle it.
// The owner therefore has to build a new switch in `onChanged`, as WeightView::unitChanged() does.
QWidget *weightUnitSwitch(std::function<void()> onChanged)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const QList<WeightUnit> units{WeightUnit::grams, WeightUnit::jin, WeightUnit::kilogram};
    for (WeightUnit u : units) {
        const bool on = WeightUnitPref::unit() == u;
        QColor border = on ? AT::primary : AT::hairline;
        if (on)
            border.setAlphaF(0.35);
        QLabel *label = kit::text(weightUnitWord(u), 12, on ? 600 : 400, on ? AT::text : AT::textMut);
        auto *box = new kit::Box(label, kit::BoxLook{on ? AT::selectWash : QColor(), border, 8, 1}, QMargins(10, 4, 10, 4));
        auto *c = new Clickable(box, [u, onChanged] {
            WeightUnitPref::setUnit(u);
            if (onChanged)
                onChanged();
        });
        c->setObjectName(QStringLiteral("unit:") + weightUnitWord(u));
        l->addWidget(c);
    }
    return w;
}

WeightView::WeightView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WeightView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
    rebuild();
    // A weighing of the cat shown, recorded or deleted here or in its dossier: the figures, the
    // trend and the list read it again.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind, const QString &id) {
        // The signal carries the id as text, so the cat's own id is brought to an integer and then
        // to text before the two are compared. Without a cat nothing is reloaded.
        if (kind == RecordChanges::weighing && m_cat && id == QString::number(care::looseInt(m_cat->value(QStringLiteral("id")))))
            reload();
    });
}

void WeightView::setCat(const QJsonObject &cat)
{
    // Stored first, as rebuild() reads it. The same cat set again is not filtered out: it gets a
    // new header and a new box as well.
    m_cat = cat;
    rebuild();
}

void WeightView::rebuildHeader()
{
    // The call can come from a pill inside this very header, whose press handler is then still
    // running; a plain delete here would destroy the widget under it.
    kit::retire(m_header);
    // Header: the cat chip, then the unit switch and the add button.
    m_header = new QWidget;
    auto *hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    auto *chip = new QWidget;
    auto *cl = new QHBoxLayout(chip);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    if (m_cat) {
        NetImg::Settings s;
        s.url = m_cat->value(QStringLiteral("thumb")).toString();
        s.width = 28;
        s.height = 28;
        s.radius = 8;
        s.icon = Glyphs::text(Glyph::pets);
        cl->addWidget(new NetImg(s));
        cl->addWidget(kit::text(catName(*m_cat), 14, 600, AT::text));
    } else {
        cl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xE3F4)), 16, AT::textMut)); // image: no cat yet
        cl->addWidget(kit::text(QStringLiteral("选择猫咪…"), 14, 400, AT::textMut));
    }
    cl->addWidget(Glyphs::label(Glyph::caretDown, 12, AT::textDim));
    auto *chipTap = new Clickable(chip, [this] { async::detach(chooseCat()); });
    chipTap->setObjectName(QStringLiteral("catChip"));
    hl->addWidget(chipTap);
    hl->addStretch(1);
    // Remembers the unit this switch was drawn with. addWeighing() compares it with the preference
    // to see whether the sheet has changed the unit.
    m_headerUnit = WeightUnitPref::unit();
    hl->addWidget(weightUnitSwitch([this] { unitChanged(); }));
    // Without a cat there is no add button, as addWeighing() would return at once.
    if (m_cat) {
        hl->addSpacing(4);
        hl->addWidget(addButton(QStringLiteral("记录体重"), [this] { async::detach(addWeighing()); }));
    }
    // Index 0 keeps the header above the body, which stays in the layout when the header alone is
    // rebuilt.
    m_layout->insertWidget(0, m_header);
}

void WeightView::unitChanged()
{
    // Only the figures change: the list in hand is drawn again in the new unit, without asking
    // for it again (a list still on its way is drawn in the new unit when it comes).
    rebuildHeader();
    // Gives null for the placeholder shown without a cat. A class template cannot carry Q_OBJECT,
    // so the typed box is found with dynamic_cast; reload() needs only the untyped base and can
    // use qobject_cast.
    auto *box = dynamic_cast<AsyncBox<QList<QJsonObject>> *>(m_body);
    // Only the content of the holder is replaced; the box and the list it holds stay. m_shown is
    // null before the first list is drawn and after its holder is destroyed.
    if (box && box->value() && m_shown)
        kit::setContent(m_shown, loaded(*box->value()));
}

void WeightView::rebuild()
{
    rebuildHeader();
    kit::retire(m_body);

    if (!m_cat) {
        m_body = emptyBento(QStringLiteral("先从上面选一只 · 选中后这里出体重曲线"));
    } else {
        const QJsonValue id = m_cat->value(QStringLiteral("id"));
        // The builder belongs to the box and runs when a list arrives, so it reaches the view
        // through this pointer and builds nothing once the view is gone.
        QPointer<WeightView> self(this);
        // The current count goes in as the box's first refresh key; reload() later hands it a
        // higher one under the same load key.
        m_body = new AsyncBox<QList<QJsonObject>>(
            {.loader = [id] { return care_api::weighings(id); },
             .builder = [self](QWidget *, const QList<QJsonObject> &entries) -> QWidget * {
                 if (!self)
                     return nullptr;
                 // The holder stands between the box and the drawn list, so unitChanged() can swap
                 // the list inside it without the box taking part.
                 QWidget *shown = kit::holder();
                 kit::setContent(shown, self->loaded(entries));
                 self->m_shown = shown;
                 return shown;
             },
             .skeletonHeight = 220,
             .loadKey = id.toVariant(),
             .refreshKey = m_reload});
    }
    m_layout->addWidget(m_body);
    m_layout->addStretch(0);
}

void WeightView::reload()
{
    // Raised before the branches, so both use the new number: an existing box receives it, and a
    // box made by rebuild() starts with it.
    ++m_reload;
    // The list shown stays until the new one is there.
    if (auto *box = qobject_cast<AsyncBoxBase *>(m_body))
        box->setRefreshKey(m_reload);
    else
        rebuild();
}

// Needs m_cat, which the text for an empty list dereferences. Both callers keep to this, as they
// work on a box that exists only once a cat is set.
QWidget *WeightView::loaded(const QList<QJsonObject> &raw)
{
    // Sorted in a copy, oldest first, so last() is the newest weighing. The sort is stable:
    // weighings with the same created_at keep the order in which they came.
    QList<QJsonObject> entries = raw;
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return care::looseInt(a.value(QStringLiteral("created_at"))) <
               care::looseInt(b.value(QStringLiteral("created_at")));
    });
    if (entries.isEmpty())
        return emptyBento(QStringLiteral("「") + catName(*m_cat) +
                          QStringLiteral("」还没有体重记录 · 点「记录体重」添加第一条"));
    const double newest = WeightUnitPref::gramsOf(entries.last());
    // The dash stays when there is a single weighing and nothing to compare it with.
    QString change = QStringLiteral("—");
    bool alert = false;
    if (entries.size() > 1) {
        // Newest minus the one before it: 4200 g after 4350 g gives -150.
        const double diff = newest - WeightUnitPref::gramsOf(entries.at(entries.size() - 2));
        const std::optional<QString> delta = WeightUnitPref::delta(diff);
        change = delta.value_or(QStringLiteral("持平"));
        // A loss raises the alert only if delta() has a text for it. Without one the card says the
        // weight is unchanged, whatever the sign of the difference.
        alert = delta && diff < 0;
    }
    QList<std::pair<QWidget *, int>> parts;
    parts.append({eqRow({kpiCard(QStringLiteral("当前体重"), WeightUnitPref::text(newest)),
                         kpiCard(QStringLiteral("较上次"), change, alert),
                         kpiCard(QStringLiteral("记录数"), QString::number(entries.size()))}),
                  24});
    // The chart paints nothing for fewer than two points, so a single weighing gets no trend
    // section.
    if (entries.size() >= 2) {
        QList<weighing::TrendPoint> points;
        for (const QJsonObject &e : entries)
            points << weighing::trendPointOf(e);
        parts.append({sectionLabel(QStringLiteral("体重趋势")), 8});
        parts.append({new Bento(new WeightTrendChart(points), 24), 24});
    }
    parts.append({sectionLabel(QStringLiteral("历史记录")), 8});
    QList<QWidget *> rows;
    // Walks the ascending list backwards to show the newest first. The index is signed, so it can
    // reach -1 and end the loop. Row 0, the oldest, is drawn last and is the one without a
    // divider.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QJsonObject e = entries.at(i);
        auto *trailing = new QWidget;
        auto *tl = new QHBoxLayout(trailing);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(12);
        const double grams = WeightUnitPref::gramsOf(e);
        tl->addWidget(kit::text(WeightUnitPref::value(grams) + u' ' + weightUnitWord(WeightUnitPref::unit()),
                                AT::monoStyle(i == entries.size() - 1 ? AT::text : AT::textBody, 13, 500).font,
                                i == entries.size() - 1 ? AT::text : AT::textBody));
        QPointer<WeightView> self(this);
        // Captures the entry by value, so a press deletes the weighing this row was built from,
        // whatever has been loaded since.
        auto *trash = new Clickable(Glyphs::label(Glyph::trash, 14, AT::textDim), [self, e] {
            if (self)
                async::detach(self->deleteWeighing(e));
        });
        trash->setObjectName(QStringLiteral("deleteWeighing"));
        tl->addWidget(trash);
        rows << new ListRowW(ListRowSettings{.icon = Glyph::scale,
                                             .tint = AT::blue,
                                             .title = weighing::dayText(e) + QStringLiteral(" 称重"),
                                             .subtitle = QStringLiteral("手动录入"),
                                             .trailing = trailing,
                                             .divider = i > 0});
    }
    auto *list = new QWidget;
    auto *ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    for (QWidget *r : rows)
        ll->addWidget(r);
    parts.append({new Bento(list, 8), 0});
    return stacked(parts);
}

QCoro::Task<> WeightView::chooseCat()
{
    CareServices &services = CareServices::instance();
    // The picker is a function that may be unset; a press on the chip then does nothing.
    if (!services.pickCat)
        co_return;
    QPointer<WeightView> self(this);
    auto picking = services.pickCat(this, QStringLiteral("选择猫咪"));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    // An empty result leaves the cat shown as it is.
    if (self && cat)
        setCat(*cat);
}

QCoro::Task<> WeightView::addWeighing()
{
    if (!m_cat)
        co_return;
    QPointer<WeightView> self(this);
    auto recording = recordWeightSheet(this, care::looseInt(m_cat->value(QStringLiteral("id"))), catName(*m_cat));
    const bool saved = co_await std::move(recording);
    if (!self)
        co_return;
    // A unit chosen in the sheet is the preferred one from then on (also when the save failed):
    // the switch and the figures in hand follow it before the list comes again.
    // A saved weighing is told, and this view reads it again with the cat's other views.
    if (WeightUnitPref::unit() != m_headerUnit)
        unitChanged();
    Q_UNUSED(saved);
}

// Takes the entry by value: the coroutine needs it after the dialog closes, when the row it came
// from may have been replaced.
QCoro::Task<> WeightView::deleteWeighing(QJsonObject entry)
{
    QPointer<WeightView> self(this);
    ConfirmOptions o;
    o.message = WeightUnitPref::text(WeightUnitPref::gramsOf(entry)) + QStringLiteral(" · ") + weighing::dayText(entry);
    auto asking = confirmDialog(this, QStringLiteral("删除这条体重记录?"), o);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed)
        co_return;
    // The outcome is kept in a flag, so that the check for a destroyed view comes before either
    // toast.
    bool ok = true;
    try {
        // The deletion is told: this list reads itself again with the cat's other views.
        auto deleting = care_api::deleteWeighing(entry.value(QStringLiteral("id")),
                                                 m_cat ? care::looseInt(m_cat->value(QStringLiteral("id"))) : 0);
        co_await std::move(deleting);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        toast(this, QStringLiteral("删除失败"), {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已删除"));
}

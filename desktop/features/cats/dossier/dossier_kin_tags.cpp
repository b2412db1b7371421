/*
 * Builds the dossier's tag chips and its two parent rows, and runs the dialogs that edit them. The
 * blocks are made once from the panel's record and keep no link to it, so a change shows only
 * after the panel builds them again. Each edit is a coroutine that loads its choices, waits for a
 * dialog, sends a PUT and calls `bump()` on the panel after success. The panel can be destroyed
 * during any of those waits, so it is held in a QPointer and tested before it is used again. The
 * chips here and in the picker share one wrapping container, which measures and positions its
 * children with the same routine.
 */
#include "desktop/features/cats/dossier/dossier_kin_tags.h"
#include "desktop/features/cats/dossier/dossier_header.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/features/cats/parent_checks.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/dossier_facts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

WrapBox::WrapBox(int gap, QWidget *parent) : QWidget(parent), m_gap(gap)
{
    // Without the height-for-width flag a layout would not call heightForWidth() on this box, and
    // wrapped lines would get no extra room.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Reparenting hands ownership to the box, and the order of the calls is the order on screen. This
// only announces a new size; positions are set in resizeEvent().
void WrapBox::add(QWidget *child)
{
    child->setParent(this);
    m_items << child;
    updateGeometry();
}

// Lays the children left to right, starting a new line when one does not fit, and returns the
// total height. With `apply` false it only measures, so height and placement cannot disagree.
// Example with gap 8 and width 100: children of 40x20, 50x24 and 30x20. The second ends at 48 + 50
// = 98 and fits; the third would end at 106 + 30 = 136, so it drops to y = 24 + 8 = 32, and the
// result is 32 + 20 = 52.
int WrapBox::place(int width, bool apply) const
{
    int x = 0, y = 0, line = 0;
    for (QWidget *w : m_items) {
        const QSize s = w->sizeHint();
        // The test on `x` keeps a child wider than the whole box on the line it starts; without
        // it, such a child would first leave an empty line above itself.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            y += line + m_gap;
            line = 0;
        }
        // A child wider than the box is cut to the box's width, and never gets less than 1 px even
        // when the box has no width yet.
        if (apply)
            w->setGeometry(x, y, std::min(s.width(), std::max(1, width)), s.height());
        x += s.width() + m_gap;
        line = std::max(line, s.height());
    }
    // `y` is the top of the last line, so its height is added without a trailing gap. An empty box
    // takes no height.
    return m_items.isEmpty() ? 0 : y + line;
}

int WrapBox::heightForWidth(int width) const
{
    return place(width, false);
}

// The height depends on the width, so the hint assumes 300 px and gives the height that goes with
// it.
QSize WrapBox::sizeHint() const
{
    return QSize(300, place(300, false));
}

void WrapBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place(e->size().width(), true);
}

// A record with no "tags" array reads as an empty one and gets the hint line instead of chips.
// Entries that are not objects are skipped.
QWidget *dossierTagsBlock(const QJsonObject &record)
{
    QList<QString> names;
    for (const QJsonValue &t : record.value(QStringLiteral("tags")).toArray())
        if (t.isObject())
            names << mapStr(t.toObject(), QStringLiteral("name"), QStringLiteral("标签"));
    if (names.isEmpty()) {
        auto *line = kit::text(QStringLiteral("还没有标签 · 点「编辑」添加"), 12, 400, AT::textFaint);
        line->setObjectName(QStringLiteral("dossier-tags-empty"));
        return line;
    }
    auto *box = new WrapBox(8);
    box->setObjectName(QStringLiteral("dossier-tags"));
    for (const QString &name : names) {
        QWidget *chip = tagW(name);
        chip->setAccessibleName(name);
        box->add(chip);
    }
    return box;
}

namespace {

// The picker's chips, redrawn on every click.
class TagPickerBody : public QWidget {
public:
    // Works on its own copy of the selection, so clicks reach the caller only if the dialog copies
    // the result out.
    TagPickerBody(QList<QJsonObject> dictionary, QList<qint64> selection)
        : m_dictionary(std::move(dictionary)), m_selection(std::move(selection))
    {
        setObjectName(QStringLiteral("tag-picker"));
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }
    const QList<qint64> &selection() const { return m_selection; }

private:
    void rebuild()
    {
        // Null only on the first call, from the constructor. Later calls must take the old chips
        // away before new ones join the same layout.
        if (m_content) {
            kit::retire(m_content);
        }
        if (m_dictionary.isEmpty()) {
            auto *note = kit::text(QStringLiteral("还没有可选标签 · 可在「字典管理」新建"), 12, 400, AT::textFaint);
            note->setWordWrap(true);
            m_content = note;
        } else {
            auto *box = new WrapBox(8);
            for (const QJsonObject &entry : m_dictionary) {
                // Choice goes by id, so two tags with the same name are switched separately.
                const qint64 id = mapInt(entry, QStringLiteral("id"));
                const QString name = mapStr(entry, QStringLiteral("name"), QStringLiteral("标签"));
                // A pill: chosen ones on the selection wash with a primary border and
                // strong text, the others on a faint fill with a hairline border.
                const bool on = m_selection.contains(id);
                auto *pill = new kit::Box(kit::text(name, 12, on ? 600 : 400, on ? AT::text : AT::textMut),
                                         on ? kit::BoxLook{AT::selectWash, AT::primary, 999, 1}
                                            : kit::BoxLook{AT::whiteA05, AT::hairline, 999, 1},
                                         QMargins(12, 5, 12, 5));
                auto *chip = new Clickable(pill, [this, id] {
                    // The selection changes at once and only the redraw is queued, so selection()
                    // is already right if the dialog is saved before the chips catch up. Queuing
                    // on `this` drops the redraw if the body is destroyed first.
                    dossier_facts::toggleTag(m_selection, id);
                    // Rebuilt after the click has finished with the chip.
                    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                });
                chip->setAccessibleName(name);
                chip->setObjectName(QStringLiteral("tag-") + QString::number(id));
                box->add(chip);
            }
            m_content = box;
        }
        layout()->addWidget(m_content);
        // On a later rebuild the body is already on screen, and a child added to a visible widget
        // stays hidden until it is shown.
        m_content->show();
    }
    QList<QJsonObject> m_dictionary;
    QList<qint64> m_selection;
    QWidget *m_content = nullptr;
};

} // namespace

// Gives nullopt when the dialog is dismissed, and a list when it is saved. An empty list is a real
// answer, meaning no tags, so callers must not treat it as a cancel.
QCoro::Task<std::optional<QList<qint64>>> showTagPicker(QWidget *context, QList<QJsonObject> dictionary,
                                                        QList<qint64> selection)
{
    // Shared between this coroutine and the save handler, so the result can be read after the
    // dialog and its body are gone.
    auto state = std::make_shared<QList<qint64>>(selection);
    DialogBuilder build = [dictionary, selection, state](DialogRoute *route) -> QWidget * {
        auto *body = new TagPickerBody(dictionary, selection);
        QPointer<TagPickerBody> guard(body);
        DialogShellSettings s;
        s.title = QStringLiteral("选择标签");
        s.width = 440;
        s.children = {body};
        s.primaryLabel = QStringLiteral("保存");
        // The selection is copied before the route is popped, because closing is what lets the
        // waiting coroutine go on and read `state`.
        s.onPrimary = [route, guard, state] {
            if (guard)
                *state = guard->selection();
            route->pop(true);
        };
        return escDismissible(new DialogShell(s));
    };
    auto showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    // A route closed without a value gives an invalid QVariant, which reads as false, the same as
    // a cancel.
    if (!result.toBool())
        co_return std::nullopt;
    co_return std::optional<QList<qint64>>(*state);
}

namespace dossier_edits {

// The id and the current tags are read before the first wait, so the whole edit stays with the cat
// it began on.
QCoro::Task<> editTags(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> self(panel);
    const QString id = panel->catId();
    const QList<qint64> current = dossier_facts::tagIds(panel->record());
    QList<QJsonObject> dictionary;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/cat/tags"));
        dictionary = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    auto picking = showTagPicker(self, dictionary, current);
    const std::optional<QList<qint64>> chosen = co_await std::move(picking);
    if (!chosen || !self)
        co_return;
    // The full selection is sent, not the difference from before; clearing every tag sends an
    // empty array.
    QJsonArray ids;
    for (qint64 t : *chosen)
        ids.append(t);
    try {
        const QString path = QStringLiteral("/api/admin/cat/") + net::pathSegment(id) + QStringLiteral("/tags");
        auto sending = Backend::put(path, QJsonObject{{"tag_ids", ids}});
        co_await std::move(sending);
    } catch (...) {
        // The request may outlast the panel, and the toast needs a living widget to appear on.
        if (self)
            toast(self, QStringLiteral("更新失败"), ToastOptions{.error = true});
        co_return;
    }
    if (!self)
        co_return;
    toast(self, QStringLiteral("标签已更新"));
    self->bump();
}

// The loaded cats serve twice: as the choices in both fields, and as facts for the checks made on
// saving.
QCoro::Task<> editParents(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> self(panel);
    const QString id = panel->catId();
    const QJsonObject record = panel->record();
    QList<QJsonObject> cats;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/cats"), QJsonObject{{"page_num", 0}, {"page_size", 300}});
        cats = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    QList<FieldSpec> fields{
        {"father_id", "父(种公)", FieldKind::select,
         QString::number(mapInt(record, QStringLiteral("father_id"))),
         dossier_facts::parentChoices(cats, 1, QStringLiteral("种公")), {}},
        {"mother_id", "母(种母)", FieldKind::select,
         QString::number(mapInt(record, QStringLiteral("mother_id"))),
         dossier_facts::parentChoices(cats, 2, QStringLiteral("种母")), {}},
    };
    // The cat form's checks of the parents: a loop or a parent of the other sex is refused, the
    // rest is said once and saved on the second press.
    auto press = std::make_shared<SecondPress>();
    // Runs on each press of save. A throw before the PUT means nothing was sent. Captures live in
    // the lambda object, not in the coroutine's frame, so that object must outlive a running
    // submit.
    FormSubmit submit = [id, record, cats, press](QJsonObject values) -> QCoro::Task<> {
        const QString fatherText = json::textForm(values.value("father_id"));
        const QString motherText = json::textForm(values.value("mother_id"));
        const QJsonObject body = dossier_facts::parentBody(record, fatherText, motherText);
        const qint64 catId = mapInt(record, QStringLiteral("id"), id.toLongLong());
        const qint64 ids[2] = {mapInt(body, QStringLiteral("father_id")), mapInt(body, QStringLiteral("mother_id"))};
        // Checks run only when a parent changes; otherwise the body goes straight to the PUT. If
        // the record has father 12 and no mother, and mother 30 is chosen, the pair differs and
        // both parents are read, the unchanged father too, since the checks weigh them together.
        if (ids[0] != mapInt(record, QStringLiteral("father_id")) || ids[1] != mapInt(record, QStringLiteral("mother_id"))) {
            cat_form::ParentFacts facts[2];
            for (int i = 0; i < 2; ++i) {
                // An id below 1 means no parent, and its facts stay at their defaults.
                if (ids[i] < 1)
                    continue;
                // Stays empty when the chosen parent is not among the loaded cats, and
                // readParent() is then called without a known record.
                std::optional<QJsonObject> known;
                for (const QJsonObject &c : cats)
                    if (mapInt(c, QStringLiteral("id")) == ids[i])
                        known = c;
                auto reading = cat_parents::readParent(catId, ids[i], known);
                facts[i] = co_await std::move(reading);
            }
            const cat_form::FormChecks checks =
                cat_form::checkCatForm(catId, mapStr(record, QStringLiteral("name")), mapInt(record, QStringLiteral("birthday")),
                                       facts[0], facts[1], {});
            // Tested before the warnings, so a refusal stops every press, however often it is
            // repeated.
            if (checks.refusal)
                throw ValidationException(*checks.refusal);
            // The key is the chosen pair, such as "12/30", so another choice gives another key.
            // `stops` is asked only when there are warnings. `press` is shared because its memory
            // must last from one submit to the next.
            if (!checks.warnings.isEmpty() && press->stops(fatherText + u'/' + motherText))
                throw ValidationException(checks.warnings.join(QStringLiteral(";")) + QStringLiteral(";再点「保存」仍然保存"));
        }
        const QString path = QStringLiteral("/api/admin/cats/update/") + net::pathSegment(id);
        auto sending = Backend::put(path, body);
        // A failed PUT is not caught here; the exception passes to whoever awaits the submit.
        co_await std::move(sending);
    };
    auto showing = showFormSheet(self, fields, submit, QStringLiteral("编辑父母"));
    // `self` is tested after the wait, as the panel may have gone while the sheet was open.
    if (co_await std::move(showing) && self)
        self->bump();
}

} // namespace dossier_edits

namespace {

// Builds one parent row with a hairline below it. A registered parent makes the whole row
// clickable; an unregistered one leaves only its link clickable. `role` is the visible label and
// also part of the object name.
QWidget *kinCard(CatDetailPanel *panel, const QString &role, const QJsonValue &parent)
{
    QPointer<CatDetailPanel> guard(panel);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(10);
    auto *outer = new QWidget;
    auto *v = new QVBoxLayout(outer);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(row);
    v->addWidget(kit::rule(AT::hairline));
    // A missing key and a JSON null both end up here, as neither is an object.
    if (!parent.isObject()) {
        h->addWidget(new MonogramSeal(role, 36, 18));
        h->addWidget(kit::text(role + QStringLiteral(" · 未登记"), 13, 400, AT::textFaint), 1);
        QWidget *reg = dossier::link(QStringLiteral("登记"), [guard] {
            if (guard)
                async::detach(guard->editParents());
        });
        reg->setObjectName(QStringLiteral("kin-register"));
        h->addWidget(reg);
        outer->setObjectName(QStringLiteral("kin-") + role);
        return outer;
    }
    const QJsonObject p = parent.toObject();
    const QString name = mapStr(p, QStringLiteral("name"), QStringLiteral("—"));
    const QString thumb = mapStr(p, QStringLiteral("thumb"));
    // Only a value starting with "http" is loaded as a picture; an empty or relative one falls
    // back to the seal drawn from the name.
    if (thumb.startsWith(u"http"))
        h->addWidget(new NetImg({.url = thumb, .width = 36, .height = 36, .radius = 18, .fit = NetImg::Fit::Cover}));
    else
        h->addWidget(new MonogramSeal(name, 36, 18));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // One line, cut with an ellipsis: a long name must not widen the dossier.
    auto *nameLabel = new DossierName(name, kit::uiFont(13, 500), AT::text);
    nameLabel->setObjectName(QStringLiteral("kin-name"));
    texts->addWidget(nameLabel);
    texts->addWidget(kit::text(role, 11, 400, AT::textDim));
    h->addLayout(texts, 1);
    QLabel *caret = Glyphs::label(Glyph::caretRight, 14, AT::textFaint);
    caret->setObjectName(QStringLiteral("kin-caret"));
    h->addWidget(caret);
    // The parent opens by its id (the map's, else the record's "father_id" or
    // "mother_id"): two cats may share a name.
    qint64 id = mapInt(p, QStringLiteral("id"));
    // The key follows from `role`: the father's label picks "father_id", and anything else picks
    // "mother_id". Another label would therefore open the mother.
    if (id < 1)
        id = mapInt(panel->record(), role == QStringLiteral("父") ? QStringLiteral("father_id") : QStringLiteral("mother_id"));
    // Holds only the id and the name, so a click does not depend on the panel or its record.
    auto *card = new Clickable(outer, [id, name] { goCatById(id, name); });
    card->setObjectName(QStringLiteral("kin-") + role);
    return card;
}

} // namespace

// Always shows both rows, father first. The links capture the QPointer and not `r`, which refers
// to the panel's own record and is used only while building.
QWidget *dossierKinBlock(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    const QJsonObject &r = panel->record();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-kin"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(kinCard(panel, QStringLiteral("父"), r.value(QStringLiteral("father"))));
    v->addWidget(kinCard(panel, QStringLiteral("母"), r.value(QStringLiteral("mother"))));
    v->addSpacing(10);
    // Opens the same editor as the link in an unregistered row, so both parents can be changed
    // from either place.
    QWidget *edit = dossier::link(QStringLiteral("编辑父母"), dossier::icons::edit, [guard] {
        if (guard)
            async::detach(guard->editParents());
    });
    edit->setObjectName(QStringLiteral("kin-edit"));
    v->addWidget(edit, 0, Qt::AlignLeft);
    return w;
}

/*
 * Draws the shop's drug list with category chips on the left and the chosen drug's details on the
 * right, and lets staff add, import and edit drugs. load() fetches the drugs, settles which one is
 * selected and asks for its usage history; redraw() then keeps the list column and builds the
 * detail pane afresh from the member state. Opening an editor copies the drug into draft members,
 * the inputs write to those drafts, and saveSpec() sends them to the server and reloads. Changes
 * to the rows or the filter must set m_listStale before redraw(), or just the highlight in the
 * list is updated. Coroutines and callbacks hold QPointers, because the page or its desk may be
 * gone by the time they run.
 */
#include "desktop/features/treatment/recipes/tx_drugs_page.h"

#include "desktop/features/treatment/tx_drug_list.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_line_field.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

// The first of each pair is the key that drugs carry and the filter compares; the second is what
// staff read. The order here is also the order of the filter chips and of the choices in the add
// sheet.
const QList<std::pair<QString, QString>> &categories()
{
    static const QList<std::pair<QString, QString>> c{{"drug", "药品"}, {"vaccine", "疫苗"},
                                                      {"supplement", "保健品"}, {"dewormer", "驱虫药"}};
    return c;
}

const QList<std::pair<QString, QString>> &kinds()
{
    static const QList<std::pair<QString, QString>> k{{"oral", "口服"}, {"injection", "注射"}, {"topical", "外用"},
                                                      {"eye", "滴眼"},  {"ear", "滴耳"},       {"nebulize", "雾化"}};
    return k;
}

// A unit has no separate key: the text shown on the chip is the very value saved with the drug, so
// changing a string here would stop it matching drugs already stored with it.
const QStringList &units()
{
    static const QStringList u{"片", "ml", "粒", "滴", "包", "支"};
    return u;
}

// Gives an empty string for a key that is not in the table; the two callers below each decide what
// to show then.
QString labelOf(const QList<std::pair<QString, QString>> &table, const QString &key)
{
    for (const auto &[k, label] : table) {
        if (k == key)
            return label;
    }
    return {};
}

// A category the table does not know is shown by its raw key, so the line under a drug's name
// still says something.
QString categoryLabel(const QString &key)
{
    const QString label = labelOf(categories(), key);
    return label.isEmpty() ? key : label;
}

// Unlike a category, a missing or unknown kind gives nothing at all, and the callers leave the
// part out or show a dash.
std::optional<QString> kindLabel(const std::optional<QString> &kind)
{
    const QString label = kind ? labelOf(kinds(), *kind) : QString();
    return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
}

// The steps offered depend on the unit: 片 and 包 can be split into quarters or halves, ml goes down
// to 0.1, and the rest come whole. For 粒 the single choice is 1, labelled "1 粒"; with no unit it
// is labelled "1".
QList<std::pair<double, QString>> stepChoices(const std::optional<QString> &unit)
{
    const QString u = unit.value_or(QString()).trimmed();
    if (u == u"片" || u == u"包")
        return {{0.25, "1/4"}, {0.5, "1/2"}, {1, "不能掰"}};
    if (u == u"ml")
        return {{0.1, "0.1 ml"}, {0.5, "0.5 ml"}, {1, "1 ml"}};
    return {{1, u.isEmpty() ? QStringLiteral("1") : QString(QStringLiteral("1 ") + u)}};
}


// A strength typed in the sheet: a finite number, or nothing.
std::optional<double> txNumberText(const QString &text)
{
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

} // namespace

// A label on the day wins over everything else. Otherwise the text is put together from what is
// present: plan title "A", seq 2 and total 5 give "A · 第 2/5 天", while a vaccine with just seq 2
// gives "第 2 针".
QString txUsageDayText(const TreatmentUsageDay &day, bool vaccine)
{
    if (day.label && !day.label->isEmpty())
        return *day.label;
    QStringList parts;
    if (day.planTitle)
        parts.append(*day.planTitle);
    if (day.seq)
        parts.append(QStringLiteral("第 ") + QString::number(*day.seq) +
                     (day.total ? QString(u'/' + QString::number(*day.total)) : QString()) +
                     (vaccine ? QStringLiteral(" 针") : QStringLiteral(" 天")));
    return parts.join(QStringLiteral(" · "));
}

// 片 and 包 go through the dose formatter used for prescriptions; other units are the number, a
// space and the unit, and a missing unit leaves the bare number.
QString txStepText(const std::optional<QString> &unit, double step)
{
    const QString u = unit.value_or(QString()).trimmed();
    if (u == u"片" || u == u"包")
        return RxFormat::dose(u, step);
    const QString n = RxFormat::num2(step);
    return u.isEmpty() ? n : QString(n + u' ' + u);
}

// The desk is used here without a check, so it must not be null, though later methods do allow for
// it having gone. The callbacks handed to it stay there until the destructor takes them out, hence
// the guard in each.
TxDrugsPage::TxDrugsPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-drugs-page"));
    QPointer<TxDrugsPage> self(this);
    desk->registerPage(QStringLiteral("drugs"), [self] {
        if (self)
            async::detach(self->load());
    });
    desk->actions().insert(QStringLiteral("drugs.import"), [self] {
        if (self)
            async::detach(self->importDrugs());
    });
    desk->actions().insert(QStringLiteral("drugs.add"), [self] {
        if (self)
            async::detach(self->addDrug());
    });
    // Drawn before the first load so that the page shows the spinner while the drugs are on their
    // way.
    redraw();
    async::detach(load());
}

// Every name registered in the constructor has to be taken back here, so a page or action added
// there needs its line here too.
TxDrugsPage::~TxDrugsPage()
{
    if (m_desk) {
        m_desk->unregisterPage(QStringLiteral("drugs"));
        m_desk->actions().remove(QStringLiteral("drugs.import"));
        m_desk->actions().remove(QStringLiteral("drugs.add"));
    }
}

// The drugs that pass the category chip, in the order they were loaded; an empty filter passes all
// of them, and before the first load the result is empty.
QList<TreatmentDrug> TxDrugsPage::shown() const
{
    QList<TreatmentDrug> out;
    if (!m_drugs)
        return out;
    for (const TreatmentDrug &d : *m_drugs) {
        if (m_filter.isEmpty() || d.category == m_filter)
            out.append(d);
    }
    return out;
}

// Searches the whole loaded list and not just shown(), so the detail pane keeps its drug when a
// filter change hides that drug from the list.
std::optional<TreatmentDrug> TxDrugsPage::current() const
{
    if (!m_drugs || !m_selected)
        return std::nullopt;
    for (const TreatmentDrug &d : *m_drugs) {
        if (d.id == *m_selected)
            return d;
    }
    return std::nullopt;
}

QCoro::Task<> TxDrugsPage::load()
{
    // After a co_await the page may have been destroyed, so no member may be touched until this
    // local pointer has been checked. The same pattern is used in the other coroutines here.
    QPointer<TxDrugsPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto fetching = desk->repo().drugs();
        const TreatmentDrugList list = co_await std::move(fetching);
        if (!self)
            co_return;
        QList<TreatmentDrug> kept;
        // Disabled drugs are dropped at this point, so nothing on the page, neither list nor
        // detail nor selection, ever sees them.
        for (const TreatmentDrug &d : list.drugs) {
            if (!d.disabled)
                kept.append(d);
        }
        m_drugs = kept;
        m_loadError = nullptr;
        m_listStale = true;
        const QList<TreatmentDrug> passing = shown();
        bool found = false;
        for (const TreatmentDrug &d : passing)
            found = found || (m_selected && d.id == *m_selected);
        // The selection survives a reload if it still passes the filter; otherwise the first
        // visible drug takes its place, or none when the list is empty. With the filter on
        // vaccines and a supplement selected, a reload moves to the first vaccine.
        if (!found)
            m_selected = passing.isEmpty() ? std::nullopt : std::optional<qint64>(passing.first().id);
        fetchUsage();
    } catch (...) {
        if (!self)
            co_return;
        // A failed reload leaves m_drugs as it was. redraw() shows this error just while no list
        // has been loaded, so a page that already has drugs goes on showing them.
        m_loadError = std::current_exception();
    }
    redraw();
}

// Starts the request for the selected drug once and keeps it in m_usage; detail() passes the same
// object to each rebuilt pane, so a redraw does not ask again. The reset comes first so that
// another drug's history is not left behind when nothing is selected.
void TxDrugsPage::fetchUsage()
{
    m_usage.reset();
    if (m_selected && m_desk)
        m_usage = async::Shared<TreatmentDrugUsage>(m_desk->repo().drugUsage(*m_selected));
}

void TxDrugsPage::setFilter(const QString &category)
{
    m_filter = category;
    m_listStale = true;
    redraw();
}

// The open editor is closed because its drafts belong to the previous drug. The id must be set
// before fetchUsage(), which reads it. The rows do not change, so the list is not marked stale and
// just its highlight moves.
void TxDrugsPage::pick(qint64 id)
{
    m_selected = id;
    m_editing.reset();
    fetchUsage();
    redraw();
}

// Fills all four drafts whichever field is opened, because saveSpec() sends them together: editing
// the note alone must send the strength, unit and step back unchanged. Drafts left from a
// cancelled edit are overwritten here.
void TxDrugsPage::edit(const QString &field)
{
    const std::optional<TreatmentDrug> d = current();
    if (!d)
        return;
    m_editing = field;
    m_strength = d->strengthMg ? RxFormat::num2(*d->strengthMg) : QString();
    m_unit = d->unit;
    m_step = d->minStep;
    m_note = d->usageNote.value_or(QString());
    redraw();
}

// The redraw rebuilds the editor to move the chip highlight. A strength being typed is not lost,
// since the input is filled again from m_strength.
void TxDrugsPage::setEditedUnit(const std::optional<QString> &unit)
{
    m_unit = unit;
    redraw();
}

void TxDrugsPage::setEditedStep(const std::optional<double> &step)
{
    m_step = step;
    redraw();
}

// No redraw here: the text already stands in the input, and a redraw would replace that input.
void TxDrugsPage::setStrengthText(const QString &text)
{
    m_strength = text;
}

void TxDrugsPage::setNoteText(const QString &text)
{
    m_note = text;
}

// Saves the drafts of whichever editor is open. The m_saving check matters beyond the button,
// because pressing Enter in an input calls this as well and would send a second save while the
// first is under way.
QCoro::Task<> TxDrugsPage::saveSpec()
{
    const std::optional<TreatmentDrug> d = current();
    if (m_saving || !d || !m_desk)
        co_return;
    const QString typed = m_strength.trimmed();
    std::optional<double> strength;
    // A blank strength is valid and is sent as no strength; typed text has to be a finite number
    // above zero, so "0" and "abc" both stop here with a message and the editor stays open.
    if (!typed.isEmpty()) {
        bool ok = false;
        const double x = typed.toDouble(&ok);
        if (!ok || !(x > 0) || !std::isfinite(x)) {
            toast(this, QStringLiteral("规格要填数字"), ToastOptions{.error = true});
            co_return;
        }
        strength = x;
    }
    // The step is saved with the unit: one the new unit cannot show (0.1 ml made 片) goes
    // back to the unit's default rather than print doses that disagree with their milligrams.
    std::optional<double> step = m_step;
    if (step && !RxUnit::showsStep(m_unit.value_or(QString()), *step))
        step.reset();
    m_saving = true;
    redraw();
    QPointer<TxDrugsPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    try {
        auto saving = desk->repo().updateDrugSpec(d->id, step, strength, m_unit.value_or(QString()), m_note.trimmed());
        co_await std::move(saving);
        if (!self || !desk)
            co_return;
        toast(this, QStringLiteral("已改,以后开的药按新的算"));
        // Closed before the reload, so that the redraw at the end of load() already shows plain
        // values in place of the editor.
        m_editing.reset();
        desk->touched(QStringLiteral("drugs"));
        // Both tasks are created before either is awaited; QCoro tasks start running at once, so
        // the two reloads overlap. The recipes are loaded again along with the drugs whose figures
        // have just changed.
        auto reloading = load();
        auto recipes = desk->loadRecipes();
        co_await std::move(reloading);
        co_await std::move(recipes);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
    if (!self)
        co_return;
    // Reached after success and after failure alike, so the save button works again. On a failed
    // save m_editing is still set, and the editor comes back with what was typed.
    m_saving = false;
    redraw();
}

QCoro::Task<> TxDrugsPage::importDrugs()
{
    QPointer<TxDrugsPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto importing = desk->repo().importDrugs();
        const qint64 n = co_await std::move(importing);
        if (!self)
            co_return;
        toast(this, n < 1 ? QStringLiteral("以前的记录里没有新的药名")
                          : QString(QStringLiteral("从以前的记录里整理出 ") + QString::number(n) + QStringLiteral(" 款")));
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
}

// Runs as the add sheet's submit step and is handed the page as a guarded pointer, since the page
// can go while the sheet is open or the request is running. A blank name is refused by an
// exception before anything is sent.
QCoro::Task<> TxDrugsPage::submitDrug(QPointer<TxDrugsPage> page, QJsonObject values)
{
    const QString name = values.value("name").toString().trimmed();
    if (name.isEmpty())
        throw ValidationException(QStringLiteral("名字没填"));
    if (!page || !page->m_desk)
        co_return;
    // The strength may arrive as a JSON number or as text, and both are accepted: 50 and "50" give
    // the same result, while a blank or unreadable text gives no strength.
    const QJsonValue mg = values.value("mg");
    std::optional<double> strength;
    if (mg.isDouble())
        strength = mg.toDouble();
    else
        strength = txNumberText(mg.toString());
    const QString category = values.value("category").toString();
    const QString kind = values.value("kind").toString();
    const QString unit = values.value("unit").toString();
    auto creating = page->m_desk->repo().createDrug(category.isEmpty() ? QStringLiteral("drug") : category,
                                                    kind.isEmpty() ? std::nullopt : std::optional<QString>(kind), name,
                                                    strength, unit.isEmpty() ? std::nullopt : std::optional<QString>(unit));
    const TreatmentDrug created = co_await std::move(creating);
    // Selecting the new drug now lets the reload in addDrug() keep it selected, provided it passes
    // the current filter.
    if (page)
        page->m_selected = created.id;
}

QCoro::Task<> TxDrugsPage::addDrug()
{
    QPointer<TxDrugsPage> self(this);
    QList<std::pair<QString, QString>> unitChoices;
    for (const QString &u : units())
        unitChoices.append({u, u});
    QList<FieldSpec> fields{
        FieldSpec{"name", "名字", FieldKind::text, QJsonValue(QString()), {}, {}},
        FieldSpec{"category", "类别", FieldKind::select, QJsonValue("drug"), categories(), {}},
        FieldSpec{"kind", "剂型", FieldKind::select, QJsonValue("oral"), kinds(), {}},
        FieldSpec{"mg", "每单位多少 mg", FieldKind::number, QJsonValue(), {}, QStringLiteral("50")},
        FieldSpec{"unit", "单位", FieldKind::select, QJsonValue(QStringLiteral("片")), unitChoices, {}}};
    auto sheet = showFormSheet(
        this, fields, [self](QJsonObject values) { return submitDrug(self, std::move(values)); },
        QStringLiteral("添加药品"),
        FormSheetOptions{.submitLabel = QStringLiteral("添加"), .successToast = QStringLiteral("已添加")});
    // False means nothing was added, and then there is no reason to reload.
    const bool added = co_await std::move(sheet);
    if (!self || !added)
        co_return;
    auto reloading = load();
    co_await std::move(reloading);
}

// Has two states. Without drugs the page holds just a spinner or the error with a retry; with
// drugs it holds the list column, which is kept from one redraw to the next, and a detail pane,
// which is replaced each time.
void TxDrugsPage::redraw()
{
    QPointer<TxDrugsPage> self(this);
    if (!m_drugs) {
        txClearContent(this);
        // Forgetting the column makes the next redraw that has drugs build a new one.
        m_column = nullptr;
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        if (m_loadError) {
            l->addWidget(txError(m_loadError, [self] {
                if (self)
                    async::detach(self->load());
            }));
        } else {
            l->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
        }
        return;
    }
    if (!m_column) {
        // Removes the spinner or error first, because a Qt widget does not take a second layout
        // while it still has one.
        txClearContent(this);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        m_column = listColumn();
        l->addWidget(m_column);
        // A new column has neither chips nor rows, so refreshList() has to fill it in full.
        m_listStale = true;
    }
    m_column->setFixedWidth(int(txListWidth(width(), 320)));
    refreshList();
    // The cast relies on this function being the one that gives the page its layout, a QHBoxLayout
    // in both states.
    auto *l = static_cast<QHBoxLayout *>(layout());
    if (m_detail) {
        l->removeWidget(m_detail);
        kit::retire(m_detail);
    }
    QWidget *detailPane = nullptr;
    if (const std::optional<TreatmentDrug> d = current()) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(detail(*d));
        l->addWidget(scroll, 1);
        detailPane = scroll;
    } else {
        QLabel *hint = txLab(QStringLiteral("从左边选一款"), AT::textDim, 13);
        hint->setObjectName(QStringLiteral("tx-drug-none"));
        l->addWidget(hint, 1, Qt::AlignCenter);
        detailPane = hint;
    }
    m_detail = detailPane;
    // Qt shows a child added to a visible parent's layout only on a later pass of the event loop;
    // this shows the pane at once.
    if (isVisible())
        detailPane->show();
}

namespace {


} // namespace

QWidget *TxDrugsPage::listColumn()
{
    auto *col = txListColumn();
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(4);
    QPointer<TxDrugsPage> self(this);
    m_list = new TxDrugList([self](qint64 id) {
        if (self)
            self->pick(id);
    });
    v->addWidget(m_list, 1);
    return col;
}

// Brings the left column in line with the state. When stale, the chips, the empty notice and the
// rows are made again; otherwise, as after picking a drug, just the highlight is set.
void TxDrugsPage::refreshList()
{
    if (!m_column || !m_list)
        return;
    auto *v = static_cast<QVBoxLayout *>(m_column->layout());
    QPointer<TxDrugsPage> self(this);
    if (m_listStale) {
        // The chips show the category; they are few, so they are made again.
        if (m_chips) {
            v->removeWidget(m_chips);
            kit::retire(m_chips);
        }
        auto *chips = new QWidget;
        auto *ch = txRowLayout(chips, 6);
        QList<std::pair<QString, QString>> all{{QString(), QStringLiteral("全部")}};
        all.append(categories());
        for (const auto &[key, label] : all) {
            // Each chip's callback owns a copy of its key, because the list being looped over ends
            // with this function. A tap goes through setFilter() and redraw() back to here, so the
            // tapped chip is itself retired while its callback runs.
            ch->addWidget(txChip(label, m_filter == key, [self, key = key] {
                if (self)
                    self->setFilter(key);
            }));
        }
        ch->addStretch(1);
        v->insertWidget(0, chips);
        m_chips = chips;
        if (m_column->isVisible())
            chips->show();

        const QList<TreatmentDrug> passing = shown();
        if (m_empty) {
            v->removeWidget(m_empty);
            kit::retire(m_empty);
        }
        if (passing.isEmpty()) {
            QLabel *empty = txLab(QStringLiteral("这一类还没有 · 点右上「+ 添加」"), AT::textDim, 12);
            empty->setObjectName(QStringLiteral("tx-drug-empty"));
            empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The column order is chips at 0, this notice at 1 and the list last. The list is
            // hidden while the notice is there, which leaves the notice the remaining height.
            v->insertWidget(1, empty, 1);
            m_empty = empty;
            if (m_column->isVisible())
                empty->show();
        }
        m_list->setVisible(!passing.isEmpty());
        QList<TxDrugList::Item> items;
        items.reserve(passing.size());
        for (const TreatmentDrug &d : passing) {
            QStringList parts{categoryLabel(d.category)};
            if (const auto k = kindLabel(d.kind))
                parts.append(*k);
            parts.append(
                RxFormat::spec(d.strengthMg, d.unit.value_or(QString())).value_or(QStringLiteral("没填规格")));
            items.append(TxDrugList::Item{d.id, d.name, parts.join(QStringLiteral(" · ")),
                                          QStringLiteral("用过 ") + QString::number(d.useCount) + QStringLiteral(" 次")});
        }
        m_list->setSelected(m_selected);
        m_list->setItems(std::move(items));
        m_listStale = false;
    } else {
        m_list->setSelected(m_selected);
    }
}

// The field name has two uses: it ends the object name and it becomes m_editing on a tap, so it
// must match one of the names detail() tests for, "spec", "step" or "use".
QWidget *TxDrugsPage::editable(const QString &field, const QString &text, const QString &hint)
{
    auto *box = new QWidget;
    auto *h = txRowLayout(box, 8);
    QPointer<TxDrugsPage> self(this);
    // The value itself, underlined, is what one clicks to edit it.
    QLabel *label = txLab(text, std::nullopt, 12.5);
    label->setTextFormat(Qt::PlainText);
    QFont underlined = label->font();
    underlined.setUnderline(true);
    label->setFont(underlined);
    InteractiveSettings tap;
    tap.onTap = [self, field] {
        if (self)
            self->edit(field);
    };
    tap.focusable = true;
    tap.radius = 4;
    auto *value = new Interactive(label, tap);
    value->setObjectName(QStringLiteral("tx-drug-edit-") + field);
    h->addWidget(value);
    if (!hint.isEmpty())
        h->addWidget(txLab(hint, AT::textDim, 11));
    h->addStretch(1);
    return box;
}

QWidget *TxDrugsPage::saveRow()
{
    auto *box = new QWidget;
    auto *h = txRowLayout(box, 8);
    QPointer<TxDrugsPage> self(this);
    TxTap save;
    // While a save is running the button gets an empty callback and a different caption.
    if (!m_saving) {
        save = [self] {
            if (self)
                async::detach(self->saveSpec());
        };
    }
    QWidget *s = txBtn(m_saving ? QStringLiteral("正在存…") : QStringLiteral("保存"), TxBtnKind::primary, save, {}, 28);
    s->setObjectName(QStringLiteral("tx-drug-save"));
    h->addWidget(s);
    h->addWidget(txBtn(QStringLiteral("取消"), TxBtnKind::ghost, [self] {
        if (!self)
            return;
        self->m_editing.reset();
        self->redraw();
    }, {}, 28));
    h->addStretch(1);
    return box;
}

// Builds the whole pane from the drug passed in; at most one of the three editable rows is an
// input, the one named by m_editing. Inputs start from the drafts and the other rows from the
// drug, so unsaved text never shows as a stored value.
QWidget *TxDrugsPage::detail(const TreatmentDrug &d)
{
    auto *pane = new QWidget;
    pane->setMaximumWidth(620);
    auto *v = new QVBoxLayout(pane);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(10);
    QPointer<TxDrugsPage> self(this);
    const TextStyle serif = AT::serifStyle(20, AT::text, 1.3);
    QLabel *name = kit::text(d.name, serif.font, serif.color);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("tx-drug-name"));
    v->addWidget(name);
    QStringList dim{categoryLabel(d.category)};
    if (const auto k = kindLabel(d.kind))
        dim.append(*k);
    dim.append(QStringLiteral("用过 ") + QString::number(d.useCount) + QStringLiteral(" 次"));
    if (d.activePlans > 0)
        dim.append(QStringLiteral("进行中的方案 ") + QString::number(d.activePlans) + QStringLiteral(" 个"));
    v->addWidget(txLab(dim.join(QStringLiteral(" · ")), AT::textDim, 12));

    const std::optional<QString> spec = RxFormat::spec(d.strengthMg, d.unit.value_or(QString()));
    QWidget *specCell = nullptr;
    if (m_editing == u"spec") {
        specCell = new QWidget;
        auto *sv = new QVBoxLayout(specCell);
        sv->setContentsMargins(0, 0, 0, 0);
        auto *line = new QWidget;
        auto *h = txRowLayout(line, 6);
        auto *mg = new TxLineField(m_strength);
        mg->setObjectName(QStringLiteral("tx-drug-mg"));
        mg->setPlaceholderText(QStringLiteral("50"));
        mg->setFixedWidth(90);
        acceptNumbersOnly(mg);
        // Typing goes straight to the draft without a redraw, which would replace the input under
        // the cursor.
        connect(mg, &QLineEdit::textEdited, this, [self](const QString &t) {
            if (self)
                self->m_strength = t;
        });
        connect(mg, &QLineEdit::returnPressed, this, [self] {
            if (self)
                async::detach(self->saveSpec());
        });
        h->addWidget(mg);
        h->addWidget(txLab(QStringLiteral("mg /")));
        for (const QString &u : units()) {
            h->addWidget(txChip(u, m_unit == u, [self, u] {
                if (self)
                    self->setEditedUnit(u);
            }));
        }
        h->addStretch(1);
        sv->addWidget(line);
        sv->addWidget(saveRow());
        // Tapping a unit chip rebuilds this input, so the focus has to be given again each time it
        // is made.
        mg->setFocus(Qt::OtherFocusReason);
    } else {
        specCell = editable(QStringLiteral("spec"), spec.value_or(QStringLiteral("没填")),
                            spec ? QString() : QStringLiteral("按体重算量要先填规格"));
    }
    v->addWidget(txFieldRow(QStringLiteral("规格"), specCell, nullptr, 110, true));

    QWidget *stepCell = nullptr;
    if (m_editing == u"step") {
        stepCell = new QWidget;
        auto *sv = new QVBoxLayout(stepCell);
        sv->setContentsMargins(0, 0, 0, 0);
        auto *line = new QWidget;
        auto *h = txRowLayout(line, 6);
        for (const auto &[value, label] : stepChoices(d.unit)) {
            // Compared with a tolerance because both sides are binary fractions such as 0.1. The
            // offered values are all above zero, which qFuzzyCompare needs, as its tolerance is
            // relative.
            QWidget *chip = txChip(label, m_step && qFuzzyCompare(*m_step, value), [self, value = value] {
                if (self)
                    self->setEditedStep(value);
            });
            h->addWidget(chip);
        }
        // No step at all is a real choice: it is saved as empty and the unit's default applies,
        // which the row then marks with (按单位默认).
        h->addWidget(txChip(QStringLiteral("按单位默认"), !m_step, [self] {
            if (self)
                self->setEditedStep(std::nullopt);
        }));
        h->addStretch(1);
        sv->addWidget(line);
        sv->addWidget(saveRow());
    } else {
        const QString text =
            d.minStep ? txStepText(d.unit, *d.minStep)
                      : QString(txStepText(d.unit, RxUnit::defaultStep(RxUnit::normalize(d.unit.value_or(QString())))) +
                                QStringLiteral("(按单位默认)"));
        stepCell = editable(QStringLiteral("step"), text,
                            d.unit == u"片" ? QStringLiteral("片剂可选 1/4 · 1/2 · 不能掰") : QString());
    }
    v->addWidget(txFieldRow(QStringLiteral("最小分量"), stepCell, nullptr, 110, true));

    QWidget *useCell = nullptr;
    if (m_editing == u"use") {
        useCell = new QWidget;
        auto *sv = new QVBoxLayout(useCell);
        sv->setContentsMargins(0, 0, 0, 0);
        auto *note = new TxLineField(m_note);
        note->setObjectName(QStringLiteral("tx-drug-note"));
        note->setPlaceholderText(QStringLiteral("饭后 / 摇匀 / 冷藏"));
        note->setMaxLength(20);
        connect(note, &QLineEdit::textEdited, this, [self](const QString &t) {
            if (self)
                self->m_note = t;
        });
        connect(note, &QLineEdit::returnPressed, this, [self] {
            if (self)
                async::detach(self->saveSpec());
        });
        sv->addWidget(note);
        sv->addWidget(saveRow());
        note->setFocus(Qt::OtherFocusReason);
    } else {
        const QString n = d.usageNote.value_or(QString()).trimmed();
        useCell = editable(QStringLiteral("use"), n.isEmpty() ? QStringLiteral("—") : n, QStringLiteral("印在小票上"));
    }
    v->addWidget(txFieldRow(QStringLiteral("用法备注"), useCell, nullptr, 110, true));
    v->addWidget(txFieldRow(QStringLiteral("剂型"), txLab(kindLabel(d.kind).value_or(QStringLiteral("—"))), nullptr,
                            110, true));

    QStringList usedIn;
    if (m_desk && m_desk->recipes()) {
        for (const TreatmentRecipe &r : *m_desk->recipes()) {
            for (const TreatmentRecipeItem &i : r.items) {
                // An item counts by id or by name, so a recipe that names the drug without
                // carrying its id is listed too.
                if (i.drugId == d.id || i.name == d.name) {
                    usedIn.append(r.name);
                    // One match is enough; a recipe that uses the drug in two items is still named
                    // once.
                    break;
                }
            }
        }
    }
    QLabel *recipes = usedIn.isEmpty() ? txLab(QStringLiteral("没有"), AT::textDim) : txLab(usedIn.join(QStringLiteral("、")));
    recipes->setObjectName(QStringLiteral("tx-drug-recipes"));
    recipes->setTextFormat(Qt::PlainText);
    v->addWidget(txFieldRow(QStringLiteral("用在方子"), recipes, nullptr, 110, true));

    v->addWidget(txLab(QStringLiteral("按天"), AT::textDim, 11));
    if (m_usage) {
        // The builder below takes this copied flag and no reference to d, which belongs to the
        // redraw() that called detail().
        const bool vaccine = d.category == u"vaccine";
        QWidget *history = txLoad<TreatmentDrugUsage>(
            *m_usage,
            [vaccine](const TreatmentDrugUsage &usage) -> QWidget * {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("tx-drug-usage"));
                auto *uv = new QVBoxLayout(box);
                uv->setContentsMargins(0, 0, 0, 0);
                if (usage.days.isEmpty())
                    uv->addWidget(txLab(QStringLiteral("还没用过"), AT::textDim));
                for (const TreatmentUsageDay &day : usage.days) {
                    auto *rule = new QWidget;
                    rule->setFixedHeight(1);
                    rule->setAutoFillBackground(true);
                    QPalette rp = rule->palette();
                    rp.setColor(QPalette::Window, AT::hairline);
                    rule->setPalette(rp);
                    uv->addWidget(rule);
                    auto *line = new QWidget;
                    auto *h = txRowLayout(line, 8);
                    QLabel *date = txMono(TreatmentDates::md(day.date), 11.5);
                    date->setFixedWidth(64);
                    h->addWidget(date);
                    QLabel *what = txOneLine(txUsageDayText(day, vaccine), AT::textBody);
                    h->addWidget(what, 1);
                    h->addWidget(txLab(QString::number(day.catCount) + QStringLiteral(" 只"), AT::textDim));
                    uv->addWidget(line);
                }
                return box;
            },
            [self] {
                if (!self)
                    return;
                // A retry needs a new request, since m_usage still holds the old one; the redraw
                // then builds the pane around it.
                self->fetchUsage();
                self->redraw();
            });
        v->addWidget(history);
    }
    v->addStretch(1);
    return pane;
}

// Resizing changes just the column width, with no redraw, so an open editor keeps its focus and
// cursor. The formula must stay the same as in redraw(), or the column would jump at the next one.
void TxDrugsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_column)
        m_column->setFixedWidth(int(txListWidth(width(), 320)));
}

TxDrugList *TxDrugsPage::drugList() const
{
    return m_list;
}

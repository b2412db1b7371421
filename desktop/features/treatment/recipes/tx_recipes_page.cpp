/*
 * Builds the recipe page, with the list on the left and the editor on the right, and keeps it in
 * step with one working copy, `m_form`. Fields write their text straight into the form, then
 * `live` refreshes the parts that depend on it without touching the fields. Changes of structure
 * go through `redrawLine` for one table line or `redraw` for the whole page. The desk supplies
 * recipes and commands, the saver stores the form, and a dropped or picked photo ends as a draft
 * in the same form.
 */
#include "desktop/features/treatment/recipes/tx_recipes_page.h"

#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_line_field.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/features/treatment/recipes/tx_recipe_photo.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/rx_dose_calculator.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

namespace {

QStringList localPaths(const QMimeData *mime)
{
    QStringList out;
    if (!mime)
        return out;
    for (const QUrl &url : mime->urls()) {
        // Dragged web links also arrive as URLs and are left out; with nothing local the list is
        // empty and `dropFiles` answers with its error toast.
        if (url.isLocalFile())
            out.append(url.toLocalFile());
    }
    return out;
}


// A rule of one pixel across the table, between two drug rows.
// The button that opens a line's rule menu: a hairline outline that darkens under the
// pointer, painted here (a style sheet per line made every redraw of the table slow).
class RuleButton : public QToolButton {
public:
    RuleButton()
    {
        setFont(kit::uiFont(12));
        // Makes Qt repaint the button when the pointer enters or leaves; the outline colour is
        // chosen in `paintEvent` and would otherwise lag behind.
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // Of the 18 added pixels, 16 are the 8 on each side that `paintEvent` keeps clear of text.
        return QSize(fm.horizontalAdvance(text()) + 18, fm.height() + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(underMouse() ? AT::textDim : AT::hairline, 1));
        p.setBrush(Qt::NoBrush);
        // Moved in by half a pixel so that the one-pixel pen falls on whole pixels instead of
        // being smeared over two.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(AT::text);
        p.setFont(font());
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, text());
    }
};

QWidget *hairline()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget does not paint its palette's Window colour without this, and the line would
    // be invisible.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, AT::hairline);
    line->setPalette(p);
    return line;
}

QWidget *centred(QWidget *w)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->addStretch(1);
    l->addWidget(w, 0, Qt::AlignHCenter);
    l->addStretch(1);
    return box;
}

const QStringList &reasonWords()
{
    // The chosen word itself is stored as the recipe's reason. Rewording an entry leaves recipes
    // saved with the old word without a selected chip.
    static const QStringList words{QStringLiteral("呼吸道"), QStringLiteral("软便"), QStringLiteral("皮肤"),
                                   QStringLiteral("耳道"),   QStringLiteral("眼睛"), QStringLiteral("掉体重"),
                                   QStringLiteral("医嘱"),   QStringLiteral("其他")};
    return words;
}

QString ruleLabel(const QString &rule)
{
    if (rule == RxRule::bands)
        return QStringLiteral("按体重分档");
    if (rule == RxRule::fixed)
        return QStringLiteral("固定量");
    // A rule that is neither of the two above reads as mg/kg, and `amount` draws the matching
    // field for it.
    return QStringLiteral("按 mg/kg");
}


} // namespace

TxRecipesPage::TxRecipesPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-recipes-page"));
    setAcceptDrops(true);
    // The callbacks below are kept by the saver and the desk and may run late, so they hold a
    // guarded pointer and do nothing once the page is deleted.
    QPointer<TxRecipesPage> self(this);
    m_saver = std::make_unique<TxRecipeSaver>(this, desk, &m_form, [self] {
        if (self)
            self->redraw();
    });
    desk->registerPage(QStringLiteral("recipes"), [self] {
        if (self && self->m_desk)
            async::detach(self->m_desk->loadRecipes());
    });
    connect(desk, &TxDesk::changed, this, &TxRecipesPage::onDesk);
    // Drawn once before `boot`, so that a spinner shows while the recipes are still loading.
    redraw();
    async::detach(boot());
}

TxRecipesPage::~TxRecipesPage()
{
    if (m_desk) {
        // Disconnected first, so that nothing the desk signals from here on reaches a page that is
        // half torn down. The desk may also have gone before the page, hence the test.
        disconnect(m_desk, nullptr, this, nullptr);
        m_desk->unregisterPage(QStringLiteral("recipes"));
    }
}

QCoro::Task<> TxRecipesPage::boot()
{
    QPointer<TxRecipesPage> self(this);
    // With recipes already on the desk nothing is awaited, and as a QCoro task starts running at
    // once, `afterLoad` then runs inside the constructor.
    if (!m_desk->recipes()) {
        auto loading = m_desk->loadRecipes();
        co_await std::move(loading);
    }
    if (self)
        self->afterLoad();
}

void TxRecipesPage::afterLoad()
{
    if (!m_desk)
        return;
    // `takeCommand` has to come first in this test because it acts: a waiting command decides what
    // opens, and the first recipe is opened only when nothing else is. A form that already holds a
    // recipe is left alone.
    if (!takeCommand() && !m_form.openId && m_desk->recipes() && !m_desk->recipes()->isEmpty())
        open(m_desk->recipes()->first());
    redraw();
}

void TxRecipesPage::onDesk()
{
    if (!m_desk || m_desk->disposed())
        return;
    // The serial is compared so that a command is looked at once, and not again on each later
    // signal. If it was not meant for this page, the checks below still run.
    if (m_desk->commandSerial() != m_seenCommandNo && takeCommand())
        return; // what the command opened is drawn
    // The desk tells of every change of any page; the pane is drawn again only when the
    // recipes it shows changed, so a field being typed into keeps its text and focus.
    if (m_desk->recipes() == m_drawnRecipes && m_desk->recipesError() == m_drawnError)
        return;
    redraw();
}

void TxRecipesPage::open(const TreatmentRecipe &recipe, bool draft, const QStringList &warnings)
{
    m_form.open(recipe, draft, warnings);
    redraw();
}

// The recipe is taken by value because the question below waits, and the desk's list may be
// replaced meanwhile.
QCoro::Task<> TxRecipesPage::pick(TreatmentRecipe recipe)
{
    QPointer<TxRecipesPage> self(this);
    if (m_form.changed && m_form.openId != recipe.id) {
        auto asking = confirmDialog(this, QStringLiteral("这张还没存,换走吗?"),
                                    ConfirmOptions{.confirmLabel = QStringLiteral("不存了"), .danger = false});
        const bool leave = co_await std::move(asking);
        if (!self || !leave)
            co_return;
    }
    if (m_desk)
        recipe = m_desk->recipeById(recipe.id).value_or(recipe);
    open(recipe);
}

bool TxRecipesPage::takeCommand()
{
    if (!m_desk)
        return false;
    // Noted even when neither command below is waiting, so `onDesk` does not look again for the
    // same serial.
    m_seenCommandNo = m_desk->commandSerial();
    if (const std::optional<TxCommand> c = m_desk->takeCommand(QStringLiteral("newRecipe"))) {
        // A command with a draft opens it in draft mode, where the lines need confirming; without
        // one a blank recipe opens and just the warnings are carried over.
        if (c->draft)
            open(*c->draft, true, c->warnings);
        else
            open(TxRecipeForm::newRecipe(), false, c->warnings);
        return true;
    }
    const std::optional<TxCommand> c = m_desk->takeCommand(QStringLiteral("recipe"));
    if (!c)
        return false;
    const QString wanted = c->text.value_or(QString());
    if (const std::optional<TreatmentRecipe> r = m_desk->recipeByName(wanted))
        open(*r);
    else
        toast(this, QString(QStringLiteral("没找到「") + wanted + QStringLiteral("」这个方子 · 可以新建一个")),
              ToastOptions{.error = true});
    // An unknown name counts as handled too: the command has been taken and the toast has answered
    // it, while the form keeps what it had.
    return true;
}

QCoro::Task<> TxRecipesPage::disable()
{
    // Id 0 marks a recipe that was never stored, so there is nothing to disable.
    if (!m_form.openId || *m_form.openId == 0 || !m_desk)
        co_return;
    QPointer<TxRecipesPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    // Read before the waits, so that the recipe disabled is the one named in the question,
    // whatever the form holds by then.
    const qint64 id = *m_form.openId;
    auto asking = confirmDialog(this, QString(QStringLiteral("停用「") + m_form.name + QStringLiteral("」?")),
                                ConfirmOptions{.confirmLabel = QStringLiteral("停用"),
                                               .danger = true,
                                               .message = QStringLiteral("开过的方案不受影响,开药栏里不再出现。")});
    const bool sure = co_await std::move(asking);
    if (!self || !sure || !desk)
        co_return;
    try {
        auto disabling = desk->repo().disableRecipe(id);
        co_await std::move(disabling);
        if (!self || !desk)
            co_return;
        auto reloading = desk->loadRecipes();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
        co_return;
    }
    if (!self || !desk)
        co_return;
    // The form is emptied first. If recipes remain, the first one is opened; if none do, `openId`
    // stays unset and the right side shows its hint.
    m_form.openId.reset();
    m_form.changed = false;
    if (desk->recipes() && !desk->recipes()->isEmpty())
        m_form.open(desk->recipes()->first());
    redraw();
}

void TxRecipesPage::edited()
{
    // Typing never rebuilds the pane (the field keeps its focus); the live parts follow.
    m_form.changed = true;
    live();
}

void TxRecipesPage::redraw()
{
    if (!m_desk || m_desk->disposed())
        return;
    // The pointers into the old widgets are dropped before the content is cleared, so that `live`
    // and `zoneLook` do not reach for widgets on their way out. Whatever the new drawing does not
    // create stays null, and those functions skip it.
    m_saveSlot = nullptr;
    m_blockerLabel = nullptr;
    m_unsavedTitle = nullptr;
    m_unsavedCount = nullptr;
    m_trialHead = nullptr;
    m_zone = nullptr;
    m_editorHost = nullptr;
    m_trials.clear();
    m_trialWarns.clear();
    m_bandMarks.clear();
    m_table = nullptr;
    m_lines.clear();
    // Remembered for `onDesk`, which redraws when the desk's recipes or error differ from these.
    // Without it, unrelated desk signals would rebuild the pane and take the focus from a field.
    m_drawnRecipes = m_desk->recipes();
    m_drawnError = m_desk->recipesError();
    txClearContent(this);
    // Qt takes no second layout on a widget, so this can only follow the clearing above.
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QPointer<TxRecipesPage> self(this);
    // Until the recipes arrive the page shows the error with a retry, or a spinner. The form is
    // not touched, so its edits reappear when the list can be drawn.
    if (!m_desk->recipes()) {
        if (m_desk->recipesError()) {
            l->addWidget(txError(m_desk->recipesError(), [self] {
                if (self && self->m_desk)
                    async::detach(self->m_desk->loadRecipes());
            }));
        } else {
            l->addWidget(centred(new Spinner(22, 2)));
        }
        return;
    }
    l->addWidget(listColumn());
    // The test is whether an id is set, not its value: 0 is an unsaved recipe and opens the editor
    // as well.
    if (m_form.openId) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setObjectName(QStringLiteral("tx-recipe-editor-scroll"));
        scroll->setWidget(editor());
        l->addWidget(scroll, 1);
        // Kept as the area where a photo may be dropped; see `overEditor`.
        m_editorHost = scroll;
    } else {
        QLabel *hint = txLab(QStringLiteral("从左边选一个方子"), AT::textDim, 13);
        hint->setObjectName(QStringLiteral("tx-recipe-none"));
        // With nothing open the right side still takes a prescription photo, as the empty list invites.
        QWidget *none = centred(hint);
        l->addWidget(none, 1);
        m_editorHost = none;
    }
    // The save button, the trial column, the band marks and the blocker text are built empty and
    // get their content here.
    live();
}

QWidget *TxRecipesPage::listColumn()
{
    auto *col = txListColumn();
    col->setObjectName(QStringLiteral("tx-recipe-list"));
    col->setFixedWidth(int(txListWidth(width(), 280)));
    // Kept so that `resizeEvent` can change the width without drawing the list again.
    m_listColumn = col;
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(4);
    QPointer<TxRecipesPage> self(this);
    // Builds one list entry. `countLabel` hands the count's label back to the caller, which the
    // unsaved entry needs because its count changes while lines are added.
    auto tile = [](const QString &key, QLabel *title, const QString &subtitle, int count, bool selected, TxTap tap,
                   QLabel **countLabel = nullptr) {
        auto *content = new QWidget;
        auto *h = txRowLayout(content);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(txOneLine(subtitle, AT::textDim, 11));
        h->addLayout(texts, 1);
        QLabel *n = txMono(QString::number(count) + QStringLiteral(" 款"), 11, AT::textDim);
        if (countLabel)
            *countLabel = n;
        h->addWidget(n);
        QWidget *t = txTile(content, selected, std::move(tap));
        t->setObjectName(QStringLiteral("tx-recipe-") + key);
        return t;
    };
    // An unsaved recipe is not in the desk's list, so it gets an entry of its own on top, without
    // a tap. `live` fills in its title and keeps its count.
    if (m_form.openId == 0) {
        m_unsavedTitle = txOneLine(QString(), AT::text, 13, 500);
        v->addWidget(tile(QStringLiteral("0"), m_unsavedTitle, QStringLiteral("还没存"), m_form.rows.size(), true, {},
                          &m_unsavedCount));
    }
    for (const TreatmentRecipe &r : *m_desk->recipes()) {
        QStringList names;
        for (const TreatmentRecipeItem &i : r.items)
            names.append(i.name);
        // The tap holds its own copy of the recipe, so it does not depend on the desk's list
        // staying as it was when drawn.
        v->addWidget(tile(QString::number(r.id), txOneLine(r.name, AT::text, 13, 500), names.join(QStringLiteral(" + ")),
                          r.items.size(), m_form.openId == r.id, [self, r] {
                              if (self)
                                  async::detach(self->pick(r));
                          }));
    }
    // An unset id also differs from 0, so the invitation shows when nothing is open; it is left
    // out while a new recipe has its entry above.
    if (m_desk->recipes()->isEmpty() && m_form.openId != 0) {
        QLabel *hint = txLab(QStringLiteral("还没有方子 · 点右上「+ 新方子」,或把处方照片拖到右边"), AT::textDim, 12);
        hint->setObjectName(QStringLiteral("tx-recipe-empty"));
        hint->setWordWrap(true);
        v->addWidget(hint);
    }
    v->addStretch(1);
    return col;
}

QLineEdit *TxRecipesPage::field(QString *text, const QString &hint, const QString &key, bool mono, bool number,
                                int width, bool marksChanged)
{
    // A bare pointer will do for texts that are direct members of `m_form`, whose address stays
    // put. Texts inside the rows need `lineField` or `bandField`.
    return boundField([text] { return text; }, hint, key, mono, number, width, marksChanged);
}

QLineEdit *TxRecipesPage::lineField(int line, QString TxRecipeLine::*member, const QString &hint, const QString &key,
                                    bool mono, bool number, int width)
{
    // Found by index when typed into: lines added after this one may move the form's rows in memory.
    QPointer<TxRecipesPage> self(this);
    return boundField(
        [self, line, member]() -> QString * {
            if (!self || line >= self->m_form.rows.size())
                return nullptr;
            return &(self->m_form.rows[line].*member);
        },
        hint, key, mono, number, width, true);
}

QLineEdit *TxRecipesPage::bandField(int line, int band, bool maximum, const QString &hint, const QString &key,
                                    bool mono, bool number, int width)
{
    QPointer<TxRecipesPage> self(this);
    return boundField(
        [self, line, band, maximum]() -> QString * {
            // Both positions are checked at each use, since lines can be removed and the band list
            // can be replaced while the field still exists.
            if (!self || line >= self->m_form.rows.size() || band >= self->m_form.rows[line].bands.size())
                return nullptr;
            auto &b = self->m_form.rows[line].bands[band];
            return maximum ? &b.first : &b.second;
        },
        hint, key, mono, number, width, true);
}

QLineEdit *TxRecipesPage::boundField(std::function<QString *()> text, const QString &hint, const QString &key,
                                     bool mono, bool number, int width, bool marksChanged)
{
    // `text` is called here for the initial content and again at each edit, so a field does not
    // rely on an address found while the page was drawn.
    const QString *initial = text();
    auto *e = new TxLineField(initial ? *initial : QString(), key != u"tx-recipe-name");
    e->setPlaceholderText(hint);
    if (!key.isEmpty())
        e->setObjectName(key);
    if (mono) {
        QFont f = e->font();
        f.setStyleHint(QFont::Monospace);
        f.setFamily(QStringLiteral("monospace"));
        e->setFont(f);
    }
    if (number)
        acceptNumbersOnly(e);
    if (width > 0)
        e->setFixedWidth(width);
    QPointer<TxRecipesPage> self(this);
    // textEdited reports typing and not setText, so filling a field from code does not mark the
    // recipe as changed.
    connect(e, &QLineEdit::textEdited, this, [self, text, marksChanged](const QString &t) {
        if (!self)
            return;
        // Null when the line or band behind the field no longer exists; the typed text then goes
        // nowhere.
        if (QString *target = text())
            *target = t;
        // The trial weight passes false: it is not part of the recipe, so it refreshes the doses
        // without making the recipe unsaved.
        if (marksChanged)
            self->edited();
        else
            self->live();
    });
    return e;
}

QWidget *TxRecipesPage::editor()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("tx-recipe-editor"));
    pane->setMaximumWidth(980);
    auto *v = new QVBoxLayout(pane);
    v->setContentsMargins(22, 18, 22, 18);
    v->setSpacing(14);
    QPointer<TxRecipesPage> self(this);

    auto *head = new QWidget;
    auto *h = txRowLayout(head);
    QLineEdit *name = field(&m_form.name, QStringLiteral("病症名,比如「上呼吸道(鼻支)」"), QStringLiteral("tx-recipe-name"));
    QFont big = name->font();
    big.setPointSizeF(18);
    big.setStyleHint(QFont::Serif);
    name->setFont(big);
    h->addWidget(name, 1);
    // Only a stored recipe can be disabled, so an id of 0 gets no button.
    if (m_form.openId && *m_form.openId != 0) {
        QWidget *stop = txBtn(QStringLiteral("停用"), TxBtnKind::ghost, [self] {
            if (self)
                async::detach(self->disable());
        });
        stop->setObjectName(QStringLiteral("tx-recipe-disable"));
        h->addWidget(stop);
    }
    // Left empty here. `live` puts a new button in after each change, so it can turn on or off
    // while the name field keeps its focus.
    m_saveSlot = new QWidget;
    txRowLayout(m_saveSlot, 0);
    h->addWidget(m_saveSlot);
    v->addWidget(head);

    auto *reasons = new QWidget;
    auto *rh = txRowLayout(reasons, 6);
    rh->addWidget(txLab(QStringLiteral("原因")));
    for (const QString &word : reasonWords()) {
        rh->addWidget(txChip(word, m_form.reason == word, [self, word] {
            if (!self)
                return;
            // A second tap on the selected reason clears it, so a recipe can go back to having
            // none.
            if (self->m_form.reason == word)
                self->m_form.reason.reset();
            else
                self->m_form.reason = word;
            self->m_form.changed = true;
            self->redraw();
        }));
    }
    rh->addStretch(1);
    v->addWidget(reasons);

    if (!m_form.warnings.isEmpty()) {
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("tx-recipe-warnings"));
        auto *pv = new QVBoxLayout(panel);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->addWidget(txLab(QStringLiteral("小栗读的,有几处要你核对:")));
        for (const QString &w : m_form.warnings) {
            QLabel *line = txLab(QStringLiteral("· ") + w, AT::amber);
            // Without this QLabel guesses the format, and a warning containing something like a
            // tag would be rendered instead of shown as written.
            line->setTextFormat(Qt::PlainText);
            pv->addWidget(line);
        }
        v->addWidget(panel);
    }

    v->addWidget(table());
    QWidget *add = txBtn(QStringLiteral("+ 加一款药"), TxBtnKind::ghost, [self] {
        if (!self)
            return;
        self->addLine();
    });
    add->setObjectName(QStringLiteral("tx-recipe-add-line"));
    v->addWidget(add, 0, Qt::AlignLeft);

    auto *days = new QWidget;
    auto *dh = txRowLayout(days, 6);
    dh->addWidget(txLab(QStringLiteral("天数 ")));
    dh->addWidget(field(&m_form.daysMin, QStringLiteral("5"), QStringLiteral("tx-recipe-dmin"), true, true, 40));
    dh->addWidget(txLab(QStringLiteral(" ~ ")));
    dh->addWidget(field(&m_form.daysMax, QStringLiteral("7"), QStringLiteral("tx-recipe-dmax"), true, true, 40));
    dh->addWidget(txLab(QStringLiteral(" 天")));
    dh->addSpacing(12);
    dh->addWidget(txLab(QStringLiteral("每天 ")));
    const qint64 times = m_form.timesPerDay;
    // Makes the tap for one direction. The count is clamped to 1 to 12 when the tap runs: at 12, a
    // step of +1 leaves 12.
    auto step = [self](int by) {
        return [self, by] {
            if (!self)
                return;
            self->m_form.timesPerDay = std::clamp<qint64>(self->m_form.timesPerDay + by, 1, 12);
            self->m_form.changed = true;
            // The count also stands in each table line, so the whole pane is drawn again, not just
            // the stepper.
            self->redraw();
        };
    };
    // At either end the direction that would leave the range gets an empty tap: at 1 there is no
    // step down, at 12 no step up.
    dh->addWidget(txStepper(QString::number(times) + QStringLiteral(" 次"), times > 1 ? TxTap(step(-1)) : TxTap(),
                            times < 12 ? TxTap(step(1)) : TxTap(), QStringLiteral("每天少一次"),
                            QStringLiteral("每天多一次")));
    dh->addSpacing(12);
    dh->addWidget(txLab(QStringLiteral("备注 ")));
    dh->addWidget(field(&m_form.note, QStringLiteral("第 5 天还流鼻涕就喂满 7 天"), QStringLiteral("tx-recipe-note"),
                        false, false, 260));
    dh->addWidget(txLab(QStringLiteral("改了只影响以后开的药"), AT::textDim, 11));
    dh->addStretch(1);
    v->addWidget(days);

    auto *trial = new QWidget;
    auto *th = txRowLayout(trial, 6);
    th->addWidget(txLab(QStringLiteral("试算体重")));
    // The final false keeps a change of the trial weight from counting as an edit of the recipe.
    th->addWidget(field(&m_form.trialKg, QString(), QStringLiteral("tx-try-kg"), true, true, 78, false));
    th->addWidget(txLab(QStringLiteral("kg")));
    th->addWidget(txLab(QStringLiteral("最右一列跟着变，取整差 25% 以上标朱色"), AT::textDim, 11));
    th->addStretch(1);
    v->addWidget(trial);
    v->addWidget(photoZone());

    QLabel *foot = txLab(QStringLiteral("按你的兽医给的量填，我们只负责按体重换算。疗程结束时也可以在方案里点「这次的量存成方子」。"),
                         AT::textDim, 11);
    foot->setWordWrap(true);
    v->addWidget(foot);
    m_blockerLabel = txLab(QString(), AT::amber, 12);
    m_blockerLabel->setObjectName(QStringLiteral("tx-recipe-blocker"));
    v->addWidget(m_blockerLabel);
    v->addStretch(1);
    return pane;
}

namespace {

// The eight cells of a table line: fixed widths and shares of the rest, 14 apart but for the
// actions, which follow the trial column directly.
void tableCells(QWidget *rowHost, const QList<QWidget *> &c)
{
    auto *h = txRowLayout(rowHost, 0);
    // A width of 0 means the column takes a share of what is left. At the table's minimum of 860,
    // the fixed columns use 386 and the six gaps 84. Of the remaining 390 the shares 11, 13 and 12
    // give about 119, 141 and 130, before margins and minimum sizes.
    const int fixedWidths[8] = {0, 92, 112, 0, 56, 70, 0, 56};
    const int shares[8] = {11, 0, 0, 13, 0, 0, 12, 0};
    for (int i = 0; i < 8; ++i) {
        if (i > 0 && i < 7)
            h->addSpacing(14);
        if (fixedWidths[i] > 0)
            c[i]->setFixedWidth(fixedWidths[i]);
        h->addWidget(c[i], shares[i]);
    }
}

} // namespace

QWidget *TxRecipesPage::table()
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("tx-rx-table"));
    host->setMinimumWidth(860);
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *headRow = new QWidget;
    // `live` writes the trial weight into this heading as it is typed.
    m_trialHead = txLab(QString(), AT::textDim, 11);
    tableCells(headRow, {txLab(QStringLiteral("药"), AT::textDim, 11), txLab(QStringLiteral("规格"), AT::textDim, 11),
                         txLab(QStringLiteral("算法"), AT::textDim, 11), txLab(QStringLiteral("量"), AT::textDim, 11),
                         txLab(QStringLiteral("每天"), AT::textDim, 11), txLab(QStringLiteral("用法"), AT::textDim, 11),
                         m_trialHead,
                         txLab(m_form.draftMode ? QStringLiteral("核对") : QString(), AT::textDim, 11)});
    v->addWidget(headRow);
    // Emptied before the lines are built: `tableLine` appends its labels when its index lies past
    // the end and replaces them otherwise. Position i in these lists has to belong to row i of the
    // form.
    m_trials.clear();
    m_trialWarns.clear();
    m_lines.clear();
    for (int i = 0; i < m_form.rows.size(); ++i) {
        QWidget *line = tableLine(i);
        m_lines.append(line);
        v->addWidget(line);
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(host);
    // The vertical bar is off, so the table must be tall enough for its lines; the editor around
    // it does the vertical scrolling. `fitTable` repeats this sum after a line changes.
    scroll->setMinimumHeight(host->sizeHint().height() + 16);
    m_table = scroll;
    return scroll;
}

// Builds one drug line and registers its trial labels and band marks for `live`. The callbacks
// remember the line by its index, so they check it against the rows when they run, and removing a
// line calls for a full redraw.
QWidget *TxRecipesPage::tableLine(int i)
{
    QPointer<TxRecipesPage> self(this);
    TxRecipeLine &line = m_form.rows[i];
    const QString n = QString::number(i);
    auto *holder = new QWidget;
    auto *hv = new QVBoxLayout(holder);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(6);
    if (i > 0)
        hv->addWidget(hairline());
    auto *r = new QWidget;
    r->setObjectName(QStringLiteral("tx-rx-row-") + n);
    const std::optional<QString> spec = line.specText();
    QLabel *specLabel = spec ? txMono(*spec, 11.5) : txLab(QStringLiteral("没填"), AT::textFaint);

    auto *rule = new RuleButton;
    rule->setObjectName(QStringLiteral("tx-rx-rule-") + n);
    rule->setText(ruleLabel(line.rule) + QStringLiteral(" ▾"));
    rule->setToolTip(QStringLiteral("算法"));
    rule->setPopupMode(QToolButton::InstantPopup);
    rule->setCursor(Qt::PointingHandCursor);
    auto *menu = new QMenu(rule);
    for (QStringView key : {RxRule::perKg, RxRule::bands, RxRule::fixed}) {
        const QString k = key.toString();
        menu->addAction(ruleLabel(k), this, [self, i, k] {
            if (!self || i >= self->m_form.rows.size())
                return;
            TxRecipeLine &l = self->m_form.rows[i];
            // Just the rule changes. The mg/kg, bands and fixed texts stay in the line, so
            // switching back finds them as they were.
            l.rule = k;
            // A line new to bands gets one blank band, so that there are fields to type in. Left
            // without a dose, it is dropped by `toItem`.
            if (k == RxRule::bands && l.bands.isEmpty())
                l.bands.append({QString(), QString()});
            self->m_form.changed = true;
            self->redrawLine(i);
        });
    }
    rule->setMenu(menu);

    auto *trialCell = new QWidget;
    auto *tv = new QVBoxLayout(trialCell);
    tv->setContentsMargins(0, 0, 0, 0);
    QLabel *dose = txMono(QString(), 11.5);
    dose->setObjectName(QStringLiteral("tx-try-") + n);
    QLabel *warn = txLab(QString(), AT::rose, 10.5);
    warn->setObjectName(QStringLiteral("tx-try-warn-") + n);
    warn->setWordWrap(true);
    tv->addWidget(dose);
    tv->addWidget(warn);
    // When a line is drawn again its labels take the old ones' place; a line being added finds no
    // place yet and appends.
    if (i < m_trials.size()) {
        m_trials[i] = dose;
        m_trialWarns[i] = warn;
    } else {
        m_trials.append(dose);
        m_trialWarns.append(warn);
    }

    auto *actions = new QWidget;
    auto *ah = txRowLayout(actions, 4);
    ah->addStretch(1);
    // Set for the lines of a draft. `blocker` holds back the save until each of these is ticked.
    if (line.needsConfirm) {
        QWidget *check = txCheck(line.confirmed,
                                 [self, i](bool on) {
                                     if (!self || i >= self->m_form.rows.size())
                                         return;
                                     // `changed` need not be set: these lines come from drafts,
                                     // which count as changed from the moment they are opened.
                                     self->m_form.rows[i].confirmed = on;
                                     self->redrawLine(i);
                                 },
                                 text::trim(line.name) + QStringLiteral(" 核对过了"));
        check->setObjectName(QStringLiteral("tx-rx-confirm-") + n);
        check->setToolTip(kit::plainToolTip(QStringLiteral("核对过了,这一行对")));
        ah->addWidget(check);
    }
    InteractiveSettings remove;
    remove.onTap = [self, i] {
        if (!self || i >= self->m_form.rows.size())
            return;
        self->m_form.rows.removeAt(i);
        self->m_form.changed = true;
        // The lines below move up by one while their callbacks still hold the old indexes, so the
        // whole table is built anew.
        self->redraw();
    };
    remove.hoverFill = true;
    remove.focusable = true;
    remove.radius = 4;
    QLabel *cross = txLab(QStringLiteral("×"), AT::textDim, 14);
    cross->setAlignment(Qt::AlignCenter);
    auto *del = new Interactive(cross, remove);
    del->setFixedSize(22, 22);
    del->setObjectName(QStringLiteral("tx-rx-delete-") + n);
    del->setAccessibleName(QStringLiteral("删掉这一款"));
    ah->addWidget(del);

    // The order has to follow the eight columns of `tableCells`, whose widths go by position.
    tableCells(r, {lineField(i, &TxRecipeLine::name, QStringLiteral("药名"), QStringLiteral("tx-rx-name-") + n), specLabel,
                   rule, amount(i), txLab(QString::number(m_form.timesPerDay) + QStringLiteral(" 次")),
                   lineField(i, &TxRecipeLine::use, line.usageNote.value_or(QStringLiteral("—")),
                             QStringLiteral("tx-rx-use-") + n),
                   trialCell, actions});
    hv->addWidget(r);
    return holder;
}

void TxRecipesPage::redrawLine(int i)
{
    // A change inside one line draws that line again; the rest of the pane stays.
    if (!m_table || i < 0 || i >= m_lines.size() || i >= m_form.rows.size() || !m_lines.at(i)) {
        redraw();
        return;
    }
    auto *host = static_cast<QScrollArea *>(m_table.data())->widget();
    auto *v = static_cast<QVBoxLayout *>(host->layout());
    QWidget *old = m_lines.at(i);
    const int at = v->indexOf(old);
    // The old line's marks go before `tableLine` adds the new ones. Left in, they would have
    // `live` write to labels of the retired line.
    m_bandMarks.erase(std::remove_if(m_bandMarks.begin(), m_bandMarks.end(),
                                     [i](const BandMarks &m) { return m.line == i; }),
                      m_bandMarks.end());
    QWidget *line = tableLine(i);
    v->removeWidget(old);
    // Handed to `kit::retire` rather than deleted on the spot, because the tap or menu action
    // running now may belong to one of its widgets.
    kit::retire(old);
    v->insertWidget(at, line);
    // A child added to a visible parent starts hidden, and layouts leave hidden widgets out of
    // their size, so it has to be shown before `fitTable` measures.
    line->show();
    m_lines[i] = line;
    fitTable();
    live();
}

void TxRecipesPage::addLine()
{
    m_form.rows.append(TxRecipeLine::blank());
    m_form.changed = true;
    // Adding a single line works only if the table shows exactly the rows that were there before
    // this one; otherwise everything is drawn again.
    if (!m_table || m_lines.size() != m_form.rows.size() - 1) {
        redraw();
        return;
    }
    auto *host = static_cast<QScrollArea *>(m_table.data())->widget();
    QWidget *line = tableLine(int(m_form.rows.size()) - 1);
    // The lines are the last items in the layout, so appending puts the new one in its right
    // place.
    host->layout()->addWidget(line);
    line->show();
    m_lines.append(line);
    fitTable();
    live();
}

void TxRecipesPage::fitTable()
{
    auto *scroll = static_cast<QScrollArea *>(m_table.data());
    QWidget *host = scroll->widget();
    // Recalculates the layout now instead of on a later event; the size hint below would otherwise
    // miss the line just added or replaced.
    host->layout()->activate();
    scroll->setMinimumHeight(host->sizeHint().height() + 16);
}

// Draws the fields for the line's rule: one free text for a fixed amount, a row per band, or a
// number in mg/kg for anything else. The texts of the other rules stay in the form unseen.
QWidget *TxRecipesPage::amount(int index)
{
    TxRecipeLine &line = m_form.rows[index];
    const QString n = QString::number(index);
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    if (line.rule == RxRule::fixed) {
        v->addWidget(lineField(index, &TxRecipeLine::fixed, QStringLiteral("每侧 2 滴"), QStringLiteral("tx-rx-fixed-") + n));
        return box;
    }
    if (line.rule == RxRule::bands) {
        for (int b = 0; b < line.bands.size(); ++b) {
            auto *bandRow = new QWidget;
            auto *h = txRowLayout(bandRow, 4);
            // The marks around the maximum follow its text as it is typed (see live()).
            QLabel *atMost = txLab(QString());
            QLabel *kg = txLab(QString());
            atMost->setObjectName(QStringLiteral("tx-rx-band-le-%1-%2").arg(index).arg(b));
            kg->setObjectName(QStringLiteral("tx-rx-band-kg-%1-%2").arg(index).arg(b));
            // Registered so that `live` can turn the marks on and off while the maximum is typed,
            // without rebuilding the row.
            m_bandMarks.append({index, b, atMost, kg});
            h->addWidget(atMost);
            h->addWidget(bandField(index, b, true, QStringLiteral("兜底"),
                               QStringLiteral("tx-rx-band-max-%1-%2").arg(index).arg(b), true, true, 38));
            h->addWidget(kg);
            h->addWidget(bandField(index, b, false, QStringLiteral("1/2 片"), QString()), 1);
            v->addWidget(bandRow);
        }
        QPointer<TxRecipesPage> self(this);
        v->addWidget(txBtn(QStringLiteral("+ 一档"), TxBtnKind::ghost, [self, index] {
            if (!self || index >= self->m_form.rows.size())
                return;
            // New bands go to the end and stay in typing order while being edited; they are sorted
            // when a recipe is loaded into the form.
            self->m_form.rows[index].bands.append({QString(), QString()});
            self->m_form.changed = true;
            self->redrawLine(index);
        }, QString(), 24), 0, Qt::AlignLeft);
        return box;
    }
    auto *perKg = new QWidget;
    auto *h = txRowLayout(perKg, 4);
    h->addWidget(lineField(index, &TxRecipeLine::mgPerKg, QStringLiteral("10"), QStringLiteral("tx-rx-mgkg-") + n, true,
                           true, 48));
    h->addWidget(txLab(QStringLiteral(" mg/kg")));
    h->addStretch(1);
    v->addWidget(perKg);
    return box;
}

// Brings everything that depends on the typed texts up to date without rebuilding a field, so it
// can run on each keystroke. It reads the form and writes to widgets, and skips parts that are not
// drawn at the moment.
void TxRecipesPage::live()
{
    if (m_unsavedTitle)
        m_unsavedTitle->setText(text::trim(m_form.name).isEmpty() ? QStringLiteral("新方子") : m_form.name);
    // A line added below the others leaves the list as it is: its count follows here.
    if (m_unsavedCount)
        m_unsavedCount->setText(QString::number(m_form.rows.size()) + QStringLiteral(" 款"));
    if (m_saveSlot) {
        txClearContent(m_saveSlot);
        txRowLayout(m_saveSlot, 0);
        QPointer<TxRecipesPage> self(this);
        // Stays empty while saving, with nothing changed or with something still blocking, so the
        // button is then drawn without an action.
        TxTap tap;
        if (m_form.canSave()) {
            tap = [self] {
                if (self)
                    async::detach(self->m_saver->save());
            };
        }
        QWidget *save = txBtn(m_form.saveLabel(), TxBtnKind::primary, tap);
        save->setObjectName(QStringLiteral("tx-recipe-save"));
        m_saveSlot->layout()->addWidget(save);
    }
    if (m_blockerLabel) {
        // The reason is shown only once something has changed, so merely opening a stored recipe
        // brings up no complaint.
        const std::optional<QString> b = m_form.changed ? m_form.blocker() : std::nullopt;
        m_blockerLabel->setText(b.value_or(QString()));
        m_blockerLabel->setVisible(b.has_value());
    }
    for (const BandMarks &m : m_bandMarks) {
        // A mark may outlast its band until the line is drawn again, so its position is checked
        // first.
        if (m.line >= m_form.rows.size() || m.band >= m_form.rows[m.line].bands.size())
            continue;
        // With "5" typed the row reads "≤ 5 kg" before its dose. With the maximum empty both marks
        // go, which shows the band as the fallback.
        const bool bounded = !text::trim(m_form.rows[m.line].bands[m.band].first).isEmpty();
        m.atMost->setText(bounded ? QStringLiteral("≤") : QString());
        m.kg->setText(bounded ? QStringLiteral(" kg ") : QStringLiteral(" "));
    }
    // A weight that cannot be read shows "—" in the heading, and the calculator is asked without a
    // weight.
    const std::optional<double> kg = txNumber(m_form.trialKg);
    if (m_trialHead)
        m_trialHead->setText(QStringLiteral("试算 · ") + (kg ? RxFormat::kg(*kg) : QStringLiteral("—")) +
                             QStringLiteral(" kg"));
    for (int i = 0; i < m_trials.size() && i < m_form.rows.size(); ++i) {
        // Uses the same `toItem` as saving does, so the trial dose comes from the values a save
        // would send, blank bands left out.
        const RxItem item = RxDoseCalculator::forItem(m_form.rows[i].toItem(), kg);
        m_trials[i]->setText(item.dose.isEmpty() ? QStringLiteral("—") : item.dose);
        QPalette p = m_trials[i]->palette();
        p.setColor(QPalette::WindowText, item.zero ? AT::rose : AT::text);
        m_trials[i]->setPalette(p);
        m_trialWarns[i]->setText(item.warn);
        m_trialWarns[i]->setVisible(!item.warn.isEmpty());
    }
}

// ---- the prescription photo

QWidget *TxRecipesPage::photoZone()
{
    // This outer widget stays in the editor while `zoneLook` replaces what is inside it, so
    // hovering or reading changes the zone alone.
    m_zone = new QWidget;
    m_zone->setObjectName(QStringLiteral("tx-recipe-photo"));
    zoneLook();
    return m_zone;
}

void TxRecipesPage::zoneLook()
{
    if (!m_zone)
        return;
    txClearContent(m_zone);
    auto *l = new QVBoxLayout(m_zone);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget *inner;
    // While a photo is being read the zone shows a spinner and, further down, gets no tap, so a
    // second picker cannot be opened from it.
    if (m_reading) {
        inner = txRow({new Spinner(14, 2), txLab(QStringLiteral("小栗在读处方…"), AT::textMut, 12)}, 8);
        inner->setObjectName(QStringLiteral("tx-recipe-photo-reading"));
    } else {
        QLabel *hint = txLab(QStringLiteral("把处方或药盒照片拖到这里（或点一下选图），小栗读出药名、规格、量、次数、天数预填进上表，"
                                            "逐项确认后保存"),
                             AT::textDim, 12);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        inner = hint;
    }
    const QColor edge = !m_dropHover ? AT::zinc500 : AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
    QWidget *box = txDashedBox(inner, edge, 10, QMargins(16, 14, 16, 14));
    InteractiveSettings tap;
    if (!m_reading) {
        QPointer<TxRecipesPage> self(this);
        tap.onTap = [self] {
            if (self)
                async::detach(self->pickPhoto());
        };
    }
    tap.radius = 10;
    auto *zone = new Interactive(box, tap);
    zone->setProperty("dropHighlight", m_dropHover);
    l->addWidget(zone);
}

void TxRecipesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list follows the page's width by the rule used when it was drawn; the editor, and the
    // text being typed, are not rebuilt.
    if (m_listColumn)
        m_listColumn->setFixedWidth(int(txListWidth(width(), 280)));
}

bool TxRecipesPage::overEditor(const QPoint &pos) const
{
    // The host sits directly in the page, so its geometry and `pos` share the page's coordinates.
    // Before the recipes are loaded there is no host, and no place counts.
    return m_editorHost && m_editorHost->geometry().contains(pos);
}

void TxRecipesPage::setDropHover(bool on)
{
    // Drag moves arrive in quick succession, and each call to `zoneLook` rebuilds the zone, so an
    // unchanged state stops here.
    if (m_dropHover == on)
        return;
    m_dropHover = on;
    zoneLook(); // the zone only: the page, which took the drag, stays as it is
}

void TxRecipesPage::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Accepted over the list as well: Qt sends no move events to a widget that refused the enter,
    // and the drag could then not go on to the editor. `dragMoveEvent` decides for each position.
    event->acceptProposedAction();
    setDropHover(overEditor(event->position().toPoint()));
}

void TxRecipesPage::dragMoveEvent(QDragMoveEvent *event)
{
    const bool over = event->mimeData()->hasUrls() && overEditor(event->position().toPoint());
    setDropHover(over);
    if (over)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TxRecipesPage::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropHover(false);
}

void TxRecipesPage::dropEvent(QDropEvent *event)
{
    setDropHover(false);
    // The place is checked again at the drop itself, so files let go over the list are refused.
    if (!overEditor(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropFiles(localPaths(event->mimeData()));
}

void TxRecipesPage::dropFiles(const QStringList &paths)
{
    // A file dropped while another photo is being read is passed over without a message.
    if (m_reading)
        return;
    // One photo is read per drop. Of "notes.txt", "a.jpg" and "b.png", "a.jpg" is taken and the
    // others are ignored.
    if (const std::optional<QString> photo = TxRecipePhoto::firstAccepted(paths))
        async::detach(readPhoto(*photo, TxRecipePhoto::nameOf(*photo)));
    else
        toast(this, QStringLiteral("只认图片(jpg / png / heic)"), ToastOptions{.error = true});
}

QCoro::Task<> TxRecipesPage::pickPhoto()
{
    if (m_reading)
        co_return;
    QPointer<TxRecipesPage> self(this);
    std::optional<QString> path;
    try {
        auto picking = TxRecipePhoto::pick(this);
        path = co_await std::move(picking);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
        co_return;
    }
    // A dismissed picker gives no path and ends here without a message.
    if (!self || !path)
        co_return;
    const QString name = TxRecipePhoto::nameOf(*path);
    // Checked again because `pick` is replaceable and need not keep to the image extensions.
    if (!TxRecipePhoto::accepted(name)) {
        toast(this, QStringLiteral("只认图片(jpg / png / heic)"), ToastOptions{.error = true});
        co_return;
    }
    // `readPhoto` tests `m_reading` for itself, which covers a photo dropped while the picker was
    // open.
    auto reading = readPhoto(*path, name);
    co_await std::move(reading);
}

// Uploads the photo, has the repository turn its address into a draft and opens that in the form.
// Both texts are taken by value because they must last through the waits.
QCoro::Task<> TxRecipesPage::readPhoto(QString path, QString fileName)
{
    if (m_reading || !m_desk)
        co_return;
    QPointer<TxRecipesPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    // Set before the first wait, with nothing awaited since the test above, so a second photo is
    // turned away from here on.
    m_reading = true;
    zoneLook();
    try {
        auto uploading = TxRecipePhoto::upload(fileName, path);
        const QString address = co_await std::move(uploading);
        if (!self || !desk)
            co_return;
        auto asking = desk->repo().draftFromPhoto(address);
        const TxPhotoDraft read = co_await std::move(asking);
        if (!self || !desk)
            co_return;
        // Cleared before `redraw`, which draws the zone from this flag and would otherwise show
        // the spinner again.
        m_reading = false;
        // The draft replaces what was open, unsaved edits included: the user asked for it.
        m_form.open(read.draft, true, TxRecipePhoto::warningsOf(read));
        // `open` always writes a number of days, even when the photo gave none. Emptying the field
        // makes `blocker` hold the save until the user types one.
        if (read.missing.contains(QStringLiteral("days_max")))
            m_form.daysMax.clear();
        redraw();
        toast(this, QString(QStringLiteral("小栗读出 ") + QString::number(read.draft.items.size()) +
                            QStringLiteral(" 款药,逐项核对后保存")));
        co_return;
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
    if (!self)
        co_return;
    // Reached after a failure: the zone takes photos again, and the form still holds what was open
    // before.
    m_reading = false;
    zoneLook();
}

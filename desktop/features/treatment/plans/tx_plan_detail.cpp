// The plans page's detail area: the plan's header, the day line, the dose grid,
// its legend and the footer; rebuilt from the page state on every redraw.

#include "desktop/features/treatment/plans/tx_dose_grid.h"
#include "desktop/features/treatment/plans/tx_plan_dialogs.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Forces plain text, because names, notes and reasons are typed by people and QLabel would
// otherwise guess the format and could render a text with tags as markup.
QLabel *plain(const QString &text, qreal size, int weight, const QColor &color, bool wrap = true)
{
    QLabel *l = kit::text(text, size, weight, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

// The 18 × 18 sign of a legend entry.
class Sign : public QWidget {
public:
    enum Kind { check, circle, dot, maybe };
    explicit Sign(Kind kind) : m_kind(kind) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(9, 9);
        switch (m_kind) {
        case check:
            // The dose grid's done mark: the icon font's check.
            p.setFont(Glyphs::font(15));
            p.setPen(AT::emerald);
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(Glyph::check));
            break;
        case circle:
            p.setPen(QPen(AT::text, 1.4));
            // A radius of 7.5 plus half of the 1.4 pen reaches 8.2 from the centre at 9, that is
            // from 0.8 to 17.2, so the ring is not cut at the edge of the 18 px widget.
            p.drawEllipse(c, 7.5, 7.5);
            break;
        case dot:
            // Without a pen the dot is just the filled disc, 4 px across; an outline would make it
            // larger.
            p.setPen(Qt::NoPen);
            p.setBrush(AT::textFaint);
            p.drawEllipse(c, 2, 2);
            break;
        case maybe:
            txPaintDashed(p, QRectF(2, 2, 14, 14), AT::textFaint, 7);
            break;
        }
    }

private:
    Kind m_kind;
};

} // namespace

// Picks the first state that fits, and the order matters: nothing selected, a failed load, a load
// still under way, a plan that has not started, then the full view. The error is tested before the
// plan, so a failed load is shown even if an earlier plan is still held. Click handlers capture a
// guarded pointer instead of `this`, as they outlive this call.
QWidget *TxPlansPage::detail()
{
    QPointer<TxPlansPage> self(this);
    // Every state of the detail area stands on the surface colour, as the loaded plan does.
    const auto centred = [](QWidget *w) { return txOnSurface(w); };
    if (!m_selected) {
        QLabel *none = txLab(QStringLiteral("没有进行中的方案 · 在「房间」里给猫开药"), AT::textDim, 12);
        none->setObjectName(QStringLiteral("tx-plans-empty"));
        return centred(none);
    }
    if (m_planError) {
        // Copied so that a retry loads the plan whose load failed, not whatever is selected by
        // then.
        const qint64 id = *m_selected;
        return centred(txError(m_planError, [self, id] {
            if (self)
                async::detach(self->loadPlan(id));
        }));
    }
    // Selected, without an error and without a plan: the load has not delivered yet.
    if (!m_plan)
        return centred(new Spinner(22, 2));

    const TreatmentPlan &plan = *m_plan;
    // One value for the start check and the grid, so both judge the plan by the same day.
    const QDate day = today();
    auto *scroll = new QScrollArea;
    kit::scrollLook(scroll);
    scroll->setObjectName(QStringLiteral("tx-plan-detail"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(true);
    QPalette surface = scroll->palette();
    surface.setColor(QPalette::Window, AT::surface);
    scroll->setPalette(surface);
    // The viewport is left unfilled so that the surface colour, painted by the scroll area itself,
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(24, 18, 24, 24);
    v->setSpacing(12);
    v->addWidget(detailHead(plan));
    // Before its first day a plan shows just the header and the cats' names, without a day line,
    // grid or footer. The comparison is strict: a plan that starts on the 10th looks like this on
    // the 9th and gets the full view on the 10th.
    if (plan.startOn > day) {
        QStringList names;
        for (const TreatmentPlanCat &c : plan.cats)
            names.append(c.name);
        QLabel *who = plain(names.join(QStringLiteral("、")), 12, 400, AT::textDim);
        who->setObjectName(QStringLiteral("tx-plan-names"));
        v->addWidget(who);
        v->addStretch(1);
        scroll->setWidget(body);
        m_detailScroll = scroll;
        return scroll;
    }
    if (plan.extendAsk)
        v->addWidget(extendCard(plan));
    const QList<TreatmentPlanCat> regrow = plan.regrowCats();
    if (!regrow.isEmpty()) {
        QStringList names;
        for (const TreatmentPlanCat &c : regrow)
            names.append(c.name);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("tx-plan-regrow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(plain(names.join(QStringLiteral("、")) + QStringLiteral(" 体重变了 15% 以上,量该重算了"), 12.5,
                           400, AT::amber),
                     1);
        // Computes all regrown cats in one go, where the link in a cat's grid row does it for that
        // cat alone. The list is captured by value, as the local one is gone when the button is
        // pressed.
        QWidget *again = txBtn(QStringLiteral("重出小票"), TxBtnKind::outline, [self, regrow] {
            if (self)
                async::detach(self->recalc(regrow));
        });
        again->setObjectName(QStringLiteral("tx-plan-recalc"));
        h->addWidget(again);
        v->addWidget(row);
    }
    v->addWidget(dayLine(plan));

    // The grid keeps its own copy of the plan and of the day, so it does not follow later changes
    // of `m_plan`; it changes by being built anew in the next redraw.
    auto *grid = new TxDoseGrid(plan, day);
    grid->onCell = [self](const TreatmentPlanCat &cat, const TreatmentSlot &slot, TreatmentCell state) {
        if (self)
            async::detach(self->tapCell(cat, slot, state));
    };
    grid->onName = [self](const TreatmentPlanCat &cat) {
        if (self)
            async::detach(self->catDay(cat));
    };
    grid->onRegrow = [self](const TreatmentPlanCat &cat) {
        if (self)
            async::detach(self->recalc({cat}));
    };
    auto *gridScroll = new QScrollArea;
    kit::scrollLook(gridScroll);
    gridScroll->setObjectName(QStringLiteral("tx-grid-scroll"));
    gridScroll->setFrameShape(QFrame::NoFrame);
    // The grid keeps its own size instead of being squeezed to the width of the page, so a plan
    // with many dose numbers scrolls sideways inside this area while the page around it scrolls up
    // and down.
    gridScroll->setWidgetResizable(false);
    gridScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Has to come before the height is read: setWidget gives a widget that was never resized its
    // size hint.
    gridScroll->setWidget(grid);
    // Leaves room for the horizontal bar under the grid. The vertical bar is switched off here, so
    // a smaller height would hide the last row.
    gridScroll->setFixedHeight(grid->height() + kit::kScrollBarThickness + 2);
    gridScroll->setAutoFillBackground(false);
    gridScroll->viewport()->setAutoFillBackground(false);
    v->addWidget(gridScroll);
    v->addWidget(legend(plan));
    v->addWidget(txLab(QStringLiteral("点格子记这一只 · 点名字:今天跳过 / 备注 / 停药 · 已记的格子点开可撤销"), AT::textDim,
                       11.5));
    // An ended plan has no footer, so adding cats, extending and stopping cats are not offered for
    // it.
    if (!plan.isEnded())
        v->addWidget(foot(plan));
    v->addStretch(1);
    scroll->setWidget(body);
    m_detailScroll = scroll;
    // Read now and passed on by value, so a later change of the member does not alter where this
    // view is put back to.
    const int place = m_detailPlace;
    QPointer<QScrollArea> guard(scroll);
    // The new content has not been laid out yet, so the bar's range does not cover it and a value
    // set now would be clamped. The queued call runs once control is back in the event loop. The
    // scroll area is also its context object, so the call is dropped if another redraw deletes the
    // area first.
    QMetaObject::invokeMethod(
        scroll,
        [guard, place] {
            if (guard)
                guard->verticalScrollBar()->setValue(place);
        },
        Qt::QueuedConnection);
    return scroll;
}

// Builds the title, the line of facts and the buttons. The facts are gathered in a list and joined
// at the end, so an absent reason, person or pause leaves no stray separator.
QWidget *TxPlansPage::detailHead(const TreatmentPlan &plan)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    const TextStyle serif = AT::serifStyle(19, AT::text, 1.3);
    QLabel *title = kit::text(plan.title, serif.font, serif.color);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("tx-plan-title"));
    left->addWidget(title);
    QStringList facts{QString::number(plan.catTotal()) + QStringLiteral(" 只")};
    QString days = QString::number(plan.dosesTotal) + QStringLiteral(" 天");
    // The shorter minimum is named only when it differs from the total: 7 doses with a minimum of
    // 5 read "7 天(5 天必喂)", while a minimum of 7 or none at all reads "7 天".
    if (plan.daysMin && *plan.daysMin < plan.dosesTotal)
        days += QStringLiteral("(") + QString::number(*plan.daysMin) + QStringLiteral(" 天必喂)");
    facts.append(days);
    facts.append(QStringLiteral("每天 ") + QString::number(plan.timesPerDay) + QStringLiteral(" 次"));
    facts.append(TreatmentDates::md(plan.startOn) + QStringLiteral(" 开始"));
    if (plan.reason && !plan.reason->isEmpty())
        facts.append(*plan.reason);
    if (plan.assigneeName && !plan.assigneeName->isEmpty())
        facts.append(QStringLiteral("负责人 ") + *plan.assigneeName);
    if (plan.isPaused()) {
        QString paused = QStringLiteral("暂停中");
        // A pause without a resume day shows just "暂停中".
        if (plan.resumeOn)
            paused += QStringLiteral(" · ") + TreatmentDates::md(*plan.resumeOn) + QStringLiteral(" 继续");
        facts.append(paused);
    }
    // One line where the header has room; it wraps where it has not (a long reason, a pause with
    // its resume day), since a line cut at the buttons would hide the facts at its end.
    QLabel *line = plain(facts.join(QStringLiteral(" · ")), 12, 400, AT::textDim);
    line->setObjectName(QStringLiteral("tx-plan-facts"));
    left->addWidget(line);
    h->addLayout(left, 1);
    QPointer<TxPlansPage> self(this);
    // Vaccine plans get no print button, in line with the menu, which offers them no reissue
    // either.
    if (!plan.isVaccine()) {
        QWidget *printBtn = txBtn(
            m_printing ? QStringLiteral("正在打…") : QStringLiteral("打印小票"), TxBtnKind::ghost,
            m_printing ? TxTap()
                       : TxTap([self] {
                             if (self)
                                 async::detach(self->print());
                         }),
            QStringLiteral("Ctrl P"), 30);
        printBtn->setObjectName(QStringLiteral("tx-plan-print"));
        h->addWidget(printBtn, 0, Qt::AlignTop);
    }
    h->addWidget(moreButton(), 0, Qt::AlignTop);
    return row;
}

// Builds the button alone. The menu is made at each tap, so its entries follow the plan as it is
// then, for example whether it is paused by now.
QWidget *TxPlansPage::moreButton()
{
    QPointer<TxPlansPage> self(this);
    InteractiveSettings s;
    auto *holder = new QWidget;
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *dots = kit::text(QStringLiteral("···"), 12.5, 500, AT::text);
    dots->setAlignment(Qt::AlignCenter);
    dots->setFixedSize(36, 30);
    s.radius = 8;
    s.hoverFill = true;
    s.focusable = true;
    // The position is taken from the holder at the time of the tap, and a redraw may have deleted
    // the holder by then, so it is guarded apart from the page.
    QPointer<QWidget> anchor(holder);
    s.onTap = [self, anchor] {
        if (!self || !anchor)
            return;
        // Opens with its left edge at the holder's and its top at the holder's lower edge. popup()
        // returns at once, so the choice arrives through the actions' signals and not as a result
        // here.
        self->moreMenu()->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    };
    auto *tap = new Interactive(new kit::Box(dots, kit::BoxLook{QColor(), AT::hairline, 8, 1}, QMargins()), s);
    tap->setObjectName(QStringLiteral("tx-plan-more"));
    tap->setToolTip(QStringLiteral("更多"));
    h->addWidget(tap);
    holder->setObjectName(QStringLiteral("tx-plan-more-box"));
    return holder;
}

QMenu *TxPlansPage::moreMenu()
{
    QPointer<TxPlansPage> self(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tx-plan-menu"));
    // The menu's parent is the page, which lives on; without this attribute each opening would
    // leave another hidden menu behind until the page goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The look's palette (the system's light ground would carry the body-tone labels
    // in the dark look), entries 34 px high in 12.5 px, a divider of 8 px.
    menu->setPalette(AT::palette());
    menu->setFont(kit::uiFont(12.5));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 34px; padding: 0 16px 0 12px; }"
                                       "QMenu::item:selected { background: %1; }"
                                       "QMenu::separator { height: 8px; }")
                            .arg(AT::whiteA05.name(QColor::HexArgb)));
    for (const auto &[value, text] : moreEntries()) {
        if (value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(text);
        a->setData(value);
        // A copy for the handler, because the list of entries is a temporary that is gone once the
        // loop ends, well before an entry is chosen.
        const QString chosen = value;
        QObject::connect(a, &QAction::triggered, this, [self, chosen] {
            if (self)
                self->chooseMore(chosen);
        });
    }
    return menu;
}

// The question whether to go on once the minimum is reached, shown while `extendAsk` is set. Both
// buttons end in extend(), with false for stopping and true for going on.
QWidget *TxPlansPage::extendCard(const TreatmentPlan &plan)
{
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // With a minimum of 5 and a total of 7 the card asks "喂满 5 天了,还喂吗" and its button offers "喂满 7
    // 天". Without a minimum both name the total.
    const qint64 least = plan.daysMin.value_or(plan.dosesTotal);
    text->addWidget(plain(QStringLiteral("喂满 ") + QString::number(least) + QStringLiteral(" 天了,还喂吗"), 13, 600,
                          AT::text));
    // Trimming serves just the test, so a note of blanks adds no empty line; a real note is shown
    // as it was written.
    if (plan.note && !text::trim(*plan.note).isEmpty())
        text->addWidget(plain(*plan.note, 12, 400, AT::textDim));
    h->addLayout(text, 1);
    QPointer<TxPlansPage> self(this);
    QWidget *stop = txBtn(QStringLiteral("到此结束"), TxBtnKind::ghost, [self] {
        if (self)
            async::detach(self->extend(false));
    });
    stop->setObjectName(QStringLiteral("tx-extend-stop"));
    QWidget *go = txBtn(QStringLiteral("喂满 ") + QString::number(plan.dosesTotal) + QStringLiteral(" 天"),
                        TxBtnKind::primary, [self] {
                            if (self)
                                async::detach(self->extend(true));
                        });
    go->setObjectName(QStringLiteral("tx-extend-go"));
    h->addWidget(stop);
    h->addWidget(go);
    auto *box = new kit::Box(inner, kit::BoxLook{AT::panel, AT::hairline, 10, 1}, QMargins(14, 12, 14, 12));
    box->setObjectName(QStringLiteral("tx-extend-card"));
    return box;
}

// Says what there is to do today and offers the matching button. Today's slot comes first; the
// recent missed one counts only when today has none, so the two are never shown together. With
// neither, the line says so and has no button.
QWidget *TxPlansPage::dayLine(const TreatmentPlan &plan)
{
    const QDate day = today();
    const std::optional<TreatmentSlot> s = plan.todaySlot(day);
    const std::optional<TreatmentSlot> m = plan.recentMissed(day);
    const std::optional<TreatmentSlot> target = s ? s : m;
    QString text;
    if (s) {
        const TreatmentProgress pr = plan.progressOf(s->seq);
        // With dose number 3 and two of five cats recorded this reads "今天 第 3 天 · 已完成 2/5".
        text = QStringLiteral("今天 第 ") + QString::number(s->seq) + QStringLiteral(" 天 · 已完成 ") +
               QString::number(pr.done) + QStringLiteral("/") + QString::number(pr.total);
    } else if (m) {
        text = TreatmentDates::md(m->dueOn) + QStringLiteral(" 第 ") + QString::number(m->seq) +
               QStringLiteral(" 天没记");
    } else {
        text = QStringLiteral("今天没有要喂的");
    }
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tx-day-line"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *label = plain(text, 13, 400, AT::text);
    label->setObjectName(QStringLiteral("tx-day-text"));
    h->addWidget(label, 1);
    if (target) {
        // The button depends on someone still being pending at that dose number; when all are
        // recorded, a plain "已完成" takes its place, so completeAll is not started from here for
        // nothing.
        if (!plan.pendingAt(target->seq).isEmpty()) {
            QPointer<TxPlansPage> self(this);
            const qint64 seq = target->seq;
            // The target is the missed slot exactly when today has none. The flag goes to
            // completeAll, so its toast speaks of making up just as the button does.
            const bool makeUp = !s;
            QWidget *all = txBtn(s ? QStringLiteral("全部完成") : QStringLiteral("补记"), TxBtnKind::primary,
                                 [self, seq, makeUp] {
                                     if (self)
                                         async::detach(self->completeAll(seq, makeUp));
                                 });
            all->setObjectName(QStringLiteral("tx-all-done"));
            h->addWidget(all);
        } else {
            QLabel *done = plain(QStringLiteral("已完成"), 12.5, 500, AT::emerald, false);
            done->setObjectName(QStringLiteral("tx-day-done"));
            h->addWidget(done);
        }
    }
    return row;
}

// Explains the marks of the grid. The fourth entry appears only for plans with optional days, by
// the same test that adds the minimum to the header.
QWidget *TxPlansPage::legend(const TreatmentPlan &plan)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("tx-legend"));
    auto *flow = new FlowLayout(box, 14, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy = box->sizePolicy();
    // The entries wrap, so the height of the box depends on its width. The parent layout asks for
    // that height only if the size policy says so; otherwise a second line could be cut off.
    policy.setHeightForWidth(true);
    box->setSizePolicy(policy);
    auto item = [flow](Sign::Kind kind, const QString &label) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(new Sign(kind));
        QLabel *l = txLab(label, AT::textDim, 11.5);
        // The last entry carries a note typed by a person, so the label must not read it as
        // markup.
        l->setTextFormat(Qt::PlainText);
        h->addWidget(l);
        flow->addWidget(w);
    };
    item(Sign::check, QStringLiteral("已记"));
    item(Sign::circle, QStringLiteral("今天待点"));
    item(Sign::dot, QStringLiteral("未到"));
    if (plan.daysMin && *plan.daysMin < plan.dosesTotal) {
        QString note;
        // The recipe's note is preferred. The plan's own note is used when the plan has no recipe,
        // the desk does not find it or its note is blank; if both are blank, the entry is just
        // "看情况".
        if (plan.recipeId && m_desk) {
            if (const std::optional<TreatmentRecipe> r = m_desk->recipeById(*plan.recipeId))
                note = text::trim(r->note.value_or(QString()));
        }
        if (note.isEmpty())
            note = text::trim(plan.note.value_or(QString()));
        item(Sign::maybe, note.isEmpty() ? QStringLiteral("看情况") : QString(QStringLiteral("看情况：") + note));
    }
    return box;
}

// Builds the three buttons under the grid. Each opens its dialog through op(), which reloads the
// board only if the dialog returns a text.
QWidget *TxPlansPage::foot(const TreatmentPlan &plan)
{
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    // The parameter refers to the page's plan, which a reload can replace before a button is
    // pressed, so the handlers hold this copy.
    const TreatmentPlan copy = plan;
    QWidget *add = txBtn(QStringLiteral("加宠物"), TxBtnKind::ghost, [self, desk, copy] {
        if (self && desk)
            async::detach(self->op([copy, desk](QWidget *c) { return showTxAddCatsDialog(c, copy, desk->repo()); }));
    });
    add->setObjectName(QStringLiteral("tx-plan-add-cats"));
    // Plans with more than one day between doses speak of one more injection, daily ones of
    // extending: an interval of 21 gives "加一针", an interval of 1 gives "延长". Both open the same
    // dialog.
    QWidget *extendBtn = txBtn(plan.intervalDays > 1 ? QStringLiteral("加一针") : QStringLiteral("延长"),
                               TxBtnKind::ghost, [self, desk, copy] {
                                   if (self && desk)
                                       async::detach(self->op([copy, desk](QWidget *c) {
                                           return showTxExtendDialog(c, copy, desk->repo());
                                       }));
                               });
    extendBtn->setObjectName(QStringLiteral("tx-plan-extend"));
    // A cat without `toSeq` has no last dose number set, so there is still something to stop. When
    // every cat has one, or the plan has no cats, this stays false and the stop button below gets
    // an empty tap.
    bool anyIn = false;
    for (const TreatmentPlanCat &c : plan.cats)
        anyIn = anyIn || !c.toSeq;
    QWidget *stop = txBtn(QStringLiteral("停药"), TxBtnKind::ghost,
                          anyIn ? TxTap([self, desk, copy] {
                              if (self && desk)
                                  async::detach(self->op([copy, desk](QWidget *c) {
                                      return showTxStopCatsDialog(c, copy, desk->repo());
                                  }));
                          })
                                : TxTap());
    stop->setObjectName(QStringLiteral("tx-plan-stop-cats"));
    auto *row = txRow({add, extendBtn, stop}, 8);
    row->setObjectName(QStringLiteral("tx-plan-foot"));
    return row;
}

#include "desktop/features/home/home_cards.h"

#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/todo_complete.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/domain/finance/finance_period.h"

#include "desktop/app/backend/backend.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace home {

namespace {

// The one clock that due to-dos, the week, the ring and the finance month are worked out from, so
// the cards agree on which day it is.
QDateTime now()
{
    return Clock::instance().now();
}

// Installs a vertical layout on `w`, which must not have one yet. Margins and spacing are set
// explicitly because Qt would otherwise fill in the style's defaults.
QVBoxLayout *column(QWidget *w, int spacing = 0, QMargins m = {})
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

// One line cut with an ellipsis at the width it is given.
QLabel *elided(const QString &text, qreal px, int weight, const QColor &color)
{
    auto *l = new ElidedText(text, px, weight, color);
    // A small minimum lets a row squeeze the label until it elides; held to its full text width, a
    // long name would push the card wider.
    l->setMinimumWidth(10);
    return l;
}

// The monospaced counterpart of elided(), for times and other figures.
QLabel *monoElided(const QString &text, qreal px, const QColor &color, int weight = 400)
{
    auto *l = new ElidedText(text, px, weight, color);
    l->setFont(AT::monoStyle(color, px, weight).font);
    // The height is measured from the label's own metrics, so this has to come after setFont;
    // measured earlier it would belong to the previous font.
    l->setMinimumSize(10, l->fontMetrics().height());
    return l;
}

// For amounts of money: they shrink to fit instead of being elided, since a figure with its last
// digits cut off could be misread.
QLabel *shrinkMono(const QString &text, qreal px, const QColor &color, int weight, Qt::Alignment align)
{
    return new ShrinkText(text, AT::monoStyle(color, px, weight).font, color, align);
}

// The compact flag of the slot `w` sits in, else `fallback`.
bool compactAt(QWidget *w, bool fallback)
{
    // The walk starts at `w` itself and the nearest SlotFrame decides. A null `w`, or a widget not
    // yet placed inside a slot, falls through to the fallback.
    for (; w; w = w->parentWidget())
        if (auto *slot = qobject_cast<SlotFrame *>(w))
            return slot->compact();
    return fallback;
}

// Content that follows the dashboard's redraw.
LiveContent *live(HomeDashboard *d, std::function<QWidget *(LiveContent *)> build)
{
    // The build function is kept and run again on redraw, so whatever it captures must outlive the
    // call that made it: callers capture lists and JSON by value and the dashboard by QPointer.
    auto *c = new LiveContent(std::move(build));
    d->follow(c);
    return c;
}

} // namespace

QString glyph(char32_t cp)
{
    return Glyphs::text(cp);
}

QWidget *glyphLabel(char32_t cp, qreal px, const QColor &color)
{
    return Glyphs::label(Glyphs::text(cp), px, color);
}

// A label that scales its text down to the width it gets. AlignBottom is added to the caller's
// horizontal alignment so that shrunken text stays at the bottom edge, level with the figure
// beside it.
ShrinkText::ShrinkText(const QString &text, const QFont &font, const QColor &color, Qt::Alignment align)
{
    setText(text);
    setFont(font);
    kit::setColor(this, color);
    setAlignment(align | Qt::AlignBottom);
}

// Only the width may be squeezed, down to 10 px; the height stays that of the unshrunk text, so a
// row does not change height as its figure shrinks.
QSize ShrinkText::minimumSizeHint() const
{
    return QSize(10, sizeHint().height());
}

// The factor that makes the text fit, never above 1, so short text is not enlarged. Text needing
// 200 px in a width of 150 gives 0.75; empty text needs 0 and gives 1, which also avoids dividing
// by zero.
qreal ShrinkText::scale() const
{
    const qreal need = fontMetrics().horizontalAdvance(text());
    return need <= width() || need <= 0 ? 1.0 : width() / need;
}

void ShrinkText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    const qreal k = scale();
    // The painter is scaled, so the rectangle below is divided by the same factor to cover the
    // whole widget again. At 0.75 a widget 150 wide becomes a rectangle 200 wide, just what the
    // text needs, and the alignment still refers to the widget's real edges.
    p.scale(k, k);
    p.setFont(font());
    p.drawText(QRectF(0, 0, width() / k, height() / k), int(alignment()), text());
}

// The common frame of the week, ring, finance, weight and panel cards. The result is the outer
// frame, while callers put their object names on the content inside it, so a lookup by name finds
// the inner widget.
QWidget *card(QWidget *content, std::function<void()> onTap, QMargins padding)
{
    kit::BoxLook look;
    look.radius = 24;
    look.fill = kit::withAlpha(AT::surface, 0.4);
    look.outline = AT::whiteA05;
    auto *box = new kit::Box(content, look, padding);
    // Without an action the plain box is returned, so the card does not present itself as
    // clickable.
    if (!onTap)
        return box;
    auto *tap = new Clickable(box, std::move(onTap));
    return tap;
}

// The round arrow button in a card's header that opens `viewId`. The radius of 13 is half of the
// 26 px side, which makes the square a circle.
QWidget *jump(const QString &viewId)
{
    auto *circle = new kit::Box(glyphLabel(icon::arrow, 14, AT::textMut),
                                kit::BoxLook{.fill = AT::whiteA05, .outline = AT::whiteA08, .radius = 13});
    circle->setFixedSize(26, 26);
    // The id is captured by value because the tap comes long after this function has returned. The
    // wrapper is fixed to the circle's size below, so the area that reacts matches what is drawn.
    auto *tap = new Interactive(circle, InteractiveSettings{.onTap = [viewId] { goView(viewId); }, .radius = 13});
    tap->setObjectName(QStringLiteral("home-jump-") + viewId);
    tap->setFixedSize(26, 26);
    return tap;
}

// What a card shows until its data arrives. The radius of 24 is that of the card frame, and the
// minimum height keeps the card from collapsing while it loads.
QWidget *placeholderBlock(qreal height)
{
    auto *s = new Skeleton(std::nullopt, height, 24);
    s->setMinimumHeight(int(height));
    return s;
}

// A round button 36 px across; `prime` gives it the highlighted colours. Passing an empty `onTap`
// is how a caller asks for the disabled form.
QWidget *rbtn(char32_t ic, const QString &tip, std::function<void()> onTap, bool prime)
{
    // Without an action the whole circle is drawn at 35 % and a tap does nothing.
    const qreal a = onTap ? 1.0 : 0.35;
    // Multiplies the colour's own alpha instead of replacing it, so translucent colours keep their
    // relation to solid ones. The prime outline at 0.35 becomes about 0.12 on a dimmed button,
    // while the solid glyph goes to 0.35.
    const auto faded = [a](QColor c) { return kit::withAlpha(c, c.alphaF() * a); };
    kit::BoxLook look;
    look.radius = 18;
    look.fill = faded(prime ? AT::selectWash : AT::whiteA05);
    look.outline = faded(prime ? kit::withAlpha(AT::primary, 0.35) : AT::whiteA08);
    auto *circle = new kit::Box(glyphLabel(ic, 15, faded(prime ? QColor(0x04, 0x12, 0x0C) : AT::zinc300)), look);
    circle->setFixedSize(36, 36);
    QWidget *out = circle;
    // The dimmed form stays a bare box with no handler and is marked by a property instead. The
    // size and tooltip are set on whichever widget results, so a disabled button can still say
    // what it is for.
    if (onTap)
        out = new Interactive(circle, InteractiveSettings{.onTap = std::move(onTap), .radius = 18});
    else
        out->setProperty("homeDimmed", true);
    out->setFixedSize(36, 36);
    out->setToolTip(kit::plainToolTip(tip));
    return out;
}

// ---- to-do card ----

namespace {

// One to-do with two separate targets: the circle at the right completes it, and the rest of the
// row opens the view it belongs to.
QWidget *todoRow(HomeDashboard *d, const TodoItem &todo)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(6, 4, 6, 4);
    h->setSpacing(10);
    auto *iconBox = new kit::Box(glyphLabel(icon::bell, 14, AT::accent),
                                 kit::BoxLook{.fill = AT::whiteA05, .radius = 10});
    iconBox->setFixedSize(30, 30);
    h->addWidget(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    texts->addWidget(elided(todo.name, 12, 500, AT::text));
    // The second line is left out when there is no detail. The stretches above and below then
    // centre the name alone, where an empty label would push it upwards.
    const QString detail = todoDetailLine(todo);
    if (!detail.isEmpty())
        texts->addWidget(monoElided(detail, 10, AT::textDim));
    texts->addStretch(1);
    h->addLayout(texts, 1);

    auto *check = new kit::Box(glyphLabel(icon::check, 13, AT::textMut),
                               kit::BoxLook{.outline = AT::whiteA15, .radius = 12, .outlineWidth = 1.5});
    check->setFixedSize(24, 24);
    // The handler may run, or resume after a wait, when the dashboard is already gone. The
    // QPointer turns null then, where a raw pointer would dangle.
    QPointer<HomeDashboard> dash(d);
    auto *done = new Interactive(check, InteractiveSettings{.onTap =
                                                                [dash, todo] {
                                                                    if (!dash)
                                                                        return;
                                                                    // The coroutine lambda captures nothing and takes
                                                                    // its data as parameters. Parameters are copied into
                                                                    // the coroutine's frame and survive suspension;
                                                                    // captures would live in the temporary lambda
                                                                    // object, which is gone once this statement ends.
                                                                    async::detach([](QPointer<HomeDashboard> dash,
                                                                                     TodoItem todo) -> QCoro::Task<> {
                                                                        // A completion tells every view,
                                                                        // these cards too: reload if not.
                                                                        const int before = dash->todoReloads();
                                                                        // The counter has to be read before the completion
                                                                        // starts. If it was 4 and the completion's own
                                                                        // broadcast makes it 5, nothing more is needed; if
                                                                        // it is still 4 afterwards, the reload below is.
                                                                        // Read later, the broadcast would go unnoticed and
                                                                        // the list would load twice.
                                                                        auto completing = completeTodo(dash, todo);
                                                                        const bool changed =
                                                                            co_await std::move(completing);
                                                                        // The dashboard can be destroyed while the coroutine
                                                                        // is suspended, so the pointer is tested again here,
                                                                        // ahead of the call that uses it. An unchanged to-do
                                                                        // causes no reload.
                                                                        if (changed && dash &&
                                                                            dash->todoReloads() == before)
                                                                            dash->reloadTodos();
                                                                    }(dash, todo));
                                                                },
                                                            .radius = 12});
    done->setObjectName(QStringLiteral("home-todo-done-") + todo.id);
    done->setFixedSize(24, 24);
    h->addWidget(done);

    // Worked out once while building. A to-do linked to a plan opens the treatment view on that
    // plan; one without a link opens the reminder list.
    const std::optional<qint64> plan = todoLinkedPlan(todo);
    auto *tap = new Interactive(row, InteractiveSettings{.onTap =
                                                             [plan] {
                                                                 // `t` is the current time in milliseconds times
                                                                 // 1000, so taps on the same row at different
                                                                 // milliseconds pass different parameters although
                                                                 // the plan is the same.
                                                                 if (plan)
                                                                     goView(QStringLiteral("treatment"),
                                                                            ViewParams{{"plan", *plan},
                                                                                       {"t", QDateTime::currentMSecsSinceEpoch() * 1000}});
                                                                 else
                                                                     goView(QStringLiteral("reminder"));
                                                             },
                                                         .hoverFill = true,
                                                         .radius = 12});
    tap->setObjectName(QStringLiteral("home-todo-") + todo.id);
    return tap;
}

} // namespace

namespace {
QWidget *todoContent(HomeDashboard *d, const QList<TodoItem> &todos);
} // namespace

QWidget *todoCard(HomeDashboard *d)
{
    // The loaded list is captured by value in the builder, so a redraw works out the due to-dos
    // again from the same list without another request.
    auto *box = new AsyncBox<QList<TodoItem>>(
        {.loader = [d] { return d->todos(); },
         .builder = [d](QWidget *, const QList<TodoItem> &todos) -> QWidget * {
             // Which to-dos are due moves only with the day: past Beijing's midnight the redraw
             // brings in the new day's, as the ring and the week do, and never stamps the seal again.
             auto *c = new LiveContent([d, todos](LiveContent *) -> QWidget * { return todoContent(d, todos); },
                                       nullptr, [] { return CalendarDate::beijingDay(now()).toString(Qt::ISODate); });
             // Registered by hand because live() takes only a build function and has no place for
             // the day key given above.
             d->follow(c);
             return c;
         },
         .placeholder = [](QWidget *) { return placeholderBlock(220); }});
    box->setObjectName(QStringLiteral("home-todo-card"));
    // card() fixes its fill at 0.4 alpha. This card is more opaque, 0.75 in the dark theme and 0.9
    // in the light one, so it sets up its own box with the same radius and outline.
    kit::BoxLook look;
    look.radius = 24;
    look.fill = kit::withAlpha(AT::surface, AT::isDark() ? 0.75 : 0.9);
    look.outline = AT::whiteA05;
    return new kit::Box(box, look, QMargins(16, 16, 16, 8));
}

namespace {

// Builds the header and then either the rows or the empty state. It depends on the current time
// through dueTodos, so it has to run again when the day changes.
QWidget *todoContent(HomeDashboard *d, const QList<TodoItem> &todos)
{
    auto *content = new QWidget;
    auto *v = column(content, 4);
    // The to-dos due today or overdue: the header counts them all, the rows show six.
    const QList<TodoItem> due = dueTodos(todos, now());
    // mid() stops at the end of the list, so four due to-dos give four rows. With nine, the header
    // says 9 while the rows stop at six.
    const QList<TodoItem> shown = due.mid(0, 6);
    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(QStringLiteral("今日待办"), 13, 600, AT::text));
    head->addStretch(1);
    auto *count = kit::monoText(QString::number(due.size()) + QStringLiteral(" 项待处理"), 11, AT::accent);
    count->setObjectName(QStringLiteral("home-todo-count"));
    head->addWidget(count);
    v->addLayout(head);
    if (shown.isEmpty()) {
        // The seal has to float over the scroll area, so both become children of this holder: the
        // scroll area through the layout, the seal by parent only.
        auto *holder = new QWidget;
        auto *hl = column(holder);
        auto *empty = new EmptyState(EmptyStateSettings{.rilo = Rilo::clear(),
                                                        .title = QStringLiteral("今天的事都做完了"),
                                                        .body = QStringLiteral("明天的提醒会在早上 8:00 送到。"),
                                                        .compact = false,
                                                        .padding = QMargins(8, 8, 8, 8)});
        empty->setObjectName(QStringLiteral("home-todo-empty"));
        // Centred in the card; a card lower than the block scrolls it.
        auto *inner = new QWidget;
        auto *il = column(inner);
        il->addStretch(1);
        il->addWidget(empty, 0, Qt::AlignHCenter);
        il->addStretch(1);
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("home-todo-empty-scroll"));
        scroll->setWidget(inner);
        hl->addWidget(scroll, 1);
        // No layout manages the seal. Its position comes only from the filter below, which sets it
        // on each resize of the holder.
        auto *seal = new SealStamp(40, QStringLiteral("assets/rilo/seals/done.png"), 220, holder);
        seal->setObjectName(QStringLiteral("home-todo-seal"));
        // Keeps the seal in the holder's top right corner. A holder 300 wide and a seal 40 wide
        // give x = 300 - 40 - 8 = 252 and y = 4.
        struct Pin : QObject {
            QWidget *seal;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Resize) {
                    auto *w = static_cast<QWidget *>(o);
                    seal->move(w->width() - seal->width() - 8, 4);
                    // Lifts the seal above its siblings, so the scroll area does not cover it.
                    seal->raise();
                }
                // The filter only watches: returning true would swallow the event before the
                // holder could handle it.
                return false;
            }
        };
        auto *pin = new Pin;
        pin->seal = seal;
        // Filter and seal are both children of the holder and are destroyed with it, which is why
        // the filter can keep a plain pointer. When the content is rebuilt, nothing has to be
        // removed by hand.
        pin->setParent(holder);
        holder->installEventFilter(pin);
        v->addWidget(holder, 1);
    } else {
        // Equal stretch factors spread the rows over the height of the card, so a few to-dos fill
        // it instead of gathering at the top.
        for (const TodoItem &t : shown)
            v->addWidget(todoRow(d, t), 1);
    }
    return content;
}

} // namespace

// ---- week card ----

namespace {

// One day of the week card: weekday, day of the month and up to three to-dos as chips. `today`
// selects the highlighted colours and also the object name, so that column can be found by name.
QWidget *dayCol(const QString &label, const QDate &date, const QList<TodoItem> &todos, bool today)
{
    auto *col = new QWidget;
    auto *v = column(col, 0, QMargins(4, 8, 4, 6));
    auto *l = kit::text(label, 10, 500, today ? AT::accent : AT::textDim);
    l->setAlignment(Qt::AlignHCenter);
    v->addWidget(l);
    v->addSpacing(2);
    auto *n = kit::monoText(QString::number(date.day()), 12, today ? AT::accent : AT::textBody, 600);
    n->setAlignment(Qt::AlignHCenter);
    v->addWidget(n);
    v->addSpacing(6);
    // The list is cut at three chips and the rest becomes a number: five to-dos give three chips
    // and "+2", exactly three give no extra line.
    for (qsizetype i = 0; i < todos.size() && i < 3; ++i) {
        const TodoItem &t = todos.at(i);
        auto *name = elided(t.name, 10, 500, today ? AT::text : AT::textMut);
        auto *chip = new kit::Box(name, kit::BoxLook{.fill = today ? AT::whiteA10 : AT::whiteA05, .radius = 10},
                                  QMargins(6, 3, 6, 3));
        // The chip elides its name, so the tooltip carries it in full together with the time,
        // which the chip does not show.
        chip->setToolTip(kit::plainToolTip(t.name + QStringLiteral(" · ") + hm(t.eventTime)));
        chip->setObjectName(QStringLiteral("home-week-chip"));
        v->addWidget(chip);
        v->addSpacing(4);
    }
    if (todos.size() > 3) {
        auto *more = kit::monoText(QStringLiteral("+") + QString::number(todos.size() - 3), 10, AT::textFaint);
        more->setObjectName(QStringLiteral("home-week-more"));
        v->addWidget(more);
    }
    // Takes up the spare height, so the chips of every column start at the same level however many
    // each has.
    v->addStretch(1);
    kit::BoxLook look;
    look.radius = 16;
    look.fill = today ? AT::selectWash : AT::whiteA03;
    look.outline = today ? kit::withAlpha(AT::primary, 0.35) : AT::whiteA05;
    auto *box = new kit::Box(col, look);
    box->setObjectName(today ? QStringLiteral("home-week-today") : QStringLiteral("home-week-day"));
    return box;
}

} // namespace

// Shows the current week from the same to-do list as the to-do card. The content is built through
// live(), so a redraw can move on to another day or week without a new request.
QWidget *weekCard(HomeDashboard *d)
{
    auto *box = new AsyncBox<QList<TodoItem>>(
        {.loader = [d] { return d->todos(); },
         .builder = [d](QWidget *, const QList<TodoItem> &todos) -> QWidget * {
             return live(d, [todos](LiveContent *) -> QWidget * {
                 // The day is read inside the build function, not captured from outside, so a
                 // redraw after Beijing's midnight moves the highlight. Dates and buckets below
                 // both derive from this one value and cannot disagree.
                 const QDate today = CalendarDate::beijingDay(now());
                 const QList<QDate> days = weekDays(today);
                 const auto buckets = weekBuckets(todos, today);
                 auto *content = new QWidget;
                 auto *v = column(content);
                 auto *head = new QHBoxLayout;
                 head->setSpacing(8);
                 head->addWidget(cardLabel(QStringLiteral("本周日程")));
                 auto *range = kit::monoText(md(days.first()) + QStringLiteral(" → ") + md(days.last()), 11,
                                             AT::textFaint);
                 range->setObjectName(QStringLiteral("home-week-range"));
                 head->addWidget(range);
                 head->addStretch(1);
                 head->addWidget(jump(QStringLiteral("calendar")));
                 v->addLayout(head);
                 v->addSpacing(12);
                 auto *row = new QHBoxLayout;
                 row->setSpacing(6);
                 // Labels, dates and buckets are parallel lists of seven: index i must mean the
                 // same weekday in all three. The stretch of 1 keeps the columns equally wide.
                 for (int i = 0; i < 7; ++i)
                     row->addWidget(dayCol(kWeekdayLabels.at(i), days.at(i), buckets.at(i), days.at(i) == today), 1);
                 v->addLayout(row, 1);
                 return content;
             });
         },
         .placeholder = [](QWidget *) { return placeholderBlock(180); }});
    box->setObjectName(QStringLiteral("home-week-card"));
    return card(box, {}, QMargins(20, 16, 20, 12));
}

// ---- ring card ----

QWidget *ringCard(HomeDashboard *d, bool compactAtBuild)
{
    // Shows how far today's to-dos have come: passed out of total in the header, and the countdown
    // to the next one inside the ring. Only the list is loaded; everything else is worked out at
    // each redraw.
    auto *box = new AsyncBox<QList<TodoItem>>(
        {.loader = [d] { return d->todos(); },
         .builder = [d, compactAtBuild](QWidget *box, const QList<TodoItem> &todos) -> QWidget * {
             QPointer<HomeDashboard> dash(d);
             // Asks the slot the box sits in at the moment the data arrives; the value given when
             // the card was created is used only if no slot is found above it.
             const bool compactNow = compactAt(box, compactAtBuild);
             return live(d, [todos, compactNow, dash](LiveContent *self) -> QWidget * {
                 // Asked again on every rebuild, with the value from load time as the fallback, so
                 // the layout can change size without reloading.
                 const bool compact = self->compactOr(compactNow);
                 // Computed with the current time inside the build function. Captured from
                 // outside, the countdown and the progress would stand still between loads.
                 const RingState r = ringState(todos, now());
                 const qreal radius = compact ? 52 : 66;
                 auto *content = new QWidget;
                 auto *v = column(content);
                 auto *head = new QHBoxLayout;
                 head->setSpacing(8);
                 head->addWidget(cardLabel(QStringLiteral("今日日程")));
                 auto *count = kit::monoText(QString::number(r.passed) + QStringLiteral("/") +
                                                 QString::number(r.today.size()),
                                             11, AT::textFaint);
                 count->setObjectName(QStringLiteral("home-ring-count"));
                 head->addWidget(count);
                 head->addStretch(1);
                 head->addWidget(jump(QStringLiteral("calendar")));
                 v->addLayout(head);
                 v->addStretch(1);

                 // The side is the diameter plus 14 px: 2 * 66 + 14 = 146 at full size and 2 * 52
                 // + 14 = 118 when compact.
                 auto *ring = new RingPainter(r.progress, 2 * radius + 14);
                 ring->setObjectName(QStringLiteral("home-ring"));
                 // The layout sits on the ring widget itself, so the labels are its children and
                 // appear on top of what it paints. The stretches at both ends keep them in the
                 // middle.
                 auto *inside = column(ring, 0);
                 inside->addStretch(1);
                 auto *countdown = kit::monoText(r.countdown, compact ? 20 : 26, AT::text, 500);
                 countdown->setObjectName(QStringLiteral("home-ring-countdown"));
                 countdown->setAlignment(Qt::AlignHCenter);
                 inside->addWidget(countdown);
                 inside->addSpacing(2);
                 // Without a next item the line says why: nothing today, or all of today's passed.
                 auto *line = kit::text(r.next              ? QStringLiteral("距下一项 · ") + hm(r.next->eventTime)
                                        : r.today.isEmpty() ? QStringLiteral("今日无待办日程")
                                                            : QStringLiteral("今日日程已全部到点"),
                                        10, 400, AT::textDim);
                 line->setObjectName(QStringLiteral("home-ring-next"));
                 line->setAlignment(Qt::AlignHCenter);
                 inside->addWidget(line);
                 // The name needs both room and a next item, so a compact ring leaves it out.
                 if (!compact && r.next) {
                     inside->addSpacing(1);
                     auto *name = elided(r.next->name, 11, 600, AT::accent);
                     name->setAlignment(Qt::AlignHCenter);
                     // Keeps the name inside the circle: 1.7 * 66 gives 112 px, against a diameter
                     // of 132. A longer name is elided.
                     name->setMaximumWidth(int(1.7 * radius));
                     name->setObjectName(QStringLiteral("home-ring-name"));
                     inside->addWidget(name, 0, Qt::AlignHCenter);
                 }
                 inside->addStretch(1);
                 v->addWidget(ring, 0, Qt::AlignHCenter);
                 v->addStretch(1);
                 if (!compact) {
                     auto *buttons = new QHBoxLayout;
                     buttons->setSpacing(8);
                     buttons->addStretch(1);
                     buttons->addWidget(rbtn(icon::calendar, QStringLiteral("打开日历"),
                                             [] { goView(QStringLiteral("calendar")); }));
                     // Stays empty when nothing is left today, and rbtn then draws the button
                     // dimmed and without a handler.
                     std::function<void()> completeNext;
                     if (r.next) {
                         // Copied out because `r` belongs to this build run and is gone by the
                         // time the button is tapped. The button completes the item that was next
                         // when the ring was last drawn.
                         const TodoItem next = *r.next;
                         completeNext = [dash, next] {
                             if (!dash)
                                 return;
                             // Same sequence as the check circle of a to-do row: state passed as
                             // parameters, counter read first, pointer tested again after the
                             // wait, and a reload only if the completion did not already cause
                             // one.
                             async::detach([](QPointer<HomeDashboard> dash, TodoItem todo) -> QCoro::Task<> {
                                 const int before = dash->todoReloads();
                                 auto completing = completeTodo(dash, todo);
                                 const bool changed = co_await std::move(completing);
                                 if (changed && dash && dash->todoReloads() == before)
                                     dash->reloadTodos();
                             }(dash, next));
                         };
                     }
                     auto *nextBtn = rbtn(icon::check, QStringLiteral("完成下一项"), completeNext, true);
                     nextBtn->setObjectName(QStringLiteral("home-ring-complete"));
                     buttons->addWidget(nextBtn);
                     buttons->addWidget(rbtn(icon::plus, QStringLiteral("新增提醒"),
                                             [] { goView(QStringLiteral("reminder")); }));
                     buttons->addStretch(1);
                     v->addLayout(buttons);
                 }
                 return content;
             });
         },
         .placeholder = [](QWidget *) { return placeholderBlock(160); }});
    box->setObjectName(QStringLiteral("home-ring-card"));
    return card(box);
}

// ---- finance card ----

namespace {

// Draws one bar per month with its label underneath. Shares are expected as fractions of the
// tallest bar, and the last entry is drawn highlighted, so the list must run from oldest to newest
// for that to be the latest month.
class BarChart : public QWidget {
public:
    struct Bar {
        QString label;
        qreal share;
    };
    BarChart(QList<Bar> bars, qreal height) : m_bars(std::move(bars))
    {
        setFixedHeight(int(height));
        setObjectName(QStringLiteral("home-fin-bars"));
    }
    const QList<Bar> &bars() const { return m_bars; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Besides showing a message, the early return guarantees at least one bar, so the division
        // by the number of bars below cannot be by zero.
        if (m_bars.isEmpty()) {
            p.setPen(AT::textFaint);
            p.setFont(kit::uiFont(12));
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("暂无流水"));
            return;
        }
        const QFont mono = [] {
            QFont f;
            f.setFamilies(AT::monoFamilies());
            f.setPixelSize(10);
            return f;
        }();
        p.setFont(mono);
        const qreal labelH = 14, gap = 8;
        // The gaps lie only between columns. Six bars in 340 px give (340 - 5 * 8) / 6 = 50 px
        // each; the bar is capped at 30 and centred, leaving 10 px at either side.
        const qreal colW = (width() - gap * (m_bars.size() - 1)) / m_bars.size();
        const qreal avail = height() - labelH - 4;
        for (int i = 0; i < m_bars.size(); ++i) {
            const bool last = i == m_bars.size() - 1;
            const qreal x = i * (colW + gap);
            const qreal bw = std::min<qreal>(30, colW);
            // The lower limit keeps a month without income visible as a stub. In a chart 88 high,
            // 88 - 14 - 4 = 70 px are available: a share of 0.5 gives 35 px and a share of 0 gives
            // 3.5.
            const qreal bh = std::clamp(m_bars.at(i).share, 0.05, 1.0) * avail;
            p.setPen(Qt::NoPen);
            p.setBrush(last ? AT::text : AT::whiteA15);
            // Counting the top edge up from `avail` stands all bars on one baseline, 4 px above
            // the strip of labels.
            p.drawRoundedRect(QRectF(x + (colW - bw) / 2, avail - bh, bw, bh), 6, 6);
            p.setPen(last ? AT::accent : AT::textFaint);
            p.drawText(QRectF(x, height() - labelH, colW, labelH), Qt::AlignCenter,
                       m_bars.at(i).label + QStringLiteral("月"));
        }
    }

private:
    QList<Bar> m_bars;
};

// The amount at the left and the income and expense at the right, aligned at the bottom. Each
// takes its own width when both fit; short of room the side column keeps at most half, and the
// figures that do not fit shrink (ShrinkText).
class FigureRow : public QWidget {
public:
    // Makes both widgets its children and so takes ownership. There is no layout object:
    // resizeEvent places them, and the fixed vertical policy holds the row at the height of the
    // taller one.
    FigureRow(QWidget *left, QWidget *right) : m_left(left), m_right(right)
    {
        left->setParent(this);
        right->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QSize l = m_left->sizeHint(), r = m_right->sizeHint();
        return QSize(l.width() + kGap + r.width(), std::max(l.height(), r.height()));
    }
    // The width may fall far below the sum of both figures, so the row can be squeezed at all and
    // leave the shrinking to its labels. The height is not given up.
    QSize minimumSizeHint() const override { return QSize(20 + kGap, sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int room = std::max(0, width() - kGap);
        const int need = m_right->sizeHint().width();
        // The right side gets what it needs, up to half the room or whatever the left leaves free,
        // if that is more. With 300 px of room, 120 left and 140 right both fit, and the left
        // takes the remaining 160. With 220 and 180 each gets 150 and both shrink; with 100 and
        // 250 the right gets 200.
        const int right = std::min(need, std::max(room / 2, room - m_left->sizeHint().width()));
        const int lh = m_left->sizeHint().height(), rh = m_right->sizeHint().height();
        // Offsetting each widget by its own height lines up the bottom edges, so the large amount
        // and the smaller text beside it end level.
        m_left->setGeometry(0, height() - lh, room - right, lh);
        m_right->setGeometry(width() - right, height() - rh, right, rh);
    }

private:
    static constexpr int kGap = 8;
    QWidget *m_left;
    QWidget *m_right;
};

} // namespace

QWidget *finCard(HomeDashboard *d, bool compactAtBuild)
{
    // Taken for the handler of the bookkeeping button, which can outlive the dashboard while its
    // dialog is open.
    QPointer<HomeDashboard> dash(d);
    auto *box = new AsyncBox<QJsonObject>(
        {.loader =
             [] {
                 // "本月净收入": the figures of this month, from its first to its last millisecond.
                 const QDateTime at = now();
                 // The moment is read once and serves as both anchor and current time, so the two
                 // cannot fall on different sides of a month's end.
                 const finance::PeriodRange month =
                     finance::periodRange(finance::Period{.mode = finance::kMonth, .anchor = at}, at);
                 return Backend::obj(QStringLiteral("/api/admin/accounting/statistics"),
                                     QJsonObject{{QStringLiteral("start_date"), month.startMs()},
                                                 {QStringLiteral("end_date"), month.endMs()}});
             },
         .builder = [d, dash, compactAtBuild](QWidget *box, const QJsonObject &stats) -> QWidget * {
             const bool compactNow = compactAt(box, compactAtBuild);
             return live(d, [stats, dash, compactNow](LiveContent *self) -> QWidget * {
                 const bool compact = self->compactOr(compactNow);
                 const double net = numberOf(stats.value(QStringLiteral("net_income")));
                 // The last six months, taken at once (removing from the front moved the whole rest each time).
                 const QJsonArray all = stats.value(QStringLiteral("monthly_trend")).toArray();
                 QJsonArray trend;
                 // The start is held at 0 for short lists. Fourteen entries start at index 8 and
                 // give 8 to 13; four entries would start at -2 and are all taken instead. The
                 // order is kept, so the newest month stays last for the chart.
                 for (qsizetype i = std::max<qsizetype>(0, all.size() - 6); i < all.size(); ++i)
                     trend.append(all.at(i));
                 // Starting at 1 instead of 0 keeps the division below valid when no month has any
                 // income. Incomes of 5000 and 20000 give a scale of 20000 and shares of 0.25 and
                 // 1.
                 double scale = 1;
                 for (const QJsonValue &m : trend)
                     scale = std::max(scale, numberOf(m.toObject().value(QStringLiteral("total_income"))));
                 QList<BarChart::Bar> bars;
                 for (const QJsonValue &m : trend) {
                     const QJsonObject month = m.toObject();
                     const QJsonValue label = month.value(QStringLiteral("month"));
                     // The month may come as a number or as a string. toString() returns an empty
                     // string for a JSON number, so numbers are converted separately: 7 becomes
                     // "7", and the chart adds the month sign.
                     bars << BarChart::Bar{label.isDouble() ? QString::number(label.toDouble()) : label.toString(),
                                           numberOf(month.value(QStringLiteral("total_income"))) / scale};
                 }

                 auto *content = new QWidget;
                 auto *v = column(content);
                 auto *head = new QHBoxLayout;
                 head->addWidget(cardLabel(QStringLiteral("财务概览")));
                 head->addStretch(1);
                 // The bookkeeping dialog is the finance area's: no pill until it is installed.
                 if (!compact && FinanceHooks::instance().recordDialog) {
                     auto *pill = new QWidget;
                     auto *ph = new QHBoxLayout(pill);
                     ph->setContentsMargins(10, 4, 12, 4);
                     ph->setSpacing(4);
                     ph->addWidget(glyphLabel(icon::plus, 12, AT::accent));
                     ph->addWidget(kit::text(QStringLiteral("记一笔"), 11, 500, AT::accent));
                     auto *boxed = new kit::Box(pill, kit::BoxLook{.fill = AT::whiteA05, .outline = AT::whiteA08,
                                                                   .radius = 13});
                     auto *mini = new Interactive(
                         boxed, InteractiveSettings{.onTap =
                                                        [dash] {
                                                            if (!dash)
                                                                return;
                                                            // As with completing a to-do, the pointer goes in as
                                                            // a parameter so that it is kept in the coroutine's
                                                            // frame while the dialog is open.
                                                            async::detach(
                                                                [](QPointer<HomeDashboard> dash) -> QCoro::Task<> {
                                                                    // A save tells every view, this card
                                                                    // included: reload only if that did not.
                                                                    const int before = dash->financeReloads();
                                                                    auto showing = showRecordDialog(dash);
                                                                    const bool saved = co_await std::move(showing);
                                                                    // The dialog can stay open for any length of time,
                                                                    // so the dashboard is checked again before use. A
                                                                    // cancelled dialog leaves `saved` false and nothing
                                                                    // is reloaded.
                                                                    if (saved && dash && dash->financeReloads() == before)
                                                                        dash->reloadFinance();
                                                                }(dash));
                                                        },
                                                    .radius = 13});
                     mini->setObjectName(QStringLiteral("home-fin-add"));
                     head->addWidget(mini);
                     head->addSpacing(8);
                 }
                 head->addWidget(jump(QStringLiteral("finance")));
                 v->addLayout(head);
                 v->addSpacing(compact ? 8 : 12);
                 auto *amount = shrinkMono(figure::wholeYuan(net), compact ? 24 : 32, AT::text, 600,
                                           Qt::AlignLeft);
                 amount->setObjectName(QStringLiteral("home-fin-net"));
                 auto *side = new QWidget;
                 auto *sv = column(side, 2);
                 // A loss is told by the wording as well as by the colour. Zero counts as not
                 // negative and gets the plain caption.
                 auto *caption = net < 0 ? kit::text(QStringLiteral("本月净收入 · 负"), 11, 400, AT::rose)
                                         : kit::text(QStringLiteral("本月净收入"), 11, 400, AT::textDim);
                 caption->setObjectName(QStringLiteral("home-fin-caption"));
                 caption->setAlignment(Qt::AlignRight);
                 sv->addWidget(caption);
                 auto *io = shrinkMono(QStringLiteral("收 ") +
                                           money(numberOf(stats.value(QStringLiteral("total_income")))) +
                                           QStringLiteral(" · 支 ") +
                                           money(numberOf(stats.value(QStringLiteral("total_expense")))),
                                       10, AT::textDim, 400, Qt::AlignRight);
                 io->setObjectName(QStringLiteral("home-fin-io"));
                 sv->addWidget(io);
                 v->addWidget(new FigureRow(amount, side));
                 // Takes up the spare height, which keeps the chart at the bottom edge of the
                 // card.
                 v->addStretch(1);
                 v->addWidget(new BarChart(bars, compact ? 52 : 88));
                 return content;
             });
         },
         .placeholder = [](QWidget *) { return placeholderBlock(160); }});
    box->setObjectName(QStringLiteral("home-fin-card"));
    return card(box);
}

// ---- weight card ----

QWidget *weightCard(HomeDashboard *)
{
    // The content is a plain widget, not a LiveContent: weightWatch reads nothing but the
    // settings, so there is nothing to redraw as time passes.
    auto *box = new AsyncBox<QJsonObject>(
        {.loader = [] { return Backend::obj(QStringLiteral("/api/admin/weight-alert/settings")); },
         .builder = [](QWidget *, const QJsonObject &settings) -> QWidget * {
             const WeightWatch w = weightWatch(settings);
             auto *content = new QWidget;
             auto *v = column(content);
             auto *head = new QHBoxLayout;
             head->addWidget(cardLabel(QStringLiteral("体重监护")));
             head->addStretch(1);
             head->addWidget(jump(QStringLiteral("weight")));
             v->addLayout(head);
             v->addStretch(1);
             auto *status = new QHBoxLayout;
             status->setSpacing(8);
             status->addWidget(dot(w.enabled ? AT::text : AT::textFaint, 8));
             auto *st = kit::text(w.status, 13, 600, w.enabled ? AT::text : AT::textMut);
             st->setObjectName(QStringLiteral("home-weight-status"));
             status->addWidget(st, 1);
             v->addLayout(status);
             v->addSpacing(8);
             auto *detail = new ClampedText(w.detail, kit::uiFont(11, 400), AT::textDim, 2);
             detail->setObjectName(QStringLiteral("home-weight-detail"));
             v->addWidget(detail);
             v->addStretch(1);
             return content;
         },
         .placeholder = [](QWidget *) { return placeholderBlock(150); }});
    box->setObjectName(QStringLiteral("home-weight-card"));
    // The whole card opens the same view as the arrow in its header, so it does not matter which
    // of the two is hit.
    return card(box, [] { goView(QStringLiteral("weight")); });
}

// ---- panel card ----

QWidget *panelCard()
{
    // The texts are plain char literals so the table can be static and constant. Titles and
    // subtitles hold Chinese and must be read as UTF-8; the view ids are ASCII, for which Latin-1
    // is enough.
    struct Entry {
        const char *title;
        const char *subtitle;
        const char *view;
        char32_t icon;
    };
    static const Entry entries[] = {
        {"收支流水", "记账与明细", "transactions", icon::ledger},
        {"小程序", "开屏 · 首页 · 种群页 · 小程序码", "miniOverview", icon::mini},
        {"备份与恢复", "数据导出 · 快照", "dataBackup", icon::backup},
        {"商户与权益", "资料 · 品牌 · 偏好", "merchantSettings", icon::shop},
    };
    auto *content = new QWidget;
    auto *v = column(content);
    // The bound 4, and the 3 that decides on separators below, are written out by hand. A new
    // entry in the table appears only when both are raised with it.
    for (int i = 0; i < 4; ++i) {
        const Entry &e = entries[i];
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(12, 0, 12, 0);
        h->setSpacing(12);
        h->addWidget(glyphLabel(e.icon, 15, AT::textMut));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addStretch(1);
        texts->addWidget(kit::text(QString::fromUtf8(e.title), 12, 600, AT::text));
        texts->addWidget(elided(QString::fromUtf8(e.subtitle), 11, 400, AT::textFaint));
        texts->addStretch(1);
        h->addLayout(texts, 1);
        h->addWidget(glyphLabel(icon::caret, 14, AT::textFaint));
        // The id serves twice, as the target of the tap and as the end of the row's object name,
        // so it has to be unique in the table. The handler keeps its own copy.
        const QString view = QString::fromLatin1(e.view);
        auto *tap = new Interactive(row, InteractiveSettings{.onTap = [view] { goView(view); },
                                                             .hoverFill = true,
                                                             .radius = 12});
        tap->setObjectName(QStringLiteral("home-panel-") + view);
        // Only the rows have a stretch factor, so they share the height evenly while the
        // separators keep their own.
        v->addWidget(tap, 1);
        // Separators go between rows, so the last row has none. Each sits in a holder with the
        // rows' 12 px side margins, because the rule itself would otherwise run the full width of
        // the card.
        if (i < 3) {
            auto *line = new QWidget;
            auto *ll = new QHBoxLayout(line);
            ll->setContentsMargins(12, 0, 12, 0);
            ll->addWidget(kit::rule(AT::whiteA05));
            v->addWidget(line);
        }
    }
    return card(content, {}, QMargins(8, 8, 8, 8));
}

} // namespace home

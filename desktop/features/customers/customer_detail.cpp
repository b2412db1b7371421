/*
 * Shows one customer's file: a head with figures and buttons, a line of tabs, and the section of
 * the chosen tab. An AsyncBox runs load() for the record and its points ledger and hands the
 * result to screen(), which builds the widgets; a tab change only refills the two holders from the
 * value already loaded. After a change, written() marks the panel and loads again, and the next
 * screen() tells RecordChanges, so that other panels with the same customer reload too. Actions
 * and tab changes are queued to the event loop, because they can replace the very widget that was
 * clicked.
 */
#include "desktop/features/customers/customer_detail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/customers/customer_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/net/errors.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/customer_record.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <algorithm>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

using namespace customers;

namespace {

// One line cut with an ellipsis: it asks for its text's width and gives way below it, so a long
// name or contact never widens the file past the stage.
QLabel *oneLine(const QString &text, qreal px, int weight, const QColor &color)
{
    auto *l = new ElidedText(text, px, weight, color);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}

QWidget *link(const QString &text, std::function<void()> onTap)
{
    return new Clickable(kit::text(text, 12, 500, linkColor()), std::move(onTap));
}

// The five figures: one row from 560 px, else rows of three; where three cells do not fit side
// by side (a file beside the list in a narrow stage), rows of two, or one. Hairlines between
// cells.
class FactsCard : public QWidget {
public:
    // The layout makes the cells children of the card, so the bare pointers in m_cells stay good
    // as long as the card lives. The grid must exist before place() is called.
    explicit FactsCard(QList<QWidget *> cells) : m_cells(std::move(cells))
    {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(0);
        // The width is not known yet, so the card starts with one row; the first resize corrects
        // it.
        place(5);
    }
    bool wide() const { return m_perRow == 5; }
    int perRow() const { return m_perRow; }
    // As narrow as one cell: the card takes the rows it needs at the width it is given.
    QSize minimumSizeHint() const override { return QSize(cellWidth(), QWidget::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        const int w = e->size().width();
        // With a widest cell of 130 px, a card 600 px wide gets rows of five, 400 px gets three
        // (390 fit), 300 px gets two (260 fit) and 200 px gets one.
        const int perRow = w >= 560 ? 5 : w >= 3 * cellWidth() ? 3 : w >= 2 * cellWidth() ? 2 : 1;
        // Only a changed count lays the cells out again: place() asks for new geometry, which can
        // bring another resize.
        if (perRow != m_perRow)
            place(perRow);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the 1 px border lies wholly inside the widget and is
        // not cut at its edges.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawRoundedRect(r, 16, 16);
        for (int i = 0; i < m_cells.size(); ++i) {
            const QRect g = m_cells.at(i)->geometry();
            // Each cell but the first of its row draws the line at its own left edge, so the outer
            // border is not drawn over.
            if (i % m_perRow != 0)
                p.drawLine(QPointF(g.left() + 0.5, g.top()), QPointF(g.left() + 0.5, g.bottom()));
            // The first cell of each later row draws the line above the whole row, once. With five
            // cells in rows of three only cell 3 does so; in rows of two, cells 2 and 4 do.
            if (i >= m_perRow && i % m_perRow == 0)
                p.drawLine(QPointF(r.left(), g.top() + 0.5), QPointF(r.right(), g.top() + 0.5));
        }
    }

private:
    int cellWidth() const
    {
        int w = 0;
        // The widest cell decides, because the columns share the width equally. It uses the cells'
        // minimum, the least width that still shows them.
        for (const QWidget *c : m_cells)
            w = std::max(w, c->minimumSizeHint().width());
        return w;
    }
    // The one place that changes m_perRow, so that the grid and the hairlines in paintEvent()
    // agree.
    void place(int perRow)
    {
        m_perRow = perRow;
        // This takes a cell out of the grid only; it stays a child of the card and is added again
        // below. In the constructor's call the grid is still empty and nothing is removed.
        for (QWidget *c : m_cells)
            m_grid->removeWidget(c);
        // A grid keeps the stretch of columns that no longer hold anything. Without this reset,
        // going from five columns to three would leave columns 3 and 4 taking two fifths of the
        // spare width.
        for (int col = 0; col < 5; ++col)
            m_grid->setColumnStretch(col, 0);
        // Filled row by row: in rows of three, cell 4 lands in row 1, column 1.
        for (int i = 0; i < m_cells.size(); ++i)
            m_grid->addWidget(m_cells.at(i), i / perRow, i % perRow);
        for (int col = 0; col < perRow; ++col)
            m_grid->setColumnStretch(col, 1);
        // The number of rows changes the height the card needs, and the hairlines move with the
        // cells, so both the layout around it and the painting must be refreshed.
        updateGeometry();
        update();
    }

    QList<QWidget *> m_cells;
    QGridLayout *m_grid;
    int m_perRow = 5;
};

// The overview's two blocks: side by side from 860 px (the second 320 wide), else stacked.
class OverviewSplit : public QWidget {
public:
    OverviewSplit(QWidget *a, QWidget *b) : m_b(b)
    {
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        // The first block takes all spare width. Top alignment keeps the shorter block from being
        // stretched to the height of the other.
        m_box->addWidget(a, 1, Qt::AlignTop);
        m_box->addWidget(b, 0, Qt::AlignTop);
        place(true);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // At 900 px the blocks stand side by side and the first gets 900 - 320 - 32 = 548 px; at
        // 859 px they are stacked.
        const bool wide = e->size().width() >= 860;
        if (wide != m_wide)
            place(wide);
    }

private:
    void place(bool wide)
    {
        m_wide = wide;
        m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_box->setSpacing(wide ? 32 : 26);
        if (wide)
            m_b->setFixedWidth(320);
        else {
            // setFixedWidth() sets both the minimum and the maximum. Both must be undone here, or
            // the second block would stay 320 px wide when stacked.
            m_b->setMinimumWidth(0);
            m_b->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }

    QBoxLayout *m_box;
    QWidget *m_b;
    bool m_wide = true;
};

// Puts a rule between neighbours only: three rows get two rules, one row gets none, and an empty
// list gives an empty widget.
QWidget *rowsWithHairlines(const QList<QWidget *> &rows)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        v->addWidget(rows.at(i));
        if (i + 1 < rows.size())
            v->addWidget(kit::pieces::hairlineRule());
    }
    return w;
}

QWidget *amtDate(const QString &amount, const QColor &color, const QString &date)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QLabel *a = kit::monoText(amount, 13, color, 500);
    a->setAlignment(Qt::AlignRight);
    QLabel *d = kit::monoText(date, 10, AT::textDim);
    d->setAlignment(Qt::AlignRight);
    v->addWidget(a);
    v->addWidget(d);
    return w;
}

} // namespace

CustomerDetail::CustomerDetail(QString id, bool scroll, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_scroll(scroll)
{
    setObjectName(QStringLiteral("customerDetail"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QPointer<CustomerDetail> self(this);
    // The loader holds its own copy of the id and calls a static method, so a load still under way
    // does not depend on the panel being alive.
    const QString cid = m_id;
    // The load key stays the same for the panel's life, as one panel shows one customer; only the
    // refresh key changes, through refresh(). The builder must return a widget even when the panel
    // is gone, hence the empty one.
    auto *box = new AsyncBox<CustomerData>(
        {.loader = [cid] { return CustomerDetail::load(cid); },
         .builder = [self](QWidget *, const CustomerData &d) -> QWidget * {
             return self ? self->screen(d) : new QWidget;
         },
         .placeholder =
             [](QWidget *parent) {
                 auto *w = new QWidget(parent);
                 auto *v = new QVBoxLayout(w);
                 v->setContentsMargins(28, 24, 28, 32);
                 v->addWidget(skeletonDossier());
                 v->addStretch(1);
                 return w;
             },
         .loadKey = cid,
         .refreshKey = 0},
        this);
    m_box = box;
    l->addWidget(box);
    // The same customer written elsewhere (the peek, another slot): this file loads again.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &changed, const QJsonObject &) {
                // The record that comes with the signal is ignored, and the file is loaded afresh,
                // since the ledger may have changed too. m_telling is up while this panel itself
                // tells of a change: it has just loaded, and without the test each write would
                // load twice.
                if (kind == RecordChanges::customer && changed == m_id && !m_telling)
                    refresh();
            });
}

// The cast relies on the constructor having made the box with exactly this type. The result can be
// null while nothing has loaded, so callers test it.
const CustomerData *CustomerDetail::data() const
{
    return static_cast<AsyncBox<CustomerData> *>(m_box)->value();
}

// Two requests in a row: the record, which must exist, and then the ledger, which may fail. The id
// is taken by value so that it lives in the coroutine's frame.
QCoro::Task<CustomerData> CustomerDetail::load(QString id)
{
    // Pages are asked for from 0 here, but from 1 in the ledger request below. The two must not be
    // made alike without a look at the service.
    QJsonObject query{{QStringLiteral("id"), id}, {QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 1}};
    auto asking = Backend::list(QStringLiteral("/api/admin/users"), query);
    const QList<QJsonObject> rows = co_await std::move(asking);
    // No row means there is no customer to show, so it is raised as an error and not returned as
    // an empty record.
    if (rows.isEmpty())
        throw AppException(QStringLiteral("客户不存在"));
    CustomerData d;
    d.record = rows.first();
    try {
        // The ledger is asked for with the id from the loaded record, which is why the two
        // requests cannot run side by side. It asks for one page of 50, and the counts on the tab
        // and in the section's heading are those of the loaded entries, not a total from the
        // service.
        QJsonObject q{{QStringLiteral("page"), 1},
                      {QStringLiteral("size"), 50},
                      {QStringLiteral("user_id"), mapInt(d.record, QStringLiteral("id"))}};
        auto ledger = Backend::list(QStringLiteral("/api/admin/point/logs"), q);
        d.ledger = co_await std::move(ledger);
    } catch (...) {
        d.ledger.clear(); // a ledger that does not load is an empty one
    }
    co_return d;
}

// The tab really on show, which can differ from m_tab: the choice is matched against the tabs that
// this record and ledger have.
QString CustomerDetail::shownTab() const
{
    const CustomerData *d = data();
    if (!d)
        return QStringLiteral("overview");
    // The namespace must be written out, because the member of the same name hides the free
    // function.
    return customers::shownTab(detailTabs(d->record, int(d->ledger.size())), m_tab);
}

// The key is kept even when nothing has loaded; rebuildTabs() then does nothing, and screen() uses
// the key once the data is there. It also outlives a refresh, so a reload stays on the same tab.
void CustomerDetail::selectTab(const QString &key)
{
    m_tab = key;
    rebuildTabs();
}

void CustomerDetail::refresh()
{
    // The box needs a key that differs from the last one, and counting up gives a new one at each
    // call.
    ++m_reload;
    m_box->setRefreshKey(m_reload);
}

// Called after a successful change. The flag has to be set before the reload, since screen() reads
// it; telling waits until then so that the listeners get the record as it is after the change. It
// stays set until a screen() clears it.
void CustomerDetail::written()
{
    m_tellOnLoad = true;
    refresh();
}

// Runs an action on the next turn of the event loop, when the click that asked for it has ended.
// The action must be a plain function that returns the coroutine, not a coroutine with captures:
// its closure can be destroyed while the coroutine still waits. That works because bind(),
// unbind() and the others take their records by value.
void CustomerDetail::later(std::function<QCoro::Task<>(CustomerDetail *)> action)
{
    QPointer<CustomerDetail> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, action] {
            if (self)
                async::detach(action(self.data()));
        },
        Qt::QueuedConnection);
}

void CustomerDetail::copyPhone()
{
    // Takes the id and not the phone text on show, which is masked.
    async::detach(copyPhoneOf(this, m_id));
}

// Called by the box's builder for loaded data. It makes the whole screen anew, so anything that
// must survive a reload, such as the chosen tab, is kept in the panel and not in these widgets.
QWidget *CustomerDetail::screen(const CustomerData &d)
{
    // Only a load started by written() tells the other views. The first load and a plain refresh()
    // tell nothing, otherwise two panels with the same customer would set each other reloading
    // without end.
    if (m_tellOnLoad) {
        // Told after this turn: the list beside the file patches its row while the box is
        // still putting this screen in place.
        m_tellOnLoad = false;
        QPointer<CustomerDetail> self(this);
        // A copy, because the queued call runs after this method has returned and must not lean on
        // the box's value.
        const QJsonObject record = d.record;
        QMetaObject::invokeMethod(
            this,
            [self, record] {
                if (!self)
                    return;
                // Raised only around the call, so the panel skips its own message but still hears
                // of changes made elsewhere. This depends on the signal being delivered before
                // tell() returns.
                self->m_telling = true;
                RecordChanges::instance().tell(RecordChanges::customer, self->m_id, record);
                self->m_telling = false;
            },
            Qt::QueuedConnection);
    }
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(28, 24, 28, 32);
    v->setSpacing(0);
    v->addWidget(hero(d));
    v->addSpacing(18);
    // Two holders with content that can be exchanged, so a tab change leaves the head above them
    // untouched.
    QWidget *tabs = kit::holder();
    QWidget *sec = kit::holder();
    // These point at the holders of the newest screen, the ones rebuildTabs() fills.
    m_tabsHolder = tabs;
    m_sectionHolder = sec;
    v->addWidget(tabs);
    v->addSpacing(22);
    v->addWidget(sec);
    v->addStretch(1);
    kit::setContent(tabs, subnav(d));
    kit::setContent(sec, section(d));
    // The peek panel asks for no scroll area and gets the content itself.
    if (!m_scroll)
        return content;
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("customerDetailScroll"));
    scroll->setWidget(content);
    // Has to come after setWidget(), which turns the filled background on; before it, this line
    // would have no effect.
    content->setAutoFillBackground(false);
    return scroll;
}

void CustomerDetail::rebuildTabs()
{
    const CustomerData *d = data();
    if (!d || !m_tabsHolder || !m_sectionHolder)
        return;
    // Copied so that the widgets are built from one steady value, whatever happens to the box's
    // own while the old content is being replaced.
    const CustomerData copy = *d;
    // Tabs and section are rebuilt together, because both work out the shown tab from m_tab and
    // would otherwise disagree.
    kit::setContent(m_tabsHolder, subnav(copy));
    kit::setContent(m_sectionHolder, section(copy));
}

QWidget *CustomerDetail::hero(const CustomerData &d)
{
    const QJsonObject &r = d.record;
    const QString name = userName(r);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("customerHero"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *top = new QWidget;
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);
    h->addWidget(avatarOf(mapStr(r, QStringLiteral("avatar")), name, 18, 72), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    QList<QWidget *> line;
    QLabel *title = oneLine(name, 24, 400, AT::text);
    title->setFont(AT::serifStyle(24).font);
    // Measured after the serif font is set, as oneLine() made the label with another font. The
    // minimum keeps the taller letters from being cut.
    title->setMinimumHeight(title->fontMetrics().height());
    title->setObjectName(QStringLiteral("customerName"));
    line << title;
    const CustomerKind kind = custKind(r);
    line << pill(kind.label, kindColor(kind.tone));
    const qint64 level = mapInt(r, QStringLiteral("member_level"));
    // The level is shown only for customers of the kind "parent" and only above 0, so a level on
    // another kind of record does not appear here.
    if (kind.key == u"parent" && level > 0)
        line << pill(levelLabel(level), AT::primary);
    for (const QString &t : extraTags(r))
        line << pill(t, AT::textFaint);
    col->addWidget(kit::flowRow(line, 12, 6));
    // The dates can be an empty text; then neither the line nor the gap above it is added.
    const QString dates = heroDates(r, Clock::instance().now());
    if (!dates.isEmpty()) {
        col->addSpacing(8);
        QLabel *l = oneLine(dates, 12, 400, AT::textDim);
        l->setObjectName(QStringLiteral("customerDates"));
        col->addWidget(l);
    }
    h->addLayout(col, 1);
    v->addWidget(top);
    v->addSpacing(16);
    v->addWidget(facts(r));

    // In read-only mode the whole row is left out, and with it the menu that holds the refresh
    // entry.
    if (!Backend::readOnly()) {
        v->addSpacing(14);
        QPointer<CustomerDetail> self(this);
        // The buttons keep the record they were built from. A reload builds new buttons with the
        // new record.
        const QJsonObject rec = r;
        auto button = [](QWidget *look, const QString &objectName, std::function<void()> onTap) {
            auto *c = new Clickable(look, std::move(onTap));
            c->setObjectName(objectName);
            return static_cast<QWidget *>(c);
        };
        QList<QWidget *> buttons{
            button(primaryButton(QStringLiteral("复制手机号")), QStringLiteral("customer-copy-phone"),
                   [self] {
                       if (self)
                           self->copyPhone();
                   }),
            button(ghostButton(QStringLiteral("调整余额")), QStringLiteral("customer-balance"),
                   [self, rec] {
                       if (self)
                           self->later([rec](CustomerDetail *d) { return d->adjustBalance(rec); });
                   }),
            button(ghostButton(QStringLiteral("调整积分")), QStringLiteral("customer-points"),
                   [self, rec] {
                       if (self)
                           self->later([rec](CustomerDetail *d) { return d->adjustPoints(rec); });
                   }),
            button(ghostButton(QStringLiteral("设置等级")), QStringLiteral("customer-level"),
                   [self, rec] {
                       if (self)
                           self->later([rec](CustomerDetail *d) { return d->setLevel(rec); });
                   }),
            moreButton(r)};
        v->addWidget(kit::flowRow(buttons, 8, 8));
    }
    return w;
}

QWidget *CustomerDetail::facts(const QJsonObject &r)
{
    // With nothing to report, one line of text stands in for five cells of zeros.
    if (factsEmpty(r)) {
        QLabel *l = kit::text(QStringLiteral("暂无消费与积分记录"), 12, 400, AT::textFaint);
        l->setObjectName(QStringLiteral("customerNoFacts"));
        return l;
    }
    const QString lastVisit = mapDate(r, QStringLiteral("last_visit"));
    // FactsCard is made for exactly five cells: it starts with a row of five and resets five
    // column stretches. Another figure here needs a change there.
    const QList<std::pair<QString, QString>> figures{
        {QStringLiteral("累计消费"), yuan(num(r.value(QStringLiteral("total_spent"))))},
        {QStringLiteral("钱包余额"), yuan(num(r.value(QStringLiteral("balance"))))},
        {QStringLiteral("积分"), QString::number(mapInt(r, QStringLiteral("points")))},
        {QStringLiteral("名下爱宠"), QString::number(userCats(r).size())},
        {QStringLiteral("最近互动"), lastVisit.isEmpty() ? QStringLiteral("—") : rel(lastVisit, Clock::instance().now())},
    };
    QList<QWidget *> cells;
    for (int i = 0; i < figures.size(); ++i) {
        auto *cell = new QWidget;
        auto *cv = new QVBoxLayout(cell);
        cv->setContentsMargins(16, 14, 16, 14);
        cv->setSpacing(5);
        cv->addWidget(kit::text(figures.at(i).first, 11, 400, AT::textFaint));
        // Cell 4, the time since the last contact, is words and not a number, so it gets the text
        // face in place of the monospaced one. The test goes by position: moving the figures means
        // changing the index.
        QLabel *value = i == 4 ? kit::text(figures.at(i).second, 15, 600, AT::text)
                               : kit::monoText(figures.at(i).second, 17, AT::text, 500);
        value->setObjectName(QStringLiteral("customerFact-") + figures.at(i).first);
        cv->addWidget(value);
        cells << cell;
    }
    auto *card = new FactsCard(cells);
    card->setObjectName(QStringLiteral("customerFacts"));
    return card;
}

QWidget *CustomerDetail::moreButton(const QJsonObject &r)
{
    auto *dots = Glyphs::label(Glyphs::text(char32_t(0xe5d3)), 18, AT::textBody);
    dots->setFixedSize(32, 32);
    auto *look = new kit::Box(dots, kit::BoxLook{QColor(), AT::hairline, 8, 1}, QMargins(1, 1, 1, 1));
    QPointer<CustomerDetail> self(this);
    // The tap handler needs the button, which does not exist until the handler has been passed to
    // it. The shared pointer is captured empty and filled after construction; the QPointer inside
    // owns nothing, so the button and its handler do not keep each other alive.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    const QJsonObject rec = r;
    auto *button = new Clickable(look, [self, anchor, rec] {
        if (!self || !*anchor)
            return;
        auto *menu = new QMenu(self);
        // Each tap makes a new menu and popup() does not wait, so the menu has to delete itself
        // when it closes, or menus would pile up under the panel.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("customerMoreMenu"));
        // A menu is a window of its own: it takes the theme's palette; its entries are 13 px (the
        // kit's sizes are pixels, a style sheet's "pt" is not).
        menu->setPalette(AT::palette());
        menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; font-size: 13px; padding: 0 16px; }"));
        QAction *bind = menu->addAction(QStringLiteral("绑定爱宠"));
        bind->setData(QStringLiteral("bind"));
        // The panel is the connection's context, so the connection ends with it. later() lets the
        // menu finish its own event before bind() begins.
        QObject::connect(bind, &QAction::triggered, self, [self, rec] {
            if (self)
                self->later([rec](CustomerDetail *d) { return d->bind(rec); });
        });
        QAction *refresh = menu->addAction(QStringLiteral("刷新档案"));
        refresh->setData(QStringLiteral("refresh"));
        // Calls refresh() directly and not written(): nothing was changed, so the other views are
        // not told.
        QObject::connect(refresh, &QAction::triggered, self, [self] {
            if (self)
                self->refresh();
        });
        // A menu is placed in screen coordinates. The button's look is 32 px plus a margin of 1 px
        // on each side, 34 px high, so opening 40 px below its top leaves a gap of about 6 px.
        menu->popup((*anchor)->mapToGlobal(QPoint(0, 40)));
    });
    *anchor = button;
    button->setObjectName(QStringLiteral("customer-more"));
    button->setToolTip(kit::plainToolTip(QStringLiteral("更多")));
    return button;
}

// Builds the line of tabs for the present choice. The tabs are not updated in place: a choice
// makes the whole line again through rebuildTabs().
QWidget *CustomerDetail::subnav(const CustomerData &d)
{
    const QList<DetailTab> tabs = detailTabs(d.record, int(d.ledger.size()));
    // Worked out in the same way as in section(), so the underlined tab is the one whose content
    // shows below, even if m_tab names a tab this customer does not have.
    const QString shown = customers::shownTab(tabs, m_tab);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(22);
    QPointer<CustomerDetail> self(this);
    for (const DetailTab &t : tabs) {
        const bool on = t.key == shown;
        auto *inner = new QWidget;
        auto *ih = new QHBoxLayout(inner);
        ih->setContentsMargins(0, 0, 0, 0);
        ih->setSpacing(5);
        ih->addWidget(kit::text(t.label, 13, on ? 500 : 400, on ? AT::text : AT::textDim));
        // The count is optional: a tab without one shows its label alone, with no 0 beside it.
        if (t.count)
            ih->addWidget(kit::monoText(QString::number(*t.count), 11, AT::textFaint));
        auto *tab = new QWidget;
        auto *tv = new QVBoxLayout(tab);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->setSpacing(0);
        tv->addStretch(1);
        tv->addWidget(inner);
        tv->addStretch(1);
        auto *underline = new QWidget;
        underline->setFixedHeight(2);
        underline->setAutoFillBackground(true);
        QPalette pal = underline->palette();
        // A tab that is not chosen has the same 2 px strip, only transparent, so the labels stay
        // at one height whichever tab is chosen.
        pal.setColor(QPalette::Window, on ? AT::primary : QColor(Qt::transparent));
        underline->setPalette(pal);
        tv->addWidget(underline);
        tab->setFixedHeight(38);
        const QString key = t.key;
        // selectTab() replaces this whole line, the clicked tab included, so it is queued until
        // the click has ended. The inner test is needed as well, since the panel may be gone by
        // then.
        auto *tap = new Clickable(tab, [self, key] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, key] { if (self) self->selectTab(key); }, Qt::QueuedConnection);
        });
        tap->setObjectName(QStringLiteral("customerTab-") + t.key);
        h->addWidget(tap);
    }
    h->addStretch(1);
    // In a narrow panel the tabs scroll sideways and do not widen the file. The fixed height
    // equals that of one tab, 38 px.
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("customerTabs"));
    scroll->setWidget(row);
    // After setWidget() for the same reason as in screen(): it turns the filled background on.
    row->setAutoFillBackground(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(38);
    return kit::column({scroll, kit::pieces::hairlineRule()}, 0);
}

QWidget *CustomerDetail::section(const CustomerData &d)
{
    const QString shown = customers::shownTab(detailTabs(d.record, int(d.ledger.size())), m_tab);
    QWidget *w = nullptr;
    // The full list of pets, with no cap; overview() shows at most four. A key that matches none
    // of these cases falls through to the overview.
    if (shown == u"pets")
        w = petsSec(d.record, std::nullopt);
    else if (shown == u"logs")
        w = pointsSec(d.ledger);
    else if (shown == u"acts")
        w = actsSec(d.record);
    else
        w = overview(d);
    // The name carries the tab really shown, after the fallback, not the one last asked for.
    w->setObjectName(QStringLiteral("customerSection-") + shown);
    return w;
}

QWidget *CustomerDetail::overview(const CustomerData &d)
{
    const QJsonObject &r = d.record;
    QWidget *a = actsSec(r);
    auto *b = new QWidget;
    auto *bv = new QVBoxLayout(b);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    // Four pets at most; petsSec() adds a link to the rest when there are more.
    bv->addWidget(petsSec(r, 4));
    bv->addSpacing(26);
    bv->addWidget(contactSec(r));
    const QString remark = mapStr(r, QStringLiteral("remark"));
    if (!remark.isEmpty()) {
        bv->addSpacing(26);
        bv->addWidget(secHead(QStringLiteral("备注")));
        // The merchant's note, its lines 1.6 apart.
        auto *l = new FittedText(remark, kit::uiFont(12, 400), AT::textMut, nullptr, 1.6, Qt::AlignLeft);
        l->setObjectName(QStringLiteral("customerRemark"));
        bv->addWidget(l);
    }
    return new OverviewSplit(a, b);
}

QWidget *CustomerDetail::contactSec(const QJsonObject &r)
{
    QList<QWidget *> rows;
    auto row = [](const QString &label, QWidget *value) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 8, 0, 8);
        h->addWidget(kit::text(label, 12, 400, AT::textDim));
        h->addStretch(1);
        h->addWidget(value);
        return w;
    };
    const QString phone = mapStr(r, QStringLiteral("phone"));
    // The phone has a row even when it is missing, with a text that says so, while an empty WeChat
    // name or city below gets no row at all.
    if (!phone.isEmpty()) {
        auto *v = new QWidget;
        auto *vh = new QHBoxLayout(v);
        vh->setContentsMargins(0, 0, 0, 0);
        vh->setSpacing(8);
        QLabel *masked = oneLine(maskPhone(phone), 12, 400, AT::text);
        masked->setFont(AT::monoStyle(AT::text, 12, 400).font);
        masked->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        masked->setObjectName(QStringLiteral("customerPhone"));
        // The stretch gives the number the spare width and lets it be cut before the copy link is.
        vh->addWidget(masked, 1);
        if (!Backend::readOnly()) {
            QPointer<CustomerDetail> self(this);
            QWidget *copy = link(QStringLiteral("复制"), [self] {
                if (self)
                    self->copyPhone();
            });
            copy->setObjectName(QStringLiteral("customer-copy-link"));
            vh->addWidget(copy);
        }
        rows << row(QStringLiteral("手机"), v);
    } else {
        rows << row(QStringLiteral("手机"), kit::text(QStringLiteral("未登记"), 12, 400, AT::textFaint));
    }
    // The keys are plain ASCII, but the labels are UTF-8 text, so the two are converted by
    // different functions; fromLatin1() on a label would garble it.
    for (const auto &[key, label] : {std::pair{"wechat", "微信"}, std::pair{"city", "地区"}}) {
        const QString value = mapStr(r, QString::fromLatin1(key));
        if (!value.isEmpty()) {
            QLabel *l = oneLine(value, 12, 500, AT::text);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setObjectName(QStringLiteral("customerContact-") + QString::fromLatin1(key));
            rows << row(QString::fromUtf8(label), l);
        }
    }
    return kit::column({secHead(QStringLiteral("联系")), rowsWithHairlines(rows)}, 0);
}

// Serves both the pets tab and the overview: without a cap every pet is shown, with one only the
// first few.
QWidget *CustomerDetail::petsSec(const QJsonObject &r, std::optional<int> cap)
{
    const QList<QJsonObject> pets = userCats(r);
    QPointer<CustomerDetail> self(this);
    const QJsonObject rec = r;
    QWidget *action = nullptr;
    if (!Backend::readOnly()) {
        action = link(QStringLiteral("绑定爱宠"), [self, rec] {
            if (self)
                self->later([rec](CustomerDetail *d) { return d->bind(rec); });
        });
        action->setObjectName(QStringLiteral("customer-bind-link"));
    }
    // The count in the heading is of all the customer's pets, not of the cards shown under a cap.
    QList<QWidget *> parts{
        secHead(QStringLiteral("名下爱宠"), action,
                pets.isEmpty() ? QString() : QString::number(pets.size()) + QStringLiteral(" 只"))};
    if (pets.isEmpty()) {
        parts << new EmptyState(EmptyStateSettings{.rilo = Rilo::emptyArchive(),
                                                   .title = QStringLiteral("还没绑定爱宠"),
                                                   .compact = true});
        return kit::column(parts, 0);
    }
    // With a cap of 4, six pets give four cards and a link that names all six, while four pets
    // give four cards and no link. The type is written out because std::min needs both arguments
    // of one type, and the cap is an int.
    const qsizetype shown = cap ? std::min<qsizetype>(*cap, pets.size()) : pets.size();
    for (qsizetype i = 0; i < shown; ++i)
        parts << petCard(r, pets.at(i));
    if (cap && pets.size() > *cap) {
        // Queued like the tabs: choosing the tab replaces the section that holds this link.
        auto *all = link(QStringLiteral("查看全部 ") + QString::number(pets.size()) + QStringLiteral(" 只"), [self] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self] { if (self) self->selectTab(QStringLiteral("pets")); }, Qt::QueuedConnection);
        });
        all->setObjectName(QStringLiteral("customer-all-pets"));
        auto *pad = new QWidget;
        auto *pv = new QVBoxLayout(pad);
        pv->setContentsMargins(0, 10, 0, 0);
        pv->addWidget(all, 0, Qt::AlignLeft);
        parts << pad;
    }
    return kit::column(parts, 0);
}

QWidget *CustomerDetail::petCard(const QJsonObject &r, const QJsonObject &pet)
{
    const QString name = mapStr(pet, QStringLiteral("name"), QStringLiteral("爱宠"));
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 9, 0, 9);
    h->setSpacing(0);
    h->addWidget(avatarOf(mapStr(pet, QStringLiteral("thumb")), name, 10, 36));
    h->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(oneLine(name, 13, 500, AT::text));
    QStringList sub;
    const QString variety = mapStr(pet, QStringLiteral("variety"));
    if (!variety.isEmpty())
        sub << variety;
    // The default of -1 keeps a pet without a category apart from one whose category is 0.
    const QString category = petCategoryLabel(mapInt(pet, QStringLiteral("category"), -1));
    if (!category.isEmpty())
        sub << category;
    // The separator appears only between two parts: a pet with just a variety shows it alone, and
    // one with neither has no second line.
    if (!sub.isEmpty()) {
        QLabel *l = oneLine(sub.join(QStringLiteral(" · ")), 11, 400, AT::textDim);
        l->setObjectName(QStringLiteral("customerPetSub"));
        texts->addWidget(l);
    }
    h->addLayout(texts, 1);
    const double price = num(pet.value(QStringLiteral("price")));
    // A price of 0 or less is not shown.
    if (price > 0) {
        h->addSpacing(8);
        h->addWidget(kit::monoText(yuan(price), 11, AT::textFaint));
    }
    if (!Backend::readOnly()) {
        h->addSpacing(12);
        QPointer<CustomerDetail> self(this);
        const QJsonObject rec = r;
        // Copies, because the handler outlives this call while both parameters are references.
        // unbind() later reads the two ids from them.
        const QJsonObject p = pet;
        auto *unbind = new Clickable(Glyphs::label(Glyphs::text(char32_t(0xe16f)), 14, AT::textDim), [self, rec, p] {
            if (self)
                self->later([rec, p](CustomerDetail *d) { return d->unbind(rec, p); });
        });
        unbind->setObjectName(QStringLiteral("customer-unbind"));
        unbind->setToolTip(kit::plainToolTip(QStringLiteral("解绑")));
        h->addWidget(unbind);
    }
    const qint64 petId = mapInt(pet, QStringLiteral("id"));
    // The handler holds only the id and the name, so it needs no guard for the panel.
    auto *card = new Clickable(w, [petId, name] { goCatById(petId, name); });
    card->setObjectName(QStringLiteral("customerPet"));
    return kit::column({card, kit::pieces::hairlineRule()}, 0);
}

// Shows the entries in the order the service gave them, without sorting.
QWidget *CustomerDetail::pointsSec(const QList<QJsonObject> &ledger)
{
    QList<QWidget *> parts{secHead(QStringLiteral("积分流水"), nullptr,
                                   ledger.isEmpty() ? QString() : QString::number(ledger.size()) + QStringLiteral(" 条"))};
    if (ledger.isEmpty()) {
        parts << new EmptyState(EmptyStateSettings{.rilo = Rilo::ledger(),
                                                   .title = QStringLiteral("还没有积分记录"),
                                                   .compact = true});
        return kit::column(parts, 0);
    }
    QList<QWidget *> rows;
    for (int i = 0; i < ledger.size(); ++i) {
        const QJsonObject &e = ledger.at(i);
        // The entry's type decides the icon, the colour and the fallback texts, so one tone runs
        // through the icon, the tint and the amount of a row.
        const PointType t = pointType(entryType(e));
        const QColor color = pointColor(t.tone);
        ListRowSettings s;
        s.leading = Glyphs::label(pointGlyph(t.key), 16, color);
        s.tint = color;
        // An entry without a remark takes the label of its type as title, and one without a source
        // takes the same label in the line below, so neither line starts blank.
        s.title = mapStr(e, QStringLiteral("remark"), t.label);
        s.subtitle = mapStr(e, QStringLiteral("source"), t.label) + QStringLiteral(" · 余 ") +
                     QString::number(mapInt(e, QStringLiteral("balance_after")));
        QWidget *amount = amtDate(pointsAmount(e), color, mapDate(e, QStringLiteral("created_at")));
        amount->setObjectName(QStringLiteral("customerPointsAmount"));
        s.trailing = amount;
        // Every row but the last has a divider; a list of one has none.
        s.divider = i + 1 < ledger.size();
        rows << new ListRowW(s);
    }
    auto *list = new QWidget;
    auto *v = new QVBoxLayout(list);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (QWidget *row : rows)
        v->addWidget(row);
    parts << list;
    return kit::column(parts, 0);
}

// Shown both in the overview's first block and under its own tab. The entries are derived from the
// record alone, so this needs no further request.
QWidget *CustomerDetail::actsSec(const QJsonObject &r)
{
    const QList<TimelineEntry> entries = events(r);
    QList<QWidget *> parts{secHead(QStringLiteral("互动"), nullptr,
                                   entries.isEmpty() ? QString() : QString::number(entries.size()) + QStringLiteral(" 条"))};
    if (entries.isEmpty()) {
        parts << new EmptyState(EmptyStateSettings{.rilo = Rilo::mail(),
                                                   .title = QStringLiteral("还没有互动记录"),
                                                   .compact = true});
        return kit::column(parts, 0);
    }
    // The current year in Beijing, which near New Year can differ from the year on this computer.
    // It is read once, so all rows are dated against the same year.
    const int year = CalendarDate::beijingToday().year();
    QList<QWidget *> rows;
    for (const TimelineEntry &e : entries) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 10, 0, 10);
        h->setSpacing(12);
        QLabel *date = kit::monoText(timelineDate(e.date, year), 11, AT::textFaint, 500);
        // One width for all dates, so the titles line up below each other.
        date->setFixedWidth(70);
        date->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        h->addWidget(date, 0, Qt::AlignTop);
        auto *col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(kit::text(e.title, 13, 500, AT::text));
        if (!e.detail.isEmpty())
            col->addWidget(kit::text(e.detail, 12, 400, AT::textDim));
        h->addLayout(col, 1);
        w->setObjectName(QStringLiteral("customerEvent"));
        rows << w;
    }
    parts << rowsWithHairlines(rows);
    return kit::column(parts, 0);
}

// The panel is made without a parent; whoever receives it puts it into a layout or window and so
// takes ownership.
QWidget *customerDetailPanel(const QString &id, bool scroll)
{
    return new CustomerDetail(id, scroll);
}

QWidget *userDetailView(QWidget *context, const ViewParams &params)
{
    const QJsonValue raw = params.value(QStringLiteral("id"));
    // A missing id and a JSON null both become an empty text, which the check below catches.
    const QString id = raw.isUndefined() || raw.isNull() ? QString() : json::textOrEmpty(raw);
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("userDetailView"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *back = new BackLink(QStringLiteral("返回"));
    back->setObjectName(QStringLiteral("customer-back"));
    v->addWidget(back, 0, Qt::AlignLeft);
    // Besides an empty id or one of spaces only, the word "null" counts as no id. In these cases
    // no request is made, and the page shows a message under the back link.
    if (text::trim(id).isEmpty() || id == u"null") {
        v->addWidget(emptyBento(QStringLiteral("这位客户打不开了 · 可能已被删除,回客户列表看看"),
                                EmptyBentoOptions{.rilo = Rilo::offline()}));
        v->addStretch(1);
        return w;
    }
    // The view scrolls the file itself and gives it all the height left under the back link.
    v->addWidget(customerDetailPanel(id, true), 1);
    return w;
}

QWidget *userPeekPanel(QWidget *, const QString &id)
{
    // No scroll area here, unlike the full view; the panel takes the height of its content. The
    // context is not used, and the id is passed on unchecked.
    return customerDetailPanel(id, false);
}

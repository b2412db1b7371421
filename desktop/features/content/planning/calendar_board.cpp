#include "desktop/features/content/planning/calendar_board.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/account_plan_dialog.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/calendar_convert.h"
#include "desktop/features/content/planning/calendar_dialogs.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/planning/calendar_rules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStaticText>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace creation;

namespace {

QString calStr(const QJsonObject &m, const char *key)
{
    return calendar::fieldText(m.value(QString::fromLatin1(key)));
}

qint64 calId(const QJsonObject &item, const char *key = "id")
{
    const QJsonValue v = item.value(QString::fromLatin1(key));
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    bool ok = false;
    const qint64 n = calStr(item, key).toLongLong(&ok, 10);
    return ok ? n : 0;
}

QColor srcColor(const QString &source)
{
    if (source == u"event")
        return AT::amber;
    if (source == u"pillar")
        return AT::accent;
    if (source == u"hot")
        return AT::blue;
    if (source == u"manual")
        return AT::violet;
    return AT::zinc400;
}

QString srcLabel(const QString &source)
{
    if (source == u"event")
        return QStringLiteral("繁育事件");
    if (source == u"pillar")
        return QStringLiteral("支柱选题");
    if (source == u"hot")
        return QStringLiteral("热点");
    if (source == u"manual")
        return QStringLiteral("手动");
    return source;
}

QString itemPath(const QJsonObject &item)
{
    return QStringLiteral("/api/admin/content/calendar/") + QString::number(calId(item));
}

// A day cell's face, painted: the day's number and up to three dots in the sources' colours,
// on the cell's box. The number is shaped once (again only when its weight changes); a change of
// selection repaints this cell and nothing else.
class CalendarDayFace : public QWidget {
public:
    CalendarDayFace(int day, const QStringList &dots, bool selected, bool today) : m_today(today)
    {
        setMinimumHeight(58);
        setAttribute(Qt::WA_TranslucentBackground);
        for (const QString &s : dots)
            m_dots << srcColor(s);
        m_number.setTextFormat(Qt::PlainText);
        m_number.setText(QString::number(day));
        setProperty("dots", int(m_dots.size()));
        setSelected(selected);
    }
    bool selected() const { return m_selected; }
    void setSelected(bool on)
    {
        if (on == m_selected && m_prepared)
            return;
        m_selected = on;
        setProperty("selected", on);
        const int weight = m_selected || m_today ? 600 : 400;
        if (!m_prepared || weight != m_weight) {
            m_weight = weight;
            m_font = AT::monoStyle(AT::text, 13, weight).font;
            m_number.prepare(QTransform(), m_font);
            m_dotsTop = 6 + std::ceil(QFontMetricsF(m_font).height()) + 4;
            m_prepared = true;
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_selected ? AT::selectWash : AT::whiteA05;
        const QColor border = m_selected ? kit::withAlpha(AT::primary, 0.35) : (m_today ? AT::zinc400 : AT::hairline);
        p.setPen(border.isValid() && border.alpha() > 0 ? QPen(border, 1) : Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setFont(m_font);
        p.setPen(m_selected ? AT::text : (m_today ? AT::zinc100 : AT::zinc300));
        p.drawStaticText(QPointF(8, 6), m_number);
        // The dots' row 4 px under the number, 3 px apart.
        const qreal top = m_dotsTop;
        p.setPen(Qt::NoPen);
        qreal x = 8;
        for (const QColor &c : m_dots) {
            p.setBrush(c);
            p.drawEllipse(QRectF(x, top, 5, 5));
            x += 5 + 3;
        }
    }

private:
    QList<QColor> m_dots;
    QStaticText m_number;
    QFont m_font;
    qreal m_dotsTop = 0;
    int m_weight = 0;
    bool m_today;
    bool m_selected = false;
    bool m_prepared = false;
};

} // namespace

CalendarBoard::CalendarBoard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarBoard"));
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
    m_selected = calendar::dateKey(today.year(), today.month(), today.day());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 20, 24, 20);
    QPointer<CalendarBoard> self(this);
    auto *box = new AsyncBox<CalendarMonth>(
        {.loader =
             [self]() -> QCoro::Task<CalendarMonth> {
                 if (!self)
                     throw AppError(QStringLiteral("日历已关闭"));
                 const auto [from, to] = calendar::monthRange(self->m_year, self->m_month);
                 QJsonObject query{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
                 // Both requests start together; either failing fails the load.
                 auto cal = Backend::obj(QStringLiteral("/api/admin/content/calendar"), query);
                 auto plan = Backend::obj(QStringLiteral("/api/admin/content/account-plan"));
                 std::exception_ptr failure;
                 CalendarMonth m;
                 try {
                     m.cal = co_await std::move(cal);
                 } catch (...) {
                     failure = std::current_exception();
                 }
                 try {
                     m.planResp = co_await std::move(plan);
                 } catch (...) {
                     if (!failure)
                         failure = std::current_exception();
                 }
                 if (failure)
                     std::rethrow_exception(failure);
                 co_return m;
             },
         .builder =
             [self](QWidget *, const CalendarMonth &m) -> QWidget * {
                 if (!self)
                     return new QWidget;
                 self->m_shown = m;
                 self->m_byDay.clear();
                 for (const QJsonValue &v : m.cal.value(QStringLiteral("list")).toArray())
                     if (v.isObject()) {
                         const QJsonObject item = v.toObject();
                         self->m_byDay[calStr(item, "cal_date")] << item;
                     }
                 self->m_pillarLabels.clear();
                 const QJsonObject labels = m.cal.value(QStringLiteral("pillar_labels")).toObject();
                 for (auto it = labels.begin(); it != labels.end(); ++it)
                     self->m_pillarLabels.insert(it.key(), calendar::fieldText(it.value()));
                 QWidget *screen = kit::holder();
                 self->m_screen = screen;
                 kit::setContent(screen, self->build(m));
                 QTimer::singleShot(0, self, [self] {
                     if (self)
                         Q_EMIT self->monthShown();
                 });
                 return screen;
             },
         .skeletonHeight = 420,
         .loadKey = QString(QString::number(m_year) + u'-' + QString::number(m_month)),
         .refreshKey = 0},
        this);
    m_box = box;
    l->addWidget(box, 1);
}

QWidget *creationCalendarView(QWidget *context, const QJsonObject &)
{
    return new CalendarBoard(context);
}

void CalendarBoard::bump()
{
    ++m_reloads;
    m_box->setRefreshKey(m_reloads);
}

void CalendarBoard::reshow()
{
    if (m_screen && m_shown)
        kit::setContent(m_screen, build(*m_shown));
}

void CalendarBoard::shiftMonth(int delta)
{
    const auto [y, m] = calendar::shiftMonth(m_year, m_month, delta);
    m_year = y;
    m_month = m;
    m_selected = calendar::dateKey(y, m, 1);
    m_box->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
}

void CalendarBoard::jumpToday()
{
    const QDate today = QDate::currentDate();
    const bool same = today.year() == m_year && today.month() == m_month;
    m_year = today.year();
    m_month = today.month();
    m_selected = calendar::dateKey(today.year(), today.month(), today.day());
    if (same)
        reshow();
    else
        m_box->setLoadKey(QString(QString::number(m_year) + u'-' + QString::number(m_month)));
}

void CalendarBoard::select(const QString &key)
{
    const QString before = m_selected;
    m_selected = key;
    if (!m_screen || !m_shown || !m_grid || !m_dayScroll) {
        reshow();
        return;
    }
    // Only the two cells whose selection moved and the day panel change.
    markCell(before, false);
    markCell(key, true);
    m_dayScroll->setWidget(dayPanel(m_byDay));
}

void CalendarBoard::markCell(const QString &key, bool selected)
{
    const QDate day = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || day.year() != m_year || day.month() != m_month || day.day() > m_cells.size())
        return;
    if (QWidget *c = m_cells.at(day.day() - 1))
        if (auto *face = c->findChild<CalendarDayFace *>())
            face->setSelected(selected);
}

// ---- the screen

QWidget *CalendarBoard::build(const CalendarMonth &m)
{
    const QHash<QString, QList<QJsonObject>> &byDay = m_byDay;
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(20);
    auto *left = kit::scrollArea(QStringLiteral("calendarMonthScroll"));
    left->setWidget(monthPanel(m, byDay));
    left->setWidgetResizable(true);
    auto *right = kit::scrollArea(QStringLiteral("calendarDayScroll"));
    right->setWidget(dayPanel(byDay));
    right->setWidgetResizable(true);
    m_dayScroll = right;
    l->addWidget(left, 2);
    l->addWidget(right, 1);
    return w;
}

QWidget *CalendarBoard::monthPanel(const CalendarMonth &m, const QHash<QString, QList<QJsonObject>> &byDay)
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(header(m.planResp));
    auto *week = new QGridLayout;
    const QStringList days{"一", "二", "三", "四", "五", "六", "日"};
    for (int i = 0; i < 7; ++i) {
        week->addWidget(label(days[i], 11.5, AT::textDim), 0, i, Qt::AlignCenter);
        week->setColumnStretch(i, 1);
    }
    l->addLayout(week);
    l->addWidget(grid(byDay));
    l->addWidget(kit::rule(AT::hairline));
    l->addWidget(legend());
    bool any = false;
    for (const auto &items : byDay)
        any = any || !items.isEmpty();
    if (!any)
        l->addWidget(emptyCta(m.planResp));
    l->addStretch();
    auto *outer = new QWidget;
    auto *ol = new QVBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(new Bento(inner, 20, 20));
    ol->addStretch();
    return outer;
}

QWidget *CalendarBoard::header(const QJsonObject &planResp)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(Glyph::calendar, 18, AT::accent));
    QLabel *title = label(QString::number(m_year) + QStringLiteral(" 年 ") + QString::number(m_month) + QStringLiteral(" 月"), 17, AT::text, 700);
    title->setObjectName(QStringLiteral("calendarTitle"));
    l->addWidget(title);
    l->addWidget(creation::tap(QStringLiteral("prevMonth"), Glyphs::label(Glyphs::text(char32_t(0xe5cb)), 20, AT::textDim), [this] {
        QTimer::singleShot(0, this, [this] { shiftMonth(-1); });
    }));
    l->addWidget(link(QStringLiteral("jumpToday"), QStringLiteral("今天"), AT::textDim, [this] { QTimer::singleShot(0, this, [this] { jumpToday(); }); }));
    l->addWidget(creation::tap(QStringLiteral("nextMonth"), Glyphs::label(Glyphs::text(char32_t(0xe5cc)), 20, AT::textDim), [this] {
        QTimer::singleShot(0, this, [this] { shiftMonth(1); });
    }));
    l->addSpacing(12);
    auto *review = new Box(Qt::transparent, AT::hairline, 12);
    auto *rl = new QHBoxLayout(review);
    rl->setContentsMargins(10, 4, 10, 4);
    rl->setSpacing(4);
    rl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe6e1)), 14, AT::textDim));
    rl->addWidget(label(QStringLiteral("上月复盘"), 12, AT::textBody));
    l->addWidget(creation::tap(QStringLiteral("reviewChip"), review, [this] { async::detach(showReview()); }));
    const bool configured = planResp.value(QStringLiteral("configured")) == QJsonValue(true);
    const QString planText = configured ? calendar::archetypeLabel(calStr(planResp.value(QStringLiteral("plan")).toObject(), "archetype"))
                                        : QStringLiteral("未定位");
    auto *plan = new Box(Qt::transparent, configured ? AT::hairline : AT::accent, 12);
    auto *pl = new QHBoxLayout(plan);
    pl->setContentsMargins(10, 4, 10, 4);
    pl->addWidget(label(planText, 12, configured ? AT::textDim : AT::accent, 500));
    QWidget *planChip = creation::tap(QStringLiteral("planChip"), plan, [this] { async::detach(editPlan()); });
    planChip->setProperty("text", planText);
    l->addWidget(planChip);
    l->addStretch();
    if (!Backend::readOnly())
        l->addWidget(generateButton(planResp, configured));
    return w;
}

QWidget *CalendarBoard::generateButton(const QJsonObject &planResp, bool)
{
    QWidget *b = creation::tap(QStringLiteral("generateMonth"),
                     primaryButton(m_generating ? QStringLiteral("编排中…约 1 分钟") : QStringLiteral("AI 编排本月"), !m_generating),
                     [this, planResp] { async::detach(generate(planResp)); });
    return b;
}

QWidget *CalendarBoard::grid(const QHash<QString, QList<QJsonObject>> &byDay)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("calendarGrid"));
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(6);
    for (int i = 0; i < 7; ++i)
        g->setColumnStretch(i, 1);
    const int lead = calendar::leadingCells(m_year, m_month);
    for (int i = 0; i < lead; ++i) {
        auto *blank = new QWidget;
        blank->setObjectName(QStringLiteral("leadCell"));
        g->addWidget(blank, 0, i);
    }
    const int days = QDate(m_year, m_month, 1).daysInMonth();
    m_grid = w;
    m_cells.clear();
    for (int d = 1; d <= days; ++d) {
        QWidget *c = cell(d, byDay.value(calendar::dateKey(m_year, m_month, d)));
        m_cells << c;
        const int index = lead + d - 1;
        g->addWidget(c, index / 7, index % 7);
    }
    return w;
}

QWidget *CalendarBoard::cell(int day, const QList<QJsonObject> &items)
{
    const QString key = calendar::dateKey(m_year, m_month, day);
    const bool isToday = QDate::currentDate() == QDate(m_year, m_month, day);
    auto *face = new CalendarDayFace(day, calendar::dotSources(items), key == m_selected, isToday);
    face->setObjectName(QStringLiteral("dayFace"));
    QWidget *c = creation::tap(QStringLiteral("dayCell"), face, [this, key] {
        QTimer::singleShot(0, this, [this, key] { select(key); });
    });
    c->setProperty("key", key);
    return c;
}

QWidget *CalendarBoard::legend()
{
    QList<QWidget *> parts;
    const QList<std::pair<const char *, const char16_t *>> list{
        {"event", u"繁育事件(真数据钉档)"}, {"pillar", u"支柱选题"}, {"hot", u"热点"}, {"manual", u"手动"}};
    for (const auto &[key, text] : list) {
        auto *p = new QWidget;
        auto *l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(5);
        l->addWidget(dot(srcColor(QString::fromLatin1(key)), 6));
        l->addWidget(label(QString::fromUtf16(text), 11, AT::textDim));
        parts << p;
    }
    return kit::flowRow(parts, 14, 6);
}

QWidget *CalendarBoard::emptyCta(const QJsonObject &planResp)
{
    const bool configured = planResp.value(QStringLiteral("configured")) == QJsonValue(true);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("calendarEmpty"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 24, 0, 24);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(Glyph::sparkle, 28, AT::accent), 0, Qt::AlignCenter);
    l->addWidget(label(configured ? QStringLiteral("本月还没有内容日历") : QStringLiteral("先完成账号定位,再让 AI 编排本月"), 14, AT::text, 600), 0,
                 Qt::AlignCenter);
    l->addWidget(label(QStringLiteral("繁育里程碑(待产/满月/可接家)自动钉档,其余按你的支柱配比填充"), 11.5, AT::textFaint), 0, Qt::AlignCenter);
    if (!Backend::readOnly()) {
        QWidget *face = m_generating ? static_cast<QWidget *>(ghostButton(QStringLiteral("编排中…约 1 分钟")))
                                     : primaryButton(configured ? QStringLiteral("AI 编排本月") : QStringLiteral("开始定位"));
        l->addWidget(creation::tap(QStringLiteral("ctaGenerate"), face, [this, planResp] { async::detach(generate(planResp)); }), 0, Qt::AlignCenter);
    }
    return w;
}

QWidget *CalendarBoard::dayPanel(const QHash<QString, QList<QJsonObject>> &byDay)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    const QDate day = QDate::fromString(m_selected, QStringLiteral("yyyy-MM-dd"));
    const QString title = day.isValid() ? QString::number(day.month()) + QStringLiteral(" 月 ") + QString::number(day.day()) + QStringLiteral(" 日")
                                        : m_selected;
    QWidget *add = addButton(QStringLiteral("手动加一条"), [this] { async::detach(editOrAdd(std::nullopt)); });
    add->setObjectName(QStringLiteral("addItem"));
    l->addWidget(sectionLabel(title, add));
    const QList<QJsonObject> items = byDay.value(m_selected);
    if (items.isEmpty())
        l->addWidget(emptyBento(QStringLiteral("这一天没有排选题"), {.compact = true}));
    if (!items.isEmpty()) {
        // The cards are built as they come near the screen.
        auto *column = new LazyColumn(10);
        column->setObjectName(QStringLiteral("dayItems"));
        QPointer<CalendarBoard> self(this);
        for (const QJsonObject &item : items)
            column->append([self, item]() -> QWidget * { return self ? self->itemCard(item) : nullptr; }, 150);
        l->addWidget(column);
    }
    l->addStretch();
    return w;
}

QWidget *CalendarBoard::itemCard(const QJsonObject &item)
{
    const QString source = calStr(item, "source");
    const QString status = calStr(item, "status");
    const bool note = calStr(item, "format") == u"image_text";
    const bool readOnly = Backend::readOnly();
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(dot(srcColor(source), 6));
    top->addWidget(label(srcLabel(source), 11, AT::textDim));
    if (item.contains(QStringLiteral("pillar")) && !item.value(QStringLiteral("pillar")).isNull()) {
        const QString pillar = calStr(item, "pillar");
        top->addWidget(tagW(m_pillarLabels.value(pillar, pillar)));
    }
    top->addWidget(note ? tagW(QStringLiteral("图文"), AT::blue) : tagW(QStringLiteral("视频")));
    top->addStretch();
    QWidget *statusTag = nullptr;
    if (status == u"skipped")
        statusTag = tagW(QStringLiteral("已跳过"));
    else if (status == u"converted")
        statusTag = tagW(QStringLiteral("已转拍摄"), AT::emerald);
    else if (status == u"done")
        statusTag = tagW(QStringLiteral("已完成"), AT::emerald);
    if (statusTag) {
        statusTag->setObjectName(QStringLiteral("statusTag"));
        top->addWidget(statusTag);
    }
    l->addLayout(top);
    QLabel *title = label(calStr(item, "title"), 13.5, status == u"skipped" ? AT::textFaint : AT::text, 600, true);
    title->setObjectName(QStringLiteral("itemTitle"));
    if (status == u"skipped") {
        QFont f = title->font();
        f.setStrikeOut(true);
        title->setFont(f);
    }
    if (readOnly)
        l->addWidget(title);
    else
        l->addWidget(creation::tap(QStringLiteral("itemEdit"), title, [this, item] { async::detach(editOrAdd(item)); }));
    if (const QString brief = calStr(item, "brief"); !brief.isEmpty())
        l->addWidget(label(brief, 11.5, AT::textDim, 400, true));
    const QJsonObject ref = item.value(QStringLiteral("event_ref")).toObject();
    if (const QString refLabel = calStr(ref, "label"); !refLabel.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(Glyphs::label(Glyph::pets, 12, AT::amber));
        row->addWidget(label(refLabel, 11.5, AT::amber), 1);
        l->addLayout(row);
    }
    QStringList words;
    for (const QJsonValue &v : item.value(QStringLiteral("keywords")).toArray())
        words << (v.isString() ? v.toString() : QString::number(v.toDouble()));
    if (!words.isEmpty())
        l->addWidget(label(QStringLiteral("搜索词:") + words.join(QStringLiteral("、")), 11, AT::textFaint, 400, true));
    if (!readOnly) {
        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("itemActions"));
        auto *al = new QHBoxLayout(actions);
        al->setContentsMargins(0, 4, 0, 0);
        al->setSpacing(12);
        const QString title = calStr(item, "title");
        if (status == u"planned")
            al->addWidget(link(QStringLiteral("convertItem"), note ? QStringLiteral("转图文稿") : QStringLiteral("转拍摄任务"), AT::accent,
                               [this, item] { async::detach(convert(item)); }));
        if (status == u"converted" && item.contains(QStringLiteral("project_id")) && !item.value(QStringLiteral("project_id")).isNull()) {
            const qint64 pid = calId(item, "project_id");
            const QString view = note ? QStringLiteral("creationNote") : QStringLiteral("creationShoot");
            al->addWidget(link(QStringLiteral("openWork"), note ? QStringLiteral("打开图文稿") : QStringLiteral("打开拍摄任务"), AT::accent, [view, pid, title] {
                goView(view, QJsonObject{{QStringLiteral("id"), pid}, {QStringLiteral("title"), title}});
            }));
        }
        if (status == u"planned")
            al->addWidget(link(QStringLiteral("skipItem"), QStringLiteral("跳过"), AT::textDim, [this, item] {
                async::detach(setStatus(item, QStringLiteral("skipped")));
            }));
        if (status == u"skipped")
            al->addWidget(link(QStringLiteral("restoreItem"), QStringLiteral("恢复"), AT::textBody, [this, item] {
                async::detach(setStatus(item, QStringLiteral("planned")));
            }));
        al->addStretch();
        al->addWidget(creation::tap(QStringLiteral("deleteItem"), Glyphs::label(Glyphs::text(char32_t(0xe872)), 16, kit::withAlpha(AT::rose, 0.7)),
                          [this, item] { async::detach(remove(item)); }));
        l->addWidget(actions);
    }
    auto *card = new Bento(inner, 14, 14);
    card->setObjectName(QStringLiteral("itemCard"));
    card->setProperty("title", calStr(item, "title"));
    return card;
}

// ---- actions

QCoro::Task<> CalendarBoard::editOrAdd(std::optional<QJsonObject> existing)
{
    if (Backend::readOnly())
        co_return;
    QPointer<CalendarBoard> self(this);
    const QString day = m_selected;
    auto showing = showDesktopDialog(this, [day, existing](DialogRoute *route) { return escDismissible(new CalendarItemForm(route, day, existing)); });
    const QVariant result = co_await std::move(showing);
    if (self && result.isValid() && result.toBool())
        self->bump();
}

QCoro::Task<> CalendarBoard::setStatus(QJsonObject item, QString status)
{
    QPointer<CalendarBoard> self(this);
    try {
        auto putting = Backend::put(itemPath(item), QJsonObject{{QStringLiteral("status"), status}});
        co_await std::move(putting);
        if (self)
            self->bump();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("操作失败"), {.error = true});
    }
}

QCoro::Task<> CalendarBoard::remove(QJsonObject item)
{
    QPointer<CalendarBoard> self(this);
    try {
        auto deleting = Backend::del(itemPath(item));
        co_await std::move(deleting);
        if (!self)
            co_return;
        toast(self, QStringLiteral("已删除"));
        self->bump();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败"), {.error = true});
    }
}

QCoro::Task<> CalendarBoard::convert(QJsonObject item)
{
    QPointer<CalendarBoard> self(this);
    DialogOptions o;
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(this, [item](DialogRoute *route) { return escDismissible(new CalendarConvertDialog(route, item)); }, o);
    const QVariant result = co_await std::move(showing);
    if (!self || !result.isValid())
        co_return;
    const QJsonObject r = result.toJsonObject();
    const qint64 pid = calId(r, "pid");
    const QString view = calStr(r, "view");
    const QString title = calStr(item, "title");
    try {
        // The work exists either way: a failed mark only leaves the item planned.
        auto marking = Backend::put(itemPath(item), QJsonObject{{QStringLiteral("status"), QStringLiteral("converted")}, {QStringLiteral("project_id"), pid}});
        co_await std::move(marking);
    } catch (...) {
    }
    if (!self)
        co_return;
    toast(self, view == u"creationNote" ? QStringLiteral("已生成图文稿") : QStringLiteral("已建拍摄任务"));
    self->bump();
    goView(view, QJsonObject{{QStringLiteral("id"), pid}, {QStringLiteral("title"), title}});
}

QCoro::Task<> CalendarBoard::editPlan()
{
    QPointer<CalendarBoard> self(this);
    auto showing = showAccountPlanWizard(this);
    const bool saved = co_await std::move(showing);
    if (saved && self)
        self->bump();
}

QCoro::Task<> CalendarBoard::generate(QJsonObject planResp)
{
    if (m_generating)
        co_return;
    QPointer<CalendarBoard> self(this);
    if (planResp.value(QStringLiteral("configured")) != QJsonValue(true)) {
        // Only one wizard or generation at a time: the flag holds while the wizard is open too.
        m_generating = true;
        auto showing = showAccountPlanWizard(this);
        const bool saved = co_await std::move(showing);
        if (!self)
            co_return;
        self->m_generating = false;
        if (!saved)
            co_return;
    }
    self->m_generating = true;
    self->reshow();
    const QString month = calendar::monthKey(self->m_year, self->m_month);
    try {
        auto calling = Backend::agent()->contentCalendarGenerate(month);
        const QJsonObject reply = co_await std::move(calling);
        if (!self)
            co_return;
        toast(self, calendar::generatedToast(reply));
        self->m_generating = false;
        self->bump();
        self->reshow();
    } catch (const TransportError &e) {
        if (!self)
            co_return;
        QString text = QStringLiteral("编排失败,请重试");
        if (e.response() && e.response()->body.isObject()) {
            const QJsonValue v = e.response()->body.toObject().value(QStringLiteral("error"));
            text = v.isString() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("编排失败");
        }
        toast(self, text, {.error = true});
        self->m_generating = false;
        self->reshow();
    } catch (...) {
        if (!self)
            co_return;
        toast(self, QStringLiteral("编排失败,请重试"), {.error = true});
        self->m_generating = false;
        self->reshow();
    }
}

QCoro::Task<> CalendarBoard::showReview()
{
    QPointer<CalendarBoard> self(this);
    const QString month = calendar::prevMonthKey(m_year, m_month);
    QJsonObject reply;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/review"), QJsonObject{{QStringLiteral("month"), month}});
        reply = co_await std::move(loading);
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("复盘加载失败"), {.error = true});
        co_return;
    }
    if (!self)
        co_return;
    auto showing = showDesktopDialog(self, [month, reply](DialogRoute *) { return escDismissible(monthReviewPanel(month, reply)); });
    co_await std::move(showing);
}

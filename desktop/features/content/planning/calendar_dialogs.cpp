/*
 * Builds a form that creates or edits a calendar item, and a panel that lays out a month's review
 * from a JSON reply. The form keeps its two texts in controllers and its format in a string;
 * saving reads all three into one request body, then either closes the dialog route or shows the
 * failure in the shell with the input intact. Saving is a coroutine, so form and route are held
 * weakly and checked again after the wait. The panel is built once from its reply and keeps no
 * state; its numbers pass through a lenient reader that turns unusable values into 0.
 */
#include "desktop/features/content/planning/calendar_dialogs.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/content/planning/calendar_rules.h"
#include "shared/domain/outputs/format_error.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace creation;

namespace {

QString formText(const QJsonObject &m, const char *key)
{
    return calendar::fieldText(m.value(QString::fromLatin1(key)));
}

// Accepts a count as a JSON number or as decimal text. Numbers are cut toward zero, so 3.9 gives
// 3; text that does not parse whole as a base-10 integer gives 0, as does a missing key.
qint64 reviewInt(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QString::fromLatin1(key));
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    bool ok = false;
    const qint64 n = formText(m, key).toLongLong(&ok, 10);
    return ok ? n : 0;
}

QWidget *reviewRow(const QJsonObject &p)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("reviewRow"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(10);
    QLabel *name = label(formText(p, "label"), 12, AT::textBody);
    // This fixed width and the one on the figures give every row the same outer columns, so the
    // bars between them start and end in line and their lengths can be compared.
    name->setFixedWidth(76);
    l->addWidget(name);
    const qint64 published = reviewInt(p, "published");
    const double rate = p.value(QStringLiteral("hit_rate")).toDouble();
    // The rate picks the colour (0.5 and up is accent, below is amber), but the length follows it
    // only once something was published. With nothing published a rate of 0.6 still draws an empty
    // bar.
    auto *bar = new ShareTrack(rate >= 0.5 ? AT::accent : AT::amber, published >= 1 ? rate : 0.0, 6);
    bar->setObjectName(QStringLiteral("hitBar"));
    l->addWidget(bar, 1, Qt::AlignVCenter);
    QString figures = QStringLiteral("排") + QString::number(reviewInt(p, "planned")) + QStringLiteral(" · 发") + QString::number(published)
                      + QStringLiteral(" · 爆") + QString::number(reviewInt(p, "hits"));
    if (const qint64 skipped = reviewInt(p, "skipped"); skipped >= 1)
        figures += QStringLiteral(" · 跳") + QString::number(skipped);
    QLabel *fig = kit::monoText(figures, 11, AT::textDim);
    fig->setObjectName(QStringLiteral("reviewFigures"));
    fig->setFixedWidth(150);
    fig->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(fig);
    return row;
}

} // namespace

// Controllers come first because the fields are built on them, and the shell comes last because it
// takes the finished fields as its children. Whether `existing` is set decides the title here and
// the request in submit().
CalendarItemForm::CalendarItemForm(DialogRoute *route, QString day, std::optional<QJsonObject> existing)
    : m_route(route), m_day(std::move(day)), m_existing(std::move(existing))
{
    setObjectName(QStringLiteral("calendarItemForm"));
    m_title = new TextController(m_existing ? formText(*m_existing, "title") : QString(), this);
    m_brief = new TextController(m_existing ? formText(*m_existing, "brief") : QString(), this);
    // A missing, empty or non-text format leaves the member's default of "video" standing, so one
    // of the two choices is selected.
    if (m_existing && m_existing->value(QStringLiteral("format")).isString() && !m_existing->value(QStringLiteral("format")).toString().isEmpty())
        m_format = m_existing->value(QStringLiteral("format")).toString();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QWidget;
    auto *fl = new QVBoxLayout(fields);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(12);
    fl->addWidget(new LabeledText(QStringLiteral("选题标题"), m_title, {.hint = QStringLiteral("点名真实的猫/品种更好")}));
    fl->addWidget(new LabeledText(QStringLiteral("拍什么怎么拍(可空)"), m_brief, {.hint = QStringLiteral("一句话:镜头/结构/钩子"), .lines = 3}));
    fl->addWidget(fieldLabel(QStringLiteral("形式")));
    auto *formats = kit::holder();
    // setFormat() looks this holder up by its object name; the two strings must stay the same or
    // the choice stops being redrawn.
    formats->setObjectName(QStringLiteral("formatChoice"));
    fl->addWidget(formats);
    // The zero timer lets the Segmented finish its own callback before setFormat() replaces it; a
    // direct call would swap the widget out while its code is still running. Having `this` as the
    // timer's context drops the call if the form is destroyed first.
    const auto showFormats = [this, formats] {
        kit::setContent(formats, new Segmented({{QStringLiteral("video"), QStringLiteral("视频")}, {QStringLiteral("image_text"), QStringLiteral("图文")}},
                                               m_format, [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setFormat(v); }); }));
    };
    showFormats();
    m_shell = new DialogShell({.title = m_existing ? QStringLiteral("编辑选题") : QStringLiteral("手动加一条 · ") + m_day,
                               .icon = Glyphs::text(Glyph::calendar),
                               .children = {fields},
                               .primaryLabel = QStringLiteral("保存"),
                               .onPrimary = [this] { async::detach(submit()); },
                               .width = 520});
    l->addWidget(m_shell);
}

CalendarItemForm::~CalendarItemForm() = default;

// Stores the value without checking it against the two known formats, and submit() sends it as
// stored.
void CalendarItemForm::setFormat(const QString &format)
{
    m_format = format;
    // Rebuild the choice only: the text fields keep their focus and cursor.
    if (auto *holder = findChild<QWidget *>(QStringLiteral("formatChoice")))
        kit::setContent(holder, new Segmented({{QStringLiteral("video"), QStringLiteral("视频")}, {QStringLiteral("image_text"), QStringLiteral("图文")}},
                                              m_format, [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setFormat(v); }); }));
}

// Checks the title, posts a new item or puts the changes of an existing one, then closes the
// route. On failure the form stays open for another try.
QCoro::Task<> CalendarItemForm::submit()
{
    // The flag is set before the first suspension, so a second press while a request is under way
    // returns here and cannot add the item twice. Success leaves it set, as the dialog is closing.
    if (m_busy)
        co_return;
    // Everything the request needs is read now: the dialog may be gone when it answers.
    const QString title = text::trim(m_title->text());
    if (title.isEmpty()) {
        m_shell->setError(QStringLiteral("标题不能为空"));
        co_return;
    }
    // The day goes out only with a new item. An edit sends title, brief and format and leaves the
    // date out of the body, with the item named by the id in the path.
    QJsonObject body;
    if (!m_existing)
        body.insert(QStringLiteral("cal_date"), m_day);
    body.insert(QStringLiteral("title"), title);
    body.insert(QStringLiteral("brief"), text::trim(m_brief->text()));
    body.insert(QStringLiteral("format"), m_format);
    const bool adding = !m_existing;
    const QString path = adding ? QStringLiteral("/api/admin/content/calendar")
                                : QStringLiteral("/api/admin/content/calendar/") + QString::number(qint64(m_existing->value(QStringLiteral("id")).toDouble()));
    // After the co_await `this` may be destroyed, so members are reached only through this pointer
    // once it has been tested.
    QPointer<CalendarItemForm> self(this);
    m_busy = true;
    m_shell->setBusy(true);
    m_shell->setError({});
    try {
        auto sending = adding ? Backend::post(path, body) : Backend::put(path, body);
        co_await std::move(sending);
        // Closing the dialog during the request ends the coroutine quietly: there is no route left
        // to pop, and no toast is shown even though the request succeeded.
        if (!self || !self->m_route)
            co_return;
        // The parent is fetched before the pop, so the toast does not need the route once it has
        // been closed.
        QWidget *context = self->m_route->parentWidget();
        self->m_route->pop(true);
        toast(context, adding ? QStringLiteral("已加入日历") : QStringLiteral("已保存"));
    } catch (...) {
        if (!self)
            co_return;
        // Clears the flag and the shell's busy state together; with either left set the user could
        // not retry.
        self->m_busy = false;
        self->m_shell->setBusy(false);
        self->m_shell->setError(QStringLiteral("保存失败:") + plainFailureText(std::current_exception()));
    }
}

// Stacks a heading, the adjustments or a note on too little data, a rule and the pillar rows. The
// panel is returned without a parent, so the caller has to place it or delete it.
QWidget *monthReviewPanel(const QString &month, const QJsonObject &reply)
{
    auto *panel = new Box(AT::panel, AT::hairline, 16);
    panel->setObjectName(QStringLiteral("monthReview"));
    panel->setFixedWidth(560);
    // Caps the height only, so a short review stays small while a long one scrolls its pillar
    // rows.
    panel->setMaximumHeight(620);
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(22, 20, 22, 20);
    l->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe6e1)), 18, AT::accent));
    QLabel *title = label(month + QStringLiteral(" 发布复盘"), 15, AT::text, 600);
    title->setObjectName(QStringLiteral("reviewTitle"));
    head->addWidget(title, 1);
    QLabel *total = label(QStringLiteral("已发布 ") + QString::number(reviewInt(reply, "total_published")) + QStringLiteral(" 条"), 12, AT::textDim);
    total->setObjectName(QStringLiteral("reviewTotal"));
    head->addWidget(total);
    l->addLayout(head);
    QList<QJsonObject> adjustments;
    for (const QJsonValue &v : reply.value(QStringLiteral("adjustments")).toArray())
        if (v.isObject())
            adjustments << v.toObject();
    // Only the JSON value true counts; 1, "true" or a missing key lead to the note instead. When
    // it is true but no adjustments came, neither block is drawn.
    if (reply.value(QStringLiteral("enough")) == QJsonValue(true)) {
        if (!adjustments.isEmpty()) {
            l->addWidget(label(QStringLiteral("本月已据表现微调配比:"), 12, AT::textBody));
            for (const QJsonObject &a : std::as_const(adjustments)) {
                const QJsonValue delta = a.value(QStringLiteral("delta"));
                // A plus is written only before a number above zero, since a negative delta
                // already carries its own sign in the text.
                const bool up = delta.isDouble() && delta.toDouble() > 0;
                auto *row = new QWidget;
                row->setObjectName(QStringLiteral("adjustment"));
                auto *rl = new QHBoxLayout(row);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->setSpacing(6);
                rl->addWidget(Glyphs::label(Glyphs::text(char32_t(up ? 0xe8e5 : 0xe8e3)), 14, up ? AT::text : AT::rose));
                rl->addWidget(label(formText(a, "label") + u' ' + (up ? QStringLiteral("+") : QString()) + formText(a, "delta"), 12, up ? AT::text : AT::rose, 600));
                rl->addWidget(label(formText(a, "reason"), 11, AT::textDim, 400, true), 1);
                l->addWidget(row);
            }
        }
    } else {
        auto *note = new Box(AT::whiteA05, AT::hairline, 10);
        note->setObjectName(QStringLiteral("notEnough"));
        auto *nl = new QVBoxLayout(note);
        nl->setContentsMargins(12, 8, 12, 8);
        nl->addWidget(label(QStringLiteral("上月发布登记不足 8 条,只出复盘不自动调配比。\n多做「发布登记」,归因才准。"), 11.5, AT::textDim, 400, true));
        l->addWidget(note);
    }
    l->addWidget(kit::rule(AT::hairline));
    QList<QJsonObject> pillars;
    for (const QJsonValue &v : reply.value(QStringLiteral("pillars")).toArray())
        if (v.isObject())
            pillars << v.toObject();
    // Most published first. The sort is stable, so pillars with equal counts keep the order of the
    // reply: counts 3, 5, 3 become 5, 3, 3 with the earlier 3 still ahead.
    std::stable_sort(pillars.begin(), pillars.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return reviewInt(a, "published") > reviewInt(b, "published"); });
    if (pillars.isEmpty()) {
        l->addWidget(label(QStringLiteral("上月没有排过内容"), 12, AT::textFaint), 0, Qt::AlignCenter);
    } else {
        auto *rows = new QWidget;
        auto *rl = new QVBoxLayout(rows);
        rl->setContentsMargins(0, 0, 0, 0);
        for (const QJsonObject &p : std::as_const(pillars))
            rl->addWidget(reviewRow(p));
        // The scroll area stretches its content to the viewport, and this takes up the spare
        // height so that a few rows stay together at the top.
        rl->addStretch();
        auto *scroll = kit::scrollArea(QStringLiteral("reviewRows"));
        scroll->setWidget(rows);
        scroll->setWidgetResizable(true);
        l->addWidget(scroll, 1);
    }
    return panel;
}

/*
 * Walks a shop through setup in three steps: bind the main account, set the tier thresholds, set
 * the cadence and fill the queue. The step number, the account, the thresholds, the import task,
 * the preview and the error text live in the wizard's fields, and rebuild() draws the whole page
 * anew from them. The main button starts a coroutine (bind, saveTiering or generate) which sets
 * busy, waits for the service, then moves on or leaves an error. After a bind with an import task
 * a timer asks for its status until it stops running, and then the library preview is loaded. Code
 * that resumes after a wait must first check that the wizard still exists.
 */
#include "desktop/features/content/today/onboard_wizard.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/today/content_api.h"
#include "desktop/features/content/today/cadence_dialog.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/content_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

OnboardWizardSeams &OnboardWizardSeams::instance()
{
    // Built at the first call and shared from then on. startPoll reads pollMs from it when it
    // makes the timer, so a changed value counts from the next start and not for a timer already
    // running.
    static OnboardWizardSeams seams;
    return seams;
}

namespace {

// Inner width, without the page's padding, from which the side column stands beside the card. At
// exactly 900 the card gets about 560: 900 less the 320 of the side column and the 20 between
// them.
constexpr int kWideFrom = 900;

QLabel *wizardPara(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setWordWrap(true);
    return l;
}

// Null parts are skipped, so stretchAt counts the widgets really added and not the places in the
// list. Without it a trailing stretch keeps the parts packed to the left at their own width.
QWidget *wizardRow(const QList<QWidget *> &parts, int spacing, int stretchAt = -1)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        if (p)
            l->addWidget(p);
    if (stretchAt >= 0)
        l->setStretch(stretchAt, 1);
    else
        l->addStretch(1);
    return w;
}

// Gives the shortest form, so the text can match a Segmented key: 3.0 becomes "3". A multiple such
// as 2.5 becomes "2.5", which is the key of none of the choices 2, 3 and 5.
QString wizardNumber(double v) { return QString::number(v); }

// A step of "会发生什么": a small circle (a check once finished, else the number), a title and a line.
QWidget *wizardStepLine(int n, bool finished, const QString &title, const QString &subtitle)
{
    QLabel *mark = finished ? Glyphs::label(Glyph::check, 12, AT::readable(AT::emerald))
                            : kit::monoText(QString::number(n), 11, AT::textMut, 600);
    mark->setAlignment(Qt::AlignCenter);
    auto *circle = new kit::Box(mark,
                                {.fill = finished ? kit::withAlpha(AT::emerald, 0.14) : AT::whiteA05,
                                 .outline = finished ? kit::withAlpha(AT::emerald, 0.4) : AT::hairline, .radius = 11});
    // Twice the radius of 11 set above; the two must change together or the mark is no longer a
    // circle.
    circle->setFixedSize(22, 22);
    QWidget *texts = kit::column({kit::text(title, 13, 600, AT::text), wizardPara(subtitle, 12, 400, AT::textMut)}, 2);
    QWidget *r = wizardRow({circle, texts}, 10, 1);
    r->setObjectName(QStringLiteral("onboardStepLine:%1").arg(n));
    r->setProperty("finished", finished);
    // The text column can wrap to several lines; without this the circle would sit at its middle
    // instead of beside the title.
    static_cast<QHBoxLayout *>(r->layout())->setAlignment(circle, Qt::AlignTop);
    return r;
}

} // namespace

OnboardWizard::OnboardWizard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardWizard"));
    // Owned by the wizard and not by the field that shows it, so the typed link outlives each
    // rebuild of the bind step.
    m_link = new TextController(QString(), this);
    auto *scroll = kit::scrollArea(QStringLiteral("onboardScroll"), this);
    m_content = kit::holder();
    auto *page = new QWidget;
    auto *pl = new QHBoxLayout(page);
    // The 20 on the left and on the right are the 40 that resizeEvent takes off the width; change
    // them together.
    pl->setContentsMargins(20, 20, 20, 20);
    // Centred, as wide as the page allows up to 1120: the space beside it only takes what is left
    // over that (a stretch of its own there would take a share below it too).
    pl->addStretch(0);
    m_content->setMaximumWidth(1120);
    pl->addWidget(m_content, 1);
    pl->addStretch(0);
    scroll->setWidget(page);
    // Has to follow setWidget, because QScrollArea turns the automatic background fill of its
    // widget on there.
    page->setAutoFillBackground(false);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
    // Comes last, since it needs m_content and m_link to exist.
    rebuild();
}

// Ends the timer and moves the generation on; coroutines still waiting find their QPointer null
// and return without touching the wizard.
OnboardWizard::~OnboardWizard() { stopPoll(); }

// True for the platforms whose works are imported. It decides the wording of the steps, the label
// of the main button and whether the second step has to wait for figures.
bool OnboardWizard::autoPlatform() const
{
    return m_platform == QLatin1String("douyin") || m_platform == QLatin1String("xhs");
}

// A platform kept by hand has nothing to wait for. Otherwise either a finished task or a loaded
// preview is enough, so after a failed import the step still opens once the preview has arrived.
bool OnboardWizard::tieringReady() const { return !autoPlatform() || m_task.done() || m_preview.has_value(); }

bool OnboardWizard::polling() const { return m_poll && m_poll->isActive(); }

void OnboardWizard::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The width inside the page's 20-px padding decides.
    const bool wide = width() - 40 >= kWideFrom;
    // Only crossing the limit rebuilds: with the 40 of padding that is a window width of 940.
    // Resizing on one side of it leaves the widgets as they are.
    if (wide != m_wide) {
        m_wide = wide;
        rebuildSoon();
    }
}

// Puts the rebuild off to the next turn of the event loop, so that the content is not replaced in
// the middle of a resize. Several calls before that turn end in one rebuild, which reads m_wide as
// it is by then.
void OnboardWizard::rebuildSoon()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QPointer<OnboardWizard> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the rebuild, so that a resize caused by the rebuild itself can ask for
        // another one.
        self->m_rebuildPending = false;
        self->rebuild();
    });
}

// Makes the side column and the step card from the fields and swaps them in as a whole. Widgets
// made here keep no state of their own, so whoever changes a field that is shown has to call this
// afterwards, and no pointer to such a widget may be kept across it.
void OnboardWizard::rebuild()
{
    auto *box = new QWidget;
    // The cast gives both branches of the conditional one common pointer type; the rest of the
    // method then works on either direction.
    QBoxLayout *l = m_wide ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(m_wide ? 20 : 16);
    QWidget *side = sideColumn();
    side->setObjectName(QStringLiteral("onboardSide"));
    if (m_wide) {
        side->setFixedWidth(320);
        l->addWidget(stepCard(), 1, Qt::AlignTop);
        l->addWidget(side, 0, Qt::AlignTop);
    } else {
        l->addWidget(stepCard());
        l->addWidget(side);
        l->addStretch(1);
    }
    kit::setContent(m_content, box);
}

// ---- the step card

QWidget *OnboardWizard::stepCard()
{
    // Each branch below fills in these values for its step, and the common part after them lays
    // the card out. An empty onBack means that there is no back button, as in the first step.
    QString title, subtitle, mainLabel, backLabel;
    QWidget *content = nullptr;
    std::function<void()> onMain;
    std::function<void()> onBack;
    if (m_step == 0) {
        title = QStringLiteral("把你发内容的地方告诉我");
        subtitle = QStringLiteral("能自动拉的就拉回作品和数据;拉不了的,发布台照常帮你填,表现自己记一笔。选一个主要平台,队列按它排,其余平台也发到。");
        content = stepBind();
        mainLabel = autoPlatform() ? QStringLiteral("开始拉取") : QStringLiteral("绑上");
        onMain = [this] { async::detach(bind()); };
    } else if (m_step == 1) {
        const QString label = contentday::platformLabel(m_platform);
        if (!autoPlatform()) {
            title = label + QStringLiteral("绑上了,先手动");
            subtitle = label + QStringLiteral("还不能自动拉作品:发布台照常发,发了记一笔;取数开通后可以一键拉回历史。下面的分级线等有了数据再起作用,先按默认走。");
        } else if (tieringReady()) {
            // The task's own total wins when it has one. With no import task its total stays below
            // 1, and a preview with a total of 42 then gives "42"; with neither the title says 0.
            const qint64 count = m_task.total >= 1 ? m_task.total : m_preview ? m_preview->total : 0;
            title = QStringLiteral("拉到 ") + QString::number(count) + QStringLiteral(" 条作品");
            subtitle = QStringLiteral("按赞分三档。线是相对你自己的中位数算的,不是绝对值 —— 改了这里,队列会跟着重排。");
        } else {
            title = QStringLiteral("正在拉取");
            subtitle = QStringLiteral("拉回标题、封面、点赞、评论和发布时间。作品多的话大约一分钟。");
        }
        content = stepTiering();
        mainLabel = QStringLiteral("就这样分,去定节奏");
        // Until the figures are there onMain stays empty, so the thresholds cannot be saved from a
        // step that only shows progress.
        if (tieringReady())
            onMain = [this] { async::detach(saveTiering()); };
        backLabel = QStringLiteral("回上一步");
        // Only the step and the error are reset. The account, the thresholds and a running poll
        // stay, and status answers go on updating m_task behind the first step.
        onBack = [this] {
            m_step = 0;
            m_err.reset();
            rebuild();
        };
    } else {
        title = QStringLiteral("定节奏");
        subtitle = QStringLiteral("照你现在的习惯预填,改一下就行。之后每天到点推到手机,发布在手机上三下完成。");
        content = stepCadence();
        mainLabel = QStringLiteral("生成队列");
        onMain = [this] { async::detach(generate()); };
        backLabel = QStringLiteral("回上一步");
        onBack = [this] {
            m_step = 1;
            m_err.reset();
            rebuild();
        };
    }

    const TextStyle serif = AT::serifStyle(24, AT::text);
    QLabel *titleLabel = kit::text(title, serif.font, serif.color);
    titleLabel->setWordWrap(true);
    titleLabel->setObjectName(QStringLiteral("onboardTitle"));
    QLabel *subtitleLabel = wizardPara(subtitle, 13, 400, AT::textMut);
    subtitleLabel->setObjectName(QStringLiteral("onboardSubtitle"));
    QList<QWidget *> parts{titleLabel, subtitleLabel, content};
    if (m_err && !m_err->isEmpty()) {
        QLabel *err = wizardPara(*m_err, 12, 500, AT::readable(AT::rose));
        err->setObjectName(QStringLiteral("onboardError"));
        QWidget *r = wizardRow({Glyphs::label(Glyph::warning, 14, AT::readable(AT::rose)), err}, 8, 1);
        parts << r;
    }
    parts << kit::rule(AT::hairline);

    QList<QWidget *> bottom;
    if (onBack) {
        auto *back = new Clickable(kit::text(backLabel, 13, 500, AT::textMut), onBack);
        back->setObjectName(QStringLiteral("onboardBack"));
        bottom << back;
    }
    auto *spacer = new QWidget;
    bottom << spacer;
    // While busy the label gets a suffix and the button an empty action. The coroutines test
    // m_busy themselves as well, which covers a second start that does not come from this button.
    const QString shown = m_busy ? mainLabel + QStringLiteral("中…") : mainLabel;
    auto *main = new Clickable(primaryButton(shown, !m_busy), m_busy ? std::function<void()>() : onMain);
    main->setObjectName(QStringLiteral("onboardMain"));
    main->setProperty("label", shown);
    bottom << main;
    // The spacer is always second from the end and takes the free width: index 1 of back, spacer
    // and main, or index 0 of spacer and main. So the main button stays at the right with or
    // without a back button.
    parts << wizardRow(bottom, 12, bottom.size() - 2);

    auto *card = new Bento(kit::column(parts, 14), 28, 24);
    card->setObjectName(QStringLiteral("onboardCard"));
    return card;
}

// Draws the box from the present value; a tap flips the value through the pointer and rebuilds,
// which draws a new box. The pointer is kept in the tap handler, so it must point to something
// that lives as long as the wizard, such as its fields, and never to a local.
QWidget *OnboardWizard::check(const QString &key, const QString &text, const QString &note, bool *value)
{
    const bool on = *value;
    auto *mark = new kit::Box(on ? Glyphs::label(Glyph::check, 12, AT::onPrimary) : new QWidget,
                              {.fill = on ? AT::primary : QColor(), .outline = on ? AT::primary : AT::zinc500, .radius = 4,
                               .outlineWidth = 1.5});
    mark->setFixedSize(18, 18);
    QList<QWidget *> texts{wizardPara(text, 13, 400, AT::textBody)};
    if (!note.isEmpty())
        texts << wizardPara(note, 11, 400, AT::textFaint);
    QWidget *r = wizardRow({mark, kit::column(texts, 2)}, 10, 1);
    static_cast<QHBoxLayout *>(r->layout())->setAlignment(mark, Qt::AlignTop);
    auto *tap = new Clickable(r, [this, value] {
        *value = !*value;
        rebuild();
    });
    tap->setObjectName(QStringLiteral("onboardCheck:") + key);
    tap->setProperty("checked", on);
    return tap;
}

QWidget *OnboardWizard::stepBind()
{
    QList<std::pair<QString, QString>> choices;
    for (const QString key : {QStringLiteral("douyin"), QStringLiteral("xhs"), QStringLiteral("bilibili"), QStringLiteral("shipinhao")})
        choices.append({key, contentday::platformLabel(key)});
    // The choice lives in m_platform. It is rebuilt at once because the line below, the hint of
    // the link field, the main button and the side column all depend on it.
    auto *platforms = new Segmented(choices,
                                    m_platform, [this](const QString &p) {
                                        m_platform = p;
                                        rebuild();
                                    });
    QString can = QStringLiteral("只能手动");
    if (autoPlatform())
        can = QStringLiteral("自动拉回作品和数据");
    else if (m_platform == QLatin1String("bilibili"))
        can = QStringLiteral("先手动 · 自动取数待开通");
    QLabel *canLabel = kit::text(QStringLiteral("这个平台:") + can, 12, 400, AT::textMut);
    canLabel->setObjectName(QStringLiteral("onboardCan"));
    auto *linkField = new LabeledText(
        QStringLiteral("主页链接"), m_link,
        {.hint = m_platform == QLatin1String("xhs")
                     ? QStringLiteral("打开你的小红书主页,点右上角「分享 → 复制链接」,整段粘进来就行")
                     : QStringLiteral("把主页链接整条粘进来")});
    linkField->setObjectName(QStringLiteral("onboardLink"));
    // Only the first box is a condition: bind() refuses to go on without it. The other two are
    // passed to the service as they stand, ticked or not.
    QWidget *checks = kit::column(
        {check(QStringLiteral("own"), QStringLiteral("这些都是我自己的账号。一个宠舍每个平台只绑一个号,导入会留记录。"), {}, &m_ownConfirmed),
         check(QStringLiteral("stats"),
               QStringLiteral("同意匿名进入同类统计。只贡献「在几家验证过、赢几倍」这样的数字,不挂名、不挂链接,不会作为别家的参考片段出现。"),
               {}, &m_consentStats),
         check(QStringLiteral("case"),
               QStringLiteral("愿意公开做案例。我赢过的作品可以挂名、带链接出现在别家的拍法卡上;同城同品种互不展示;随时可以撤回。"),
               QStringLiteral("默认不勾。以后在 设置 › 偏好 里随时改。"), &m_consentCase)},
        12);
    auto *checkBox = new kit::Box(checks, {.fill = AT::whiteA03, .outline = AT::hairline, .radius = 12}, QMargins(14, 12, 14, 12));
    return kit::column({kit::column({fieldLabel(QStringLiteral("主要平台")), platforms}, 6), canLabel, linkField, checkBox}, 14);
}

QWidget *OnboardWizard::stepTiering()
{
    // The waiting form of the step: the counts of the last status answer, redrawn after each one.
    if (!tieringReady()) {
        QLabel *progress = kit::text(QStringLiteral("已拉 ") + QString::number(m_task.fetched) + QStringLiteral(" 条 · 第 ") +
                                         QString::number(m_task.pages) + QStringLiteral(" 页"),
                                     13, 500, AT::textBody);
        progress->setObjectName(QStringLiteral("onboardProgress"));
        QList<QWidget *> parts{wizardRow({new Spinner(16), progress}, 10)};
        // Seen only between a failed import and the arrival of the preview; with a preview the
        // step counts as ready and this branch is no longer taken.
        if (m_task.failed() && m_task.error) {
            QLabel *err = wizardPara(*m_task.error, 12, 500, AT::readable(AT::rose));
            err->setObjectName(QStringLiteral("onboardImportError"));
            parts << err;
        }
        return kit::column(parts, 8);
    }

    QList<QWidget *> figures;
    for (const QString &tier : {QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("unverified")}) {
        // The preview's count goes first. Before it is loaded the task's own counts stand in for
        // S, A and B, while "unverified" is not looked up there and shows 0.
        qint64 count = 0;
        if (m_preview)
            count = m_preview->summary.counts.value(tier);
        else if (tier != QLatin1String("unverified"))
            count = m_task.verified.value(tier);
        QLabel *n = kit::monoText(QString::number(count) + QStringLiteral(" 条"), 14, AT::text, 600);
        n->setObjectName(QStringLiteral("onboardTierCount:") + tier);
        auto *fig = new kit::Box(kit::column({contentchips::tierChip(tier), n}, 6),
                                 {.fill = AT::whiteA03, .outline = AT::hairline, .radius = 12}, QMargins(12, 10, 12, 10));
        figures << fig;
    }
    auto *figureRow = new QWidget;
    auto *fl = new QHBoxLayout(figureRow);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(10);
    for (QWidget *f : figures)
        fl->addWidget(f, 1);

    // A choice changes m_tiering and the texts made from it, here the percentage in the S line.
    // The counts and example rows still come from the last preview; new ones are asked for only
    // after saveTiering has sent the thresholds.
    auto *sPct = new Segmented({{QStringLiteral("5"), QStringLiteral("5%")},
                                {QStringLiteral("10"), QStringLiteral("10%")},
                                {QStringLiteral("20"), QStringLiteral("20%")}},
                               QString::number(m_tiering.sPct), [this](const QString &v) {
                                   m_tiering = m_tiering.copyWith(v.toInt());
                                   rebuild();
                               });
    sPct->setObjectName(QStringLiteral("onboardSPct"));
    auto *aMult = new Segmented({{QStringLiteral("2"), QStringLiteral("2 倍")},
                                 {QStringLiteral("3"), QStringLiteral("3 倍")},
                                 {QStringLiteral("5"), QStringLiteral("5 倍")}},
                                wizardNumber(m_tiering.aMult), [this](const QString &v) {
                                    // An empty optional leaves that threshold as it was, so the
                                    // position of the argument picks the field: first S
                                    // percentage, second A multiple, third least likes.
                                    m_tiering = m_tiering.copyWith(std::nullopt, v.toDouble());
                                    rebuild();
                                });
    aMult->setObjectName(QStringLiteral("onboardAMult"));
    auto *minLikes = new Segmented({{QStringLiteral("50"), QStringLiteral("50")},
                                    {QStringLiteral("100"), QStringLiteral("100")},
                                    {QStringLiteral("300"), QStringLiteral("300")},
                                    {QStringLiteral("1000"), QStringLiteral("1000")}},
                                   QString::number(m_tiering.minLikes), [this](const QString &v) {
                                       m_tiering = m_tiering.copyWith(std::nullopt, std::nullopt, v.toInt());
                                       rebuild();
                                   });
    minLikes->setObjectName(QStringLiteral("onboardMinLikes"));

    // Taken from the preview, else from the import task. When neither has one, the line says
    // instead that nothing is tiered yet.
    std::optional<qint64> median = m_preview ? m_preview->summary.median : std::nullopt;
    if (!median)
        median = m_task.median;
    QLabel *medianLine = wizardPara(median ? QStringLiteral("你的账号中位数是 ") + QString::number(*median) + QStringLiteral(" 赞。")
                                     : QStringLiteral("不足 30 条历史时不分级,全部先留在库里,等数据够了再分。"),
                              12, 400, AT::textMut);
    medianLine->setObjectName(QStringLiteral("onboardMedian"));

    QList<QWidget *> parts{figureRow,
                           kit::text(QStringLiteral("S 是你账号里最能打的前 ") + QString::number(m_tiering.sPct) + QStringLiteral("%"),
                                     13, 500, AT::textBody),
                           kit::column({fieldLabel(QStringLiteral("S 级取前百分之几")), sPct}, 6),
                           kit::column({fieldLabel(QStringLiteral("A 级 = 中位数的几倍")), aMult}, 6),
                           kit::column({fieldLabel(QStringLiteral("B 级最低赞")), minLikes}, 6),
                           medianLine};
    if (m_preview && !m_preview->items.isEmpty()) {
        QList<QWidget *> rows{secHead(QStringLiteral("这样分出来的前几条"))};
        // At most five rows, in the order in which the service gave the items.
        for (qsizetype i = 0; i < m_preview->items.size() && i < 5; ++i) {
            const ContentLibraryItem &item = m_preview->items[i];
            QLabel *t = kit::text(item.title.isEmpty() ? QStringLiteral("未命名") : item.title, 13, 400, AT::text);
            // With this policy the title's own length no longer counts for the row. It gets the
            // width left by the chip and the likes, and a long title cannot push the page wider.
            t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            QWidget *r = wizardRow({contentchips::tierChip(item.tier), t,
                              kit::monoText(contentday::likesText(item.likes) + QStringLiteral("赞"), 12, AT::textMut)},
                             10, 1);
            r->setObjectName(QStringLiteral("onboardPreviewRow"));
            rows << r;
        }
        parts << kit::column(rows, 8);
    }
    return kit::column(parts, 14);
}

// The form starts from m_cadence and reports each change as a whole new cadence. That is stored
// before the rebuild, because the rebuild makes a new form, which would otherwise show the old
// values.
QWidget *OnboardWizard::stepCadence()
{
    QPointer<OnboardWizard> self(this);
    auto *form = new CadenceForm(m_cadence, [self](const ContentCadence &c) {
        if (!self)
            return;
        self->m_cadence = c;
        self->rebuild();
    });
    form->setObjectName(QStringLiteral("onboardCadence"));
    return form;
}

// ---- the side column

QWidget *OnboardWizard::sideColumn()
{
    const bool autoP = autoPlatform();
    // A line is ticked once m_step has passed it: at m_step 1 the first has its check and the
    // second still its number. The third is never ticked, since finishing it ends the wizard.
    QWidget *steps = kit::column(
        {cardLabel(QStringLiteral("会发生什么")),
         wizardStepLine(1, m_step > 0, autoP ? QStringLiteral("拉回你发过的全部作品") : QStringLiteral("绑上账号"),
                  autoP ? QStringLiteral("标题、封面、点赞、评论、发布时间") : QStringLiteral("发布台照常发,表现自己记")),
         wizardStepLine(2, m_step > 1, QStringLiteral("按赞分级,阈值你说了算"), QStringLiteral("S / A / B 三档,低于线的留库不排")),
         wizardStepLine(3, false, QStringLiteral("定节奏,排到明年"), QStringLiteral("算出够发到哪年哪月,之后从头轮"))},
        14);
    QList<QWidget *> parts{new Bento(steps, 20, 20)};
    // Needs a preview that knows until when the stock lasts. saveTiering opens the last step
    // before its reload has answered, so this card can appear or change a moment later.
    if (m_step == 2 && m_preview && m_preview->summary.stockUntil) {
        QLabel *until = wizardPara(QStringLiteral("够发到 ") + contentday::yearMonth(m_preview->summary.stockUntil) +
                                 QStringLiteral("之后从 S 级从头轮,轮到的每一条自动改一下再发。"),
                             13, 500, AT::textBody);
        until->setObjectName(QStringLiteral("onboardStock"));
        parts << new Bento(kit::column({cardLabel(QStringLiteral("按这个节奏")), until}, 10), 20, 20);
    }
    QWidget *note = kit::column(
        {cardLabel(QStringLiteral("主要平台和也发到的平台")),
         wizardPara(QStringLiteral("队列只按主要平台排。同一条内容,抖音发竖版,也发到小红书就换图文版、B站换横版;每个平台各记各的表现。"),
              12, 400, AT::textMut)},
        8);
    parts << new kit::Box(note, {.fill = AT::whiteA03, .outline = AT::hairline, .radius = 14}, QMargins(16, 14, 16, 14));
    return kit::column(parts, 14);
}

// ---- steps

QCoro::Task<> OnboardWizard::bind()
{
    if (m_busy)
        co_return;
    // Both refusals come before m_busy is set, so they leave the button usable and only show their
    // text.
    const QString link = m_link->text().trimmed();
    if (link.isEmpty()) {
        m_err = QStringLiteral("先把主页链接贴进来");
        rebuild();
        co_return;
    }
    if (!m_ownConfirmed) {
        m_err = QStringLiteral("要先确认这是你自己的账号");
        rebuild();
        co_return;
    }
    // Copied so that the values live in the coroutine's own frame through the wait, whatever
    // happens to the wizard meanwhile.
    const QString platform = m_platform;
    const bool stats = m_consentStats;
    const bool caseOk = m_consentCase;
    m_busy = true;
    m_err.reset();
    rebuild();
    // The wizard can be destroyed during the co_await, so both the normal path and the catch test
    // this before they touch a field.
    QPointer<OnboardWizard> self(this);
    try {
        const auto api = contentLibraryApi();
        if (!api)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        auto binding = api->bindAccount(platform, link, stats, caseOk);
        const auto [account, taskId] = co_await std::move(binding);
        if (!self)
            co_return;
        m_busy = false;
        m_step = 1;
        m_accountId = account.id;
        m_importTaskId = taskId;
        // The account's own thresholds replace what was chosen before, so after a second bind the
        // tier step starts from those of the account just bound.
        m_tiering = account.tiering;
        // A new bind follows its own task from the start.
        m_task = ContentImportTask{};
        // A preview left from an earlier bind would make tieringReady() true at once and show the
        // earlier figures under the new account.
        m_preview.reset();
        rebuild();
        startPoll();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        m_busy = false;
        m_err = contentErrorText(error, QStringLiteral("没成"));
        rebuild();
    }
}

void OnboardWizard::startPoll()
{
    // A bind without an import task has no progress to follow, so the preview is loaded straight
    // away.
    if (!m_importTaskId) {
        stopPoll();
        async::detach(loadPreview());
        return;
    }
    // Drops any earlier timer first, so that one at most is running, and gives this poll a
    // generation of its own. The first question goes out after one interval, not at once.
    stopPoll();
    m_poll = new QTimer(this);
    m_poll->setInterval(OnboardWizardSeams::instance().pollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { pollTick(); });
    m_poll->start();
}

void OnboardWizard::stopPoll()
{
    // Raised even when no timer exists, so that answers still on their way are dropped: a question
    // sent in generation 3 finds 4 when it returns and changes nothing.
    ++m_pollGeneration;
    if (m_poll) {
        m_poll->stop();
        // Deleted later and not at once, because pollTick can call this from within the timer's
        // own timeout signal.
        m_poll->deleteLater();
        m_poll = nullptr;
    }
}

void OnboardWizard::pollTick()
{
    if (!polling() || !m_importTaskId)
        return;
    // Without a client the poll ends here instead of trying again at the next tick.
    if (!Backend::client()) {
        stopPoll();
        return;
    }
    // The task id and the generation are handed over as they are now. The timer does not wait for
    // the answer, so with a slow service several questions can be out at the same time.
    async::detach(askStatus(*m_importTaskId, m_pollGeneration));
}

QCoro::Task<> OnboardWizard::askStatus(QString taskId, int generation)
{
    QPointer<OnboardWizard> self(this);
    try {
        const auto api = contentLibraryApi();
        if (!api)
            co_return;
        auto asking = api->importStatus(taskId);
        const ContentImportTask answer = co_await std::move(asking);
        // An answer that comes after the poll stopped (a later one overtaken, a new bind) changes
        // nothing: a late "running" never brings the progress line back.
        if (!self || generation != m_pollGeneration || !polling())
            co_return;
        m_task = answer;
        // Any state other than running ends the poll, a failed one included. Stopping comes first,
        // so that other answers still out cannot overwrite this last one; the preview is then
        // loaded in either case.
        if (!answer.running()) {
            stopPoll();
            rebuild();
            async::detach(loadPreview());
            co_return;
        }
        rebuild();
    } catch (...) {
        // A failed status read is ignored: the next tick asks again.
    }
}

// Runs after an import has ended, after a bind without a task and after the thresholds are saved.
// It works in the background: it neither sets busy nor shows an error, and a success redraws
// whichever step is open.
QCoro::Task<> OnboardWizard::loadPreview()
{
    const auto api = contentLibraryApi();
    if (!api)
        co_return;
    QPointer<OnboardWizard> self(this);
    try {
        auto loading = api->library(6);
        const ContentLibraryPage page = co_await std::move(loading);
        if (!self)
            co_return;
        m_preview = page;
        rebuild();
    } catch (...) {
        // The preview keeps what it had.
    }
}

// Sends the thresholds and opens the cadence step. On a failure the wizard stays on the tier step
// with the error shown and the chosen thresholds kept, so the button can be pressed again.
QCoro::Task<> OnboardWizard::saveTiering()
{
    if (m_busy)
        co_return;
    m_busy = true;
    m_err.reset();
    rebuild();
    QPointer<OnboardWizard> self(this);
    try {
        const auto api = contentLibraryApi();
        if (api && m_accountId) {
            auto saving = api->updateAccount(*m_accountId, m_tiering);
            (void)co_await std::move(saving);
        }
        if (!self)
            co_return;
        m_busy = false;
        m_step = 2;
        rebuild();
        // The figures depend on the thresholds, so they are read again after the save. This is
        // detached, so the next step shows without waiting for it.
        async::detach(loadPreview());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        m_busy = false;
        m_err = contentErrorText(error, QStringLiteral("没成"));
        rebuild();
    }
}

QCoro::Task<> OnboardWizard::generate()
{
    if (m_busy)
        co_return;
    // A copy, because the form stays on screen during the save and may change m_cadence; what is
    // sent is the cadence at the moment of the press.
    const ContentCadence cadence = m_cadence;
    m_busy = true;
    m_err.reset();
    rebuild();
    QPointer<OnboardWizard> self(this);
    try {
        const auto api = contentLibraryApi();
        if (!api)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        // Saved before the queue is filled, and the only call here whose failure keeps the wizard
        // open with an error.
        auto saving = api->saveCadence(cadence);
        (void)co_await std::move(saving);
        if (!self)
            co_return;
        // A try of its own keeps a failed fill away from the outer catch: the cadence is saved by
        // then, so the wizard still ends with done().
        try {
            auto filling = api->fillQueue();
            co_await std::move(filling);
        } catch (...) {
            // The queue is filled again by the service's own rounds.
        }
        if (!self)
            co_return;
        // Busy stays on: the today view replaces the wizard.
        Q_EMIT done();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        m_busy = false;
        m_err = contentErrorText(error, QStringLiteral("没成"));
        rebuild();
    }
}

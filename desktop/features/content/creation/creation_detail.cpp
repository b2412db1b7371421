// The detail column of the creation workspace while the radar shows its picks:
// the chosen brief (why now, why you, the hook), the script settings, and the
// storyboard script with its table, copy and hand-off to a shoot project.

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/features/content/creation/role_card_dialog.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/editing/edl_doc.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace creation;

namespace {

// Hands the same widget back, so a name can be given in the middle of an addWidget call. The
// result is a plain QWidget, so keep a typed pointer where more than the name has to be set.
QWidget *detailNamed(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QWidget *caption(const QString &text)
{
    return label(text, 12, AT::textDim, 600);
}

// Wraps to its column's width. Without a name the object name stays unset.
QWidget *hint(const QString &text, const QString &name = {})
{
    auto *l = label(text, 11, AT::textFaint, 400, true);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The variety follows in brackets only when there is one: name "Momo" with variety "Ragdoll" gives
// "Momo(Ragdoll)", and without a variety just "Momo".
QString catLabel(const QJsonObject &cat)
{
    const QString variety = mapStr(cat, QStringLiteral("variety"));
    return mapStr(cat, QStringLiteral("name")) + (variety.isEmpty() ? QString() : u'(' + variety + u')');
}

} // namespace

// Both the settings row and scriptBody() read the picked cats through here, so the labels on
// screen are the ones the script request sends. The order is that of m_shotCats.
QStringList CreationWorkspace::pickedCatLabels() const
{
    QStringList out;
    for (const QJsonObject &c : m_shotCats)
        out << catLabel(c);
    return out;
}

// Picks one of three contents: the plaza's own detail whenever that mode is on, even if a brief is
// chosen; a prompt while no brief is chosen; otherwise the brief's detail. The scroll area comes
// back without a parent, so the caller has to place it.
QWidget *CreationWorkspace::detailColumn()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("creationDetail"));
    // The content follows the viewport's width, which lets the wrapping labels break there. With
    // the horizontal bar switched off, anything wider would be cut.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::scrollLook(scroll);
    QWidget *inner = nullptr;
    if (m_radarMode == u"plaza") {
        inner = plazaDetail();
    } else if (!m_brief) {
        inner = new QWidget;
        inner->setObjectName(QStringLiteral("briefPrompt"));
        auto *l = new QVBoxLayout(inner);
        l->addStretch();
        l->addWidget(Glyphs::label(Glyphs::text(creation::kRadarGlyph), 30, AT::textFaint), 0, Qt::AlignHCenter);
        l->addWidget(label(QStringLiteral("左边挑一个选题"), 15, AT::textBody, 600), 0, Qt::AlignHCenter);
        l->addWidget(label(QStringLiteral("看它「为什么现在 × 为什么是你」,一键生成可拍的分镜脚本"), 12, AT::textFaint), 0, Qt::AlignHCenter);
        l->addStretch();
    } else {
        inner = briefDetail(*m_brief);
    }
    // QScrollArea::setWidget turns on the content's background fill, so the fill has to be
    // switched off after this call. Done earlier, it would be undone and the content would paint
    // an opaque ground.
    scroll->setWidget(inner);
    scroll->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Stacks the parts from top to bottom: title, source, borrowing, reasons, hook, then either the
// script or its settings. The brief is read while building, and the hook editor alone keeps a
// handle on it for later edits.
QWidget *CreationWorkspace::briefDetail(const ojson::Map &brief)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("briefDetail"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(28, 22, 28, 28);
    l->setSpacing(14);
    auto *title = label(ostr(brief, QStringLiteral("title")), 18, AT::text, 700, true);
    title->setObjectName(QStringLiteral("detailTitle"));
    l->addWidget(title);
    const ojson::Value src = brief.value(QStringLiteral("source_content"));
    if (src.isMap()) {
        const ojson::Value hid = brief.value(QStringLiteral("hot_topic_id"));
        // The id stays empty unless the brief holds a number, so the strip can tell "no topic"
        // from a topic numbered 0.
        std::optional<qint64> id;
        if (hid.isNumber())
            id = oint(hid);
        l->addWidget(sourceStrip(ojson::toQt(src).toObject(), ostr(brief, QStringLiteral("source")), id));
    }
    // The key's presence decides, not its value: a brief that carries the key with a null still
    // gets the banner.
    if (brief.contains(QStringLiteral("borrow_mode")))
        l->addWidget(borrowBanner(brief));
    l->addWidget(whyPanes(brief));
    l->addWidget(hookBox(brief));
    // A script takes the place of the settings, so they come back only once m_script is empty
    // again, as genScript() makes it at the start of a rewrite.
    if (m_script)
        l->addWidget(scriptView(*m_script));
    else
        l->addWidget(settings(brief));
    l->addStretch();
    return w;
}

// Both panes come from one local builder that returns the box together with its layout, so each
// side can add its own extra below the body: the angle on the left, the matched cats on the right.
QWidget *CreationWorkspace::whyPanes(const ojson::Map &brief)
{
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    const auto pane = [](const QString &name, const QString &head, const QColor &dotColor, const QString &body) {
        auto *b = new Box(AT::whiteA03, AT::hairline, 10);
        b->setObjectName(name);
        auto *l = new QVBoxLayout(b);
        l->setContentsMargins(12, 10, 12, 10);
        l->setSpacing(6);
        auto *h = new QHBoxLayout;
        h->addWidget(dot(dotColor, 7));
        h->addWidget(label(head, 12, AT::textDim, 600));
        h->addStretch();
        l->addLayout(h);
        l->addWidget(detailNamed(label(body, 12.5, AT::textBody, 400, true), QStringLiteral("paneBody")));
        return std::pair{b, l};
    };
    auto [now, nl] = pane(QStringLiteral("whyNow"), QStringLiteral("为什么现在"), AT::rose, ostr(brief, QStringLiteral("why_now")));
    if (const QString angle = ostr(brief, QStringLiteral("angle")); !angle.isEmpty())
        nl->addWidget(detailNamed(label(angle, 12, AT::rose, 400, true), QStringLiteral("angleLine")));
    // Takes up the spare height when the other pane is taller, so the text stays at the top
    // instead of spreading out.
    nl->addStretch();
    auto [you, yl] = pane(QStringLiteral("whyYou"), QStringLiteral("为什么是你"), AT::amber, ostr(brief, QStringLiteral("why_you")));
    QList<QWidget *> cats;
    for (const QString &c : otexts(brief.value(QStringLiteral("matched_cats"))))
        cats << detailNamed(iconChip(Glyph::pets, c, AT::amber), QStringLiteral("catChip"));
    if (!cats.isEmpty())
        yl->addWidget(kit::flowRow(cats, 5, 5));
    yl->addStretch();
    // Equal stretch factors share the width evenly between the two panes.
    rl->addWidget(now, 1);
    rl->addWidget(you, 1);
    return row;
}

// The hook is edited in place. Typed text goes into the brief under "hook", where scriptBody() and
// projectBody() pick it up, so there is no separate save step.
QWidget *CreationWorkspace::hookBox(const ojson::Map &brief)
{
    auto *b = new Box(AT::whiteA03, AT::hairline, 10);
    b->setObjectName(QStringLiteral("hookBox"));
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(12, 6, 12, 6);
    l->addWidget(Glyphs::label(Glyphs::text(creation::kBriefHookGlyph), 14, AT::amber), 0, Qt::AlignTop);
    // The text lives in a controller fetched under the brief's hook key, not in the editor, which
    // is made anew each time this column is built.
    TextController *c = cell(hookKey(brief), ostr(brief, QStringLiteral("hook")));
    auto *edit = new GrowEdit(c, QStringLiteral("前3秒钩子…"));
    edit->setObjectName(QStringLiteral("hookEdit"));
    // The handler owns this handle instead of holding the `brief` reference, which need not
    // outlive the call. It counts on copies of a Map sharing one storage: with a detached copy,
    // the typed hook would never reach m_brief.
    ojson::Map target = brief;
    // With the editor as context, the connection ends when the editor is destroyed, so rebuilding
    // the column does not pile up handlers on a controller that lives longer.
    connect(c, &TextController::textChanged, edit, [target](const QString &t) mutable { target.insert(QStringLiteral("hook"), t); });
    l->addWidget(edit, 1);
    l->addWidget(tagW(QStringLiteral("前3秒钩子"), AT::amber), 0, Qt::AlignTop);
    return b;
}

// Built once from the current members and not updated in place: the hints, the main-character row
// and the links all depend on m_mode, m_pov, m_length and m_shotCats. A change to one of these
// shows only when the column is built again.
QWidget *CreationWorkspace::settings(const ojson::Map &brief)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("scriptSettings"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<CreationWorkspace> self(this);
    const auto later = [self](std::function<void(CreationWorkspace *)> f) {
        return [self, f](const QString &) {
            if (self)
                QTimer::singleShot(0, self, [self, f] {
                    if (self)
                        f(self);
                });
        };
    };
    if (m_series)
        l->addWidget(seriesBar());
    l->addWidget(caption(QStringLiteral("叙事模式")));
    // The choice is applied on the next turn of the event loop, because a change that rebuilds the
    // column would otherwise delete this control while its own callback is still running. The
    // pointer is tested again in the timer, since the workspace may be gone by then.
    auto *modeSeg = new Segmented({{QStringLiteral("drama"), QStringLiteral("剧情向")}, {QStringLiteral("record"), QStringLiteral("记录向")}}, m_mode,
                                  [self](const QString &v) {
                                      if (self)
                                          QTimer::singleShot(0, self, [self, v] {
                                              if (self)
                                                  self->setMode(v);
                                          });
                                  });
    Q_UNUSED(later);
    modeSeg->setObjectName(QStringLiteral("modeSeg"));
    l->addWidget(modeSeg, 0, Qt::AlignLeft);
    l->addWidget(hint(m_mode == u"drama" ? QStringLiteral("有冲突有反转的故事结构 · 猫做猫的事,戏在台词与剪辑里")
                                         : QStringLiteral("平实记录 · 适合证据类内容(体检/环境/成长档案)")));
    // Only a drama has a main character to choose. m_pov keeps its value while the row is hidden,
    // and both request bodies still send it in record mode.
    if (m_mode == u"drama") {
        auto *povBox = new QWidget;
        povBox->setObjectName(QStringLiteral("povRow"));
        auto *pl = new QVBoxLayout(povBox);
        pl->setContentsMargins(0, 4, 0, 0);
        pl->setSpacing(8);
        pl->addWidget(caption(QStringLiteral("谁是主角")));
        auto *povSeg = new Segmented({{QStringLiteral("cat"), QStringLiteral("猫本位")},
                                      {QStringLiteral("owner"), QStringLiteral("主理人")},
                                      {QStringLiteral("duo"), QStringLiteral("人猫对手戏")}},
                                     m_pov, [self](const QString &v) {
                                         if (self)
                                             QTimer::singleShot(0, self, [self, v] {
                                                 if (self)
                                                     self->setPov(v);
                                             });
                                     });
        povSeg->setObjectName(QStringLiteral("povSeg"));
        pl->addWidget(povSeg, 0, Qt::AlignLeft);
        auto *hr = new QHBoxLayout;
        hr->addWidget(hint(m_pov == u"cat"     ? QStringLiteral("崽是主角,拟人内心戏 · 人最多是画外的铲屎官")
                           : m_pov == u"owner" ? QStringLiteral("你就是主角,第一人称叙事 · 不出镜也能拍(手部/背影/主观视角+字幕)")
                                               : QStringLiteral("冲突发生在你和崽之间 · 需要表演的戏交给你,猫只做它自己")),
                     1);
        // The owner's card matters only where the owner appears, so the link is there for "owner"
        // and "duo" but not for "cat".
        if (m_pov != u"cat")
            hr->addWidget(link(QStringLiteral("ownerCardLink"), QStringLiteral("主理人人设"), AT::accent, [self] {
                // The workspace is passed as a parameter, not captured: a coroutine keeps its
                // parameters in its own frame, while a lambda's captures die with this temporary
                // closure and would dangle after the first suspension.
                if (self)
                    async::detach([](QPointer<CreationWorkspace> s) -> QCoro::Task<> {
                        if (!s)
                            co_return;
                        auto showing = showOwnerCard(s);
                        co_await std::move(showing);
                    }(self));
            }));
        pl->addLayout(hr);
        l->addWidget(povBox);
    }
    l->addWidget(caption(QStringLiteral("视频时长")));
    auto *lenSeg = new Segmented({{QStringLiteral("short"), QStringLiteral("短 15-35s")},
                                  {QStringLiteral("mid"), QStringLiteral("中 1-3min")},
                                  {QStringLiteral("long"), QStringLiteral("长 3-8min")}},
                                 m_length, [self](const QString &v) {
                                     if (self)
                                         QTimer::singleShot(0, self, [self, v] {
                                             if (self)
                                                 self->setLength(v);
                                         });
                                 });
    lenSeg->setObjectName(QStringLiteral("lengthSeg"));
    l->addWidget(lenSeg, 0, Qt::AlignLeft);
    l->addWidget(hint(m_length == u"short" ? QStringLiteral("5-7 个分镜,节奏快 · 适合抖音/视频号引流")
                      : m_length == u"mid" ? QStringLiteral("10-16 个分镜,有起承转合 · 适合讲一只崽的故事")
                                           : QStringLiteral("18-30 个分镜,分小章节 · 适合品牌/繁育科普长片")));
    auto *cats = new QHBoxLayout;
    cats->setSpacing(8);
    cats->addWidget(caption(QStringLiteral("出镜宠物")));
    QString catsText;
    QColor catsColor = AT::textFaint;
    // Three cases: no pick and no match says the choice is left to the AI; no pick but matches
    // lists the brief's cats; a pick lists the picked ones in the accent colour. scriptBody()
    // follows the same precedence.
    if (m_shotCats.isEmpty()) {
        const QStringList matched = otexts(brief.value(QStringLiteral("matched_cats")));
        catsText = matched.isEmpty() ? QStringLiteral("未选 · AI 自动挑") : QStringLiteral("选题已匹配:") + matched.join(QStringLiteral("、"));
    } else {
        catsText = pickedCatLabels().join(QStringLiteral("、"));
        catsColor = AT::accent;
    }
    cats->addWidget(detailNamed(elided(catsText, 12, catsColor), QStringLiteral("shotCatsText")), 1);
    // Choosing cats is a service supplied from elsewhere. When none is set the link is left out,
    // and the text beside it still shows what will be used.
    if (CareServices::instance().pickCats)
        cats->addWidget(link(QStringLiteral("pickShotCats"),
                             m_shotCats.isEmpty() ? QStringLiteral("选择") : QStringLiteral("修改(") + QString::number(m_shotCats.size()) + u')',
                             AT::accent, [self] {
                                 if (self)
                                     async::detach(self->pickShotCats());
                             }));
    // A role card belongs to one cat, so the link needs exactly one pick; with two picked there is
    // no telling whose card to open. It is also limited to the drama mode.
    if (m_mode == u"drama" && m_shotCats.size() == 1) {
        const QJsonObject cat = m_shotCats.first();
        cats->addWidget(link(QStringLiteral("roleCardLink"), QStringLiteral("角色卡"), AT::accent, [self, cat] {
            // The id is checked on the press, so a cat without a numeric id still shows the link
            // but pressing it does nothing. A cat without a name is called "崽" in the dialog.
            const QJsonValue id = cat.value(QStringLiteral("id"));
            if (!self || !id.isDouble())
                return;
            const QString name = mapStr(cat, QStringLiteral("name"), QStringLiteral("崽"));
            async::detach([](QPointer<CreationWorkspace> s, qint64 catId, QString catName) -> QCoro::Task<> {
                if (!s)
                    co_return;
                auto showing = showCatRoleCard(s, catId, catName);
                co_await std::move(showing);
            }(self, qint64(id.toDouble()), name));
        }));
    }
    l->addLayout(cats);
    auto *dir = new Box(AT::whiteA03, AT::hairline, 8);
    auto *dl = new QVBoxLayout(dir);
    dl->setContentsMargins(10, 6, 10, 6);
    // Bound to the member controller instead of one fetched by key through cell(), so the
    // direction belongs to the workspace and not to a particular brief or shot.
    auto *dirEdit = new GrowEdit(m_direction, QStringLiteral("想拍的方向(可选)——比如:突出这窝崽超粘人 / 结合我上班族铲屎官日常 / 只要 4 个分镜"));
    dirEdit->setObjectName(QStringLiteral("directionEdit"));
    dirEdit->setMaxLines(2);
    dl->addWidget(dirEdit);
    l->addWidget(dir);
    l->addSpacing(4);
    // While a script is being made the button is drawn disabled and gets an empty handler, which
    // leaves the tap inert. genScript() tests the same flag, so a second start is refused there as
    // well.
    l->addWidget(tap(QStringLiteral("genScript"),
                     primaryButton(m_scriptBusy ? QStringLiteral("生成分镜脚本中…") : QStringLiteral("生成分镜脚本"), !m_scriptBusy, true,
                                   Glyph::sparkle),
                     m_scriptBusy ? std::function<void()>() : [self] {
                         if (self)
                             async::detach(self->genScript());
                     }));
    return w;
}

// Needs m_series to be set; settings() tests it before calling. The references into it are used
// only while the bar is being built.
QWidget *CreationWorkspace::seriesBar()
{
    const QJsonObject &d = *m_series;
    const QJsonObject s = d.value(QStringLiteral("series")).toObject();
    auto *b = new Box(AT::accentSoft, AT::accent, 8); // a tint under the accent title
    b->setObjectName(QStringLiteral("seriesBar"));
    auto *l = new QVBoxLayout(b);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(4);
    auto *row = new QHBoxLayout;
    const QJsonValue no = d.value(QStringLiteral("next_episode_no"));
    // A missing or null episode number counts as the first episode, so the title then reads "第 1
    // 集".
    const QString noText = no.isUndefined() || no.isNull() ? QStringLiteral("1") : ojson::textForm(ojson::fromQt(no));
    const bool finale = mapStr(s, QStringLiteral("arc_state")) == u"finale_due";
    auto *t = elided(QStringLiteral("《") + mapStr(s, QStringLiteral("title")) + QStringLiteral("》· 第 ") + noText + QStringLiteral(" 集") +
                         (finale ? QStringLiteral(" · 毕业集") : QString()),
                     12.5, AT::accent, 600);
    t->setObjectName(QStringLiteral("seriesTitle"));
    row->addWidget(t, 1);
    // The timer has the workspace as its context, so it is dropped if the workspace is destroyed
    // first. The wait also lets the link finish its own press before leaveSeries() changes what is
    // shown.
    row->addWidget(link(QStringLiteral("leaveSeries"), QStringLiteral("脱离连载"), AT::textDim,
                        [this] { QTimer::singleShot(0, this, [this] { leaveSeries(); }); }));
    l->addLayout(row);
    // Trimmed only to decide whether there is a hook: one made of spaces counts as none. The label
    // shows the text as it came.
    const QString hook = text::trim(mapStr(d, QStringLiteral("must_recover_hook")));
    if (!hook.isEmpty()) {
        l->addWidget(label(QStringLiteral("上集埋的钩:") + mapStr(d, QStringLiteral("must_recover_hook")), 12, AT::textBody, 400, true));
        l->addWidget(label(QStringLiteral("本集要回收它,结尾再埋一个新的"), 11, AT::textDim));
    }
    if (finale)
        l->addWidget(label(QStringLiteral("主角已经被接走 —— 这集是收官,给老观众一个交代"), 11.5, AT::amber, 400, true));
    return b;
}

// Opens the picker on the current choice and waits for its answer. No answer leaves the choice as
// it was, while an empty list is an answer and clears it, so the brief's matched cats count again.
QCoro::Task<> CreationWorkspace::pickShotCats()
{
    // Calling an empty std::function throws, so the service is tested here too and not only where
    // the link is made.
    if (!CareServices::instance().pickCats)
        co_return;
    QPointer<CreationWorkspace> self(this);
    const QList<QJsonObject> pre = m_shotCats;
    auto picking = CareServices::instance().pickCats(this, QStringLiteral("选出镜宠物"), pre);
    const std::optional<QList<QJsonObject>> picked = co_await std::move(picking);
    // The workspace can be destroyed while the picker is open. From the co_await on, members are
    // reached through the guarded pointer, and only after this test.
    if (!self || !picked)
        co_return;
    self->m_shotCats = *picked;
    self->rebuild();
}

// ---- the script

ojson::Map CreationWorkspace::scriptBody() const
{
    // Needs a chosen brief, since the optional is read without a test; genScript() returns early
    // when there is none.
    const ojson::Map &b = *m_brief;
    ojson::Map body;
    body.insert(QStringLiteral("title"), b.value(QStringLiteral("title")));
    body.insert(QStringLiteral("angle"), b.value(QStringLiteral("angle")));
    body.insert(QStringLiteral("hook"), b.value(QStringLiteral("hook")));
    // A pick by hand replaces the brief's matches completely, the two are not merged. With "A" and
    // "B" matched and only "C" picked, the request names just "C".
    if (!m_shotCats.isEmpty()) {
        ojson::List labels;
        for (const QString &t : pickedCatLabels())
            labels.append(t);
        body.insert(QStringLiteral("matched_cats"), labels);
    } else {
        body.insert(QStringLiteral("matched_cats"), b.value(QStringLiteral("matched_cats")));
    }
    body.insert(QStringLiteral("length"), m_length);
    // A direction of nothing but spaces is left out of the request, and any other is sent without
    // its outer spaces.
    const QString dir = text::trim(m_direction->text());
    if (!dir.isEmpty())
        body.insert(QStringLiteral("direction"), dir);
    if (b.value(QStringLiteral("source_content")).isMap())
        body.insert(QStringLiteral("source_content"), b.value(QStringLiteral("source_content")));
    body.insert(QStringLiteral("mode"), m_mode);
    body.insert(QStringLiteral("pov"), m_pov);
    if (m_series)
        body.insert(QStringLiteral("series_id"), ojson::fromQt(m_series->value(QStringLiteral("series")).toObject().value(QStringLiteral("id"))));
    // Copied whenever the key is there, even with a null value, and left out entirely when the
    // brief has no such key.
    if (b.contains(QStringLiteral("hot_topic_id")))
        body.insert(QStringLiteral("hot_topic_id"), b.value(QStringLiteral("hot_topic_id")));
    return body;
}

// Serves both the first script and a rewrite. The old script is dropped at the start, so the
// column goes back to the settings with a busy button; if the request fails, the settings stay and
// the earlier script is not restored.
QCoro::Task<> CreationWorkspace::genScript()
{
    if (!m_brief || m_scriptBusy)
        co_return;
    QPointer<CreationWorkspace> self(this);
    // The shot cells are keyed by position, so controllers left from the old script could put its
    // text into the new script's rows. They go before a new script arrives.
    resetCells();
    m_scriptBusy = true;
    m_script.reset();
    // Put together before the first wait, so the request carries the choices as they stood at the
    // press, whatever is changed while it runs.
    const ojson::Map body = scriptBody();
    rebuild();
    try {
        auto calling = Backend::agent()->contentScriptRaw(body);
        const ojson::Map answer = co_await std::move(calling);
        if (!self)
            co_return;
        const ojson::Value script = answer.value(QStringLiteral("script"));
        // An answer without a script map is not reported as an error: m_script stays empty and the
        // settings come back ready for another try.
        if (script.isMap())
            self->m_script = script.toMap();
    } catch (...) {
        if (self)
            toast(self, creationErr(std::current_exception(), QStringLiteral("脚本生成失败")), {.error = true});
    }
    // Reached after success and after a caught error alike, so the busy flag is cleared on both
    // ways as long as the workspace still exists.
    if (!self)
        co_return;
    self->m_scriptBusy = false;
    self->rebuild();
}

// Lays out the script as editable rows under a fixed header. Cells write straight into the shots,
// while adding or removing a shot changes the list and builds the view again.
QWidget *CreationWorkspace::scriptView(const ojson::Map &script)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("scriptView"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(Glyphs::label(Glyphs::text(char32_t(0xE02C)), 16, AT::accent)); // movie
    head->addWidget(label(QStringLiteral("分镜脚本"), 15, AT::text, 600));
    head->addStretch();
    auto *copyLook = new QWidget;
    auto *cl = new QHBoxLayout(copyLook);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(4);
    cl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xE14D)), 13, AT::accent)); // content_copy
    cl->addWidget(label(QStringLiteral("复制脚本"), 12, AT::accent, 500));
    QWidget *copy = tap(QStringLiteral("copyScript"), copyLook, [this] { copyScript(); });
    copy->setProperty("text", QStringLiteral("复制脚本"));
    head->addWidget(copy);
    l->addLayout(head);
    QList<QWidget *> titles;
    for (const QString &t : otexts(script.value(QStringLiteral("titles"))))
        titles << detailNamed(chip(t, AT::textBody), QStringLiteral("titleChip"));
    if (!titles.isEmpty())
        l->addWidget(kit::flowRow(titles, 7, 7));
    auto *table = new Box(Qt::transparent, AT::hairline, 10);
    table->setObjectName(QStringLiteral("shotTable"));
    auto *tl = new QVBoxLayout(table);
    // One pixel on each side keeps the header's fill and the rows off the table's border. The
    // header's corner radius of 9 is the table's 10 less that pixel, so the curves run together.
    tl->setContentsMargins(1, 1, 1, 1);
    tl->setSpacing(0);
    auto *hdr = new Box(AT::whiteA05, {}, 9);
    auto *hl = new QHBoxLayout(hdr);
    hl->setContentsMargins(8, 6, 8, 6);
    hl->setSpacing(6);
    // The shot number's head is spaced and semibold; the other heads are plain faint text.
    const auto th = [](const QString &t, int width, bool spaced = false) {
        // A width above 0 fixes the column. A width of 0 marks a shared column, whose size comes
        // from its stretch factor alone.
        auto *x = label(t, 10, AT::textFaint, spaced ? 600 : 400);
        if (spaced)
            kit::setLetterSpacing(x, 1.0);
        if (width > 0) {
            x->setFixedWidth(width);
        } else {
            // The shared columns take their share of the width alone, in the header as in the rows.
            QSizePolicy sp = x->sizePolicy();
            sp.setHorizontalPolicy(QSizePolicy::Ignored);
            x->setSizePolicy(sp);
        }
        return x;
    };
    // These widths, gaps and margins must match shotRow(), or the heads drift off their columns.
    // In a row 700 px wide, margins take 16, five gaps 30 and the fixed columns 34 + 52 + 46 + 24
    // = 156; the remaining 498 is split 5 to 5, so picture and lines get 249 each.
    hl->addWidget(th(QStringLiteral("镜"), 34, true));
    hl->addWidget(th(QStringLiteral("时长"), 52));
    hl->addWidget(th(QStringLiteral("画面"), 0), 5);
    hl->addWidget(th(QStringLiteral("台词 / 字幕"), 0), 5);
    hl->addWidget(th(QStringLiteral("运镜"), 46));
    // Over the rows' remove mark: a box of its width, so the gap before it is the rows' gap
    // (a layout puts no spacing beside a spacer).
    auto *overRemove = new QWidget;
    overRemove->setFixedWidth(24);
    hl->addWidget(overRemove);
    tl->addWidget(hdr);
    // Counts positions in the stored list, not rows on screen, because removeShot() uses the
    // number to index that list. If the second of three entries is not a map, the rows shown carry
    // 0 and 2.
    int index = 0;
    for (const ojson::Value &s : script.value(QStringLiteral("shots")).toList()) {
        if (!s.isMap()) {
            ++index;
            continue;
        }
        tl->addWidget(shotRow(s.toMap(), index));
        ++index;
    }
    auto *add = new QWidget;
    auto *al = new QHBoxLayout(add);
    al->setContentsMargins(10, 8, 10, 8);
    al->setSpacing(4);
    al->addWidget(Glyphs::label(Glyph::plus, 14, AT::accent));
    al->addWidget(label(QStringLiteral("加一镜"), 12, AT::accent, 500));
    al->addStretch();
    // Deferred because addShot() rebuilds the view and with it this very control.
    tl->addWidget(tap(QStringLiteral("addShot"), add, [this] { QTimer::singleShot(0, this, [this] { addShot(); }); }));
    l->addWidget(table);
    QList<QWidget *> meta;
    if (const QString bgm = ostr(script, QStringLiteral("bgm")); !bgm.isEmpty())
        meta << detailNamed(chip(QStringLiteral("BGM · ") + bgm, AT::textDim), QStringLiteral("metaChip"));
    for (const QString &t : otexts(script.value(QStringLiteral("tags"))))
        meta << detailNamed(chip(t, AT::textDim), QStringLiteral("metaChip"));
    if (!meta.isEmpty())
        l->addWidget(kit::flowRow(meta, 6, 6));
    auto *actions = new QHBoxLayout;
    QPointer<CreationWorkspace> self(this);
    // Started directly, unlike the controls around it: toShoot() does not rebuild the column while
    // the press is being handled.
    actions->addWidget(tap(QStringLiteral("toShoot"), primaryButton(QStringLiteral("转拍摄任务"), !m_toShootBusy, true),
                           [self] {
                               if (self)
                                   async::detach(self->toShoot());
                           }),
                       1);
    // genScript() clears the script and rebuilds before its first wait, so it is put off until
    // this button's press has finished.
    actions->addWidget(tap(QStringLiteral("rewrite"), ghostButton(QStringLiteral("重写")), [self] {
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    async::detach(self->genScript());
            });
    }));
    l->addLayout(actions);
    return w;
}

// One editable field of one shot. `key` names the cell's controller and the widget, `field` is the
// entry of the shot it reads and writes, and a `width` of 0 makes it a column that shares the free
// space.
QWidget *CreationWorkspace::scriptCell(const QString &key, const QString &field, const ojson::Map &shot, const QString &hintText,
                                       int width, const QColor &color, bool mono)
{
    const ojson::Value v = shot.value(field);
    // A null shows as an empty field, a text as it is and anything else in its text form, so a
    // number can be edited too. Once edited, the value is stored as text.
    TextController *c = cell(key, v.isNull() ? QString() : (v.isString() ? v.toString() : ojson::textForm(v)));
    auto *edit = new GrowEdit(c, hintText);
    edit->setObjectName(QStringLiteral("cell_") + key);
    // A shot's length is a duration ("3s", "0-3s"): words typed into it are left out.
    if (field == u"dur")
        edit->setKeep(&EdlShot::durTyped);
    QFont f = mono ? AT::monoStyle(color, 12).font : edit->font();
    f.setPixelSize(12);
    edit->setFont(f);
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
    if (width > 0) {
        edit->setFixedWidth(width);
    } else {
        // A column shared with the header takes its share of the width, whatever it holds.
        QSizePolicy sp = edit->sizePolicy();
        sp.setHorizontalPolicy(QSizePolicy::Ignored);
        edit->setSizePolicy(sp);
    }
    // A dense underlined field: the hairline under it marks what can be edited.
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; border-bottom: 1px solid %1; }")
                            .arg(AT::hairline.name(QColor::HexArgb)));
    // As with the hook, each change is written through a handle on the shot, which relies on Map
    // copies sharing their storage. That is how copying the script and projectBody() see typed
    // text without a save step.
    ojson::Map target = shot;
    connect(c, &TextController::textChanged, edit, [target, field](const QString &t) mutable { target.insert(field, t); });
    return edit;
}

// `index` is the shot's position in the stored list. It makes the cell keys and tells removeShot()
// which entry to take out, so a row is valid only until the list changes.
QWidget *CreationWorkspace::shotRow(const ojson::Map &shot, int index)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("shotRow"));
    auto *l = new QVBoxLayout(row);
    l->setContentsMargins(8, 6, 8, 6);
    l->setSpacing(2);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    const ojson::Value no = shot.value(QStringLiteral("no"));
    // The shot's own number is shown if it has one, otherwise its position counted from one: index
    // 2 gives "3".
    auto *n = label(no.isNull() ? QString::number(index + 1) : ojson::textForm(no), 13, AT::accent, 700);
    n->setFont(AT::monoStyle(AT::accent, 13, 700).font);
    n->setFixedWidth(34);
    n->setObjectName(QStringLiteral("shotNo"));
    line->addWidget(n, 0, Qt::AlignTop);
    // A letter for the field plus the position makes the cell key, so the third shot uses d2, v2,
    // s2, m2 and t2. The letters must stay distinct, or two fields of a shot would share one
    // controller.
    const QString i = QString::number(index);
    line->addWidget(scriptCell(u'd' + i, QStringLiteral("dur"), shot, QStringLiteral("0-3s"), 52, AT::textBody, true), 0, Qt::AlignTop);
    line->addWidget(scriptCell(u'v' + i, QStringLiteral("visual"), shot, QStringLiteral("画面描述"), 0, AT::textBody, false), 5, Qt::AlignTop);
    line->addWidget(scriptCell(u's' + i, QStringLiteral("say"), shot, QStringLiteral("台词/字幕"), 0, AT::textDim, false), 5, Qt::AlignTop);
    line->addWidget(scriptCell(u'm' + i, QStringLiteral("move"), shot, QStringLiteral("运镜"), 46, AT::textBody, true), 0, Qt::AlignTop);
    auto *x = link(QStringLiteral("removeShot"), QStringLiteral("×"), AT::textFaint, [this, index] {
        QTimer::singleShot(0, this, [this, index] { removeShot(index); });
    });
    x->setFixedWidth(24);
    line->addWidget(x, 0, Qt::AlignTop);
    l->addLayout(line);
    auto *tip = new QHBoxLayout;
    // The side margins repeat the widths of the number column and the remove mark, which sets the
    // tip beneath the shot's content.
    tip->setContentsMargins(34, 0, 24, 0);
    tip->addWidget(Glyphs::label(Glyphs::text(creation::kTipGlyph), 12, AT::amber), 0, Qt::AlignTop);
    tip->addWidget(scriptCell(u't' + i, QStringLiteral("tip"), shot, QStringLiteral("拍摄教学(选填):这一镜怎么拍——机位/光线/怎么引导宠物"), 0, AT::amber,
                              false),
                   1);
    l->addLayout(tip);
    return row;
}

// Appends a shot with a default length and camera move and its other texts empty, then rebuilds so
// that the row appears. Does nothing without a script.
void CreationWorkspace::addShot()
{
    if (!m_script)
        return;
    ojson::List shots = m_script->value(QStringLiteral("shots")).toList();
    // A script without a proper list gets an empty one first. The append below goes through the
    // local handle, so it counts on that handle and the stored list sharing their contents.
    if (!m_script->value(QStringLiteral("shots")).isList())
        m_script->insert(QStringLiteral("shots"), shots);
    ojson::Map shot;
    // Numbered after the current count: with four shots the new one is 5.
    shot.insert(QStringLiteral("no"), shots.size() + 1);
    shot.insert(QStringLiteral("dur"), QStringLiteral("3s"));
    shot.insert(QStringLiteral("visual"), QString());
    shot.insert(QStringLiteral("say"), QString());
    shot.insert(QStringLiteral("move"), QStringLiteral("固定"));
    shot.insert(QStringLiteral("tip"), QString());
    shots.append(shot);
    resetCells();
    rebuild();
}

// Takes out one shot, numbers the rest again and rebuilds. Does nothing without a script.
void CreationWorkspace::removeShot(int index)
{
    if (!m_script)
        return;
    ojson::List shots = m_script->value(QStringLiteral("shots")).toList();
    // The last shot cannot be removed, so the table keeps at least one entry. The range is tested
    // because the call comes a moment after the press, when the list may already have changed.
    if (shots.size() <= 1 || index < 0 || index >= shots.size())
        return;
    shots.removeAt(index);
    qint64 n = 0;
    // Numbers follow positions again: removing index 1 from shots 1, 2, 3, 4 leaves 1, 3, 4, which
    // become 1, 2, 3. Entries that are not maps are skipped but still use up a position.
    for (qsizetype i = 0; i < shots.size(); ++i) {
        ojson::Value v = shots.at(i);
        if (v.isMap())
            v.toMap().insert(QStringLiteral("no"), i + 1);
        ++n;
    }
    // Later shots have moved up one place while the keys go by position. A controller kept for
    // "v1" would show the removed shot's text in the row of the shot that took its place, so the
    // cells are dropped before the rebuild.
    resetCells();
    rebuild();
}

void CreationWorkspace::copyScript()
{
    if (!m_script)
        return;
    // Made from the stored script at the time of the press, so the copy includes what was typed
    // into the cells.
    QApplication::clipboard()->setText(scriptCopyText(*m_script));
    toast(this, QStringLiteral("脚本已复制"));
}

// The request for a shoot project, from the brief, the script and the picked cats. It needs a
// chosen brief; a missing script is sent as null, though toShoot() does not start without one.
ojson::Map CreationWorkspace::projectBody() const
{
    const ojson::Map &b = *m_brief;
    ojson::Map body;
    body.insert(QStringLiteral("topic_title"), b.value(QStringLiteral("title")));
    body.insert(QStringLiteral("angle"), b.value(QStringLiteral("angle")));
    body.insert(QStringLiteral("hook"), b.value(QStringLiteral("hook")));
    body.insert(QStringLiteral("script"), m_script ? ojson::Value(*m_script) : ojson::Value());
    ojson::List ids;
    // The same precedence as in scriptBody(), but with ids in place of labels: picked cats replace
    // the brief's matches. Entries without a numeric id are left out, so the list can be shorter
    // than the pick, or empty.
    if (!m_shotCats.isEmpty()) {
        for (const QJsonObject &c : m_shotCats) {
            const QJsonValue id = c.value(QStringLiteral("id"));
            if (id.isDouble())
                ids.append(qint64(id.toDouble()));
        }
    } else {
        for (const ojson::Value &v : b.value(QStringLiteral("matched_cat_ids")).toList())
            if (v.isNumber())
                ids.append(oint(v));
    }
    body.insert(QStringLiteral("cat_ids"), ids);
    if (b.contains(QStringLiteral("genre")))
        body.insert(QStringLiteral("genre"), b.value(QStringLiteral("genre")));
    body.insert(QStringLiteral("pov"), m_pov);
    if (b.contains(QStringLiteral("hook_type")))
        body.insert(QStringLiteral("hook_type"), b.value(QStringLiteral("hook_type")));
    if (m_series)
        body.insert(QStringLiteral("series_id"), ojson::fromQt(m_series->value(QStringLiteral("series")).toObject().value(QStringLiteral("id"))));
    return body;
}

// Posts the project, tells the works side about it and opens the shoot view. Each failure,
// including an answer without a usable id, ends in the one catch below, which frees the control
// and shows a toast.
QCoro::Task<> CreationWorkspace::toShoot()
{
    // One request per press: the control is inert while a project is being made.
    if (!m_brief || !m_script || m_toShootBusy)
        co_return;
    QPointer<CreationWorkspace> self(this);
    m_toShootBusy = true;
    // Title and body are taken before the wait, because the brief may have changed by the time the
    // answer arrives and the shoot view should open under the title that was sent.
    const QString title = ostr(*m_brief, QStringLiteral("title"));
    const QByteArray body = ojson::write(projectBody());
    try {
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/content/projects"), body);
        const QJsonObject answer = co_await std::move(posting);
        if (!self)
            co_return;
        self->m_toShootBusy = false;
        const QJsonValue id = answer.value(QStringLiteral("id"));
        // A whole number or a text that is not blank will do: 12 and "a1" pass, while 12.5, "  ",
        // null and a missing id do not.
        const bool usable = (id.isDouble() && id.toDouble() == std::floor(id.toDouble())) || (id.isString() && !text::trim(id.toString()).isEmpty());
        // Thrown inside the try on purpose, so it takes the same way out as a failed request and
        // no view is opened.
        if (!usable)
            throw PlainException(QStringLiteral("没有拿到项目 id"));
        // The notice takes the id as text, while the view gets it in the type the server sent.
        workchanges::tellWork(json::textOrEmpty(id));
        goView(QStringLiteral("creationShoot"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}});
    } catch (...) {
        // The request may fail after the workspace is gone; then there is no flag to clear and
        // nowhere to show the toast.
        if (self) {
            self->m_toShootBusy = false;
            toast(self, creationErr(std::current_exception(), QStringLiteral("创建拍摄任务失败")), {.error = true});
        }
    }
}

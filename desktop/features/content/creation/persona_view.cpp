/*
 * Loads the stored persona, lets the user pick a preset or describe their own voice, and writes
 * the choice back to the same path. The view's loader fetches the persona once and hands the reply
 * to a form, which copies the editable values into members and draws itself from them. Each change
 * goes into a member first and then through a full rebuild of the body. The account plan arrives
 * separately and, once configured, takes precedence over the persona's on-camera and platform
 * values. Coroutines hold a guarded pointer to the form, because it can be destroyed while a
 * request is running.
 */
#include "desktop/features/content/creation/persona_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/account_plan_dialog.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/today/content_display.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

// The whole reply is kept, not only the persona, because every rebuild reads the presets from it
// again.
PersonaForm::PersonaForm(QJsonObject reply, QWidget *parent) : QWidget(parent), m_reply(std::move(reply))
{
    setObjectName(QStringLiteral("personaForm"));
    const QJsonObject p = m_reply.value(QStringLiteral("persona")).toObject();
    m_key = mapStr(p, QStringLiteral("persona_key"), QStringLiteral("meng"));
    // Strict comparison: a missing value, the number 1 or the string "true" all count as not on
    // camera.
    m_onCam = p.value(QStringLiteral("on_camera")) == QJsonValue(true);
    m_platform = mapStr(p, QStringLiteral("platform"), QStringLiteral("douyin"));
    // The controller belongs to the form and not to the rebuilt body, so typed text survives every
    // rebuild.
    m_note = new TextController(mapStr(p, QStringLiteral("custom_note")), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_holder = kit::holder();
    l->addWidget(m_holder);
    rebuild();
    // Started last, since loadPlan ends in a rebuild that needs m_holder. The form is first drawn
    // with the persona's own values and redrawn once the plan answers.
    async::detach(loadPlan());
}

QString PersonaForm::platformLabel(const QString &key)
{
    return contentday::platformLabel(key);
}

// Changes only the form; nothing is sent until save().
void PersonaForm::choose(const QString &key)
{
    m_key = key;
    rebuild();
}

// A failed load is swallowed and leaves the members as they were. planSettled is emitted after
// success and failure alike, as long as the form still exists.
QCoro::Task<> PersonaForm::loadPlan()
{
    QPointer<PersonaForm> self(this);
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/account-plan"));
        const QJsonObject answer = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_plan = answer.value(QStringLiteral("plan")).toObject();
        self->m_hasPlan = true;
        self->m_configured = answer.value(QStringLiteral("configured")) == QJsonValue(true);
        // An unconfigured plan leaves the persona's values alone. A configured one replaces them:
        // platforms ["a", "b"] makes m_platform "a", while an empty list keeps the earlier
        // platform.
        if (self->m_configured) {
            self->m_onCam = self->m_plan.value(QStringLiteral("on_camera")) == QJsonValue(true);
            const QStringList platforms = otexts(ojson::fromQt(self->m_plan.value(QStringLiteral("platforms"))));
            if (!platforms.isEmpty())
                self->m_platform = platforms.first();
        }
        self->rebuild();
    } catch (...) {
    }
    if (self)
        Q_EMIT self->planSettled();
}

// The wizard only reports whether something was saved; the new plan is then read back from the
// service, so the form shows what was stored. Cancelling changes nothing.
QCoro::Task<> PersonaForm::editPlan()
{
    QPointer<PersonaForm> self(this);
    auto showing = showAccountPlanWizard(this);
    const bool saved = co_await std::move(showing);
    if (!saved || !self)
        co_return;
    auto loading = self->loadPlan();
    co_await std::move(loading);
}

QCoro::Task<> PersonaForm::save()
{
    if (m_saving)
        co_return;
    const QString note = text::trim(m_note->text());
    // The note is trimmed first, so a note of three spaces counts as empty. With "custom" it is
    // refused here, before m_saving is set, which leaves the save button usable.
    if (m_key == u"custom" && note.isEmpty()) {
        toast(this, QStringLiteral("自定义人设要先写口吻描述"), {.error = true});
        co_return;
    }
    QPointer<PersonaForm> self(this);
    // Must be set before the rebuild, which then draws the button busy and without a handler.
    m_saving = true;
    rebuild();
    // A snapshot taken before the wait: a card chosen while the request runs changes the form but
    // not what is sent. An empty note goes out as null, not as an empty string.
    const ojson::Map body{{QStringLiteral("persona_key"), m_key},
                          {QStringLiteral("on_camera"), m_onCam},
                          {QStringLiteral("platform"), m_platform},
                          {QStringLiteral("custom_note"), note.isEmpty() ? ojson::Value() : ojson::Value(note)}};
    try {
        auto putting = Backend::putJsonText(QStringLiteral("/api/admin/content/persona"), ojson::write(body));
        co_await std::move(putting);
        if (self)
            toast(self, QStringLiteral("人设已保存 · 下次匹配与脚本按此风格"));
    } catch (const std::exception &e) {
        if (self)
            toast(self, QStringLiteral("保存失败:") + Backend::humanError(e), {.error = true});
    }
    if (!self)
        co_return;
    self->m_saving = false;
    self->rebuild();
}

// Builds a new body from the members and swaps it into m_holder. State held only in the old
// widgets is lost, so store it in a member before calling this.
void PersonaForm::rebuild()
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(12);
    l->addWidget(label(QStringLiteral("猫舍人设"), 20, AT::text, 700));
    l->addWidget(label(QStringLiteral("这是防同质化的第三维 —— 同一条热点,不同人设长出不同的脚本口吻。"), 12.5, AT::textDim, 400, true));
    l->addWidget(fieldLabel(QStringLiteral("内容风格")));
    QList<QJsonObject> presets;
    for (const QJsonValue &v : m_reply.value(QStringLiteral("presets")).toArray())
        if (v.isObject())
            presets << v.toObject();
    // The custom card is added here and does not come from the service. Its key must stay equal to
    // the "custom" that save() and the note field below test for.
    presets << QJsonObject{{"key", "custom"}, {"name", QStringLiteral("自定义人设")},
                           {"tone", QStringLiteral("不套预设 —— 在下方用你自己的话描述口吻,匹配与脚本全程照此风格")}};
    QPointer<PersonaForm> self(this);
    for (const QJsonObject &p : presets) {
        const QString key = mapStr(p, QStringLiteral("key"));
        const bool sel = key == m_key;
        auto *card = new Box(sel ? AT::selectWash : AT::cardHi(), sel ? AT::primary : AT::hairline, 10);
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(14, 10, 14, 10);
        cl->setSpacing(4);
        auto *head = new QHBoxLayout;
        head->addWidget(elided(mapStr(p, QStringLiteral("name")), 13.5, AT::text, 600), 1); // one line, "…" at the card's width
        head->addStretch();
        if (sel)
            head->addWidget(Glyphs::label(Glyph::check, 18, AT::accent));
        cl->addLayout(head);
        if (const QString tone = mapStr(p, QStringLiteral("tone")); !tone.isEmpty())
            cl->addWidget(label(tone, 11.5, AT::textDim, 400, true));
        if (const QString sample = mapStr(p, QStringLiteral("sample")); !sample.isEmpty()) {
            auto *s = label(QStringLiteral("例:") + sample, 11.5, AT::textFaint, 400, true);
            QFont f = s->font();
            f.setItalic(true);
            s->setFont(f);
            cl->addWidget(s);
        }
        // choose() replaces the cards, including the one whose handler is running, so it is put
        // off to the next event loop turn. The form is checked again then, as it may have gone in
        // between.
        QWidget *c = tap(QStringLiteral("personaCard"), card, [self, key] {
            if (self)
                QTimer::singleShot(0, self, [self, key] {
                    if (self)
                        self->choose(key);
                });
        });
        c->setProperty("key", key);
        c->setProperty("selected", sel);
        l->addWidget(c);
    }
    l->addWidget(fieldLabel(QStringLiteral("定位 · 出镜与常发平台")));
    auto *plan = new Box(AT::whiteA03, AT::hairline, 10);
    auto *pl = new QHBoxLayout(plan);
    pl->setContentsMargins(14, 10, 14, 10);
    QString summary;
    if (m_configured) {
        QStringList labels;
        for (const QString &k : otexts(ojson::fromQt(m_plan.value(QStringLiteral("platforms")))))
            labels << platformLabel(k);
        summary = (m_onCam ? QStringLiteral("主理人出镜") : QStringLiteral("不出镜(猫为主 + 字幕)")) + QStringLiteral(" · 常发 ") +
                  (labels.isEmpty() ? QStringLiteral("—") : labels.join(QStringLiteral(" · ")));
    } else {
        summary = QStringLiteral("还没有定位。定位决定出镜与常发平台、内容支柱与节奏,做一条与发布台都按它来。");
    }
    auto *st = label(summary, 12.5, AT::textBody, 400, true);
    st->setObjectName(QStringLiteral("planSummary"));
    pl->addWidget(st, 1);
    const auto edit = [self] {
        if (self)
            async::detach(self->editPlan());
    };
    // The cast gives both branches of the conditional one common type, QWidget *.
    pl->addWidget(tap(QStringLiteral("editPlan"),
                      m_configured ? static_cast<QWidget *>(ghostButton(QStringLiteral("编辑定位"))) : primaryButton(QStringLiteral("开始定位")), edit));
    l->addWidget(plan);
    // Only the label and hint depend on this; both cases edit the same m_note, so text carries
    // over when another card is chosen.
    const bool custom = m_key == u"custom";
    auto *note = new LabeledText(custom ? QStringLiteral("你的口吻(自定义人设必填)") : QStringLiteral("自定义补充(可选)"), m_note,
                                 {.hint = custom ? QStringLiteral("用你的话描述,如:高冷学术风,爱用繁育术语,自称「本主理人」,结尾总带一句冷知识")
                                                 : QStringLiteral("如:主打矮脚猫,口头禅「短腿冲鸭」"),
                                  .lines = 3});
    note->setObjectName(QStringLiteral("personaNote"));
    // Three lines high: the room below the form goes to the stretch, never into the field.
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    l->addWidget(note);
    l->addWidget(tap(QStringLiteral("savePersona"),
                     m_saving ? primaryButton(QStringLiteral("保存中…"), false, true) : primaryButton(QStringLiteral("保存人设"), true, true, Glyph::check),
                     m_saving ? std::function<void()>() : std::function<void()>([self] {
                         if (self)
                             async::detach(self->save());
                     })));
    l->addStretch();
    kit::setContent(m_holder, body);
}

// The form is created only after the loader has answered, so its constructor can read the persona
// straight away.
QWidget *creationPersonaView(QWidget *context, const QJsonObject &)
{
    auto *box = new AsyncBox<QJsonObject>({.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/persona")); },
                                           .builder = [](QWidget *, const QJsonObject &reply) { return new PersonaForm(reply); },
                                           .skeletonHeight = 300},
                                          context);
    box->setObjectName(QStringLiteral("personaEditor"));
    return box;
}

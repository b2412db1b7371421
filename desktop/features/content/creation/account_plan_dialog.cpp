/*
 * Shows a modal form for the account plan and saves it. The wizard loads the stored plan into its
 * member fields, and rebuild() draws the whole form from them; a choice changes a field and, in
 * nearly all cases, queues another rebuild. Saving writes the plan first, then carries the
 * on-camera choice and the first platform over to the persona, and closes the dialog with true.
 * Network calls are coroutines during which the wizard may be destroyed, so they reach it through
 * a guarded pointer afterwards.
 */
#include "desktop/features/content/creation/account_plan_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

namespace {

// One titled card of the wizard: the kit's section around the children, stacked.
QWidget *planSection(const QString &title, const QString &tipText, const QList<QWidget *> &children)
{
    return accentSection(kit::column(children, 8), title, tipText);
}

// A small selectable chip. A disabled one is given an empty callback, so a tap does nothing; its
// text and selected state are also set as properties on the returned widget.
QWidget *pill(const QString &name, const QString &text, bool selected, bool enabled, std::function<void()> onTap)
{
    auto *b = new Box(selected ? AT::selectWash : Qt::transparent, selected ? AT::primary : AT::hairline, 12);
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(10, 3, 10, 3);
    l->addWidget(label(text, 11.5, enabled ? (selected ? AT::text : AT::textDim) : AT::textFaint, selected ? 700 : 400));
    QWidget *c = tap(name, b, enabled ? std::move(onTap) : std::function<void()>());
    c->setProperty("text", text);
    c->setProperty("selected", selected);
    return c;
}

// The fields are the state and the form's widgets are disposable: anything that must outlast a
// rebuild belongs in a member, not in a widget.
class PlanWizard : public QWidget {
public:
    explicit PlanWizard(DialogRoute *route) : m_route(route)
    {
        setObjectName(QStringLiteral("planWizard"));
        // Owned by the wizard and not by the input field, so a half-typed keyword survives when a
        // rebuild replaces the field.
        m_kwInput = new TextController({}, this);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // The shell stays for the wizard's lifetime; rebuild() swaps what this holder contains.
        m_holder = kit::holder();
        m_shell = new DialogShell({.title = QStringLiteral("账号定位"),
                                   .icon = Glyphs::text(Glyph::sparkle),
                                   .children = {m_holder},
                                   .primaryLabel = QStringLiteral("保存定位"),
                                   .onPrimary = {},
                                   .width = 760});
        l->addWidget(m_shell);
        // Shows the spinner, as m_loading starts out true; the form follows when load() finishes.
        rebuild();
        async::detach(load());
    }

    // Runs `f` after the current event is done. A rebuild replaces the very widget whose handler
    // is running, so the handlers that rebuild go through here. With `this` as context the call is
    // dropped if the wizard is gone by then.
    void later(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }

    QCoro::Task<> load()
    {
        // The task is detached, so nothing keeps the wizard alive across the waits; after them the
        // code uses `self`, and only once it has been tested.
        QPointer<PlanWizard> self(this);
        QJsonObject answer;
        bool ok = true;
        try {
            auto loading = Backend::obj(QStringLiteral("/api/admin/content/account-plan"));
            answer = co_await std::move(loading);
        } catch (...) {
            ok = false;
        }
        QJsonObject context;
        if (ok) {
            // The context supplies nothing but cat varieties for keyword suggestions, so its
            // failure is ignored and the form appears without them.
            try {
                auto loading = Backend::obj(QStringLiteral("/api/admin/content/context"));
                context = co_await std::move(loading);
            } catch (...) {
            }
        }
        if (!self)
            co_return;
        self->m_loading = false;
        // m_loaded stays false here, so the save button remains hidden and a plan that could not
        // be read cannot be overwritten.
        if (!ok) {
            self->m_error = QStringLiteral("定位信息加载失败,请重试");
            self->rebuild();
            co_return;
        }
        self->m_loaded = true;
        for (const QJsonValue &v : answer.value(QStringLiteral("presets")).toArray())
            if (v.isObject())
                self->m_archetypes << ojson::fromQt(v).toMap();
        const QJsonObject labels = answer.value(QStringLiteral("pillar_labels")).toObject();
        for (auto it = labels.begin(); it != labels.end(); ++it)
            self->m_pillarLabels.insert(it.key(), ojson::textForm(ojson::fromQt(it.value())));
        const ojson::Map plan = ojson::fromQt(answer.value(QStringLiteral("plan"))).toMap();
        self->m_archetype = ostr(plan, QStringLiteral("archetype"), QStringLiteral("owner_ip"));
        self->m_pillars.clear();
        for (const ojson::Value &p : plan.value(QStringLiteral("pillars")).toList())
            if (p.isMap())
                self->m_pillars << ojson::deepCopy(p).toMap();
        // Duplicates are dropped because the chips toggle with removeOne, which takes out a single
        // match. The order is kept, since submit gives the first platform to the persona.
        self->m_platforms.clear();
        if (plan.contains(QStringLiteral("platforms")))
            for (const QString &p : otexts(plan.value(QStringLiteral("platforms"))))
                if (!self->m_platforms.contains(p))
                    self->m_platforms << p;
        // A missing key means no choice was ever stored and gets the two defaults; a stored empty
        // list stays empty.
        if (!plan.contains(QStringLiteral("platforms")))
            self->m_platforms = {QStringLiteral("xhs"), QStringLiteral("douyin")};
        self->m_keywords = otexts(plan.value(QStringLiteral("keywords")));
        self->m_cadence = oint(plan, QStringLiteral("cadence_per_week"), 4);
        self->m_hours = oint(plan, QStringLiteral("weekly_hours"), 3);
        self->m_onCamera = plan.value(QStringLiteral("on_camera")).toBool();
        // Collects at most six different varieties, trimmed and without blanks.
        for (const QJsonValue &c : context.value(QStringLiteral("cats")).toArray()) {
            const QString v = text::trim(mapStr(c.toObject(), QStringLiteral("variety")));
            if (!v.isEmpty() && !self->m_varieties.contains(v) && self->m_varieties.size() < 6)
                self->m_varieties << v;
        }
        // A plan without pillars is filled from its archetype's preset. This comes after the
        // cadence was read, so a cadence in the preset replaces the loaded one.
        if (self->m_pillars.isEmpty())
            self->applyPreset(self->m_archetype);
        self->rebuild();
    }

    // Switches the archetype and replaces the pillars with the preset's, which discards ratios
    // adjusted by hand. With an unknown key the pillars end up empty and the cadence stays.
    void applyPreset(const QString &key)
    {
        ojson::Map preset;
        for (const ojson::Map &p : m_archetypes)
            if (ostr(p, QStringLiteral("key")) == key)
                preset = p;
        m_archetype = key;
        m_pillars.clear();
        // Deep copies, so that changing a ratio in the form leaves the preset as it was and
        // choosing the archetype again restores its values.
        for (const ojson::Value &p : preset.value(QStringLiteral("pillars")).toList())
            if (p.isMap())
                m_pillars << ojson::deepCopy(p).toMap();
        if (preset.contains(QStringLiteral("cadence_per_week")))
            m_cadence = oint(preset, QStringLiteral("cadence_per_week"), m_cadence);
    }

    qint64 ratioSum() const
    {
        qint64 sum = 0;
        for (const ojson::Map &p : m_pillars)
            sum += oint(p, QStringLiteral("ratio"));
        return sum;
    }

    // The input is cleared in any case, also when the word is blank or already in the list.
    void addKeyword(const QString &text)
    {
        const QString t = text::trim(text);
        m_kwInput->setText({});
        if (!t.isEmpty() && !m_keywords.contains(t))
            m_keywords << t;
        rebuild();
    }

    // Pushes busy state, error and save action to the shell, then builds a new body from the
    // fields. It has to follow a change of any field the form displays, except where the control
    // shows its own state.
    void rebuild()
    {
        m_shell->setBusy(m_saving);
        m_shell->setError(m_error);
        // Offered only over a loaded plan: a save of the defaults would replace the merchant's plan.
        m_shell->setOnPrimary(m_loaded && !m_saving ? std::function<void()>([this] { async::detach(submit()); }) : std::function<void()>());
        if (QWidget *b = m_shell->primaryButton())
            b->setVisible(m_loaded);
        // While loading there are no values to show yet, so a spinner takes the form's place.
        if (m_loading) {
            auto *w = new QWidget;
            w->setFixedHeight(200);
            auto *wl = new QVBoxLayout(w);
            wl->addWidget(new Spinner(18, 2, AT::accent), 0, Qt::AlignCenter);
            kit::setContent(m_holder, w);
            return;
        }
        auto *body = new QWidget;
        auto *l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0); // each section keeps its own gap below
        auto *grid = new QWidget;
        auto *gl = new QGridLayout(grid);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->setSpacing(12);
        // Two equal columns: an odd last card keeps its half, its partner left empty.
        gl->setColumnStretch(0, 1);
        gl->setColumnStretch(1, 1);
        // Cards fill the grid row by row: index 3 lands in row 1, column 1, index 4 in row 2,
        // column 0.
        for (int i = 0; i < m_archetypes.size(); ++i) {
            const ojson::Map &a = m_archetypes[i];
            const QString key = ostr(a, QStringLiteral("key"));
            const bool sel = key == m_archetype;
            auto *card = new Box(sel ? AT::selectWash : Qt::transparent, sel ? AT::primary : AT::hairline, 10);
            auto *cl = new QVBoxLayout(card);
            cl->setContentsMargins(12, 8, 12, 8);
            auto *head = new QHBoxLayout;
            head->addWidget(label(ostr(a, QStringLiteral("label")), 13, AT::text, 600));
            if (a.value(QStringLiteral("recommended")).toBool())
                head->addWidget(tagW(QStringLiteral("推荐"), AT::accent));
            // The warning tag is tied to this one key here, whereas the recommended tag comes from
            // the loaded preset.
            if (key == u"fun")
                head->addWidget(tagW(QStringLiteral("不建议主号"), AT::rose));
            head->addStretch();
            cl->addLayout(head);
            cl->addWidget(label(ostr(a, QStringLiteral("desc")), 11, AT::textDim, 400, true));
            // The key is captured by value, as the handler runs long after this loop has ended.
            QWidget *c = tap(QStringLiteral("archeCard"), card, [this, key] { later([this, key] { applyPreset(key); rebuild(); }); });
            c->setProperty("key", key);
            gl->addWidget(c, i / 2, i % 2);
        }
        l->addWidget(planSection(QStringLiteral("账号原型"), QStringLiteral("一类账号的打法是成熟固定的:选定原型 = 锁定支柱配比与节奏,内容日历按它编排"), {grid}));
        QList<QWidget *> kws;
        for (const QString &k : m_keywords) {
            auto *c = new Box(AT::whiteA05, AT::hairline, 8);
            c->setObjectName(QStringLiteral("kwChip"));
            c->setProperty("text", k);
            auto *kl = new QHBoxLayout(c);
            kl->setContentsMargins(8, 2, 4, 2);
            kl->addWidget(label(k, 11.5, AT::textBody));
            kl->addWidget(tap(QStringLiteral("kwRemove"), label(QStringLiteral("×"), 11, AT::textFaint), [this, k] {
                later([this, k] { m_keywords.removeOne(k); rebuild(); });
            }));
            kws << c;
        }
        QWidget *input = boundInput(m_kwInput, QStringLiteral("输入后回车添加"), QStringLiteral("kwInput"), 8, [this] {
            // The text is read at once but added later, because addKeyword rebuilds the form and
            // with it the field that is reporting the key press.
            const QString t = m_kwInput->text();
            later([this, t] { addKeyword(t); });
        });
        input->setFixedWidth(160);
        kws << input;
        QList<QWidget *> kwSection{kit::flowRow(kws, 6, 6)};
        // Two suggestions per variety and one fixed phrase: six varieties give 13 chips.
        if (!m_varieties.isEmpty()) {
            QStringList suggestions;
            for (const QString &v : m_varieties)
                suggestions << v << v + QStringLiteral("怎么挑");
            suggestions << QStringLiteral("靠谱猫舍");
            QList<QWidget *> chips{label(QStringLiteral("从你的猫带出:"), 11, AT::textFaint)};
            for (const QString &s : suggestions) {
                // A keyword already in the list shows as a disabled chip.
                const bool taken = m_keywords.contains(s);
                chips << pill(QStringLiteral("suggestChip"), QStringLiteral("+ ") + s, false, !taken, [this, s] {
                    later([this, s] {
                        // Tested again because a second tap can be queued before the rebuild has
                        // disabled the chip.
                        if (!m_keywords.contains(s))
                            m_keywords << s;
                        rebuild();
                    });
                });
            }
            kwSection << kit::flowRow(chips, 6, 6);
        }
        l->addWidget(planSection(QStringLiteral("目标搜索词"), QStringLiteral("品种×城市×需求词。小红书成交流量大头在搜索:每篇笔记都会绑定这些词"), kwSection));
        // The options carry their number as text, which is converted back on a choice. A loaded
        // value without an option, such as 6, is kept and saved unless another one is picked.
        auto *cad = new Segmented({{"2", QStringLiteral("2 条")}, {"3", QStringLiteral("3 条")}, {"4", QStringLiteral("4 条")}, {"5", QStringLiteral("5 条")},
                                   {"7", QStringLiteral("日更")}},
                                  QString::number(m_cadence), [this](const QString &v) { later([this, v] { m_cadence = v.toLongLong(); rebuild(); }); });
        auto *hrs = new Segmented({{"1", QStringLiteral("1 小时内")}, {"3", QStringLiteral("约 3 小时")}, {"5", QStringLiteral("约 5 小时")}, {"8", QStringLiteral("8 小时+")}},
                                  QString::number(m_hours), [this](const QString &v) { later([this, v] { m_hours = v.toLongLong(); rebuild(); }); });
        QList<QWidget *> plats;
        for (const auto &[key, text] : QList<std::pair<QString, QString>>{{QStringLiteral("xhs"), QStringLiteral("小红书")},
                                                                          {QStringLiteral("douyin"), QStringLiteral("抖音")},
                                                                          {QStringLiteral("shipinhao"), QStringLiteral("视频号")}})
            plats << pill(QStringLiteral("platformChip"), text, m_platforms.contains(key), true, [this, k = key] {
                later([this, k] {
                    // removeOne tells whether the platform was there; if not, it is appended.
                    // Taking xhs off and putting it back turns xhs, douyin into douyin, xhs, which
                    // changes the first platform that submit passes on.
                    if (!m_platforms.removeOne(k))
                        m_platforms << k;
                    rebuild();
                });
            });
        // Writes the field directly without a rebuild: nothing else in the form depends on it, and
        // the tile shows its own state.
        auto *cam = new ToggleTile(Glyph::person, QStringLiteral("主理人出镜(IP 感更强,不出镜则猫为主+字幕)"), m_onCamera,
                                   [this](bool on) { m_onCamera = on; });
        l->addWidget(planSection(QStringLiteral("节奏与平台"), QStringLiteral("节奏稳定比爆发重要:按你真实可投入的时间定,日历按此排量"),
                                 {fieldLabel(QStringLiteral("每周发布")), cad, fieldLabel(QStringLiteral("每周可拍时长")), hrs, fieldLabel(QStringLiteral("发布平台")),
                                  kit::flowRow(plats, 6, 6), cam}));
        QList<QWidget *> rows;
        for (int i = 0; i < m_pillars.size(); ++i) {
            ojson::Map p = m_pillars[i];
            const QString key = ostr(p, QStringLiteral("key"));
            const qint64 ratio = oint(p, QStringLiteral("ratio"));
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("pillarRow"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 2, 0, 2);
            // A pillar without a label is shown by its key.
            rl->addWidget(label(m_pillarLabels.value(key, key), 12.5, AT::textBody), 1);
            // The steppers keep a ratio within 0..10: at either end the button gets an empty
            // callback and a faint colour. Between them the handler changes its captured `p` and
            // then redraws from m_pillars, so it depends on copies of an ojson::Map sharing their
            // contents.
            rl->addWidget(tap(QStringLiteral("pillarMinus"), Glyphs::label(Glyphs::text(creation::kStepDownGlyph), 15, ratio > 0 ? AT::textBody : AT::textFaint),
                              ratio > 0 ? std::function<void()>([this, p, ratio]() mutable { later([this, p, ratio]() mutable { p.insert(QStringLiteral("ratio"), ratio - 1); rebuild(); }); })
                                        : std::function<void()>()));
            auto *r = label(QString::number(ratio), 13, AT::text, 600);
            r->setFont(AT::monoStyle(AT::text, 13).font);
            rl->addWidget(r);
            rl->addWidget(tap(QStringLiteral("pillarPlus"), Glyphs::label(Glyphs::text(creation::kStepUpGlyph), 15, ratio < 10 ? AT::textBody : AT::textFaint),
                              ratio < 10 ? std::function<void()>([this, p, ratio]() mutable { later([this, p, ratio]() mutable { p.insert(QStringLiteral("ratio"), ratio + 1); rebuild(); }); })
                                         : std::function<void()>()));
            rows << row;
            if (i + 1 < m_pillars.size())
                rows << kit::pieces::hairlineRule();
        }
        // The total is a hint, amber unless it is 10; submit does not test it.
        auto *sum = label(QStringLiteral("合计 ") + QString::number(ratioSum()) + QStringLiteral(" / 10"), 12, ratioSum() == 10 ? AT::zinc400 : AT::amber, 600);
        sum->setObjectName(QStringLiteral("ratioSum"));
        sum->setAlignment(Qt::AlignRight);
        rows << sum;
        l->addWidget(planSection(QStringLiteral("支柱配比"), QStringLiteral("每 10 条内容的构成。原型已给默认值,可微调;日历填充按此比例取材"), rows));
        // Replaces the previous body, so pointers to its widgets must not be kept from one rebuild
        // to the next.
        kit::setContent(m_holder, body);
    }

    // Saves in two steps. The plan must succeed, or the form stays open with the error; the
    // persona update after it is optional.
    QCoro::Task<> submit()
    {
        // Ignores a second press while a save is under way, and a call before the plan was loaded.
        if (m_saving || !m_loaded)
            co_return;
        // Besides being a rule of the form, this guarantees that m_platforms.first() below has an
        // element.
        if (m_platforms.isEmpty()) {
            m_error = QStringLiteral("至少选择一个发布平台");
            m_shell->setError(m_error);
            co_return;
        }
        QPointer<PlanWizard> self(this);
        // Set before the rebuild, which reads it to show the shell as busy and to withdraw the
        // save action.
        m_saving = true;
        m_error.clear();
        rebuild();
        ojson::List pillars, platforms, keywords;
        for (const ojson::Map &p : m_pillars)
            pillars.append(p);
        for (const QString &p : m_platforms)
            platforms.append(p);
        for (const QString &k : m_keywords)
            keywords.append(k);
        const ojson::Map body{{QStringLiteral("archetype"), m_archetype}, {QStringLiteral("pillars"), pillars},
                              {QStringLiteral("platforms"), platforms},  {QStringLiteral("keywords"), keywords},
                              {QStringLiteral("cadence_per_week"), m_cadence}, {QStringLiteral("weekly_hours"), m_hours},
                              {QStringLiteral("on_camera"), m_onCamera}};
        // Copied before the first wait, because the persona step goes on even if the wizard is
        // destroyed meanwhile and its members can no longer be read.
        const bool onCamera = m_onCamera;
        const QString first = m_platforms.first();
        try {
            auto putting = Backend::putJsonText(QStringLiteral("/api/admin/content/account-plan"), ojson::write(body));
            co_await std::move(putting);
        } catch (const std::exception &e) {
            // Clearing m_saving before the rebuild brings the save action back, with the choices
            // still in place for another try.
            if (self) {
                self->m_saving = false;
                self->m_error = QStringLiteral("保存失败:") + Backend::humanError(e);
                self->rebuild();
            }
            co_return;
        }
        // The persona is read first so that its key and note can be sent back unchanged along with
        // the new on-camera and platform values. An error in here is swallowed: the plan is
        // already stored, and the dialog closes as saved.
        try {
            auto reading = Backend::obj(QStringLiteral("/api/admin/content/persona"));
            const QJsonObject answer = co_await std::move(reading);
            const QJsonObject persona = answer.value(QStringLiteral("persona")).toObject();
            // A first platform other than these three is not passed on; the persona then keeps its
            // own, or douyin if it has none.
            const bool known = first == u"douyin" || first == u"xhs" || first == u"shipinhao";
            const ojson::Map pbody{{QStringLiteral("persona_key"), mapStr(persona, QStringLiteral("persona_key"), QStringLiteral("meng"))},
                                   {QStringLiteral("custom_note"), mapStr(persona, QStringLiteral("custom_note"))},
                                   {QStringLiteral("on_camera"), onCamera},
                                   {QStringLiteral("platform"), known ? first : mapStr(persona, QStringLiteral("platform"), QStringLiteral("douyin"))}};
            auto putting = Backend::putJsonText(QStringLiteral("/api/admin/content/persona"), ojson::write(pbody));
            co_await std::move(putting);
        } catch (...) {
        }
        if (!self || !self->m_route)
            co_return;
        // Fetched before pop, since the toast needs a widget that does not belong to the dialog
        // being closed.
        QWidget *ctx = self->m_route->parentWidget();
        // This value becomes the result showAccountPlanWizard waits for.
        self->m_route->pop(true);
        toast(ctx, QStringLiteral("账号定位已保存"));
    }

    // Guarded, as the route can be gone by the time a save returns.
    QPointer<DialogRoute> m_route;
    DialogShell *m_shell;
    QWidget *m_holder;
    // m_loading lasts until the first answer, good or bad; m_loaded turns true only after a good
    // one; m_saving covers a running submit.
    bool m_loading = true, m_loaded = false, m_saving = false;
    QString m_error;
    QList<ojson::Map> m_archetypes;
    QHash<QString, QString> m_pillarLabels;
    QStringList m_varieties;
    QString m_archetype = QStringLiteral("owner_ip");
    QList<ojson::Map> m_pillars;
    // The same defaults that load() uses for a plan without a platform list.
    QStringList m_platforms{QStringLiteral("xhs"), QStringLiteral("douyin")};
    QStringList m_keywords;
    qint64 m_cadence = 4, m_hours = 3;
    bool m_onCamera = false;
    TextController *m_kwInput;
};

} // namespace

// Completes when the dialog has closed; true means the plan was saved.
QCoro::Task<bool> showAccountPlanWizard(QWidget *context)
{
    DialogOptions o;
    // A click beside the dialog does not close it, so unsaved choices are not lost by a stray
    // click.
    o.barrierDismissible = false;
    auto showing = showDesktopDialog(context, [](DialogRoute *route) { return escDismissible(new PlanWizard(route)); }, o);
    const QVariant result = co_await std::move(showing);
    // Closing without saving leaves no valid true result, which reads as false.
    co_return result.isValid() && result.toBool();
}

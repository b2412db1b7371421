/*
 * Turns one planned calendar item into a work, either an image-text note or a shooting task with
 * an AI script. State lives in the dialog's members, and each change ends in rebuild(), which
 * redraws the body and reuses the shell while its buttons still fit. Shooting items take two
 * presses of the primary button: submit() first hands over to genScript(), then posts the script
 * once one is held. Notes are written and posted in a single press. Busy and error are set before
 * rebuild() so that the shell shows them, and coroutines that touch the dialog after an await go
 * through a QPointer, since it may be closed by then.
 */
#include "desktop/features/content/planning/calendar_convert.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/shot_table_editor.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/planning/calendar_rules.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace creation;

namespace {

QString convText(const QJsonValue &v)
{
    return calendar::fieldText(v);
}

// A work id: a positive whole number, else none.
std::optional<qint64> workId(const QJsonObject &reply)
{
    const QJsonValue id = reply.value(QStringLiteral("id"));
    // JSON numbers arrive as doubles, so wholeness has to be tested: 12.0 gives 12, while 12.5, 0,
    // -3, the string "12" and a missing id give none.
    if (!id.isDouble() || !std::isfinite(id.toDouble()) || id.toDouble() != std::trunc(id.toDouble()) || id.toDouble() < 1)
        return std::nullopt;
    return qint64(id.toDouble());
}

// The failure that has its own text already.
class ConvertFailure : public std::exception {
public:
    // Thrown inside the try block of submit(), so that fail() can show this text as it is instead
    // of a general message.
    explicit ConvertFailure(QString text) : m_text(std::move(text)) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return "convert failure"; }

private:
    QString m_text;
};

} // namespace

CalendarConvertDialog::CalendarConvertDialog(DialogRoute *route, QJsonObject item) : m_route(route), m_item(std::move(item))
{
    setObjectName(QStringLiteral("calendarConvert"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Needs the layout set above, because rebuild() adds the shell to it. It also comes before the
    // prefill, which calls rebuild() again when it finds its cat.
    rebuild();
    async::detach(prefillFromEvent());
}

bool CalendarConvertDialog::isNote() const
{
    // Any other format, a missing one included, takes the shooting path with its script.
    return m_item.value(QStringLiteral("format")).toString() == u"image_text";
}

QStringList CalendarConvertDialog::catLabels() const
{
    QStringList out;
    for (const QJsonObject &c : m_cats) {
        const QString variety = convText(c.value(QStringLiteral("variety")));
        // Gives, for example, "Momo(Ragdoll)", or just "Momo" without a variety. These labels are
        // the chips on screen and also the cat names sent to the assistant, so a change here
        // alters the requests too.
        out << convText(c.value(QStringLiteral("name"))) + (variety.isEmpty() ? QString() : QStringLiteral("(") + variety + QStringLiteral(")"));
    }
    return out;
}

void CalendarConvertDialog::rebuild()
{
    const QString title = convText(m_item.value(QStringLiteral("title")));
    const bool withScript = !isNote() && m_script.has_value();
    const QString key = withScript ? QStringLiteral("script") : QStringLiteral("plain");
    // The title, button labels and the second button are fixed when a shell is constructed, so a
    // new one is made only when the key changes. A first script moves "plain" to "script"; another
    // version of it keeps the shell; picking cats drops the script and moves back. A note stays
    // "plain" throughout.
    if (key != m_shellKey) {
        m_shellKey = key;
        // Kept aside because m_shell is overwritten before the old shell is retired; null on the
        // first call.
        QWidget *old = m_shell;
        m_holder = kit::holder();
        DialogShellSettings s{.title = (isNote() ? QStringLiteral("转图文稿 · ") : QStringLiteral("转拍摄任务 · ")) + title,
                              .icon = Glyphs::text(Glyph::sparkle),
                              .children = {m_holder},
                              .primaryLabel = isNote() ? QStringLiteral("生成图文稿并进工作台")
                                                       : (withScript ? QStringLiteral("确认建拍摄任务") : QStringLiteral("生成脚本")),
                              .onPrimary = [this] { async::detach(submit()); },
                              .busy = m_busy,
                              .error = m_error,
                              .width = 680};
        if (withScript) {
            s.secondaryLabel = QStringLiteral("换一版脚本");
            s.onSecondary = [this] { async::detach(regenerate()); };
        }
        auto *shell = new DialogShell(std::move(s));
        m_shell = shell;
        kit::retire(old);
        layout()->addWidget(shell);
    }
    // A kept shell was constructed with earlier values, so the current busy state and error are
    // put on it here.
    m_shell->setBusy(m_busy);
    m_shell->setError(m_error);
    // The body is made anew each time, even in a kept shell, so cats, hook and shot table always
    // come from the members.
    kit::setContent(m_holder, body());
    Q_EMIT rebuilt();
}

QWidget *CalendarConvertDialog::body()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *catsRow = new QWidget;
    auto *cl = new QHBoxLayout(catsRow);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    if (m_cats.isEmpty()) {
        cl->addWidget(label(QStringLiteral("未选 · AI 自动挑选"), 12, AT::textFaint));
    } else {
        QList<QWidget *> chips;
        for (const QString &c : catLabels()) {
            QWidget *ch = chip(c, AT::accent);
            ch->setObjectName(QStringLiteral("catChip"));
            chips << ch;
        }
        cl->addWidget(kit::flowRow(chips, 6, 6), 1);
    }
    cl->addStretch();
    // The picker is a hook that may not be set; without it no button is offered, and pickCats()
    // makes the same test.
    if (CareServices::instance().pickCats) {
        QWidget *pick = addButton(m_cats.isEmpty() ? QStringLiteral("选择出镜宠物") : QStringLiteral("修改(%1)").arg(m_cats.size()),
                                  [this] { async::detach(pickCats()); });
        pick->setObjectName(QStringLiteral("pickCats"));
        cl->addWidget(pick);
    }
    l->addWidget(accentSection(catsRow, QStringLiteral("出镜宠物"),
                               QStringLiteral("不选=AI 从在售/成长崽里自动挑;选定则只点名这些——避免已售出或不想露出的猫被写进内容")));
    // The editor of the previous body goes away with that body, so the pointer is cleared first
    // and stays null when no script is shown.
    m_editor = nullptr;
    if (!isNote() && m_script) {
        auto *s = new QWidget;
        auto *sl = new QVBoxLayout(s);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->setSpacing(8);
        const QString hook = ostr(*m_script, QStringLiteral("hook"));
        if (!hook.isEmpty())
            sl->addWidget(label(QStringLiteral("钩子:") + hook, 12, AT::textBody, 500, true));
        // submit() takes the shots from m_script and not from m_editor, so the table has to keep
        // working on this same list for its edits to be sent.
        auto *editor = new ShotTableEditor(m_script->value(QStringLiteral("shots")).toList());
        m_editor = editor;
        sl->addWidget(editor);
        l->addWidget(accentSection(s, QStringLiteral("脚本(可直接改)"),
                                   QStringLiteral("台词/时长/画面/拍摄教学都能就地改;确认后建拍摄任务,拍摄看板与审片台仍可继续调")));
    }
    return w;
}

QCoro::Task<> CalendarConvertDialog::prefillFromEvent()
{
    const QJsonValue catId = m_item.value(QStringLiteral("event_ref")).toObject().value(QStringLiteral("cat_id"));
    // A missing event_ref reads as an empty object, so items without an event end here and no cats
    // are requested.
    if (!catId.isDouble())
        co_return;
    const qint64 wanted = qint64(std::trunc(catId.toDouble()));
    QPointer<CalendarConvertDialog> self(this);
    try {
        // One page of up to 300 cats is searched. If the wanted cat is not in it, or the request
        // fails, the choice simply stays empty and the user can still pick by hand.
        auto loading = Backend::list(QStringLiteral("/api/admin/cats"), QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 300}});
        const QList<QJsonObject> cats = co_await std::move(loading);
        if (!self)
            co_return;
        for (const QJsonObject &c : cats)
            if (c.value(QStringLiteral("id")).isDouble() && qint64(std::trunc(c.value(QStringLiteral("id")).toDouble())) == wanted) {
                // Only while the user has not chosen cats meanwhile.
                if (self->m_cats.isEmpty()) {
                    self->m_cats = {c};
                    self->rebuild();
                }
                break;
            }
    } catch (...) {
    }
}

QCoro::Task<> CalendarConvertDialog::pickCats()
{
    const auto &pick = CareServices::instance().pickCats;
    if (!pick)
        co_return;
    QPointer<CalendarConvertDialog> self(this);
    const QList<QJsonObject> preselected = m_cats;
    auto picking = pick(this, QStringLiteral("选出镜宠物"), preselected);
    const std::optional<QList<QJsonObject>> chosen = co_await std::move(picking);
    // No value means the picker gave no choice, and everything stays as it was. An empty list is a
    // choice: it returns to automatic picking.
    if (!self || !chosen)
        co_return;
    self->m_cats = *chosen;
    // The script was generated for the earlier cats, so it is dropped, and the primary button goes
    // back to generating one.
    self->m_script.reset();
    self->rebuild();
}

QCoro::Task<> CalendarConvertDialog::regenerate()
{
    if (m_busy)
        co_return;
    // genScript() expects busy to be on already and turns it off itself on each path where the
    // dialog still exists. The old script stays in place until a new one arrives, so a failed
    // attempt loses nothing.
    m_busy = true;
    m_error.clear();
    rebuild();
    co_await genScript();
}

QCoro::Task<> CalendarConvertDialog::genScript()
{
    // Busy is on. The body is made now: nothing of the dialog is read after the await.
    QPointer<CalendarConvertDialog> self(this);
    ojson::Map body{{QStringLiteral("title"), convText(m_item.value(QStringLiteral("title")))},
                    {QStringLiteral("angle"), convText(m_item.value(QStringLiteral("brief")))},
                    {QStringLiteral("hook"), QString()},
                    {QStringLiteral("length"), QStringLiteral("short")}};
    // With no cats chosen the key is left out altogether, rather than sent as an empty list.
    if (!m_cats.isEmpty()) {
        ojson::List labels;
        for (const QString &c : catLabels())
            labels.append(c);
        body.insert(QStringLiteral("matched_cats"), labels);
    }
    try {
        auto calling = Backend::agent()->contentScriptRaw(body);
        const ojson::Map answer = co_await std::move(calling);
        if (!self)
            co_return;
        const ojson::Value script = answer.value(QStringLiteral("script"));
        const ojson::Value shots = script.isMap() ? script.toMap().value(QStringLiteral("shots")) : ojson::Value();
        // An answer without shots counts as a failure even though the request succeeded; the
        // previous script, if there is one, stays.
        if (!shots.isList() || shots.toList().isEmpty()) {
            self->m_busy = false;
            self->m_error = QStringLiteral("脚本生成失败,请重试");
            self->rebuild();
            co_return;
        }
        // A script of its own: copies of the map shots, in a new list.
        ojson::Map own;
        for (const auto &entry : script.toMap())
            own.insert(entry.first, entry.second);
        ojson::List copies;
        for (const ojson::Value &s : shots.toList())
            if (s.isMap()) {
                ojson::Map c;
                for (const auto &entry : s.toMap())
                    c.insert(entry.first, entry.second);
                copies.append(c);
            }
        own.insert(QStringLiteral("shots"), copies);
        // Having a script changes the key in rebuild(), so the next press of the primary button
        // posts it instead of generating.
        self->m_script = own;
        self->m_busy = false;
        self->rebuild();
    } catch (...) {
        // The dialog may have been closed while the request was running, and then there is nowhere
        // to show the error.
        if (self)
            self->fail(std::current_exception());
    }
}

void CalendarConvertDialog::fail(const std::exception_ptr &error)
{
    // Must run inside a living dialog, as it ends in rebuild(). Rethrowing the stored exception
    // lets the catch clauses below choose the message by type.
    m_busy = false;
    try {
        std::rethrow_exception(error);
    } catch (const ConvertFailure &e) {
        m_error = e.text();
    } catch (const TransportError &e) {
        // Stands when the reply is an object with neither text filled in; a reply that is no
        // object, or none at all, gets the retry wording below.
        m_error = QStringLiteral("生成失败");
        if (e.response() && e.response()->body.isObject()) {
            const QJsonObject b = e.response()->body.toObject();
            // The first non-empty text wins, "error" before "message": {"error": "", "message":
            // "quota used"} shows "quota used".
            for (const char *k : {"error", "message"}) {
                const QString t = convText(b.value(QString::fromLatin1(k)));
                if (!t.isEmpty()) {
                    m_error = t;
                    break;
                }
            }
        } else {
            m_error = QStringLiteral("生成失败,请重试");
        }
    } catch (...) {
        m_error = QStringLiteral("生成失败,请重试");
    }
    rebuild();
}

QCoro::Task<> CalendarConvertDialog::submit()
{
    // Busy guards against a second press while a request runs, which could otherwise create the
    // work twice.
    if (m_busy)
        co_return;
    m_busy = true;
    m_error.clear();
    rebuild();
    // First press for a shooting item: genScript() takes over the busy state, and nothing is
    // posted until the user has seen the script and confirms.
    if (!isNote() && !m_script) {
        co_await genScript();
        co_return;
    }
    // Everything the requests need is read now; after an await only `self` is.
    QPointer<CalendarConvertDialog> self(this);
    const bool note = isNote();
    const QString title = convText(m_item.value(QStringLiteral("title")));
    const QJsonValue brief = m_item.value(QStringLiteral("brief"));
    QStringList keywords;
    for (const QJsonValue &k : m_item.value(QStringLiteral("keywords")).toArray())
        keywords << convText(k);
    const QStringList cats = catLabels();
    ojson::Map body{{QStringLiteral("topic_title"), title}};
    // Only an absent brief leaves the angle out; a present one keeps its JSON type here, whereas
    // genScript() sends it as text.
    if (!brief.isUndefined())
        body.insert(QStringLiteral("angle"), ojson::fromQt(brief));
    if (!note) {
        // The shots as the table left them, without the table's row keys; every other key as it came.
        ojson::Map script;
        for (const auto &entry : *m_script) {
            if (entry.first != u"shots" || !entry.second.isList()) {
                script.insert(entry.first, entry.second);
                continue;
            }
            ojson::List shots;
            for (const ojson::Value &s : entry.second.toList())
                if (s.isMap()) {
                    // The row key is left out of a fresh copy and not removed from the shot
                    // itself, so the table's own rows stay intact if posting fails and the body is
                    // rebuilt from m_script.
                    ojson::Map c;
                    for (const auto &field : s.toMap())
                        if (field.first != u"_k")
                            c.insert(field.first, field.second);
                    shots.append(c);
                }
            script.insert(entry.first, shots);
        }
        body.insert(QStringLiteral("hook"), m_script->value(QStringLiteral("hook")));
        body.insert(QStringLiteral("script"), script);
    }
    try {
        if (note) {
            QJsonArray catList;
            for (const QString &c : cats)
                catList.append(c);
            // Empty cats and keywords are passed as no value, and a brief that is not a string as
            // empty text.
            auto writing = Backend::agent()->contentNote(brief.isString() ? brief.toString() : QString(),
                                                         catList.isEmpty() ? std::nullopt : std::optional<QJsonArray>(catList), title,
                                                         keywords.isEmpty() ? std::nullopt : std::optional<QStringList>(keywords));
            const QJsonObject answer = co_await std::move(writing);
            // Closed meanwhile: no work is made from the note.
            if (!self)
                co_return;
            const QJsonObject n = answer.value(QStringLiteral("note")).toObject();
            // A note needs body text: a body of only spaces fails like a missing note, before any
            // work is created.
            if (!answer.value(QStringLiteral("note")).isObject() || text::trim(convText(n.value(QStringLiteral("body")))).isEmpty())
                throw ConvertFailure(QStringLiteral("图文稿生成失败,请重试"));
            ojson::Map script = ojson::fromQt(n).toMap();
            const QJsonArray titles = n.value(QStringLiteral("titles")).toArray();
            // The first suggested title is used, so ["A", "B"] gives "A"; without suggestions the
            // topic's own title is kept. The other fields of the note go along unchanged as the
            // script.
            script.insert(QStringLiteral("title"), titles.isEmpty() ? title : convText(titles.first()));
            body.insert(QStringLiteral("kind"), QStringLiteral("note"));
            body.insert(QStringLiteral("script"), script);
        }
        auto posting = Backend::postJsonText(QStringLiteral("/api/admin/content/projects"), ojson::write(body));
        const QJsonObject reply = co_await std::move(posting);
        const std::optional<qint64> pid = workId(reply);
        if (!pid)
            throw ConvertFailure(QStringLiteral("生成失败"));
        // Told before the check on the dialog, because the work exists by now even if the dialog
        // was closed during the request.
        workchanges::tellWork(*pid);
        if (!self || !self->m_route)
            co_return;
        // The result names the new work and the view that fits it, for example pid 42 with
        // "creationNote" for a note. Busy stays on, since the dialog is closing.
        self->m_route->pop(QJsonObject{{QStringLiteral("pid"), *pid},
                                       {QStringLiteral("view"), note ? QStringLiteral("creationNote") : QStringLiteral("creationShoot")}});
    } catch (...) {
        if (self)
            self->fail(std::current_exception());
    }
}

// The assistant's work on an article: one section or the whole article
// rewritten in a direction the user gives, a new angle, and the FAQ filled.
// Each asks first, marks the workbench busy, saves what is unsaved (the service
// reads the stored script), sends one request and applies the answer in one
// step, saving at once.

#include "desktop/features/content/article/article_workbench.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/article/article_requests.h"
#include "desktop/features/content/article/article_seams.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonArray>

namespace {

// A web-host POST whose answer is read with the order-keeping reader (the sections
// it carries are saved back as they came).
QCoro::Task<ojson::Map> postForMap(QString path, QJsonObject body, int timeoutMs)
{
    // The body is built with Qt's JSON types and converted here, so callers can use plain
    // QJsonObject literals while the answer comes back as an order-keeping map.
    auto posting = articlereq::postWeb(std::move(path), ojson::fromQt(QJsonValue(body)).toMap(), timeoutMs);
    co_return co_await std::move(posting);
}

// The member under `key` when it is a map; none when it is missing; a failure when it is something else.
std::optional<ojson::Map> memberMap(const ojson::Map &answer, const QString &key)
{
    // A missing member and an explicit null take the same path: {"section": null} gives none,
    // while {"section": []} throws a FormatError that names the key.
    const ojson::Value v = answer.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isMap())
        throw FormatError(QStringLiteral("\"") + key + QStringLiteral("\" is not a map"));
    return v.toMap();
}

// Both rewrites post to this path; the "scope" member of the body, "section" or "full", tells them
// apart.
const QString kRewrite = QStringLiteral("/api/agent/content/article/rewrite");

} // namespace

// The common frame of the three AI actions. `apply` runs inside the try block, so a FormatError it
// throws ends in the same toast as a failed request. It is called only while the workbench is
// alive, which is why the callers' lambdas may capture a bare `this`.
QCoro::Task<> ArticleWorkbench::assist(QString path, QJsonObject body, int timeoutMs, QString failText,
                                        std::function<void(const ojson::Map &answer)> apply)
{
    // The workbench can be destroyed while this coroutine is suspended, so the pointer is tested
    // after every co_await, before any member is touched.
    QPointer<ArticleWorkbench> self(this);
    // Busy from the answered dialog on: while the unsaved edit is stored, the other AI
    // controls are already inert, so a second action cannot start beside this one.
    if (m_busy)
        co_return;
    // Nothing suspends between the test above and this call, so of two actions whose dialogs were
    // both answered only the first gets past.
    setBusy(true);
    auto saving = savedBefore(failText);
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    // Without a stored script no request is sent. This path returns early, so it has to clear the
    // busy mark itself.
    if (!saved) {
        setBusy(false);
        co_return;
    }
    try {
        auto posting = postForMap(std::move(path), body, timeoutMs);
        const ojson::Map answer = co_await std::move(posting);
        if (!self)
            co_return;
        // No suspension lies between the check of `self` and this call, so the workbench cannot
        // vanish in between.
        apply(answer);
    } catch (...) {
        // The exception has to be picked up inside the handler; it may come from the request, from
        // reading the answer or from `apply`.
        if (self)
            errorToast(article::errText(std::current_exception(), failText));
    }
    // Reached after success and after failure alike, so a failed request does not leave the
    // controls inert.
    if (self)
        setBusy(false);
}

// The section is named by its number, not by its place in the list, and is looked up again by that
// number when the answer arrives.
QCoro::Task<> ArticleWorkbench::rewriteSection(qint64 no)
{
    // Keeps the dialog from opening while another action runs. `assist` tests again, because the
    // state can change while the dialog is open.
    if (m_busy)
        co_return;
    QPointer<ArticleWorkbench> self(this);
    auto asking = ArticleSeams::instance().askDirection(this, QStringLiteral("这一节想怎么改?"));
    const std::optional<QString> direction = co_await std::move(asking);
    // Both a cancelled dialog and a workbench closed meanwhile end here, before `m_id` is read.
    if (!direction || !self)
        co_return;
    const QJsonObject body{{QStringLiteral("project_id"), m_id},
                           {QStringLiteral("scope"), QStringLiteral("section")},
                           {QStringLiteral("section_no"), no},
                           {QStringLiteral("direction"), *direction}};
    auto assisting = assist(kRewrite, body, ArticleSeams::instance().rewriteTimeoutMs, QStringLiteral("重写失败"),
                            [this, no](const ojson::Map &answer) {
                                // Read before anything is changed, so an answer of the wrong shape
                                // throws with the article untouched. A missing section ends
                                // quietly, with no save.
                                const std::optional<ojson::Map> section = memberMap(answer, QStringLiteral("section"));
                                if (!section)
                                    return;
                                for (const ojson::Value &v : m_s.sections) {
                                    ojson::Map s = v.toMap();
                                    // The first section bearing the number is the one taken; the
                                    // loop stops there.
                                    if (article::sectionNo(s) != no)
                                        continue;
                                    s.insert(QStringLiteral("heading"), section->value(QStringLiteral("heading")));
                                    s.insert(QStringLiteral("paragraphs"), section->value(QStringLiteral("paragraphs")));
                                    break;
                                }
                                refresh();
                                saveNow();
                            });
    co_await std::move(assisting);
}

// Passes no adopted angle, so the list of alternative angles stays as it is and no toast about a
// new angle appears.
QCoro::Task<> ArticleWorkbench::rewriteFull()
{
    if (m_busy)
        co_return;
    QPointer<ArticleWorkbench> self(this);
    auto asking = ArticleSeams::instance().askDirection(this, QStringLiteral("整篇想往哪个方向改?"));
    const std::optional<QString> direction = co_await std::move(asking);
    if (!direction || !self)
        co_return;
    auto running = runFullRewrite(*direction, std::nullopt);
    co_await std::move(running);
}

// Shared by the plain full rewrite and both ways of changing the angle. `adopted` is set only when
// the user picked or typed a definite angle.
QCoro::Task<> ArticleWorkbench::runFullRewrite(QString direction, std::optional<QString> adopted)
{
    const QJsonObject body{{QStringLiteral("project_id"), m_id},
                           {QStringLiteral("scope"), QStringLiteral("full")},
                           {QStringLiteral("direction"), direction}};
    auto assisting = assist(kRewrite, body, ArticleSeams::instance().rewriteTimeoutMs, QStringLiteral("整稿重写失败"),
                            [this, adopted](const ojson::Map &answer) {
        const std::optional<ojson::Map> script = memberMap(answer, QStringLiteral("script"));
        if (!script)
            return;
        // Kept before `m_s.angle` is overwritten below, since the new list of alternatives is
        // worked out from both the old and the new angle.
        const QString previous = m_s.angle;
        const auto textOf = [](const ojson::Value &v) { return v.isNull() ? QString() : ojson::textForm(v); };
        // A title or summary the answer leaves out (or sends as null) keeps the field's text.
        if (const ojson::Value title = script->value(QStringLiteral("title")); !title.isNull())
            setTitleText(textOf(title));
        if (const ojson::Value digest = script->value(QStringLiteral("digest")); !digest.isNull())
            setDigestText(textOf(digest));
        // Anything but a list leaves the current sections in place. Entries that are not maps are
        // dropped: a list of map, 3, map keeps two sections.
        const ojson::Value sections = script->value(QStringLiteral("sections"));
        if (sections.isList()) {
            ojson::List kept;
            for (const ojson::Value &s : sections.toList())
                if (s.isMap())
                    kept.append(s);
            m_s.sections = kept;
        }
        const ojson::Value angle = script->value(QStringLiteral("angle"));
        // The answer's own angle wins, then the adopted one, then the current one. With "A"
        // adopted and "B" in the answer the article gets "B"; with no angle in the answer it gets
        // "A".
        const QString candidate = !angle.isNull() ? textOf(angle) : adopted ? *adopted : m_s.angle;
        if (!candidate.isEmpty())
            m_s.angle = candidate;
        // Has to follow the assignment above, because it reads `m_s.angle` as the new angle.
        if (adopted)
            m_s.angleAlts = article::nextAngleAlts(previous, m_s.angle, m_s.angleAlts, *adopted);
        refresh();
        saveNow();
        if (adopted)
            infoToast(QStringLiteral("已换角度重写"));
    });
    co_await std::move(assisting);
}

// A cancelled or empty answer does nothing; every other answer becomes a full rewrite whose
// direction is a sentence built here.
QCoro::Task<> ArticleWorkbench::changeAngle()
{
    if (m_busy)
        co_return;
    QPointer<ArticleWorkbench> self(this);
    auto picking = ArticleSeams::instance().pickAngle(this, m_s.angle, m_s.angleAlts);
    const std::optional<QString> answer = co_await std::move(picking);
    if (!answer || answer->isEmpty() || !self)
        co_return;
    // The marker the picker returns for a blank field. It is replaced by an instruction to choose
    // freely, and with no adopted angle the new one can come only from the answer.
    if (*answer == u"__auto__") {
        auto running = runFullRewrite(
            QStringLiteral("换一个和当前明显不同的切入角度重写整篇,角度你自己定,但必须落在档案里的真实特征上"), std::nullopt);
        co_await std::move(running);
        co_return;
    }
    // The angle goes along twice: inside the direction for the service, and as `adopted` so that
    // it is recorded even if the answer names none.
    auto running = runFullRewrite(QStringLiteral("换一个切入角度重写整篇:") + *answer, *answer);
    co_await std::move(running);
}

// Runs without a dialog of its own, so there is no wait before `assist` and no pointer to guard
// here.
QCoro::Task<> ArticleWorkbench::fixFaq()
{
    if (m_busy)
        co_return;
    const QJsonObject body{{QStringLiteral("project_id"), m_id},
                           {QStringLiteral("city"), QString()},
                           {QStringLiteral("breeds"), QJsonArray()}};
    auto assisting = assist(QStringLiteral("/api/agent/content/article/faq"), body, ArticleSeams::instance().faqTimeoutMs,
                            QStringLiteral("FAQ 补充失败"), [this](const ojson::Map &answer) {
        const ojson::Value faq = answer.value(QStringLiteral("faq"));
        // Only a non-null value of another kind counts as a failure; the throw reaches the user as
        // the toast of `assist`.
        if (!faq.isNull() && !faq.isList())
            throw FormatError(QStringLiteral("\"faq\" is not a list"));
        ojson::List entries;
        for (const ojson::Value &e : faq.toList())
            if (e.isMap())
                entries.append(e);
        // With no usable entry the present FAQ stays, and there is neither a save nor a toast.
        if (entries.isEmpty())
            return;
        // The new entries replace the whole list rather than being added to it. The toast counts
        // what was kept: map, "x", map reports 2.
        m_s.faq = entries;
        refresh();
        saveNow();
        infoToast(QStringLiteral("已补 ") + QString::number(entries.size()) + QStringLiteral(" 条 FAQ"));
    });
    co_await std::move(assisting);
}

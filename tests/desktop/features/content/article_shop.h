/*
 * Keeps the service's state in public fields that the request handlers read at each call, so a
 * test steers the next answer by assigning a field. The constructor points the process-wide seams
 * at this object and registers the routes; open() then shows a workbench that loads through them.
 * A script travels from the field through work() into the workbench, and an accepted PUT puts it
 * back into the field for the next read. The handlers hold `this`, so the shop must stay where it
 * was built, and the backend must outlive it.
 */
#pragma once
// An article work on the loopback service for the workbench tests: the work's
// answer is raw JSON, script PUTs are recorded (and echoed into the next
// read), the official account and the sync run as small state machines, the
// web host answers what a test queues. Save timers move by hand; clipboard,
// dialogs and the address opener are fakes.
//
//   BackendFixture f;
//   ArticleShop shop(f);                       // work 42 with two sections
//   auto *wb = shop.open(win);                 // loaded, on screen
//   shop.clock.advance(600);                   // the debounced save goes out

#include "desktop/features/content/article/article_seams.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/web/web_host.h"
#include "shared/domain/content/editing/script_saver.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/hand_timers.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace articleshop {

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;

// Save timers that fire only when the test moves time.
using HandClock = mewstead::test::HandTimers;

// Written as raw text because QJsonObject would sort the keys and lose forms such as 2.0. The
// second section has number 0 and no heading, so the list is neither in number order nor uniform.
inline QByteArray twoSections()
{
    return "{\"mode\":\"litter\",\"titles\":[\"布偶一窝\",\"备选\"],\"title\":\"布偶一窝\",\"digest\":\"摘要\",\"theme\":\"zadarurivo\","
           "\"angle\":\"从妈妈切入\",\"angle_alts\":[\"甲\",\"乙\"],"
           "\"sections\":[{\"no\":1,\"heading\":\"崽崽点名\",\"paragraphs\":[\"一\"],\"data_block\":\"kittens\",\"x\":2.0},"
           "{\"no\":0,\"paragraphs\":[\"引子\"]}],\"data\":{},\"keywords\":[\"布偶\"],\"keywords_used\":[],\"faq\":[],"
           "\"cover\":{},\"aigc\":true}";
}

class ArticleShop {
public:
    explicit ArticleShop(BackendFixture &f) : m_f(f)
    {
        ArticleSeams &s = ArticleSeams::instance();
        // Clears whatever was set before; it has to come ahead of the overrides below, which it
        // would otherwise wipe out.
        s = ArticleSeams::defaults();
        s.saveTimers = clock.timers();
        s.syncPollMs = 20;
        s.bindPollMs = 20;
        s.copyText = [this](const QString &t) { copied << t; };
        // The text is recorded even when clipboardTakes is false, so a test can see what a refused
        // copy tried to write.
        s.copyHtml = [this](QString html) -> QCoro::Task<bool> {
            htmlCopied << html;
            co_return clipboardTakes;
        };
        s.askDirection = [this](QWidget *, QString question) -> QCoro::Task<std::optional<QString>> {
            asked << question;
            co_return std::optional<QString>(direction);
        };
        // angleAnswer is empty unless a test sets it, so by default no angle is chosen.
        s.pickAngle = [this](QWidget *, QString, QStringList) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(angleAnswer); };
        // The address is noted before the result is given, so `opened` also lists those that
        // openerWorks = false turned down.
        DesktopWebData::setExternalOpener([this](const QUrl &u) {
            opened << u.toString();
            return openerWorks;
        });
        auto &sv = f.server;
        // One pattern covers both reads: a path ending in /sync-mp gets the sync state, the rest
        // get the work.
        sv.on("GET", "/api/admin/content/projects/*", [this](const RecordedRequest &r) {
            if (r.rest.endsWith(u"/sync-mp"))
                return syncAnswer();
            return Answer::bytes(work(), "application/json");
        });
        // A queued answer is used up first and leaves `script` alone, whatever its status. After a
        // queued 500, a reload still reads the old script.
        sv.on("PUT", "/api/admin/content/projects/*", [this](const RecordedRequest &r) {
            if (!saveAnswers.isEmpty())
                return saveAnswers.takeFirst();
            script = r.body;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // Any POST under a project starts the sync again from its first step.
        sv.on("POST", "/api/admin/content/projects/*", [this](const RecordedRequest &) {
            syncReads = 0;
            syncRunning = true;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // With bindFlipsAfter = 2, reads one and two answer the current `bind` and the third turns
        // it into the bound account, which then stays. At -1 it never flips.
        sv.on("GET", "/api/admin/weixin/mp/bind-status", [this](const RecordedRequest &) {
            ++bindReads;
            if (bindFlipsAfter >= 0 && bindReads > bindFlipsAfter)
                bind = QJsonObject{{"bound", true}, {"verified", true}, {"nick_name", QStringLiteral("新号")}};
            return Answer::json(QJsonObject{{"code", 0}, {"data", bind}});
        });
        sv.on("GET", "/api/admin/weixin/mp/auth",
              Answer::json(QJsonObject{{"data", QJsonObject{{"url", "https://mp.test/auth?x=1"}, {"permissions", QJsonArray{"草稿箱", 3}}}}}));
        sv.on("POST", "/api/admin/posts/publish",
              Answer::json(QJsonObject{{"post_id", 9}, {"slug", "a-42"}, {"url", "https://site.test/a-42"}}));
    }
    // The seams and the opener hold lambdas with this object's `this`, and the timers come from
    // its clock, so both are reset before the members go.
    ~ArticleShop()
    {
        ArticleSeams::instance() = ArticleSeams::defaults();
        DesktopWebData::setExternalOpener(nullptr);
    }

    // The script is spliced in unparsed, so it must be valid JSON itself. The id is 42 whichever
    // project was asked for.
    QByteArray work() const
    {
        return "{\"code\":0,\"data\":{\"project\":{\"id\":42,\"kind\":\"article\",\"topic_title\":\"选题\",\"script\":" + script + "}}}";
    }

    // Before the first POST it reports syncAtOpen. After that each read takes one step: with the
    // default steps, reads give running, running, done, and done from then on. syncSteps must hold
    // at least one entry, since the last one is repeated.
    Answer syncAnswer()
    {
        if (!syncRunning)
            return Answer::json(QJsonObject{{"data", QJsonObject{{"status", syncAtOpen}}}});
        const int at = syncReads++;
        const QString status = at < syncSteps.size() ? syncSteps.at(at) : syncSteps.last();
        // The stage follows "running" alone, so a failed sync also carries "done" here; its status
        // and error tell it apart.
        QJsonObject o{{"status", status}, {"stage", status == u"running" ? "cover" : "done"}};
        if (status == u"failed")
            o.insert("error", QStringLiteral("草稿箱已满"));
        return Answer::json(QJsonObject{{"data", o}});
    }

    // The toast log is in place before any waiting, so a failed load's toast is caught. The wait
    // ends when loading does, whether or not it succeeded.
    ArticleWorkbench *open(OverlayWindow &win, qint64 id = 42, bool waitLoaded = true)
    {
        auto *wb = new ArticleWorkbench(id, QStringLiteral("公众号文章"), &win.w);
        toasts = new mewstead::test::ToastLog(win.host()->toastLayer());
        wb->resize(win.w.size());
        wb->show();
        // Not waiting, the event loop is not run either: the caller sees every step of the load
        // (the answer comes on this thread's loop).
        if (!waitLoaded)
            return wb;
        if (!QTest::qWaitFor([wb] { return !wb->loading(); }, 10000))
            qWarning("the workbench did not load");
        QTest::qWait(1);
        return wb;
    }
    // Counts script saves of work 42 alone, while putBodies() takes in every PUT; a test that
    // opens another id cannot rely on this count.
    int puts() const { return m_f.server.count("PUT", QStringLiteral("/api/admin/content/projects/42/script")); }
    QList<QByteArray> putBodies() const
    {
        QList<QByteArray> out;
        for (const RecordedRequest &r : m_f.server.requests())
            if (r.method == "PUT")
                out << r.body;
        return out;
    }
    // The methods and paths of the requests so far, in order ("PUT /api/...").
    QStringList trail() const
    {
        QStringList out;
        for (const RecordedRequest &r : m_f.server.requests())
            out << QString::fromLatin1(r.method) + u' ' + r.path;
        return out;
    }

    HandClock clock;
    QByteArray script = twoSections();
    // One entry per PUT; when the list is empty, saves are accepted again.
    QList<Answer> saveAnswers;
    QJsonObject bind{{"bound", false}};
    int bindReads = 0;
    int bindFlipsAfter = -1;
    QString syncAtOpen = QStringLiteral("none");
    QStringList syncSteps{QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("done")};
    bool syncRunning = false;
    int syncReads = 0;
    QStringList copied;
    QStringList htmlCopied;
    bool clipboardTakes = true;
    QStringList asked;
    std::optional<QString> direction = QStringLiteral("更亲切");
    std::optional<QString> angleAnswer;
    QStringList opened;
    bool openerWorks = true;
    // Null until open() has run; NoteShop, which opens its own workbench, sets it itself.
    mewstead::test::ToastLog *toasts = nullptr;

private:
    BackendFixture &m_f;
};

} // namespace articleshop

#pragma once
// A content project on the loopback service for the shoot board's tests: the
// project answer is raw JSON (so its number forms and key order reach the
// board as the service wrote them), writes are recorded, and the seams of the
// board are pointed at hand-moved save timers and a recording upload queue.
//
//   BackendFixture f;
//   ContentShop shop(f);                 // project "5" with three shots, no clips
//   shop.project = "{...}";              // the next GET answers this
//   auto *board = shop.open(win, "5");  // a shoot board in the window, first draw done

#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/hand_timers.h"
#include "tests/support/screen/overlay_window.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace contentshop {

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;

// Save timers that fire only when the test moves time.
using Timeline = mewstead::test::HandTimers;

inline QByteArray threeShots(const QByteArray &config = {}, const QByteArray &clips = "[]",
                             const QByteArray &status = "shooting")
{
    QByteArray p = "{\"project\":{\"id\":5,\"status\":\"" + status +
                   "\",\"script\":{\"shots\":[{\"no\":1,\"visual\":\"猫窝\",\"dur\":\"3s\",\"say\":\"早\"},"
                   "{\"no\":2,\"visual\":\"伸懒腰\",\"dur\":\"2.5s\",\"say\":\"\"},{\"visual\":\"吃饭\",\"dur\":\"2s\"}],"
                   "\"titles\":[\"一天\"]}";
    if (!config.isEmpty())
        p += ",\"compose_config\":" + config;
    p += "},\"clips\":" + clips + "}";
    return p;
}

class ContentShop {
public:
    explicit ContentShop(BackendFixture &f) : m_f(f)
    {
        UploadCenter::Options o;
        o.resumeDirectory = f.home.documents();
        o.retryBaseMs = 40;
        queue = UploadCenter::create(o);
        ShootSeams &s = ShootSeams::instance();
        s = ShootSeams{};
        s.composePollMs = 20;
        s.i2vPollMs = 1;
        s.saveTimers = timeline.timers();
        s.queue = queue.get();
        // A file handed to the queue is bound at once, as if the upload had been done.
        s.enqueue = [this](QString name, QString path, UploadTarget target) {
            enqueued.append(name + u'|' + path);
            return queue->enqueuePrebound(name, std::move(target), QStringLiteral("http://cdn.test/") + name);
        };
        s.upload = [this](QString name, QString path) -> QCoro::Task<QString> {
            uploaded.append(name + u'|' + path);
            co_return QStringLiteral("http://cdn.test/") + name;
        };
        auto &sv = f.server;
        sv.on("GET", "/api/admin/content/projects/*",
              [this](const RecordedRequest &) { return Answer::bytes(project, "application/json"); });
        sv.on("PUT", "/api/admin/content/projects/*", Answer::json(QJsonObject{{"ok", true}}));
        sv.on("POST", "/api/admin/content/projects/*", [this](const RecordedRequest &r) {
            if (r.path.endsWith(u"/clips"))
                return Answer::json(QJsonObject{{"clip_id", ++nextClip}});
            return Answer::json(QJsonObject{{"ok", true}});
        });
        sv.on("DELETE", "/api/admin/content/*", Answer::json(QJsonObject{{"ok", true}}));
        sv.on("GET", "/api/admin/content/persona", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"persona", QJsonObject{{"persona_key", persona}}}});
        });
        sv.on("POST", "/api/agent/content/analyze-clip", Answer::json(QJsonObject{}));
    }
    ~ContentShop() { ShootSeams::instance() = ShootSeams{}; }

    ShootBoard *open(OverlayWindow &win, const QString &id, const QString &mode = QStringLiteral("shoot"))
    {
        auto *board = new ShootBoard(id, QStringLiteral("一天"), mode, &win.w);
        QSignalSpy drawn(board, &ShootBoard::drawn);
        board->resize(win.w.size());
        board->show();
        // Drawn, or a first load that failed (the box's error state).
        const bool settled = QTest::qWaitFor([&] {
            auto *box = board->findChild<AsyncBoxBase *>();
            return drawn.count() > 0 || (box && box->phase() == AsyncBoxBase::Phase::Failed);
        }, 5000);
        if (!settled)
            qWarning("the board was not drawn");
        if (drawn.count() > 0)
            waitShown(board);
        return board;
    }
    // The board's content on screen (past its fade-in), so that clicks reach it.
    static void waitShown(ShootBoard *board)
    {
        (void)QTest::qWaitFor([board] {
            for (const char *name : {"shootFrame", "shootGuard", "shootEditorError"})
                if (QWidget *w = board->findChild<QWidget *>(QString::fromLatin1(name)); w && w->isVisible())
                    return true;
            return false;
        }, 5000);
    }
    // Reloads and waits for the new draw.
    static void reload(ShootBoard *board)
    {
        QSignalSpy drawn(board, &ShootBoard::drawn);
        board->bumpReload();
        if (!drawn.wait(5000))
            qWarning("the board was not drawn again");
        waitShown(board);
    }

    QList<RecordedRequest> writes(const QByteArray &method, const QString &tail) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : m_f.server.requests())
            if (r.method == method && r.path.endsWith(tail))
                out << r;
        return out;
    }

    QByteArray project = threeShots();
    QString persona;
    Timeline timeline;
    std::unique_ptr<UploadCenter> queue;
    QStringList enqueued;
    QStringList uploaded;
    int nextClip = 100;

private:
    BackendFixture &m_f;
};

} // namespace contentshop

// The stand-in itself: what a web page in the user's browser may not do to it
// (no token, the old fixed token, a body that is not JSON, a rebound host
// name), one world whose parts agree with each other, writes read back by the
// other areas' routes (a to-do the form saves, with its cats and member, in the
// list and the edit; a plan's due-date reminder as a to-do in the list and the
// calendar already open), pictures that decode, and the world kept across a
// restart (and started again from the seed); the AI provisioning plan of the pets picked;
// the content library and today agreeing on the day the stock lasts until; a finished
// work's film as long as its detail says.

#include "desktop/features/breeding/plan_requests.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/features/assistant/agent_panel.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/features/companion/rilo_duty.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/todo_complete.h"
#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/data/services/home/todo_event_service.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/domain/reminders/event_reminder.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/theme/at.h"
#include "desktop/features/settings/ops_log_view.h"
#include "desktop/features/storefront/settings/nav_page.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/http_types.h"
#include "shared/data/services/upload/file_api_service.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/image_url.h"
#include "shared/domain/content/editing/article_script.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/gv_desk_rules.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/system/updater.h"
#include "shared/core/services/analytics.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/storefront/decor_packages.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/breeding/plan_dates.h"
#include "shared/domain/breeding/estrus.h"
#include "shared/domain/breeding/wishes.h"
#include "shared/domain/cat/breeding_age.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/finance/shop_stats.h"
#include "shared/domain/shop/order_helpers.h"
#include "shared/domain/shop/order_money.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/run/signed_in_world.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_agent_answers.h"
#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_sound.h"
#include "tools/standin/media/standin_video.h"
#include "tools/standin/storefront/standin_storefront.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QLabel>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace mewstead::test;

namespace {

struct RawAnswer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// One request as a browser's page could send it, written by hand so that every header is ours.
RawAnswer send(quint16 port, const QByteArray &method, const QByteArray &path, const QList<QPair<QByteArray, QByteArray>> &headers,
               const QByteArray &body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return {};
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    socket.write(request);
    QByteArray all;
    // The server answers on this thread's event loop: spin it while waiting.
    (void)QTest::qWaitFor([&] {
        all += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 10000);
    all += socket.readAll();
    RawAnswer answer;
    const qsizetype end = all.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = all.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("content-type:"))
            answer.contentType = line.mid(13).trimmed();
    answer.body = all.mid(end + 4);
    return answer;
}

// The id a create answers, inside its envelope or not.
qint64 createdId(const QJsonObject &answer)
{
    return answer.contains("data") ? answer.value("data").toObject().value("id").toInteger() : answer.value("id").toInteger();
}

QByteArray hostOf(const LoopbackServer &server)
{
    return "127.0.0.1:" + QByteArray::number(server.port());
}

// Whether a password sign-in on this server is let in.
bool signsIn(const LoopbackServer &server, const QByteArray &phone, const QByteArray &password)
{
    const RawAnswer answer = send(server.port(), "POST", "/api/admin/app/login",
                                  {{"Host", hostOf(server)}, {"Content-Type", "application/json"}},
                                  R"({"phone":")" + phone + R"(","password":")" + password + R"("})");
    return QJsonDocument::fromJson(answer.body).object().value("success").toBool();
}

// A chat turn, left once its answer has begun: the turn is stored when it is asked.
void startChat(const LoopbackServer &server, const QString &token, const QJsonValue &session, const QString &message)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray body = QJsonDocument(QJsonObject{{"message", message}, {"sessionId", session}})
                                .toJson(QJsonDocument::Compact);
    socket.write("POST /api/agent/chat HTTP/1.1\r\nHost: " + hostOf(server) + "\r\nAuthorization: " + token.toUtf8() +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray head;
    QVERIFY(QTest::qWaitFor([&] {
        head += socket.readAll();
        return head.contains("\r\n\r\n");
    }, 10000));
    QVERIFY(head.startsWith("HTTP/1.1 200"));
    socket.abort();
}

// What a decoder no one here wrote (zbarimg, Debian's zbar-tools) reads in the picture at an
// address of this server; empty when it finds no code.
QString scanned(const LoopbackServer &server, const QString &address)
{
    const RawAnswer answer = send(server.port(), "GET", QUrl(address).path().toUtf8(), {{"Host", hostOf(server)}});
    if (answer.status != 200)
        return {};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("code")));
    if (!file.open(QIODevice::WriteOnly) || file.write(answer.body) != answer.body.size())
        return {};
    file.close();
    QProcess zbar;
    zbar.start(QStandardPaths::findExecutable(QStringLiteral("zbarimg")), {QStringLiteral("--raw"), QStringLiteral("-q"), file.fileName()});
    if (!zbar.waitForFinished(30000))
        return {};
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

// One chat turn read as its events arrive: the server-sent events of the stream, by name.
class ChatTurn {
public:
    ChatTurn(const LoopbackServer &server, const QString &token, const QString &message)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        if (!m_socket.waitForConnected(5000))
            return;
        const QByteArray body = QJsonDocument(QJsonObject{{"message", message}}).toJson(QJsonDocument::Compact);
        m_socket.write("POST /api/agent/chat HTTP/1.1\r\nHost: " + hostOf(server) + "\r\nAuthorization: " + token.toUtf8() +
                       "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // The data of the first event of this name, waited for; empty when none came.
    QJsonObject event(const QString &name)
    {
        (void)QTest::qWaitFor([&] {
            m_read += m_socket.readAll();
            return find(name).has_value();
        }, 10000);
        return find(name).value_or(QJsonObject{});
    }

    // The turn's whole answer once it has ended, and whether an error came instead.
    QString said()
    {
        (void)event(QStringLiteral("turn_end"));
        QString text;
        static const QRegularExpression framed(QStringLiteral("event: (\\w+)\ndata: (\\{[^\n]*\\})\n"));
        for (auto it = framed.globalMatch(QString::fromUtf8(m_read)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1) == u"content_delta")
                text += QJsonDocument::fromJson(m.captured(2).toUtf8()).object().value("text").toString();
        }
        return text;
    }
    bool failed() const { return find(QStringLiteral("error")).has_value(); }
    bool called() const { return find(QStringLiteral("tool_use")).has_value(); }

private:
    std::optional<QJsonObject> find(const QString &name) const
    {
        static const QRegularExpression framed(QStringLiteral("event: (\\w+)\ndata: (\\{[^\n]*\\})\n"));
        for (auto it = framed.globalMatch(QString::fromUtf8(m_read)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1) == name)
                return QJsonDocument::fromJson(m.captured(2).toUtf8()).object();
        }
        return std::nullopt;
    }

    QTcpSocket m_socket;
    QByteArray m_read;
};


struct World {
    BackendFixture f;
    standin::State state = standin::seed();
    World()
    {
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        QCoreApplication::processEvents();     // the deferred routes
    }
    std::optional<QJsonObject> todo(qint64 id)
    {
        const QJsonObject page = await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds"),
                                                    QJsonObject{{"page_num", 0}, {"page_size", 100}}));
        for (const QJsonValue &v : page.value("list").toArray())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return std::nullopt;
    }
};

// A window for the views, without their motion; the cat picker it lends is taken back.
struct Page : OverlayWindow {
    Page() : OverlayWindow(WindowSetup{.size = QSize(1100, 900)}) { AT::setReduceMotion(true); }
    ~Page()
    {
        CareServices::instance().pickCats = {};
        AT::setReduceMotion(false);
    }
};

QList<qint64> catIdsOf(const QJsonObject &todo)
{
    QList<qint64> out;
    for (const QJsonValue &c : todo.value("cats").toArray())
        out << c.toObject().value("id").toInteger();
    return out;
}

QStringList textsIn(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestRunStandin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guards_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("host");         // "" → the loopback address and port
        QTest::addColumn<QByteArray>("authorization"); // "token" → the run's token
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray room = R"({"name":"网页建的房"})";
        QTest::newRow("cats without a token") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray() << QByteArray()
                                              << QByteArray() << QByteArray() << 401;
        QTest::newRow("storage keys without a token") << QByteArray("GET") << QByteArray("/api/filems/sts") << QByteArray()
                                                      << QByteArray() << QByteArray() << QByteArray() << 401;
        QTest::newRow("treatment rooms without a token") << QByteArray("GET") << QByteArray("/api/admin/treatment-rooms") << QByteArray()
                                                         << QByteArray() << QByteArray() << QByteArray() << 401;
        QTest::newRow("home figures without a token") << QByteArray("GET") << QByteArray("/api/admin/accounting/statistics")
                                                      << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 401;
        QTest::newRow("shop goods without a token") << QByteArray("GET") << QByteArray("/api/admin/goods") << QByteArray() << QByteArray()
                                                    << QByteArray() << QByteArray() << 401;
        QTest::newRow("the old fixed token") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray()
                                             << QByteArray("Bearer standin-demo-token") << QByteArray() << QByteArray() << 401;
        QTest::newRow("a room sent as text/plain") << QByteArray("POST") << QByteArray("/api/admin/treatment-rooms") << QByteArray()
                                                   << QByteArray("token") << QByteArray("text/plain") << room << 415;
        QTest::newRow("a room sent as a form") << QByteArray("POST") << QByteArray("/api/admin/treatment-rooms") << QByteArray()
                                               << QByteArray("token") << QByteArray("application/x-www-form-urlencoded") << room << 415;
        QTest::newRow("a room without a type") << QByteArray("POST") << QByteArray("/api/admin/treatment-rooms") << QByteArray()
                                               << QByteArray("token") << QByteArray() << room << 415;
        QTest::newRow("a rebound host name") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray("evil.example:18480")
                                             << QByteArray("token") << QByteArray() << QByteArray() << 421;
        QTest::newRow("the address on another port") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray("127.0.0.1:1")
                                                     << QByteArray("token") << QByteArray() << QByteArray() << 421;
        QTest::newRow("a picture on a rebound host") << QByteArray("GET") << QByteArray("/standin-media/cat-1001.jpg")
                                                     << QByteArray("evil.example") << QByteArray() << QByteArray() << QByteArray() << 421;
        QTest::newRow("signing in needs no token") << QByteArray("POST") << QByteArray("/api/admin/app/login") << QByteArray()
                                                   << QByteArray() << QByteArray("application/json")
                                                   << QByteArray(R"({"phone":"13800000000","password":"mewstead123"})") << 200;
        QTest::newRow("usage events without a token") << QByteArray("POST") << QByteArray("/api/admin/feature-events/batch")
                                                      << QByteArray() << QByteArray() << QByteArray("application/json")
                                                      << QByteArray(R"({"platform":"desktop","events":[]})") << 401;
        QTest::newRow("usage events with the token") << QByteArray("POST") << QByteArray("/api/admin/feature-events/batch")
                                                     << QByteArray() << QByteArray("token") << QByteArray("application/json")
                                                     << QByteArray(R"({"platform":"desktop","app_version":"3.8.20+38200","events":[{"feature_key":"desk.app.launch","session_id":"x","ts":1}]})")
                                                     << 200;
        QTest::newRow("cats with the token") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray() << QByteArray("token")
                                             << QByteArray() << QByteArray() << 200;
        QTest::newRow("a room sent as JSON") << QByteArray("POST") << QByteArray("/api/admin/treatment-rooms") << QByteArray()
                                             << QByteArray("token") << QByteArray("application/json; charset=utf-8") << room << 200;
        QTest::newRow("localhost is the loopback") << QByteArray("GET") << QByteArray("/api/admin/cats") << QByteArray("localhost")
                                                   << QByteArray("token") << QByteArray() << QByteArray() << 200;
    }

    void guards()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, authorization);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const qsizetype rooms = send(server.port(), "GET", "/api/admin/treatment-rooms",
                                     {{"Host", hostOf(server)}, {"Authorization", state.token.toUtf8()}})
                                    .body.count("tag_id");
        QList<QPair<QByteArray, QByteArray>> headers;
        if (host == "localhost")
            host = "localhost:" + QByteArray::number(server.port());
        headers.append({"Host", host.isEmpty() ? hostOf(server) : host});
        if (!authorization.isEmpty())
            headers.append({"Authorization", authorization == "token" ? state.token.toUtf8() : authorization});
        if (!contentType.isEmpty())
            headers.append({"Content-Type", contentType});
        const RawAnswer answer = send(server.port(), method, path, headers, body);
        QCOMPARE(answer.status, status);
        // A refused write changed nothing.
        const qsizetype after = send(server.port(), "GET", "/api/admin/treatment-rooms",
                                     {{"Host", hostOf(server)}, {"Authorization", state.token.toUtf8()}})
                                    .body.count("tag_id");
        QCOMPARE(after, rooms + (status == 200 && path.endsWith("treatment-rooms") ? 1 : 0));
    }

    // A path the stand-in does not know answers as the service does for one: 404 with no words
    // of its own (the program says it in Chinese), and the path is named for the route walk,
    // also under a prefix some area serves.
    void unknownPathsAnswerAsTheService_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("no route at all") << QByteArray("/api/admin/no-such-thing");
        QTest::newRow("under a served prefix") << QByteArray("/api/admin/boarding/7/no-such-thing");
    }

    void unknownPathsAnswerAsTheService()
    {
        QFETCH(QByteArray, path);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const RawAnswer answer = send(server.port(), "GET", path, {{"Host", hostOf(server)}, {"Authorization", state.token.toUtf8()}});
        QCOMPARE(answer.status, 404);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QVERIFY2(!body.contains("message") && !body.contains("error"), answer.body.constData());
        QCOMPARE(state.unserved, QStringList{QString::fromUtf8(path)});
    }

    // Two areas registering one route: the one registered later answers alone, and which that is
    // hangs on the order the areas' files are linked in.
    void noRouteIsRegisteredTwice()
    {
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const QStringList shadowed = server.shadowedRoutes();
        QVERIFY2(shadowed.isEmpty(), qPrintable(shadowed.join(QStringLiteral(", "))));
    }

    // Each run makes its own token, and the login hands out that one.
    // The stand-in stamps its moments on Beijing's wall clock, as the service does, in any zone:
    // the latest lead was active half an hour ago read there, and one day's leads are that one alone.
    void leadsAreStampedOnBeijingsClock()
    {
        World w;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QJsonObject page =
            await(Backend::obj(QStringLiteral("/api/admin/leads"), QJsonObject{{"days", 1}, {"page_size", 50}}));
        const QJsonArray leads = page.value("leads").toArray();
        QCOMPARE(leads.size(), 1);
        const QDateTime wall = QDateTime::fromString(leads.first().toObject().value("last_active_time").toString(),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(wall.isValid());
        const qint64 at = QDateTime(wall.date(), wall.time(), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        QVERIFY2(qAbs(at - (before - 1'800'000)) < 120'000, qPrintable(wall.toString(Qt::ISODate)));
    }

    void tokensAreMadeAtStart()
    {
        const standin::State one = standin::seed();
        const standin::State two = standin::seed();
        QVERIFY(one.token.startsWith(QStringLiteral("Bearer ")));
        QVERIFY(one.token.size() > 30);
        QVERIFY(one.token != two.token);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const RawAnswer login = send(server.port(), "POST", "/api/admin/app/login",
                                     {{"Host", hostOf(server)}, {"Content-Type", "application/json"}},
                                     R"({"phone":"13800000000","password":"mewstead123"})");
        const QString issued = QJsonDocument::fromJson(login.body).object().value("data").toObject().value("access_token").toString();
        QCOMPARE(QStringLiteral("Bearer ") + issued, state.token);
    }

    // The register agrees with itself: parents are cats of the register, a father a
    // male and a mother a female, both born before their kittens; every other
    // record names cats that exist, by their names.
    void worldHoldsTogether()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
        QVERIFY(cats.size() >= 55);
        QSet<QString> names;
        int withParents = 0;
        for (const QJsonValue &v : cats) {
            const QJsonObject cat = v.toObject();
            names << cat.value("name").toString();
            for (const auto &[side, sex] : {std::pair{"father_id", 1}, std::pair{"mother_id", 2}}) {
                const qint64 parentId = cat.value(QLatin1String(side)).toInteger();
                if (parentId <= 0)
                    continue;
                const std::optional<QJsonObject> parent = standin::catById(state, parentId);
                QVERIFY2(parent, qPrintable(cat.value("name").toString()));
                QCOMPARE(parent->value("sex").toInt(), sex);
                QVERIFY(parent->value("birthday").toInteger() + 300 * CalendarDate::kDayMs < cat.value("birthday").toInteger());
            }
            withParents += cat.value("father_id").toInteger() > 0 ? 1 : 0;
        }
        QCOMPARE(names.size(), cats.size()); // no two cats share a name
        QVERIFY(withParents > cats.size() / 2);

        // The dossier reads the parents by the ids the cat carries.
        const QJsonObject kitten = cats.first().toObject();
        const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(kitten.value("id").toInteger())));
        QCOMPARE(detail.value("father").toObject().value("name").toString(), standin::catName(state, kitten.value("father_id").toInteger()));

        // The home card's pregnancies are the plans' and name the register's cats.
        const QJsonObject home = await(Backend::obj(QStringLiteral("/api/admin/cat/bepro/planes")));
        QVERIFY(!home.value("list").toArray().isEmpty());
        for (const QJsonValue &v : home.value("list").toArray()) {
            const QJsonObject p = v.toObject();
            QCOMPARE(p.value("mother").toObject().value("name").toString(), standin::catName(state, p.value("mother_id").toInteger()));
            QCOMPARE(p.value("status").toInt(), 1);
        }
        // The reminders' cats carry their names.
        const QJsonObject reminders = await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds")));
        int named = 0;
        for (const QJsonValue &v : reminders.value("list").toArray())
            for (const QJsonValue &c : v.toObject().value("cats").toArray()) {
                QVERIFY(names.contains(c.toObject().value("cat_name").toString()));
                ++named;
            }
        QVERIFY(named > 0);
        // The treatment desk shows cats of the register by their register names and weights.
        const QJsonObject overview = await(Backend::obj(QStringLiteral("/api/admin/treatments/overview")));
        QVERIFY(!overview.value("rows").toArray().isEmpty());
        for (const QJsonValue &v : overview.value("rows").toArray()) {
            const QJsonObject row = v.toObject();
            QCOMPARE(row.value("name").toString(), standin::catName(state, row.value("cat_id").toInteger()));
            QCOMPARE(row.value("weight").toObject().value("kg").toDouble(),
                     standin::latestWeight(state, row.value("cat_id").toInteger()).first);
        }
        // The care list holds the register's cats, with their names.
        const QList<QJsonObject> records = await(Backend::list(QStringLiteral("/api/admin/cat/record/v2"),
                                                               QJsonObject{{"page_num", 1}, {"page_size", 50}}));
        QCOMPARE(records.size(), 50);
        for (const QJsonObject &r : records)
            QVERIFY(names.contains(r.value("cats").toArray().first().toObject().value("name").toString()));
    }

    void picturesDecode_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a cat's cover") << QStringLiteral("/standin-media/cat-1001.jpg");
        QTest::newRow("a wall shot") << QStringLiteral("/standin-media/p_1020_4.jpg");
        QTest::newRow("a light copy") << QStringLiteral("/standin-media/p_1020_4_lite.jpg");
        QTest::newRow("a goods item") << QStringLiteral("/standin-media/goods-501.jpg");
        QTest::newRow("a retouch sample") << QStringLiteral("/oss/mewstead-mini/sample/yunduo_1.jpg");
        QTest::newRow("the shop's WeChat QR code") << QStringLiteral("/standin-media/wechat-qr.jpg");
    }

    void picturesDecode()
    {
        QFETCH(QString, path);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const RawAnswer answer = send(server.port(), "GET", path.toUtf8(), {{"Host", hostOf(server)}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("image/jpeg"));
        QImage image;
        QVERIFY(image.loadFromData(answer.body, "JPG"));
        QVERIFY(image.width() > 100);
    }

    // The factory tabs' icons are four pictures of their own (a new user saw four empty boxes),
    // each grey, and blue where selected.
    void tabIconsAreDrawnApart()
    {
        SignedInWorld world;
        LoopbackServer &server = world.f.server;
        const QJsonObject bar = await(Backend::obj(QStringLiteral("/api/admin/tabbar")));
        const QJsonArray tabs = bar.value("tabbars").toArray();
        QCOMPARE(tabs.size(), 4);
        const auto picture = [&server](const QJsonValue &icons) {
            const QString address = icons.toArray().first().toObject().value("url").toString();
            const RawAnswer answer = send(server.port(), "GET", QUrl(address).path().toUtf8(), {{"Host", hostOf(server)}});
            QImage image;
            image.loadFromData(answer.body, "PNG");
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        // The colours a picture is drawn in, beside its clear ground (the outline's edges blend).
        const auto inked = [](const QImage &image) {
            QHash<QRgb, int> seen;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        ++seen[image.pixel(x, y) & 0xFFFFFF];
            return seen;
        };
        QList<QImage> normals;
        for (const QJsonValue &t : tabs) {
            const QImage normal = picture(t.toObject().value("iconPath"));
            const QImage selected = picture(t.toObject().value("selectedIconPath"));
            QVERIFY(!normal.isNull() && !selected.isNull());
            QCOMPARE(inked(normal).keys(), QList<QRgb>{0x999999});
            QCOMPARE(inked(selected).keys(), QList<QRgb>{0x2383E7});
            for (const QImage &other : std::as_const(normals))
                QVERIFY2(other != normal, qPrintable(t.toObject().value("text").toString()));
            normals << normal;
        }
    }

    // The codes the stand-in hands out are real codes: the two of the mini-program read as the
    // addresses they stand for, the shop's WeChat card as the account the world holds, also once
    // the merchant has changed it to Chinese.
    void codesScanAsTheWorldsValues()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg is missing: scripts/setup installs it (Debian's zbar-tools)");
        SignedInWorld world;
        LoopbackServer &server = world.f.server;
        const QJsonObject mini = await(Backend::obj(QStringLiteral("/api/admin/weixin/mini")));
        const QString appId = mini.value("authorizer_appid").toString();
        QVERIFY(!appId.isEmpty());
        QCOMPARE(scanned(server, mini.value("qrcode").toString()), QStringLiteral("https://mp.weixin.qq.com/a/~") + appId);
        QCOMPARE(scanned(server, mini.value("test_qrcode").toString()),
                 QStringLiteral("https://open.weixin.qq.com/sns/getexpappinfo?appid=") + appId + QStringLiteral("#wechat-redirect"));

        QJsonObject merchant = await(Backend::obj(QStringLiteral("/api/admin/merchant")));
        QCOMPARE(merchant.value("wechat").toString(), QStringLiteral("nuanyang_cat"));
        QCOMPARE(scanned(server, merchant.value("wechat_qrcode").toString()), QStringLiteral("nuanyang_cat"));
        const QString before = merchant.value("wechat_qrcode").toString();
        await(Backend::put(QStringLiteral("/api/admin/merchant/update"), QJsonObject{{"wechat", QStringLiteral("暖阳猫舍·小林")}}));
        merchant = await(Backend::obj(QStringLiteral("/api/admin/merchant")));
        QCOMPARE(scanned(server, merchant.value("wechat_qrcode").toString()), QStringLiteral("暖阳猫舍·小林"));
        // A new address for the new code: a picture kept by its address is not the old account's.
        QVERIFY(merchant.value("wechat_qrcode").toString() != before);
    }

    // The assistant's delete acts on the record the request names by its day, amount and words
    // (the seeded 零食 · 冻干 of five days ago, never the journal's newest): its card names it, and
    // approved, that record alone is gone; a record gone before the approval makes the tool fail,
    // never say done.
    void assistantDeletesWhatItNames_data()
    {
        QTest::addColumn<bool>("goneFirst");
        QTest::newRow("there") << false;
        QTest::newRow("deleted meanwhile") << true;
    }

    void assistantDeletesWhatItNames()
    {
        QFETCH(bool, goneFirst);
        SignedInWorld world;
        LoopbackServer &server = world.f.server;
        standin::State &state = world.state;
        const auto journal = [] {
            return await(Backend::list(QStringLiteral("/api/admin/accounting/records"), QJsonObject{{"page", 1}, {"page_size", 100}}));
        };
        const QList<QJsonObject> before = journal();
        QVERIFY(!before.isEmpty());
        const QJsonObject newest = before.first(); // newest first
        std::optional<QJsonObject> named;
        for (const QJsonObject &r : before)
            if (r.value("note").toString() == u"冻干")
                named = r;
        QVERIFY(named);
        QVERIFY(named->value("id") != newest.value("id"));
        const QDate day = *CalendarDate::decode(CalendarDate::normalize(named->value("record_date").toInteger()));
        ChatTurn turn(server, state.token,
                      QStringLiteral("帮我删掉%1月%2日那笔零食冻干128.5元的支出记账").arg(day.month()).arg(day.day()));
        const QJsonObject use = turn.event(QStringLiteral("tool_use"));
        QCOMPARE(use.value("name").toString(), QStringLiteral("delete_accounting_record"));
        const QJsonObject input = use.value("input").toObject();
        QCOMPARE(input.value("record_id").toInteger(), named->value("id").toInteger());
        QVERIFY2(input.value("record").toString().contains(QStringLiteral("¥128.50 · 冻干")), qPrintable(input.value("record").toString()));
        QVERIFY(!turn.event(QStringLiteral("tool_pending")).isEmpty());
        if (goneFirst)
            await(Backend::del(QStringLiteral("/api/admin/accounting/records/%1").arg(named->value("id").toInteger())));
        await(Backend::post(QStringLiteral("/api/agent/tool-decision"), QJsonObject{{"toolUseId", use.value("id")}, {"approved", true}}));
        const QJsonObject result = turn.event(QStringLiteral("tool_result"));
        QCOMPARE(result.value("isError").toBool(), goneFirst);
        if (!goneFirst)
            QCOMPARE(result.value("data").toObject().value("id").toInteger(), named->value("id").toInteger());
        QVERIFY(!turn.event(QStringLiteral("turn_end")).isEmpty());
        const QList<QJsonObject> after = journal();
        QCOMPARE(after.size(), before.size() - 1);
        for (const QJsonObject &r : after)
            QVERIFY(r.value("id").toInteger() != named->value("id").toInteger());
    }

    // A request that names no record, or several, or one the journal does not hold, gets no card:
    // the answer says it cannot tell which and lists the candidates, and nothing is deleted.
    void assistantDeletesNothingItCannotTell_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("listed");
        QTest::newRow("names none") << QStringLiteral("删掉那笔账") << QStringLiteral("寄养三天");
        QTest::newRow("names several") << QStringLiteral("删掉幼猫出售那笔") << QStringLiteral("接走");
        QTest::newRow("names none there") << QStringLiteral("删掉零食 999 元那笔") << QStringLiteral("寄养三天");
    }

    void assistantDeletesNothingItCannotTell()
    {
        QFETCH(QString, message);
        QFETCH(QString, listed);
        SignedInWorld world;
        const auto journal = [] {
            return await(Backend::list(QStringLiteral("/api/admin/accounting/records"), QJsonObject{{"page", 1}, {"page_size", 100}}));
        };
        const qsizetype before = journal().size();
        QVERIFY(before > 5);
        ChatTurn turn(world.f.server, world.state.token, message);
        const QString said = turn.said();
        QVERIFY(!turn.called());
        QVERIFY2(said.contains(QStringLiteral("什么都没删")) || said.contains(QStringLiteral("要删哪一笔")), qPrintable(said));
        QVERIFY2(said.contains(listed), qPrintable(said));
        QCOMPARE(journal().size(), before);
    }

    // "把梅子的价格改成3999": the card names 梅子 and the price; approved, the register holds it.
    void assistantChangesTheNamedCatsPrice()
    {
        SignedInWorld world;
        qint64 meizi = 0;
        for (const QJsonValue &v : standin::table(world.state, QStringLiteral("cats")))
            if (v.toObject().value("name").toString() == u"梅子")
                meizi = v.toObject().value("id").toInteger();
        QVERIFY(meizi > 0);
        ChatTurn turn(world.f.server, world.state.token, QStringLiteral("把梅子的价格改成3999"));
        const QJsonObject use = turn.event(QStringLiteral("tool_use"));
        QCOMPARE(use.value("name").toString(), QStringLiteral("update_cat_price"));
        QCOMPARE(use.value("input").toObject().value("cat_id").toInteger(), meizi);
        QCOMPARE(use.value("input").toObject().value("price").toString(), QStringLiteral("3999.00"));
        QVERIFY(!turn.event(QStringLiteral("tool_pending")).isEmpty());
        await(Backend::post(QStringLiteral("/api/agent/tool-decision"), QJsonObject{{"toolUseId", use.value("id")}, {"approved", true}}));
        QVERIFY(!turn.event(QStringLiteral("tool_result")).value("isError").toBool());
        QVERIFY2(turn.said().contains(QStringLiteral("¥3999.00")), qPrintable(turn.said()));
        QCOMPARE(standin::catById(world.state, meizi)->value("price").toString(), QStringLiteral("3999.00"));
    }

    // Every quick prompt the assistant panel offers gets an answer counted from the world: no
    // error, no list of what else to ask.
    void quickPromptsAreAnswered()
    {
        SignedInWorld world;
        QStringList prompts;
        const QStringList modules{QStringLiteral("home"),    QStringLiteral("population"), QStringLiteral("breeding"),
                                  QStringLiteral("health"),  QStringLiteral("finance"),    QStringLiteral("service"),
                                  QStringLiteral("customer"), QStringLiteral("marketing"), QStringLiteral("elsewhere")};
        for (const QString &module : modules)
            for (const QString &p : AgentPanel::quickPrompts(module))
                if (!prompts.contains(p))
                    prompts << p;
        QVERIFY(prompts.size() >= 20);
        int faults = 0;
        // One of them the whole way, as the panel sends it (the areas seed their records on a request).
        ChatTurn turn(world.f.server, world.state.token, prompts.first());
        const QString said = turn.said();
        if (turn.failed() || said != standin::agent::worldAnswer(world.state, prompts.first())) {
            qWarning("%s → %s", qPrintable(prompts.first()), qPrintable(said));
            ++faults;
        }
        for (const QString &prompt : std::as_const(prompts)) {
            const std::optional<QString> answer = standin::agent::worldAnswer(world.state, prompt);
            if (!answer || answer->isEmpty()) {
                qWarning("%s has no answer of the world", qPrintable(prompt));
                ++faults;
            }
        }
        QCOMPARE(faults, 0);
    }

    // The assistant's shop edit changes the home page it says it changed.
    void assistantShopEditIsMade()
    {
        SignedInWorld world;
        LoopbackServer &server = world.f.server;
        standin::State &state = world.state;
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/merchant/theme/home"))).value("sections").toObject().value("footprint").toBool(), false);
        ChatTurn turn(server, state.token, QStringLiteral("改一下装修"));
        const QJsonObject result = turn.event(QStringLiteral("tool_result"));
        QVERIFY(!result.isEmpty());
        QVERIFY(!result.value("isError").toBool());
        const QJsonObject home = await(Backend::obj(QStringLiteral("/api/admin/merchant/theme/home")));
        QCOMPARE(home.value("mode").toString(), QStringLiteral("theme"));
        QCOMPARE(home.value("sections").toObject().value("footprint").toBool(), true);
    }

    // The seed agrees with itself where a person sees two views of one thing: a redemption of the
    // points ledger costs what its product costs and names its customer; a journal record carries
    // when it was booked and keeps it through an edit; a campaign starts and ends at whole times
    // of the world's day; the brand page's official account is the merchant's own.
    void seedAgreesWithItself()
    {
        SignedInWorld world;
        standin::State &state = world.state;

        QHash<QString, qint64> costs;
        for (const QJsonObject &p : await(Backend::list(QStringLiteral("/api/admin/point/products"))))
            costs.insert(p.value("name").toString(), p.value("points_cost").toString().toLongLong());
        QHash<qint64, QString> customers;
        for (const QJsonObject &u : await(Backend::list(QStringLiteral("/api/admin/users"), QJsonObject{{"page_num", 0}, {"page_size", 100}})))
            customers.insert(u.value("id").toInteger(), u.value("user_name").toString());
        const QList<QJsonObject> ledger = await(Backend::list(QStringLiteral("/api/admin/point/logs"), QJsonObject{{"page", 1}, {"size", 100}}));
        int redemptions = 0;
        for (const QJsonObject &e : ledger) {
            if (e.value("type").toString() != u"redeem")
                continue;
            ++redemptions;
            const QString remark = e.value("remark").toString();
            QVERIFY2(remark.contains(customers.value(e.value("user_id").toInteger(), QStringLiteral("?"))), qPrintable(remark));
            const auto product = std::find_if(costs.keyBegin(), costs.keyEnd(), [&remark](const QString &name) { return remark.endsWith(name); });
            QVERIFY2(product != costs.keyEnd(), qPrintable(remark));
            QCOMPARE(-e.value("points").toInteger(), costs.value(*product));
        }
        QVERIFY(redemptions > 0);

        const QList<QJsonObject> journal = await(Backend::list(QStringLiteral("/api/admin/accounting/records"), QJsonObject{{"page", 1}, {"page_size", 100}}));
        QVERIFY(!journal.isEmpty());
        for (const QJsonObject &r : journal)
            QVERIFY2(!r.value("created_at").toString().isEmpty(), qPrintable(r.value("note").toString()));
        const QJsonObject edited = journal.last();
        await(Backend::put(QStringLiteral("/api/admin/accounting/records/%1").arg(edited.value("id").toInteger()), QJsonObject{{"note", QStringLiteral("改过备注")}}));
        for (const QJsonObject &r : await(Backend::list(QStringLiteral("/api/admin/accounting/records"), QJsonObject{{"page", 1}, {"page_size", 100}})))
            if (r.value("id") == edited.value("id")) {
                QCOMPARE(r.value("note").toString(), QStringLiteral("改过备注"));
                QCOMPARE(r.value("created_at").toString(), edited.value("created_at").toString());
            }

        int timed = 0;
        for (const QJsonObject &c : await(Backend::list(QStringLiteral("/api/admin/marketing/campaigns"))))
            for (const char *key : {"start_time", "end_time"}) {
                if (!c.contains(QLatin1String(key)))
                    continue;
                ++timed;
                const QDateTime at = QDateTime::fromString(c.value(QLatin1String(key)).toString(), Qt::ISODate).toOffsetFromUtc(8 * 3600);
                QVERIFY(at.isValid());
                QVERIFY2(at.time() == QTime(0, 0) || at.time() == QTime(23, 59, 59), qPrintable(c.value(QLatin1String(key)).toString()));
            }
        QVERIFY(timed > 0);

        // A growth film's samples are the cat's own shots: two cats, two day counters and weights,
        // each weight one of the cat's weighings (a shot between them has none).
        QSet<QString> samples;
        for (const qint64 cat : {qint64(1001), standin::table(state, QStringLiteral("cats")).first().toObject().value("id").toInteger()}) {
            const QJsonObject draft = await(Backend::post(QStringLiteral("/api/admin/cats/%1/growth-video/draft").arg(cat), QJsonObject{}))
                                          .value("data").toObject();
            QSet<qint64> weighings;
            for (const QJsonValue &w : standin::table(state, QStringLiteral("weights")))
                if (w.toObject().value("cat_id").toInteger() == cat)
                    weighings.insert(qRound(w.toObject().value("weight").toVariant().toDouble()));
            // Picked by growth nodes, 12 to 16 of them, as the make desk's growth card says.
            const QJsonArray segments = draft.value("segments").toArray();
            QVERIFY2(segments.size() >= 12 && segments.size() <= 16, qPrintable(QString::number(segments.size())));
            for (const QJsonValue &s : segments) {
                const QJsonObject slots = s.toObject().value("slots").toObject();
                const QString weight = slots.value("weight_text").toString();
                QVERIFY2(weight.isEmpty() || weighings.contains(weight.section(u' ', 0, 0).toLongLong()), qPrintable(weight));
            }
            const QJsonObject last = segments.last().toObject().value("slots").toObject();
            samples.insert(QString::number(last.value("day").toInteger()) + u'/' + last.value("weight_text").toString());
        }
        QCOMPARE(samples.size(), 2);

        const QString merchant = await(Backend::obj(QStringLiteral("/api/admin/merchant"))).value("mewstead_name").toString();
        for (const QJsonObject &column : await(Backend::list(QStringLiteral("/api/admin/brands"))))
            if (column.value("title").toString().startsWith(QStringLiteral("公众号")))
                QCOMPARE(column.value("title").toString(), QStringLiteral("公众号:") + merchant);
    }

    // A dam's detail carries her litters as the plan form reads them: the newest first with its
    // gestation, and the recent one that warns.
    // A finished work's detail says how long its film is and how many clips it used, and the film
    // itself is that long, standing (the detail's 1080×1920).
    void finishedWorksTellTheirFilm()
    {
        SignedInWorld world;
        int finished = 0;
        for (const QJsonValue &row : await(Backend::obj(QStringLiteral("/api/admin/content/projects"))).value("list").toArray()) {
            const QJsonObject listed = row.toObject().value("project").toObject();
            if (listed.value("status").toString() != u"done")
                continue;
            ++finished;
            const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/content/projects/") + QString::number(listed.value("id").toInteger())));
            const QJsonObject project = detail.value("project").toObject();
            const QString title = project.value("title").toString();
            const QJsonValue duration = project.value("compose_result").toObject().value("duration");
            QVERIFY2(duration.isDouble(), qPrintable(title));
            QVERIFY2(!detail.value("clips").toArray().isEmpty(), qPrintable(title));
            const RawAnswer film = send(world.f.server.port(), "GET", QUrl(project.value("output_url").toString()).path().toUtf8(), {{"Host", hostOf(world.f.server)}});
            const standin::AviInfo info = standin::readAvi(film.body);
            QVERIFY2(info.valid, qPrintable(title));
            QCOMPARE(double(info.frames) / info.fps, duration.toDouble());
            QVERIFY2(info.frame.height() > info.frame.width(), qPrintable(title));
        }
        QVERIFY(finished >= 2);
    }

    // A composed film is as long as its plan: the shots that have a clip, each its "dur" as the
    // timeline reads it, whatever the clips' own lengths (the first shot's clip is 4.2 s, an
    // uploaded one 5 s); a lengthened shot lengthens the film made again.
    void composedFilmFollowsItsPlan()
    {
        SignedInWorld world;
        const QString project = QStringLiteral("/api/admin/content/projects/1");
        await(Backend::post(project + QStringLiteral("/clips"),
                            QJsonObject{{"shot_no", 3}, {"raw_url", QString(world.f.server.baseUrl() + QStringLiteral("/standin-media/v_1001_7.mp4"))},
                                        {"source", "desktop"}}));
        const auto composeWith = [&](const QByteArray &third) {
            await(Backend::putJsonText(project + QStringLiteral("/script"),
                                       "{\"shots\":[{\"no\":1,\"dur\":\"3s\",\"say\":\"\"},{\"no\":2,\"dur\":\"2.5s\",\"say\":\"\"},"
                                       "{\"no\":3,\"dur\":\"" + third + "\",\"say\":\"\"},{\"no\":4,\"dur\":\"2s\",\"say\":\"\"}]}"));
            await(Backend::postJsonText(project + QStringLiteral("/compose"), "{\"caption\":\"karaoke\",\"voice_mode\":\"none\"}"));
            QJsonObject p;
            for (int i = 0; i < 3 && p.value("status").toString() != u"done"; ++i)
                p = await(Backend::obj(project)).value("project").toObject();
            const RawAnswer film = send(world.f.server.port(), "GET", QUrl(p.value("output_url").toString()).path().toUtf8(), {{"Host", hostOf(world.f.server)}});
            const standin::AviInfo info = standin::readAvi(film.body);
            return std::pair(p.value("compose_result").toObject().value("duration").toDouble(), info.fps ? double(info.frames) / info.fps : -1.0);
        };
        QCOMPARE(composeWith("3s"), std::pair(6.0, 6.0));
        QCOMPARE(composeWith("5.5s"), std::pair(8.5, 8.5));
    }

    // A clip's filmstrip is its own frames, one a second at the asked height: the first tile is
    // the clip's first frame (not a painted picture of some other cat).
    void filmstripsShowTheClipsOwnFrames()
    {
        SignedInWorld world;
        const QJsonArray clips = await(Backend::obj(QStringLiteral("/api/admin/content/projects/1"))).value("clips").toArray();
        QVERIFY(!clips.isEmpty());
        const QString clip = clips.first().toObject().value("raw_url").toString();
        const QByteArray host = hostOf(world.f.server);
        const RawAnswer answer = send(world.f.server.port(), "GET", "/api/filmstrip?fps=1&h=90&url=" + QUrl::toPercentEncoding(clip),
                                      {{"Host", host}, {"Authorization", world.state.token.toUtf8()}});
        QCOMPARE(answer.status, 200);
        const QJsonObject strip = QJsonDocument::fromJson(answer.body).object();
        const RawAnswer video = send(world.f.server.port(), "GET", QUrl(clip).path().toUtf8(), {{"Host", host}});
        const standin::AviInfo info = standin::readAvi(video.body);
        QVERIFY(info.valid);
        QCOMPARE(strip.value("frame_h").toInt(), 90);
        QCOMPARE(strip.value("frame_w").toInt(), 90 * info.frame.width() / info.frame.height());
        QCOMPARE(strip.value("count").toInt(), int(std::ceil(double(info.frames) / info.fps)));
        QCOMPARE(strip.value("interval").toDouble(), 1.0);
        QImage sprite;
        QVERIFY(sprite.loadFromData(send(world.f.server.port(), "GET", QUrl(strip.value("url").toString()).path().toUtf8(), {{"Host", host}}).body));
        QImage first;
        QVERIFY(first.loadFromData(standin::aviFrames(video.body).value(0), "JPG"));
        const QImage tile = sprite.copy(0, 0, strip.value("frame_w").toInt(), 90).convertToFormat(QImage::Format_RGB32);
        const QImage shrunk = first.scaled(tile.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        // Alike pixel for pixel, within what scaling and the JPEG leave.
        qint64 off = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                const QColor a = tile.pixelColor(x, y), b = shrunk.pixelColor(x, y);
                off += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            }
        const double mean = double(off) / (3.0 * tile.width() * tile.height());
        QVERIFY2(mean < 12, qPrintable(QString::number(mean)));
    }

    // The library's header and today's stock panel show the one day the ready items last until.
    void contentStockLastsOneDay()
    {
        SignedInWorld world;
        const QJsonObject library = await(Backend::obj(QStringLiteral("/api/admin/content/library")));
        const QJsonObject today = await(Backend::obj(QStringLiteral("/api/admin/content/today")));
        const QString until = library.value("summary").toObject().value("stock_until").toString();
        QVERIFY(!until.isEmpty());
        QCOMPARE(today.value("stock").toObject().value("stock_until").toString(), until);
    }

    void damDetailCarriesHerLitters()
    {
        SignedInWorld world;
        standin::State &state = world.state;
        qint64 dam = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
            if (v.toObject().value("name").toString() == u"露珠")
                dam = v.toObject().value("id").toInteger();
        QVERIFY(dam > 0);
        int litters = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("litters")))
            litters += v.toObject().value("mother_id").toInteger() == dam ? 1 : 0;
        QVERIFY(litters >= 2);
        const MotherHistory history = await(loadMotherHistory(dam, 0));
        QCOMPARE(history.litters.size(), litters);
        QVERIFY(planGestationOf(history.litters.first()).has_value());
        QVERIFY(planMonthsSince(history.litters.first().value("actual_production_date").toInteger(), CalendarDate::beijingToday()) < 8);
        QVERIFY(history.litters.first().value("production_count").toInt() > 0);
    }

    // A photo uploaded to the stand-in's store through the program's own client is
    // there at the address the upload answers, as the picture it was.
    void uploadedPhotoShows()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        qputenv("MEWSTEAD_OSS_HOST", f.server.baseUrl().toUtf8() + "/oss");
        const QString path = f.home.path(QStringLiteral("cat.jpg"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path, "JPG"));
        std::unique_ptr<ApiClient> files(ApiClientFactory::createFileServiceClient());
        FileApiService api(files.get());
        const STSCredentials credentials = await(api.getStsCredentials());
        const QString address = await(api.uploadToCOS(std::make_shared<CancelToken>(), QStringLiteral("/mewstead-mini/1001/desk_1_1.jpg"),
                                                      credentials, QStringLiteral("cat.jpg"), path));
        QVERIFY(address.startsWith(f.server.baseUrl() + QStringLiteral("/oss/")));
        const RawAnswer answer = send(f.server.port(), "GET", QUrl(address).path(QUrl::FullyEncoded).toUtf8(), {{"Host", hostOf(f.server)}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("image/jpeg"));
        QImage back;
        QVERIFY(back.loadFromData(answer.body));
        QCOMPARE(back.size(), QSize(64, 48));
        // Its display address asks the store to scale it, as the object storage does.
        const QString shown = cdnThumbForBox(address, 20, 10);
        QVERIFY2(shown.contains(QStringLiteral("?imageMogr2/")), qPrintable(shown));
        const QUrl thumb(shown);
        const RawAnswer scaled = send(f.server.port(), "GET", thumb.path(QUrl::FullyEncoded).toUtf8() + '?' +
                                                                 thumb.query(QUrl::FullyEncoded).toUtf8(),
                                      {{"Host", hostOf(f.server)}});
        QCOMPARE(scaled.status, 200);
        QImage small;
        QVERIFY(small.loadFromData(scaled.body));
        QCOMPARE(small.size(), QSize(40, 30));
        const QString cropped = article::cosCrop(address, 30, 30);
        const QUrl crop(cropped);
        const RawAnswer square = send(f.server.port(), "GET", crop.path(QUrl::FullyEncoded).toUtf8() + '?' +
                                                                 crop.query(QUrl::FullyEncoded).toUtf8(),
                                      {{"Host", hostOf(f.server)}});
        QCOMPARE(square.status, 200);
        QVERIFY(small.loadFromData(square.body));
        QCOMPARE(small.size(), QSize(30, 30));
        qunsetenv("MEWSTEAD_OSS_HOST");
    }

    // A voice-over line comes back as a short WAV that plays for the time it says.
    void voiceLineIsAShortWav()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        std::unique_ptr<ApiClient> client(ApiClientFactory::createClient());
        GrowthVideoApiService api(client.get());
        GvTtsVoiceSynth synth(&api);
        const std::optional<QString> url = await(synth.audition(QStringLiteral("这是小橘的成长日记"), 0, QStringLiteral("v1")));
        QVERIFY(url);
        const RawAnswer answer = send(f.server.port(), "GET", QUrl(*url).path(QUrl::FullyEncoded).toUtf8(), {{"Host", hostOf(f.server)}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.contentType, QByteArray("audio/wav"));
        QVERIFY(answer.body.startsWith("RIFF"));
        QCOMPARE(answer.body.size(), 44 + 2 * 8000 * 2250 / 1000); // nine characters, a quarter second each
    }

    // The manifest offers the package that was built, for this system, and the updater fetches and
    // verifies it from there; with none built there is no entry for this system.
    void manifestOffersTheBuiltPackage()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        QTemporaryDir packages;
        qputenv("MEWSTEAD_STANDIN_PACKAGE_DIR", packages.path().toUtf8());
        qputenv("MEWSTEAD_UPDATE_MANIFEST", f.server.url(QStringLiteral("/static/desktop/manifest.json")).toEncoded());
        QStringList revealed;
        Updater::I().resetForTests();
        Updater::setShellForTests(Updater::Shell{{}, [&revealed](const QString &p) {
                                                     revealed << p;
                                                     return true;
                                                 }});
        const auto restore = qScopeGuard([] {
            Updater::I().resetForTests();
            Updater::setShellForTests(std::nullopt);
            qunsetenv("MEWSTEAD_STANDIN_PACKAGE_DIR");
            qunsetenv("MEWSTEAD_UPDATE_MANIFEST");
        });
        Updater::I().setVersionForTests(QStringLiteral("3.8.19"), Analytics::buildNumber() - 1);
        std::optional<UpdateInfo> info = await(Updater::I().check(true));
        QVERIFY(info);
        QVERIFY(!info->url);

        QFile deb(packages.filePath(QStringLiteral("mewstead_3.8.20_amd64.deb")));
        QVERIFY(deb.open(QIODevice::WriteOnly));
        const QByteArray body = QByteArray("!<arch>\ndebian-binary   ") + QByteArray(70'000, 'd');
        deb.write(body);
        deb.close();
        info = await(Updater::I().check(true));
        QVERIFY(info && info->url);
        QCOMPARE(info->size, std::optional<qint64>(body.size()));
        QCOMPARE(info->fileName(), QStringLiteral("mewstead_3.8.20_amd64.deb"));
        await(Updater::I().install(*info));
        QCOMPARE(Updater::I().error(), QString());
        QCOMPARE(revealed, QStringList{Updater::downloadPath(*info)});
        QFile got(revealed.value(0));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), body);
    }

    // What one area writes the others read: a new cat with parents of the register,
    // its vaccine in the care list and the dossier's records, a completed reminder
    // gone from the pending list, a sale in the list, the new cat a parent itself.
    void writesReadBack()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonObject added = await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                                      QJsonObject{{"name", QStringLiteral("小汤圆")}, {"sex", 2}, {"category", 0},
                                                                  {"father_id", 1001}, {"mother_id", 1006}}));
        const qint64 id = createdId(added);
        QVERIFY(id > 1060);
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(id))).value("mother").toObject().value("name"),
                 QJsonValue(QStringLiteral("云朵")));
        await(Backend::post(QStringLiteral("/api/admin/cat/record/v2"),
                            QJsonObject{{"cat_ids", QJsonArray{id}}, {"event_id", 1}, {"event_date", 1'790'000'000'000LL}}));
        const QList<QJsonObject> mine = await(Backend::list(QStringLiteral("/api/admin/cat/record/v2"),
                                                            QJsonObject{{"page_num", 1}, {"page_size", 50}, {"cat_id", id}}));
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first().value("event_name"), QJsonValue(QStringLiteral("疫苗")));
        QCOMPARE(mine.first().value("cats").toArray().first().toObject().value("name"), QJsonValue(QStringLiteral("小汤圆")));
        const QList<QJsonObject> vaccines = await(Backend::list(QStringLiteral("/api/admin/cat/record/v2"),
                                                                QJsonObject{{"page_num", 1}, {"page_size", 500}, {"event_ids", "1"}}));
        QVERIFY(std::any_of(vaccines.begin(), vaccines.end(),
                            [&](const QJsonObject &r) { return r.value("cat_ids").toArray().contains(id); }));
        // The wall of the new cat is served too.
        QVERIFY(await(Backend::obj(QStringLiteral("/api/admin/cats/") + QString::number(id) + QStringLiteral("/media")))
                    .value("items").isArray());

        const auto pending = [] {
            return await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds"), QJsonObject{{"event_status", "0"}}))
                .value("list").toArray();
        };
        const QJsonArray before = pending();
        const qint64 reminder = before.first().toObject().value("id").toInteger();
        await(Backend::put(QStringLiteral("/api/admin/common/event/confirm/") + QString::number(reminder)));
        QCOMPARE(pending().size(), before.size() - 1);

        await(Backend::put(QStringLiteral("/api/admin/cats/update/") + QString::number(id) + QStringLiteral("/category/sale"),
                           QJsonObject{{"sold_price", "4200.00"}}));
        QCOMPARE(standin::catById(state, id)->value("category").toInt(), 5);

        const QJsonObject grandchild = await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                                           QJsonObject{{"name", QStringLiteral("小小汤圆")}, {"sex", 1},
                                                                       {"father_id", 1002}, {"mother_id", id}}));
        const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") +
                                                      QString::number(createdId(grandchild))));
        QCOMPARE(detail.value("mother").toObject().value("name"), QJsonValue(QStringLiteral("小汤圆")));
    }

    // An article's synchronisation to the official account, once done, reads done at every later
    // look with the published article's address: the article opened again still offers it.
    void aFinishedSyncKeepsItsArticle()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        await(Backend::obj(QStringLiteral("/api/admin/weixin/mp/auth")));
        bool bound = false;
        for (int read = 0; read < 5 && !bound; ++read)
            bound = await(Backend::obj(QStringLiteral("/api/admin/weixin/mp/bind-status"))).value("bound").toBool();
        QVERIFY(bound);
        const QString sync = QStringLiteral("/api/admin/content/projects/101/sync-mp");
        await(Backend::post(sync, QJsonObject{{"auto_publish", true}, {"theme", "royale"}, {"refresh_data", true}}));
        QJsonObject status;
        for (int read = 0; read < 20 && status.value("status").toString() != u"done"; ++read)
            status = await(Backend::obj(sync));
        QCOMPARE(status.value("status").toString(), QStringLiteral("done"));
        QVERIFY(status.value("article_url").toString().startsWith(u"https://"));
        const QJsonObject later = await(Backend::obj(sync));
        QCOMPARE(later.value("status").toString(), QStringLiteral("done"));
        QCOMPARE(later.value("stage").toString(), QStringLiteral("done"));
        QCOMPARE(later.value("article_url"), status.value("article_url"));
    }

    // Planning a month twice leaves one plan: the second generation replaces the topics the first
    // planned, keeps the merchant's own item, and counts the month's breeding events.
    void aMonthPlannedTwiceHoldsOnePlan()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QDate next = CalendarDate::beijingToday().addMonths(1);
        const QString month = next.toString(QStringLiteral("yyyy-MM"));
        const QJsonObject range{{"from", QString(month + QStringLiteral("-01"))},
                                {"to", QString(month + QStringLiteral("-") + QString::number(next.daysInMonth()))}};
        await(Backend::post(QStringLiteral("/api/admin/content/calendar"),
                            QJsonObject{{"cal_date", QString(month + QStringLiteral("-05"))}, {"title", QStringLiteral("我自己的")}, {"format", "video"}}));
        const auto titles = [&] {
            QStringList out;
            for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/calendar"), range)).value("list").toArray())
                out << v.toObject().value("title").toString();
            out.sort();
            return out;
        };
        const auto generate = [&] {
            return await(Backend::post(QStringLiteral("/api/agent/content/calendar/generate"), QJsonObject{{"month", month}}));
        };
        const QJsonObject first = generate();
        const QStringList once = titles();
        QVERIFY(first.value("inserted").toInt() > 0);
        const QJsonObject second = generate();
        QCOMPARE(titles(), once);
        QCOMPARE(QSet<QString>(once.begin(), once.end()).size(), once.size());
        QVERIFY(once.contains(QStringLiteral("我自己的")));
        QCOMPARE(second.value("events"), first.value("events"));
    }

    // The week's schedule has one slot per series of the world that is due, named by its next
    // episode, and counts them; a series marked finished leaves the schedule.
    void theScheduleFollowsTheSeries()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto seriesSlots = [] {
            const QJsonObject answer = await(Backend::obj(QStringLiteral("/api/admin/content/schedule")));
            QList<QJsonObject> out;
            for (const QJsonValue &v : answer.value("slots").toArray())
                if (v.toObject().value("source").toString() == u"series")
                    out << v.toObject();
            return std::pair{out, answer.value("fuel").toObject().value("series_due").toInt()};
        };
        const QJsonArray series = await(Backend::obj(QStringLiteral("/api/admin/content/series"))).value("list").toArray();
        QList<QJsonObject> due;
        for (const QJsonValue &v : series)
            if (v.toObject().value("due") == QJsonValue(true))
                due << v.toObject();
        QVERIFY(!due.isEmpty());
        auto [slots, count] = seriesSlots();
        QCOMPARE(slots.size(), due.size());
        QCOMPARE(count, int(due.size()));
        const QJsonObject first = due.first();
        QCOMPARE(slots.first().value("series_id"), first.value("id"));
        QCOMPARE(slots.first().value("label").toString(),
                 QStringLiteral("《%1》第 %2 集").arg(first.value("title").toString()).arg(first.value("episode_no").toInteger() + 1));
        for (const QJsonObject &s : due)
            await(Backend::put(QStringLiteral("/api/admin/content/series/") + QString::number(s.value("id").toInteger()),
                               QJsonObject{{"arc_state", "done"}}));
        std::tie(slots, count) = seriesSlots();
        QVERIFY(slots.isEmpty());
        QCOMPARE(count, 0);
    }

    // The month review counts the calendar's items of the month asked: last month's seeded pillar
    // items with the published breakfast film, nothing at all for a month without items, and a
    // hit once the film is registered as one.
    void theMonthReviewCountsThatMonthsItems()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QDate today = CalendarDate::beijingToday();
        const auto review = [&](const QDate &month) {
            return await(Backend::obj(QStringLiteral("/api/admin/content/review"),
                                      QJsonObject{{"month", month.toString(QStringLiteral("yyyy-MM"))}}));
        };
        const auto pillar = [](const QJsonObject &r, const QString &label) {
            for (const QJsonValue &v : r.value("pillars").toArray())
                if (v.toObject().value("label").toString() == label)
                    return v.toObject();
            return QJsonObject();
        };
        const QDate last = today.addMonths(-1);
        QJsonObject r = review(last);
        QCOMPARE(r.value("total_published").toInt(), 1);
        QCOMPARE(r.value("enough").toBool(), false);
        QCOMPARE(pillar(r, QStringLiteral("日常")).value("published").toInt(), 1);
        QCOMPARE(pillar(r, QStringLiteral("日常")).value("hits").toInt(), 0);
        QCOMPARE(pillar(r, QStringLiteral("在售")).value("skipped").toInt(), 1);
        QCOMPARE(pillar(r, QStringLiteral("科普")).value("published").toInt(), 0);

        const QJsonObject empty = review(today.addMonths(3));
        QCOMPARE(empty.value("total_published").toInt(), 0);
        QVERIFY(empty.value("pillars").toArray().isEmpty());
        QVERIFY(empty.value("adjustments").toArray().isEmpty());

        await(Backend::put(QStringLiteral("/api/admin/content/projects/3/publish"), QJsonObject{{"platform", "douyin"}, {"performance", "hit"}}));
        r = review(last);
        QCOMPARE(pillar(r, QStringLiteral("日常")).value("hits").toInt(), 1);
        QCOMPARE(pillar(r, QStringLiteral("日常")).value("hit_rate").toDouble(), 1.0);
    }

    // A note that went out is in the content library as the picture post it is: the article
    // area's note as well as one made here.
    void aPublishedNoteJoinsTheLibraryAsPictures()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const qint64 made = await(Backend::post(QStringLiteral("/api/admin/content/projects"),
                                                QJsonObject{{"topic_title", QStringLiteral("午后的窗台")}, {"kind", "note"},
                                                            {"script", QJsonObject{{"body", QStringLiteral("晒太阳")}}}, {"cat_ids", QJsonArray{1002}}}))
                                .value("id").toInteger();
        for (const qint64 id : {qint64(201), made})
            await(Backend::put(QStringLiteral("/api/admin/content/projects/%1/publish").arg(id), QJsonObject{{"platform", "xhs"}, {"performance", "ok"}}));
        QHash<qint64, QJsonObject> works;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/library"), QJsonObject{{"source", "work"}, {"page", 1}, {"size", 100}}))
                                       .value("items").toArray())
            works.insert(v.toObject().value("project_id").toInteger(), v.toObject());
        for (const qint64 id : {qint64(201), made}) {
            QVERIFY2(works.contains(id), qPrintable(QString::number(id)));
            QCOMPARE(works.value(id).value("stats").toObject().value("media").toObject().value("kind").toString(), QStringLiteral("image"));
            QCOMPARE(works.value(id).value("platform").toString(), QStringLiteral("xhs"));
            QVERIFY(!works.value(id).value("cat_names").toArray().isEmpty());
        }
    }

    // The drafts list names each draft's cat as the register does: the editor saves no name, and the
    // list of every cat's drafts shows it.
    void aDraftInTheListNamesItsCat()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonObject cat = standin::table(state, QStringLiteral("cats")).at(3).toObject();
        const QJsonObject saved = await(Backend::put(QStringLiteral("/api/admin/cats/%1/growth-video/v2/draft").arg(cat.value("id").toInteger()),
                                                     QJsonObject{{"doc", QJsonObject{}}, {"duration_ms", 12000}}));
        const qint64 draft = saved.value("data").toObject().value("draft_id").toInteger();
        QVERIFY2(draft > 0, QJsonDocument(saved).toJson().constData());
        const QJsonArray items = await(Backend::obj(QStringLiteral("/api/admin/growth-video/v2/drafts"))).value("items").toArray();
        const auto it = std::find_if(items.begin(), items.end(), [&](const QJsonValue &v) { return v.toObject().value("draft_id").toInteger() == draft; });
        QVERIFY2(it != items.end(), qPrintable(QString::number(draft) + QJsonDocument(items).toJson()));
        QCOMPARE(it->toObject().value("cat_name").toString(), cat.value("name").toString());
    }

    // A video material's frame is the clip's own frame at the asked time.
    void aMaterialsFrameIsTheClipsFrameAtThatTime()
    {
        SignedInWorld world;
        const QJsonArray videos = standin::wallItems(world.state, 1001);
        const auto it = std::find_if(videos.begin(), videos.end(), [](const QJsonValue &v) { return v.toObject().value("kind").toString() == u"video"; });
        QVERIFY(it != videos.end());
        const QJsonObject video = it->toObject();
        const QByteArray host = hostOf(world.f.server);
        const QByteArray clip = send(world.f.server.port(), "GET", QUrl(video.value("url").toString()).path().toUtf8(), {{"Host", host}}).body;
        const standin::AviInfo info = standin::readAvi(clip);
        const QList<QByteArray> frames = standin::aviFrames(clip);
        QVERIFY(info.valid && frames.size() > 15);
        for (const int ms : {0, 1500}) {
            const QByteArray body = QJsonDocument(QJsonObject{{"cat_id", 1001}, {"key", video.value("key")}, {"t", ms}, {"w", 1440}})
                                        .toJson(QJsonDocument::Compact);
            const RawAnswer frame = send(world.f.server.port(), "POST", "/api/admin/growth-video/frame",
                                         {{"Host", host}, {"Authorization", world.state.token.toUtf8()}, {"Content-Type", "application/json"}}, body);
            QCOMPARE(frame.status, 200);
            QVERIFY2(frame.body == frames.at(ms * info.fps / 1000), qPrintable(QString::number(ms)));
        }
    }

    // An AI track comes back in the mood it was asked for, as long as the melody it plays.
    void anAiTrackIsInTheAskedMood_data()
    {
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("melody");
        QTest::newRow("calm") << QStringLiteral("calm") << QStringLiteral("nap");
        QTest::newRow("light") << QStringLiteral("light") << QStringLiteral("hop");
        QTest::newRow("warm") << QStringLiteral("warm") << QStringLiteral("morning");
    }
    void anAiTrackIsInTheAskedMood()
    {
        QFETCH(QString, mood);
        QFETCH(QString, melody);
        SignedInWorld world;
        const qint64 job = await(Backend::post(QStringLiteral("/api/admin/growth-video/music/generate"), QJsonObject{{"mood", mood}}))
                               .value("data").toObject().value("job").toObject().value("id").toInteger();
        QVERIFY(job > 0);
        QJsonObject done;
        for (int poll = 0; poll < 10 && done.value("status").toString() != u"done"; ++poll) // done on its third poll
            done = await(Backend::obj(QStringLiteral("/api/admin/growth-video/music/jobs/%1").arg(job))).value("job").toObject();
        const QJsonObject track = done.value("music").toObject();
        QCOMPARE(track.value("mood").toString(), mood);
        QVERIFY2(track.value("url").toString().endsWith(QString(u'/' + melody + QStringLiteral(".wav"))), qPrintable(track.value("url").toString()));
        QCOMPARE(track.value("duration").toDouble(), standin::melodySeconds(melody));
    }

    // The archive import keeps to the rule its dialog states (a clip of a cat, 8 s and more): it
    // takes the albums' clips that long, each as long as its file, three at a time, and once
    // they are all in, it finds none.
    void theArchiveImportTakesTheAlbumsLongClipsOnly()
    {
        SignedInWorld world;
        const QByteArray host = hostOf(world.f.server);
        const auto archive = [] {
            return await(Backend::obj(QStringLiteral("/api/admin/content/library?source=archive&size=200"))).value("items").toArray();
        };
        QSet<QString> before, taken;
        for (const QJsonValue &v : archive())
            before.insert(v.toObject().value("asset_url").toString());
        int added = -1;
        for (int press = 0; press < 10 && added != 0; ++press) {
            added = await(Backend::post(QStringLiteral("/api/admin/content/library/import-archive"), QJsonObject{}))
                        .value("data").toObject().value("added").toInt();
            QVERIFY(added >= 0 && added <= 3);
            for (const QJsonValue &v : archive()) {
                const QJsonObject item = v.toObject();
                const QString url = item.value("asset_url").toString();
                if (before.contains(url) || taken.contains(url))
                    continue;
                taken.insert(url);
                const standin::AviInfo info = standin::readAvi(send(world.f.server.port(), "GET", QUrl(url).path().toUtf8(), {{"Host", host}}).body);
                QVERIFY2(info.valid && info.fps > 0, qPrintable(url));
                QCOMPARE(item.value("duration_s").toDouble(), double(info.frames) / info.fps);
                QVERIFY2(item.value("duration_s").toDouble() >= 8, qPrintable(url));
                QCOMPARE(item.value("cat_ids").toArray().size(), 1);
            }
        }
        QCOMPARE(added, 0);
        // Every clip of 8 s and more in the albums was taken, and nothing else.
        QSet<QString> long_;
        for (auto it = world.state.catMedia.cbegin(); it != world.state.catMedia.cend(); ++it)
            for (const QJsonValue &v : QJsonDocument::fromJson(it->value("videos").toString().toUtf8()).array()) {
                const QString url = v.toObject().value("url").toString();
                const RawAnswer clip = send(world.f.server.port(), "GET", QUrl(url).path().toUtf8(), {{"Host", host}});
                const standin::AviInfo info = standin::readAvi(clip.body);
                if (info.valid && info.fps > 0 && info.frames >= 8 * info.fps)
                    long_.insert(url);
            }
        QVERIFY(!long_.isEmpty());
        QCOMPARE(taken, long_);
    }

    // A growth video being made is listed at once as the cat's, "composing" with its task, until the
    // task's poll sees the film done.
    void aGrowthVideoBeingMadeIsListedAsComposing()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonObject cat = standin::table(state, QStringLiteral("cats")).at(3).toObject();
        const QString list = QStringLiteral("/api/admin/cats/%1/growth-videos").arg(cat.value("id").toInteger());
        const QJsonObject started = await(Backend::post(QStringLiteral("/api/admin/cats/%1/growth-video/v2/render").arg(cat.value("id").toInteger()),
                                                        QJsonObject{{"doc", QJsonObject{{"ratio", "9:16"}}}}))
                                        .value("data").toObject();
        const qint64 project = started.value("project_id").toInteger();
        const qint64 task = started.value("task").toObject().value("id").toInteger();
        QVERIFY2(project > 0 && task > 0, QJsonDocument(started).toJson().constData());
        const auto listed = [&] {
            for (const QJsonValue &v : await(Backend::obj(list)).value("items").toArray())
                if (v.toObject().value("project_id").toInteger() == project)
                    return v.toObject();
            return QJsonObject{};
        };
        QJsonObject item = listed();
        QCOMPARE(item.value("status").toString(), QStringLiteral("composing"));
        QCOMPARE(item.value("cat_name").toString(), cat.value("name").toString());
        QVERIFY(item.value("created_at").toInteger() > 0);
        QCOMPARE(item.value("task").toObject().value("id").toInteger(), task);
        QString status;
        for (int poll = 0; poll < 10 && status != u"done"; ++poll) // a task is done on its third poll
            status = await(Backend::obj(QStringLiteral("/api/admin/growth-video/tasks/%1").arg(task))).value("status").toString();
        item = listed();
        QCOMPARE(item.value("status").toString(), QStringLiteral("done"));
        QVERIFY(item.value("url").toString().startsWith(u"http"));
        // The finished task carries the work's covers, as the desk builds the work from it.
        const QJsonObject ended = await(Backend::obj(QStringLiteral("/api/admin/growth-video/tasks/%1").arg(task)));
        QCOMPARE(ended.value("result_url"), item.value("url"));
        for (const char *key : {"cover_url", "cover_xhs_url"}) {
            QCOMPARE(ended.value(key), item.value(key));
            const RawAnswer cover = send(f.server.port(), "GET", QUrl(ended.value(key).toString()).path().toUtf8(), {{"Host", hostOf(f.server)}});
            QVERIFY2(cover.status == 200 && cover.body.startsWith("\xFF\xD8"), key);
        }
    }

    // A cat's album lists its videos as the upload queue writes them: the seeded clip and a growth
    // video added to the album alike.
    void albumVideosAreKeptAsTheUploadQueueWritesThem()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonArray films = await(Backend::obj(QStringLiteral("/api/admin/cats/1001/growth-videos"))).value("items").toArray();
        QVERIFY(!films.isEmpty());
        const QJsonObject film = films.first().toObject();
        const auto album = [] {
            const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/1001")));
            return QJsonDocument::fromJson(detail.value("videos").toString().toUtf8()).array();
        };
        const qsizetype seeded = album().size();
        QVERIFY(seeded > 0);
        await(Backend::post(QStringLiteral("/api/admin/growth-video/projects/%1/album").arg(film.value("project_id").toInteger()), QJsonObject{}));
        const QJsonArray videos = album();
        QCOMPARE(videos.size(), seeded + 1);
        QCOMPARE(videos.last().toObject().value("url"), film.value("url"));
        for (const QJsonValue &v : videos) {
            const QJsonObject video = v.toObject();
            QVERIFY2(video.value("url").toString().startsWith(u"http"), QJsonDocument(video).toJson().constData());
            QCOMPARE(video.value("file_url"), video.value("url"));
            QCOMPARE(video.value("file_type").toString(), QStringLiteral("video"));
            QVERIFY(!video.value("file_name").toString().isEmpty());
            QVERIFY(!video.value("thumb_url").toString().isEmpty());
            QVERIFY(QDateTime::fromString(video.value("created_at").toString(), Qt::ISODate).isValid());
        }
    }

    // The make desk's photos are the albums as they stand (a photo added shows, one taken out is
    // gone) and the care records' own photos, each on its record's day.
    void photoAssetsAreTheAlbumsAndRecordsAsTheyStand()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const qint64 cat = await(Backend::obj(QStringLiteral("/api/admin/content/photo-assets")))
                               .value("list").toArray().first().toObject().value("cat_id").toInteger();
        const QString dropped = standin::pictureUrl(state, QStringLiteral("p_%1_2").arg(cat));
        QJsonArray album;
        for (const QJsonValue &v : standin::catPhotos(state, cat))
            if (v.toString() != dropped)
                album.append(v);
        const QString added = standin::pictureUrl(state, QStringLiteral("p_%1_new").arg(cat));
        album.append(added);
        await(Backend::post(QStringLiteral("/api/admin/cats/%1/photos/add").arg(cat), QJsonObject{{"photos", album}}));

        QHash<QString, QJsonObject> listed;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/photo-assets"))).value("list").toArray())
            listed.insert(v.toObject().value("file_url").toString(), v.toObject());
        QVERIFY(listed.contains(added));
        QCOMPARE(listed.value(added).value("kind").toString(), QStringLiteral("cat_photos"));
        QCOMPARE(listed.value(added).value("cat_id").toInteger(), cat);
        QVERIFY(!listed.contains(dropped));

        // Every record photo is one of a care record of that cat, on the record's day.
        QHash<QString, QPair<qint64, QDate>> recorded;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("records"))) {
            const QJsonObject r = v.toObject();
            for (const QJsonValue &p : QJsonDocument::fromJson(r.value("photos").toString().toUtf8()).array())
                recorded.insert(p.toObject().value("file_url").toString(),
                                {r.value("cat_ids").toArray().first().toInteger(),
                                 CalendarDate::beijingDay(r.value("created_at").toInteger())});
        }
        int records = 0;
        for (const QJsonObject &photo : std::as_const(listed)) {
            if (photo.value("kind") != QJsonValue("record_photos"))
                continue;
            ++records;
            const QString url = photo.value("file_url").toString();
            QVERIFY2(recorded.contains(url), qPrintable(url));
            QCOMPARE(photo.value("cat_id").toInteger(), recorded.value(url).first);
            QCOMPARE(photo.value("created_at").toString().left(10), recorded.value(url).second.toString(Qt::ISODate));
        }
        QVERIFY(records > 0);
    }

    // A library item reads the same in the queue as in the library, its day of entry included: an
    // album clip swapped into a slot too.
    void aQueuedItemReadsAsInTheLibrary()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QDate today = CalendarDate::beijingToday();
        QHash<qint64, QJsonObject> library;
        qint64 clip = 0;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/library"), QJsonObject{{"page", 1}, {"size", 200}}))
                                       .value("items").toArray()) {
            library.insert(v.toObject().value("id").toInteger(), v.toObject());
            if (v.toObject().value("source").toString() == u"archive")
                clip = v.toObject().value("id").toInteger();
        }
        QVERIFY(clip > 0);
        const auto queue = [&] {
            return await(Backend::obj(QStringLiteral("/api/admin/content/queue"),
                                      QJsonObject{{"from", today.addDays(1).toString(Qt::ISODate)}, {"to", today.addDays(30).toString(Qt::ISODate)}}))
                .value("items").toArray();
        };
        qint64 slot = 0;
        for (const QJsonValue &v : queue())
            if (v.toObject().value("queue").toObject().value("kind").toString() == u"post" && !slot)
                slot = v.toObject().value("queue").toObject().value("id").toInteger();
        QVERIFY(slot > 0);
        await(Backend::post(QStringLiteral("/api/admin/content/queue/%1/swap").arg(slot), QJsonObject{{"library_item_id", clip}}));
        int swapped = 0;
        for (const QJsonValue &v : queue()) {
            const QJsonObject item = v.toObject().value("item").toObject();
            if (item.isEmpty())
                continue;
            QCOMPARE(item, library.value(item.value("id").toInteger()));
            swapped += item.value("id").toInteger() == clip;
        }
        QCOMPARE(swapped, 1);
    }

    // A clip attached to a shot is as long as the file behind it: a video of the cat's wall keeps
    // the wall's length (the review's in-point stops short of its end); an address the stand-in
    // does not serve has no length yet.
    void anAttachedClipIsAsLongAsItsFile()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        QJsonObject video;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/cats/1001/media"), QJsonObject{{"kind", "video"}})).value("items").toArray())
            video = v.toObject();
        QVERIFY(video.value("duration").toDouble() > 0);
        await(Backend::post(QStringLiteral("/api/admin/content/projects/1/clips"),
                            QJsonObject{{"shot_no", 2}, {"raw_url", video.value("url")}, {"source", "archive"}}));
        await(Backend::post(QStringLiteral("/api/admin/content/projects/1/clips"),
                            QJsonObject{{"shot_no", 3}, {"raw_url", "https://cdn.example/own.mp4"}, {"source", "desktop"}}));
        QHash<int, QJsonObject> byShot;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/projects/1"))).value("clips").toArray())
            byShot.insert(v.toObject().value("shot_no").toInt(), v.toObject());
        QCOMPARE(byShot.value(2).value("duration").toDouble(), video.value("duration").toDouble());
        QVERIFY(!byShot.value(3).contains("duration"));
    }

    // The content ledger's gaps are the world's: a cat for sale that buyers looked at this week and
    // no content names, in the words the picker's badge shows; content naming it closes the gap.
    void theContentLedgerGapsAreTheWorlds()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto ledger = [] { return await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"))); };
        const auto gapsOf = [](const QJsonObject &answer) {
            QList<QJsonObject> out;
            for (const QJsonValue &v : answer.value("list").toArray())
                if (v.toObject().value("ledger").toObject().contains("gap"))
                    out << v.toObject();
            return out;
        };
        const QJsonObject before = ledger();
        const QList<QJsonObject> gaps = gapsOf(before);
        QVERIFY(!gaps.isEmpty());
        QCOMPARE(before.value("gap_count").toInt(), gaps.size());
        for (const QJsonObject &g : gaps) {
            QCOMPARE(g.value("category").toInt(), 1);
            QCOMPARE(g.value("ledger").toObject().value("gap").toString(), QStringLiteral("零内容"));
            QVERIFY(g.value("ledger").toObject().value("pv_7d").toInt() > 0);
        }
        const qint64 cat = gaps.first().value("cat_id").toInteger();
        const qint64 item = standin::table(state, QStringLiteral("contentLibrary")).first().toObject().value("id").toInteger();
        await(Backend::put(QStringLiteral("/api/admin/content/library/") + QString::number(item), QJsonObject{{"cat_ids", QJsonArray{cat}}}));
        const QJsonObject after = ledger();
        QCOMPARE(after.value("gap_count").toInt(), before.value("gap_count").toInt() - 1);
        for (const QJsonObject &g : gapsOf(after))
            QVERIFY(g.value("cat_id").toInteger() != cat);
    }

    // A cat's media wall keeps to the asked days (the wall's time menu and an export's range), and
    // its counts stay the whole wall's.
    void theMediaWallKeepsToTheAskedDays()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QString path = QStringLiteral("/api/admin/cats/1001/media");
        const QDate today = CalendarDate::beijingToday();
        const QJsonObject whole = await(Backend::obj(path, QJsonObject{{"kind", "all"}, {"source", "all"}, {"limit", 120}}));
        const QJsonObject month = await(Backend::obj(path, QJsonObject{{"kind", "all"}, {"source", "all"}, {"limit", 120},
                                                                       {"from", double(*CalendarDate::encode(today.addDays(-30)))},
                                                                       {"to", double(*CalendarDate::encode(today))}}));
        const QJsonArray items = month.value("items").toArray();
        QVERIFY(!items.isEmpty());
        QVERIFY(month.value("total").toInt() < whole.value("total").toInt());
        for (const QJsonValue &v : items) {
            const std::optional<QDate> on = CalendarDate::decode(v.toObject().value("date").toInteger());
            QVERIFY(on && *on >= today.addDays(-30) && *on <= today);
        }
        QCOMPARE(month.value("counts").toObject(), whole.value("counts").toObject());
    }

    // A cat's detail photos, saved by the dossier as JSON text, are read back as saved, and the
    // save leaves the cat's poster profile as it was.
    void detailPhotosAreKeptApartFromTheProfile()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QString cat = QStringLiteral("/api/admin/poster/cat/") + standin::table(state, QStringLiteral("cats")).first().toObject().value("id").toVariant().toString();
        await(Backend::put(cat + QStringLiteral("/profile"), QJsonObject{{"tagline", QStringLiteral("等一个家")}, {"tags", QJsonArray{QStringLiteral("亲人")}}}));
        const QJsonArray photos{QJsonObject{{"url", QStringLiteral("https://cdn.example/ear.jpg")}, {"part", QStringLiteral("耳朵")}}};
        await(Backend::put(cat + QStringLiteral("/detail-photos"),
                           QJsonObject{{"photos", QString::fromUtf8(QJsonDocument(photos).toJson(QJsonDocument::Compact))}}));
        QCOMPARE(await(Backend::obj(cat + QStringLiteral("/detail-photos"))).value("photos").toArray(), photos);
        QCOMPARE(await(Backend::obj(cat + QStringLiteral("/profile"))).value("tagline").toString(), QStringLiteral("等一个家"));
    }

    // The plaza's topics follow the request: seen within its days, by heat or by rise, at most
    // its limit, as the plaza and the home's rising strip ask for them.
    void hotTopicsFollowTheQuery_data()
    {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QString>("sortKey");
        QTest::newRow("plaza 24h by heat") << QJsonObject{{"days", 1}, {"sort", "heat"}, {"limit", 60}} << "hot_value";
        QTest::newRow("plaza 7 days by rise") << QJsonObject{{"days", 7}, {"sort", "rising"}, {"limit", 60}} << "rising";
        QTest::newRow("home strip") << QJsonObject{{"sort", "rising"}, {"tier", "breed"}, {"days", 3}, {"limit", 12}} << "rising";
        QTest::newRow("limit 2") << QJsonObject{{"days", 7}, {"sort", "heat"}, {"limit", 2}} << "hot_value";
    }
    void hotTopicsFollowTheQuery()
    {
        QFETCH(QJsonObject, query);
        QFETCH(QString, sortKey);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QList<QJsonObject> all = await(Backend::list(QStringLiteral("/api/admin/hot-topics"), QJsonObject{{"days", 30}, {"limit", 60}}));
        const QList<QJsonObject> got = await(Backend::list(QStringLiteral("/api/admin/hot-topics"), query));
        const QDateTime now = Clock::instance().now();
        const qint64 days = query.value("days").toInteger();
        int within = 0;
        for (const QJsonObject &t : all)
            within += QDateTime::fromString(t.value("last_seen").toString(), Qt::ISODate).secsTo(now) <= days * 24 * 3600
                      && (!query.contains("tier") || t.value("vertical_tier") == query.value("tier"));
        QCOMPARE(got.size(), std::min<qsizetype>(within, query.value("limit").toInteger()));
        for (qsizetype i = 0; i < got.size(); ++i) {
            QVERIFY(QDateTime::fromString(got[i].value("last_seen").toString(), Qt::ISODate).secsTo(now) <= days * 24 * 3600);
            if (i > 0)
                QVERIFY(got[i - 1].value(sortKey).toInteger() >= got[i].value(sortKey).toInteger());
        }
    }

    // The owner card's facts are the register's and follow it: 现有 is the home band's 在养总数, a
    // kitten sold moves from it to 送走, and a birth recorded on a plan adds a litter.
    void theOwnerCardsFactsAreTheRegisters()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto facts = [] { return await(Backend::obj(QStringLiteral("/api/admin/content/owner-card"))).value("facts").toObject(); };
        const auto inHouse = [] {
            const QJsonObject h = await(Backend::obj(QStringLiteral("/api/admin/work/cat/statis")));
            return h.value("sale_count").toInt() + h.value("unsale_count").toInt();
        };
        const QJsonObject before = facts();
        QCOMPARE(before.value("cats_now").toInt(), inHouse());
        QCOMPARE(before.value("litters_total").toInt(), 13);

        qint64 forSale = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
            if (v.toObject().value("category").toInt() == 1)
                forSale = v.toObject().value("id").toInteger();
        QVERIFY(forSale > 0);
        await(Backend::put(QStringLiteral("/api/admin/cats/update/") + QString::number(forSale) + QStringLiteral("/category/sale"),
                           QJsonObject{{"sold_price", "4200.00"}}));
        qint64 expecting = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("plans")))
            if (v.toObject().value("actual_production_date").isNull() || v.toObject().value("actual_production_date").isUndefined())
                expecting = v.toObject().value("id").toInteger();
        QVERIFY(expecting > 0);
        await(Backend::put(QStringLiteral("/api/admin/cat/planes/confirm/") + QString::number(expecting),
                           QJsonObject{{"birthday", double(*CalendarDate::encode(CalendarDate::beijingToday()))}, {"production_count", 3}}));

        const QJsonObject after = facts();
        QCOMPARE(after.value("families_sent").toInt(), before.value("families_sent").toInt() + 1);
        QCOMPARE(after.value("cats_now").toInt(), before.value("cats_now").toInt() - 1);
        QCOMPARE(after.value("cats_now").toInt(), inHouse());
        QCOMPARE(after.value("litters_total").toInt(), 14);
    }

    // The breeding views' figures are the world's: a cycle has turned into a pregnancy (已转孕期)
    // when it ended in one now under way, so the two counters agree; a wish closed (已成交) names
    // a cat sold, at the price it was sold for, and a wish followed up a cat still for sale at its
    // price; a drug's days of use (and the library's 用过 N 次) are the doses its plans' grids hold.
    void breedingFiguresAreTheWorlds()
    {
        SignedInWorld world;
        standin::State &state = world.state;
        const QList<QJsonObject> cycles = await(Backend::list(QStringLiteral("/api/admin/estrus/cycles")));
        const EstrusCounts n = EstrusCounts::of(cycles);
        QVERIFY(n.confirmed > 0);
        QCOMPARE(n.pregnant, n.confirmed);
        for (const QJsonObject &c : cycles)
            if (c.value("status").toInt() == 2)
                QVERIFY(std::any_of(standin::table(state, QStringLiteral("plans")).begin(), standin::table(state, QStringLiteral("plans")).end(),
                                    [&c](const QJsonValue &p) {
                                        return p.toObject().value("mother_id") == c.value("mother_id") && p.toObject().value("status").toInt() == 1;
                                    }));

        const QList<QJsonObject> wishes = await(Backend::list(QStringLiteral("/api/admin/wishes"), QJsonObject{{"page_num", 0}, {"page_size", 50}}));
        QVERIFY(std::any_of(wishes.begin(), wishes.end(), [](const QJsonObject &w) { return w.value("status").toInt() == 2; }));
        for (const QJsonObject &w : wishes) {
            const QJsonObject cat = standin::catById(state, w.value("cat_id").toInteger()).value_or(QJsonObject{});
            const bool closed = w.value("status").toInt() == 2;
            QCOMPARE(cat.value("category").toInt(), closed ? 5 : 1);
            QCOMPARE(wishPrice(w), cat_money::yuan(cat.value(closed ? "sold_price" : "price").toString()));
        }

        QHash<qint64, QJsonObject> recipes;
        for (const QJsonValue &r : await(Backend::obj(QStringLiteral("/api/admin/treatment-recipes"))).value("recipes").toArray())
            recipes.insert(r.toObject().value("id").toInteger(), r.toObject());
        QList<QJsonObject> plans;
        const QJsonObject groups = await(Backend::obj(QStringLiteral("/api/admin/treatments"))).value("groups").toObject();
        for (const QString &g : groups.keys())
            for (const QJsonValue &p : groups.value(g).toArray())
                plans << p.toObject();
        QVERIFY(!plans.isEmpty());
        int used = 0;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/treatment-drugs"))).value("drugs").toArray()) {
            const QJsonObject d = v.toObject();
            QStringList expected;
            for (const QJsonObject &p : plans) {
                const QJsonArray items = recipes.value(p.value("recipe_id").toInteger()).value("items").toArray();
                if (!std::any_of(items.begin(), items.end(), [&d](const QJsonValue &i) {
                        return i.toObject().value("drug_id") == d.value("id") || i.toObject().value("name") == d.value("name");
                    }))
                    continue;
                QHash<qint64, int> given;
                for (const QJsonValue &r : p.value("records").toArray())
                    if (!r.toObject().value("skipped").toBool())
                        ++given[r.toObject().value("seq").toInteger()];
                for (auto it = given.begin(); it != given.end(); ++it)
                    expected << p.value("title").toString() + u'/' + QString::number(it.key()) + u'/' + QString::number(it.value());
            }
            QStringList days;
            qint64 given = 0;
            const QString path = QStringLiteral("/api/admin/treatment-drugs/") + QString::number(d.value("id").toInteger()) + QStringLiteral("/usage");
            for (const QJsonValue &v : await(Backend::obj(path)).value("days").toArray()) {
                days << v.toObject().value("plan_title").toString() + u'/' + QString::number(v.toObject().value("seq").toInteger()) + u'/' +
                            QString::number(v.toObject().value("cat_count").toInteger());
                given += v.toObject().value("cat_count").toInteger();
            }
            QCOMPARE(d.value("use_count").toInteger(), given); // the library's 用过 N 次
            expected.sort();
            days.sort();
            QCOMPARE(days, expected);
            used += int(days.size());
        }
        QVERIFY(used > 0);
    }

    // The stand-in refuses what the service refuses, with the service's kind of answer: a cat with
    // a microchip number another cat carries (typed another way), a parent who is the cat's own
    // kitten or grandkitten or of the other sex, an estrus cycle of a kitten months old or of a cat
    // sold; a sound write still goes through.
    void refusesWhatTheServiceRefuses()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto answer = [](QCoro::Task<QJsonObject> task) -> QString {
            try {
                await(std::move(task));
            } catch (const TransportError &e) {
                const QJsonObject body = e.response() ? e.response()->body.toObject() : QJsonObject{};
                return QString::number(e.status().value_or(0)) + u' ' + body.value("code").toVariant().toString();
            }
            return QStringLiteral("200");
        };
        const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
        const QJsonObject chipped = standin::catById(state, 1001).value_or(QJsonObject{});
        QString chip = chipped.value("microchip_no").toString();
        QVERIFY(!chip.isEmpty());
        chip.insert(3, u' ').insert(9, u'-');
        QCOMPARE(answer(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                      QJsonObject{{"name", QStringLiteral("同号")}, {"sex", 1}, {"microchip_no", chip}})),
                 QStringLiteral("409 MICROCHIP_TAKEN"));
        QVERIFY(!std::any_of(standin::table(state, QStringLiteral("cats")).begin(), standin::table(state, QStringLiteral("cats")).end(),
                             [](const QJsonValue &v) { return v.toObject().value("name") == QJsonValue(QStringLiteral("同号")); }));

        // A dam and her daughter, a kitten of the daughter's, and a kitten months old.
        QJsonObject dam, daughter, grandkitten, young, sold;
        const QDate today = CalendarDate::beijingToday();
        for (const QJsonValue &v : cats) {
            const QJsonObject c = v.toObject();
            if (c.value("category").toInt() == 5 && c.value("sex").toInt() == 2 && sold.isEmpty())
                sold = c;
            if (c.value("sex").toInt() == 2 && !breeding_age::ofAge(c, today) && young.isEmpty())
                young = c;
            for (const QJsonValue &w : cats) {
                const QJsonObject k = w.toObject();
                if (k.value("mother_id").toInteger() == c.value("id").toInteger() && k.value("sex").toInt() == 2)
                    for (const QJsonValue &x : cats)
                        if (x.toObject().value("mother_id").toInteger() == k.value("id").toInteger() && grandkitten.isEmpty()) {
                            dam = c;
                            daughter = k;
                            grandkitten = x.toObject();
                        }
            }
        }
        QVERIFY(!grandkitten.isEmpty() && !young.isEmpty() && !sold.isEmpty());
        const QString update = QStringLiteral("/api/admin/cats/update/") + QString::number(dam.value("id").toInteger());
        QJsonObject body = dam;
        body.insert("mother_id", daughter.value("id"));
        QCOMPARE(answer(Backend::put(update, body)), QStringLiteral("409 PARENT_LOOP"));
        body.insert("mother_id", 0);
        body.insert("father_id", grandkitten.value("sex").toInt() == 1 ? grandkitten.value("id") : QJsonValue(0));
        if (grandkitten.value("sex").toInt() == 1)
            QCOMPARE(answer(Backend::put(update, body)), QStringLiteral("409 PARENT_LOOP"));
        body.insert("father_id", daughter.value("id"));
        QCOMPARE(answer(Backend::put(update, body)), QStringLiteral("422 PARENT_INVALID"));
        QCOMPARE(standin::catById(state, dam.value("id").toInteger())->value("mother_id"), dam.value("mother_id"));

        const QString cycles = QStringLiteral("/api/admin/estrus/cycles");
        const qint64 before = standin::table(state, QStringLiteral("cycles")).size();
        for (const QJsonObject &queen : {young, sold})
            QCOMPARE(answer(Backend::post(cycles, QJsonObject{{"mother_id", queen.value("id")}, {"start_date", 1}})),
                     QStringLiteral("422 422"));
        QCOMPARE(standin::table(state, QStringLiteral("cycles")).size(), before);
        QCOMPARE(answer(Backend::post(cycles, QJsonObject{{"mother_id", dam.value("id")}, {"start_date", 1}})), QStringLiteral("200"));
    }

    // A created merchant is listed, may be switched to, and is then the current one, name and
    // record; the demo merchant stays listed and may be switched back to.
    void aCreatedMerchantIsListedAndCurrentOnceSwitched()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const qint64 demo = await(Backend::obj(QStringLiteral("/api/admin/structure/current"))).value("current_merchant_id").toInteger();
        const QJsonObject form{{"merchant_type", "personal"}, {"mewstead_type", QStringLiteral("猫舍")},
                               {"mewstead_name", QStringLiteral("雾蓝猫舍")}, {"mewstead_short", QStringLiteral("崽崽")},
                               {"target_species", 1}, {"biz_mode", 1}, {"main_breeds", QJsonArray{}}};
        const QJsonObject made = await(Backend::createMerchant(QJsonDocument(form).toJson(QJsonDocument::Compact)));
        const qint64 id = made.value("id").toInteger();
        QVERIFY(id > 0 && id != demo);
        const auto listed = [] {
            QList<qint64> ids;
            for (const QJsonObject &m : await(Backend::merchants()))
                ids << m.value("merchant_id").toInteger();
            return ids;
        };
        QCOMPARE(listed(), (QList<qint64>{demo, id}));

        await(Backend::switchMerchant(id));
        const QJsonObject current = await(Backend::obj(QStringLiteral("/api/admin/structure/current")));
        QCOMPARE(current.value("current_merchant_id").toInteger(), id);
        QCOMPARE(current.value("mewstead_name").toString(), QStringLiteral("雾蓝猫舍"));
        QCOMPARE(await(Backend::getMerchant()).value("id").toInteger(), id);

        await(Backend::switchMerchant(demo));
        QCOMPARE(await(Backend::getMerchant()).value("id").toInteger(), demo);
        QCOMPARE(listed().size(), 2);
    }

    // A created merchant starts empty, as a new cattery does at the service: no cats, customers,
    // records or orders, every home figure nought, no mini-program bound and no trial members;
    // what it writes stays its own, and the demo merchant's world comes back whole on a switch
    // back, also from the world's file.
    void aCreatedMerchantStartsEmpty()
    {
        BackendFixture f;
        QTemporaryDir data;
        standin::State state = standin::seed();
        state.dataDir = data.path();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const qint64 demo = await(Backend::getMerchant()).value("id").toInteger();
        const auto catTotal = [] {
            return await(Backend::obj(QStringLiteral("/api/admin/cats?page=1&size=20"))).value("total").toInteger();
        };
        const qint64 demoCats = catTotal();
        QVERIFY(demoCats >= 60);
        const QJsonObject form{{"merchant_type", "personal"}, {"mewstead_type", QStringLiteral("猫舍")},
                               {"mewstead_name", QStringLiteral("雾蓝猫舍")}, {"mewstead_short", QStringLiteral("崽崽")},
                               {"target_species", 1}, {"biz_mode", 1}, {"main_breeds", QJsonArray{}}};
        const qint64 id = await(Backend::createMerchant(QJsonDocument(form).toJson(QJsonDocument::Compact))).value("id").toInteger();
        await(Backend::switchMerchant(id));

        QCOMPARE(catTotal(), 0);
        // Every figure of the home band and the holdings counts nothing.
        for (const char *path : {"/api/admin/work/statis", "/api/admin/work/cat/statis", "/api/admin/analytics/overview"}) {
            const QJsonObject figures = await(Backend::obj(QString::fromLatin1(path)));
            QVERIFY2(!figures.isEmpty(), path);
            for (auto it = figures.begin(); it != figures.end(); ++it)
                if (it->isDouble())
                    QVERIFY2(it->toDouble() == 0, qPrintable(QString::fromLatin1(path) + u' ' + it.key()));
        }
        QVERIFY(standin::customerRows(state).isEmpty());
        QVERIFY(standin::shopOrders(state).isEmpty());
        for (const char *table : {"accounting_records", "reminders", "records", "plans"})
            QVERIFY2(standin::table(state, QString::fromLatin1(table)).isEmpty(), table);
        const QJsonObject bind = await(Backend::obj(QStringLiteral("/api/admin/weixin/mini/bind-status")));
        QCOMPARE(bind.value("bound").toBool(), false);
        QVERIFY(await(Backend::obj(QStringLiteral("/api/admin/weixin/mini"))).value("authorizer_appid").toString().isEmpty());
        QVERIFY(await(Backend::obj(QStringLiteral("/api/admin/weixin/mini/tester"))).value("memebers").toArray().isEmpty());

        // Its own record stays its own.
        await(Backend::post(QStringLiteral("/api/admin/accounting/records"),
                            QJsonObject{{"type", 0}, {"category_id", 1}, {"amount", "12.00"}, {"note", QStringLiteral("雾蓝的猫粮")},
                                        {"record_date", CalendarDate::beijingMs(CalendarDate::beijingToday())}}));
        const auto notes = [&state] {
            QStringList out;
            for (const QJsonValue &v : standin::table(state, QStringLiteral("accounting_records")))
                out << v.toObject().value("note").toString();
            return out;
        };
        QCOMPARE(notes(), QStringList{QStringLiteral("雾蓝的猫粮")});

        await(Backend::switchMerchant(demo));
        QCOMPARE(catTotal(), demoCats);
        QVERIFY(!notes().contains(QStringLiteral("雾蓝的猫粮")));
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/weixin/mini/bind-status"))).value("bound").toBool(), true);

        // Kept in the world's file: read again at the next start, the created merchant's world is there.
        standin::saveWorld(state);
        standin::State again = standin::seed();
        again.dataDir = data.path();
        QVERIFY(standin::loadWorld(again));
        QCOMPARE(standin::table(again, QStringLiteral("cats")).size(), demoCats);
        standin::enterMerchantWorld(again, demo, id);
        QCOMPARE(standin::table(again, QStringLiteral("cats")).size(), 0);
        QCOMPARE(standin::table(again, QStringLiteral("accounting_records")).size(), 1);
    }

    // The customers' lists come as their readers take them (the rows at the top level): the
    // world's customers, levels, point entries and goods are listed, and a level made is listed too.
    void customerListsAreRead()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto rows = [](const QString &path, const QJsonObject &query = {}) {
            return await(Backend::list(path, query));
        };
        QCOMPARE(rows(QStringLiteral("/api/admin/users"), {{"page_num", 0}, {"page_size", 30}}).size(), 14);
        QCOMPARE(rows(QStringLiteral("/api/admin/users"), {{"id", "201"}, {"page_num", 0}, {"page_size", 1}}).size(), 1);
        QCOMPARE(rows(QStringLiteral("/api/admin/point/logs"), {{"page", 1}, {"size", 50}}).size(), 20);
        QVERIFY(!rows(QStringLiteral("/api/admin/point/products")).isEmpty());
        const QList<QJsonObject> levels = rows(QStringLiteral("/api/admin/membership/levels"));
        QCOMPARE(levels.size(), 2);
        await(Backend::post(QStringLiteral("/api/admin/membership/levels"), QJsonObject{{"name", QStringLiteral("钻石会员")}}));
        const QList<QJsonObject> after = rows(QStringLiteral("/api/admin/membership/levels"));
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.last().value("name").toString(), QStringLiteral("钻石会员"));
    }

    // The content ledger answers every reader at once: the multi-cat picker shows each gap as its
    // words ("零内容", with the week's views) on a suggestion with a cover, the home counts the gaps.
    void contentLedgerSpeaksToItsReaders()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonObject answer = await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger")));
        const QJsonArray list = answer.value("list").toArray();
        QVERIFY(!list.isEmpty());
        int gaps = 0;
        const QRegularExpression code(QStringLiteral("^[a-z_]+$"));
        for (const QJsonValue &v : list) {
            const QJsonObject ledger = v.toObject().value("ledger").toObject();
            if (!ledger.contains("gap"))
                continue;
            ++gaps;
            const QString gap = ledger.value("gap").toString();
            QVERIFY2(!gap.isEmpty() && !code.match(gap).hasMatch(), qPrintable(gap));
            QVERIFY(ledger.value("pv_7d").isDouble());
            QVERIFY(v.toObject().value("cat_id").isDouble());
        }
        QVERIFY(gaps > 0);
        QCOMPARE(answer.value("gap_count").toInt(), gaps);
    }

    // Unbinding a customer's only pet ends their being a parent: the record no longer says so
    // by pets nor by tag, while a parent with a pet left stays one.
    void unbindingTheLastPetEndsTheParent()
    {
        SignedInWorld world;
        const auto customer = [](qint64 id) {
            return await(Backend::list(QStringLiteral("/api/admin/users"), QJsonObject{{"id", QString::number(id)}, {"page_num", 0}, {"page_size", 1}}))
                .value(0);
        };
        const auto unbind = [](qint64 user, qint64 cat) {
            await(Backend::del(QStringLiteral("/api/admin/users/unbind/cat"), QJsonObject{{"user_id", user}, {"cat_id", cat}}));
        };
        // 202 has one pet, 201 two.
        for (const qint64 id : {qint64(202), qint64(201)}) {
            const QJsonObject before = customer(id);
            const QJsonArray pets = before.value("cats").toArray();
            QCOMPARE(pets.size(), id == 201 ? 2 : 1);
            QVERIFY(before.value("tags").toArray().contains(QStringLiteral("parent")));
            unbind(id, pets.first().toObject().value("id").toInteger());
            const QJsonObject after = customer(id);
            QCOMPARE(after.value("cats").toArray().size(), pets.size() - 1);
            QCOMPARE(after.value("tags").toArray().contains(QStringLiteral("parent")), pets.size() > 1);
        }
    }

    // The record form's parent hint follows the customer area: a cat is parent-bound while a
    // customer holds it, whatever its category.
    void aBoundPetIsParentBound()
    {
        SignedInWorld world;
        const auto bound = [](qint64 cat) {
            const QJsonObject a = await(Backend::obj(QStringLiteral("/api/admin/cats/parent-bound"), QJsonObject{{"cat_ids", QString::number(cat)}}));
            return a.value("bound_cat_ids").toArray().contains(cat);
        };
        const qint64 cat = 1001; // a founder of the cattery, no customer's
        QVERIFY(standin::catById(world.state, cat)->value("category").toInt() != 5);
        QVERIFY(!bound(cat));
        await(Backend::post(QStringLiteral("/api/admin/users/bind/cat"), QJsonObject{{"user_id", 202}, {"cat_id", cat}}));
        QVERIFY(bound(cat));
        await(Backend::del(QStringLiteral("/api/admin/users/unbind/cat"), QJsonObject{{"user_id", 202}, {"cat_id", cat}}));
        QVERIFY(!bound(cat));
    }

    // The seeded orders are records a shop could hold: paid before shipped, nothing shipped or
    // finished after it was cancelled, refunded money only where a refund went through (a full one
    // for a paid order cancelled), each refund state told by an after-sale case of the order, a
    // failed one with its reason. The goods' sales and the analytics' refunds are counted from them.
    void shopOrdersAreConsistent()
    {
        SignedInWorld world;
        const QList<QJsonObject> orders = await(Backend::list(QStringLiteral("/api/admin/orders"), QJsonObject{{"page_num", 0}, {"page_size", 300}}));
        QCOMPARE(orders.size(), 12);
        double refunded = 0;
        QSet<qint64> refundStates;
        for (const QJsonObject &row : orders) {
            const QString id = QString::number(row.value("id").toInteger());
            QJsonObject o = shop::flattenOrderDetail(await(Backend::obj(QStringLiteral("/api/admin/orders/") + id)));
            const QString no = o.value("order_no").toString();
            const int status = o.value("status").toInt();
            const int refund = o.value("refund_status").toInt();
            const bool paid = o.value("pay_status").toInt() == 1;
            QCOMPARE(paid, o.contains("paid_at"));
            if (status >= 1 && status <= 3)
                QVERIFY2(paid, qPrintable(no));
            if (status == 0)
                QVERIFY2(!paid, qPrintable(no));
            // The timeline runs forward, and ends where the order ended.
            QString last = o.value("created_at").toString();
            for (const char *key : {"paid_at", "shipped_at", "picked_at", "completed_at", "cancelled_at"}) {
                const QString at = o.value(QLatin1String(key)).toString();
                if (at.isEmpty())
                    continue;
                QVERIFY2(at >= last, qPrintable(no + u' ' + QLatin1String(key) + u' ' + at + QStringLiteral(" before ") + last));
                last = at;
            }
            if (status == 4)
                for (const char *key : {"shipped_at", "picked_at", "completed_at"})
                    QVERIFY2(!o.contains(QLatin1String(key)), qPrintable(no + u' ' + QLatin1String(key)));
            const qint64 paidFen = shop::orderPaidFen(o).value_or(-1);
            const qint64 backFen = shop::orderRefundedFen(o).value_or(-1);
            refunded += backFen / 100.0;
            QVERIFY2(backFen >= 0 && backFen <= paidFen, qPrintable(no));
            QCOMPARE(backFen > 0, refund == 2);
            if (refund == 2 && status == 4)
                QVERIFY2(backFen == paidFen, qPrintable(no + QStringLiteral(": a cancelled order's refund is the whole payment")));
            // The detail's after-sale cards, read as the detail reads them.
            const QList<QJsonObject> cases = await(Backend::list(
                QStringLiteral("/api/admin/aftersales"), QJsonObject{{"order_id", id}, {"keyword", no}, {"page_num", 1}, {"page_size", 20}}));
            QJsonArray listed;
            for (const QJsonObject &c : shop::aftersalesOfOrder(cases, id))
                listed.append(c);
            o.insert("aftersales", listed);
            const QList<shop::RefundRecord> records = shop::refundRecordsOf(o);
            if (!refund) {
                QVERIFY2(records.isEmpty(), qPrintable(no));
                continue;
            }
            refundStates.insert(refund);
            QVERIFY2(records.size() == 1, qPrintable(no + QStringLiteral(": no after-sale case tells its refund")));
            const shop::RefundRecord &r = records.first();
            if (refund == 1)
                QVERIFY2(r.open(), qPrintable(no));
            if (refund == 2) {
                QCOMPARE(r.status, qint64(3));
                QCOMPARE(qint64(std::llround(r.amount * 100)), backFen);
            }
            if (refund == 3) {
                QCOMPARE(r.status, qint64(4));
                QVERIFY2(!r.failReason.isEmpty(), qPrintable(no + QStringLiteral(": a failed refund says why")));
            }
        }
        QCOMPARE(refundStates, (QSet<qint64>{1, 2, 3}));
        QCOMPARE(finance::ecommerceFigures(orders).refunds, refunded);

        // 销量 of the goods view is the 售出 the goods ranking gives the same goods.
        QHash<QString, qint64> sold;
        for (const finance::GoodsEntry &e : finance::goodsRanking(orders))
            sold.insert(e.name, e.quantity.value_or(-1));
        QVERIFY(!sold.isEmpty());
        for (const QJsonObject &g : await(Backend::list(QStringLiteral("/api/admin/goods"), QJsonObject{{"page_num", 1}, {"page_size", 100}})))
            QVERIFY2(g.value("sales_count").toInteger() == sold.value(g.value("name").toString()),
                     qPrintable(g.value("name").toString() + QStringLiteral(" sold ") + QString::number(g.value("sales_count").toInteger())));
    }

    // One merchant, one list of breeds: the cats' breeds, the merchant's main breeds and the
    // splash all name the world's merchant and the dictionary's breeds; a breed added is listed.
    void oneMerchantOneListOfBreeds()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto names = [] {
            QStringList out;
            for (const QJsonObject &v : await(Backend::list(QStringLiteral("/api/admin/cat/varieties"))))
                out << v.value("name").toString();
            return out;
        };
        const QStringList breeds = names();
        for (const QJsonValue &cat : standin::table(state, QStringLiteral("cats")))
            QVERIFY2(breeds.contains(cat.toObject().value("variety").toString()),
                     qPrintable(cat.toObject().value("variety").toString()));
        QList<qint64> standardIds;
        for (const QJsonObject &s : await(Backend::list(QStringLiteral("/api/admin/genetic/breed-standards")))) {
            QVERIFY2(breeds.contains(s.value("standard_name_zh").toString()), qPrintable(s.value("standard_name_zh").toString()));
            standardIds << s.value("id").toInteger();
        }
        QVERIFY(breeds.contains(QStringLiteral("缅因猫")));
        // Each breed of the dictionary is filed under its coat, as the form's picker groups them.
        for (const QJsonObject &v : await(Backend::list(QStringLiteral("/api/admin/cat/varieties"))))
            QVERIFY2(QStringList({QStringLiteral("短毛"), QStringLiteral("长毛")}).contains(v.value("group_name").toString()),
                     qPrintable(v.value("name").toString()));
        const QJsonObject merchant = await(Backend::obj(QStringLiteral("/api/admin/merchant")));
        const QJsonArray main = merchant.value("main_breeds").toArray();
        // The profile's pictures are there to see (logo, WeChat QR code, background).
        for (const char *key : {"mewstead_avatar", "wechat_qrcode", "background_image"})
            QVERIFY2(merchant.value(QLatin1String(key)).toString().startsWith(QLatin1String("http")), key);
        QVERIFY(!main.isEmpty());
        for (const QJsonValue &id : main)
            QVERIFY(standardIds.contains(id.toInteger()));
        const QJsonObject splash = await(Backend::obj(QStringLiteral("/api/admin/merchant/theme/intro-splash")));
        QCOMPARE(splash.value("brand_cn").toString(), merchant.value("mewstead_name").toString());
        QVERIFY(splash.value("location").toString().contains(merchant.value("city").toString()));
        await(Backend::post(QStringLiteral("/api/admin/cat/varieties/add"), QJsonObject{{"name", QStringLiteral("斯芬克斯")}}));
        QVERIFY(names().contains(QStringLiteral("斯芬克斯")));
    }

    // A brief written from a topic about one breed is for a cat of that breed, by its name;
    // a topic of no breed takes a cat of the register.
    void topicBriefsMatchTheTopicsBreed()
    {
        SignedInWorld w;
        QHash<QString, QString> varietyOf;
        for (const QJsonValue &cat : standin::table(w.state, QStringLiteral("cats")))
            varietyOf.insert(cat.toObject().value("name").toString(), cat.toObject().value("variety").toString());
        const QList<std::pair<int, QString>> topics{{502, QStringLiteral("英国短毛猫")}, {504, QStringLiteral("布偶猫")}, {501, QString()}};
        for (const auto &[id, variety] : topics) {
            const QJsonObject body{{"hot_topic_id", id}};
            const QJsonObject brief =
                await(Backend::post(QStringLiteral("/api/agent/content/topic-brief"), body)).value("brief").toObject();
            const QString name = brief.value("title").toString().section(QStringLiteral("版:"), 0, 0);
            QVERIFY2(varietyOf.contains(name), qPrintable(brief.value("title").toString()));
            if (!variety.isEmpty())
                QVERIFY2(varietyOf.value(name) == variety, qPrintable(brief.value("title").toString() + u' ' + varietyOf.value(name)));
        }
    }

    // The program's own writes join the operations log, newest first, under the signed-in
    // user; a read, a write to a path the stand-in does not serve and the usage events stay out.
    void programWritesAreLogged()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const auto log = [] {
            return await(Backend::list(QStringLiteral("/api/admin/operation/logs"),
                                       QJsonObject{{"page_num", 0}, {"page_size", 50}}));
        };
        const QList<QJsonObject> seeded = log();
        QVERIFY(!seeded.isEmpty());
        const qint64 id = createdId(await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                                        QJsonObject{{"name", QStringLiteral("小汤圆")}, {"sex", 2}})));
        const QString sale = QStringLiteral("/api/admin/cats/update/%1/category/sale").arg(id);
        await(Backend::put(sale, QJsonObject{{"sold_price", "4200.00"}}));
        (void)await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(id)));
        bool refused = false;
        try {
            await(Backend::post(QStringLiteral("/api/admin/nowhere/add"), QJsonObject{}));
        } catch (...) {
            refused = true;
        }
        QVERIFY(refused);
        // The program's own usage events are no merchant's action.
        await(Backend::post(QStringLiteral("/api/admin/feature-events/batch"), QJsonObject{{"events", QJsonArray{}}}));

        const QList<QJsonObject> now = log();
        QCOMPARE(now.size(), seeded.size() + 2);
        QCOMPARE(now.mid(2), seeded);
        QCOMPARE(now[0].value("method").toString(), QStringLiteral("PUT"));
        QCOMPARE(now[0].value("path").toString(), sale);
        QCOMPARE(OpsLogView::descriptionOf(now[0]), QStringLiteral("标记售出"));
        QCOMPARE(OpsLogView::descriptionOf(now[1]), QStringLiteral("新增宠物档案"));
        QCOMPARE(OpsLogView::authorOf(now[1], state.user.value("id").toInteger()), QStringLiteral("我"));
        QVERIFY(now[0].value("created_at").toInteger() >= now[1].value("created_at").toInteger());
        QVERIFY(now[0].value("created_at").toInteger() > seeded.first().value("created_at").toInteger());
        // The log's filters find them as they find the seeded entries.
        const QList<QJsonObject> puts = await(Backend::list(QStringLiteral("/api/admin/operation/logs"),
                                                            QJsonObject{{"page_num", 0}, {"page_size", 50},
                                                                        {"method", "PUT"}, {"q", "/category/sale"}}));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first(), now[0]);
    }

    // The world in its data folder: what was written is there after a restart on
    // another port (its addresses follow), and a fresh start brings back the seed.
    void keptAcrossRestarts()
    {
        QTemporaryDir data;
        qint64 id = 0;
        {
            BackendFixture f;
            standin::State state = standin::seed();
            state.dataDir = data.path();
            standin::installRoutes(f.server, state);
            StorageService::setToken(state.token);
            id = createdId(await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                               QJsonObject{{"name", QStringLiteral("留下来")}, {"sex", 1}})));
            await(Backend::post(QStringLiteral("/api/admin/treatment-rooms"), QJsonObject{{"name", QStringLiteral("3 号房")}}));
        }
        QVERIFY(QFile::exists(data.filePath(QStringLiteral("world.json"))));
        {
            BackendFixture f;
            standin::State state = standin::seed();
            state.dataDir = data.path();
            state.base = f.server.baseUrl();
            QVERIFY(standin::loadWorld(state));
            standin::installRoutes(f.server, state);
            StorageService::setToken(state.token);
            const QJsonObject cat = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(id)));
            QCOMPARE(cat.value("name"), QJsonValue(QStringLiteral("留下来")));
            QVERIFY(cat.value("thumb").toString().startsWith(f.server.baseUrl() + u'/'));
            const QJsonObject rooms = await(Backend::obj(QStringLiteral("/api/admin/treatment-rooms")));
            QVERIFY(QJsonDocument(rooms).toJson().contains(QStringLiteral("3 号房").toUtf8()));
        }
        {
            // --fresh: the file is gone before the world is read.
            QFile::remove(data.filePath(QStringLiteral("world.json")));
            standin::State state = standin::seed();
            state.dataDir = data.path();
            QVERIFY(!standin::loadWorld(state));
            LoopbackServer server;
            standin::installRoutes(server, state);
            QVERIFY(!standin::catById(state, id) || standin::catById(state, id)->value("name") != QStringLiteral("留下来"));
        }
    }

    // The demo cat has finished growth videos to show; one made now is deleted at
    // its content path (not by the content area's prefix route), its task then
    // reads as gone, and a second delete is refused. The album keeps its id.
    void growthVideoDeleted()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        GrowthVideoApiService &api = *Backend::growth();

        const QList<GrowthProject> seeded = await(api.listForCat(1001));
        QCOMPARE(seeded.size(), 2);
        for (const GrowthProject &p : seeded) {
            QCOMPARE(p.status, QStringLiteral("done"));
            QVERIFY(p.hasVideo());
            QVERIFY(p.createdAt.has_value());
            QCOMPARE(send(f.server.port(), "GET", QUrl(*p.url).path().toUtf8(), {{"Host", hostOf(f.server)}}).status, 200);
        }
        const qint64 album = await(api.addToAlbum(seeded.first().id));
        QVERIFY(album > 0);
        QCOMPARE(await(api.project(seeded.first().id)).albumVideoId, std::optional<qint64>(album));

        const GrowthDraft draft = await(api.draft(1001));
        const GrowthGenerateResult made = await(api.generate(1001, draft.config));
        QVERIFY(made.ok && made.task && made.projectId);
        await(api.deleteProject(*made.projectId));
        QCOMPARE(f.server.count("DELETE", QStringLiteral("/api/admin/content/projects/%1").arg(*made.projectId)), 1);
        QVERIFY_THROWS_EXCEPTION(TransportError, await(api.project(*made.projectId)));
        const std::optional<GrowthTask> polled = await(api.task(QString::number(made.task->id)));
        QVERIFY(polled && polled->isGone());
        QVERIFY_THROWS_EXCEPTION(TransportError, await(api.deleteProject(*made.projectId)));
        // A seeded one goes the same way; the other stays listed.
        await(api.deleteProject(seeded.last().id));
        QCOMPARE(await(api.listForCat(1001)).size(), 1);
        QVERIFY(state.unserved.isEmpty());
    }

    // A finished growth video as its card uses it: "加入视频集" puts the film in the cat's 视频集
    // (once); its two covers are pictures in their own frames; the files the ticket hands out
    // bear the names the export dialog shows as its example.
    void growthVideoCardWrites()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        GrowthVideoApiService &api = *Backend::growth();
        const GrowthProject p = await(api.listForCat(1001)).first();
        const auto albumUrls = [] {
            const QJsonObject cat = await(Backend::obj(QStringLiteral("/api/admin/cats/detail/1001")));
            QStringList urls;
            for (const QJsonValue &v : QJsonDocument::fromJson(cat.value("videos").toString().toUtf8()).array())
                urls.append(v.toObject().value("url").toString());
            return urls;
        };
        const QStringList before = albumUrls();
        QVERIFY(!before.contains(*p.url));
        const qint64 video = await(api.addToAlbum(p.id));
        QVERIFY(video > 0);
        QCOMPARE(albumUrls(), QStringList(before) << *p.url);
        QCOMPARE(await(api.addToAlbum(p.id)), video);
        QCOMPARE(albumUrls().size(), before.size() + 1);

        const auto sizeOf = [&f](const QString &url) {
            QImage image;
            image.loadFromData(send(f.server.port(), "GET", QUrl(url).path().toUtf8(), {{"Host", hostOf(f.server)}}).body);
            return image.size();
        };
        QCOMPARE(sizeOf(*p.coverUrl), QSize(540, 960));
        QCOMPARE(sizeOf(*p.coverXhsUrl), QSize(720, 960));

        const QString catName = standin::catName(state, 1001);
        const QList<MediaWallItem> items = gvExportItems(p, true);
        const QStringList keys{items.at(0).key, items.at(1).key, items.at(2).key};
        const MediaTicketResult ticket = await(Backend::media()->createTicket({1001}, keys, QStringLiteral("raw")));
        QCOMPARE(ticket.items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString shown = mediaexport::exportFileName(items.at(i), catName, true);
            QCOMPARE(ticket.items.at(i).name, shown);
            QVERIFY2(shown.startsWith(catName + u'_'), qPrintable(shown));
        }
    }

    // A draft proposes each segment's caption the merchant did not write, by the caption source:
    // the care record behind the material ("record"), its day and weight ("auto"); written ones stay.
    void aDraftProposesTheCaptionsOfItsSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("record") << QStringLiteral("record");
        QTest::newRow("auto") << QStringLiteral("auto");
    }
    void aDraftProposesTheCaptionsOfItsSource()
    {
        QFETCH(QString, source);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        QJsonObject noted, other;
        for (const QJsonValue &v : standin::wallItems(state, 1001)) {
            const QJsonObject item = v.toObject();
            if (noted.isEmpty() && !item.value("record").toObject().value("note").toString().isEmpty())
                noted = item;
            else if (other.isEmpty())
                other = item;
        }
        QVERIFY(!noted.isEmpty() && !other.isEmpty());
        GrowthConfig config;
        config.captionSource = source;
        GrowthSegCfg blank, written;
        blank.key = noted.value("key").toString();
        written.key = other.value("key").toString();
        written.caption.text = QStringLiteral("我写的");
        written.caption.edited = true;
        config.segments = {blank, written};
        GrowthVideoApiService::DraftArgs args;
        args.config = config;
        const GrowthDraft draft = await(Backend::growth()->draft(1001, args));
        QCOMPARE(draft.config.segments.size(), 2);
        const QString proposed = draft.config.segments.at(0).caption.text.value_or(QString());
        if (source == u"record")
            QCOMPARE(proposed, noted.value("record").toObject().value("note").toString().trimmed());
        else
            QVERIFY2(proposed.startsWith(QString::number(noted.value("day_no").toInteger()) + u'天'), qPrintable(proposed));
        QCOMPARE(draft.config.segments.at(1).caption.text, QStringLiteral("我写的"));
    }

    // One line of an AI caption run is worded anew on each ask, a new wording every time, five
    // times; then the service says it has been reworded enough. Without a run there is nothing to
    // reword, and each run of the whole film starts afresh.
    void aCaptionLineIsWordedAnewFiveTimes()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        GrowthVideoApiService &api = *Backend::growth();
        GrowthConfig config;
        GrowthSegCfg seg;
        seg.key = QStringLiteral("k1");
        config.segments = {seg};
        const QString owner = QStringLiteral("owner");
        GrowthVideoApiService::CaptionArgs line;
        line.onlyKey = QStringLiteral("k1");
        QCOMPARE(await(api.aiCaptions(1001, config, std::nullopt, owner, line)).code, QStringLiteral("NEED_FULL"));
        line.session = await(api.aiCaptions(1001, config, std::nullopt, owner)).session;
        QVERIFY(line.session);
        QStringList wordings;
        for (int i = 0; i < 5; ++i) {
            const GrowthAiResult again = await(api.aiCaptions(1001, config, std::nullopt, owner, line));
            QVERIFY(again.ok && again.text);
            QVERIFY2(!wordings.contains(*again.text), qPrintable(*again.text));
            wordings.append(*again.text);
        }
        const GrowthAiResult refused = await(api.aiCaptions(1001, config, std::nullopt, owner, line));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.code, QStringLiteral("REROLL_LIMIT"));
        line.session = await(api.aiCaptions(1001, config, std::nullopt, owner)).session;
        QVERIFY(await(api.aiCaptions(1001, config, std::nullopt, owner, line)).ok);
    }

    // A download ticket for a growth video's keys hands out the project's own film and covers
    // (the save and the export of its result card fetch through it), and a gone one is missing.
    // A backup names each cat by the number its dossier shows.
    void theBackupNumbersCatsAsTheDossierDoes()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        QJsonObject cat;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
            if (v.toObject().value("id").toInteger() == 1053)
                cat = v.toObject();
        QCOMPARE(cat.value("cat_no").toString(), QStringLiteral("NY-053"));
        const QList<QJsonObject> tasks = await(Backend::list(QStringLiteral("/api/admin/export/tasks")));
        QVERIFY(!tasks.isEmpty());
        const QUrl file(tasks.first().value("file_path").toString());
        const RawAnswer book = send(f.server.port(), "GET", file.path(QUrl::FullyEncoded).toUtf8(), {{"Host", hostOf(f.server)}});
        QCOMPARE(book.status, 200);
        // The sheets are stored uncompressed: the row is there as written.
        const QByteArray row = "<row><c t=\"inlineStr\"><is><t>NY-053</t></is></c><c t=\"inlineStr\"><is><t>" +
                               cat.value("name").toString().toUtf8() + "</t>";
        QVERIFY2(book.body.contains(row), book.body.left(600).constData());
    }

    void growthVideoTicketHandsOutItsFiles()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QList<GrowthProject> projects = await(Backend::growth()->listForCat(1001));
        QVERIFY(!projects.isEmpty());
        const GrowthProject p = projects.first();
        QVERIFY(p.hasVideo() && p.coverXhsUrl);
        const QString id = QString::number(p.id);
        const QStringList keys{QStringLiteral("gv:") + id, QStringLiteral("gvc:") + id, QStringLiteral("gvx:") + id,
                               QStringLiteral("gv:999999")};
        const MediaTicketResult ticket = await(Backend::media()->createTicket({1001}, keys, QStringLiteral("raw")));
        QVERIFY(ticket.ok);
        QCOMPARE(ticket.items.size(), 3);
        QCOMPARE(ticket.items.at(0).kind, QStringLiteral("video"));
        QCOMPARE(ticket.items.at(0).url, *p.url);
        QCOMPARE(ticket.items.at(1).url, *p.coverUrl);
        QCOMPARE(ticket.items.at(2).url, *p.coverXhsUrl);
        QCOMPARE(ticket.missing, QStringList{QStringLiteral("gv:999999")});
        const RawAnswer film = send(f.server.port(), "GET", QUrl(ticket.items.at(0).url).path().toUtf8(), {{"Host", hostOf(f.server)}});
        QCOMPARE(film.status, 200);
        QCOMPARE(film.contentType, QByteArray("video/x-msvideo"));
        QVERIFY(ticket.items.at(0).name.endsWith(QStringLiteral(".avi")));
    }

    // What the account, assistant and growth-video areas keep is the world's: a
    // changed password, a restored account, a chat and a saved draft are there
    // after a restart, and a second world beside the first has none of them.
    void areaRecordsKeptWithTheWorld()
    {
        QTemporaryDir data;
        qint64 session = 0;
        qint64 draft = 0;
        {
            BackendFixture f;
            standin::State state = standin::seed();
            state.dataDir = data.path();
            standin::installRoutes(f.server, state);
            StorageService::setToken(state.token);
            QVERIFY(signsIn(f.server, "13800000000", "mewstead123"));
            await(Backend::put(QStringLiteral("/api/admin/update/password"), QJsonObject{{"password", "newpass88"}}));
            QVERIFY(!signsIn(f.server, "13800000000", "mewstead123"));
            QVERIFY(signsIn(f.server, "13800000000", "newpass88"));
            await(Backend::post(QStringLiteral("/api/admin/account/recover"),
                                QJsonObject{{"phone", "13900000000"}, {"new_password", "back4good"}}));
            session = await(Backend::post(QStringLiteral("/api/agent/session"), QJsonObject{{"title", QStringLiteral("配种问题")}}))
                          .value("id").toInteger();
            QVERIFY(session > 0);
            startChat(f.server, state.token, QString::number(session), QStringLiteral("你好"));
            draft = await(Backend::put(QStringLiteral("/api/admin/cats/1001/growth-video/v2/draft"),
                                       QJsonObject{{"doc", QJsonObject{{"title", QStringLiteral("墨砚的一年")}}}}))
                        .value("data").toObject().value("draft_id").toInteger();
            QVERIFY(draft > 0);

            // Another world in the same process starts from the seed.
            LoopbackServer other;
            standin::State second = standin::seed();
            standin::installRoutes(other, second);
            QVERIFY(signsIn(other, "13800000000", "mewstead123"));
            QVERIFY(!signsIn(other, "13800000000", "newpass88"));
            QVERIFY(!signsIn(other, "13900000000", "back4good"));
            const QList<QPair<QByteArray, QByteArray>> signedIn{{"Host", hostOf(other)}, {"Authorization", second.token.toUtf8()}};
            QCOMPARE(QJsonDocument::fromJson(send(other.port(), "GET", "/api/agent/sessions", signedIn).body).array().size(), 0);
            const QJsonObject drafts = QJsonDocument::fromJson(send(other.port(), "GET", "/api/admin/growth-video/v2/drafts", signedIn).body).object();
            // Only the seeded draft of the demo cat.
            const QJsonArray seededDrafts = drafts.value("data").toObject().value("items").toArray();
            QCOMPARE(seededDrafts.size(), 1);
            QCOMPARE(seededDrafts.first().toObject().value("cat_id").toInteger(), 1001);
        }
        BackendFixture f;
        standin::State state = standin::seed();
        state.dataDir = data.path();
        state.base = f.server.baseUrl();
        QVERIFY(standin::loadWorld(state));
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        QVERIFY(signsIn(f.server, "13800000000", "newpass88"));
        QVERIFY(!signsIn(f.server, "13800000000", "mewstead123"));
        QVERIFY(signsIn(f.server, "13900000000", "back4good"));
        const QList<QJsonObject> sessions = await(Backend::list(QStringLiteral("/api/agent/sessions")));
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.first().value("title").toString(), QStringLiteral("配种问题"));
        const QList<QJsonObject> messages = await(Backend::list(QStringLiteral("/api/agent/session/%1/messages").arg(session)));
        QVERIFY(messages.size() >= 2);
        QCOMPARE(messages.first().value("content").toString(), QStringLiteral("你好"));
        const QJsonObject kept = await(Backend::obj(QStringLiteral("/api/admin/growth-video/v2/drafts/%1").arg(draft)));
        QCOMPARE(kept.value("doc").toObject().value("title").toString(), QStringLiteral("墨砚的一年"));
        // New records take new ids after the restart.
        QVERIFY(await(Backend::post(QStringLiteral("/api/agent/session"), QJsonObject{{"title", "x"}})).value("id").toInteger() > session);
    }

    // 健康 → 提醒 → 新建待办 with two cats and a member: the card shows both and "改指派", the edit
    // starts from them, and a third cat added there is saved too.
    void aNewToDoKeepsItsCatsAndMember()
    {
        World w;
        Page page;
        QList<QJsonObject> picked{standin::catBrief(w.state, 1001), standin::catBrief(w.state, 1006)};
        CareServices::instance().pickCats = [&picked](QWidget *, QString, QList<QJsonObject>)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> { co_return std::optional<QList<QJsonObject>>(picked); };
        auto *view = new ReminderView(&page.w);
        view->setGeometry(0, 0, 1100, 900);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));

        auto showing = ReminderFormDialog::show(view, {});
        QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
        ReminderFormDialog *form = page.inRoute<ReminderFormDialog>();
        await(form->pickPets());
        QTRY_COMPARE(form->members().size(), 2);
        form->chooseAssignee(QStringLiteral("阿梅 · #2"));
        await(form->submit());
        QVERIFY(await(std::move(showing)));
        QCOMPARE(w.f.server.count(QStringLiteral("/api/admin/common/event/add")), 1);
        const qint64 id = standin::table(w.state, QStringLiteral("reminders")).last().toObject().value("id").toInteger();
        QVERIFY(id > 0);
        const std::optional<QJsonObject> saved = w.todo(id);
        QVERIFY(saved);
        QCOMPARE(catIdsOf(*saved), (QList<qint64>{1001, 1006}));
        QCOMPARE(saved->value("assignee_id").toInteger(), 2);

        // The list the view loads again shows the cats and the member.
        QWidget *card = nullptr;
        QTRY_VERIFY((card = view->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id))));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("reminder-cat-1001")));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("reminder-cat-1006")));
        QVERIFY(textsIn(card->findChild<QWidget *>(QStringLiteral("reminder-assign"))).contains(QStringLiteral("改指派")));
        QVERIFY(card->grab().save(screenshotDir(QStringLiteral("home")) + QStringLiteral("/todo-with-cats.png")));

        // The edit starts from them; a third cat added there is kept.
        auto editing = ReminderFormDialog::show(view, {}, *saved);
        QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
        form = page.inRoute<ReminderFormDialog>();
        QCOMPARE(form->cats().size(), 2);
        QCOMPARE(form->assigneeId(), 2);
        picked << standin::catBrief(w.state, 1002);
        await(form->pickPets());
        await(form->submit());
        QVERIFY(await(std::move(editing)));
        QCOMPARE(catIdsOf(*w.todo(id)), (QList<qint64>{1001, 1006, 1002}));
        QCOMPARE(w.todo(id)->value("assignee_id").toInteger(), 2);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id))
                        ->findChild<QWidget *>(QStringLiteral("reminder-cat-1002")));
    }

    // 产期提醒 on a plan: a to-do of the dam on the day asked, in the to-do list and the calendar
    // already open; setting it again moves the same to-do.
    void aDueDateReminderIsAToDo()
    {
        World w;
        Page page;
        qint64 planId = 0, dam = 0;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("plans")))
            if (v.toObject().value("status").toInt() == 1) {
                planId = v.toObject().value("id").toInteger();
                dam = v.toObject().value("mother_id").toInteger();
                break;
            }
        QVERIFY(planId && dam);
        auto *todos = new ReminderView(&page.w);
        todos->setGeometry(0, 0, 1100, 900);
        todos->show();
        QTRY_VERIFY(todos->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        auto *calendar = new CalendarView(&page.w);
        calendar->setGeometry(0, 0, 1100, 900);
        const QDate day = QDate::currentDate().addDays(3);
        calendar->select(day.toString(QStringLiteral("yyyy-MM-dd")));
        calendar->show();
        QTRY_VERIFY(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())->value());
        const int before = int(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())
                                   ->value()->value("events").toArray().size());

        auto *detail = new BreedingPlanDetail(QString::number(planId), true, true, &page.w);
        detail->setGeometry(0, 0, 1100, 900);
        detail->show();
        QTRY_VERIFY(detail->record());
        for (int round = 0; round < 2; ++round) {
            (void)detail->setReminder();
            QTRY_VERIFY(page.inRoute<FormSheetView>());
            FormSheetView *sheet = page.inRoute<FormSheetView>();
            sheet->pickDate(QStringLiteral("reminder_date"), day);
            sheet->submit();
            QTRY_VERIFY(!page.inRoute<FormSheetView>());
        }
        QList<QJsonObject> made;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders")))
            if (v.toObject().value("extra").toObject().value("plan_id").toInteger() == planId)
                made << v.toObject();
        QCOMPARE(made.size(), 1);
        const qint64 id = made.first().value("id").toInteger();
        QCOMPARE(made.first().value("name").toString(), QStringLiteral("产前检查"));
        QCOMPARE(catIdsOf(made.first()), (QList<qint64>{dam}));
        QCOMPARE(CalendarDate::decode(CalendarDate::normalize(made.first().value("event_time").toInteger())), day);
        QTRY_VERIFY(todos->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id)));
        QTRY_COMPARE(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())->value()->value("events").toArray().size(),
                     before + 1);
    }

    // 首页: the ✓ of a 今日待办 row with cats reads the to-do's detail and completes it, as 提醒
    // does, for a seeded to-do and one made since.
    // The home's routes in the shape their readers take: the reminder service reads a new
    // reminder's "id" from the body itself; the finance card asks for the statistics without a
    // period and shows them as this month's.
    void homeRoutesAnswerTheirReaders()
    {
        World w;
        EventReminderRequest request;
        request.eventDate = CalendarDate::beijingMs(CalendarDate::beijingToday().addDays(2), QTime(9, 0));
        request.name = QStringLiteral("复称体重");
        request.cats = {1001};
        const std::optional<qint64> id = await(EventReminderApiService(w.f.client.get()).createEventReminder(request));
        QVERIFY(id);
        QVERIFY(w.todo(*id));
        QCOMPARE(w.todo(*id)->value("name").toString(), request.name);

        const QDate today = CalendarDate::beijingToday();
        const QDate first(today.year(), today.month(), 1);
        const bool older = std::any_of(standin::table(w.state, QStringLiteral("accounting_records")).begin(),
                                       standin::table(w.state, QStringLiteral("accounting_records")).end(), [&](const QJsonValue &v) {
                                           return v.toObject().value("record_date").toInteger() < CalendarDate::beijingMs(first);
                                       });
        QVERIFY(older); // the whole book is not this month's
        const QString path = QStringLiteral("/api/admin/accounting/statistics");
        const QJsonObject unbounded = await(Backend::obj(path));
        const QJsonObject month = await(Backend::obj(
            path, QJsonObject{{"start_date", CalendarDate::beijingMs(first)}, {"end_date", CalendarDate::beijingMs(first.addMonths(1)) - 1}}));
        for (const char *key : {"net_income", "total_income", "total_expense"})
            QCOMPARE(unbounded.value(QLatin1String(key)).toDouble(), month.value(QLatin1String(key)).toDouble());
        QCOMPARE(unbounded.value("monthly_trend"), month.value("monthly_trend"));

        // The open to-dos: the page asked for, each with its time as the rows show it.
        const QList<TodoItem> open = await(OverviewApiService(w.f.client.get()).getTodoItems());
        QVERIFY(!open.isEmpty());
        for (const TodoItem &t : open)
            QCOMPARE(t.eventTimeStr, CalendarDate::beijingTime(t.eventTime.toMSecsSinceEpoch()).toString(QStringLiteral("MM-dd HH:mm")));
        const QJsonObject page = await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds"),
                                                    QJsonObject{{"event_status", "0"}, {"page_num", 1}, {"page_size", 1}}));
        QCOMPARE(page.value("list").toArray().size(), 1);
        QCOMPARE(page.value("list").toArray().first().toObject().value("id").toInteger(), open.at(1).id.toLongLong());
        QCOMPARE(page.value("total").toInteger(), open.size());

        // The event types carry the group the records view's list names and the icon the to-dos
        // of that type show.
        QHash<qint64, QString> icons;
        for (const QJsonObject &type : await(Backend::list(QStringLiteral("/api/admin/common/events")))) {
            QVERIFY(!type.value("group_name").toString().isEmpty());
            QVERIFY(!type.value("icon").toString().isEmpty());
            icons.insert(type.value("id").toInteger(), type.value("icon").toString());
        }
        QVERIFY(std::any_of(open.begin(), open.end(), [](const TodoItem &t) { return t.eventId > 0; }));
        for (const TodoItem &t : open)
            if (t.eventId > 0)
                QCOMPARE(t.icon, icons.value(t.eventId));
    }

    // The cat list as its readers take it: the page under "cats" beside "total" (the cat service's
    // count), and the search box's text found in a name, a number or a microchip's number.
    void catListAnswersItsReaders()
    {
        World w;
        const QString path = QStringLiteral("/api/admin/cats");
        const QJsonObject page = await(Backend::obj(path, QJsonObject{{"page_num", 0}, {"page_size", 1}}));
        QCOMPARE(page.value("cats").toArray().size(), 1);
        QCOMPARE(page.value("total").toInteger(), standin::table(w.state, QStringLiteral("cats")).size());
        const QString chip = standin::catById(w.state, 1001).value_or(QJsonObject{}).value("microchip_no").toString();
        QVERIFY(!chip.isEmpty());
        const QList<QJsonObject> found = await(Backend::list(path, QJsonObject{{"page_num", 0}, {"page_size", 30}, {"name", chip}}));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().value("id").toInteger(), 1001);

        // A cat's ledger counts its week from the world: the buyers' views of it, its wishes.
        const qint64 since = CalendarDate::beijingMs(CalendarDate::beijingToday().addDays(-6));
        QHash<qint64, qint64> views;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("visits")))
            if (v.toObject().value("at").toInteger() >= since && v.toObject().contains("cat_id"))
                views[v.toObject().value("cat_id").toInteger()] += v.toObject().value("views").toInteger();
        QVERIFY(!views.isEmpty());
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            qint64 wishes = 0;
            for (const QJsonValue &v : standin::table(w.state, QStringLiteral("wishes")))
                wishes += v.toObject().value("cat_id").toInteger() == it.key() ? 1 : 0;
            const QJsonObject stats =
                await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger/") + QString::number(it.key()))).value("stats").toObject();
            QCOMPARE(stats.value("pv_7d").toInteger(), it.value());
            QCOMPARE(stats.value("wishes").toInteger(), wishes);
        }
    }

    // The dossier names the cat's level and tags as their lists name them now: a level edit
    // (its id sent as text), every level of the list, a tag renamed in the dictionary.
    void catDetailNamesItsLevelAndTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("宠物级") << QStringLiteral("1");
        QTest::newRow("赛级") << QStringLiteral("2");
        QTest::newRow("繁育级") << QStringLiteral("3");
    }
    void catDetailNamesItsLevelAndTags()
    {
        QFETCH(QString, tag);
        World w;
        const QString detail = QStringLiteral("/api/admin/cats/detail/1001");
        await(Backend::put(QStringLiteral("/api/admin/cats/update/1001/level"), QJsonObject{{"tag", tag}}));
        QString named;
        for (const QJsonObject &level : await(Backend::list(QStringLiteral("/api/admin/cat/levels"))))
            if (QString::number(level.value("id").toInteger()) == tag)
                named = level.value("name").toString();
        const QJsonObject cat = await(Backend::obj(detail));
        QCOMPARE(cat.value("level").toString(), named);
        QCOMPARE(cat.value("tag").toInteger(), tag.toLongLong());

        await(Backend::put(QStringLiteral("/api/admin/cat/1001/tags"), QJsonObject{{"tag_ids", QJsonArray{2}}}));
        await(Backend::put(QStringLiteral("/api/admin/cat/tags/update/2"), QJsonObject{{"name", QStringLiteral("爱撒娇")}}));
        const QJsonArray tags = await(Backend::obj(detail)).value("tags").toArray();
        QCOMPARE(tags.size(), 1);
        QCOMPARE(tags.first().toObject().value("name").toString(), QStringLiteral("爱撒娇"));
    }

    // A tag the dictionary lost stays with the cats that hold it: the picker cannot show it and
    // sends it back on save, and the record keeps it; an id of no tag is not taken. The cat's own
    // tags route answers what its record holds.
    void aTagGoneFromTheDictionaryStaysWithItsCat()
    {
        World w;
        const QString detail = QStringLiteral("/api/admin/cats/detail/1001");
        const auto idsAndNames = [](const QJsonArray &tags) {
            QStringList out;
            for (const QJsonValue &v : tags)
                out << QStringLiteral("%1 %2").arg(v.toObject().value("id").toInteger()).arg(v.toObject().value("name").toString());
            return out;
        };
        QCOMPARE(await(Backend::list(QStringLiteral("/api/admin/cat/1001/tags"))).size(), 0);
        await(Backend::put(QStringLiteral("/api/admin/cat/1001/tags"), QJsonObject{{"tag_ids", QJsonArray{1, 2}}}));
        await(Backend::del(QStringLiteral("/api/admin/cat/tags/delete/1")));
        await(Backend::put(QStringLiteral("/api/admin/cat/1001/tags"), QJsonObject{{"tag_ids", QJsonArray{1, 3, 99}}}));
        const QJsonArray tags = await(Backend::obj(detail)).value("tags").toArray();
        QCOMPARE(idsAndNames(tags), (QStringList{QStringLiteral("1 亲人"), QStringLiteral("3 贪吃")}));
        QJsonArray listed;
        for (const QJsonObject &t : await(Backend::list(QStringLiteral("/api/admin/cat/1001/tags"))))
            listed.append(t);
        QCOMPARE(idsAndNames(listed), idsAndNames(tags));
    }

    // A cat deleted from the register has no album to write: its media writes are refused, not
    // answered as done.
    void aGoneCatsAlbumIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QJsonObject>("body");
        const QString url = QStringLiteral("https://example.invalid/a.jpg");
        QTest::newRow("photos") << QByteArray("POST") << QStringLiteral("photos/add") << QJsonObject{{"photos", QJsonArray{url}}};
        QTest::newRow("photo delete") << QByteArray("DELETE") << QStringLiteral("photos/delete") << QJsonObject{{"photo_url", url}};
        QTest::newRow("videos") << QByteArray("POST") << QStringLiteral("videos/add") << QJsonObject{{"video_objects_json", "[]"}};
        QTest::newRow("gene photos") << QByteArray("POST") << QStringLiteral("gene_photos/add")
                                     << QJsonObject{{"gene_photos", QJsonArray{url}}};
    }
    void aGoneCatsAlbumIsNotWritten()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, what);
        QFETCH(QJsonObject, body);
        World w;
        const qint64 gone = standin::table(w.state, QStringLiteral("cats")).last().toObject().value("id").toInteger();
        await(Backend::del(QStringLiteral("/api/admin/cats/delete/") + QString::number(gone)));
        const QJsonObject album = w.state.catMedia.value(gone);
        const QString path = QStringLiteral("/api/admin/cats/%1/").arg(gone) + what;
        std::optional<int> status;
        try {
            if (method == "POST")
                await(Backend::post(path, body));
            else
                await(Backend::del(path, body));
        } catch (const TransportError &e) {
            status = e.status();
        }
        QCOMPARE(status, std::optional<int>(404));
        QCOMPARE(w.state.catMedia.value(gone), album);
    }

    // A chat turn joins the session it names, by its id as a number or as text: its words are
    // that session's messages, and no session is opened for it.
    void aChatTurnJoinsItsSession_data()
    {
        QTest::addColumn<bool>("asText");
        QTest::newRow("number") << false;
        QTest::newRow("text") << true;
    }
    void aChatTurnJoinsItsSession()
    {
        QFETCH(bool, asText);
        World w;
        const qint64 session =
            await(Backend::post(QStringLiteral("/api/agent/session"), QJsonObject{{"title", QStringLiteral("问问")}})).value("id").toInteger();
        startChat(w.f.server, w.state.token, asText ? QJsonValue(QString::number(session)) : QJsonValue(session), QStringLiteral("你好"));
        const QList<QPair<QByteArray, QByteArray>> signedIn{{"Host", hostOf(w.f.server)}, {"Authorization", w.state.token.toUtf8()}};
        QCOMPARE(QJsonDocument::fromJson(send(w.f.server.port(), "GET", "/api/agent/sessions", signedIn).body).array().size(), 1);
        const QJsonArray messages = QJsonDocument::fromJson(
                                        send(w.f.server.port(), "GET", "/api/agent/session/" + QByteArray::number(session) + "/messages", signedIn).body)
                                        .array();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.first().toObject().value("content").toString(), QStringLiteral("你好"));
    }

    // The assistant's litters of the year are the births the breeding plans hold: one recorded
    // today counts, with its kittens.
    void aRecordedBirthCountsAmongTheYearsLitters()
    {
        World w;
        const QString asked = QStringLiteral("今年产仔了几窝?");
        const auto figures = [&] {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+) 窝、(\\d+) 只崽"))
                                                  .match(standin::agent::worldAnswer(w.state, asked).value_or(QString()));
            return m.hasMatch() ? std::pair(m.captured(1).toInt(), m.captured(2).toInt()) : std::pair(0, 0);
        };
        const auto [litters, kittens] = figures();
        qint64 mated = 0;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("plans")))
            if (v.toObject().value("status").toInt() == 1 && !mated)
                mated = v.toObject().value("id").toInteger();
        QVERIFY(mated > 0);
        await(Backend::put(QStringLiteral("/api/admin/cat/planes/confirm/") + QString::number(mated),
                           QJsonObject{{"birthday", *CalendarDate::encode(CalendarDate::beijingToday())},
                                       {"production_count", 4},
                                       {"children", QJsonArray{}}}));
        QCOMPARE(figures(), std::pair(litters + 1, kittens + 4));
    }

    // A cat's offspring wall holds every generation below it: a grandkitten too, once.
    void theOffspringWallReachesEveryGeneration()
    {
        World w;
        const QJsonArray cats = standin::table(w.state, QStringLiteral("cats"));
        const auto kittensOf = [&](qint64 parent) {
            QSet<qint64> out;
            for (const QJsonValue &v : cats)
                if (v.toObject().value("father_id").toInteger() == parent || v.toObject().value("mother_id").toInteger() == parent)
                    out.insert(v.toObject().value("id").toInteger());
            return out;
        };
        qint64 elder = 0;
        QSet<qint64> below;
        for (const QJsonValue &v : cats) {
            const qint64 id = v.toObject().value("id").toInteger();
            QSet<qint64> grand;
            for (const qint64 kitten : kittensOf(id))
                grand.unite(kittensOf(kitten));
            if (!grand.isEmpty() && !elder) {
                elder = id;
                below = kittensOf(id).unite(grand);
            }
        }
        QVERIFY(elder > 0);
        QSet<qint64> shown;
        qsizetype entries = 0;
        const QJsonObject wall = await(Backend::obj(QStringLiteral("/api/admin/cat/%1/offspring-wall").arg(elder)));
        for (const QJsonValue &g : wall.value("generations").toArray())
            for (const QJsonValue &o : g.toObject().value("offspring").toArray()) {
                shown.insert(o.toObject().value("id").toInteger());
                ++entries;
            }
        QVERIFY(below.size() > kittensOf(elder).size());
        QVERIFY(shown.contains(below)); // every kitten and grandkitten
        QCOMPARE(entries, shown.size());
    }

    // A whole-record write keeps the album it carries: the album's new order (its first photo the
    // cover) and the form's videos; a new cat keeps the photos it was made with.
    void theRecordsAlbumIsKept()
    {
        World w;
        const QString detail = QStringLiteral("/api/admin/cats/detail/1001");
        const QJsonObject cat = await(Backend::obj(detail));
        QStringList order;
        for (const QJsonValue &v : cat.value("photos").toArray())
            order.prepend(v.toString());
        QVERIFY(order.size() >= 2);
        QJsonArray photos;
        for (const QString &url : order)
            photos.append(QJsonObject{{"file_url", url}, {"url", url}});
        const QString clip = QStringLiteral("https://example.invalid/v.mp4");
        const QJsonArray videos{QJsonObject{{"url", clip}, {"file_url", clip}, {"file_type", "video"}}};
        QJsonObject body;
        for (auto it = cat.begin(); it != cat.end(); ++it)
            if (!it->isObject() && !it->isArray())
                body.insert(it.key(), it.value());
        body.insert("photos", QString::fromUtf8(QJsonDocument(photos).toJson(QJsonDocument::Compact)));
        body.insert("videos", QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact)));
        await(Backend::put(QStringLiteral("/api/admin/cats/update/1001"), body));
        const QJsonObject saved = await(Backend::obj(detail));
        QStringList shown;
        for (const QJsonValue &v : saved.value("photos").toArray())
            shown << v.toString();
        QCOMPARE(shown, order);
        QCOMPARE(saved.value("thumb").toString(), order.first());
        QCOMPARE(QJsonDocument::fromJson(saved.value("videos").toString().toUtf8()).array(), videos);

        const QString photo = QStringLiteral("https://example.invalid/new.jpg");
        await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                            QJsonObject{{"name", QStringLiteral("新来的")}, {"sex", 2},
                                        {"photos", QString::fromUtf8(QJsonDocument(QJsonArray{photo}).toJson())}, {"videos", "[]"}}));
        const qint64 made = standin::table(w.state, QStringLiteral("cats")).first().toObject().value("id").toInteger();
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(made))).value("photos").toArray(),
                 QJsonArray{photo});
    }

    // The service keeps microchips, so every cat's record carries the key, a cat without a chip too.
    void everyCatsDetailCarriesTheChipKey()
    {
        World w;
        bool unchipped = false;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("cats"))) {
            const qint64 id = v.toObject().value("id").toInteger();
            unchipped = unchipped || !v.toObject().contains("microchip_no");
            QVERIFY(await(Backend::obj(QStringLiteral("/api/admin/cats/detail/") + QString::number(id))).contains("microchip_no"));
        }
        QVERIFY(unchipped);
    }
    // The account sheet's profile is the account that signed in: the restored one after its login.
    void theProfileIsTheSignedInAccounts()
    {
        World w;
        const QString phone = QStringLiteral("13900000000");
        await(Backend::recoverAccount(phone, QStringLiteral("new-secret")));
        QVERIFY(await(Backend::login(phone, QStringLiteral("new-secret"))).success);
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/structure/my-profile"))).value("phone").toString(), phone);
    }

    // The analytics' note counts the variety entries that match no standard breed: a merchant's
    // own entry shows in it.
    void anUnmatchedVarietyIsCounted()
    {
        World w;
        const QString overview = QStringLiteral("/api/admin/analytics/overview");
        QCOMPARE(await(Backend::obj(overview)).value("unmapped_variety_count").toInt(), 0);
        await(Backend::post(QStringLiteral("/api/admin/cat/varieties/add"), QJsonObject{{"name", QStringLiteral("金吉拉")}}));
        QCOMPARE(await(Backend::obj(overview)).value("unmapped_variety_count").toInt(), 1);
    }

    // The wish list, the price requests and the feedback come by the page they ask for.
    void listsComeByThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("wishes") << QStringLiteral("/api/admin/wishes");
        QTest::newRow("price requests") << QStringLiteral("/api/admin/tool/prices");
        QTest::newRow("feedback") << QStringLiteral("/api/admin/feedback");
    }
    void listsComeByThePage()
    {
        QFETCH(QString, path);
        World w;
        const QList<QJsonObject> all = await(Backend::list(path, QJsonObject{{"page_num", 0}, {"page_size", 50}}));
        QVERIFY(all.size() >= 2);
        const QList<QJsonObject> second = await(Backend::list(path, QJsonObject{{"page_num", 1}, {"page_size", 1}}));
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().value("id"), all.at(1).value("id"));
    }

    void theHomeCompletesAToDo_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("seeded") << false;
        QTest::newRow("made since") << true;
    }
    void theHomeCompletesAToDo()
    {
        QFETCH(bool, made);
        World w;
        todoEventService().setApiService(std::make_unique<EventReminderApiService>(w.f.client.get()));
        const auto reset = qScopeGuard([] { todoEventService().resetForTests(); });
        qint64 id = 0;
        if (made) {
            // Yesterday's: on the home's list at every hour of the day, as overdue.
            const qint64 at = CalendarDate::beijingMs(CalendarDate::beijingToday().addDays(-1), QTime(10, 0));
            const QJsonObject body{{"event_date", at},     {"remind_date", QJsonValue::Null}, {"need_remind", false},
                                   {"name", QStringLiteral("补称体重")}, {"desc", QJsonValue::Null}, {"icon", ""},
                                   {"cats", QJsonArray{1001, 1002}}, {"event_id", 5}, {"extra", QJsonObject{}},
                                   {"assignee_id", QJsonValue::Null}, {"priority", QJsonValue::Null}};
            id = createdId(await(Backend::post(QStringLiteral("/api/admin/common/event/add"), body)));
        } else {
            for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders")))
                if (v.toObject().value("name").toString() == u"幼猫周称重")
                    id = v.toObject().value("id").toInteger();
        }
        QVERIFY(id > 0);
        AT::setReduceMotion(true);
        const auto motion = qScopeGuard([] { AT::setReduceMotion(false); });
        OverlayWindow page(WindowSetup{.size = QSize(1300, 860)});
        auto *home = new HomeDashboard(&page.w);
        home->setGeometry(0, 0, 1300, 860);
        home->show();
        QWidget *tick = nullptr;
        QTRY_VERIFY((tick = home->findChild<QWidget *>(QStringLiteral("home-todo-done-") + QString::number(id))) &&
                    tick->isVisible());
        const auto resting = [home] {
            const QList<home::FadeUp *> fades = home->findChildren<home::FadeUp *>();
            return std::none_of(fades.cbegin(), fades.cend(), [](const home::FadeUp *f) { return f->running(); });
        };
        QTRY_VERIFY(resting());
        page.clickOn(tick);
        TodoCompleteDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = page.inRoute<TodoCompleteDialog>()));
        dialog->confirm();
        QTRY_COMPARE(w.todo(id)->value("event_status").toInt(), 1);
        QCOMPARE(w.f.server.count("GET", QStringLiteral("/api/admin/common/event/reminds/detail/") + QString::number(id)), 1);
        QCOMPARE(w.f.server.count(QStringLiteral("/api/admin/common/event/add")), made ? 1 : 0);
        // Every to-do of the world reads as the detail's reader reads it.
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders"))) {
            const qint64 each = v.toObject().value("id").toInteger();
            const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds/detail/") + QString::number(each)));
            try {
                (void)EventReminderWithCats::fromJson(detail);
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("to-do %1: %2").arg(each).arg(QString::fromUtf8(e.what()))));
            }
        }
    }

    // 提醒 → 去记一条 with "这条记录对应待办" on: the record is linked to the to-do, the to-do is done
    // for the record's cats (whole once they are all of them), the toast says which, and the
    // reminder list beside the form shows the record.
    void aLinkedRecordCompletesItsToDo_data()
    {
        QTest::addColumn<bool>("allCats");
        QTest::newRow("all its cats") << true;
        QTest::newRow("one of its cats") << false;
    }
    void aLinkedRecordCompletesItsToDo()
    {
        QFETCH(bool, allCats);
        World w;
        Page page;
        qint64 id = 0;
        QList<QJsonObject> cats;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders")))
            if (v.toObject().value("name").toString() == u"幼猫周称重") {
                id = v.toObject().value("id").toInteger();
                for (const QJsonValue &c : v.toObject().value("cats").toArray())
                    cats << standin::catBrief(w.state, c.toObject().value("id").toInteger());
            }
        QVERIFY(id > 0 && cats.size() > 1);
        const qsizetype litter = cats.size();
        if (!allCats)
            cats = cats.mid(0, 1);
        auto *todos = new ReminderView(&page.w);
        todos->setGeometry(0, 0, 1100, 900);
        todos->show();
        QTRY_VERIFY(todos->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id)));
        auto showing = RecordFormDialog::show(&page.w, RecordFormArgs{.preselectedCats = cats, .initialEventId = 5});
        RecordFormDialog *form = nullptr;
        QTRY_VERIFY((form = page.inRoute<RecordFormDialog>()));
        QTRY_VERIFY(form->todoStripShown());
        QCOMPARE(form->draft().matchedTodoId, std::optional<qint64>(id));
        auto *log = new ToastLog(page.host()->toastLayer());
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject todo = *w.todo(id);
        QCOMPARE(todo.value("event_status").toInt(), allCats ? 1 : 0);
        QCOMPARE(todo.value("completed_cat_ids").toArray().size(), cats.size());
        QCOMPARE(todo.value("linked_count").toInt(), 1);
        const QString said = allCats ? QStringLiteral("已记录,并把待办「幼猫周称重」标记完成")
                                     : QStringLiteral("已记录,待办「幼猫周称重」里 1 只标记完成,还剩 %1 只").arg(litter - 1);
        QTRY_VERIFY2(log->shown.contains(said), qPrintable(log->shown.join(u'|')));
        QWidget *card = nullptr;
        QTRY_VERIFY((card = todos->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id))) &&
                    textsIn(card).contains(QStringLiteral("已记录 1")));
    }

    // 下次驱虫提醒 on a deworming record: a to-do of the record's cats that many days after its day,
    // which the reminder list is told of.
    void aDewormingReminderIsAToDo()
    {
        World w;
        Page page;
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        auto showing = RecordFormDialog::show(
            &page.w, RecordFormArgs{.preselectedCats = {standin::catBrief(w.state, 1001)}, .initialEventId = 2});
        RecordFormDialog *form = nullptr;
        QTRY_VERIFY((form = page.inRoute<RecordFormDialog>()));
        // The seeded 全舍驱虫 matches by its type: left alone here, so that only the reminder is told.
        QTRY_VERIFY(form->todoStripShown());
        form->setCompleteTodo(false);
        form->setChoice(QStringLiteral("deworm_type"), QStringLiteral("内驱"));
        form->setChoice(QStringLiteral("deworm_medicine"), QStringLiteral("海乐妙"));
        form->setRemind(true, 30);
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject record = standin::table(w.state, QStringLiteral("records")).last().toObject();
        QList<QJsonObject> made;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders")))
            if (v.toObject().value("extra").toObject().value("record_id").toInteger() == record.value("id").toInteger())
                made << v.toObject();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().value("event_id").toInt(), 2);
        QCOMPARE(catIdsOf(made.first()), (QList<qint64>{1001}));
        const QDate recordDay = *CalendarDate::decode(CalendarDate::normalize(record.value("event_date").toInteger()));
        QCOMPARE(CalendarDate::beijingDay(made.first().value("event_time").toInteger()), recordDay.addDays(30));
        QVERIFY(w.todo(made.first().value("id").toInteger()));
        bool toldTodo = false;
        for (const QList<QVariant> &c : told)
            toldTodo = toldTodo || c.at(0).toString() == RecordChanges::reminder;
        QVERIFY(toldTodo);
    }

    // AI 备料's plan: its photo shots show the pets picked for the video, in turn, and the
    // project's own cat (the world's project 1 shows the register's first) only when none is.
    void provisionShowsThePetsPicked_data()
    {
        QTest::addColumn<QList<int>>("picked"); // indexes into the register
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("none picked: the project's cat") << QList<int>{} << QList<int>{0, 0};
        QTest::newRow("another cat") << QList<int>{1} << QList<int>{1, 1};
        QTest::newRow("two cats in turn") << QList<int>{2, 1} << QList<int>{2, 1};
    }
    void provisionShowsThePetsPicked()
    {
        QFETCH(QList<int>, picked);
        QFETCH(QList<int>, shown);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
        QJsonArray ids;
        for (int i : picked)
            ids.append(cats.at(i).toObject().value("id"));
        const ContentHostService service(Backend::client());
        const QJsonObject plan =
            await(service.postMap(QStringLiteral("/api/agent/content/provision"), QJsonObject{{"project_id", 1}, {"cat_ids", ids}}));
        QStringList names, photos, wanted, wantedPhotos;
        for (const QJsonValue &v : plan.value("todo").toArray())
            if (v.toObject().value("plan").toString() != u"scene") {
                names << v.toObject().value("cat_name").toString();
                photos << v.toObject().value("photo_url").toString().section(u'/', -1).section(u'_', 1, 1);
            }
        for (int i : shown) {
            wanted << cats.at(i).toObject().value("name").toString();
            wantedPhotos << QString::number(cats.at(i).toObject().value("id").toInteger());
        }
        QCOMPARE(names, wanted);
        QCOMPARE(photos, wantedPhotos);
    }

    // A category entry's figures come from the register: its count and its preview cats are
    // the cats its filter names, breeds included (in either form the filter stores them), and a
    // sub-category's those of its filter laid over the entry's, coats included.
    void categoryFiguresFollowTheFilter_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<QStringList>("breeds");
        QTest::addColumn<bool>("idsAsText");
        QTest::addColumn<QStringList>("coats"); // a sub-category's, laid over the entry's filter
        QTest::newRow("female Ragdolls") << 2 << QStringList{QStringLiteral("布偶猫")} << false << QStringList{};
        QTest::newRow("Ragdolls and Maine Coons, ids as text") << 0 << QStringList{QStringLiteral("布偶猫"), QStringLiteral("缅因猫")} << true
                                                               << QStringList{};
        QTest::newRow("every female") << 2 << QStringList{} << false << QStringList{};
        QTest::newRow("seal bicolour Ragdolls") << 0 << QStringList{QStringLiteral("布偶猫")} << false
                                                << QStringList{QStringLiteral("海豹双色")};
        QTest::newRow("two coats") << 0 << QStringList{QStringLiteral("布偶猫")} << false
                                   << QStringList{QStringLiteral("海豹双色"), QStringLiteral("蓝色双色")};
    }
    void categoryFiguresFollowTheFilter()
    {
        QFETCH(int, sex);
        QFETCH(QStringList, breeds);
        QFETCH(bool, idsAsText);
        QFETCH(QStringList, coats);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        storefront::resetPreviewCatsForTests();
        QStringList ids;
        for (const QJsonObject &v : await(Backend::list(QStringLiteral("/api/admin/cat/varieties"))))
            if (breeds.contains(v.value("name").toString()))
                ids << QString::number(v.value("id").toInteger());
        QCOMPARE(ids.size(), breeds.size());
        QJsonObject filter;
        if (sex > 0)
            filter.insert("sex", sex);
        if (idsAsText)
            filter.insert("variety_type", ids.join(QStringLiteral(", ")));
        else
            filter.insert("variety_type", QJsonArray::fromStringList(ids));
        const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
        const auto matching = [&](bool withCoats) {
            int n = 0;
            for (const QJsonValue &v : cats) {
                const QJsonObject cat = v.toObject();
                if ((sex == 0 || cat.value("sex").toInt() == sex) && (breeds.isEmpty() || breeds.contains(cat.value("variety").toString())) &&
                    (!withCoats || coats.isEmpty() || coats.contains(cat.value("color").toString())))
                    ++n;
            }
            return n;
        };
        const int expected = matching(false);
        const int expectedSub = matching(true);
        QVERIFY(expected > 0 && expected < cats.size());
        QVERIFY(expectedSub > 0 && (coats.isEmpty() || expectedSub < expected));

        // The sub-category's filter as the link picker writes it: its coats joined by ",".
        QJsonObject subFilter = filter;
        if (!coats.isEmpty())
            subFilter.insert("color", coats.join(u','));
        const QJsonObject entry{{"query", filter},
                                {"sub_category", QJsonArray{QJsonObject{{"name", "x"}, {"query", subFilter}}}}};
        state.values.insert("category_doc", QJsonObject{{"category", QJsonArray{entry}}});
        const QJsonObject counts = await(Backend::obj(QStringLiteral("/api/mini/shop/category/counts")));
        const QJsonObject group = counts.value("groups").toArray().at(0).toObject();
        QCOMPARE(group.value("count").toInt(), expected);
        QCOMPARE(group.value("subs").toArray().at(0).toInt(), expectedSub);

        const QList<storefront::MiniCat> shown = await(storefront::fetchPreviewCats(subFilter, int(cats.size())));
        QCOMPARE(shown.size(), expectedSub);
        for (const storefront::MiniCat &cat : shown)
            QVERIFY2(breeds.isEmpty() || breeds.contains(cat.meta.section(QStringLiteral(" · "), -1)), qPrintable(cat.meta));
    }

    // A category entry's count keeps to every part of its filter the register can answer: the price
    // bounds, the number and the name typed, the sex as stored text.
    void categoryCountsKeepToPriceNumberAndName_data()
    {
        QTest::addColumn<QJsonObject>("filter");
        QTest::newRow("price range") << QJsonObject{{"category", QJsonArray{1}}, {"priceCondition", "range"}, {"price", "3800,4600"}};
        QTest::newRow("price as a list") << QJsonObject{{"price", QJsonArray{0, 5000}}};
        QTest::newRow("number") << QJsonObject{{"id", "NY-00"}};
        QTest::newRow("name and sex as text") << QJsonObject{{"name", QStringLiteral("小")}, {"sex", "2"}};
    }
    void categoryCountsKeepToPriceNumberAndName()
    {
        QFETCH(QJsonObject, filter);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonArray bounds = filter.value("price").isArray() ? filter.value("price").toArray()
                                                                  : QJsonArray{filter.value("price").toString().section(u',', 0, 0).toDouble(),
                                                                               filter.value("price").toString().section(u',', 1, 1).toDouble()};
        int expected = 0;
        int wider = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject cat = v.toObject();
            if (filter.contains("category") && cat.value("category").toInt() != 1)
                continue;
            ++wider;
            if (filter.contains("sex") && cat.value("sex").toInt() != 2)
                continue;
            if (!cat.value("cat_no").toString().contains(filter.value("id").toString()) ||
                !cat.value("name").toString().contains(filter.value("name").toString()))
                continue;
            if (filter.contains("price")) {
                bool priced = false;
                const double price = cat.value("price").toString().toDouble(&priced);
                if (!priced || price < bounds.at(0).toDouble() || price > bounds.at(1).toDouble())
                    continue;
            }
            ++expected;
        }
        QVERIFY(expected > 0 && expected < wider);
        state.values.insert("category_doc", QJsonObject{{"category", QJsonArray{QJsonObject{{"query", filter}}}}});
        const QJsonObject counts = await(Backend::obj(QStringLiteral("/api/mini/shop/category/counts")));
        QCOMPARE(counts.value("groups").toArray().at(0).toObject().value("count").toInt(), expected);
    }

    // The page list offers the decoration packages the maker's packages page holds, with their count.
    void thePageListOffersTheWorldsPackages()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const storefront::DecorPackagesEntry entry = await(storefront::DecorPackages::load());
        QVERIFY(entry.available);
        QCOMPARE(entry.count, std::optional<int>(int(standin::decorPackages().size())));
        QVERIFY(!entry.schemes);
    }

    // The cat list keeps to a price filter as a category entry's count does: the same cats, each
    // within the bounds.
    void catListKeepsToThePriceAsTheCountsDo_data()
    {
        QTest::addColumn<QJsonObject>("filter");
        QTest::newRow("for sale, in a range") << QJsonObject{{"category", QJsonArray{1}}, {"price", "3800,4600"}};
        QTest::newRow("below a price") << QJsonObject{{"price", "0,5000"}};
    }
    void catListKeepsToThePriceAsTheCountsDo()
    {
        QFETCH(QJsonObject, filter);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        QJsonObject query{{"page_num", 0}, {"page_size", 500}, {"price", filter.value("price")}};
        if (filter.contains("category"))
            query.insert("category", 1);
        const QJsonObject page = await(Backend::obj(QStringLiteral("/api/admin/cats"), query));
        state.values.insert("category_doc", QJsonObject{{"category", QJsonArray{QJsonObject{{"query", filter}}}}});
        const QJsonObject counts = await(Backend::obj(QStringLiteral("/api/mini/shop/category/counts")));
        const int count = counts.value("groups").toArray().at(0).toObject().value("count").toInt();
        QVERIFY(count > 0 && count < standin::table(state, QStringLiteral("cats")).size());
        QCOMPARE(page.value("total").toInt(), count);
        const double low = filter.value("price").toString().section(u',', 0, 0).toDouble();
        const double high = filter.value("price").toString().section(u',', 1, 1).toDouble();
        for (const QJsonValue &v : page.value("cats").toArray()) {
            const double price = v.toObject().value("price").toVariant().toDouble();
            QVERIFY2(price >= low && price <= high, qPrintable(v.toObject().value("name").toString()));
        }
    }

    // A page's click figures are its own: a page made a moment ago has none, the home page keeps its.
    void aNewPageHasNoClickFigures()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonObject made = await(Backend::post(QStringLiteral("/api/admin/shops/add"),
                                                     QJsonObject{{"name", QStringLiteral("新页面")}, {"content", "[]"}, {"global_config", "{}"}}));
        const qint64 page = createdId(made);
        QVERIFY(page > 10);
        const auto modules = [](qint64 id) {
            return await(Backend::obj(QStringLiteral("/api/admin/decor/clicks"), QJsonObject{{"shop_id", id}, {"days", 7}}))
                .value("modules")
                .toObject();
        };
        QVERIFY(modules(page).isEmpty());
        QCOMPARE(modules(10).value("3").toObject().value("total").toInt(), 1234);
    }

    // A sale card tells good news only of a cat that has gone to its new home; a queen of the
    // cattery or a kitten still for sale is never said to have found one.
    // The mascot's line about a cat on sale without new photos names that cat, and its button
    // selects it in the cat list.
    void theMascotNamesTheCatWithoutNewPhotos()
    {
        World w;
        // Content naming every cat of the ledger's gaps but the first leaves that one alone.
        QJsonArray others;
        for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"))).value("list").toArray())
            if (v.toObject().value("ledger").toObject().contains("gap"))
                others.append(v.toObject().value("cat_id"));
        QVERIFY(!others.isEmpty());
        others.removeFirst();
        const qint64 item = standin::table(w.state, QStringLiteral("contentLibrary")).first().toObject().value("id").toInteger();
        await(Backend::put(QStringLiteral("/api/admin/content/library/") + QString::number(item), QJsonObject{{"cat_ids", others}}));
        const QList<DutyItem> items = await(duty::contentGaps());
        QCOMPARE(items.size(), 1);
        const qint64 id = items.first().targetId.value_or(QString()).toLongLong();
        QVERIFY(id > 0);
        const QString name = standin::catName(w.state, id);
        QVERIFY(!name.isEmpty());
        QCOMPARE(items.first().text, QString(QStringLiteral("「") + name + QStringLiteral("」很久没有新照片了。")));
    }

    // The bar's own pages (种群, 品牌, 我的) are among those its editor offers, so a tab pointed
    // elsewhere can be pointed back at its page.
    void aTabCanBePointedBackAtItsPage()
    {
        World w;
        const auto barTabs = [] {
            const QJsonValue tabs = await(Backend::obj(QStringLiteral("/api/admin/tabbar"))).value("tabbars");
            return tabs.isString() ? QJsonDocument::fromJson(tabs.toString().toUtf8()).array() : tabs.toArray();
        };
        const QJsonArray seeded = barTabs();
        QCOMPARE(seeded.at(1).toObject().value("pagePath").toString(), QStringLiteral("/pages/mewstead/index"));
        Page page;
        auto *nav = new NavPage(await(loadNavBundle()), {}, &page.w);
        nav->setGeometry(0, 0, 1100, 900);
        nav->show();
        for (const QJsonValue &tab : seeded) {
            const QString path = tab.toObject().value("pagePath").toString();
            QVERIFY2(std::any_of(nav->pages().cbegin(), nav->pages().cend(), [&](const auto &p) { return p.first == path; }),
                     qPrintable(path));
        }
        const QString update = QStringLiteral("/api/admin/tabbar/update/1");
        nav->pickTabPage(1, QStringLiteral("/pages/goods/list"));
        QTRY_COMPARE(w.f.server.count("PUT", update), 1);
        QCOMPARE(barTabs().at(1).toObject().value("pagePath").toString(), QStringLiteral("/pages/goods/list"));
        nav->tapRow(1);
        QWidget *chip = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *c : nav->findChildren<QWidget *>(QStringLiteral("navChip")))
                if (c->property("path").toString() == QStringLiteral("/pages/mewstead/index") && c->isVisible())
                    chip = c;
            return chip != nullptr;
        }());
        QCOMPARE(chip->property("label").toString(), QStringLiteral("种群"));
        page.clickOn(chip);
        QTRY_COMPARE(w.f.server.count("PUT", update), 2);
        QCOMPARE(barTabs().at(1).toObject().value("pagePath").toString(), QStringLiteral("/pages/mewstead/index"));
    }

    void saleCardsTellTheRegistersNews()
    {
        standin::State state = standin::seed();
        standin::seedWorld(state);
        QSet<int> seen;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject cat = v.toObject();
            const int category = cat.value("category").toInt();
            seen.insert(category);
            const standin::SaleCardWords words = standin::saleCardWords(cat);
            QVERIFY(words.headline.startsWith(cat.value("name").toString()));
            QCOMPARE(words.headline.contains(QStringLiteral("找到了新家")), category == 5);
            QCOMPARE(words.banner == QStringLiteral("报 喜"), category == 5);
        }
        QVERIFY(seen.contains(5) && seen.contains(1) && seen.contains(2));
    }
};

MEWSTEAD_TEST(TestRunStandin)
#include "test_run_standin.moc"

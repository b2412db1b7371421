// The assistant endpoints of the stand-in: sessions with their stored
// messages, and chat turns streamed as server-sent events the way the service
// frames them (one "event:" line, one "data:" line with a JSON object).
//
// What a message gets back depends on its words (no model: fixed rules over the
// world, `standin_agent_answers`):
//   "删"        deleting the journal record the message names by its day, amount and
//               category or note; approved (the card names it), it goes from the world
//               (already gone: the tool fails). A message that names none, or several,
//               gets the candidates listed and no card
//   "改" + "价"  a cat's price: the cat the message names, the amount it gives; approved,
//               the register holds the new price
//   "装修"      a shop edit with progress messages: the default home page follows the
//               theme's colours and shows its footprint section
//   a question of the panel's quick prompts (to-dos, boarding, pregnancies, cats on sale,
//               studs, breeds, litters, pairings, vaccines, deworming, records, the month's
//               and year's money, grooming, the queue, customers, members, campaigns,
//               orders): its answer counted from the world
//   "猫"        the cats on sale, by a tool call
//   anything    what the assistant can be asked, written a few characters at a time

#include "tools/standin/standin_agent_answers.h"
#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

using mewstead::test::Answer;
using mewstead::test::BodyStream;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

constexpr int kPieceMs = 40;

struct StoredSession {
    qint64 id = 0;
    QString title;
    qint64 updatedAt = 0;
    QJsonArray messages; // {"role", "content"}
};

QByteArray event(const char *name, const QJsonObject &data)
{
    return QByteArray("event: ") + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) +
           "\n\n";
}

// Plays one turn into its stream, step by step on a timer. A step may wait for
// the user's decision on a tool call; the decision endpoint resumes it.
class TurnPlayer : public QObject {
public:
    struct Step {
        int delayMs = 0;
        QByteArray bytes;
        QString awaitDecision;                   // tool-use id to wait for
        // The bytes once the decision is in; it runs in the decision's request, on the world.
        std::function<QByteArray(bool, standin::State &)> decided;
    };

    TurnPlayer(std::shared_ptr<BodyStream> stream, QList<Step> steps, std::function<void()> done)
        : m_stream(std::move(stream)), m_steps(std::move(steps)), m_done(std::move(done))
    {
        connect(m_stream.get(), &BodyStream::clientGone, this, &TurnPlayer::finish);
        QTimer::singleShot(0, this, &TurnPlayer::next);
    }

    const QString &waitingFor() const { return m_waiting; }

    void decide(bool approved, standin::State &state)
    {
        if (m_waiting.isEmpty())
            return;
        m_waiting.clear();
        m_stream->write(m_steps[m_at].decided(approved, state));
        ++m_at;
        QTimer::singleShot(kPieceMs, this, &TurnPlayer::next);
    }

private:
    void next()
    {
        if (m_finished)
            return;
        if (m_at >= m_steps.size()) {
            m_stream->end();
            finish();
            return;
        }
        const Step &step = m_steps[m_at];
        QTimer::singleShot(step.delayMs, this, [this] {
            if (m_finished)
                return;
            const Step &s = m_steps[m_at];
            if (!s.bytes.isEmpty())
                m_stream->write(s.bytes);
            if (!s.awaitDecision.isEmpty()) {
                m_waiting = s.awaitDecision;
                return;
            }
            ++m_at;
            next();
        });
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_done)
            m_done();
        deleteLater();
    }

    std::shared_ptr<BodyStream> m_stream;
    QList<Step> m_steps;
    std::function<void()> m_done;
    qsizetype m_at = 0;
    QString m_waiting;
    bool m_finished = false;
};

struct AgentArea {
    qint64 nextSession = 300;
    qint64 nextTool = 1;
    QList<StoredSession> sessions;
    QList<QPointer<TurnPlayer>> players;

    StoredSession *find(qint64 id)
    {
        for (StoredSession &s : sessions)
            if (s.id == id)
                return &s;
        return nullptr;
    }
};

// The area's records live in the world; a turn still playing holds them weakly, so a
// world that is gone before its turn ends is not written to.
std::shared_ptr<AgentArea> areaOf(standin::State &state)
{
    standin::slot<AgentArea>(state, QStringLiteral("agent"));
    return std::static_pointer_cast<AgentArea>(state.slots.value(QStringLiteral("agent")));
}

QJsonValue dumpSessions(standin::State &state)
{
    const std::shared_ptr<AgentArea> a = areaOf(state);
    QJsonArray sessions;
    for (const StoredSession &s : std::as_const(a->sessions))
        sessions.append(QJsonObject{{"id", s.id}, {"title", s.title}, {"updated_at", s.updatedAt}, {"messages", s.messages}});
    return QJsonObject{{"sessions", sessions}, {"next_session", a->nextSession}, {"next_tool", a->nextTool}};
}

void restoreSessions(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    const std::shared_ptr<AgentArea> a = areaOf(state);
    a->sessions.clear();
    for (const QJsonValue &v : o.value("sessions").toArray()) {
        const QJsonObject j = v.toObject();
        a->sessions.append(StoredSession{j.value("id").toInteger(), j.value("title").toString(),
                                         j.value("updated_at").toInteger(), j.value("messages").toArray()});
    }
    a->nextSession = o.value("next_session").toInteger(300);
    a->nextTool = o.value("next_tool").toInteger(1);
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The answer text written a few characters per event.
void addText(QList<TurnPlayer::Step> &steps, const QString &text, int every = 3)
{
    for (qsizetype i = 0; i < text.size(); i += every)
        steps.append({kPieceMs, event("content_delta", QJsonObject{{"text", text.mid(i, every)}}), {}, {}});
}

QString toolId(AgentArea &a)
{
    return QStringLiteral("toolu_") + QString::number(a.nextTool++);
}

void endTurn(QList<TurnPlayer::Step> &steps, qint64 sessionId)
{
    steps.append({100, event("turn_end", QJsonObject{{"sessionId", sessionId}}), {}, {}});
}

// A tool call the user approves or declines on its card; `act` runs in the decision's request,
// on the world, and answers the tool's result and the reply (an error result says why).
struct Outcome {
    bool failed = false;
    QJsonValue data;
    QString reply;
};
void approvedCall(QList<TurnPlayer::Step> &steps, const std::shared_ptr<AgentArea> &area, qint64 sessionId,
                  const QString &tool, const QJsonObject &input, const QString &declined,
                  std::function<Outcome(standin::State &)> act)
{
    const QString id = toolId(*area);
    steps.append({300, event("tool_use", QJsonObject{{"id", id}, {"name", tool}, {"input", input}}), {}, {}});
    TurnPlayer::Step wait;
    wait.delayMs = 200;
    wait.bytes = event("tool_pending", QJsonObject{{"id", id}, {"risk", "high"}});
    wait.awaitDecision = id;
    wait.decided = [id, sessionId, declined, act, kept = std::weak_ptr<AgentArea>(area)](bool approved,
                                                                                    standin::State &world) -> QByteArray {
        Outcome o;
        if (!approved)
            o = Outcome{true, QStringLiteral("用户已取消"), declined};
        else
            o = act(world);
        QJsonObject result{{"toolUseId", id}, {"data", o.data}};
        if (o.failed)
            result.insert("isError", true);
        QByteArray out = event("tool_result", result);
        const std::shared_ptr<AgentArea> a = kept.lock();
        if (StoredSession *s = a ? a->find(sessionId) : nullptr)
            s->messages.append(QJsonObject{{"role", "assistant"}, {"content", o.reply}});
        out += event("content_delta", QJsonObject{{"text", o.reply}});
        out += event("turn_end", QJsonObject{{"sessionId", sessionId}});
        return out;
    };
    steps.append(wait);
}

QString candidates(standin::State &state, const QList<QJsonObject> &records)
{
    QStringList lines;
    for (const QJsonObject &r : records.mid(0, 8))
        lines << QStringLiteral("· ") + standin::agent::journalRecordName(state, r);
    return lines.join(u'\n');
}

// "删…": the journal record the message names, on an approval card; never another.
QString deleteRecord(standin::State &state, QList<TurnPlayer::Step> &steps, const std::shared_ptr<AgentArea> &area,
                     const QString &message, qint64 sessionId)
{
    const standin::agent::Named found = standin::agent::journalRecordsNamed(state, message);
    if (standin::table(state, QStringLiteral("accounting_records")).isEmpty())
        return QStringLiteral("流水里还没有账,没有可删的。");
    if (!found.named)
        return QStringLiteral("要删哪一笔?说一下它的日期、金额或名目。最近的几笔:\n") + candidates(state, found.records);
    if (found.records.isEmpty())
        return QStringLiteral("流水里没有对得上的记账,什么都没删。最近的几笔:\n") +
               candidates(state, standin::agent::journalRecordsNamed(state, QString()).records);
    if (found.records.size() > 1)
        return QStringLiteral("对得上的有 %1 笔,没法确定是哪一笔,什么都没删。再说清日期或金额:\n").arg(found.records.size()) +
               candidates(state, found.records);
    const QJsonObject record = found.records.first();
    const qint64 recordId = record.value("id").toInteger();
    const QString named = standin::agent::journalRecordName(state, record);
    approvedCall(steps, area, sessionId, QStringLiteral("delete_accounting_record"),
                 QJsonObject{{"record_id", recordId}, {"record", named}}, QStringLiteral("好的,这笔账先不删。"),
                 [recordId, named](standin::State &world) {
                     QJsonArray &journal = standin::table(world, QStringLiteral("accounting_records"));
                     const qsizetype at = standin::indexById(journal, recordId);
                     if (at < 0)
                         return Outcome{true, QStringLiteral("记账记录不存在"), QStringLiteral("没删成:这笔账已经不在流水里了。")};
                     journal.removeAt(at);
                     return Outcome{false, QJsonObject{{"id", recordId}, {"title", named}},
                                    QStringLiteral("已经删掉了这笔账:") + named + QStringLiteral("。")};
                 });
    return {};
}

// "把梅子的价格改成3999": the cat the message names, at the price it gives, on an approval card.
QString changePrice(standin::State &state, QList<TurnPlayer::Step> &steps, const std::shared_ptr<AgentArea> &area,
                    const QString &message, qint64 sessionId)
{
    const QList<QJsonObject> cats = standin::agent::catsNamed(state, message);
    if (cats.isEmpty())
        return QStringLiteral("档案里没找到你说的这只猫,什么都没改。说一下它的名字。");
    if (cats.size() > 1) {
        QStringList lines;
        for (const QJsonObject &c : cats)
            lines << QStringLiteral("· ") + c.value("name").toString() + QStringLiteral("(") + c.value("cat_no").toString() +
                         QStringLiteral(")");
        return QStringLiteral("你说到的猫有 %1 只,没法确定改哪一只,什么都没改:\n").arg(cats.size()) + lines.join(u'\n');
    }
    QString rest = message;
    rest.remove(cats.first().value("name").toString());
    const standin::agent::Asked asked = standin::agent::parseAsked(rest, CalendarDate::beijingToday());
    const QJsonObject cat = cats.first();
    if (!asked.amount || *asked.amount <= 0)
        return QStringLiteral("要把") + cat.value("name").toString() + QStringLiteral("的价格改成多少?说一个金额。");
    const qint64 catId = cat.value("id").toInteger();
    const QString name = cat.value("name").toString();
    const QString price = QString::number(*asked.amount, 'f', 2);
    approvedCall(steps, area, sessionId, QStringLiteral("update_cat_price"),
                 QJsonObject{{"cat_id", catId}, {"cat", name}, {"price", price}},
                 QStringLiteral("好的,") + name + QStringLiteral("的价格先不改。"),
                 [catId, name, price](standin::State &world) {
                     if (!standin::updateCat(world, catId, QJsonObject{{"price", price}}))
                         return Outcome{true, QStringLiteral("猫咪不存在"), QStringLiteral("没改成:档案里已经没有") + name + QStringLiteral("了。")};
                     return Outcome{false, QJsonObject{{"id", catId}, {"name", name}, {"price", price}},
                                    QStringLiteral("已把") + name + QStringLiteral("的价格改成 ¥") + price + QStringLiteral("。")};
                 });
    return {};
}

QList<TurnPlayer::Step> script(standin::State &state, const std::shared_ptr<AgentArea> &area, const QString &message,
                               qint64 sessionId, QString &answer)
{
    QList<TurnPlayer::Step> steps;
    steps.append({200,
                  event("thinking_delta", QJsonObject{{"text", QStringLiteral("先看看你说的是什么……")}}),
                  {},
                  {}});

    if (message.contains(QStringLiteral("删"))) {
        // A card only for the one record the message names; else the answer lists the candidates.
        answer = deleteRecord(state, steps, area, message, sessionId);
        if (answer.isEmpty())
            return steps; // the card's decision writes the reply and ends the turn
    } else if ((message.contains(QStringLiteral("改")) || message.contains(QStringLiteral("调"))) &&
               message.contains(QStringLiteral("价"))) {
        answer = changePrice(state, steps, area, message, sessionId);
        if (answer.isEmpty())
            return steps;
    } else if (message.contains(QStringLiteral("装修"))) {
        // The edit is made as the call starts (the service runs it at once); the events report it.
        QJsonObject home = standin::homeDocument(state);
        QJsonObject sections = home.value("sections").toObject();
        sections.insert("footprint", true);
        home.insert("sections", sections);
        home.insert("mode", "theme");
        standin::setHomeDocument(state, home);
        const QString id = toolId(*area);
        steps.append(
            {300, event("tool_use", QJsonObject{{"id", id}, {"name", "update_shop_decoration"},
                                                {"input", QJsonObject{{"page", QStringLiteral("首页")}, {"mode", "theme"},
                                                                      {"show", QStringLiteral("足迹")}}}}), {}, {}});
        steps.append({500,
                      event("tool_progress",
                            QJsonObject{{"toolUseId", id}, {"message", QStringLiteral("正在打开足迹一段…")}}),
                      {},
                      {}});
        steps.append({500,
                      event("tool_progress", QJsonObject{{"toolUseId", id},
                                                         {"message", QStringLiteral("正在换成主题配色…")},
                                                         {"refresh_shop", true}}),
                      {},
                      {}});
        steps.append(
            {400,
             event("tool_result", QJsonObject{{"toolUseId", id}, {"data", QJsonObject{{"ok", true}, {"home", home}}}}),
             {},
             {}});
        answer = QStringLiteral("首页的装修改好了:配色跟随小程序主题,已回家下面打开了「足迹」一段。");
    } else if (const std::optional<QString> counted = standin::agent::worldAnswer(state, message)) {
        answer = *counted;
    } else if (message.contains(QStringLiteral("猫"))) {
        const QString id = toolId(*area);
        steps.append(
            {300,
             event("tool_use",
                   QJsonObject{{"id", id}, {"name", "query_cats"}, {"input", QJsonObject{{"category", 1}}}}),
             {},
             {}});
        // The cats on sale in the register (the first three by name).
        QJsonArray cats;
        QStringList names;
        int total = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject cat = v.toObject();
            if (cat.value("category").toInt() != 1)
                continue;
            if (++total <= 3) {
                cats.append(QJsonObject{{"id", cat.value("id")}, {"name", cat.value("name")}});
                names << cat.value("name").toString();
            }
        }
        steps.append({600,
                      event("tool_result", QJsonObject{{"toolUseId", id},
                                                       {"data", QJsonObject{{"total", total}, {"cats", cats}}}}),
                      {},
                      {}});
        if (total == 0)
            answer = QStringLiteral("现在没有在售的猫。");
        else
            answer = QStringLiteral("在售的猫有 %1 只,比如%2。需要我把它们的档案打开吗?").arg(total).arg(names.join(QStringLiteral("、")));
    } else {
        answer = QStringLiteral("我可以帮你查:今天的待办、在售的猫、待产的猫还有几天、本周到期的疫苗、这个月的收支、"
                                "今天的洗护和寄养;也可以删一笔记账(说清日期、金额和名目),或改一只猫的价格。");
    }
    addText(steps, answer);
    endTurn(steps, sessionId);
    return steps;
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("POST", QStringLiteral("/api/agent/session"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const std::shared_ptr<AgentArea> area = areaOf(state);
        StoredSession s;
        s.id = area->nextSession++;
        s.title = r.jsonObject().value(QStringLiteral("title")).toString();
        s.updatedAt = nowMs();
        area->sessions.prepend(s);
        return Answer::json(QJsonObject{{"id", s.id}, {"title", s.title}});
    });

    server.on("GET", QStringLiteral("/api/agent/sessions"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        QJsonArray out;
        for (const StoredSession &s : std::as_const(areaOf(state)->sessions))
            out.append(QJsonObject{{"id", s.id}, {"title", s.title}, {"updated_at", s.updatedAt}});
        return Answer::json(out);
    });

    server.on("GET", QStringLiteral("/api/agent/session/*"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        // "<id>/messages"
        const QStringList parts = r.rest.split(u'/');
        bool ok = false;
        const qint64 id = parts.value(0).toLongLong(&ok, 10);
        StoredSession *s =
            ok && parts.size() == 2 && parts[1] == QLatin1String("messages") ? areaOf(state)->find(id) : nullptr;
        if (!s)
            return Answer::json(QJsonObject{{"message", QStringLiteral("会话不存在")}}, 404);
        return Answer::json(s->messages);
    });

    server.on("POST", QStringLiteral("/api/agent/tool-decision"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const QJsonObject body = r.jsonObject();
        const QString id = body.value(QStringLiteral("toolUseId")).toString();
        const bool approved = body.value(QStringLiteral("approved")).toBool();
        for (const QPointer<TurnPlayer> &p : std::as_const(areaOf(state)->players)) {
            if (p && !id.isEmpty() && p->waitingFor() == id) {
                p->decide(approved, state);
                return Answer::json(QJsonObject{{"matched", true}});
            }
        }
        return Answer::json(QJsonObject{{"matched", false}});
    });

    server.on("POST", QStringLiteral("/api/agent/chat"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return unauthorized();
        const QJsonObject body = r.jsonObject();
        const QString message = body.value(QStringLiteral("message")).toString();
        const std::shared_ptr<AgentArea> area = areaOf(state);
        // The session the turn belongs to, named by its id as a number or as its text.
        const QJsonValue named = body.value(QStringLiteral("sessionId"));
        bool ok = named.isDouble();
        qint64 sessionId = ok ? named.toInteger() : named.toString().toLongLong(&ok, 10);
        StoredSession *session = ok ? area->find(sessionId) : nullptr;
        if (!session) {
            StoredSession s;
            s.id = area->nextSession++;
            s.title = message.left(20);
            area->sessions.prepend(s);
            session = &area->sessions.first();
        }
        sessionId = session->id;
        session->updatedAt = nowMs();
        session->messages.append(QJsonObject{{"role", "user"}, {"content", message}});

        QString answer;
        QList<TurnPlayer::Step> steps = script(state, area, message, sessionId, answer);
        if (!answer.isEmpty())
            session->messages.append(QJsonObject{{"role", "assistant"}, {"content", answer}});

        auto stream = std::make_shared<BodyStream>();
        auto *player = new TurnPlayer(stream, std::move(steps), [kept = std::weak_ptr<AgentArea>(area)] {
            if (const std::shared_ptr<AgentArea> a = kept.lock())
                a->players.removeIf([](const QPointer<TurnPlayer> &p) { return p.isNull(); });
        });
        area->players.append(player);
        return Answer::streamed(stream);
    });
}

const standin::Area registered("agent", install, dumpSessions, restoreSessions);

} // namespace

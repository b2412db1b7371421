/*
 * Builds answers as plain values and links two kinds of handle, DeferredAnswer and BodyStream, to
 * the exchange that sends them. The factories fill a fresh Answer, and the builder methods return
 * a changed copy, so calls can be chained and a shared base answer stays as it was. A handle may
 * be used before or after its exchange attaches: what comes early is stored and replayed by
 * attach(), what comes later goes straight through the given callbacks.
 */
#include "tests/support/net/scripted_answer.h"

#include <QJsonDocument>

namespace mewstead::test {

namespace {
Answer withContent(QByteArray body, const QByteArray &contentType, int status)
{
    Answer a;
    a.statusCode = status;
    a.body = std::move(body);
    a.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return a;
}
} // namespace

Answer Answer::status(int code)
{
    Answer a;
    a.statusCode = code;
    return a;
}

Answer Answer::json(const QJsonObject &object, int status)
{
    return withContent(QJsonDocument(object).toJson(QJsonDocument::Compact),
                       QByteArrayLiteral("application/json; charset=utf-8"), status);
}

Answer Answer::json(const QJsonArray &array, int status)
{
    return withContent(QJsonDocument(array).toJson(QJsonDocument::Compact),
                       QByteArrayLiteral("application/json; charset=utf-8"), status);
}

Answer Answer::jsonValue(const QJsonValue &value, int status)
{
    if (value.isObject())
        return json(value.toObject(), status);
    if (value.isArray())
        return json(value.toArray(), status);
    // Scalars: serialise inside an array and strip the brackets.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The compact form of a one-element array is the scalar between two brackets, so "[12]"
    // becomes "12" and the quotes of a string stay.
    text = text.mid(1, text.size() - 2);
    return withContent(text, QByteArrayLiteral("application/json; charset=utf-8"), status);
}

Answer Answer::text(const QString &text, int status)
{
    return withContent(text.toUtf8(), QByteArrayLiteral("text/plain; charset=utf-8"), status);
}

Answer Answer::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    return withContent(body, contentType, status);
}

// The answer shares ownership of the handle, so the test can keep its own pointer and call
// complete() later.
Answer Answer::later(std::shared_ptr<DeferredAnswer> handle)
{
    Answer a;
    a.deferred = std::move(handle);
    return a;
}

Answer Answer::streamed(std::shared_ptr<BodyStream> stream, int status, const QByteArray &contentType)
{
    Answer a;
    a.statusCode = status;
    a.stream = std::move(stream);
    // An empty content type leaves the header out altogether instead of sending it blank.
    if (!contentType.isEmpty())
        a.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    return a;
}

Answer Answer::withStatus(int code) const
{
    Answer a = *this;
    a.statusCode = code;
    return a;
}

Answer Answer::header(const QByteArray &name, const QByteArray &value) const
{
    Answer a = *this;
    // A header given again replaces the earlier one (so a builder can override Content-Type).
    a.headers.removeIf([&](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    a.headers.append({name, value});
    return a;
}

// Headers stay as they are, so a Content-Type set earlier still describes the new bytes.
Answer Answer::withBody(const QByteArray &bytes) const
{
    Answer a = *this;
    a.body = bytes;
    return a;
}

Answer Answer::delayed(int ms) const
{
    Answer a = *this;
    a.delayMs = ms;
    return a;
}

Answer Answer::cutBeforeHeaders() const
{
    Answer a = *this;
    a.cut = Cut::BeforeHeaders;
    return a;
}

Answer Answer::cutAfterHeaders() const
{
    Answer a = *this;
    a.cut = Cut::AfterHeaders;
    return a;
}

Answer Answer::cutAfterBodyBytes(qsizetype bytes) const
{
    Answer a = *this;
    a.cut = Cut::InBody;
    a.cutAfterBytes = bytes;
    return a;
}

// Sets no cut point by itself; combine it with one of the cut builders.
Answer Answer::withReset() const
{
    Answer a = *this;
    a.resetOnCut = true;
    return a;
}

Answer Answer::held() const
{
    Answer a = *this;
    a.holdUntilRelease = true;
    return a;
}

Answer Answer::chunked(int pieces) const
{
    Answer a = *this;
    a.chunkedEncoding = true;
    // Zero or a negative size keeps the piece size already set, for example by trickled().
    if (pieces > 0)
        a.pieceBytes = pieces;
    return a;
}

Answer Answer::trickled(int pieces, int pause) const
{
    Answer a = *this;
    // Clamped so that each piece has at least one byte and the pause is not negative: trickled(0,
    // -5) gives 1 and 0.
    a.pieceBytes = qMax(1, pieces);
    a.pauseMs = qMax(0, pause);
    return a;
}

Answer Answer::closingConnection() const
{
    Answer a = *this;
    a.closeConnection = true;
    return a;
}

// --- DeferredAnswer -------------------------------------------------------------------------

void DeferredAnswer::complete(const Answer &answer)
{
    // The first answer wins; later calls are ignored, even while the first one is still waiting
    // for an exchange.
    if (m_completed)
        return;
    m_completed = true;
    if (m_attached && m_exchange && m_deliver) {
        m_deliver(answer);
        return;
    }
    m_pending = answer;
}

void DeferredAnswer::attach(QObject *exchange, std::function<void(const Answer &)> deliver)
{
    m_exchange = exchange;
    m_deliver = std::move(deliver);
    m_attached = true;
    if (m_pending) {
        // Takes the stored answer out before delivering it, so it cannot be delivered a second
        // time.
        Answer a = *std::exchange(m_pending, std::nullopt);
        m_deliver(a);
    }
    // Emitted last: an early answer has been passed on by now, and a slot that calls complete()
    // reaches the exchange directly.
    Q_EMIT attached();
}

// --- BodyStream -----------------------------------------------------------------------------

void BodyStream::write(const QByteArray &bytes)
{
    if (m_finished || m_finishRequested || bytes.isEmpty())
        return;
    // Bytes are buffered only before attachment. After it they go to the sink, or are dropped if
    // the exchange is gone.
    if (m_attached) {
        if (m_exchange)
            m_sink.write(bytes);
        return;
    }
    m_buffered.append(bytes);
}

void BodyStream::end()
{
    if (m_finished || m_finishRequested)
        return;
    if (!m_attached) {
        // The stored value is the flag later given to finish(): false is an orderly end, true a
        // cut. Holding false still counts as a request, so write(), end() and cut() do nothing
        // from here on.
        m_finishRequested = false;
        return;
    }
    m_finished = true;
    if (m_exchange)
        m_sink.finish(false);
}

void BodyStream::cut()
{
    if (m_finished || m_finishRequested)
        return;
    if (!m_attached) {
        m_finishRequested = true;
        return;
    }
    // Set before calling the sink, so a nested end(), cut() or markGone() has no effect.
    m_finished = true;
    if (m_exchange)
        m_sink.finish(true);
}

void BodyStream::attach(QObject *exchange, Sink sink)
{
    m_exchange = exchange;
    m_sink = std::move(sink);
    m_attached = true;
    // Replays early writes in order and only then the requested finish. After write("a") and end()
    // on an unattached stream, the sink gets write("a") and then finish(false).
    for (const QByteArray &bytes : std::exchange(m_buffered, {}))
        m_sink.write(bytes);
    if (m_finishRequested) {
        m_finished = true;
        m_sink.finish(*m_finishRequested);
    }
    Q_EMIT attached();
}

void BodyStream::markGone()
{
    // A stream that has already finished does not report its client as gone, and clientGone() is
    // emitted at most once.
    if (m_finished || m_gone)
        return;
    m_gone = true;
    Q_EMIT clientGone();
}

} // namespace mewstead::test

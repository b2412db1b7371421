#pragma once
// Incremental reader of the assistant's event stream. The service's framing is
// not quite standard SSE: an event is exactly one "event:" line followed by one
// "data:" line holding a JSON object; data lines are never joined, there is no
// default event name, and ids and retry hints carry no meaning here.
//
// The stream is kept as the bytes that came: each chunk is checked as UTF-8 as it
// arrives and appended, line ends are looked for only in what is new, and a long
// data line becomes the event's `dataText` without being copied. The data line is
// checked to be one JSON object without building it: one large event is held once,
// as its text; its object is made only when a reader asks for it.
//
// No answer of the service comes near `kMaxLineBytes` (8 MiB) in one line, nor in one event
// (its "event:" and "data:" lines together): past it the parser fails rather than hold a line
// that never ends until memory runs out.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <optional>
#include <utility>

struct SseEvent {
    SseEvent() = default;
    SseEvent(QString event, QByteArray dataText) : event(std::move(event)), dataText(std::move(dataText)) {}

    QString event;
    // The data line's JSON text as it came (UTF-8), one JSON object. A reader of one large
    // member reads it from here (json::firstText) rather than through `data()`.
    QByteArray dataText;

    // The data as Qt's object, read from the text on first use and kept. It sorts its keys:
    // where the order the service wrote matters the text is read again.
    const QJsonObject &data() const;

private:
    mutable std::optional<QJsonObject> m_data;
};

class SseParser {
public:
    static constexpr qsizetype kMaxLineBytes = 8 * 1024 * 1024;
    enum class Failure { None, Malformed, TooLong };

    SseParser();

    // Checks and parses the next bytes of the body; complete events are appended
    // to `out`. False once the bytes are not valid UTF-8, or a line or an event is
    // longer than kMaxLineBytes (the parser stays failed).
    bool feed(QByteArrayView bytes, QList<SseEvent> &out);
    // The end of the body: the last line needs no line end, a truncated UTF-8
    // sequence is an error.
    bool finish(QList<SseEvent> &out);

    bool failed() const { return m_failed; }
    Failure failure() const { return m_failure; }
    // Lines read so far, comments and empty lines too: a stream whose count stands still
    // while bytes come is one long line arriving.
    qint64 linesRead() const { return m_lines; }

private:
    void takeLines(QList<SseEvent> &out);
    // Reads the line of `m_buffer` before `end` (`next` is where the line after it starts);
    // gives where the bytes after the line now start (a long data line takes the buffer).
    qsizetype line(qsizetype end, qsizetype next, QList<SseEvent> &out);

    QStringDecoder m_decoder; // only checks the bytes: its text goes to `m_checked`
    QString m_checked;
    QByteArray m_buffer;      // bytes not yet split into lines
    qsizetype m_scanFrom = 0; // m_buffer before this holds no line end
    bool m_skipLf = false;    // the previous chunk ended in "\r"
    bool m_atStart = true;    // no line read yet (a byte order mark may open the stream)
    void fail(Failure why);

    bool m_failed = false;
    bool m_finished = false;
    Failure m_failure = Failure::None;
    qint64 m_lines = 0;
    std::optional<QString> m_event;
    qsizetype m_eventBytes = 0; // the length of the current event's "event:" line
};

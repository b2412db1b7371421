#pragma once
// Incremental reader of the assistant's event stream. The service's framing is
// not quite standard SSE: an event is exactly one "event:" line followed by one
// "data:" line holding a JSON object; data lines are never joined, there is no
// default event name, and ids and retry hints carry no meaning here.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <optional>

struct SseEvent {
    QString event;
    QJsonObject data;
    // The data line's JSON text as it came (UTF-8): `data` sorts its keys, and
    // where the order the service wrote matters the text is read again.
    QByteArray dataText;
};

class SseParser {
public:
    SseParser();

    // Decodes and parses the next bytes of the body; complete events are appended
    // to `out`. False once the bytes are not valid UTF-8 (the parser stays failed).
    bool feed(QByteArrayView bytes, QList<SseEvent> &out);
    // The end of the body: the last line needs no line end, a truncated UTF-8
    // sequence is an error.
    bool finish(QList<SseEvent> &out);

    bool failed() const { return m_failed; }

private:
    void takeLines(QList<SseEvent> &out);
    void line(QStringView text, QList<SseEvent> &out);

    QStringDecoder m_decoder;
    QString m_buffer;         // text not yet split into lines
    qsizetype m_scanFrom = 0; // m_buffer before this holds no line end
    bool m_skipLf = false;    // the previous chunk ended in "\r"
    bool m_failed = false;
    bool m_finished = false;
    std::optional<QString> m_event;
};

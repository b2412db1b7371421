#include "shared/core/net/sse_parser.h"

#include "shared/core/text/text.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {
// text::trim on a view: a 5 MB data line is not copied to be trimmed.
QStringView trimmed(QStringView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && text::isSpace(v.at(b).unicode()))
        ++b;
    while (e > b && text::isSpace(v.at(e - 1).unicode()))
        --e;
    return v.mid(b, e - b);
}
} // namespace

SseParser::SseParser() : m_decoder(QStringConverter::Utf8) {}

bool SseParser::feed(QByteArrayView bytes, QList<SseEvent> &out)
{
    if (m_failed || m_finished)
        return !m_failed;
    if (bytes.isEmpty())
        return true;
    QString chunk = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_failed = true;
        return false;
    }
    if (m_skipLf) {
        m_skipLf = false;
        if (chunk.startsWith(u'\n'))
            chunk.remove(0, 1);
    }
    m_buffer.append(chunk);
    takeLines(out);
    return true;
}

bool SseParser::finish(QList<SseEvent> &out)
{
    if (m_failed || m_finished)
        return !m_failed;
    // A sequence cut off by the end of the body shows up as an error once any
    // further byte arrives; a line end also flushes a last unterminated line.
    if (!feed("\n", out))
        return false;
    m_finished = true;
    return true;
}

void SseParser::takeLines(QList<SseEvent> &out)
{
    qsizetype start = 0;
    const qsizetype n = m_buffer.size();
    const QChar *d = m_buffer.constData();
    for (qsizetype i = m_scanFrom; i < n; ++i) {
        const QChar c = d[i];
        if (c != u'\n' && c != u'\r')
            continue;
        line(QStringView(d + start, i - start), out);
        if (c == u'\r') {
            if (i + 1 < n) {
                if (d[i + 1] == u'\n')
                    ++i;
            } else {
                m_skipLf = true;
            }
        }
        start = i + 1;
    }
    if (start > 0)
        m_buffer.remove(0, start);
    m_scanFrom = m_buffer.size();
}

void SseParser::line(QStringView text, QList<SseEvent> &out)
{
    if (text.startsWith(u':'))
        return;
    if (text.startsWith(u"id:"))
        return;
    if (text.startsWith(u"event:")) {
        m_event = trimmed(text.mid(6)).toString();
        return;
    }
    if (text.startsWith(u"data:") && m_event) {
        QJsonParseError err{};
        QByteArray utf8 = trimmed(text.mid(5)).toUtf8();
        const QJsonDocument doc = QJsonDocument::fromJson(utf8, &err);
        if (err.error == QJsonParseError::NoError && doc.isObject())
            out.append(SseEvent{*m_event, doc.object(), std::move(utf8)});
        m_event.reset();
        return;
    }
    if (text.isEmpty())
        m_event.reset();
}

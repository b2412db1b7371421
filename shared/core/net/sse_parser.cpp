#include "shared/core/net/sse_parser.h"

#include "shared/core/json/json_text.h"
#include "shared/core/text/text.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// The code point that starts at `at` of valid UTF-8 (`n` is the end), with its length.
char32_t codePointAt(const char *d, qsizetype at, qsizetype n, int *length)
{
    const uchar c = uchar(d[at]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    *length = int(std::min<qsizetype>(len, n - at));
    if (len == 1 || *length < len)
        return c;
    char32_t cp = c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (uchar(d[at + k]) & 0x3F);
    return cp;
}

// text::trim's white space cut from both ends of valid UTF-8, as positions: a data line of
// megabytes is not copied to be trimmed.
std::pair<qsizetype, qsizetype> trimmedRange(const char *d, qsizetype b, qsizetype e)
{
    int len = 0;
    while (b < e && text::isSpace(codePointAt(d, b, e, &len)))
        b += len;
    while (e > b) {
        qsizetype s = e - 1;
        while (s > b && (uchar(d[s]) & 0xC0) == 0x80)
            --s;
        if (!text::isSpace(codePointAt(d, s, e, &len)))
            break;
        e = s;
    }
    return {b, e};
}

bool startsWith(const char *d, qsizetype n, QByteArrayView prefix)
{
    return n >= prefix.size() && std::equal(prefix.begin(), prefix.end(), d);
}

} // namespace

const QJsonObject &SseEvent::data() const
{
    if (!m_data)
        m_data = QJsonDocument::fromJson(dataText).object();
    return *m_data;
}

SseParser::SseParser() : m_decoder(QStringConverter::Utf8) {}

bool SseParser::feed(QByteArrayView bytes, QList<SseEvent> &out)
{
    if (m_failed || m_finished)
        return !m_failed;
    if (bytes.isEmpty())
        return true;
    // Checked piece by piece into a small text of its own, kept for the next chunk.
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const QByteArrayView piece = bytes.sliced(at, std::min(kPiece, bytes.size() - at));
        const qsizetype need = m_decoder.requiredSpace(piece.size());
        if (m_checked.size() < need)
            m_checked.resize(need);
        (void)m_decoder.appendToBuffer(m_checked.data(), piece);
        if (m_decoder.hasError()) {
            fail(Failure::Malformed);
            return false;
        }
    }
    if (m_skipLf) {
        m_skipLf = false;
        if (bytes.front() == '\n')
            bytes = bytes.sliced(1);
    }
    m_buffer.append(bytes);
    takeLines(out);
    // A line not ended yet counts too: it is what a body that never ends its line grows.
    if (!m_failed && m_buffer.size() > kMaxLineBytes)
        fail(Failure::TooLong);
    return !m_failed;
}

void SseParser::fail(Failure why)
{
    m_failed = true;
    m_failure = why;
    m_buffer = QByteArray();
    m_event.reset();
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
    m_checked = QString();
    return true;
}

void SseParser::takeLines(QList<SseEvent> &out)
{
    // Line ends are ASCII, never part of a longer UTF-8 sequence: the bytes are searched as they
    // are. A line read goes from the buffer's front, which only moves the buffer's start.
    qsizetype i = m_scanFrom;
    while (i < m_buffer.size()) {
        const char *d = m_buffer.constData();
        i = std::find_if(d + i, d + m_buffer.size(), [](char c) { return c == '\n' || c == '\r'; }) - d;
        if (i == m_buffer.size())
            break;
        if (i > kMaxLineBytes) {
            fail(Failure::TooLong);
            return;
        }
        const char c = d[i];
        qsizetype next = i + 1;
        if (c == '\r') {
            if (next < m_buffer.size()) {
                if (m_buffer.at(next) == '\n')
                    ++next;
            } else {
                m_skipLf = true;
            }
        }
        const qsizetype rest = line(i, next, out);
        if (m_failed)
            return;
        ++m_lines;
        m_buffer.remove(0, rest);
        i = 0;
    }
    m_scanFrom = m_buffer.size();
}

qsizetype SseParser::line(qsizetype end, qsizetype next, QList<SseEvent> &out)
{
    const char *d = m_buffer.constData();
    qsizetype b = 0;
    if (m_atStart) {
        m_atStart = false;
        if (startsWith(d, end, "\xEF\xBB\xBF"))
            b = 3;
    }
    const char *text = d + b;
    const qsizetype n = end - b;
    if (startsWith(text, n, ":") || startsWith(text, n, "id:"))
        return next;
    if (startsWith(text, n, "event:")) {
        const auto [from, to] = trimmedRange(d, b + 6, end);
        m_event = QString::fromUtf8(d + from, to - from);
        m_eventBytes = end;
        return next;
    }
    if (startsWith(text, n, "data:") && m_event) {
        if (m_eventBytes + end > kMaxLineBytes) {
            fail(Failure::TooLong);
            return next;
        }
        const auto [from, to] = trimmedRange(d, b + 5, end);
        QByteArray json;
        qsizetype rest = next;
        if (to - from > m_buffer.size() - next) {
            // The line is the larger part: it becomes the text, the few bytes after it a buffer anew.
            QByteArray after = m_buffer.sliced(next);
            json = std::move(m_buffer);
            json.truncate(to);
            json.remove(0, from);
            m_buffer = std::move(after);
            rest = 0;
        } else {
            json = QByteArray(d + from, to - from);
        }
        if (json::isObjectText(json))
            out.append(SseEvent(*m_event, std::move(json)));
        m_event.reset();
        return rest;
    }
    if (n == 0)
        m_event.reset();
    return next;
}

/*
 * Talks to the growth-video v2 endpoints: it renders a film, saves, lists, opens and deletes
 * drafts, and fetches frames, focal points and a project's document. Documents travel through the
 * order-keeping JSON reader and writer in both directions, while short replies go through Qt's
 * JSON types. The drafts list has two readers that must agree: a one-pass scanner over the raw
 * bytes is tried first, and when it gives up the whole body is read again through the decoded
 * document. The listing runs that reading on a worker and awaits its result. Calls that change
 * stored data, and the render, ask for write permission before they build a request.
 */
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_values.h"
#include "shared/domain/outputs/format_error.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <array>
#include <cmath>
#include <string_view>

using namespace growthjson;

namespace {

QString idText(qint64 v)
{
    return QString::number(v);
}

// A JSON body written by the order-keeping writer.
ApiRequest jsonRequest(QByteArray method, QString path, const ojson::Map &body)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    // The body is handed over as finished bytes, so the key order of the map survives and the
    // content type has to be set by hand below.
    r.rawBody = ojson::write(body);
    r.headers.set("Content-Type", "application/json");
    return r;
}

// The reply's payload read by the order-keeping reader: "data" of a map body, else the body.
ojson::Value orderedPayload(const ApiResponse &r)
{
    ApiService::payloadOf(r); // the status check
    // The raw bytes are parsed a second time because the payload from the status check is made of
    // Qt's JSON values, which do not keep the order of keys.
    const std::optional<ojson::Value> body = ojson::read(r.raw);
    if (!body)
        return {};
    // The test is for the key, not for a useful value: a body of {"data": null} yields null here
    // and does not fall back to the whole body.
    if (body->isMap() && body->toMap().contains(QStringLiteral("data")))
        return body->toMap().value(QStringLiteral("data"));
    return *body;
}

// Gives the payload's "doc", or nothing when the payload or its "doc" is not a map. Callers decide
// what that means: draft() turns it into an empty document, projectDoc() passes the absence on.
std::optional<ojson::Map> docOf(const ojson::Value &payload)
{
    const ojson::Value doc = payload.toMap().value(QStringLiteral("doc"));
    if (!payload.isMap() || !doc.isMap())
        return std::nullopt;
    return gvJsonCopy(doc).toMap();
}

// Keys looked up as Latin-1, as the reply's keys are kept: thousands of drafts are read at a time.
GvDraftSummary summaryOf(const QJsonObject &m, qint64 draftId)
{
    // The caller has already checked the id. The defaults here (0 for the cat and the duration, no
    // value for the project) have to match those in QuickDrafts::row(), or the same draft would
    // read differently depending on which reader took the body.
    GvDraftSummary s;
    s.draftId = draftId;
    s.catId = _int(m.value(QLatin1StringView("cat_id"))).value_or(0);
    s.catName = json::textOrEmpty(m.value(QLatin1StringView("cat_name")));
    s.title = json::textOrEmpty(m.value(QLatin1StringView("title")));
    s.thumbUrl = _str(m.value(QLatin1StringView("thumb_url")));
    s.durationMs = _int(m.value(QLatin1StringView("duration_ms"))).value_or(0);
    s.updatedAt = GrowthVideoV2ApiService::timeOf(m.value(QLatin1StringView("updated_at")));
    s.projectId = _int(m.value(QLatin1StringView("project_id")));
    return s;
}

// The drafts list read straight from the reply's bytes. QJsonDocument builds a container per
// draft and its values, then every lookup walks it (about 4 µs a draft, 80 ms for 20,000 on a
// worker); the bodies the service sends are read here in one pass, building only the summaries.
// It takes a body only when its reading is sure to equal QJsonDocument's: anything unusual
// (malformed JSON, reals or numbers past 18 digits in the read keys, escapes in keys, a key
// twice, deep nesting, a lone escaped surrogate, control characters, a noncharacter) leaves the
// whole body to the document reading.
class QuickDrafts {
public:
    // Keeps pointers into the caller's bytes and copies nothing, so the array must outlive this
    // object and stay unchanged while it reads.
    explicit QuickDrafts(const QByteArray &raw) : m_p(raw.constData()), m_end(raw.constData() + raw.size()) {}

    // No value means "not decided here", and the caller must then read the document. An empty list
    // is a real answer: the body was understood and holds no drafts.
    std::optional<QList<GvDraftSummary>> read()
    {
        // Any helper may throw from any depth; the summaries gathered so far are dropped with the
        // stack, so a half-read list cannot get out.
        try {
            QList<GvDraftSummary> out = body();
            space();
            if (m_p != m_end)
                throw Unusual();
            return out;
        } catch (const Unusual &) {
            return std::nullopt;
        }
    }

private:
    // Thrown to give up on the body. It is private and caught in read(), so it is a jump out of
    // the recursion and not an error callers see.
    struct Unusual {};
    // One read value: integers and texts as they stand, null and booleans as Qt's values.
    struct Field {
        // Absent also means "key not met yet" in row()'s check for repeated keys. A JSON null is
        // stored as Other, so a null followed by the same key still counts as a repeat.
        enum Kind : quint8 { Absent, Int, Text, Other } kind = Absent;
        qint64 number = 0;
        QString text;
        QJsonValue other;
        QJsonValue value() const
        {
            switch (kind) {
            case Int:
                return QJsonValue(number);
            case Text:
                return QJsonValue(text);
            case Other:
                return other;
            case Absent:
                break;
            }
            // Undefined is what QJsonObject::value() gives for an absent key, so the shared
            // readers see the same input from both ways of reading.
            return QJsonValue(QJsonValue::Undefined);
        }
    };
    // The values before KeyCount index both the name table in keyOf() and the field array in
    // row(), so their order must match that table. Unknown lies past the end and must not be used
    // as an index.
    enum Key { DraftId, CatId, CatName, Title, ThumbUrl, DurationMs, UpdatedAt, ProjectId, KeyCount, Unknown };
    // Bounds the recursion of skip(), members() and elements(): depth 0 is the outermost
    // container, and a container at depth 33 gives the body up.
    static constexpr int kMaxDepth = 32;

    const char *m_p;
    const char *m_end;
    // The cat's name of the last row, shared by the rows of the same cat.
    QByteArrayView m_lastCatBytes;
    QString m_lastCatName;
    // Scratch space for string(). One text is finished before the next begins, so a single buffer
    // is enough.
    QByteArray m_escaped;

    // The end of the input reads as a NUL character. A real NUL byte looks the same, but no branch
    // accepts one, so both end in Unusual, or in read()'s check that all bytes were used.
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    void expect(char c)
    {
        if (peek() != c)
            throw Unusual();
        ++m_p;
    }
    void space()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    // The envelope: a list, or a map whose "data" (a list, or a map with "items") or else whose
    // "items" holds the list; as ApiService's payload and the document reading take it.
    QList<GvDraftSummary> body()
    {
        space();
        // A bare list is the list of drafts. Any other body that is not a map fails at the opening
        // brace in members() and goes to the document reading.
        if (peek() == '[')
            return list(0);
        // Both candidates are kept until the map ends because the keys may come in either order.
        bool haveData = false, haveItems = false;
        QList<GvDraftSummary> fromData, fromItems;
        members(0, [&](QByteArrayView key) {
            if (key == "data") {
                // A repeated key would force a choice between its two values, so the document
                // reading is left to make it.
                if (haveData)
                    throw Unusual();
                haveData = true;
                fromData = listHolder(1);
            } else if (key == "items") {
                if (haveItems)
                    throw Unusual();
                haveItems = true;
                // An "items" that is not a list is still read past, so the position stays right,
                // and counts as an empty list.
                fromItems = peek() == '[' ? list(1) : (skip(1), QList<GvDraftSummary>());
            } else {
                skip(1);
            }
        });
        // "data" wins by its presence, even when it holds nothing: {"items": [...], "data": null}
        // gives no drafts, as in documentDraftsOf().
        return haveData ? fromData : fromItems;
    }
    // "data": the list itself, or a map's "items"; anything else holds no drafts.
    QList<GvDraftSummary> listHolder(int depth)
    {
        if (peek() == '[')
            return list(depth);
        if (peek() != '{') {
            skip(depth);
            return {};
        }
        bool haveItems = false;
        QList<GvDraftSummary> out;
        members(depth, [&](QByteArrayView key) {
            if (key != "items") {
                skip(depth + 1);
                return;
            }
            if (haveItems)
                throw Unusual();
            haveItems = true;
            if (peek() == '[')
                out = list(depth + 1);
            else
                skip(depth + 1);
        });
        return out;
    }

    QList<GvDraftSummary> list(int depth)
    {
        QList<GvDraftSummary> out;
        // Elements that are not maps, and rows without a usable id, are left out without failing
        // the list. In both cases their bytes have been read to the end, so the next element
        // starts in the right place.
        elements(depth, [&] {
            if (peek() != '{') {
                skip(depth + 1);
            } else if (std::optional<GvDraftSummary> s = row(depth + 1)) {
                out.append(std::move(*s));
            }
        });
        return out;
    }

    // A list's elements: `onElement()` reads or skips each one, from its first character.
    template <typename F> void elements(int depth, F &&onElement)
    {
        // Checked before the bracket is taken, so overly deep input stops the recursion before
        // another level is entered.
        if (depth > kMaxDepth)
            throw Unusual();
        expect('[');
        space();
        if (peek() == ']') {
            ++m_p;
            return;
        }
        for (;;) {
            space();
            onElement();
            space();
            // After a comma another element is required: for "[1,]" the callback meets the closing
            // bracket, finds no value there and throws.
            if (peek() == ',') {
                ++m_p;
                continue;
            }
            expect(']');
            return;
        }
    }

    // A map's members: `onValue(key)` reads or skips each value (the key's text raw: keys with
    // escapes are unusual).
    template <typename F> void members(int depth, F &&onValue)
    {
        // The callback must leave the position just after the value it was given. If it took too
        // little or too much, the check for a comma or brace below would fail on a sound body.
        if (depth > kMaxDepth)
            throw Unusual();
        expect('{');
        space();
        if (peek() == '}') {
            ++m_p;
            return;
        }
        for (;;) {
            space();
            // The key is a view into the reply's bytes, not a copy, and may hold quite any length
            // of text without an allocation.
            const QByteArrayView key = plainKey();
            space();
            expect(':');
            space();
            onValue(key);
            space();
            if (peek() == ',') {
                ++m_p;
                continue;
            }
            expect('}');
            return;
        }
    }
    QByteArrayView plainKey()
    {
        expect('"');
        const char *from = m_p;
        while (m_p < m_end && *m_p != '"') {
            if (*m_p == '\\' || uchar(*m_p) < 0x20)
                throw Unusual();
            ++m_p;
        }
        const QByteArrayView key(from, m_p - from);
        expect('"');
        if (!wellFormed(key))
            throw Unusual();
        return key;
    }

    static Key keyOf(QByteArrayView k)
    {
        // Listed in the order of the Key enum, since the position found here is cast straight to a
        // Key.
        static constexpr std::array<std::string_view, KeyCount> names{"draft_id",  "cat_id",      "cat_name",   "title",
                                                                     "thumb_url", "duration_ms", "updated_at", "project_id"};
        for (int i = 0; i < KeyCount; ++i) {
            if (k == QByteArrayView(names[i].data(), qsizetype(names[i].size())))
                return Key(i);
        }
        return Unknown;
    }

    // Collects the fields first and judges them afterwards, because "draft_id" may come after the
    // others. The row's bytes are used up even when it yields no draft.
    std::optional<GvDraftSummary> row(int depth)
    {
        std::array<Field, KeyCount> f;
        members(depth, [&](QByteArrayView key) {
            const Key k = keyOf(key);
            if (k == Unknown) {
                skip(depth + 1);
                return;
            }
            if (f[k].kind != Field::Absent)
                throw Unusual();
            // The cat's name alone goes through the last-name cache, as neighbouring rows tend to
            // differ in their other texts.
            f[k] = field(k == CatName);
        });
        // As the document reading: an id is a number or a text that reads as an integer.
        std::optional<qint64> id;
        // A null, a boolean or an absent id matches neither branch, so the row is dropped, just as
        // documentDraftsOf() skips ids that are neither number nor text.
        if (f[DraftId].kind == Field::Int)
            id = f[DraftId].number;
        else if (f[DraftId].kind == Field::Text)
            id = _int(f[DraftId].value());
        if (!id)
            return std::nullopt;
        // Integers and texts taken as they stand; every other kind through the readers the document uses.
        const auto integer = [](const Field &v) { return v.kind == Field::Int ? std::optional(v.number) : _int(v.value()); };
        const auto text = [](const Field &v) { return v.kind == Field::Text ? v.text : json::textOrEmpty(v.value()); };
        GvDraftSummary s;
        s.draftId = *id;
        s.catId = integer(f[CatId]).value_or(0);
        s.catName = text(f[CatName]);
        s.title = text(f[Title]);
        // An empty address becomes no address, so whoever shows the draft has one case to test and
        // not two.
        if (f[ThumbUrl].kind == Field::Text)
            s.thumbUrl = f[ThumbUrl].text.isEmpty() ? std::nullopt : std::optional(f[ThumbUrl].text);
        else
            s.thumbUrl = _str(f[ThumbUrl].value());
        s.durationMs = integer(f[DurationMs]).value_or(0);
        // A positive integer is taken as UTC milliseconds without building a JSON value. Zero,
        // negative numbers, texts and absent values go through timeOf(), which ends in the same
        // result for the positive ones too.
        s.updatedAt = f[UpdatedAt].kind == Field::Int && f[UpdatedAt].number > 0
                          ? QDateTime::fromMSecsSinceEpoch(f[UpdatedAt].number, Qt::UTC)
                          : GrowthVideoV2ApiService::timeOf(f[UpdatedAt].value());
        s.projectId = integer(f[ProjectId]);
        return s;
    }

    // A read key's value: an integer of at most 18 digits (Qt keeps those exact), a text, null or a boolean.
    Field field(bool catName)
    {
        Field v;
        switch (peek()) {
        case '"': {
            const char *from = m_p;
            v.kind = Field::Text;
            v.text = string();
            if (catName) {
                // The compared bytes include both quotes, so even an empty name has two bytes, and
                // an empty view can only mean that no name has been seen yet.
                const QByteArrayView bytes(from, m_p - from);
                if (bytes == m_lastCatBytes && !m_lastCatBytes.isEmpty()) {
                    // The text just decoded is replaced by the earlier equal one. QString shares
                    // its data implicitly, so a run of rows for one cat holds a single copy of the
                    // name.
                    v.text = m_lastCatName;
                } else {
                    m_lastCatBytes = bytes;
                    m_lastCatName = v.text;
                }
            }
            return v;
        }
        case 't':
            literal("true");
            v.kind = Field::Other;
            v.other = QJsonValue(true);
            return v;
        case 'f':
            literal("false");
            v.kind = Field::Other;
            v.other = QJsonValue(false);
            return v;
        case 'n':
            literal("null");
            v.kind = Field::Other;
            v.other = QJsonValue(QJsonValue::Null);
            return v;
        default:
            break;
        }
        const bool negative = peek() == '-';
        if (negative)
            ++m_p;
        const char *digits = m_p;
        qint64 n = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
            n = n * 10 + (*m_p - '0');
            ++m_p;
            if (m_p - digits > 18)
                throw Unusual();
        }
        const qsizetype count = m_p - digits;
        // No digits, a leading zero, "-0" and reals (a fraction or an exponent follows) are unusual.
        if (count == 0 || (*digits == '0' && (count > 1 || negative)) || peek() == '.' || peek() == 'e' || peek() == 'E')
            throw Unusual();
        v.kind = Field::Int;
        // The digits are gathered without their sign and negated at the end: "-25" gathers 25 and
        // stores -25.
        v.number = negative ? -n : n;
        return v;
    }

    // What follows the word is not looked at here. "truex" passes this check and then fails in the
    // caller, which wants a comma or a closing mark.
    void literal(std::string_view word)
    {
        if (m_end - m_p < qsizetype(word.size()) || std::string_view(m_p, word.size()) != word)
            throw Unusual();
        m_p += word.size();
    }

    // A text, its escapes read; a text without escapes straight from its bytes.
    QString string()
    {
        expect('"');
        const char *from = m_p;
        // Tracks whether every byte is below 0x80. Such a text needs no UTF-8 check, and Latin-1
        // decoding gives the same characters.
        bool ascii = true;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
            const uchar c = uchar(*m_p);
            if (c < 0x20)
                throw Unusual();
            ascii = ascii && c < 0x80;
            ++m_p;
        }
        // If the input ended before the closing quote, this test fails too, and the loop further
        // down throws on its first turn.
        if (peek() == '"') {
            const QByteArrayView bytes(from, m_p - from);
            ++m_p;
            if (ascii)
                return QString::fromLatin1(bytes);
            if (!wellFormed(bytes))
                throw Unusual();
            return QString::fromUtf8(bytes);
        }
        // Escapes: the text gathered as UTF-8, in one buffer kept for every such text.
        QByteArray &utf8 = m_escaped;
        // resize(0) keeps the buffer's memory for the next text, where clear() would release it.
        utf8.resize(0);
        // Takes over the part before the first backslash, which the loop above has already passed.
        utf8.append(from, m_p - from);
        for (;;) {
            if (m_p >= m_end)
                throw Unusual();
            const uchar c = uchar(*m_p);
            if (c == '"') {
                ++m_p;
                break;
            }
            if (c < 0x20)
                throw Unusual();
            if (c != '\\') {
                utf8.append(char(c));
                ++m_p;
                continue;
            }
            // Steps over the backslash and makes sure a character follows before it is read.
            if (++m_p >= m_end)
                throw Unusual();
            const char e = *m_p++;
            switch (e) {
            case '"': utf8.append('"'); break;
            case '\\': utf8.append('\\'); break;
            case '/': utf8.append('/'); break;
            case 'b': utf8.append('\b'); break;
            case 'f': utf8.append('\f'); break;
            case 'n': utf8.append('\n'); break;
            case 'r': utf8.append('\r'); break;
            case 't': utf8.append('\t'); break;
            case 'u': {
                // A character of the first plane, or a surrogate pair for one beyond (as Qt joins them);
                // NUL, a lone surrogate and noncharacters are left to the document reading.
                char32_t cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    expect('\\');
                    expect('u');
                    const char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        throw Unusual();
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                // A low surrogate without a high one before it skips the joining above and is
                // caught here. The last test matches the final two code points of every plane,
                // such as 0xFFFE and 0x1FFFF.
                if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
                    throw Unusual();
                appendUtf8(utf8, cp);
                break;
            }
            default:
                throw Unusual();
            }
        }
        // Unescaped bytes were copied one at a time without a look at their sequences, so the text
        // is checked as a whole once it is complete.
        if (!wellFormed(utf8))
            throw Unusual();
        return QString::fromUtf8(utf8);
    }

    // An escaped character's UTF-8 form (thousands of them where a service escapes all but ASCII).
    static void appendUtf8(QByteArray &out, char32_t cp)
    {
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }

    // The four hexadecimal digits of an escaped character.
    char32_t hex4()
    {
        // Tests the remaining length once, so the loop can read four bytes without checking the
        // end each time.
        if (m_end - m_p < 4)
            throw Unusual();
        char32_t v = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const char c = *m_p;
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                throw Unusual();
            v = v * 16 + char32_t(d);
        }
        return v;
    }

    // A value read past, checked as strictly as it would be read.
    void skip(int depth)
    {
        // Scalars are held to the depth limit as well, since every value that is passed over comes
        // through here.
        if (depth > kMaxDepth)
            throw Unusual();
        switch (peek()) {
        case '{':
            // Repeated keys are accepted in a map that is passed over: none of its values is used,
            // so it does not matter which one would win.
            members(depth, [&](QByteArrayView) { skip(depth + 1); });
            return;
        case '[':
            elements(depth, [&] { skip(depth + 1); });
            return;
        case '"':
            (void)string();
            return;
        case 't':
            literal("true");
            return;
        case 'f':
            literal("false");
            return;
        case 'n':
            literal("null");
            return;
        default:
            // Also takes whatever cannot begin a value, including the end of the input; number()
            // finds no digits and throws.
            number();
        }
    }
    // A number of JSON's form, with at most 18 digits before and 17 after the point and an
    // exponent of at most two digits (well inside what every reader takes).
    void number()
    {
        if (peek() == '-')
            ++m_p;
        // Reads one run of digits and returns where it began, so the caller can look at the first
        // digit. An empty run or one longer than the limit is unusual.
        const auto digits = [&](int most) {
            const char *from = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            const qsizetype n = m_p - from;
            if (n == 0 || n > most)
                throw Unusual();
            return from;
        };
        const char *whole = digits(18);
        // "0" and "0.5" pass, "01" does not. Unlike field(), this accepts "-0" and reals, since
        // the value is thrown away.
        if (*whole == '0' && m_p - whole > 1)
            throw Unusual();
        if (peek() == '.') {
            ++m_p;
            digits(17);
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_p;
            if (peek() == '+' || peek() == '-')
                ++m_p;
            // Two digits at most: "1e99" is read past, while "1e400" sends the body to the
            // document reading.
            digits(2);
        }
    }

    // Well-formed UTF-8 without noncharacters.
    static bool wellFormed(QByteArrayView b)
    {
        const auto *s = reinterpret_cast<const uchar *>(b.data());
        const auto *e = s + b.size();
        while (s < e) {
            const uchar c = *s;
            if (c < 0x80) {
                ++s;
                continue;
            }
            int more = 0;
            char32_t cp = 0;
            // C0 and C1 could only begin overlong forms, and bytes above F4 would lie past
            // U+10FFFF, so the ranges leave them out. A stray continuation byte fits no range
            // either.
            if (c >= 0xC2 && c <= 0xDF) {
                more = 1;
                cp = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                more = 2;
                cp = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                more = 3;
                cp = c & 0x07;
            } else {
                return false;
            }
            // The sequence needs the lead byte and `more` others. With E4 B8 at the end two bytes
            // remain and more is 2, so the cut-off character is refused.
            if (e - s <= more)
                return false;
            for (int i = 1; i <= more; ++i) {
                if ((s[i] & 0xC0) != 0x80)
                    return false;
                cp = (cp << 6) | (s[i] & 0x3F);
            }
            // The smallest code point that needs this length. E0 80 80 decodes to 0, below 0x800,
            // and is refused as overlong.
            const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
            if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) ||
                (cp & 0xFFFE) == 0xFFFE)
                return false;
            s += more + 1;
        }
        return true;
    }
};

} // namespace

// Turns the answer to a refused render into an exception with a code, a field, a message and the
// remaining keys. It copes with bodies that are not JSON: their text becomes the message, and the
// code falls back to "bad_request".
GvRenderRejected GrowthVideoV2ApiService::rejectionOf(const ApiResponse &response)
{
    ojson::Map body;
    std::optional<QString> bodyText;
    const QString raw = QString::fromUtf8(response.raw);
    // Only a text that begins like a map is parsed. If the parsing fails, the raw text is kept, so
    // the service's words still reach the message.
    if (text::trim(raw).startsWith(u'{')) {
        const std::optional<ojson::Value> parsed = ojson::read(response.raw);
        if (parsed)
            body = parsed->toMap();
        else
            bodyText = raw;
    } else if (!raw.isEmpty()) {
        bodyText = raw;
    }
    const auto textOr = [&](const QString &key) -> std::optional<QString> {
        const ojson::Value v = body.value(key);
        // An explicit null counts as an absent key, so the fallbacks below apply to it too.
        if (v.isNull())
            return std::nullopt;
        return ojson::textForm(v);
    };
    const QString code = textOr(QStringLiteral("code")).value_or(QStringLiteral("bad_request"));
    const std::optional<QString> field = textOr(QStringLiteral("field"));
    // The first one present wins: "message", then "error", then the raw text, then an empty
    // message. An empty "message" is still present and stops the search.
    QString message = textOr(QStringLiteral("message")).value_or(textOr(QStringLiteral("error")).value_or(bodyText.value_or(QString())));
    ojson::Map extra;
    static const QSet<QString> own{QStringLiteral("code"), QStringLiteral("field"), QStringLiteral("message"),
                                   QStringLiteral("error")};
    // Keys without a place of their own are passed on in the order the service sent them.
    for (const auto &[k, v] : body) {
        if (!own.contains(k))
            extra.insert(k, v);
    }
    return GvRenderRejected(code, field, message, extra);
}

// Reads a moment given as milliseconds or as text. A value that cannot be read becomes the present
// time, so a draft with a bad or absent time looks as if it had just been updated.
QDateTime GrowthVideoV2ApiService::timeOf(const QJsonValue &v)
{
    // In UTC: a moment in local time looks the zone up when made (glibc reads the zone file's
    // state for each), thousands of times for a list; what shows it converts it.
    if (const std::optional<qint64> ms = _int(v); ms && *ms > 0)
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    // A text without a zone is the service's wall clock: Beijing's.
    const std::optional<qint64> at = CalendarDate::serviceMs(textOf(QJsonObject{{QStringLiteral("v"), v}}, QStringLiteral("v")));
    return at ? QDateTime::fromMSecsSinceEpoch(*at, Qt::UTC) : QDateTime::currentDateTimeUtc();
}

// The document and the plan are taken by value: the coroutine is suspended while the request runs,
// and its own copies stay alive until it ends.
QCoro::Task<GrowthGenerateResult> GrowthVideoV2ApiService::render(qint64 catId, ojson::Map doc,
                                                                  std::optional<qint64> draftId, ojson::Map plan,
                                                                  std::optional<qint64> projectId) const
{
    requireWritable();
    ojson::Map body;
    // An id that is not set is left out of the body and not sent as null.
    if (draftId)
        body.insert(QStringLiteral("draft_id"), *draftId);
    if (projectId)
        body.insert(QStringLiteral("project_id"), *projectId);
    body.insert(QStringLiteral("sample"), false);
    body.insert(QStringLiteral("doc"), doc);
    body.insert(QStringLiteral("plan"), plan);
    // Declared outside the try so that the reply is unwrapped after it: errors from
    // handleApiResponse() are not mistaken for a failed sending.
    ApiResponse r;
    try {
        auto sending = send(jsonRequest("POST", QStringLiteral("/api/admin/cats/") + idText(catId) +
                                                    QStringLiteral("/growth-video/v2/render"), body));
        r = co_await std::move(sending);
    } catch (const TransportError &e) {
        // Status 400 is the service's verdict on the document and becomes a GvRenderRejected. A
        // failure without a response, or with another status, goes on unchanged.
        if (e.response() && e.response()->status == 400)
            throw rejectionOf(*e.response());
        throw;
    }
    co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthGenerateResult::fromJson(_map(p)); });
}

QCoro::Task<GvDraftSaved> GrowthVideoV2ApiService::saveDraft(qint64 catId, ojson::Map doc, GvDraftMeta meta,
                                                             SaveArgs args) const
{
    requireWritable();
    ojson::Map body;
    if (args.draftId)
        body.insert(QStringLiteral("draft_id"), *args.draftId);
    if (args.projectId)
        body.insert(QStringLiteral("project_id"), *args.projectId);
    body.insert(QStringLiteral("doc"), doc);
    // The title, the thumbnail and the duration are each sent only when set, so an unset one is
    // absent from the request and not blank.
    if (meta.title)
        body.insert(QStringLiteral("title"), *meta.title);
    if (meta.thumbUrl)
        body.insert(QStringLiteral("thumb_url"), *meta.thumbUrl);
    if (meta.durationMs)
        body.insert(QStringLiteral("duration_ms"), *meta.durationMs);
    auto sending = send(jsonRequest("PUT", QStringLiteral("/api/admin/cats/") + idText(catId) + QStringLiteral("/growth-video/v2/draft"),
                                    body));
    const ApiResponse r = co_await std::move(sending);
    co_return handleApiResponse(r, [](const QJsonValue &p) {
        const std::optional<qint64> draftId = _int(_map(p).value(QStringLiteral("draft_id")));
        // A reply without an id is a failure even though the request went through, because the
        // caller would have no number to save under next time.
        if (!draftId)
            throw FormatError(QStringLiteral("存草稿没回草稿号(draft_id)"));
        return GvDraftSaved{*draftId};
    });
}

// Both readings must give equal lists for any body the quick one accepts, so a change to a key, a
// default or a rule for skipping rows belongs in both.
QList<GvDraftSummary> GrowthVideoV2ApiService::draftsOf(const QByteArray &raw)
{
    if (std::optional<QList<GvDraftSummary>> quick = quickDraftsOf(raw))
        return std::move(*quick);
    return documentDraftsOf(raw);
}

std::optional<QList<GvDraftSummary>> GrowthVideoV2ApiService::quickDraftsOf(const QByteArray &raw)
{
    return QuickDrafts(raw).read();
}

QList<GvDraftSummary> GrowthVideoV2ApiService::documentDraftsOf(const QByteArray &raw)
{
    QJsonValue p = ApiClient::decodeBody(raw);
    if (p.isObject()) {
        const QJsonObject o = p.toObject();
        // As in the quick reader, a present "data" decides even when it is null, and the outer
        // "items" is then not looked at.
        if (o.contains(QStringLiteral("data")))
            p = o.value(QStringLiteral("data"));
    }
    if (p.isObject())
        p = p.toObject().value(QStringLiteral("items"));
    // toArray() gives an empty array for anything that is not a list, so an odd payload yields no
    // drafts and no error.
    const QJsonArray items = p.toArray();
    QList<GvDraftSummary> out;
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject m = item.toObject();
        const QJsonValue idValue = m.value(QLatin1StringView("draft_id"));
        // Lets numbers and texts through to the integer reader and drops the row for any other
        // kind, the same rule as in QuickDrafts::row().
        if (!idValue.isDouble() && !idValue.isString())
            continue;
        if (const std::optional<qint64> draftId = _int(idValue))
            out.append(summaryOf(m, *draftId));
    }
    return out;
}

QCoro::Task<QList<GvDraftSummary>> GrowthVideoV2ApiService::drafts(std::optional<qint64> catId) const
{
    ApiRequest request;
    request.path = QStringLiteral("/api/admin/growth-video/v2/drafts");
    // Without a cat no filter is sent, and the request asks for the drafts of all cats.
    if (catId)
        request.query.append({QStringLiteral("cat_id"), idText(*catId)});
    // A service keeps thousands of drafts: the answer (megabytes of JSON) is decoded and read on a
    // worker, so the window's thread stays free (the dialog's opening fade runs meanwhile).
    request.rawAnswer = true;
    auto fetching = send(std::move(request));
    const ApiResponse r = co_await std::move(fetching);
    // Comes before the worker is started, so a failed reply ends the call here.
    payloadOf(r); // the status check
    // The lambda holds its own reference to the bytes and nothing of this service. That keeps the
    // memory under QuickDrafts' pointers alive for as long as the worker reads.
    QFuture<QList<GvDraftSummary>> reading = QtConcurrent::run([raw = r.raw] { return draftsOf(raw); });
    co_return co_await reading;
}

QCoro::Task<GvDraftFull> GrowthVideoV2ApiService::draft(qint64 draftId) const
{
    auto fetching = get(QStringLiteral("/api/admin/growth-video/v2/drafts/") + idText(draftId));
    const ApiResponse r = co_await std::move(fetching);
    const ojson::Value p = orderedPayload(r);
    const ojson::Map m = p.toMap();
    GvDraftFull out;
    // If the reply names no id, the requested one stands in, so the result always has an id to
    // save under.
    out.draftId = gvInt(m.value(QStringLiteral("draft_id"))).value_or(draftId);
    out.projectId = gvInt(m.value(QStringLiteral("project_id")));
    // A draft without a readable document comes back with an empty map, so callers cannot tell it
    // from one stored empty.
    out.doc = docOf(p).value_or(ojson::Map());
    co_return out;
}

QCoro::Task<> GrowthVideoV2ApiService::deleteDraft(qint64 draftId) const
{
    requireWritable();
    auto sending = deleteRequest(QStringLiteral("/api/admin/growth-video/v2/drafts/") + idText(draftId));
    const ApiResponse r = co_await std::move(sending);
    // Nothing in the payload is needed; the call is made for its check of the status.
    payloadOf(r);
}

// Returns the image's bytes as they came, without decoding them.
QCoro::Task<QByteArray> GrowthVideoV2ApiService::frame(qint64 catId, QString key, qint64 ms) const
{
    const QJsonObject body{{QStringLiteral("cat_id"), catId}, {QStringLiteral("key"), key}, {QStringLiteral("t"), ms},
                           {QStringLiteral("w"), 1440}};
    auto sending = post(QStringLiteral("/api/admin/growth-video/frame"), body);
    const ApiResponse r = co_await std::move(sending);
    // FF D8 is the marker every JPEG begins with. A JSON or text answer in place of the picture
    // fails here and does not reach an image decoder.
    if (r.raw.size() < 4 || quint8(r.raw.at(0)) != 0xFF || quint8(r.raw.at(1)) != 0xD8)
        throw StateError(QStringLiteral("取帧没取到图"));
    co_return r.raw;
}

// Asks for the focal points of the given pictures. The result may be shorter than the request, and
// its order follows the replies, not `keys`, so entries have to be found by their key.
QCoro::Task<QList<std::pair<QString, GvFocal>>> GrowthVideoV2ApiService::focal(qint64 catId, QStringList keys) const
{
    // Drops empty and repeated keys, keeping the order of first appearance. If nothing is left, no
    // request is made and the result is empty.
    QStringList unique;
    QSet<QString> seen;
    for (const QString &k : keys) {
        if (k.isEmpty() || seen.contains(k))
            continue;
        seen.insert(k);
        unique.append(k);
    }
    QList<std::pair<QString, GvFocal>> out;
    // Batches go out one after another, and mid() cuts the last one short: if kFocalBatch were 20,
    // 45 keys would go as 20, 20 and 5. An exception in a later batch loses the points already
    // gathered.
    for (qsizetype at = 0; at < unique.size(); at += kFocalBatch) {
        const QStringList batch = unique.mid(at, kFocalBatch);
        const QJsonObject body{{QStringLiteral("cat_id"), catId}, {QStringLiteral("keys"), QJsonArray::fromStringList(batch)}};
        auto sending = post(QStringLiteral("/api/admin/growth-video/focal"), body);
        const ApiResponse r = co_await std::move(sending);
        const QJsonObject points = handleApiResponse(r, [](const QJsonValue &p) {
            return _map(_map(p).value(QStringLiteral("points")));
        });
        for (auto it = points.begin(); it != points.end(); ++it) {
            const QJsonObject point = _map(it.value());
            const std::optional<double> x = _double(point.value(QStringLiteral("x")));
            const std::optional<double> y = _double(point.value(QStringLiteral("y")));
            // A point without two finite numbers is left out, so its key has no entry. The test
            // must come before the clamp, which would let a NaN through.
            if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
                continue;
            // The coordinates are kept as fractions from 0 to 1: an x of 1.2 becomes 1.0 and a y
            // of -0.1 becomes 0.
            const GvFocal f{std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0)};
            // A key that turns up again in a later reply overwrites its earlier point, so each key
            // appears once in the result.
            auto found = std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == it.key(); });
            if (found != out.end())
                found->second = f;
            else
                out.append({it.key(), f});
        }
    }
    co_return out;
}

// Gives the document stored with a project, or no value when the reply has no "doc" map. Unlike
// draft(), it lets the caller tell that case from an empty document.
QCoro::Task<std::optional<ojson::Map>> GrowthVideoV2ApiService::projectDoc(qint64 projectId) const
{
    auto fetching = get(QStringLiteral("/api/admin/growth-video/projects/") + idText(projectId));
    const ApiResponse r = co_await std::move(fetching);
    co_return docOf(orderedPayload(r));
}

/*
 * Converts between the stored script and compose config and the typed document the editor works
 * on. Reading merges the two, attaching trims and focus points from the config to shots by number;
 * writing splits them again. Times are milliseconds in memory, while the config uses seconds and
 * the script a text such as "2.5s". Script keys the document doesn't know are kept aside and
 * written back. Copying and comparing go deep, because undo and change detection rely on both.
 */
#include "shared/domain/content/editing/edl_doc.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// A decimal integer with an optional sign; nothing for anything else ("3.0", "", "x").
std::optional<qint64> strictInt(const QString &text)
{
    const QString s = text::trim(text);
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (s[0] == u'+' || s[0] == u'-')
        i = 1;
    // A lone sign has no digits and is no number.
    if (i == s.size())
        return std::nullopt;
    for (qsizetype k = i; k < s.size(); ++k)
        if (s[k] < u'0' || s[k] > u'9')
            return std::nullopt;
    bool ok = false;
    // Only digits are left at this point, so the conversion fails just for values beyond 64 bits.
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

qint64 secToMs(double seconds)
{
    // Past what whole milliseconds can hold (twenty figures of seconds) rounding is undefined:
    // such a length is as unreadable as no number at all.
    if (!std::isfinite(seconds) || seconds < 0 || seconds * 1000 >= 9.2e18)
        return 3000;
    return std::llround(seconds * 1000);
}

QString textOrEmpty(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

std::optional<QString> nonEmptyText(const ojson::Value &v)
{
    const QString s = textOrEmpty(v);
    return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
}

// A number of the config, or `fallback` when absent; any other kind cannot be read.
double configNumber(const ojson::Map &config, const QString &key, double fallback)
{
    const ojson::Value v = config.value(key);
    // An explicit null counts as absent. Text such as "1" is not converted but throws, and the
    // error leaves the whole reading of the document.
    if (!config.contains(key) || v.isNull())
        return fallback;
    if (!v.isNumber())
        throw EdlReadError(QStringLiteral("\"%1\" is not a number").arg(key));
    return v.toDouble();
}

QString configText(const ojson::Map &config, const QString &key, const QString &fallback)
{
    const ojson::Value v = config.value(key);
    // More lenient than the number reader: a value of another kind is taken in its text form.
    return v.isNull() ? fallback : ojson::textForm(v);
}

} // namespace

// ---- shots ----

qint64 EdlShot::parseDurMs(const ojson::Value &v)
{
    static const QRegularExpression range =
        text::jsRegex(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)\\s*[-~]\\s*([0-9]+(?:\\.[0-9]+)?)s?$"));
    static const QRegularExpression single = text::jsRegex(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)s?$"));
    const QString s = text::trim(textOrEmpty(v));
    if (s.isEmpty())
        return 3000;
    if (const QRegularExpressionMatch m = range.match(s); m.hasMatch()) {
        const double a = m.captured(1).toDouble();
        const double b = m.captured(2).toDouble();
        // A range is read as start and end, so "3-5s" lasts 2000 ms. When the difference isn't
        // positive, the second number is the length itself: "5-3" gives 3000 ms and "2-2" gives
        // 2000.
        return secToMs(b - a > 0 ? b - a : b);
    }
    if (const QRegularExpressionMatch m = single.match(s); m.hasMatch())
        return secToMs(m.captured(1).toDouble());
    // Text in neither shape gets the same 3 seconds as an empty one, so a shot always has a usable
    // length.
    return 3000;
}

QString EdlShot::durTyped(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    // Maps full-width and Chinese forms to the plain characters the duration parser knows, then
    // drops whatever else was typed. For example "３－５秒" becomes "3-5s". It filters characters
    // only; the result may still be no valid duration.
    for (QChar c : typed) {
        if (c >= u'\uFF10' && c <= u'\uFF19')
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == u'\uFF0E' || c == u'\u3002')
            c = u'.';
        else if (c == u'\uFF0D' || c == u'\u2212' || c == u'\u2014')
            c = u'-';
        else if (c == u'\uFF5E')
            c = u'~';
        else if (c == u'秒' || c == u'S' || c == u'\uFF53')
            c = u's';
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'~' || c == u's' || c == u' ')
            out.append(c);
    }
    return out;
}

QString EdlShot::formatDur(qint64 ms)
{
    // Rounds to tenths of a second, halves upwards: 2450 ms is 24.5 tenths, becomes 25 and prints
    // "2.5s", while 3000 ms prints "3s". Zero and below print "0s". Since the script stores this
    // text, finer steps don't survive saving and loading.
    const qint64 tenths = ms > 0 ? std::llround(double(ms) / 100.0) : 0;
    if (tenths % 10 == 0)
        return QString::number(tenths / 10) + u's';
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10) + u's';
}

ojson::Map EdlShot::toJson() const
{
    ojson::Map m;
    m.insert(QStringLiteral("no"), no);
    m.insert(QStringLiteral("dur"), formatDur(durMs));
    m.insert(QStringLiteral("say"), say);
    // The three keys above were left out of the extras on reading, so a loaded shot can't have
    // them overwritten here. The in-point and focus are absent because they belong to the compose
    // config.
    for (const auto &[k, v] : extra)
        m.insert(k, v);
    return m;
}

bool EdlShot::contentEquals(const EdlShot &o) const
{
    return no == o.no && durMs == o.durMs && say == o.say && srcInMs == o.srcInMs && focus == o.focus &&
           deepEqualsJson(extra, o.extra);
}

EdlShot EdlShot::deepCopy() const
{
    EdlShot s = *this;
    // Replaces the copied map with a deep one, so that the new shot doesn't depend on nested
    // values shared with the old.
    s.extra = deepCopyJson(extra).toMap();
    return s;
}

// ---- the document ----

EdlDoc EdlDoc::fromV0(const ojson::Map &script, const ojson::Map &config)
{
    QHash<qint64, qint64> trims;
    if (const ojson::Value t = config.value(QStringLiteral("trims")); t.isMap()) {
        for (const auto &[k, v] : t.toMap()) {
            const std::optional<qint64> no = strictInt(k);
            // Trims are seconds by shot number: "2": 1.5 becomes 1500 ms for shot 2. Unreadable
            // keys and values that aren't positive numbers are skipped, which leaves the in-point
            // at 0.
            if (no && v.isNumber() && v.toDouble() > 0)
                trims.insert(*no, std::llround(v.toDouble() * 1000));
        }
    }
    QHash<qint64, EdlFocus> focus;
    if (const ojson::Value f = config.value(QStringLiteral("focus")); f.isMap()) {
        for (const auto &[k, v] : f.toMap()) {
            const std::optional<qint64> no = strictInt(k);
            if (!no || !v.isMap())
                continue;
            const ojson::Map point = v.toMap();
            EdlFocus p;
            // A missing coordinate falls back to 0.5, but one of the wrong kind throws.
            p.x = configNumber(point, QStringLiteral("x"), 0.5);
            p.y = configNumber(point, QStringLiteral("y"), 0.5);
            focus.insert(*no, p);
        }
    }

    EdlDoc doc;
    if (const ojson::Value list = script.value(QStringLiteral("shots")); list.isList()) {
        qint64 position = 0;
        for (const ojson::Value &e : list.toList()) {
            // Counts skipped entries too, so a shot without a readable number gets its place in
            // the stored list: the third entry becomes 3 even when the second was no map.
            ++position;
            if (!e.isMap())
                continue;
            const ojson::Map m = e.toMap();
            EdlShot s;
            s.no = strictInt(textOrEmpty(m.value(QStringLiteral("no")))).value_or(position);
            s.durMs = EdlShot::parseDurMs(m.value(QStringLiteral("dur")));
            s.say = textOrEmpty(m.value(QStringLiteral("say")));
            // The number must be settled first, as it is the key to both tables. Shots that share
            // a number get the same in-point and focus.
            s.srcInMs = trims.value(s.no, 0);
            if (focus.contains(s.no))
                s.focus = focus.value(s.no);
            for (const auto &[k, v] : m) {
                // Everything but the three typed keys is carried along, so that saving doesn't
                // lose fields the editor doesn't handle.
                if (k != u"no" && k != u"dur" && k != u"say")
                    s.extra.insert(k, deepCopyJson(v));
            }
            doc.shots.push_back(std::move(s));
        }
    }
    for (const auto &[k, v] : script) {
        if (k != u"shots")
            doc.scriptExtra.insert(k, deepCopyJson(v));
    }

    doc.voiceoverUrl = nonEmptyText(config.value(QStringLiteral("voiceover_url")));
    doc.bgmUrl = nonEmptyText(config.value(QStringLiteral("bgm_url")));
    // Same rule as the music edit: no label without an address.
    doc.bgmLabel = doc.bgmUrl ? nonEmptyText(config.value(QStringLiteral("bgm_label"))) : std::nullopt;
    doc.captionStyle = configText(config, QStringLiteral("caption"), QStringLiteral("karaoke"));
    doc.voiceMode = configText(config, QStringLiteral("voice_mode"), QStringLiteral("none"));
    doc.ttsVoice = configText(config, QStringLiteral("tts_voice"), QStringLiteral("101001"));
    doc.ttsSpeed = configNumber(config, QStringLiteral("tts_speed"), 0);
    // Seconds become milliseconds, and the sign is kept: -0.25 gives -250.
    doc.voiceoverOffsetMs = std::llround(configNumber(config, QStringLiteral("voiceover_offset"), 0) * 1000);
    return doc;
}

ojson::Map EdlDoc::toScript() const
{
    ojson::List list;
    for (const EdlShot &s : shots)
        list.append(s.toJson());
    ojson::Map m;
    m.insert(QStringLiteral("shots"), list);
    // The kept keys never include "shots" after reading, so they don't replace the list just
    // built.
    for (const auto &[k, v] : scriptExtra)
        m.insert(k, v);
    return m;
}

ojson::Map EdlDoc::toComposeConfig() const
{
    ojson::Map m;
    m.insert(QStringLiteral("caption"), captionStyle);
    m.insert(QStringLiteral("voice_mode"), voiceMode);
    // Voice and speed are written only for this mode. In another mode they stay in the working
    // document but not in the saved config, so a later load brings the defaults.
    if (voiceMode == u"tts") {
        m.insert(QStringLiteral("tts_voice"), ttsVoice);
        // A speed this close to 0 is left out, and reading gives 0 for a missing one.
        if (std::abs(ttsSpeed) > 0.01)
            m.insert(QStringLiteral("tts_speed"), ttsSpeed);
    }
    if (voiceoverUrl && !voiceoverUrl->isEmpty())
        m.insert(QStringLiteral("voiceover_url"), *voiceoverUrl);
    const double offsetSeconds = double(voiceoverOffsetMs) / 1000.0;
    // Offsets of up to 10 ms either way are left out and read back as 0; 11 ms is written as
    // 0.011.
    if (std::abs(offsetSeconds) > 0.01)
        m.insert(QStringLiteral("voiceover_offset"), offsetSeconds);
    const bool hasBgm = bgmUrl && !bgmUrl->isEmpty();
    if (hasBgm)
        m.insert(QStringLiteral("bgm_url"), *bgmUrl);
    if (hasBgm && bgmLabel && !bgmLabel->isEmpty())
        m.insert(QStringLiteral("bgm_label"), *bgmLabel);
    ojson::Map focus;
    ojson::Map trims;
    for (const EdlShot &s : shots) {
        if (s.focus)
            focus.insert(QString::number(s.no), ojson::Map{{QStringLiteral("x"), s.focus->x},
                                                           {QStringLiteral("y"), s.focus->y}});
        // Zero needs no entry, since a shot missing from the trims is read as starting at 0.
        if (s.srcInMs > 0)
            trims.insert(QString::number(s.no), double(s.srcInMs) / 1000.0);
    }
    if (!focus.isEmpty())
        m.insert(QStringLiteral("focus"), focus);
    if (!trims.isEmpty())
        m.insert(QStringLiteral("trims"), trims);
    return m;
}

EdlDoc EdlDoc::deepCopy() const
{
    // Built member by member, so a new field of the document must be added here as well as in the
    // comparison; otherwise undo would lose it or an edit of it would pass as no change.
    EdlDoc d;
    d.shots.reserve(shots.size());
    for (const EdlShot &s : shots)
        d.shots.push_back(s.deepCopy());
    d.captionStyle = captionStyle;
    d.voiceMode = voiceMode;
    d.ttsVoice = ttsVoice;
    d.ttsSpeed = ttsSpeed;
    d.voiceoverUrl = voiceoverUrl;
    d.voiceoverOffsetMs = voiceoverOffsetMs;
    d.bgmUrl = bgmUrl;
    d.bgmLabel = bgmLabel;
    d.scriptExtra = deepCopyJson(scriptExtra).toMap();
    return d;
}

bool EdlDoc::contentEquals(const EdlDoc &o) const
{
    if (this == &o)
        return true;
    if (shots.size() != o.shots.size())
        return false;
    // Order counts: the same shots in another order are a different document, which is what makes
    // a reorder a change.
    for (size_t i = 0; i < shots.size(); ++i)
        if (!shots[i].contentEquals(o.shots[i]))
            return false;
    // A NaN speed is never equal to another document's.
    return captionStyle == o.captionStyle && voiceMode == o.voiceMode && ttsVoice == o.ttsVoice &&
           ttsSpeed == o.ttsSpeed && voiceoverUrl == o.voiceoverUrl && voiceoverOffsetMs == o.voiceoverOffsetMs &&
           bgmUrl == o.bgmUrl && bgmLabel == o.bgmLabel && deepEqualsJson(scriptExtra, o.scriptExtra);
}

EdlShot *EdlDoc::shotOf(qint64 no)
{
    // The first match wins when numbers repeat. The pointer leads into the list and is good only
    // until shots are added, removed or moved.
    for (EdlShot &s : shots)
        if (s.no == no)
            return &s;
    return nullptr;
}

const EdlShot *EdlDoc::shotOf(qint64 no) const
{
    // Casting const away is sound because the lookup writes nothing, and the result is const
    // again.
    return const_cast<EdlDoc *>(this)->shotOf(no);
}

qint64 EdlDoc::totalDurMs() const
{
    qint64 sum = 0;
    for (const EdlShot &s : shots)
        sum += s.durMs;
    return sum;
}

// ---- loose JSON ----

bool deepEqualsJson(const ojson::Value &a, const ojson::Value &b)
{
    // Numbers are compared by value before the kinds are, so 1 equals 1.0. Two integers are
    // compared as integers, because large ones would lose digits as doubles.
    if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt())
            return a.toInt() == b.toInt();
        return a.toDouble() == b.toDouble();
    }
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case ojson::Value::Type::Null:
        return true;
    case ojson::Value::Type::Bool:
        return a.toBool() == b.toBool();
    case ojson::Value::Type::String:
        return a.toString() == b.toString();
    case ojson::Value::Type::Map: {
        const ojson::Map ma = a.toMap();
        const ojson::Map mb = b.toMap();
        if (ma.sameAs(mb))
            return true;
        // With equal sizes, finding each key of one map in the other proves the key sets equal.
        // The order of keys doesn't matter here, unlike the order of list items below.
        if (ma.size() != mb.size())
            return false;
        for (const auto &[k, v] : ma) {
            if (!mb.contains(k) || !deepEqualsJson(v, mb.value(k)))
                return false;
        }
        return true;
    }
    case ojson::Value::Type::List: {
        const ojson::List la = a.toList();
        const ojson::List lb = b.toList();
        if (la.sameAs(lb))
            return true;
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!deepEqualsJson(la.at(i), lb.at(i)))
                return false;
        return true;
    }
    default:
        return false;
    }
}

ojson::Value deepCopyJson(const ojson::Value &v)
{
    return ojson::deepCopy(v);
}

/*
 * Applies single edits to an edit list document and writes each edit as a JSON map. Shot edits
 * look their shot up by number, except the reorder, which works on list positions; the other edits
 * set fields of the document itself. Values are clamped or trimmed while applying, whereas the
 * JSON form carries the parameters as they were given. Edits hold no document state, so undoing
 * one is left to whoever keeps a copy from before.
 */
#include "shared/domain/content/editing/edit_ops.h"

#include "shared/core/text/text.h"

#include <algorithm>

namespace {

ojson::Map opMap(const char16_t *name)
{
    return ojson::Map{{QStringLiteral("op"), name}};
}

} // namespace

void ReorderShot::applyTo(EdlDoc &doc) const
{
    const int n = int(doc.shots.size());
    if (m_from < 0 || m_from >= n || m_to < 0 || m_to >= n || m_from == m_to)
        return;
    // The target counts positions after the removal. With shots A B C D, from 0 to 2, the erase
    // leaves B C D and the insert gives B C A D. A target of n - 1 is then the end of the
    // shortened list, still a valid place to insert.
    EdlShot moved = std::move(doc.shots[size_t(m_from)]);
    doc.shots.erase(doc.shots.begin() + m_from);
    doc.shots.insert(doc.shots.begin() + m_to, std::move(moved));
}

ojson::Map ReorderShot::toJson() const
{
    ojson::Map m = opMap(u"reorder_shot");
    m.insert(QStringLiteral("from"), m_from);
    m.insert(QStringLiteral("to"), m_to);
    return m;
}

void SetDur::applyTo(EdlDoc &doc) const
{
    // A negative length becomes 0, so -200 is stored as 0; there is no upper limit here.
    if (EdlShot *s = doc.shotOf(m_no))
        s->durMs = std::max<qint64>(0, m_durMs);
}

ojson::Map SetDur::toJson() const
{
    ojson::Map m = opMap(u"set_dur");
    m.insert(QStringLiteral("no"), m_no);
    m.insert(QStringLiteral("dur_ms"), m_durMs);
    return m;
}

void SetSay::applyTo(EdlDoc &doc) const
{
    if (EdlShot *s = doc.shotOf(m_no))
        s->say = m_text;
}

ojson::Map SetSay::toJson() const
{
    ojson::Map m = opMap(u"set_say");
    m.insert(QStringLiteral("no"), m_no);
    m.insert(QStringLiteral("text"), m_text);
    return m;
}

void RemoveShot::applyTo(EdlDoc &doc) const
{
    std::erase_if(doc.shots, [this](const EdlShot &s) { return s.no == m_no; });
}

ojson::Map RemoveShot::toJson() const
{
    ojson::Map m = opMap(u"remove_shot");
    m.insert(QStringLiteral("no"), m_no);
    return m;
}

void SetSrcIn::applyTo(EdlDoc &doc) const
{
    // An in-point before the start of the source is pulled up to 0, which the compose config
    // treats as no trim.
    if (EdlShot *s = doc.shotOf(m_no))
        s->srcInMs = std::max<qint64>(0, m_srcInMs);
}

ojson::Map SetSrcIn::toJson() const
{
    ojson::Map m = opMap(u"set_src_in");
    m.insert(QStringLiteral("no"), m_no);
    m.insert(QStringLiteral("src_in_ms"), m_srcInMs);
    return m;
}

void SetFocus::applyTo(EdlDoc &doc) const
{
    if (EdlShot *s = doc.shotOf(m_no))
        s->focus = m_point;
}

ojson::Map SetFocus::toJson() const
{
    ojson::Map m = opMap(u"set_focus");
    m.insert(QStringLiteral("no"), m_no);
    // A cleared focus is written without "x" and "y", which keeps it distinct from a point at 0,
    // 0.
    if (m_point) {
        m.insert(QStringLiteral("x"), m_point->x);
        m.insert(QStringLiteral("y"), m_point->y);
    }
    return m;
}

ojson::Map SetCaption::toJson() const
{
    ojson::Map m = opMap(u"set_caption");
    m.insert(QStringLiteral("style"), m_style);
    return m;
}

ojson::Map SetVoiceMode::toJson() const
{
    ojson::Map m = opMap(u"set_voice_mode");
    m.insert(QStringLiteral("mode"), m_mode);
    return m;
}

ojson::Map SetTtsVoice::toJson() const
{
    ojson::Map m = opMap(u"set_tts_voice");
    m.insert(QStringLiteral("voice_id"), m_voiceId);
    return m;
}

ojson::Map SetTtsSpeed::toJson() const
{
    ojson::Map m = opMap(u"set_tts_speed");
    m.insert(QStringLiteral("speed"), m_speed);
    return m;
}

void SetVoiceoverUrl::applyTo(EdlDoc &doc) const
{
    const QString url = text::trim(m_url);
    // Blank input such as "  " ends up as no address at all, so readers need not tell an empty
    // address from an absent one.
    doc.voiceoverUrl = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
    doc.voiceoverOffsetMs = 0;
}

ojson::Map SetVoiceoverUrl::toJson() const
{
    ojson::Map m = opMap(u"set_voiceover_url");
    m.insert(QStringLiteral("url"), m_url);
    m.insert(QStringLiteral("clear_offset"), m_clearOffset);
    return m;
}

ojson::Map SetVoiceoverOffset::toJson() const
{
    ojson::Map m = opMap(u"set_voiceover_offset");
    m.insert(QStringLiteral("offset_ms"), m_offsetMs);
    return m;
}

void SetBgm::applyTo(EdlDoc &doc) const
{
    const QString url = text::trim(m_url.value_or(QString()));
    const QString label = text::trim(m_label.value_or(QString()));
    doc.bgmUrl = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
    // A label is kept only beside an address: clearing the music drops its label, while an address
    // with a blank label stays without one.
    doc.bgmLabel = url.isEmpty() || label.isEmpty() ? std::nullopt : std::optional<QString>(label);
}

ojson::Map SetBgm::toJson() const
{
    ojson::Map m = opMap(u"set_bgm");
    // Absent values are written as explicit nulls, so both keys are present in the form of this
    // edit.
    m.insert(QStringLiteral("url"), m_url ? ojson::Value(*m_url) : ojson::Value());
    m.insert(QStringLiteral("label"), m_label ? ojson::Value(*m_label) : ojson::Value());
    return m;
}

#pragma once
// The edits of an edit list. Each is a small immutable value that changes a
// document in place, knows its JSON form ("op" first, then its parameters) and
// which stored form it can change, so that the editor marks only the save
// channels that need it. Applying never fails: a shot number no shot carries,
// or a position out of range, changes nothing.

#include "shared/domain/content/editing/edl_doc.h"

#include <memory>

class EditOp {
public:
    virtual ~EditOp() = default;
    virtual void applyTo(EdlDoc &doc) const = 0;
    virtual ojson::Map toJson() const = 0;
    virtual bool touchesScript() const = 0;
    virtual bool touchesConfig() const = 0;
};
using EditOpPtr = std::shared_ptr<const EditOp>;

// Moves the shot at list position `from` to `to` of the shortened list.
class ReorderShot final : public EditOp {
public:
    ReorderShot(int from, int to) : m_from(from), m_to(to) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return true; }
    bool touchesConfig() const override { return false; }

private:
    int m_from, m_to;
};

class SetDur final : public EditOp {
public:
    SetDur(qint64 no, qint64 durMs) : m_no(no), m_durMs(durMs) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return true; }
    bool touchesConfig() const override { return false; }

private:
    qint64 m_no, m_durMs;
};

class SetSay final : public EditOp {
public:
    SetSay(qint64 no, QString text) : m_no(no), m_text(std::move(text)) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return true; }
    bool touchesConfig() const override { return false; }

private:
    qint64 m_no;
    QString m_text;
};

// Removes every shot with the number, its in-point and focus point with it.
class RemoveShot final : public EditOp {
public:
    explicit RemoveShot(qint64 no) : m_no(no) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return true; }
    bool touchesConfig() const override { return true; }

private:
    qint64 m_no;
};

class SetSrcIn final : public EditOp {
public:
    SetSrcIn(qint64 no, qint64 srcInMs) : m_no(no), m_srcInMs(srcInMs) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    qint64 m_no, m_srcInMs;
};

// No point clears the shot's focus.
class SetFocus final : public EditOp {
public:
    SetFocus(qint64 no, std::optional<EdlFocus> point) : m_no(no), m_point(point) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    qint64 m_no;
    std::optional<EdlFocus> m_point;
};

// The settings edits: one text or number each.
class SetCaption final : public EditOp {
public:
    explicit SetCaption(QString style) : m_style(std::move(style)) {}
    void applyTo(EdlDoc &doc) const override { doc.captionStyle = m_style; }
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    QString m_style;
};

class SetVoiceMode final : public EditOp {
public:
    explicit SetVoiceMode(QString mode) : m_mode(std::move(mode)) {}
    void applyTo(EdlDoc &doc) const override { doc.voiceMode = m_mode; }
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    QString m_mode;
};

class SetTtsVoice final : public EditOp {
public:
    explicit SetTtsVoice(QString voiceId) : m_voiceId(std::move(voiceId)) {}
    void applyTo(EdlDoc &doc) const override { doc.ttsVoice = m_voiceId; }
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    QString m_voiceId;
};

class SetTtsSpeed final : public EditOp {
public:
    explicit SetTtsSpeed(double speed) : m_speed(speed) {}
    void applyTo(EdlDoc &doc) const override { doc.ttsSpeed = m_speed; }
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    double m_speed;
};

// The trimmed address, absent when empty; the offset goes back to 0 in every case.
class SetVoiceoverUrl final : public EditOp {
public:
    SetVoiceoverUrl(QString url, bool clearOffset) : m_url(std::move(url)), m_clearOffset(clearOffset) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    QString m_url;
    bool m_clearOffset;
};

class SetVoiceoverOffset final : public EditOp {
public:
    explicit SetVoiceoverOffset(qint64 offsetMs) : m_offsetMs(offsetMs) {}
    void applyTo(EdlDoc &doc) const override { doc.voiceoverOffsetMs = m_offsetMs; }
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    qint64 m_offsetMs;
};

// The trimmed address and label; the label goes with an empty address.
class SetBgm final : public EditOp {
public:
    SetBgm(std::optional<QString> url, std::optional<QString> label) : m_url(std::move(url)), m_label(std::move(label)) {}
    void applyTo(EdlDoc &doc) const override;
    ojson::Map toJson() const override;
    bool touchesScript() const override { return false; }
    bool touchesConfig() const override { return true; }

private:
    std::optional<QString> m_url;
    std::optional<QString> m_label;
};

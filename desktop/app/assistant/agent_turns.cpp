/*
 * Carries out the change signals that panel rows listen to. Most setters compare first and stay
 * silent when the value is the same, so a row does not repaint for nothing. Streamed pieces share
 * a single-shot timer, while every other change to a reply signals at once and stops that timer,
 * since its signal already covers the held pieces.
 */
#include "desktop/app/assistant/agent_turns.h"

#include "shared/core/json/ordered_json.h"

#include <QTimer>

AgentTextTurn::AgentTextTurn() : ThreadItem(Kind::reply) {}

AgentTextTurn::~AgentTextTurn() = default;

void AgentTextTurn::changedSoon()
{
    // The timer is made with the first piece, so replies that never stream go without one; as a
    // child of the reply it is deleted with it.
    if (!m_frame) {
        m_frame = new QTimer(this);
        m_frame->setSingleShot(true);
        m_frame->setInterval(kFrameMs);
        connect(m_frame, &QTimer::timeout, this, &ThreadItem::changed);
    }
    // A running timer is not started again, or a steady stream would keep pushing the signal back.
    // Pieces at 0, 5 and 12 ms give one signal at about 16 ms.
    if (!m_frame->isActive())
        m_frame->start();
}

void AgentTextTurn::changedNow()
{
    if (m_frame)
        m_frame->stop();
    Q_EMIT changed();
}

void AgentTextTurn::appendText(const QString &piece)
{
    if (piece.isEmpty())
        return;
    m_text += piece;
    changedSoon();
}

void AgentTextTurn::appendThinking(const QString &piece)
{
    if (piece.isEmpty())
        return;
    m_thinking += piece;
    changedSoon();
}

void AgentTextTurn::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    changedNow();
}

void AgentTextTurn::setStreaming(bool on)
{
    // A held piece must go out even when the flag stays the same.
    const bool held = m_frame && m_frame->isActive();
    if (m_streaming == on && !held)
        return;
    m_streaming = on;
    changedNow();
}

void AgentTextTurn::setInterrupted(bool on)
{
    if (m_interrupted == on)
        return;
    m_interrupted = on;
    changedNow();
}

void AgentTextTurn::setThinkingOpen(bool on)
{
    if (m_thinkingOpen == on)
        return;
    m_thinkingOpen = on;
    changedNow();
}

ToolTurn::ToolTurn(QString toolUseId, QString tool, QString label, QJsonObject input, qint64 startedAt)
    : ThreadItem(Kind::tool), toolUseId(std::move(toolUseId)), tool(std::move(tool)), label(std::move(label)),
      input(std::move(input)), startedAt(startedAt)
{
    // The parameter was moved from, so the member is read.
    inputInOrder = ojson::fromQt(QJsonValue(this->input)).toMap();
}

template <typename T> void ToolTurn::write(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void ToolTurn::setPhase(ToolPhase phase)
{
    write(m_phase, phase);
}
void ToolTurn::setRisk(const QString &risk)
{
    write(m_risk, risk);
}
void ToolTurn::setElapsedMs(qint64 ms)
{
    write(m_elapsedMs, ms);
}
void ToolTurn::setStatus(const QString &status)
{
    write(m_status, status);
}
void ToolTurn::setTargetView(const std::optional<QString> &view)
{
    write(m_targetView, view);
}
void ToolTurn::setTargetId(const std::optional<QString> &id)
{
    write(m_targetId, id);
}
void ToolTurn::setTargetLabel(const QString &label)
{
    write(m_targetLabel, label);
}
void ToolTurn::setProgress(const QString &text)
{
    write(m_progress, text);
}

void AgentAttachment::setProgress(double value)
{
    if (m_progress == value)
        return;
    m_progress = value;
    Q_EMIT changed();
}

void AgentAttachment::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT changed();
}

void AgentAttachment::setUploadedUrl(const QString &url)
{
    m_uploadedUrl = url;
}

#pragma once
// What a finished tool call leaves the user to keep, shown under its row in
// the thread: a generated picture (view, save, copy its address), or the
// result as a foldable text with a copy action and, where the result has a
// home in the workbench, a jump there. Tools whose area lends its own card
// (`AgentCards`: the treatment plans and recipe drafts, retouched photos) show
// that card instead.
//
// The text card walks the payload in the order the service sent it
// (`ToolTurn::dataInOrder`).

#include "desktop/app/assistant/agent_turns.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;

namespace artifact {
// The picture of a "generate_image" result: its trimmed "url" when not empty.
std::optional<QString> imageUrl(const ToolTurn &turn);
// The view a result belongs on: "receipt" or "contract" for their tools.
std::optional<QString> stageView(const QString &tool);
// The article project a "create_wechat_article" result made.
std::optional<QString> articleProjectId(const ToolTurn &turn);
// The payload as the text card shows it.
QString text(const QString &tool, const ojson::Value &payload);
QString text(const ToolTurn &turn);

// Saves a remote picture where the user chooses ("ai-image.jpg" when the
// address names no file).
void saveImageAs(QWidget *context, const QString &url);
} // namespace artifact

// The card of a finished call, or nullptr when it has none. The first rule that
// matches: the area's own card when it makes one of the result; none at all
// for a treatment result its card cannot show (a retouch result the retouch
// card refuses goes on); the picture; the text.
QWidget *makeArtifactCard(const ToolTurnPtr &turn, QWidget *parent = nullptr);

class ArtifactImageCard : public QWidget {
    Q_OBJECT
public:
    ArtifactImageCard(QString url, QWidget *parent = nullptr);
    const QString &url() const { return m_url; }
    void openViewer();
    void copyLink();

private:
    QString m_url;
};

class ArtifactTextCard : public QWidget {
    Q_OBJECT
public:
    explicit ArtifactTextCard(ToolTurnPtr turn, QWidget *parent = nullptr);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool on);
    const QString &shownText() const { return m_text; }
    // The jump offered at the right of the action row: its label, empty for none.
    QString jumpLabel() const;
    void jump();
    void copy();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();

    ToolTurnPtr m_turn;
    QString m_text;
    bool m_expanded = false;
    QWidget *m_body = nullptr;
    QLabel *m_caret = nullptr;
};

// The mascot badge of the panel's header; it pulses with the shared motion
// phase while `busy` is on (never under reduce-motion).
class RiloMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 32;
    explicit RiloMark(QWidget *parent = nullptr);
    ~RiloMark() override;
    void setBusy(bool on);
    bool busy() const { return m_busy; }
    // The scale the badge is drawn at now.
    qreal scale() const;
    bool holdsClock() const { return m_holding; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void refreshClock();

    bool m_busy = false;
    bool m_holding = false;
};

#pragma once
// The editor's emphasis tokens: a caption cut into tappable tokens, the tokens
// a list of emphasis words marks, and the words of the picked tokens. They are
// the growth desk's own (`gvdesk::GvEmphasis`), one implementation for both
// desks; offsets count UTF-16 units and a surrogate pair stays one token.
// `GeTokenWrap` shows the tokens as chips in one wrapping row.

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "shared/domain/growth/gv_emphasis.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

inline QList<GvToken> geTokens(const QString &text)
{
    return gvdesk::GvEmphasis::tokenize(text);
}

inline QSet<int> gePickedOf(const QString &text, const QList<GvToken> &tokens, const QStringList &words)
{
    return gvdesk::GvEmphasis::pickedOf(text, tokens, words);
}

inline QStringList geRuns(const QString &text, const QList<GvToken> &tokens, const QSet<int> &picked)
{
    return gvdesk::GvEmphasis::runs(text, tokens, picked);
}

// The notice of a refused third place.
extern const QString kGeEmphasisLimit;

// Toggles one token under the limit of two places; false (picks unchanged) when refused.
inline bool geTogglePick(const QString &text, const QList<GvToken> &tokens, QSet<int> &picked, int index)
{
    return gvdesk::GvEmphasis::toggle(text, tokens, picked, index);
}

class GeTokenChip : public GvPressable {
    Q_OBJECT
public:
    GeTokenChip(QString text, bool picked, std::function<void()> onTap, QWidget *parent = nullptr);
    bool picked() const { return m_picked; }
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    bool m_picked;
};

// The chips, 5 px apart in both directions; without `onToggle` they do not react.
class GeTokenWrap : public QWidget {
    Q_OBJECT
public:
    GeTokenWrap(QList<GvToken> tokens, QSet<int> picked, std::function<void(int)> onToggle, QWidget *parent = nullptr);
    GeTokenChip *chip(int index) const { return m_chips.value(index); }
    int count() const { return int(m_chips.size()); }

private:
    QList<GeTokenChip *> m_chips;
};

// The gold accent of picked tokens (#B8924A dark, #A8843A light).
QColor geGoldAccent();

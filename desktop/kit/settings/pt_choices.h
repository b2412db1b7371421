#pragma once
// Choices among a few ways of showing something: the wide `PtChoiceCard`, the
// smaller `PtChoiceTile` (with a drawn layout miniature and a lock), the row of
// tiles `PtChoiceTiles`, the gold `PtBadge` and `PtMiniLayout`, whose drawing
// is a pure painter (`ptPaintMiniLayout`) usable anywhere.

#include "desktop/kit/settings/pt_tokens.h"

class QGraphicsOpacityEffect;
class Tween;

class PtBadge : public QWidget {
    Q_OBJECT
public:
    explicit PtBadge(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

// Draws the 52 × 62 miniature of a page layout at the painter's origin.
void ptPaintMiniLayout(QPainter &p, const QString &kind);

class PtMiniLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 52;
    static constexpr int kHeight = 62;
    explicit PtMiniLayout(const QString &kind, QWidget *parent = nullptr);
    QString kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_kind;
};

// The frame shared by choice cards and tiles: radius 14, a fill that follows
// the hover, and a border that turns from the 1-px hairline into the 1.4-px
// gold ring as the choice is selected; every change runs over 120 ms.
class PtChoiceFrame {
public:
    PtChoiceFrame(QWidget *owner, bool selected, const QColor &fill);
    void setSelected(bool selected);
    void setFill(const QColor &fill) { m_fill.to(fill); }
    // As painted now, on the way between the two looks.
    QColor fill() const { return m_fill.value(); }
    QColor borderColor() const;
    qreal borderWidth() const;
    void paint(QPainter &p, const QRectF &rect) const;

private:
    PtColorAnim m_fill;
    Tween *m_ring; // 0 hairline .. 1 gold ring
};

struct PtChoiceCardSettings {
    QString title;
    QString subtitle;
    bool selected = false;
    QString badge;
    std::function<void()> onTap;
};

class PtChoiceCard : public PtTapArea {
    Q_OBJECT
public:
    explicit PtChoiceCard(PtChoiceCardSettings settings, QWidget *parent = nullptr);
    // A new selection from the page: the frame and fill move to it, the check mark follows.
    void setSelected(bool selected);
    bool selected() const { return m_s.selected; }
    const PtChoiceFrame &frame() const { return m_frame; }
    QColor fillColor() const; // the fill it moves to
    qreal borderWidth() const { return m_s.selected ? 1.4 : 1; }
    // The padding plus the border: the same whether selected or not.
    qreal contentInset() const { return (m_s.selected ? 15.6 : 16) + borderWidth(); }

protected:
    void interactionChanged() override;
    void paintEvent(QPaintEvent *) override;

private:
    PtChoiceCardSettings m_s;
    PtChoiceFrame m_frame;
    QWidget *m_check;
};

struct PtChoiceTileSettings {
    QString title;
    QString subtitle;
    bool selected = false;
    QString badge;
    std::optional<QString> thumbnail; // the kind of a PtMiniLayout
    bool disabled = false;
    std::function<void()> onTap;
};

class PtChoiceTile : public PtTapArea {
    Q_OBJECT
public:
    enum class Mark { none, check, lock };
    explicit PtChoiceTile(PtChoiceTileSettings settings, QWidget *parent = nullptr);
    // A new selection from the page: the frame and fill move to it, the mark follows.
    void setSelected(bool selected);
    bool selected() const { return m_s.selected; }
    const PtChoiceFrame &frame() const { return m_frame; }
    QColor fillColor() const;
    qreal borderWidth() const { return m_s.selected ? 1.4 : 1; }
    qreal contentInset() const { return (m_s.selected ? 11.6 : 12) + borderWidth(); }
    Mark mark() const;
    qreal contentOpacity() const { return m_s.disabled ? 0.45 : 1.0; }

protected:
    void interactionChanged() override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void showMark();
    PtChoiceTileSettings m_s;
    PtChoiceFrame m_frame;
    QWidget *m_check;
    QWidget *m_lock;
};

class PtChoiceTiles : public QWidget {
    Q_OBJECT
public:
    PtChoiceTiles(QList<QWidget *> tiles, const QString &note = {}, QWidget *parent = nullptr);
    bool hasNote() const { return m_hasNote; }

private:
    bool m_hasNote = false;
};

#pragma once
// Key figures whose digits roll like the drums of an odometer when the value
// changes, each digit the short way round, while every other character simply
// changes. The texts are aligned on their last characters, so units line up
// with units. A first showing never rolls; under reduce-motion nothing does.

#include "desktop/theme/at.h"

#include <QList>
#include <QString>
#include <QWidget>

class QVariantAnimation;

struct RollCell {
    QString ch;         // the character that stands there at the end (may be empty)
    bool drum = false;  // a rolling digit
    qreal position = 0; // the digit the drum stands at, fractions between two
};

class RollingNumber : public QWidget {
    Q_OBJECT
public:
    explicit RollingNumber(const QString &text, TextStyle style, QWidget *parent = nullptr);
    void setText(const QString &text);
    const QString &text() const { return m_to; }
    // The text the last change rolled (or rolls) from; the text itself before any change.
    const QString &rolledFrom() const { return m_from; }
    bool rolling() const;

    // The cells at eased time t between two texts.
    static QList<RollCell> cellsAt(const QString &from, const QString &to, qreal t);
    // The signed steps a drum turns from digit a to digit b (at most five either way).
    static int steps(int a, int b);
    // The lower and upper digit of a drum at position p, and how far it has turned (0..1).
    struct DrumFace {
        int lower, upper;
        qreal fraction;
    };
    static DrumFace drumAt(qreal position);
    QList<RollCell> cells() const;

    // A figure that may be narrower than its text: painted scaled down to the width it gets.
    void setShrinkToFit(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal lineHeight() const;
    QString m_from, m_to;
    TextStyle m_style;
    QVariantAnimation *m_c;
    bool m_fit = false;
};

// Splits a text into user-perceived characters.
QStringList graphemes(const QString &text);

#pragma once
// A one-line plain-text label cut with an ellipsis at its width. It asks for no width of its own,
// so a long text never widens the row or the dialog it sits in; `text()` (and `fullText()`) keep
// the whole text. Give it a Preferred horizontal policy to ask for its text's width while still
// shrinking below it.

#include <QLabel>

class ElidedText : public QLabel {
public:
    ElidedText(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent = nullptr);

    QString fullText() const { return text(); }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int lineHeight() const;
};

// An `ElidedText` in the font a plain `QLabel` of that size and weight takes (the application's
// label font, not the kit's), asking for its text's width: a cut text that looks like the labels
// beside it.
ElidedText *labelLikeElidedText(const QString &text, qreal px, int weight, const QColor &color);

#pragma once
// A one-line plain-text label cut with an ellipsis at its width. It asks for no width of its own,
// so a long text never widens the row or the dialog it sits in; `fullText` keeps the whole text.

#include <QLabel>

class ElidedText : public QLabel {
public:
    ElidedText(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent = nullptr);

    QString fullText() const { return m_full; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_full;
};

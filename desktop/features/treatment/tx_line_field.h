#pragma once
// The one-line text field of the treatment editors: no frame, the hint in the faint
// colour and a thin underline that turns to the text colour while the field has the
// focus (`lineWhenIdle` false: no underline at all until then). It takes no drops: a
// file dragged over an editor is for the page, not text for the field.

#include <QLineEdit>

class TxLineField : public QLineEdit {
public:
    explicit TxLineField(const QString &text = {}, bool lineWhenIdle = true, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lineWhenIdle;
};

#pragma once
// Small pieces the article and note workbenches share: a slot whose content is
// replaced in place, plain-text labels, named tap targets and a rounded card.

#include <QColor>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class Spinner;

class QLabel;
class QAbstractScrollArea;
class QVBoxLayout;

// A place in a layout whose content is swapped: the old content leaves the tree at
// once (so `findChild` sees only the new) and is deleted one turn later (its own
// click may have caused the swap).
class ContentSlot : public QWidget {
    Q_OBJECT
public:
    explicit ContentSlot(QWidget *parent = nullptr);
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

private:
    QVBoxLayout *m_lay;
    QWidget *m_content = nullptr;
};

// One line of plain text cut with an ellipsis to the width it gets.
class ElideLabel : public QWidget {
    Q_OBJECT
public:
    ElideLabel(const QString &text, qreal px, const QColor &color, int weight = 400, QWidget *parent = nullptr);
    void setText(const QString &text);
    const QString &text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
};

namespace articlekit {

// A plain-text label (service text is never rich text).
QLabel *label(const QString &text, qreal px, const QColor &color, int weight = 400, bool wrap = false);
// A tap target named `name`; inert without a handler.
QWidget *tap(const QString &name, QWidget *look, std::function<void()> onTap);
// A rounded card with a faint fill and border around `content`.
QWidget *card(QWidget *content, int padding = 16, int radius = 10, QColor fill = {}, QColor border = {});
// A multi-line text field's frame: the kit's input box around `editor` (a plain or a rich text
// edit, made frameless and transparent), its outline in the accent colour while it has the focus.
QWidget *fieldBox(QAbstractScrollArea *editor);
// Lets a widget whose layout wraps (a FlowLayout) take its height from its width.
void followWidth(QWidget *w);
// The QR code of `address` on a white rounded tile (12 px padding).
QWidget *qrTile(const QString &address, int side);

// The screen of a workbench (its vertical layout) while its work loads: only the small spinner in
// its centre; what the layout held before goes.
Spinner *showLoading(QWidget *workbench);
// The screen of a workbench whose load failed: the failure and "重试" (`onRetry`, run with the
// spinner that is back), never empty fields whose typing would not be saved.
void showLoadFailure(QWidget *workbench, std::exception_ptr error, std::function<void(Spinner *)> onRetry);

} // namespace articlekit

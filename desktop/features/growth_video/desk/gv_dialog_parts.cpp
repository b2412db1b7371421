/*
 * Puts together the shared parts of dialogs: a header with a close button, styled text inputs, and
 * a scrolling body whose height the dialog can still ask for. The header's button pops the route
 * it was given. For the body, gvDialogBody wraps the content in a scroll area and sets a BodyWatch
 * on it; when the content's layout changes, the watch drops the dialog layout's cached sizes.
 * gvDialogHeight then adds up the rows afresh, taking the content's full height in place of the
 * scroll area's own hint.
 */
#include "desktop/features/growth_video/desk/gv_dialog_parts.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A one-line label that cuts its text with an ellipsis at its width.
class ElidedLine : public QLabel {
public:
    ElidedLine(QString text, QWidget *parent) : QLabel(parent), m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        // With the width hint ignored, a long text cannot widen the dialog; it is cut instead, and
        // the tooltip still shows it whole.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(kit::plainToolTip(m_full));
        setText(m_full);
    }
    const QString &full() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        // Cuts from `m_full` and not from the text shown, so widening the label brings the lost
        // characters back.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

class CloseButton : public GvPressable {
public:
    explicit CloseButton(QWidget *parent) : GvPressable(parent)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(kit::plainToolTip(QStringLiteral("关闭(Esc)")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hoverLevel() > 0) {
            QColor fill = AT::whiteA08;
            // The fill fades with the hover level: at 0.5 it has half its usual alpha.
            fill.setAlphaF(fill.alphaF() * float(hoverLevel()));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        p.setFont(Glyphs::font(16));
        p.setPen(AT::textMut);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(Glyph::close));
    }
};

// Passes a change of a scrolling body's size on to its dialog, whose scroll area keeps it to
// itself.
class BodyWatch : public QObject {
public:
    // gvDialogBody passes the body as `parent`, so the filter lives exactly as long as the widget
    // it watches.
    BodyWatch(QWidget *dialog, QObject *parent) : QObject(parent), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends LayoutRequest to the body when its layout needs redoing. The dialog is held by
        // a QPointer because the body may outlive it. The event is passed on, not consumed, so the
        // body still lays itself out.
        if (event->type() == QEvent::LayoutRequest && m_dialog && m_dialog->layout())
            m_dialog->layout()->invalidate();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_dialog;
};

} // namespace

QWidget *gvDialogHead(DialogRoute *route, const QString &title, const QString &sub, QWidget *parent)
{
    auto *head = new QWidget(parent);
    head->setObjectName(QStringLiteral("gvDialogHead"));
    auto *row = new QHBoxLayout(head);
    row->setContentsMargins(20, 16, 12, 12);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *t = gvText(title, 18, 600, AT::text, head);
    t->setObjectName(QStringLiteral("gvDialogTitle"));
    texts->addWidget(t);
    if (!sub.isEmpty()) {
        auto *s = new ElidedLine(sub, head);
        s->setObjectName(QStringLiteral("gvDialogSub"));
        QFont f = AT::baseFont();
        f.setPixelSize(12);
        s->setFont(f);
        QPalette pal = s->palette();
        pal.setColor(QPalette::WindowText, AT::textDim);
        s->setPalette(pal);
        texts->addWidget(s);
    }
    row->addLayout(texts, 1);
    auto *close = new CloseButton(head);
    close->setObjectName(QStringLiteral("gvDialogClose"));
    // The button may outlive the route; the QPointer turns a late click into nothing instead of a
    // call on a deleted object.
    QPointer<DialogRoute> r(route);
    close->onTap = [r] {
        if (r)
            r->maybePop();
    };
    row->addWidget(close, 0, Qt::AlignTop);
    return head;
}

void gvInputDecoration(QWidget *input, const QString &hint, bool error)
{
    // On error both the resting and the focused border are rose, so focusing the input does not
    // hide the error. The HexArgb form keeps a colour's alpha in the style sheet.
    const QString rest = error ? AT::rose.name(QColor::HexArgb) : AT::hairline.name(QColor::HexArgb);
    const QString focus = error ? AT::rose.name(QColor::HexArgb) : AT::primary.name(QColor::HexArgb);
    // The rules name the widget's class so that they do not spread to children such as scroll
    // bars. An input that is no QPlainTextEdit gets the QLineEdit selector.
    const QString cls = qobject_cast<QPlainTextEdit *>(input) ? QStringLiteral("QPlainTextEdit") : QStringLiteral("QLineEdit");
    // Each `.arg` binds to its own literal before the strings are joined, so the `%1` of the focus
    // rule is separate from the `%1` of the first rule.
    input->setStyleSheet(cls + QStringLiteral("{background:%1;color:%2;border:1px solid %3;border-radius:8px;"
                                              "padding:6px 8px;}") .arg(AT::surface.name(QColor::HexArgb),
                                                                        AT::text.name(QColor::HexArgb), rest) +
                         cls + QStringLiteral(":focus{border-color:%1;}").arg(focus));
    QPalette pal = input->palette();
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    input->setPalette(pal);
    if (auto *e = qobject_cast<QPlainTextEdit *>(input))
        e->setPlaceholderText(hint);
    else if (auto *l = qobject_cast<QLineEdit *>(input))
        l->setPlaceholderText(hint);
}

QLabel *gvInputCounter(const std::optional<QString> &counter, QWidget *parent)
{
    QLabel *l = gvText(counter.value_or(QString()), 11, 400, AT::textDim, parent);
    l->setObjectName(QStringLiteral("gvInputCounter"));
    return l;
}

QScrollArea *gvDialogBody(QWidget *body, QWidget *dialog)
{
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("gvDialogBody"), dialog);
    scroll->setWidget(body);
    // Must follow setWidget, which turns the background fill on; otherwise the body would paint
    // over what lies behind it.
    body->setAutoFillBackground(false);
    body->installEventFilter(new BodyWatch(dialog, body));
    return scroll;
}

int gvDialogHeight(const QWidget *dialog, const QScrollArea *body, int width)
{
    int h = 0;
    int rows = 0;
    // The dialog must already have its layout, since `col` is used unchecked.
    QLayout *col = dialog->layout();
    for (int i = 0; i < col->count(); ++i) {
        QLayoutItem *item = col->itemAt(i);
        if (item->widget() == body) {
            // The scroll area's own hint says little about its content, so the inner widget is
            // measured: by its height for this width when it wraps, else by its size hint.
            const QWidget *inner = body->widget();
            h += inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
        } else if (!item->isEmpty()) {
            h += item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        } else {
            // Hidden widgets and plain spacers count as empty: they add neither height nor a gap.
            continue;
        }
        ++rows;
    }
    const QMargins m = col->contentsMargins();
    // Gaps lie between rows, one fewer than the rows. Rows of 60, 300 and 50 with spacing 8 and no
    // margins give 410 + 16 = 426.
    return h + m.top() + m.bottom() + col->spacing() * (rows > 0 ? rows - 1 : 0);
}

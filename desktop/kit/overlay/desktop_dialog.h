#pragma once
// Modal dialogs as layers of the window's overlay host. A dialog's result comes
// back through the awaitable of `showDesktopDialog`; nothing runs a nested event
// loop. An invalid QVariant is "no result" (Escape, the barrier, the kit's own
// close actions), which callers treat as a cancellation.

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QVariantAnimation;

struct DialogOptions {
    QColor barrierColor = QColor(0, 0, 0, 140); // black at 55 %
    bool barrierDismissible = true;
    // The view takes the whole window (the full-window viewers place their own controls).
    bool fillWindow = false;
};

// A dialog view that limits its own height sets this property to its limit, a fraction of the
// window's height (it also stays 24 px from the window's edges); the route then places it at the
// height it asks up to that limit, in place of the route's own 86 %.
inline constexpr char kDialogHeightCap[] = "dialogHeightCap";

// One open dialog: the barrier over the window and the dialog view centred on it.
class DialogRoute : public QWidget {
    Q_OBJECT
public:
    DialogRoute(QWidget *layer, DialogOptions options);
    ~DialogRoute() override;
    static DialogRoute *of(QWidget *inside);

    // The route places the view in its middle, as tall as its content asks (its height for the
    // width it gets, else its size hint) up to 86 % of the window (or the view's own limit,
    // `kDialogHeightCap`), and again whenever the view's layout changes, so a dialog grows with
    // its content before its body scrolls. A view of a fixed size keeps it and is centred at it.
    // When its error line comes or goes (`holdFoot`, called by the frame that shows the line), the
    // next change of its height keeps its foot where it was, so the buttons stay under the pointer;
    // any other change (a body that loaded), or a window of another size, centres it again.
    void setView(QWidget *view);
    QWidget *view() const { return m_view; }
    void fit();
    // The view's error line is about to come or go: the next height change keeps the foot.
    void holdFoot() { m_holdFoot = true; }
    void open();
    // Closes with `result`; later calls do nothing.
    void pop(const QVariant &result = {});
    // A polite pop: a route may refuse through `willPop`.
    void maybePop();
    std::function<bool()> willPop;
    bool isClosing() const { return m_closing; }
    // The widget the dialog was opened from (`showDesktopDialog`'s context).
    QWidget *opener() const { return m_opener; }
    void setOpener(QWidget *opener) { m_opener = opener; }

Q_SIGNALS:
    // The close has begun (the view slides out for a moment before `finished`).
    void closing();
    void finished(const QVariant &result);
    // The entrance is over: the live view is shown, and the keys typed meanwhile have reached it.
    void opened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void animate(bool opening);
    void settle();
    void finish();
    DialogOptions m_o;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_opener;
    QVariantAnimation *m_anim;
    QPixmap m_shot;
    QRect m_placed;     // where the view was put last, in a route of
    QSize m_placedIn;   // this size
    bool m_holdFoot = false;
    qreal m_t = 0;
    bool m_closing = false;
    bool m_entering = false;
    // Keys typed while the view slides in (the route holds the focus then): the view's own once it rests.
    QList<QKeyEvent *> m_heldKeys;
    QVariant m_result;
};

using DialogBuilder = std::function<QWidget *(DialogRoute *route)>;

// Opens the dialog the builder makes over `context`'s window and gives its result when it closes.
QCoro::Task<QVariant> showDesktopDialog(QWidget *context, DialogBuilder builder, DialogOptions options = {});

// Closes, without a result, every dialog still open that was opened from `root`
// or a widget inside it (a panel going away takes its viewers and forms along).
void closeDialogsOpenedFrom(QWidget *root);

// Makes `child` close its dialog (without a result) on Escape, held-key repeats included.
QWidget *escDismissible(QWidget *child);

struct ConfirmOptions {
    QString cancelLabel = QStringLiteral("取消");
    QString confirmLabel = QStringLiteral("删除");
    bool danger = true;
    QString message;
};

// True only when the confirm button was pressed.
QCoro::Task<bool> confirmDialog(QWidget *context, const QString &title, ConfirmOptions options = {});

struct DialogShellSettings {
    QString title;
    QString icon;                    // a glyph of the icon font; none: no tile, the title at the margin
    std::optional<QColor> iconColor; // none: AT::accent
    QList<QWidget *> children;
    QString primaryLabel;
    std::function<void()> onPrimary;
    bool busy = false;
    QString error;
    int width = 480;
    QString secondaryLabel;
    std::function<void()> onSecondary;
    bool cancel = true; // false: no "取消", the primary button is the only one (a notice)
};

// The standard frame of a form dialog.
class DialogShell : public QWidget {
    Q_OBJECT
public:
    explicit DialogShell(DialogShellSettings settings, QWidget *parent = nullptr);
    void setBusy(bool busy);
    // The error line; a later change of a text, choice or button in the body takes it away.
    void setError(const QString &error);
    // The header tile's colour (a dialog whose accent follows its content).
    void setIconColor(const QColor &color);
    QColor iconColor() const { return m_s.iconColor.value_or(QColor()); }
    // For actions that need the shell itself (its busy state, its error line).
    void setOnPrimary(std::function<void()> onPrimary) { m_s.onPrimary = std::move(onPrimary); }
    bool busy() const { return m_s.busy; }
    QString error() const { return m_s.error; }

    // For the kit's tests.
    QWidget *primaryButton() const { return m_primary; }
    QWidget *secondaryButton() const { return m_secondary; }
    QWidget *cancelButton() const { return m_cancel; }
    QWidget *closeGlyph() const { return m_close; }
    QWidget *errorLine() const { return m_errorRow; }
    QWidget *body() const { return m_body; }

    QSize sizeHint() const override;
    // Header, error line and footer with the whole body: the height that needs no scrolling.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private Q_SLOTS:
    // A field of the body was changed after the error line showed: the line has been answered.
    void answered();

private:
    void refresh();
    void followAnswers();
    DialogShellSettings m_s;
    bool m_errorFresh = false; // set in this turn: a check run by the same change keeps it
    bool m_keepEnd = false;    // the error line came or went with the body shown to its end
    QWidget *m_primary = nullptr;
    QLabel *m_primaryLabel = nullptr;
    QWidget *m_primarySpinner = nullptr;
    QWidget *m_secondary = nullptr;
    QWidget *m_cancel = nullptr;
    QWidget *m_close = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_scroll = nullptr;
    QLabel *m_iconGlyph = nullptr;
    QWidget *m_iconTile = nullptr;
};

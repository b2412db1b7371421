#pragma once
// What the retouch views share: the actions on a finished variant (adopt as
// cover or into the album with undo, copy a link, save to disk), the one
// error presenter of every retouch request, the texts that explain what a job
// did, two notice lines, the small views (`RtFrame`, `RtInfoRows`,
// `RtVariantThumb`, `RtButton`) and the hover pill other views lay over a cat
// photo (`RetouchHoverAction`).
//
// Every action takes the calling view and, after each wait, shows nothing once
// that view is gone; the adoption still tells the cat's views to reload, and
// the undo toast goes to the root window since the view may have closed.
// Writes of read-only accounts are refused before anything is sent, with the
// error toast "只读账号,无编辑权限".

#include "shared/domain/retouch/retouch.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class NetImg;
class Spinner;
class QLabel;

namespace rt_icons {
QString retouch();
QString save();
QString album();
QString retry();
QString more();
QString link();
QString notice();
QString fidelity();
QString back();
QString close();
QString check();
QString view();
QString compare();
QString backdrops();
QString remove();
QString openLink();
QString warning();
} // namespace rt_icons

// The retouch views' own gold accent.
QColor rtGold();
// The window toasts that outlive their view go to: the active window, else the first shown one.
QWidget *rtRootContext();

// Shows "只读账号,无编辑权限" and answers true for a read-only account.
bool rtRefuseReadOnly(QWidget *context);

using RtInfoRow = QPair<QString, QString>;
QStringList rtAppliedOf(const RetouchJob &job);
QStringList rtSkippedOf(const RetouchJob &job);
QStringList rtAigcNotes(const RetouchJob *job, const RetouchVariant *variant);
QList<RtInfoRow> rtInfoOf(const QStringList &applied, const QStringList &skipped);

// The text `rtHandleError` shows for a failure.
QString rtErrorText(std::exception_ptr error);
void rtHandleError(QWidget *context, std::exception_ptr error);

// Tells the cat's views and the stage to reload.
void rtAfterAdopt(std::optional<qint64> catId);
QCoro::Task<std::optional<RetouchAdoption>> rtAdopt(QWidget *context, QString action, std::optional<qint64> catId,
                                                    RetouchVariant variant);
QCoro::Task<> rtUndoAdoption(RetouchAdoption adoption, std::optional<qint64> catId);
QCoro::Task<> rtCopyLink(QWidget *context, RetouchVariant variant);
QCoro::Task<> rtSaveVariant(QWidget *context, RetouchVariant variant);
// The file name a save uses for an export's hint.
QString rtSaveName(const QString &filenameHint);

// The cat picker the cover adoption asks with; tests replace it.
using RtCatAsker = std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title)>;
void setRtCatAsker(RtCatAsker asker);

// Runs `action` as `owner`'s one running action: nothing when another runs; `*running` holds
// `key` meanwhile and `refresh` redraws at both ends (at the end only while `owner` lives). A
// failure of the action is rethrown after that.
QCoro::Task<> rtRunOne(QWidget *owner, std::optional<QString> *running, QString key,
                       std::function<QCoro::Task<>()> action, std::function<void()> refresh);

// Moves the dialog frame's fixed width to `width` over the base motion duration, refitting its
// route on every step; at once while hidden, before a first width, or under reduce-motion.
void rtEaseDialogWidth(QWidget *frame, class QVariantAnimation *&anim, int width);
// Call before the frame's content is rebuilt: lets go of a height held by an earlier ease and
// gives the height the frame stands at now (-1 while it is hidden).
int rtHeldDialogHeight(QWidget *frame, class QVariantAnimation *&anim);
// Call once the route has placed the rebuilt frame: moves its height from `from` to the height it
// was placed at over the base motion duration (ease-in-out cubic), refitting its route on every
// step; nothing while hidden, for an unchanged height or under reduce-motion.
void rtEaseDialogHeight(QWidget *frame, class QVariantAnimation *&anim, int from);

QWidget *rtNotice(const QString &text, const QString &action = {}, std::function<void()> onAction = {});
QWidget *rtFidelityLine();

// The selected option of a segmented control lifts on a faint drop shadow in the light theme
// (black at 8 %, 1 px down, 4 px blur); in the dark theme it has none.
void rtSegmentLift(QWidget *selected);

// Wrapping text whose lines stand `lineHeight` times the font's pixel size apart, left-aligned.
class QLabel *rtLines(const QString &text, qreal px, const QColor &color, qreal lineHeight, int weight = 400);

// One line of text cut with an ellipsis where its room ends; it never widens its row.
class PtTextLine *rtOneLine(const QString &text, qreal px, int weight, const QColor &color,
                            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

class RtFrame : public QWidget {
    Q_OBJECT
public:
    RtFrame(const QString &url, qreal width, qreal height, bool contain, QWidget *parent = nullptr);
    QString url() const { return m_url; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_url;
};

class RtInfoRows : public QWidget {
    Q_OBJECT
public:
    RtInfoRows(const QList<RtInfoRow> &rows, int labelWidth = 44, QWidget *parent = nullptr);
};

class RtVariantThumb : public QWidget {
    Q_OBJECT
public:
    RtVariantThumb(const QString &url, bool selected, bool recommended, qreal width, const QString &tooltip,
                   std::function<void()> onTap, QWidget *parent = nullptr);
    bool selected() const { return m_selected; }
    // Built in place of a thumbnail that showed `wasSelected`: the ring moves from that look over
    // the fast motion duration.
    void easeFrom(bool wasSelected);
    // The ring, 0 (none) to 1 (the primary colour).
    qreal ring() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_selected;
    bool m_recommended;
    std::function<void()> m_onTap;
    class Tween *m_ring;
};

struct RtButtonSettings {
    QString label;
    QString icon;
    std::function<void()> onTap; // none: disabled
    bool primary = false;
    bool busy = false;
    bool small = false;
};

class RtButton : public QWidget {
    Q_OBJECT
public:
    explicit RtButton(RtButtonSettings settings, QWidget *parent = nullptr);
    bool enabledForTap() const { return m_s.onTap && !m_s.busy; }
    bool busy() const { return m_s.busy; }
    bool primary() const { return m_s.primary; }
    const QString &label() const { return m_s.label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    RtButtonSettings m_s;
    bool m_hovered = false;
    Spinner *m_spinner = nullptr;
    class Tween *m_hover = nullptr; // fill, border and content follow the hover over AT::d(120)
};

// The pill ("修图") over a photo tile, shown while the pointer is over the tile;
// a right click opens "修图" / "查看大图".
class RetouchHoverAction : public QWidget {
    Q_OBJECT
public:
    RetouchHoverAction(QWidget *tile, std::function<void()> onRetouch, std::function<void()> onView,
                       bool compact = false, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QWidget *pill() const { return m_pill; }
    // The pill shows and can be clicked (only while hovered; it fades over AT::d(120)).
    bool pillTakesPointer() const;
    void setHovered(bool on);
    // Acts on a context-menu choice ("retouch", "view"; anything else does nothing).
    void choose(const QString &value);
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    // The wrapped tiles take every press themselves: their right presses are caught on the way.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_tile;
    QWidget *m_pill;
    std::function<void()> m_onRetouch;
    std::function<void()> m_onView;
    bool m_compact;
    bool m_hovered = false;
};

#pragma once
// The side drawer of the stage: one record's preview sliding in from the
// right over the current view, shown whenever the workbench controller has a
// peek target. The layer covers the whole stage; while closed it lets every
// pointer event through to the view beneath, while open the backdrop catches
// them and a click on it closes the peek. The panel inside is keyed by the
// target's kind and id: peeking another record swaps it in place, peeking the
// same record again keeps it.

#include "desktop/app/workbench/view_intent.h"

#include <QPointer>
#include <QWidget>

class WorkbenchController;
class QVariantAnimation;

class PeekPanel : public QWidget {
    Q_OBJECT
public:
    PeekPanel(WorkbenchController &controller, const PeekTarget &target, QWidget *parent = nullptr);

    const PeekTarget &target() const { return m_target; }
    QString key() const { return m_target.viewId + u'_' + m_target.itemId; }
    QString shownTitle() const;
    QWidget *body() const { return m_body; }
    QWidget *promoteButton() const { return m_promote; }
    QWidget *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    WorkbenchController &m_controller;
    PeekTarget m_target;
    QWidget *m_body = nullptr;
    QWidget *m_promote = nullptr;
    QWidget *m_close = nullptr;
    bool m_focusAsked = false;
};

class PeekDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;

    PeekDrawer(WorkbenchController &controller, QWidget *stage);

    bool isOpen() const { return m_open; }
    PeekPanel *panel() const { return m_panel; }
    QWidget *drawer() const { return m_drawer; }
    // 0 closed … 1 open; the backdrop is black at 28 % times this.
    qreal backdrop() const { return m_backdrop; }
    bool animating() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void placeDrawer();
    void giveFocusBack();

    WorkbenchController &m_controller;
    QWidget *m_drawer;
    QPointer<PeekPanel> m_panel;
    // Where the keyboard was before the drawer took it; it goes back there on close.
    QPointer<QWidget> m_returnFocus;
    bool m_open = false;
    qreal m_slide = 0; // 0 closed … 1 open
    qreal m_backdrop = 0;
    QVariantAnimation *m_slideAnim;
    QVariantAnimation *m_backdropAnim;
};

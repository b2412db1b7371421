#pragma once
// Small controls of the stage frame, also used by the assistant panel: the
// square icon button, the quick-prompt pill, the module sub-tab and the animated
// breadcrumb. (`Retained`, which keeps the shared motion clock running while it
// is shown, is the kit's: `kit/base/retained.h`.)

#include "desktop/kit/base/tap_control.h"
#include "desktop/kit/base/tween.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class Interactive;
class QVariantAnimation;

// 32 × 32 with an 18-px glyph in zinc400.
class IconBtn : public QWidget {
    Q_OBJECT
public:
    IconBtn(const QString &glyph, std::function<void()> onTap, QWidget *parent = nullptr);
    Interactive *interactive() const { return m_interactive; }

private:
    Interactive *m_interactive;
};

class QuickPill : public TapControl {
    Q_OBJECT
public:
    QuickPill(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void hoverChanged() override;

private:
    QString m_label;
    Tween *m_hover;
};

// A tap counts only when the press also began on the tab. Hover and the
// active look (line, label colour and weight) both fade over AT::d(120).
class SubTab : public TapControl {
    Q_OBJECT
public:
    SubTab(const QString &label, bool active, std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    bool active() const { return m_active; }
    void setActive(bool active);
    // 0 (inactive look) to 1 (active look), following `active`.
    qreal activeLook() const { return m_activeLook->value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void hoverChanged() override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_label;
    bool m_active;
    bool m_pressed = false;
    Tween *m_hover;
    Tween *m_activeLook;
};

// Module label, "/" and title; a change slides the new one up while the old fades.
class Breadcrumb : public QWidget {
    Q_OBJECT
public:
    explicit Breadcrumb(QWidget *parent = nullptr);
    void set(const QString &module, const QString &title);
    QString module() const { return m_module; }
    QString title() const { return m_title; }
    // Module label, "/" and title joined: what a change is compared by.
    QString identity() const { return m_module + u'/' + m_title; }
    bool switching() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void paintCrumb(QPainter &p, const QString &module, const QString &title, qreal dy, qreal opacity);
    QString m_module, m_title, m_oldModule, m_oldTitle;
    bool m_hasOld = false;
    qreal m_t = 1;
    QVariantAnimation *m_anim;
};


#pragma once
// The controls of a MasterDetail's column: the search box, filter chips, the
// density switch, the sort button, the batch bar, and the detail area with its
// cross-fade. Each paints itself from AT tokens; none holds list state.

#include "desktop/kit/lists/master_detail_types.h"
#include "desktop/kit/base/tap_control.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QLabel;
class QHBoxLayout;
class QVariantAnimation;
class Tween;

class MdSearchBox : public QWidget {
    Q_OBJECT
public:
    MdSearchBox(const QString &hint, const QString &addLabel, std::function<void()> onAdd,
                QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QWidget *addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLineEdit *m_field;
    QWidget *m_add = nullptr;
};

class MdChip : public TapControl {
    Q_OBJECT
public:
    MdChip(QString key, QString label, std::function<void()> onTap, QWidget *parent = nullptr);
    QString key() const { return m_key; }
    QString label() const { return m_label; }
    bool selected() const { return m_selected; }
    std::optional<int> count() const { return m_count; }
    void setState(bool selected, std::optional<int> count);
    // The chip of a list that counts its rows keeps room for a two-digit count while it has none,
    // so the chips (and the list under them) do not move when the counts come or go.
    void setCountRoom(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal countWidth() const;
    QString m_key, m_label;
    bool m_selected = false;
    bool m_countRoom = false;
    std::optional<int> m_count;
    Tween *m_selectFade;
};

class MdDensitySwitch : public QWidget {
    Q_OBJECT
public:
    MdDensitySwitch(QList<ListDensity> allowed, std::function<void(ListDensity)> onPick,
                    QWidget *parent = nullptr);
    QList<ListDensity> segments() const { return m_segments; }
    void setCurrent(ListDensity d);
    void pick(ListDensity d);
    QSize sizeHint() const override;
    static QString label(ListDensity d);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QList<qreal> widths() const;
    QList<ListDensity> m_segments;
    QList<Tween *> m_fills; // per segment: how far it shows as the current one
    ListDensity m_current = ListDensity::standard;
    std::function<void(ListDensity)> m_onPick;
};

class MdSortButton : public TapControl {
    Q_OBJECT
public:
    explicit MdSortButton(std::function<void()> onTap, QWidget *parent = nullptr);
    void setActive(bool on);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_active = false;
};

class MdBatchBar : public QWidget {
    Q_OBJECT
public:
    MdBatchBar(std::function<void()> onClear, QWidget *parent = nullptr);
    void setSelection(int count, const QList<RowAction> &actions);
    QString countText() const;
    QList<QWidget *> actionButtons() const;
    void clear();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::function<void()> m_onClear;
    QLabel *m_count;
    QHBoxLayout *m_actions;
    QList<QWidget *> m_buttons;
};

// The batch bar's action button: glyph and label.
class MdSmallButton : public TapControl {
    Q_OBJECT
public:
    explicit MdSmallButton(RowAction action, QWidget *parent = nullptr);
    QString label() const { return m_action.label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    RowAction m_action;
};

// The sort menu: rounded on the panel fill, one 32-px entry per order with a
// check in front of the current one.
class MdSortMenu : public QMenu {
    Q_OBJECT
public:
    explicit MdSortMenu(QWidget *parent = nullptr);
    // A checkable action shown by a painted entry; picking it triggers the action.
    QAction *addEntry(const QString &label, bool current);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The right-hand area: one child at a time; a new detail cross-fades in.
class MdDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit MdDetailPane(QWidget *parent = nullptr);
    // Shows `view` under `key`; the same key again keeps what is shown.
    void showDetail(const QString &key, const std::function<QWidget *()> &make, bool animate);
    QString key() const { return m_key; }
    QWidget *view() const { return m_view; }
    bool animating() const;
    // How far the old detail has gone (0 to 1) while the switch runs: its fade and its fall.
    qreal leaving() const { return m_leaving; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QString m_key;
    qreal m_leaving = 1;
    QPointer<QWidget> m_view;
    QPixmap m_old;
    qreal m_t = 1;
    QVariantAnimation *m_anim;
};

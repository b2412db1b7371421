#pragma once
// The navigation rail at the left of the workbench page: the brand mark, one
// button per rail module with a sliding indicator on the current one, and the
// rail footer. When the whole normal rail (mark, thirteen 56-px items, footer)
// does not fit the window's height, the rail is compact (46-px items, 2-px
// gaps, a smaller mark and footer); when even that does not fit, the list
// scrolls, edge hints show which way there is more, and the lit item is kept
// in view.

#include <QPointer>
#include <QWidget>

#include <functional>

class WorkbenchController;
class RailFooter;
class BrandMark;
class Interactive;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class QTimer;
struct RailModule;

struct RailGeometry {
    int itemHeight;
    int gap;
    // 13 items and 12 gaps: 622 compact, 872 otherwise.
    int listHeight() const;
    static RailGeometry of(bool compact) { return compact ? RailGeometry{46, 2} : RailGeometry{56, 12}; }
};

// The module's icon on the rail.
QChar railIcon(const QString &moduleId);

class RailBtn : public QWidget {
    Q_OBJECT
public:
    RailBtn(const RailModule &module, int index, std::function<void()> onTap, QWidget *parent = nullptr);

    // The lit look fades over AT::d(120) unless `animate` is false.
    void setActive(bool active, bool animate = true);
    void setCompact(bool compact);
    bool active() const { return m_active; }
    QString shortcutLabel() const { return m_shortcut; }
    QString tooltipText() const;
    QString moduleId() const { return m_moduleId; }
    Interactive *interactive() const { return m_interactive; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Face;
    QString m_moduleId, m_label, m_shortcut;
    QChar m_icon;
    bool m_active = false;
    bool m_compact = false;
    Interactive *m_interactive;
    Face *m_face;
    QTimer *m_tipTimer;
};

// The sign at an end of a scrolling rail that more items lie beyond it: a fade
// with a caret; a click on it scrolls that way by a page.
class RailEdgeHint : public QWidget {
    Q_OBJECT
public:
    enum class Edge { top, bottom };
    RailEdgeHint(Edge edge, QWidget *parent);
    Edge edge() const { return m_edge; }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    Edge m_edge;
};

class RailList : public QWidget {
    Q_OBJECT
public:
    RailList(WorkbenchController &controller, QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    bool scrolls() const;
    bool showTopHint() const { return m_showTop; }
    bool showBottomHint() const { return m_showBottom; }
    QScrollArea *scrollArea() const { return m_scroll; }
    const QList<RailBtn *> &buttons() const { return m_buttons; }
    // Where the indicator rests, in the list's content, or -1 when no module is lit.
    int indicatorTargetY() const;
    qreal indicatorY() const { return m_indicatorY; }
    int activeIndex() const { return m_activeIndex; }

    void syncEdges();
    // Scrolls the least that shows the lit item whole, clear of the edge hints.
    void revealActive();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    class Content;
    void refreshActive(bool animate);
    void relayout();

    WorkbenchController &m_controller;
    bool m_compact = false;
    QScrollArea *m_scroll;
    Content *m_content;
    QVBoxLayout *m_column;
    QList<RailBtn *> m_buttons;
    RailEdgeHint *m_top;
    RailEdgeHint *m_bottom;
    bool m_showTop = false;
    bool m_showBottom = false;
    int m_activeIndex = -1;
    qreal m_indicatorY = -1;
    QVariantAnimation *m_indicatorAnim;
};

class NavRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;

    NavRail(WorkbenchController &controller, QWidget *parent = nullptr);
    bool compact() const { return m_compact; }
    // The height the normal rail needs to show every item without scrolling;
    // below it the rail is compact.
    int normalHeight() const { return m_normalHeight; }
    RailList *list() const { return m_list; }
    BrandMark *brand() const { return m_brand; }
    RailFooter *footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void applyCompact(bool compact);
    WorkbenchController &m_controller;
    bool m_compact = false;
    QVBoxLayout *m_column;
    BrandMark *m_brand = nullptr;
    RailList *m_list;
    RailFooter *m_footer;
    int m_normalHeight = 0;
};

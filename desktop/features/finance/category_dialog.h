#pragma once
// The bookkeeping category dialog: a new top-level category, a new
// subcategory under a preset parent, or an edit of one; its name (at most 10
// characters), parent among the top-level categories of its type, icon and
// colour. A save answers true; every other way out answers false.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "desktop/kit/overlay/form_fields.h"
#include "shared/domain/category/category_icons.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class TextController;

// The sixteen colours offered, in their order.
const QStringList &categoryPalette();

// The icon choices as one painted grid of 38-px tiles (6 px apart) with hit
// testing: a tap picks the tile's code point; options that share a code point
// light up together.
class CategoryIconGrid : public QWidget {
    Q_OBJECT
public:
    CategoryIconGrid(qint64 selected, QColor color, std::function<void(qint64)> onPick, QWidget *parent = nullptr);
    QRect tileRect(int index) const;
    int indexAt(const QPoint &pos) const;
    int count() const { return int(m_options.size()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    static constexpr int kTile = 38;
    static constexpr int kGap = 6;
    int columnsFor(int width) const;
    QList<CategoryIconOption> m_options;
    QList<CategoryGlyph> m_glyphs;
    qint64 m_selected;
    QColor m_color;
    std::function<void(qint64)> m_onPick;
    int m_hovered = -1;
};

class CategoryDialog : public QWidget {
    Q_OBJECT
public:
    CategoryDialog(QList<QJsonObject> tops, int type, std::optional<QJsonObject> category,
                   std::optional<qint64> presetParent, DialogRoute *route, QWidget *parent = nullptr);

    bool isEdit() const { return m_isEdit; }
    TextController *nameField() const { return m_name; }
    DialogShell *shell() const { return m_shell; }
    qint64 iconCodePoint() const { return m_iconCp; }
    const QString &color() const { return m_color; }
    std::optional<qint64> parentId() const { return m_parentId; }
    // The parent candidates: the top-level categories without the edited one.
    QList<QJsonObject> candidates() const;
    // The parent field's text: the chosen candidate's name, or "无(顶级分类)".
    QString parentText() const;

    void chooseIcon(qint64 codePoint);
    void chooseColor(const QString &color);
    // 0: no parent.
    void chooseParent(qint64 id);
    QCoro::Task<> submit();

private:
    void rebuild();
    QWidget *parentPicker();
    QWidget *iconGrid();
    QWidget *colorDots();

    QPointer<DialogRoute> m_route;
    QList<QJsonObject> m_tops;
    int m_type = 0;
    QJsonObject m_c;
    bool m_isEdit = false;
    TextController *m_name;
    qint64 m_iconCp = 0;
    QString m_color;
    std::optional<qint64> m_parentId;
    bool m_busy = false;
    SecondPress m_sameName;
    DialogShell *m_shell = nullptr;
    QWidget *m_parentHolder = nullptr;
    QWidget *m_iconHolder = nullptr;
    QWidget *m_colorHolder = nullptr;
};

// Opens the dialog over `context`; true when it closed after a save.
QCoro::Task<bool> showCategoryDialog(QWidget *context, QList<QJsonObject> tops, int type,
                                     std::optional<QJsonObject> category = std::nullopt,
                                     std::optional<qint64> presetParent = std::nullopt);

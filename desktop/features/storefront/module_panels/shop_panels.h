#pragma once
// The panels of the shop modules and their pickers: where a goods shelf takes
// its goods from (`CommoditySourcePanel`), the goods tabs (`GoodsTabsPanel`,
// `AutoCategoriesNote`), the notice lines (`NoticeItemsPanel`) and the coupons
// a coupons module offers (`CouponsPanel`); the multiple choices of goods (at
// most 20) and coupons (at most 6) in pick order, and the one-target picker of
// a category, brand or group.
//
// Panels write into the module map they were given, in place, and call their
// change callback after each edit; they keep no copy and read the map afresh
// on every redraw. Those that show catalogue names follow the shared catalogue
// while they live: they ask it to load after their first frame, when still
// shown, and redraw on each of its changes.

#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QList>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class TextController;

namespace storefront {

class LinkRowsModel;
struct ShelfShow;

inline constexpr int kGoodsPickMax = 20;
inline constexpr int kCouponPickMax = 6;

// A labelled row that opens a picker: the label at the left, the value cut to one line at the
// right (in the accent colour while `placeholder`), a caret at the end.
QWidget *pickerRow(const QString &label, std::function<void()> onTap, bool placeholder, const QString &value);

// Up to 20 goods in pick order, starting from `ids`; none when dismissed.
QCoro::Task<std::optional<QList<qint64>>> pickGoodsMulti(QWidget *context, QList<qint64> ids);
// One category, brand or group (`kind` a goods link kind) through the link picker; none when dismissed.
QCoro::Task<std::optional<qint64>> pickGoodsTarget(QWidget *context, QString kind, std::optional<qint64> current);
// Up to 6 coupon templates in tick order, starting from `ids`; none when dismissed.
QCoro::Task<std::optional<QList<qint64>>> pickCouponsMulti(QWidget *context, QList<qint64> ids);

// One coupon as both coupon lists show it: the face box, the name (or `title` without a coupon)
// and, with a coupon, why buyers do not see it or its rule; at 55 % when `dim`.
QWidget *couponRow(const std::optional<QJsonObject> &coupon, const QString &title, bool dim = false,
                   QWidget *trailing = nullptr);

// Up, down and remove of the item at `index` of `count`; the first item's up and the last one's
// down are dimmed and do nothing. No remove control when `onRemove` is empty. Each is announced by
// its label ("往上挪", "往下挪", `removeText`), also its tool tip.
// `look` sizes the icons and their boxes and colours them (the default: 15-px icons in 22-px boxes,
// the muted text colour, the faint one at 40 % when dimmed).
struct ReorderLook {
    int icon = 15;
    int box = 22;
    QColor on, off; // invalid: the defaults above
};
QWidget *reorderControls(int index, int count, std::function<void(int delta)> onMove, std::function<void()> onRemove,
                         const QString &removeText = QStringLiteral("移除"), const ReorderLook &look = {});
// The same for the id at `index` of `ids`: `write` gets the ids with it moved or removed.
QWidget *reorderIds(const QList<qint64> &ids, int index, std::function<void(const QList<qint64> &)> write);

// A panel that draws names from a shared catalogue: the first show subscribes and, after the
// first frame and while still shown, asks the catalogue to load; a change redraws it while shown
// (a hidden panel redraws when shown again).
class CatalogPanel : public PanelRows {
    Q_OBJECT
public:
    enum class Watch { goods, coupons };
    explicit CatalogPanel(Watch watch, QWidget *parent = nullptr);
    virtual void refresh() = 0;

protected:
    void showEvent(QShowEvent *e) override;
    // Redraw, then tell the owner.
    void bump();
    std::function<void()> m_onChange;

private:
    Watch m_watch;
    bool m_subscribed = false;
    bool m_stale = false;
};

// Which goods a goods shelf shows: picked by hand (`list` keeps their snapshots) or a rule over
// the live catalogue, written whole into `object.source`.
class CommoditySourcePanel : public CatalogPanel {
    Q_OBJECT
public:
    CommoditySourcePanel(ojson::Map module, std::function<void()> onChange, QWidget *parent = nullptr);
    void setModule(ojson::Map module) { m_module = std::move(module); }
    void refresh() override;

    // The hand-picked ids written into the module: snapshots in `list`, the source "manual".
    void writeManual(const QList<qint64> &ids);

private:
    struct With {
        std::optional<QString> type;
        std::optional<QList<qint64>> ids;
        std::optional<bool> includeChildren;
        std::optional<int> limit;
        std::optional<QString> sort;
    };
    ojson::Map object() const;
    ojson::List list() const;
    void write(const With &with);
    void setType(const QString &type);
    QList<qint64> snapshotIds() const;
    QWidget *manualRows();
    QWidget *summary();
    QString targetName(const QString &kind, std::optional<qint64> id) const;
    QCoro::Task<> pickTarget(QString kind);
    QCoro::Task<> addGoods();

    ojson::Map m_module;
};

// The goods tabs module's tabs: automatic from the goods categories, or at most 8 made by hand.
class GoodsTabsPanel : public CatalogPanel {
    Q_OBJECT
public:
    GoodsTabsPanel(ojson::Map object, std::function<void()> onChange, QWidget *parent = nullptr);
    void setObject(ojson::Map object) { m_object = std::move(object); }
    void refresh() override;
    static QString labelOf(const QString &type);
    static bool isType(const QString &type);

private:
    ojson::List tabs();
    QWidget *tabCard(int index);
    QCoro::Task<> pickFor(ojson::Map tab);

    ojson::Map m_object;
};

// How many categories the automatic tabs (or, with `cube`, the magic cube's automatic cells) show now.
class AutoCategoriesNote : public CatalogPanel {
    Q_OBJECT
public:
    AutoCategoriesNote(int max, bool cube, QWidget *parent = nullptr);
    void refresh() override;

private:
    int m_max;
    bool m_cube;
};

// The notice module's lines (at most 5 shown), each with its text of at most 40 code points and
// the link control `linkRow` makes for it.
class NoticeItemsPanel : public PanelRows {
    Q_OBJECT
public:
    using LinkRowBuilder = std::function<QWidget *(ojson::Map item)>;
    NoticeItemsPanel(ojson::Map module, std::function<void()> onChange, LinkRowBuilder linkRow, QWidget *parent = nullptr);
    void setModule(ojson::Map module) { m_module = std::move(module); }
    void refresh();

    // The item at `index`, stored as a notice item map when it is not one.
    ojson::Map itemAt(int index);
    // A new item: a copy of the module's "defaultItem" with a query of its own, else a blank item.
    ojson::Map blank() const;

private:
    ojson::List list();
    void bump();

    ojson::Map m_module;
    std::function<void()> m_onChange;
    LinkRowBuilder m_linkRow;
};

// The badge of one menu item ("badge": {"text", "style"}, no key for none): none, "热卖", "新品" or a
// text of at most 4 code points, with its style. Choosing "自己写" only shows the text field.
class MenuBadgeField : public PanelRows {
    Q_OBJECT
public:
    MenuBadgeField(ojson::Map item, std::function<void()> onChange, QWidget *parent = nullptr);
    void setItem(ojson::Map item) { m_item = std::move(item); }
    void refresh();
    // "none", "热卖", "新品" or "custom".
    QString choice() const;
    QString text() const;
    QString style() const;
    void pick(const QString &value);
    void type(const QString &typed);
    void pickStyle(const QString &value);

private:
    void write(const QString &text, const QString &style);

    ojson::Map m_item;
    std::function<void()> m_onChange;
    bool m_custom;
};

inline constexpr int kHotwordMax = 8;

// The goods search's hot words ("hotwords" of its settings, plain texts): chips with a remove
// mark, and an input whose word "加上" adds (trimmed, at most 6 code points, no repeats, at most 8).
class HotwordsField : public PanelRows {
    Q_OBJECT
public:
    HotwordsField(ojson::Map object, std::function<void()> onChange, QWidget *parent = nullptr);
    void setObject(ojson::Map object) { m_object = std::move(object); }
    void refresh();
    QStringList words() const;
    TextController *input() const { return m_input; }
    void add();
    void remove(const QString &word);

private:
    void set(const QStringList &words);

    ojson::Map m_object;
    std::function<void()> m_onChange;
    TextController *m_input;
};

// The coupons module's coupons: the shop's claimable ones now, or up to 6 picked in order.
class CouponsPanel : public CatalogPanel {
    Q_OBJECT
public:
    CouponsPanel(ojson::Map module, std::function<void()> onChange, QWidget *parent = nullptr);
    void setModule(ojson::Map module) { m_module = std::move(module); }
    void refresh() override;
    // `list` becomes one {"template_id": id} per id, at most 6, in order.
    void writeIds(const QList<qint64> &ids);

private:
    QWidget *status();
    QCoro::Task<> pick();

    ojson::Map m_module;
};

// What a goods card shows (struck price, sales, member price, cart button, badge, sold-out look),
// written whole into "show" on every change. Outside the goods tabs a module without a "show"
// map shows the extras of a shelf saved before it had one.
class CommodityShowPanel : public PanelRows {
    Q_OBJECT
public:
    CommodityShowPanel(ojson::Map settings, std::function<void()> onChange, bool inTabs, QWidget *parent = nullptr);
    void setSettings(ojson::Map settings) { m_settings = std::move(settings); }
    void refresh();
    ShelfShow shown() const;

private:
    void set(const QString &key, ojson::Value value);

    ojson::Map m_settings;
    std::function<void()> m_onChange;
    bool m_inTabs;
};

// The body of a multiple choice of goods or coupons: a list (model and painted rows) whose taps
// tick and untick in order, and the "已挑 n / max" line. Search text filters in place.
class MultiPicker : public QWidget {
    Q_OBJECT
public:
    enum class Kind { goods, coupons };
    MultiPicker(Kind kind, QList<qint64> picked, int max, std::function<void(std::optional<QList<qint64>>)> done,
                QWidget *parent = nullptr);
    const QList<qint64> &picked() const { return m_picked; }
    // A tap on the candidate `id`.
    void toggle(qint64 id);
    QLineEdit *search() const { return m_search; }
    LinkRowsModel *model() const { return m_model; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void rebuild();
    void applyFilter();
    QString countText() const;

    Kind m_kind;
    QList<qint64> m_picked;
    int m_max;
    std::function<void(std::optional<QList<qint64>>)> m_done;
    QLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_empty = nullptr;
    LinkRowsModel *m_model = nullptr;
    bool m_subscribed = false;
};

} // namespace storefront

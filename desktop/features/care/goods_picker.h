#pragma once
// Picking one item of the merchant's shop: the dialog over the shared goods
// catalogue (a search over the names, on-sale items first, the chosen kind when
// asked for and the items already attached under it), its two openers, and the
// small views the care goods views share (the thumbnail, the brief of a
// catalogue item).

#include "shared/domain/care/care_goods.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QListView;
class TextController;
class GoodsPickModel;

struct GoodsPickResult {
    care::GoodsBrief brief;
    QString kind; // "eat" or "use"
};

// Goods ids already attached to a cat, by kind ("eat", "use").
using GoodsTaken = QHash<QString, QSet<qint64>>;

struct GoodsOnePickerArgs {
    QString title;
    std::optional<qint64> selectedId;
    bool askKind = false;
    GoodsTaken taken;
};

class GoodsOnePicker : public QWidget {
    Q_OBJECT
public:
    GoodsOnePicker(GoodsOnePickerArgs args, DialogRoute *route, std::shared_ptr<std::optional<GoodsPickResult>> out,
                   QWidget *parent = nullptr);
    ~GoodsOnePicker() override;

    // For tests and benchmarks.
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    TextController *search() const { return m_search; }
    // The listed goods ids in order; empty while the body shows a spinner or a text.
    QList<qint64> rowIds() const;
    bool rowTaken(qint64 id) const;
    // The body's centred text (the catalogue's error, an empty search), else empty.
    QString bodyText() const { return m_bodyText; }
    bool spinning() const { return m_spinning; }
    // Taps the row of `id` as a click does; false when it takes no tap.
    bool tapRow(qint64 id);
    QListView *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void rebuildKind();
    void refreshBody();

    GoodsOnePickerArgs m_args;
    QPointer<DialogRoute> m_route;
    std::shared_ptr<std::optional<GoodsPickResult>> m_out;
    QString m_kind = QStringLiteral("eat");
    TextController *m_search;
    QWidget *m_kindHolder = nullptr;
    QWidget *m_bodyHolder = nullptr;
    QWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    GoodsPickModel *m_model = nullptr;
    QString m_bodyText;
    bool m_spinning = false;
    bool m_ensured = false;
};

// The one-goods picker for a food of the record form: the chosen brief, or none.
QCoro::Task<std::optional<care::GoodsBrief>> pickOneGoods(QWidget *context, std::optional<qint64> currentId);
// The picker of the cat goods section, with the eat/use choice and the items already attached.
QCoro::Task<std::optional<GoodsPickResult>> pickCatGoods(QWidget *context, QString catName, GoodsTaken taken);

// The item's picture, `size` square with corners of 6, cropped to fill; the
// placeholder without a picture; at half opacity when the item is off sale.
QWidget *goodsThumb(const std::optional<care::GoodsBrief> &brief, int size = 36);
// The brief of a goods item the loaded catalogue holds, or none.
std::optional<care::GoodsBrief> catalogBrief(qint64 goodsId);

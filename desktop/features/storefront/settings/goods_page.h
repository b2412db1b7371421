#pragma once
// The goods page settings ("miniGoods"): the title of the shop's goods list,
// where its categories stand (across the top or down the left), the card
// style, and whether cards write the sold count and the stock. Each change
// shows at once and is saved on the page's queue as a body of the one key that
// changed; a failed save puts back what the service last accepted (see
// `FieldSaves`).

#include "shared/domain/storefront/settings/goods_config.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class PtInput;
class PtSaver;
class PtSwitch;

struct GoodsBundle {
    QJsonObject config;
    // A shop that never stored its page shows the buyer side's sold count (on) over the stored
    // default (off). Its first save stores the page, which makes the stored value the buyers'
    // one, so that save writes the sold count shown along with what the user changed.
    bool salesShownByBuyerSide = false;
    QList<storefront::MiniGoods> goods;
    QStringList categoryNames; // "全部" and the names; empty without categories
};

class GoodsPage : public QWidget {
    Q_OBJECT
public:
    explicit GoodsPage(GoodsBundle bundle, QWidget *parent = nullptr);
    ~GoodsPage() override;

    const storefront::GoodsPageSettings &settings() const;
    // "layout", "card" or "" for the chooser unfolded now.
    QString openChooser() const;
    void toggleChooser(const QString &which);
    void commitTitle(const QString &text);
    void chooseLayout(const QString &layout);
    void chooseCard(const QString &card);
    void setShowSales(bool on);
    void setShowStock(bool on);
    PtSaver *saver() const;
    PtInput *titleInput() const;
    PtSwitch *salesSwitch() const;
    PtSwitch *stockSwitch() const;
    // Saves queued or running.
    bool saving() const;

private:
    std::shared_ptr<struct GoodsPageState> m_state;
};

QWidget *miniGoodsView(QWidget *context);

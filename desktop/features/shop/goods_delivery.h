#pragma once
// A goods item's delivery settings on screen: the summary in the goods detail
// (`GoodsDeliverySection`) and the editor of the freight template, the weight
// and the pick-up switch (`GoodsDeliveryDialog`). The dialog keeps which of the
// three the user changed: a save sends a freight key only when the record has
// it or the user changed it.

#include "desktop/kit/overlay/desktop_dialog.h"
#include "shared/domain/shop/goods_delivery.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PtSwitch;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class GoodsDeliveryDialog : public QWidget {
    Q_OBJECT
public:
    GoodsDeliveryDialog(QString goodsId, shop::FreightForm form, QWidget *parent = nullptr);
    // True after a save; false on "取消" and Escape.
    static QCoro::Task<bool> show(QWidget *context, QString goodsId, shop::FreightForm form);

    void setRoute(DialogRoute *route) { m_route = route; }
    QLineEdit *weightField() const { return m_weight; }
    const QString &unit() const { return m_unit; }
    const QSet<QString> &touched() const { return m_touched; }
    std::optional<qint64> templateId() const { return m_templateId; }
    bool saving() const { return m_saving; }
    bool pickup() const { return m_pickup; }

    void chooseTemplate(std::optional<qint64> id);
    void switchUnit(const QString &unit);
    void setPickup(bool on);
    void save();

private:
    QCoro::Task<> loadTemplates();
    QCoro::Task<> loadShopPickup();
    QCoro::Task<> runSave();
    void rebuildTemplates();
    void refreshWeightLine();
    void refreshPickupLine();
    void rebuildFooter();
    // The body as tall as its content, up to 460 px, beyond which it scrolls.
    void fitBody();
    void close(const QVariant &result);

    QString m_goodsId;
    shop::FreightForm m_form;
    std::optional<qint64> m_templateId;
    bool m_pickup = true;
    QString m_unit;
    QSet<QString> m_touched;
    std::optional<QList<shop::TemplateRow>> m_templates;
    std::optional<QString> m_loadError;
    std::optional<bool> m_shopPickup;
    bool m_saving = false;

    QPointer<DialogRoute> m_route;
    QLineEdit *m_weight = nullptr;
    QVBoxLayout *m_templateBox = nullptr;
    QLabel *m_weightLine = nullptr;
    QLabel *m_pickupLine = nullptr;
    PtSwitch *m_pickupSwitch = nullptr;
    QWidget *m_unitHolder = nullptr;
    QWidget *m_bodyContent = nullptr;
    QWidget *m_bodyScroll = nullptr;
    QVBoxLayout *m_footer = nullptr;
};

class GoodsDeliverySection : public QWidget {
    Q_OBJECT
public:
    GoodsDeliverySection(QString goodsId, QJsonObject goods, std::function<void()> onChanged,
                         QWidget *parent = nullptr);
    QString templateText() const;

private:
    QCoro::Task<> maybeLoadNames();
    QCoro::Task<> edit();
    void rebuild();

    QString m_goodsId;
    QJsonObject m_goods;
    shop::FreightForm m_form;
    std::function<void()> m_onChanged;
    QList<shop::TemplateRow> m_rows;
    QVBoxLayout *m_card = nullptr;
};

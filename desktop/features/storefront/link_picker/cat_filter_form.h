#pragma once
// The "category" tab of the link picker: a form that composes a cat filter
// query from the merchant's varieties, colours, levels and tags, and hands
// back its link text and query map on "设置分类链接". The chips and segments
// change the draft at once; the typed fields only their own text. Nothing is
// sent to the service but the option lists; a failed list hides its section.

#include "shared/domain/storefront/links/cat_filter_draft.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TextController;

namespace storefront {

class CatFilterForm : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(const QString &link, const QJsonObject &query)>;
    // `initial`: the stored filter to start from (anything else starts empty).
    CatFilterForm(const QJsonValue &initial, Done onDone, QWidget *parent = nullptr);

    const CatFilterDraft &draft() const { return m_draft; }
    // "设置分类链接".
    void confirm();

    struct Option {
        qint64 id = 0;
        QString label;
    };
    struct UsedColor {
        QString name;
        qint64 count = 0;
    };
    // An option list entry of the service: its id and label ("未命名" when none).
    static Option optionOf(const QJsonObject &row);

private:
    QCoro::Task<> loadOptions();
    void rebuild();
    QWidget *chipSection(const QString &label, const std::optional<QList<Option>> &options,
                         std::set<qint64> CatFilterDraft::*set, const QString &name);
    QWidget *colorChips();
    void syncPriceFields();

    CatFilterDraft m_draft;
    Done m_onDone;
    std::optional<QList<Option>> m_varieties, m_levels, m_tags;
    std::optional<QList<UsedColor>> m_usedColors;
    TextController *m_customColor, *m_number, *m_name, *m_priceValue, *m_priceLow, *m_priceHigh;
    QWidget *m_top = nullptr;      // sex, categories, varieties
    QWidget *m_colors = nullptr;   // the colour chips
    QWidget *m_lower = nullptr;    // levels, tags
    QWidget *m_price = nullptr;    // the price segments
    QWidget *m_rangeRow = nullptr; // 最低价 / 最高价
    QWidget *m_valueRow = nullptr; // 价格值
};

} // namespace storefront

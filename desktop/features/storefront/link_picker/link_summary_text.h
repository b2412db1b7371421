#pragma once
// A stored link as one line (cut with an ellipsis). Shop links name their
// target from the shared goods or coupon catalogue and follow its changes;
// on first display a catalogue that lacks what the line needs is asked to load
// once. A cat link names the cat (`CatNames`, asked for on first display). Every
// other link reads as `linkSummary`.

#include "desktop/theme/at.h"

#include <QJsonObject>
#include <QLabel>
#include <QString>

#include <optional>

namespace storefront {

class LinkSummaryText : public QLabel {
    Q_OBJECT
public:
    LinkSummaryText(QString linkType, QString link, std::optional<QJsonObject> query, TextStyle style,
                    QWidget *parent = nullptr);
    // The line as it reads now.
    QString line() const;

protected:
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void refresh();
    bool watchesGoods() const;
    bool watchesCoupons() const;
    bool watchesCat() const;
    QString m_type, m_link;
    std::optional<QJsonObject> m_query;
    bool m_asked = false;
};

} // namespace storefront

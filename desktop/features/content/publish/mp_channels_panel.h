#pragma once
// The official-account tab of the publish desk: four figures, the merchant's
// article works with their state on the account and on the site, and the
// account's binding with the way to register one. Articles reach the account
// through the service or as the article workbench's styled copy; nothing is
// filled in a page here.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

struct MpChannelsSeams {
    // The registration page's host (its path and query are fixed).
    QString registrationHost = QStringLiteral("https://mp.weixin.qq.com");
    static MpChannelsSeams &instance();
};

struct MpChannelsData {
    QList<QJsonObject> list; // article works, in the service's order
    QJsonObject bind;        // the binding status; empty when it could not be read
};

class MpChannelsPanel : public QWidget {
    Q_OBJECT
public:
    explicit MpChannelsPanel(QWidget *parent = nullptr);
};

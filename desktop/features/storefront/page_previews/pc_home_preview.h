#pragma once
// The storefront's standard home page as the buyer's phone shows it, sketched beside the home
// page settings from their draft: cover, the shop's identity, a strip of figures and the fixed
// sections (for sale, breeding cats, plans, gone home, the shop's words, contact). A decorated
// home page ("custom") only says so. Built anew from the record on every change of the form.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

#include <QHash>
#include <QPair>

namespace pc {

struct HomePreview {
    QString mode;
    QString coverUrl, avatarUrl;
    QString name, nameEn, infoLine, slogan;
    QHash<QString, bool> sections;
    QHash<QString, QString> titles;
    QString voiceA, voiceB;
    QString contactLine = QStringLiteral("加微信,看视频、问价格");
    QString contactBtn = QStringLiteral("微信咨询");
    QList<QPair<QString, QString>> stats; // value text, label
    QList<MiniCat> saleCats, kingCats;

    // A section is on unless its switch says false.
    bool on(const QString &key) const;
    // The page of 375 × 812 px.
    NodeP build() const;
};

} // namespace pc

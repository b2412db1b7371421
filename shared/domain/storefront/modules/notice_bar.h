#pragma once
// The notice bar: short announcements shown one line at a time or stacked, each optionally
// linked; its view model, the bar's tone and colours, and the empty item the panel adds.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QList>
#include <QString>

namespace storefront {

struct NoticeItem {
    qint64 index = 0;
    QString text;
    ojson::Map link;
    bool linked = false;
    ojson::Map toJson() const;
};

struct NoticeView {
    QString mode = QStringLiteral("scroll");
    QString tone = QStringLiteral("auto");
    QString icon = QStringLiteral("bell");
    QList<NoticeItem> items;
    bool empty = true;
    bool scrolling = false;
    qint64 interval = 3500;
    qint64 duration = 400;
    ModuleSpacing spacing;
    ojson::Map toJson() const;
};

struct NoticeColors {
    QString bg;
    bool dark = false;
    QString muted, ink, tone;
};

// `items` stands in for the module's "list" when it is a list.
NoticeView resolveNoticeView(const ojson::Value &module, const ojson::Value &items = {});
NoticeColors noticeColors(const NoticeView &view, const ojson::Value &tokens);
QString resolveNoticeTone(const QString &tone, const ojson::Value &tokens);
ojson::Map blankNoticeItem();
ojson::Map _noticeTarget(const ojson::Map &item);

} // namespace storefront

#pragma once
// The page-level settings beside the modules: the top bar ("topbar"), the floating buttons in
// the bottom-right corner ("float") and the share card ("share") of a page's global
// configuration. Readers for the phone preview, readers and writers for the page panels.
// Writers return a changed copy; the panel copies back only its own key with
// applyGlobalConfigKey, so the live configuration keeps its handle and every other key.

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace storefront {

struct TopbarView {
    QString mode = QStringLiteral("title");
    QString left = QStringLiteral("category");
    QString right = QStringLiteral("cart");
    QString placeholder = QStringLiteral("搜索商品");
    double extra = 0;
    ojson::Map toJson() const;
};

struct PageFloatView {
    QStringList items;
    QStringList stack;
    QString phone;
    bool hidden = true;
    bool hasTop = false;
    ojson::Map toJson() const;
};

struct FloatButtonLook {
    QString background, border, labelColor, iconColor, iconTone, shadow;
};

// The configuration of a page, of its "global_config" (a map or JSON text), or the value itself.
ojson::Map _readGlobalConfig(const ojson::Value &pageOrConfig);

TopbarView resolvePageTopbar(const ojson::Value &pageOrConfig);
PageFloatView resolvePageFloat(const ojson::Value &pageOrConfig);
QString floatPhone(const ojson::Value &v);
QString floatPhoneProblem(const ojson::Value &config);
FloatButtonLook floatButtonLook(const QString &key, const ojson::Value &tokens);
// What a floating button is called, to the merchant and to assistive tools ("回到顶部" for "top").
QString floatButtonName(const QString &key);

// The keys and the raw phone text.
std::pair<QStringList, QString> readFloat(const ojson::Value &config);
ojson::Map writeFloat(const ojson::Value &config, const std::optional<QStringList> &keys = std::nullopt,
                      const std::optional<QString> &phone = std::nullopt);
QStringList toggleFloatItem(const QStringList &keys, const QString &key);
QStringList moveFloatItem(const QStringList &keys, qsizetype index, qsizetype offset);

// The image address and the title.
std::pair<QString, QString> readShare(const ojson::Value &config);
ojson::Map writeShare(const ojson::Value &config, const std::optional<ojson::Value> &image = std::nullopt,
                      const std::optional<QString> &title = std::nullopt);

// Copies `key` of `source` into `target`, or removes it from `target` when `source` has none.
void applyGlobalConfigKey(ojson::Map target, const ojson::Map &source, const QString &key);

QString _urlText(const ojson::Value &v);
QString _takeChars(const QString &s, qsizetype n);

} // namespace storefront

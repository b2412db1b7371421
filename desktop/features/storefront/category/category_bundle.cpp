/*
 * Gathers what the category page editor needs and reduces the raw rows to lookups. load() starts
 * its reads together and then awaits them one by one, so the waiting time is about that of the
 * slowest read, not the sum. The list answers pass through the three row readers below, which work
 * on their arguments alone.
 */
#include "desktop/features/storefront/category/category_bundle.h"

#include "desktop/app/storefront/cat_doc_requests.h"
#include "desktop/app/storefront/decor_templates.h"
#include "desktop/app/storefront/settings_requests.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <cmath>

using namespace storefront;

bool breedingPlanOnOf(const QList<QJsonObject> &tools)
{
    for (const QJsonObject &row : tools) {
        // The first row with this name decides; later ones are not looked at.
        if (strOf(row.value(QStringLiteral("name"))) != u"繁育计划")
            continue;
        const QJsonValue enabled = row.value(QStringLiteral("enabled"));
        // Only the number 1 means on: true, "1", 0 and a missing field all read as off.
        return enabled.isDouble() && enabled.toDouble() == 1;
    }
    return true;
}

QHash<qint64, QString> varietyNamesOf(const QList<QJsonObject> &rows)
{
    QHash<qint64, QString> out;
    for (const QJsonObject &row : rows) {
        const QJsonValue id = row.value(QStringLiteral("id"));
        // Checked before the cast, since converting an infinite or NaN double to an integer is
        // undefined.
        if (!id.isDouble() || !std::isfinite(id.toDouble()))
            continue;
        // A fraction is cut off (12.9 becomes 12), and a later row with the same id replaces the
        // earlier name.
        out.insert(qint64(id.toDouble()), strOf(row.value(QStringLiteral("name"))));
    }
    return out;
}

QHash<QString, QString> pageNamesOf(const QList<QJsonObject> &rows)
{
    QHash<QString, QString> out;
    for (const QJsonObject &row : rows) {
        QString page = strOf(row.value(QStringLiteral("page")));
        // "pages/x" and "/pages/x" end up under the same key "/pages/x", where the later row wins;
        // a lone "/" becomes empty and is skipped.
        if (page.startsWith(u'/'))
            page.remove(0, 1);
        if (page.isEmpty())
            continue;
        out.insert(QStringLiteral("/") + page, strOf(row.value(QStringLiteral("name"))));
    }
    return out;
}

QCoro::Task<CatBundle> CatBundle::load()
{
    QCoro::Task<std::optional<DecorTemplateRow>> row = DecorTemplates::rowOf(QStringLiteral("list"));
    QCoro::Task<CatDoc> doc = fetchCatDoc();
    QCoro::Task<QJsonObject> merchant = safeObj(QStringLiteral("/api/admin/merchant"));
    QCoro::Task<QJsonObject> splash = safeObj(QStringLiteral("/api/admin/merchant/theme/intro-splash"));
    QCoro::Task<QJsonObject> counts = safeObj(QStringLiteral("/api/mini/shop/category/counts"));
    QCoro::Task<QList<QJsonObject>> varieties = safeList(QStringLiteral("/api/admin/cat/varieties"));
    QCoro::Task<QList<QJsonObject>> tools = safeList(QStringLiteral("/api/admin/tools"));
    QCoro::Task<QList<QJsonObject>> pages = safeList(QStringLiteral("/api/admin/weixin/mini/pages"));
    CatBundle b;
    b.merchant = co_await std::move(merchant);
    b.splash = co_await std::move(splash);
    b.counts = co_await std::move(counts);
    const QList<QJsonObject> varietyRows = co_await std::move(varieties);
    const QList<QJsonObject> toolRows = co_await std::move(tools);
    const QList<QJsonObject> pageRows = co_await std::move(pages);
    b.varietyNames = varietyNamesOf(varietyRows);
    b.breedingPlanOn = breedingPlanOnOf(toolRows);
    b.pageNames = pageNamesOf(pageRows);
    std::exception_ptr failure;
    try {
        b.doc = co_await std::move(doc);
    } catch (...) {
        // co_await is not allowed inside a catch block, so the exception is kept here and thrown
        // again once the template row has been awaited.
        failure = std::current_exception();
    }
    // The template row is awaited last, and also when the document failed (it is already running).
    b.templateRow = co_await std::move(row);
    if (failure)
        std::rethrow_exception(failure);
    co_return b;
}

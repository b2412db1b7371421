/*
 * Runs the small form sheets that edit one part of a cat record and write it to the server. Each
 * editor takes its target and record by value, seeds the fields from the record or from a list it
 * loads first, and gives the sheet a submit coroutine that makes the request; a refused value or a
 * failed request leaves that coroutine as an exception. When the sheet reports a save, the
 * target's reload is run if the panel still exists. Moves into or out of category 5 differ: the
 * sheet only records the choice, and the write follows once the sheet has answered.
 */
#include "desktop/features/cats/dossier/cat_field_edits.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/cats/sale_confirm_sheet.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_edits.h"
#include "shared/domain/cat/cat_money.h"

#include <cmath>

namespace dossier_edits {

namespace {
// The tail brings its own slash, so id 12 with "/price" gives /api/admin/cats/update/12/price. The
// id goes through net::pathSegment so that it stays one segment of the path.
QString updatePath(const QString &id, const char *tail)
{
    return QStringLiteral("/api/admin/cats/update/") + net::pathSegment(id) + QLatin1String(tail);
}

// A missing key and an explicit null both give an empty text, so the field starts blank. Other
// values go through json::textForm, which lets a number or a string seed the same field.
QString recordText(const QJsonObject &record, const char *key)
{
    const QJsonValue v = record.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}

// The context is a QPointer and reads null once the panel is destroyed. The callback is tested
// too, because calling an empty std::function throws.
void bumpIfShown(const DossierEditTarget &t)
{
    if (t.context && t.bump)
        t.bump();
}

// The first of each pair is the value the select field hands back as text, which editCategory
// parses into a number. "5" is the one category that editCategory treats apart.
const QList<std::pair<QString, QString>> &categoryChoices()
{
    static const QList<std::pair<QString, QString>> c{{"0", "成长期"}, {"1", "待售崽崽"}, {"2", "现役"},
                                                      {"3", "预备役"}, {"4", "退役"},   {"5", "已有家长"}};
    return c;
}

// The id is taken by value so that the coroutine's own frame holds it while the request is under
// way.
QCoro::Task<> putCategory(QString id, qint64 category)
{
    auto sending = Backend::put(updatePath(id, "/category"), QJsonObject{{"category", category}});
    co_await std::move(sending);
}
} // namespace

QCoro::Task<> editPrice(DossierEditTarget target, QJsonObject record)
{
    const QJsonValue stored = record.value(QStringLiteral("price"));
    // A record without the key starts at "0", while a stored null starts blank through recordText.
    const QString initial = stored.isUndefined() ? QStringLiteral("0") : recordText(record, "price");
    QList<FieldSpec> fields{{"price", "售价(¥)", FieldKind::number, initial, {}, {}}};
    const QString id = target.catId;
    // The captured id lives in the closure and not in the coroutine's frame, so the closure must
    // outlive the request it starts.
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        // The check runs before any request is made, so a refused price throws with nothing sent.
        if (const auto refused = cat_money::priceRefusal(QStringLiteral("售价"), json::textForm(values.value("price"))))
            throw ValidationException(*refused);
        const QString path = updatePath(id, "/price");
        // The body is passed as ready JSON text built from the typed price, where the other
        // editors pass a QJsonObject.
        auto sending = Backend::putJsonText(path, cat_edits::priceBody(json::textForm(values.value("price"))));
        co_await std::move(sending);
    };
    auto showing = showFormSheet(target.context, fields, submit, QStringLiteral("修改售价"));
    if (co_await std::move(showing))
        bumpIfShown(target);
}

QCoro::Task<> editSaleInfo(DossierEditTarget target, QJsonObject record)
{
    const QString name = mapStr(record, QStringLiteral("name"), QStringLiteral("这只宠物"));
    const QJsonValue soldAt = record.value(QStringLiteral("sold_at"));
    // Stays null, which means no starting day, unless the stored value is a number above zero.
    // Fractions are dropped: 1700000000.9 becomes 1700000000.
    QJsonValue dayInit;
    if (soldAt.isDouble() && soldAt.toDouble() > 0)
        dayInit = qint64(std::trunc(soldAt.toDouble()));
    QList<FieldSpec> fields{
        {"sold_at", "成交日", FieldKind::date, dayInit, {}, {}},
        {"sold_price", "成交价(¥)", FieldKind::number, recordText(record, "sold_price"), {}, {}},
        {"buyer_province", "买家省", FieldKind::text, recordText(record, "buyer_province"), {}, {}},
        {"buyer_city", "买家市", FieldKind::text, recordText(record, "buyer_city"), {}, {}},
    };
    const QString id = target.catId;
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        if (const auto refused = cat_money::priceRefusal(QStringLiteral("成交价"), json::textForm(values.value("sold_price"))))
            throw ValidationException(*refused);
        const QJsonObject body = cat_edits::saleInfoBody(values);
        // With nothing to change the submit ends normally without a request, so the sheet sees no
        // failure.
        if (body.isEmpty())
            co_return;
        const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(id) + QStringLiteral("/sale-info");
        auto sending = Backend::put(path, body);
        co_await std::move(sending);
    };
    FormSheetOptions o;
    o.note = QStringLiteral("成交日与成交价用于年度总结与足迹统计;留空的不改");
    auto showing =
        showFormSheet(target.context, fields, submit, QStringLiteral("补录「") + name + QStringLiteral("」成交信息"), o);
    if (co_await std::move(showing))
        bumpIfShown(target);
}

QCoro::Task<> editCategory(DossierEditTarget target, QJsonObject record)
{
    const qint64 old = mapInt(record, QStringLiteral("category"));
    // Shared between the submit closure and this function, which reads the pick after the sheet
    // has answered. It starts as the old category, so a submit that never ran counts as no change.
    auto chosen = std::make_shared<qint64>(old);
    QList<FieldSpec> fields{{"category", "档案分类", FieldKind::select, QString::number(old), categoryChoices(), {}}};
    const QString id = target.catId;
    // Writes only moves that stay clear of category 5. From 1 to 3 is sent here; from 1 to 5 and
    // from 5 to 2 send nothing yet and are finished below.
    FormSubmit submit = [id, old, chosen](QJsonObject values) -> QCoro::Task<> {
        bool ok = false;
        // Text that is not a whole decimal number falls back to the old category and so changes
        // nothing.
        const qint64 picked = json::textForm(values.value("category")).toLongLong(&ok, 10);
        *chosen = ok ? picked : old;
        // Into or out of the sold category goes through the sale confirmation afterwards.
        if (*chosen != old && *chosen != 5 && old != 5) {
            auto sending = putCategory(id, *chosen);
            co_await std::move(sending);
        }
    };
    FormSheetOptions o;
    // A sheet that succeeds does not yet mean that a move involving category 5 was written, so the
    // success toast waits until the end of this function.
    o.successToast = QString();
    auto showing = showFormSheet(target.context, fields, submit, QStringLiteral("修改分类"), o);
    const bool saved = co_await std::move(showing);
    const qint64 next = *chosen;
    // Stops on a cancelled sheet, a panel that went away meanwhile, or an unchanged pick.
    if (!saved || !target.context || next == old)
        co_return;
    // The sale sheet takes over with the old category in hand, and registerSale does its own
    // reload, so the toast and the reload below are skipped.
    if (next == 5) {
        auto selling = registerSale(target, record, old);
        co_await std::move(selling);
        co_return;
    }
    if (old == 5) {
        // Nothing has been written yet for a move out of category 5, so declining here leaves the
        // record as it was.
        auto asking = confirmLeaveSold(target.context);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !target.context)
            co_return;
        // The failure is kept in a flag and reported after the panel check, because the panel can
        // disappear during the request whether or not it succeeds.
        bool ok = true;
        try {
            auto sending = putCategory(id, next);
            co_await std::move(sending);
        } catch (...) {
            ok = false;
        }
        if (!target.context)
            co_return;
        if (!ok) {
            toast(target.context, QStringLiteral("保存失败"), {.error = true});
            co_return;
        }
    }
    // Reached by moves already written in the submit and by confirmed moves out of category 5.
    toast(target.context, QStringLiteral("已保存"));
    bumpIfShown(target);
}

QCoro::Task<> registerSale(DossierEditTarget target, QJsonObject record, qint64 previousCategory)
{
    const QPointer<QWidget> context = target.context;
    const std::function<void()> bump = target.bump;
    // Holds its own copies of the pointer and the reload, so it stays usable after this
    // coroutine's frame is gone and does nothing once the panel is.
    std::function<void()> undone = [context, bump] {
        if (context && bump)
            bump();
    };
    auto showing = showSaleConfirmSheet(target.context, target.catId,
                                        mapStr(record, QStringLiteral("name"), QStringLiteral("这只宠物")),
                                        previousCategory, recordText(record, "price"), undone);
    if (co_await std::move(showing))
        bumpIfShown(target);
}

// The levels are fetched before the sheet is built, since they are its choices. If they cannot be
// loaded, the editor ends without opening a sheet.
QCoro::Task<> editLevel(DossierEditTarget target, QJsonObject record)
{
    QList<QJsonObject> levels;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/cat/levels"));
        levels = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    // The panel may have closed while the levels were loading.
    if (!target.context)
        co_return;
    QList<std::pair<QString, QString>> choices;
    for (const QJsonObject &l : levels)
        choices.append({QString::number(mapInt(l, QStringLiteral("id"))),
                        mapStr(l, QStringLiteral("name"), QStringLiteral("等级"))});
    // The initial value and the choice values are both numbers written as text, so they can match:
    // a tag of 3 selects the level whose id is 3.
    QList<FieldSpec> fields{{"tag", "血统定级", FieldKind::select,
                             QString::number(mapInt(record, QStringLiteral("tag"))), choices, {}}};
    const QString id = target.catId;
    FormSubmit submit = [id](QJsonObject values) -> QCoro::Task<> {
        // The tag is sent as text, {"tag": "3"}, unlike the category, which is sent as a number.
        auto sending =
            Backend::put(updatePath(id, "/level"), QJsonObject{{"tag", json::textForm(values.value("tag"))}});
        co_await std::move(sending);
    };
    auto showing = showFormSheet(target.context, fields, submit, QStringLiteral("修改定级"));
    if (co_await std::move(showing))
        bumpIfShown(target);
}

} // namespace dossier_edits

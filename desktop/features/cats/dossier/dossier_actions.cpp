// The dossier's actions: the primary action by category, the cat form, the
// introduction image, the more menu and the operations it owns (a new plan, a
// recorded birth, the public link, recording and revoking a death, deleting
// the dossier). Each acts on the record shown and ends with the panel's bump,
// or with a reload of the stage once the cat is gone. Nothing changes locally
// before the service has answered.

#include "desktop/features/cats/dossier/cat_detail_panel.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/dossier/dossier_kin_tags.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/config/hosts.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/dossier_facts.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

namespace {
// The fallback is a UTF-8 literal, so it is decoded with fromUtf8; read as Latin-1 the Chinese
// text would come out garbled. Callers choose the wording that fits their sentence.
QString nameOr(const QJsonObject &record, const char *fallback)
{
    return mapStr(record, QStringLiteral("name"), QString::fromUtf8(fallback));
}
} // namespace

// Built on the first call and then handed out by reference. The values are the keys that
// runMenuEntry compares with and that moreMenuValues filters by, so a value changed here has to
// change there too.
const QList<DossierMenuEntry> &dossierMenuEntries()
{
    static const QList<DossierMenuEntry> entries{
        {"price", "定价"},          {"category", "改分类"},     {"level", "血统定级"},
        {"parents", "编辑父母"},    {"tags", "编辑标签"},       {{}, {}},
        {"photo", "相册上传"},      {"record", "随手记"},       {"weight", "记录体重"},
        {"pedigree", "血统树"},     {"link", "复制公开链接"},   {{}, {}},
        {"revive", "撤销离世"},     {"deceased", "记录离世"},   {"delete", "删除档案"},
    };
    return entries;
}

std::optional<QJsonObject> CatDetailPanel::pregnancyPlan() const
{
    return dossier_facts::pregnancyPlan(myPlans());
}

qint64 CatDetailPanel::pregnancyDay() const
{
    // An injected clock wins over the system clock, and both give milliseconds since the epoch.
    // markDeceased chooses its time in the same way.
    const qint64 now = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
    return dossier_facts::pregnancyDay(pregnancyPlan(), now);
}

// Setting an empty function brings the system clock back, because the readers test m_now before
// they call it.
void CatDetailPanel::setClock(std::function<qint64()> now)
{
    m_now = std::move(now);
}

// Only the existence of a plan goes into the choice. runPrimaryAction fetches the plan itself when
// it needs one.
dossier_facts::PrimaryAction CatDetailPanel::primaryAction() const
{
    return dossier_facts::primaryAction(m_record, pregnancyPlan().has_value());
}

// One of "revive" and "deceased" is left out, depending on whether the death is recorded. Of the
// 15 table entries 14 come out: 12 actions and both dividers.
QStringList CatDetailPanel::moreMenuValues() const
{
    QStringList out;
    const bool gone = deceased();
    for (const DossierMenuEntry &e : dossierMenuEntries()) {
        if ((e.value == u"revive" && !gone) || (e.value == u"deceased" && gone))
            continue;
        out << e.value; // an empty value is a divider
    }
    return out;
}

QCoro::Task<> CatDetailPanel::runPrimaryAction()
{
    // The choice below reads the category and other facts of the record, so without a record the
    // call ends before any dialog opens.
    if (!m_hasRecord)
        co_return;
    switch (primaryAction()) {
    case dossier_facts::PrimaryAction::registerSale: {
        auto selling = registerSale(mapInt(m_record, QStringLiteral("category")));
        co_await std::move(selling);
        break;
    }
    case dossier_facts::PrimaryAction::recordProduction: {
        // The dereference needs a plan to be there: this case relies on the choice having been
        // made with the has_value() that primaryAction passes on. The plan is copied into the
        // parameter of recordProduction and so lives as long as that coroutine.
        auto recording = recordProduction(*pregnancyPlan());
        co_await std::move(recording);
        break;
    }
    case dossier_facts::PrimaryAction::newPlan: {
        auto planning = newPlan();
        co_await std::move(planning);
        break;
    }
    case dossier_facts::PrimaryAction::saleInfo: {
        auto editing = editSaleInfo();
        co_await std::move(editing);
        break;
    }
    case dossier_facts::PrimaryAction::price: {
        auto editing = editPrice();
        co_await std::move(editing);
        break;
    }
    }
}

// Dispatches on the values of dossierMenuEntries. An unknown value, or the empty one of a divider,
// matches no branch and does nothing. The value is taken by copy because the coroutine may outlive
// the caller's string.
QCoro::Task<> CatDetailPanel::runMenuEntry(QString value)
{
    if (!m_hasRecord)
        co_return;
    QPointer<CatDetailPanel> self(this);
    if (value == u"price") {
        auto t = editPrice();
        co_await std::move(t);
    } else if (value == u"category") {
        auto t = editCategory();
        co_await std::move(t);
    } else if (value == u"level") {
        auto t = editLevel();
        co_await std::move(t);
    } else if (value == u"parents" || value == u"tags") {
        auto t = value == u"parents" ? editParents() : editTags();
        co_await std::move(t);
    } else if (value == u"photo") {
        // Uploading happens in the album tab itself, so this entry opens no dialog and only
        // switches to the tab.
        setCurrentTab(QStringLiteral("album"));
    } else if (value == u"record") {
        auto t = addRecord();
        co_await std::move(t);
    } else if (value == u"weight") {
        auto t = addWeight();
        co_await std::move(t);
    } else if (value == u"pedigree") {
        goView(QStringLiteral("pedigree"),
               ViewParams{{QStringLiteral("id"), m_id}, {QStringLiteral("name"), mapStr(m_record, QStringLiteral("name"))}});
    } else if (value == u"link") {
        copyLink();
    } else if (value == u"revive") {
        auto t = revokeDeceased();
        co_await std::move(t);
    } else if (value == u"deceased") {
        auto t = markDeceased();
        co_await std::move(t);
    } else if (value == u"delete") {
        auto t = deleteCat();
        co_await std::move(t);
    }
}

QCoro::Task<> CatDetailPanel::editForm()
{
    if (!m_hasRecord)
        co_return;
    // The panel can be destroyed while the form is open, since the wait returns to the event loop.
    // The QPointer is null then, and a successful save is not followed by a bump on a dead object.
    QPointer<CatDetailPanel> self(this);
    auto opening = CatFormDialog::show(this, m_record);
    const bool saved = co_await std::move(opening);
    if (saved && self)
        self->bump();
}

QStringList CatDetailPanel::posterPhotos() const
{
    QStringList photos = cat_display::mediaUrls(m_record.value(QStringLiteral("photos")));
    if (photos.isEmpty()) {
        const QString thumb = mapStr(m_record, QStringLiteral("thumb"));
        if (thumb.startsWith(u"http"))
            photos << thumb;
    }
    return photos;
}

QCoro::Task<> CatDetailPanel::openPosterDialog()
{
    auto opening = showPosterDialog(this, catIdInt(), nameOr(m_record, "这只猫"), posterPhotos());
    co_await std::move(opening);
}

QCoro::Task<> CatDetailPanel::newPlan()
{
    QPointer<CatDetailPanel> self(this);
    // The same form serves newPlan and recordProduction; the empty optional says that no existing
    // plan is handed over.
    auto opening = openPlanForm(this, std::nullopt);
    // The wait is the left operand, so self is tested after the form has closed. Tested first, it
    // would say nothing about the panel at that moment.
    if (co_await std::move(opening) && self)
        self->bump();
}

QCoro::Task<> CatDetailPanel::recordProduction(QJsonObject plan)
{
    QPointer<CatDetailPanel> self(this);
    auto opening = openPlanForm(this, plan);
    if (co_await std::move(opening) && self)
        self->bump();
}

QCoro::Task<> CatDetailPanel::addRecord()
{
    QPointer<CatDetailPanel> self(this);
    // The form's chosen cat: the panel's id (the record's own when the panel's is no
    // number), the name ("猫咪" for none) and the thumbnail.
    bool numeric = false;
    // "57" is used as it is. Text such as "abc", an empty id or one too large for 64 bits leaves
    // numeric false, and the record's own id is read instead.
    const qint64 panelId = m_id.toLongLong(&numeric, 10);
    const qint64 id = numeric ? panelId : mapInt(m_record, QStringLiteral("id"));
    auto opening = openCareRecord(this, QJsonObject{{"id", id},
                                                    {"name", nameOr(m_record, "猫咪")},
                                                    {"thumb", mapStr(m_record, QStringLiteral("thumb"))}});
    if (co_await std::move(opening) && self)
        self->bump();
}

QCoro::Task<> CatDetailPanel::addWeight()
{
    // A saved weighing is told: this dossier follows it with the weight view.
    auto opening = openWeighing(this, m_id, nameOr(m_record, "这只宠物"));
    co_await std::move(opening);
}

QCoro::Task<> CatDetailPanel::editParents()
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editParents(this);
    co_await std::move(editing);
}

QCoro::Task<> CatDetailPanel::editTags()
{
    if (!m_hasRecord)
        co_return;
    auto editing = dossier_edits::editTags(this);
    co_await std::move(editing);
}

void CatDetailPanel::copyLink()
{
    QString link;
    try {
        // The clipboard is written only once the link has been built, so an exception here leaves
        // its former content in place.
        link = dossier_facts::publicLink(Hosts::siteOrigin(), m_id);
    } catch (const std::exception &) {
        toast(this, QStringLiteral("复制失败"), ToastOptions{.error = true});
        return;
    }
    QGuiApplication::clipboard()->setText(link);
    toast(this, QStringLiteral("公开链接已复制"));
}

QCoro::Task<> CatDetailPanel::markDeceased()
{
    QPointer<CatDetailPanel> self(this);
    // Read once, so that the date preset in the form and the start handed to deceasedBody are the
    // same moment. A second reading at submit would differ by the time the form stood open.
    const qint64 start = m_now ? m_now() : QDateTime::currentMSecsSinceEpoch();
    QList<FieldSpec> fields{
        {"deceased_at", "离世日期", FieldKind::date, start, {}, {}},
        {"deceased_reason", "原因(可选)", FieldKind::multiline, QString(), {}, QStringLiteral("如:年老 / 疾病…")},
    };
    const QString id = m_id;
    // Captures the id and the start by value and never the panel, so sending does not depend on
    // the panel being alive. There is no catch here: an exception from the request leaves submit
    // and goes to the form that runs it.
    FormSubmit submit = [id, start](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body = dossier_facts::deceasedBody(values.value(QStringLiteral("deceased_at")), start,
                                                             mapStr(values, QStringLiteral("deceased_reason")));
        const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(id) + QStringLiteral("/deceased");
        auto sending = Backend::put(path, body);
        co_await std::move(sending);
    };
    FormSheetOptions o;
    o.submitLabel = QStringLiteral("确认记录");
    const QString title = QStringLiteral("记录「") + nameOr(m_record, "猫咪") + QStringLiteral("」离世");
    auto showing = showFormSheet(this, fields, submit, title, o);
    if (co_await std::move(showing) && self)
        self->bump();
}

QCoro::Task<> CatDetailPanel::revokeDeceased()
{
    QPointer<CatDetailPanel> self(this);
    ConfirmOptions o;
    o.message = QStringLiteral("将该猫咪恢复为在册状态。");
    o.danger = false;
    auto asking = confirmDialog(this, QStringLiteral("撤销离世记录?"), o);
    // Both halves matter: a "no" ends the action, and a "yes" given after the panel has gone ends
    // it too, because m_id is read from the panel below.
    if (!co_await std::move(asking) || !self)
        co_return;
    try {
        const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(m_id) + QStringLiteral("/deceased");
        // The address is the one markDeceased writes to; deleting it takes the recorded death
        // back.
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("撤销失败"), ToastOptions{.error = true});
        co_return;
    }
    if (!self)
        co_return;
    toast(this, QStringLiteral("已撤销"));
    bump();
}

QCoro::Task<> CatDetailPanel::deleteCat()
{
    QPointer<CatDetailPanel> self(this);
    ConfirmOptions o;
    o.message = QStringLiteral("不可撤销 —— 将永久删除该猫的档案及关联记录。");
    const QString title = QStringLiteral("删除「") + nameOr(m_record, "猫咪") + QStringLiteral("」档案?");
    auto asking = confirmDialog(this, title, o);
    // The answer comes first and the panel's life second, as in revokeDeceased: the path is built
    // from a member.
    if (!co_await std::move(asking) || !self)
        co_return;
    try {
        const QString path = QStringLiteral("/api/admin/cats/delete/") + net::pathSegment(m_id);
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败"), ToastOptions{.error = true});
        co_return;
    }
    if (!self)
        co_return;
    toast(this, QStringLiteral("已删除"));
    // Every view of the cat lets it go: the peek on it closes (this panel with it).
    const QString id = m_id;
    // The id was copied out beforehand because this call can end the panel, and a reference to
    // m_id would end with it.
    RecordChanges::instance().tellRemoved(RecordChanges::cat, id);
    reloadStage();
}

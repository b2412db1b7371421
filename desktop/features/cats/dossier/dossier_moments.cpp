/*
 * Merges a cat's event records and weighings into one list of moments, newest first, and builds
 * the timeline widgets from it. dossierMoments only prepares data; dossierTimeline draws the list
 * in the order it receives, one momentRow per moment, with a thumb for each photo. Weights must
 * arrive oldest first, because each is compared with the one before it. Click handlers hold the
 * panel through a QPointer and do nothing once it is gone.
 */
#include "desktop/features/cats/dossier/dossier_moments.h"

#include "desktop/app/retouch/retouch.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_header.h"
#include "desktop/features/cats/dossier/dossier_kin_tags.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The weight may be stored as a number or as a string, so both are brought to text and parsed from
// there. Missing, null or unreadable values count as 0 g, and such a 0 also enters the difference
// to the next weighing.
double gramsOf(const QJsonObject &entry)
{
    const QJsonValue v = entry.value(QStringLiteral("weight"));
    const QString t = text::trim(v.isString() ? v.toString() : (v.isUndefined() || v.isNull() ? QString() : json::textForm(v)));
    bool ok = false;
    const double g = t.toDouble(&ok);
    return ok ? g : 0;
}

// Gives a missing or null field as an empty string, which the title fallback and the description
// test rely on. A value that is not a string is shown in its JSON text form.
QString textOf(const QJsonObject &r, const char *key)
{
    const QJsonValue v = r.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : (v.isString() ? v.toString() : json::textForm(v));
}

} // namespace

QList<DossierMoment> dossierMoments(const QList<QJsonObject> &records, const QList<QJsonObject> &weights)
{
    QList<DossierMoment> out;
    for (const QJsonObject &r : records) {
        DossierMoment m;
        m.title = textOf(r, "event_name");
        if (m.title.isEmpty())
            m.title = textOf(r, "action_name");
        if (m.title.isEmpty())
            m.title = QStringLiteral("记录");
        // At most three photos are kept, so the viewer opened from a thumbnail pages through these
        // three and not the record's full set.
        m.photos = cat_display::mediaUrls(r.value(QStringLiteral("photos"))).mid(0, 3);
        m.time = mapInt(r, QStringLiteral("event_date"));
        m.description = textOf(r, "event_desc");
        out << m;
    }
    // Read once before the loop, so that all weighings of one list are written in the same unit.
    const WeightUnit unit = WeightUnitPref::unit();
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double g = gramsOf(weights.at(i));
        DossierMoment m;
        m.title = QStringLiteral("体重");
        m.time = mapInt(weights.at(i), QStringLiteral("created_at"));
        // The first weighing has nothing to compare with. For a later one the difference is its
        // grams minus the previous grams: 4200 after 4000 passes +200 to delta. No result from
        // delta is worded as unchanged.
        if (i == 0) {
            m.description = QStringLiteral("首次称重");
        } else {
            const std::optional<QString> delta = WeightUnitPref::delta(g - gramsOf(weights.at(i - 1)));
            m.description = QStringLiteral("较上次 ") + (delta ? *delta : QStringLiteral("持平"));
        }
        m.side = WeightUnitPref::value(g, unit) + u' ' + weightUnitWord(unit);
        out << m;
    }
    // This has to come after the loop above, which needs neighbouring weighings side by side. The
    // sort is stable, so moments with equal times keep their order of insertion: records before
    // weighings, and each group as it was passed in.
    std::stable_sort(out.begin(), out.end(), [](const DossierMoment &a, const DossierMoment &b) { return a.time > b.time; });
    return out;
}

QWidget *dossierUnreadNote(std::function<void()> retry)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("dossier-records-unread"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(kit::text(QStringLiteral("记录没读到"), 12, 400, AT::textDim));
    h->addWidget(dossier::link(QStringLiteral("重试"), std::move(retry)));
    h->addStretch(1);
    return row;
}

namespace {

QWidget *thumb(CatDetailPanel *panel, const QStringList &photos, int index, const QString &catName)
{
    QPointer<CatDetailPanel> guard(panel);
    // Held in a variable because it is used twice: as the tile's own click and as the plain view
    // action handed to the hover wrapper. It copies the photo list, so it does not depend on the
    // moment it came from.
    auto view = [guard, photos, index] {
        if (guard)
            async::detach(showImageViewer(guard, photos, index));
    };
    auto *img = new NetImg({.url = photos.at(index), .width = 56, .height = 56, .radius = 8, .fit = NetImg::Fit::Cover});
    QWidget *tile = new Clickable(img, view);
    tile->setObjectName(QStringLiteral("dossier-moment-thumb"));
    RetouchDesk &desk = RetouchDesk::instance();
    // The retouch action is offered only to accounts that may write, and only when a hover hook is
    // installed. Otherwise the tile stays a plain link to the viewer.
    if (!accountReadOnly() && desk.hoverAction) {
        const QString url = photos.at(index);
        auto retouch = [guard, url, catName] {
            // openSingle is a separate hook, so it is tested on its own at the click.
            if (!guard || !RetouchDesk::instance().openSingle)
                return;
            const qint64 id = guard->catIdInt();
            // An id of 0 or below is passed on as no id, so the callee is not given a number that
            // belongs to no cat.
            RetouchDesk::instance().openSingle(guard, url, id > 0 ? std::optional<qint64>(id) : std::nullopt, catName,
                                               QStringLiteral("record"), QStringLiteral("record"));
        };
        tile = desk.hoverAction(tile, retouch, view, true); // a 56-px moment: the icon-only pill
    }
    // Set last, because tile may by now be the hover wrapper: the size must hold for the outermost
    // widget, the one that WrapBox lays out.
    tile->setFixedSize(56, 56);
    return tile;
}

QWidget *momentRow(CatDetailPanel *panel, const DossierMoment &m, bool last, const QString &catName)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-moment"));
    w->setAccessibleName(m.title);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(12);
    QString date = QStringLiteral("—");
    // A time of 0 or less, or one that decode cannot read, leaves the dash. Otherwise month and
    // day are padded to two digits, so 7 March reads 03-07; the year is not shown.
    if (const std::optional<QDate> day = m.time > 0 ? CalendarDate::decode(m.time) : std::nullopt) {
        const QDate d = *day;
        date = QStringLiteral("%1-%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    auto *dateLabel = kit::monoText(date, 12, AT::textFaint);
    // The fixed width makes titles start at the same x in all rows, dash or date.
    dateLabel->setFixedWidth(52);
    h->addWidget(dateLabel, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // One line cut with an ellipsis, the side value right after the title's text.
    auto *title = new DossierName(m.title, kit::uiFont(13, 500), AT::text);
    title->setObjectName(QStringLiteral("dossier-moment-title"));
    titleRow->addWidget(title);
    if (!m.side.isEmpty())
        titleRow->addWidget(kit::monoText(m.side, 13, AT::textBody));
    titleRow->addStretch(1);
    col->addLayout(titleRow);
    if (!m.description.isEmpty()) {
        // Each run of line breaks, with the blanks around it, becomes one space, so line breaks in
        // the text do not use up the two lines of the description. The pattern is static and so
        // compiled once, not per row.
        static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
        QString flat = m.description;
        flat.replace(breaks, QStringLiteral(" "));
        auto *desc = new DossierTwoLines(flat, kit::uiFont(12), AT::textDim);
        desc->setObjectName(QStringLiteral("dossier-moment-description"));
        col->addWidget(desc);
    }
    if (!m.photos.isEmpty()) {
        // Three tiles need 3 * 56 + 2 * 6 = 180 px; in a narrower column the box wraps them onto
        // another line.
        auto *box = new WrapBox(6);
        for (int i = 0; i < m.photos.size(); ++i)
            box->add(thumb(panel, m.photos, i, catName));
        col->addWidget(box);
    }
    h->addLayout(col, 1);
    v->addLayout(h);
    if (!last)
        v->addWidget(kit::rule(AT::hairline));
    return w;
}

} // namespace

QWidget *dossierTimeline(CatDetailPanel *panel, const QList<DossierMoment> &moments, const QString &catName)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-timeline"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Only the last row goes without a rule beneath it. An empty list gives an empty widget with
    // no placeholder text, so a caller that wants one must add it.
    for (int i = 0; i < moments.size(); ++i)
        v->addWidget(momentRow(panel, moments.at(i), i + 1 == moments.size(), catName));
    return w;
}

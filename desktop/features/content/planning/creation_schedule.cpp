#include "desktop/features/content/planning/creation_schedule.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace creation;

CreationSchedule::CreationSchedule(PickSlot onPickSlot, QWidget *parent) : QWidget(parent), m_onPickSlot(std::move(onPickSlot))
{
    setObjectName(QStringLiteral("creationSchedule"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->addWidget(elided(QStringLiteral("这周排好的格子 · 点一格就去出题"), 12, AT::textDim), 1);
    top->addWidget(link(QStringLiteral("reschedule"), QStringLiteral("↻ 重排本周"), AT::accent, [this] { reschedule(); }));
    l->addLayout(top);
    auto *box = new AsyncBox<QJsonObject>({.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/schedule")); },
                                           .builder = [this](QWidget *, const QJsonObject &a) { return board(a); },
                                           .skeletonHeight = 240,
                                           .refreshKey = 0});
    m_box = box;
    l->addWidget(box, 1);
}

void CreationSchedule::reschedule()
{
    m_box->setRefreshKey(++m_epoch);
}

std::pair<QString, QString> CreationSchedule::dateParts(const QString &hint)
{
    QDate d = QDate::fromString(hint.left(10), Qt::ISODate);
    if (!d.isValid())
        return {};
    static const QStringList days{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return {QStringLiteral("%1-%2").arg(d.month(), 2, 10, QChar(u'0')).arg(d.day(), 2, 10, QChar(u'0')),
            days.at(std::clamp(d.dayOfWeek() - 1, 0, 6))};
}

QWidget *CreationSchedule::board(const QJsonObject &answer)
{
    QList<QJsonObject> slots;
    for (const QJsonValue &v : answer.value(QStringLiteral("slots")).toArray())
        if (v.isObject())
            slots << v.toObject();
    std::stable_sort(slots.begin(), slots.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return mapStr(a, QStringLiteral("date_hint")) < mapStr(b, QStringLiteral("date_hint"));
    });
    if (slots.isEmpty()) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("scheduleEmpty"));
        auto *l = new QVBoxLayout(w);
        l->addStretch();
        l->addWidget(label(QStringLiteral("本周还没有格子"), 15, AT::textBody), 0, Qt::AlignHCenter);
        l->addWidget(label(QStringLiteral("繁育节点会自己排进来;"), 11, AT::textFaint), 0, Qt::AlignHCenter);
        l->addWidget(label(QStringLiteral("也可以先开一个连载,或去雷达挑一条。"), 11, AT::textFaint), 0, Qt::AlignHCenter);
        l->addStretch();
        return w;
    }
    auto *pane = new ListPane([this, slots](QVBoxLayout *rows) {
        rows->setContentsMargins(0, 0, 0, 12);
        for (const QJsonObject &s : slots)
            rows->addWidget(slotCard(s));
        rows->addWidget(label(QStringLiteral("排片是建议,不是作业。这周没拍完的,下周会自己排回来。"), 11, AT::textFaint, 400, true));
    });
    return pane;
}

QWidget *CreationSchedule::slotCard(const QJsonObject &slot)
{
    const QString source = mapStr(slot, QStringLiteral("source"), QStringLiteral("free"));
    QColor color = AT::zinc500;
    QString srcText = QStringLiteral("自由选题");
    if (source == u"event") {
        color = AT::amber;
        srcText = QStringLiteral("繁育节点 · 错过不再来");
    } else if (source == u"series") {
        color = AT::accent;
        srcText = QStringLiteral("连载 · 有观众在等");
    }
    const bool free = source == u"free";
    QColor fill = color, border = color;
    fill.setAlphaF(free ? 0.03 : 0.07);
    border.setAlphaF(free ? 0.15 : 0.32);
    auto *box = new Box(fill, border, 10);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    const auto [date, weekday] = dateParts(mapStr(slot, QStringLiteral("date_hint")));
    auto *dc = new QVBoxLayout;
    auto *dl = label(date, 11.5, color, 600);
    dl->setFont(AT::monoStyle(color, 11.5, 600).font);
    dc->addWidget(dl);
    dc->addWidget(label(weekday, 10, AT::textFaint));
    dc->addStretch();
    auto *dw = new QWidget;
    dw->setFixedWidth(38);
    dw->setLayout(dc);
    dc->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dw);
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    QList<QWidget *> chips{chip(srcText, color, free)};
    if (slot.value(QStringLiteral("finale")) == QJsonValue(true))
        chips << chip(QStringLiteral("毕业集"), AT::amber);
    col->addWidget(kit::flowRow(chips, 5, 5));
    col->addWidget(clamped(mapStr(slot, QStringLiteral("label"), QStringLiteral("自由选题")), 13, free ? AT::zinc300 : AT::text, 2));
    if (source == u"event" && !mapStr(slot, QStringLiteral("node")).isEmpty())
        col->addWidget(label(mapStr(slot, QStringLiteral("node")) + QStringLiteral(" · 出生第 ") +
                                 QString::number(mapInt(slot, QStringLiteral("days_old"))) + QStringLiteral(" 天"),
                             11, AT::textDim));
    if (source == u"series" && !mapStr(slot, QStringLiteral("must_recover_hook")).isEmpty())
        col->addWidget(clamped(QStringLiteral("上集埋的钩:") + mapStr(slot, QStringLiteral("must_recover_hook")) + QStringLiteral(" · 本集要回收"), 11,
                               AT::textBody, 2));
    col->addWidget(label(QStringLiteral("出选题 →"), 11, free ? AT::zinc500 : AT::accent, 600), 0, Qt::AlignRight);
    l->addLayout(col, 1);
    QPointer<CreationSchedule> self(this);
    return creation::tap(QStringLiteral("slotCard"), box, [self, slot] {
        if (self && self->m_onPickSlot) {
            auto pick = self->m_onPickSlot;
            QTimer::singleShot(0, self, [pick, slot] { async::detach(pick(slot)); });
        }
    });
}

#include "desktop/features/content/planning/creation_series_list.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

CreationSeriesList::CreationSeriesList(WriteNext onWriteNext, QWidget *parent) : QWidget(parent), m_onWriteNext(std::move(onWriteNext))
{
    setObjectName(QStringLiteral("creationSeriesList"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 0, 12, 0);
    auto *box = new AsyncBox<QJsonObject>({.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/series")); },
                                           .builder =
                                               [this](QWidget *, const QJsonObject &a) {
                                                   QList<QJsonObject> rows;
                                                   for (const QJsonValue &v : a.value(QStringLiteral("list")).toArray())
                                                       if (v.isObject())
                                                           rows << v.toObject();
                                                   return list(rows);
                                               },
                                           .skeletonHeight = 200});
    l->addWidget(box, 1);
}

QWidget *CreationSeriesList::list(const QList<QJsonObject> &series)
{
    if (series.isEmpty()) {
        auto *e = label(QStringLiteral("还没有连载"), 13, AT::textDim);
        e->setAlignment(Qt::AlignCenter);
        e->setObjectName(QStringLiteral("seriesEmpty"));
        return e;
    }
    QPointer<CreationSeriesList> self(this);
    return new ListPane([self, series](QVBoxLayout *rows) {
        rows->setContentsMargins(0, 0, 0, 12);
        for (const QJsonObject &s : series) {
            auto *box = new Box(AT::cardHi(), AT::hairline, 10);
            auto *l = new QVBoxLayout(box);
            l->setContentsMargins(12, 10, 12, 10);
            l->setSpacing(6);
            l->addWidget(label(mapStr(s, QStringLiteral("title")), 13, AT::text, 600, true));
            const qint64 id = mapInt(s, QStringLiteral("id"));
            if (id > 0)
                l->addWidget(link(QStringLiteral("writeNext"), QStringLiteral("写下一集 →"), AT::accent, [self, id] {
                                 if (self)
                                     async::detach(self->writeNext(id));
                             }),
                             0, Qt::AlignRight);
            rows->addWidget(box);
        }
    });
}

QCoro::Task<> CreationSeriesList::writeNext(qint64 id)
{
    if (id <= 0 || m_loadingId != 0)
        co_return;
    QPointer<CreationSeriesList> self(this);
    m_loadingId = id;
    std::optional<QJsonObject> next;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/series/") + QString::number(id) + QStringLiteral("/next-episode"));
        next = co_await std::move(loading);
    } catch (const ReadOnlyException &) {
        if (self)
            toast(self, QStringLiteral("只读账号,无编辑权限"), {.error = true});
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("取前情失败,请重试"), {.error = true});
    }
    if (!self)
        co_return;
    self->m_loadingId = 0;
    if (next && self->m_onWriteNext)
        self->m_onWriteNext(*next);
}

#pragma once
// A cat's outputs (list, record a rendered image, delete) and the default
// template of each output purpose.

#include "shared/data/services/api_service.h"
#include "shared/domain/outputs/cat_output.h"

#include <QJsonObject>
#include <QList>

class OutputApiService : public ApiService {
public:
    using ApiService::ApiService;

    // The first 30 outputs; no further page is asked for.
    QCoro::Task<OutputPage> listOutputs(QString catId) const;
    // Only an http(s) address of a host, without user information, is sent.
    QCoro::Task<CatOutput> createOutput(QString catId, QString purpose, QString fileUrl, QString source,
                                        QString clientKey, qint64 templateId) const;
    QCoro::Task<> deleteOutput(QString catId, qint64 outputId) const;
    QCoro::Task<QList<OutputDefault>> getDefaults() const;

    static bool isRemoteUrl(const QString &address);
    // 201 counts as 200; the taken value must be a map.
    static QJsonObject _unwrap(ApiResponse response);
};

#pragma once
// The background export queue of cats' media. Start-up hands it its
// providers; the queue itself grows with the media-export views.

#include <functional>
#include <QString>

class MediaExportApiService;

class MediaExportCenter {
public:
    static MediaExportCenter &instance();

    std::function<MediaExportApiService *()> api;
    std::function<qint64()> merchantId = [] { return qint64(0); };
    std::function<QString(double grams)> weightFormatter = [](double grams) {
        return QString::number(grams) + QStringLiteral(" g");
    };

    // The API service, or a state error when start-up has not connected it yet.
    MediaExportApiService *apiService() const;
};

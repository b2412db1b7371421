#pragma once
// The voice lines of a narrated growth video: every spoken text without an
// up-to-date line is read by the service's synthetic voice, one request per
// distinct spoken text, two at a time. Holds no state between calls.

#include "shared/core/gv4/model/gv_doc.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class GrowthVideoApiService;

struct GvVoiceSynthResult {
    QList<GvVoiceLine> lines; // in the document's text order
    QStringList failed;       // text ids, in the document's text order
};

class GvTtsVoiceSynth {
public:
    // `api` stays the caller's.
    explicit GvTtsVoiceSynth(const GrowthVideoApiService *api, int workers = 2) : m_api(api), m_workers(workers) {}

    // Never fails because of a request: a text whose request failed is listed in `failed`.
    QCoro::Task<GvVoiceSynthResult> synth(GvDoc doc, QString engine, std::function<void(qint64, qint64)> onProgress = {}) const;
    // The address of a sample sentence read with a voice, or none.
    QCoro::Task<std::optional<QString>> audition(QString text, qint64 speed, QString voice) const;

private:
    const GrowthVideoApiService *m_api;
    int m_workers;
};

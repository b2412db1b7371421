#pragma once
// The web-host calls of the article and note workbenches. Bodies go out as the
// order-keeping writer wrote them (the script inside keeps its key order and
// number forms) and answers are read with the order-keeping reader.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/content/editing/script_saver.h"

#include <QByteArray>
#include <functional>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace articlereq {

// POST of `body` to the web host's `path`; the answer's map. An answer that is no map
// fails (FormatError), or reads as an empty map when `lenient`.
QCoro::Task<ojson::Map> postWeb(QString path, ojson::Map body, int receiveTimeoutMs = 0, bool lenient = false);
// GET of an absolute http(s) address as bytes (credentials only reach the service's own origins).
QCoro::Task<QByteArray> fetchBytes(QString url, int receiveTimeoutMs);
// The saver of a work's script: `build`'s body PUT as it is to `path`, on the save timers
// of `ArticleSeams`; nothing is sent while the account is read-only.
// `saved` runs after each save the service took (the work's change is told there);
// `failed` after the first save of a run it did not take, with the failure's text (the run ends
// with the next save it takes).
std::unique_ptr<ScriptSaver> scriptSaver(QString path, ScriptSaver::Build build, std::function<void()> saved = {},
                                         std::function<void(const QString &)> failed = {});

} // namespace articlereq

// Stand-in content host for the growth-video faces: the gzip'd files that
// scripts/fetch_gv4_fonts put into its cache folder, served under the face
// table's names at /static/fonts/gv4/. A face that was not fetched answers 404,
// and the program then draws with its fallback fonts.

#include "tools/standin/standin_routes.h"

#include "shared/core/gv4/model/gv_const.h"
#include "tests/support/net/loopback_server.h"

#include <QDir>
#include <QFile>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

QString fontFolder()
{
    const QString over = qEnvironmentVariable("MEWSTEAD_GV4_FONTS");
    return over.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/mewstead/gv4_fonts") : over;
}

void install(LoopbackServer &server, standin::State &)
{
    server.on("GET", QStringLiteral("/static/fonts/gv4/*"), [](const RecordedRequest &r) {
        // Only the table's own names: nothing else of the folder is reachable.
        for (const GvFontFace &f : GvConst::faces()) {
            if (f.file.isEmpty() || r.rest != f.file + QStringLiteral(".gz"))
                continue;
            QFile file(fontFolder() + u'/' + r.rest);
            if (!file.open(QIODevice::ReadOnly))
                break;
            return Answer::bytes(file.readAll(), "application/gzip");
        }
        return Answer::status(404);
    });
}

const standin::Area registered("growth_fonts", install);

} // namespace

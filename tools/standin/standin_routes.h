#pragma once
// Routes and seeded state of the stand-in service.
//
// Each area of the service lives in its own file (standin_<area>.cpp) and
// registers itself with a file-scope `standin::Area`:
//
//   static standin::Area area("cats", [](LoopbackServer &server, State &state) {
//       server.on("GET", "/api/admin/cats", ...);
//   });
//
// Area-private data (sample cats, uploads on disk...) stays inside its file;
// `State` holds only what several areas share: who is logged in.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace mewstead::test {
class LoopbackServer;
}

namespace standin {

struct State {
    QJsonObject merchant;
    QJsonObject user;
    QString token;
    // Folder for files the stand-in keeps (uploads); empty → a temporary one.
    QString dataDir;
    // The media lists of each cat ({"photos", "videos", "gene_photos"}): the
    // upload targets write them, the cat detail shows them.
    QHash<qint64, QJsonObject> catMedia;
};

using AreaInstaller = void (*)(mewstead::test::LoopbackServer &server, State &state);

struct Area {
    Area(const char *name, AreaInstaller install);
};

State seed();
// The media lists of a cat, created empty on first use.
QJsonObject &catMedia(State &state, qint64 id);
// The goods of the sample shop (standin_shop.cpp), which the care goods read too.
const QJsonArray &sampleGoods();
// Installs the catch-all and every registered area.
void installRoutes(mewstead::test::LoopbackServer &server, State &state);

} // namespace standin

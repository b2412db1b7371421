#pragma once
// What the storefront's stand-in routes share with the shop page editor's.

#include "tools/standin/standin_routes.h"

#include <QJsonArray>

namespace standin {

// The decorated pages of the world (the page rows the link picker and the decoration
// notice list), made at first use.
QJsonArray &decoratedPageRows(State &state);
// A page row as the page list answers it: its decoration seeded on first read (the shop page
// editor's seed) and its title as "name" too.
QJsonObject listedPageRow(State &state, qsizetype at);
// The default home page's document ("mode", "sections", "texts"), as its GET answers it, and
// its replacement (the assistant's shop edit writes it too).
QJsonObject homeDocument(State &state);
void setHomeDocument(State &state, const QJsonObject &doc);
// The decoration packages the maker's packages page offers (each "id", "name", "line", "color" and
// the titles of its "pages"); the published distributions count them.
QJsonArray decorPackages();

} // namespace standin

#pragma once
// Routes and seeded state of the stand-in service.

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
};

State seed();
void installRoutes(mewstead::test::LoopbackServer &server, State &state);

} // namespace standin

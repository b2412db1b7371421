#pragma once
// The speech-synthesis voices the service offers, with the built-in list used
// when it names none.

#include <QJsonObject>
#include <QList>
#include <QString>

struct GrowthVoiceOption {
    QString id;
    QString name;
};

struct GrowthVoiceList {
    QString engine = QStringLiteral("tencent");
    QList<GrowthVoiceOption> voices;
    QString defaultVoice = QStringLiteral("101001");

    static const QList<GrowthVoiceOption> &builtIn();
    // Throws JsonTypeError when "voices" is present and not a list.
    static GrowthVoiceList fromJson(const QJsonObject &m);
    // The name of the voice in this list, else in the built-in list, else the id.
    QString nameOf(const QString &id) const;
};

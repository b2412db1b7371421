#pragma once
// QR codes drawn by the program (libqrencode): the login screen's code, the official-account
// authorisation, the pick-up pages of articles and notes and the phone pickup of a composed film.

#include <QImage>
#include <QString>

// The QR code of `text` as black modules on white, `side` pixels square, no
// quiet zone of its own. A null image when the text cannot be encoded.
QImage renderQrCode(const QString &text, int side);

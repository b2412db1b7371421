#pragma once
// QR codes the stand-in hands out (the mini-program's release and trial codes, the shop's
// WeChat card): real codes of their text, which any scanner reads back.

#include <QByteArray>
#include <QString>

namespace standin {

// A QR code of `text`: its UTF-8 bytes behind the UTF-8 marker (ECI 26), so that a scanner
// reads Chinese as written; black on white, four modules of quiet zone, at most `side` pixels
// square; `format` is an image format Qt writes ("PNG", "JPG"). Empty when the text does not fit.
QByteArray qrPicture(const QString &text, const char *format, int side = 480);

} // namespace standin

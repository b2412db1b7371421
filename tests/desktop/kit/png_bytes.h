#pragma once
// A small image as a server sends it, for the tests that load pictures over
// the loopback service: `size` pixels of plain red, PNG-encoded.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace mewstead::test {

inline QByteArray redPng(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

} // namespace mewstead::test

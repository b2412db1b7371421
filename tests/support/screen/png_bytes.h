#pragma once
// A small image as a server sends it, for the tests that load or send pictures:
// `size` pixels of one colour, PNG-encoded.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace mewstead::test {

inline QByteArray pngOf(QSize size, QColor colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage img(size, format);
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

inline QByteArray redPng(QSize size)
{
    return pngOf(size, Qt::red);
}

} // namespace mewstead::test

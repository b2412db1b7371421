#pragma once
// Media the media module's tests play, written into a test's folder.

#include <QDataStream>
#include <QFile>
#include <QString>
#include <QtMath>

namespace mewstead::test {

// Two seconds of a 440-Hz tone, 16-bit PCM, mono, 16 kHz.
inline QByteArray toneWav()
{
    const int rate = 16000;
    const int samples = rate * 2;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    wav += pcm;
    return wav;
}

// The tone as a file in `dir`; empty when it cannot be written.
inline QString writeTone(const QString &dir)
{
    const QByteArray wav = toneWav();
    const QString path = dir + QStringLiteral("/tone.wav");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
        return {};
    return path;
}

} // namespace mewstead::test

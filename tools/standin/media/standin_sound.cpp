/*
 * Synthesises short tunes as 16 kHz mono 16-bit WAV data from a fixed table of notes. The length,
 * the beat times and the samples are each worked out from the same table entry, so they agree with
 * one another. An unknown name is no error there: it gets the first tune. The address, by
 * contrast, is built from the name as given, without a look at the table. Nothing but the constant
 * table is kept between calls, so they can come in any order.
 */
#include "tools/standin/media/standin_sound.h"

#include "tools/standin/standin_routes.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 16000;

struct Tune {
    const char *name;
    double beat;              // seconds per quarter note
    QList<int> notes;         // semitones above A3, -1 a rest; one per quarter note
    QList<int> bass;          // one per bar of four notes
};

const QList<Tune> &tunes()
{
    static const QList<Tune> list{
        // 晨光: a warm walk up and down C major at 120 beats a minute, 16 s.
        {"morning", 0.5, {3, 7, 10, 15, 14, 10, 12, 7, 8, 12, 15, 20, 19, 15, 14, 10,
                          12, 15, 19, 22, 20, 17, 15, 12, 10, 14, 15, 19, 15, -1, 15, -1},
         {3, 8, 12, 10, 8, 5, 10, 3}},
        // 午后小憩: slower, in A minor, 12 s.
        {"nap", 0.75, {0, 3, 7, 12, 10, 7, 8, 5, 3, 7, 5, 2, 0, -1, 0, -1}, {0, 5, 10, 0}},
        // 跑跳进行曲: quick steps, 8 s.
        {"hop", 0.25, {10, 14, 17, 22, 17, 14, 10, -1, 12, 15, 19, 24, 19, 15, 12, -1,
                       10, 14, 17, 22, 24, 22, 19, 17, 15, 19, 22, 19, 17, 14, 10, -1},
         {10, 12, 10, 15, 10, 12, 15, 10}},
    };
    return list;
}

const Tune &tuneOf(const QString &name)
{
    for (const Tune &t : tunes())
        if (name == QLatin1String(t.name))
            return t;
    return tunes().first();
}

double frequency(int semitonesAboveA3)
{
    return 220.0 * std::pow(2.0, semitonesAboveA3 / 12.0);
}

// WAV numbers are little-endian, so the bytes are put in that order whatever the machine's own.
void putLe16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putLe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

double standin::melodySeconds(const QString &name)
{
    const Tune &t = tuneOf(name);
    return t.beat * double(t.notes.size());
}

QJsonArray standin::melodyBeats(const QString &name)
{
    // Rests count as well, so "nap" gives 16 beats, from 0 to 11.25 seconds.
    const Tune &t = tuneOf(name);
    QJsonArray beats;
    for (qsizetype i = 0; i < t.notes.size(); ++i)
        beats.append(t.beat * double(i));
    return beats;
}

QByteArray standin::melodyWav(const QString &name)
{
    const Tune &t = tuneOf(name);
    const int perNote = int(std::lround(t.beat * kRate));
    // For "morning", 8000 samples a note times 32 notes makes 256000, or 16 seconds.
    const qsizetype samples = qsizetype(perNote) * t.notes.size();
    QByteArray pcm;
    pcm.reserve(samples * 2);
    const double twoPi = 2 * std::numbers::pi;
    for (qsizetype i = 0; i < samples; ++i) {
        const qsizetype n = i / perNote;
        const double inNote = double(i % perNote) / kRate;
        const double bar = double(i % (perNote * 4)) / kRate;
        double v = 0;
        if (const int note = t.notes.at(n); note >= 0) {
            // A plucked tone: quick attack, a decay over the note, one overtone.
            const double f = frequency(note);
            // The attack reaches full level after 5 ms; dividing by the beat lets the note fall to
            // about 5 percent by its end at any tempo.
            const double envelope = std::min(1.0, inNote * 200) * std::exp(-3.0 * inNote / t.beat);
            const double at = double(i) / kRate;
            v += 0.45 * envelope * (std::sin(twoPi * f * at) + 0.3 * std::sin(twoPi * 2 * f * at));
        }
        // A rest silences only the tune, and the bass goes on. It sounds an octave below its table
        // value: 3 gives about 131 Hz.
        const double fb = frequency(t.bass.at((n / 4) % t.bass.size()) - 12);
        v += 0.18 * std::exp(-1.2 * bar) * std::sin(twoPi * fb * double(i) / kRate);
        // A short fade at both ends, so the file neither clicks in nor out.
        const double edge = std::min(1.0, std::min(double(i), double(samples - 1 - i)) / (0.02 * kRate));
        // The sum cannot exceed 0.765, so the clamp is only a guard, and 30000 stays inside 16
        // bits.
        putLe16(pcm, quint16(qint16(std::lround(std::clamp(v * edge, -1.0, 1.0) * 30000))));
    }
    QByteArray wav;
    wav.reserve(44 + pcm.size());
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: a header of 44 less 8 is 36, plus the
    // samples.
    putLe32(wav, quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    putLe32(wav, 16);
    putLe16(wav, 1); // PCM
    putLe16(wav, 1); // mono
    putLe32(wav, kRate);
    putLe32(wav, kRate * 2);
    putLe16(wav, 2);
    putLe16(wav, 16);
    wav.append("data");
    putLe32(wav, quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

QString standin::melodyUrl(const State &state, const QString &name)
{
    return state.base + QStringLiteral("/oss/mewstead-mini/sample/") + name + QStringLiteral(".wav");
}

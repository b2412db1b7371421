/*
 * Turns a script's shots and the panel's choices into durations, hint texts and request bodies,
 * through free functions that keep no state between calls. Durations follow one chain: `parseDur`
 * reads the raw value, `durOrDefault` fills a gap, `shotSeconds` lets a spoken line override both,
 * and `savedDur` and `lengthHint` build on that result, so the saved script and the estimate
 * agree. The music functions share one test, an address that begins with "http", over the same
 * config keys.
 */
#include "shared/domain/content/works/preflight_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/content/editing/spoken_line.h"

#include <algorithm>
#include <cmath>

namespace preflight {

// Nothing left after the filter, or two points as in "1.2.3", does not convert and gives none.
std::optional<double> parseDur(const QJsonValue &dur)
{
    QString kept;
    for (QChar c : json::textOrEmpty(dur))
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept += c;
    bool ok = false;
    const double d = kept.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double durOrDefault(const QJsonValue &dur)
{
    return parseDur(dur).value_or(3.0);
}

QString durText(double seconds)
{
    // Wholeness is tested before rounding, so 3.0 gives "3" while 2.96 gives "3.0".
    if (seconds == std::floor(seconds))
        return QString::number(qint64(seconds));
    return QString::number(seconds, 'f', 1);
}

std::optional<double> bumpDur(double d, int delta)
{
    // The comparison is exact because the clamp returns the bound itself: 15 with +1 stays 15 and
    // gives none, while 2.5 with -1 becomes 2.
    const double next = std::clamp(d + delta, 2.0, 15.0);
    if (next == d)
        return std::nullopt;
    return next;
}

double shotSeconds(const QString &say, const QJsonValue &dur)
{
    const QString line = text::trim(say);
    if (line.isEmpty())
        return durOrDefault(dur);
    return std::round(estSpeechSeconds(line) * 10) / 10;
}

QString savedDur(const QString &say, const QJsonValue &dur)
{
    return durText(shotSeconds(say, dur)) + u's';
}

QString lengthHint(const QList<ShotLine> &shots)
{
    // Tenths are summed and rounded once at the end: three shots of 3.2 s enter as 9.6, not as
    // three times 3.
    double total = 0;
    int aligned = 0;
    for (const ShotLine &s : shots) {
        total += shotSeconds(s.say, s.dur);
        aligned += text::trim(s.say).isEmpty() ? 0 : 1;
    }
    const std::optional<qint64> seconds = figure::rounded(total);
    QString out = QStringLiteral("整片约 ") +
                  (seconds ? QString(QString::number(*seconds) + QStringLiteral(" 秒")) : figure::tooLarge());
    if (aligned > 0)
        out += QStringLiteral("(") + QString::number(aligned) + QStringLiteral(" 镜按台词长度自动对齐,画面短了会定格补足)");
    return out;
}

bool canCompose(int filledShots)
{
    return filledShots >= 1;
}

QString skippedShotsNote(int missingShots, const QString &fillWhere)
{
    if (missingShots < 1)
        return {};
    return QStringLiteral("还有 ") + QString::number(missingShots) + QStringLiteral(" 镜没有素材,会跳过;想补可以") + fillWhere +
           QStringLiteral(",不补也能出。");
}

QJsonArray savedTitles(const QJsonValue &titles, const QString &titleField)
{
    QJsonArray out;
    for (const QJsonValue &t : titles.toArray())
        out.append(json::textOrEmpty(t));
    const QString title = text::trim(titleField);
    if (title.isEmpty())
        return out;
    // Only the first place is overwritten, so the other titles keep their positions.
    if (out.isEmpty())
        out.append(title);
    else
        out[0] = title;
    return out;
}

QJsonObject composeBody(const QString &caption, const QString &voiceMode, const QString &bgmUrl,
                        const QString &bgmLabel)
{
    QJsonObject body{{QStringLiteral("caption"), caption}, {QStringLiteral("voice_mode"), voiceMode}};
    if (voiceMode == QLatin1String("tts"))
        body.insert(QStringLiteral("tts_voice"), QStringLiteral("101001"));
    if (bgmUrl.startsWith(QLatin1String("http"))) {
        body.insert(QStringLiteral("bgm_url"), bgmUrl);
        if (!bgmLabel.isEmpty())
            body.insert(QStringLiteral("bgm_label"), bgmLabel);
    }
    return body;
}

QString initialMusic(const QJsonObject &config)
{
    const QString url = json::textOrEmpty(config.value(QStringLiteral("bgm_url")));
    if (url.startsWith(QLatin1String("http")))
        return QStringLiteral("last");
    // An address that is present but not a web one skips this branch and ends as "ai", even when a
    // caption is stored.
    if (url.isEmpty() && (config.contains(QStringLiteral("caption")) || config.contains(QStringLiteral("voice_mode"))))
        return QStringLiteral("none");
    return QStringLiteral("ai");
}

bool musicToMake(const QJsonObject &config, const QString &bgmMode)
{
    return bgmMode == QLatin1String("ai") &&
           !json::textOrEmpty(config.value(QStringLiteral("bgm_url"))).startsWith(QLatin1String("http"));
}

QJsonObject configWithChoices(QJsonObject config, const QString &caption, const QString &voiceMode,
                              const QString &bgmMode, const QString &bgmUrl, const QString &bgmLabel)
{
    config.insert(QStringLiteral("caption"), caption);
    config.insert(QStringLiteral("voice_mode"), voiceMode);
    // A voice already in the config wins here, whereas `composeBody` writes the fixed one each
    // time.
    if (voiceMode == QLatin1String("tts") && !config.contains(QStringLiteral("tts_voice")))
        config.insert(QStringLiteral("tts_voice"), QStringLiteral("101001"));
    if (bgmMode == QLatin1String("none")) {
        config.remove(QStringLiteral("bgm_url"));
        config.remove(QStringLiteral("bgm_label"));
    } else if (bgmUrl.startsWith(QLatin1String("http"))) {
        // With new music, an empty label removes the stored one, which would otherwise go on
        // naming the previous track.
        config.insert(QStringLiteral("bgm_url"), bgmUrl);
        if (bgmLabel.isEmpty())
            config.remove(QStringLiteral("bgm_label"));
        else
            config.insert(QStringLiteral("bgm_label"), bgmLabel);
    }
    return config;
}

QString bgmPrompt(const QString &scriptBgm)
{
    const QString style = text::trim(scriptBgm);
    if (style.isEmpty())
        return QStringLiteral("轻快温暖的萌宠日常背景音乐,无人声,约 60 秒");
    return style + QStringLiteral(",宠物短视频背景音乐,无人声,约 60 秒");
}

QList<int> movedOrder(int count, int from, int to)
{
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order << i;
    if (from < 0 || from >= count || to < 0 || to > count)
        return order;
    // Taking the row out shifts the later ones up by one, so a downward target is lowered first.
    // With count 4, from 0 and to 3, the target becomes 2 and the order is 1, 2, 0, 3.
    if (from < to)
        --to;
    const int moved = order.takeAt(from);
    order.insert(to, moved);
    return order;
}

} // namespace preflight

/*
 * Turns inbreeding figures into what the screens show, and fetches those figures for all partners
 * of one cat. A value passes through the completeness of its pedigree first, then through the
 * species thresholds for its tone and through fixed bands for its relation text. The batch request
 * separates a declined check, which gives nothing, from a failure, which is thrown on to the
 * caller.
 */
#include "desktop/features/cats/coi_look.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/app/backend.h"
#include "desktop/theme/at.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QString oneDecimal(double percent)
{
    return QString::number(percent, 'f', 1);
}

QColor toneOf(double percent, const SpeciesCoi &t)
{
    // Both limits are inclusive and the higher is tested first: with limits of 6 and 12, a value
    // of 12 is rose and 6 is amber.
    if (percent >= t.high())
        return AT::rose;
    if (percent >= t.caution())
        return AT::amber;
    return AT::emerald;
}

QString relationOf(double percent)
{
    // These bands are fixed and do not follow the species thresholds. 12.5 reads as half siblings,
    // while 12.4 falls to the cousin band.
    if (percent >= 25)
        return QStringLiteral("相当于亲子 / 全同胞");
    if (percent >= 12.5)
        return QStringLiteral("相当于半同胞");
    if (percent >= 6.25)
        return QStringLiteral("相当于表兄妹");
    return QStringLiteral("远亲");
}

// The service's own refusal of a check travels as "code" in the answer body.
std::optional<qint64> businessCode(const TransportError &e)
{
    // A failure without an answer, such as a lost connection, has no code and so counts as a real
    // failure.
    if (!e.response() || !e.response()->body.isObject())
        return std::nullopt;
    const QJsonValue c = e.response()->body.toObject().value(QStringLiteral("code"));
    if (json::isInteger(c))
        return c.toInteger();
    // The code may also come as text: " 808 " reads as 808, while "808x" gives none.
    if (c.isString()) {
        bool ok = false;
        const qint64 n = c.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return n;
    }
    return std::nullopt;
}

class PartialTag : public QWidget {
public:
    PartialTag()
    {
        setObjectName(QStringLiteral("coiPartialTag"));
        const QFontMetricsF fm(kit::uiFont(10));
        // Rounded up, so that a fractional text width is not cut.
        setFixedSize(qCeil(fm.horizontalAdvance(text()) + 12 + 2), qCeil(fm.height() + 2 + 2));
    }
    static QString text() { return QStringLiteral("谱系不全"); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on whole pixels and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(kit::uiFont(10));
        p.setPen(AT::textDim);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

DeskCoiLook DeskCoiLook::of(qint64 generations, CoiPedigree pedigree, double percent,
                            const std::optional<SpeciesCoi> &thresholds)
{
    const SpeciesCoi t = thresholds ? *thresholds : SpeciesProfileRegistry::forMerchant().breeding().coi();
    DeskCoiLook look;
    look.hasValue = pedigree != CoiPedigree::none;
    switch (pedigree) {
    case CoiPedigree::none:
        look.valueText = QStringLiteral("—");
        look.tone = AT::textDim;
        look.relationText = QStringLiteral("没登记父母");
        look.muted = true;
        break;
    case CoiPedigree::full:
        // An exact zero loses its decimal; 0.04 still shows as "0.0%" and is given a relation,
        // because it is above zero.
        look.valueText = (percent == 0 ? QStringLiteral("0") : oneDecimal(percent)) + QStringLiteral("%");
        look.tone = toneOf(percent, t);
        look.relationText = percent > 0 ? relationOf(percent)
                                        : QString::number(generations) + QStringLiteral(" 代内无共同祖先");
        break;
    case CoiPedigree::partial:
        look.partial = true;
        if (percent > 0) {
            look.valueText = QStringLiteral("≥") + oneDecimal(percent) + QStringLiteral("%");
            look.tone = toneOf(percent, t);
            look.relationText = relationOf(percent);
        } else {
            look.valueText = QStringLiteral("0%");
            // A zero from an incomplete pedigree proves little, so it takes the dim tone and not
            // emerald.
            look.tone = AT::textDim;
            look.relationText = QStringLiteral("已登记的祖先没有重合");
        }
        break;
    }
    return look;
}

DeskCoiLook DeskCoiLook::ofPair(const PairCoi &pair, qint64 generations, const SpeciesCoi &species)
{
    return of(generations, pair.pedigree, pair.coiPercent, species);
}

QWidget *coiPartialTag()
{
    return new PartialTag;
}

QCoro::Task<std::optional<BreedingCheckBatchResult>> fetchCoiBatch(qint64 anchorId, bool anchorIsDam,
                                                                   qint64 generations)
{
    BreedingCheckBatchRequest request;
    request.anchorId = anchorId;
    // The role names the candidates, not the anchor: a dam as anchor asks for sires.
    request.role = anchorIsDam ? QStringLiteral("sire") : QStringLiteral("dam");
    request.generations = generations;
    ApiClient *client = Backend::client();
    if (!client)
        throw StateError(QStringLiteral("the API client is not set up"));
    // A query, not a change: sent on the client directly, so that read-only
    // accounts still see the coefficients.
    QJsonValue body;
    try {
        const QJsonValue payload = request.toJson();
        auto posting = client->post(QStringLiteral("/api/admin/cat/breeding-check/batch"), payload);
        const ApiResponse resp = co_await std::move(posting);
        body = resp.body;
    } catch (const TransportError &e) {
        const auto code = businessCode(e);
        // These two refusals become an empty result; the rethrow below lets callers tell a broken
        // check from one that is not offered.
        if (code && (*code == 808 || *code == 810))
            co_return std::nullopt;
        throw;
    }
    QJsonObject answer = body.toObject();
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // The result may stand in a "data" object or directly in the body; both end up in `answer`.
    if (data.isObject())
        answer = data.toObject();
    if (!answer.value(QStringLiteral("results")).isArray())
        co_return std::nullopt;
    co_return BreedingCheckBatchResult::fromJson(answer);
}

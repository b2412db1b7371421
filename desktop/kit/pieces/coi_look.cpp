/*
 * Turns a prepared coefficient look into widgets and asks the service for the coefficients
 * themselves. `coiHeadline` sets the figure, a label tag and, for a partial look, the pill in one
 * row, with the tag's tint from `coiToneColor`. The two fetch functions are coroutines that share
 * no state with the widgets: each builds a body, awaits one POST and hands the answer to a parser.
 * An empty result and an exception mean different things to the caller, and only the batch check
 * turns certain failed requests into an empty result.
 */
#include "desktop/kit/pieces/coi_look.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"

#include "desktop/kit/pieces/tags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The service's own refusal of a check travels as "code" in the answer body.
std::optional<qint64> businessCode(const TransportError &e)
{
    if (!e.response() || !e.response()->body.isObject())
        return std::nullopt;
    // The code may be a number or a decimal string: 808 and " 808 " both give 808. Text such as
    // "abc", a missing code, a body that is no object or no response at all gives nothing.
    const QJsonValue c = e.response()->body.toObject().value(QStringLiteral("code"));
    if (json::isInteger(c))
        return c.toInteger();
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
        // 6 px of room on either side and 1 px above and below, plus a 1 px border all round,
        // rounded up so the text is not cut: an advance of 40.3 gives a width of 55.
        setFixedSize(qCeil(fm.horizontalAdvance(text()) + 12 + 2), qCeil(fm.height() + 2 + 2));
    }
    static QString text() { return coiPartialText(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so the 1 px outline falls on whole pixels and stays inside the
        // widget.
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

QColor coiToneColor(CoiTone tone)
{
    switch (tone) {
    case CoiTone::emerald:
        return AT::emerald;
    case CoiTone::amber:
        return AT::amber;
    case CoiTone::rose:
        return AT::rose;
    case CoiTone::textDim:
        // Shares the return below the switch, which also catches a value outside the enumerators.
        break;
    }
    return AT::textDim;
}

QWidget *coiPartialTag()
{
    return new PartialTag;
}

QWidget *coiHeadline(const DeskCoiLook &look, qreal size, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("coiHeadline"));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    const TextStyle style = AT::monoStyle(look.muted ? AT::textDim : AT::text, size, 600);
    auto *figure = new QLabel(look.value, row);
    figure->setObjectName(QStringLiteral("coiValue"));
    // Plain text keeps a value with angle brackets from being taken for markup.
    figure->setTextFormat(Qt::PlainText);
    figure->setFont(style.font);
    QPalette pal = figure->palette();
    pal.setColor(QPalette::WindowText, style.color);
    figure->setPalette(pal);
    lay->addWidget(figure, 0, Qt::AlignVCenter);
    lay->addSpacing(10);

    QWidget *tag = tagW(look.label, look.toned ? std::optional(coiToneColor(look.tone)) : std::nullopt);
    tag->setObjectName(QStringLiteral("coiLabel"));
    // The tag's own label is looked up among its children; if there is none, the tag stays as
    // `tagW` built it.
    if (auto *text = tag->findChild<QLabel *>()) {
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
    }
    // Maximum lets the tag shrink below its hint, so that its text wraps, but not grow past it.
    // The height then depends on the width, which the policy has to announce.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    tag->setSizePolicy(policy);
    lay->addWidget(tag, 1, Qt::AlignVCenter);

    if (look.partial) {
        lay->addSpacing(6);
        lay->addWidget(coiPartialTag(), 0, Qt::AlignVCenter);
    }
    lay->addStretch(0);
    return row;
}

QCoro::Task<std::optional<CoiResult>> fetchCoiPair(qint64 sireId, qint64 damId, qint64 generations)
{
    const QJsonValue body = coiPairBody(sireId, damId, generations);
    auto posting = Backend::post(QStringLiteral("/api/admin/cat/0/breeding-check"), body);
    const QJsonObject answer = co_await std::move(posting);
    co_return parseCoiResult(answer);
}

QCoro::Task<std::optional<BreedingCheckBatchResult>> fetchCoiBatch(qint64 anchorId, bool anchorIsDam,
                                                                   qint64 generations)
{
    BreedingCheckBatchRequest request;
    request.anchorId = anchorId;
    // The role sent is that of the candidates, not of the anchor: a dam as anchor asks for "sire".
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
        // The HTTP status is tested first; the body's code counts only when the status has not
        // settled the matter.
        const auto status = e.status();
        if (status && (*status == 404 || *status == 405))
            co_return std::nullopt;
        const auto code = businessCode(e);
        if (code && (*code == 808 || *code == 810))
            co_return std::nullopt;
        // Rethrows the caught exception itself, so the caller still sees its status and response.
        throw;
    }
    // Parsed outside the `try`, so an error raised while reading the answer goes straight to the
    // caller.
    co_return parseCoiBatch(body);
}

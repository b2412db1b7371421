#pragma once
// The desktop side of an inbreeding coefficient, for every area that lets a
// pair be chosen (the cat picker, the breeding-plan form and detail): the theme
// colour of a look's tone, the "谱系不全" tag, and the two breeding checks on
// the service. The look itself (`DeskCoiLook`) and the reading of the answers
// are pure functions in shared/domain/breeding/coi_look.h.

#include "shared/domain/breeding/coi_look.h"

#include <QColor>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The theme colour of a tone (`textDim`, `emerald`, `amber`, `rose`).
QColor coiToneColor(CoiTone tone);

// The pill "谱系不全" beside a lower-bound value.
QWidget *coiPartialTag();

// Checks one sire–dam pair over `generations`. Nothing when the answer cannot
// be read; a failed request throws.
QCoro::Task<std::optional<CoiResult>> fetchCoiPair(qint64 sireId, qint64 damId, qint64 generations);

// Rates every candidate against `anchorId` (the candidates are sires when the
// anchor is the dam). Nothing when the answer holds no "results" list or the
// service does not offer the check (HTTP 404 or 405, business code 808 or 810);
// other failures, a malformed pair among them, throw.
QCoro::Task<std::optional<BreedingCheckBatchResult>> fetchCoiBatch(qint64 anchorId, bool anchorIsDam,
                                                                   qint64 generations);

// The headline row of a coefficient: the figure at `size` (24 in the plan form,
// 32 in the plan detail; dim when muted, never tinted), the label's tag (tinted
// with the tone when toned; it takes the rest of the row and wraps), and the
// partial tag when the pedigree is incomplete.
QWidget *coiHeadline(const DeskCoiLook &look, qreal size, QWidget *parent = nullptr);

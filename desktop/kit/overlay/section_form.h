#pragma once
// Form dialogs are laid out as a column of titled cards (`accentSection`),
// each holding the fields of one concern under small captions (`fieldLabel`),
// with the same soft box around every text, select and date input
// (`inputBoxLook`). The cat pickers share the thumbnail, the two-line cat
// identity, the sex glyph and the picker's title bar. All are stateless
// builders over the theme tokens.

#include "desktop/kit/base/kit_paint.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

// A titled card around `child`: the title in capitals, an optional tip, then the child.
QWidget *accentSection(QWidget *child, const QString &title, const std::optional<QString> &tip = std::nullopt);

// The caption above one field, with its 6 px gap below.
QWidget *fieldLabel(const QString &text);

// The box of input fields; `invalid` turns the outline rose.
kit::BoxLook inputBoxLook(bool invalid = false);

// A 36 px cat thumbnail.
QWidget *pickerThumb(const QString &url);
// The cat's name line (with its source tag) and breed line.
QWidget *catIdentity(const QJsonObject &cat);
// The sex glyph: blue male for "sex" 1, rose female otherwise.
QWidget *sexIcon(const QJsonObject &cat);
// The title bar of a picker dialog; its close glyph closes the dialog without a result.
QWidget *pickerHeader(const QString &title, QWidget *trailing = nullptr);

// Tolerant readers of a cat map: text form when present and not empty, else
// the fallback; an integer, a truncated number or the integer in a text, else 0.
QString catText(const QJsonObject &cat, const QString &key, const QString &fallback = {});
qint64 catInt(const QJsonObject &cat, const QString &key);
// "借配", "外部", "接收" for data sources 1, 2 and 3; empty otherwise.
QString catSourceTag(const QJsonObject &cat);

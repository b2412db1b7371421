#pragma once
// The pieces the desk's dialogs and its style drawer share: the header row of
// a dialog (title, an optional one-line subtitle and the close button) and the
// look of the desk's text inputs.

#include <QString>
#include <optional>

class DialogRoute;
class QLabel;
class QScrollArea;
class QWidget;

// The header: the title at 18 px semibold, under it the subtitle (12 px, dim,
// one line cut with an ellipsis) when not empty, and a 32 × 32 close button
// ("关闭(Esc)", object name "gvDialogClose") that closes `route` with no result.
QWidget *gvDialogHead(DialogRoute *route, const QString &title, const QString &sub, QWidget *parent = nullptr);

// The look of a desk text input (a QLineEdit or QPlainTextEdit): dense, the
// surface fill, 8-px outlines in the hairline colour, the primary colour when
// focused, the rose colour on error; the hint in the faint colour. Qt draws an
// input's hint in the input's own font, so the hint is as large as the text
// (14 px in the segment dialog's caption), not a size of its own.
void gvInputDecoration(QWidget *input, const QString &hint, bool error = false);
// The counter under an input: 11 px, dim; empty when none is given.
QLabel *gvInputCounter(const std::optional<QString> &counter, QWidget *parent = nullptr);

// The scrolling body of a desk dialog whose head and foot stay in place (framed with
// `ExportDialogFrame::ContentScrolls`): `body` in a scroll area (object name "gvDialogBody"). A
// change of the body's size is passed on to `dialog`, so its frame asks for the new height.
QScrollArea *gvDialogBody(QWidget *body, QWidget *dialog);
// The height such a dialog asks for at `width`: the rows of its column, the body at its whole
// height (the frame then holds it under 90 % of the window, and only the body scrolls).
int gvDialogHeight(const QWidget *dialog, const QScrollArea *body, int width);

#pragma once
// The look of the export dialog and of the compact pickers in its style: the
// dialog frame, action buttons, option rows with a radio or a check, text links
// and the approximate size text. The controls hold no state of their own: they
// draw what they are given and report taps to the handler they get.

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop/theme/glyphs.h"

class ExportRadio : public QWidget {
    Q_OBJECT
public:
    explicit ExportRadio(bool selected, QWidget *parent = nullptr);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_selected;
};

class ExportCheck : public QWidget {
    Q_OBJECT
public:
    explicit ExportCheck(bool ticked, QWidget *parent = nullptr);
    bool ticked() const { return m_ticked; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_ticked;
};

struct MediaActionOptions {
    bool enabled = true;
    bool full = true;
    int height = 40;
    std::optional<QString> icon; // a glyph of the icon font (`Glyphs::text`)
    std::function<void()> onTap;
    bool primary = false;
};

// A button; its object name is "mediaAction" and its property "label" holds the label.
QWidget *mediaActionButton(const QString &label, MediaActionOptions options = {});
// A row: the indicator, the label filling the width and an optional trailing view.
// The whole row is the tap target; without a handler it does nothing.
QWidget *exportOption(QWidget *label, QWidget *indicator, std::function<void()> onTap, QWidget *trailing = nullptr);
QWidget *exportLink(const QString &text, std::function<void()> onTap);
// "12 MB" when exact, else "约 12 MB".
QString approxBytes(qint64 bytes, bool exact);

// One line of text, cut with an ellipsis when the row is too narrow for it (the
// export folder and the sample file name). With `hoverTip` the whole text shows as a
// tool tip after the pointer has rested on it for 500 ms. `text()` stays the whole text.
class ExportOneLine : public QLabel {
    Q_OBJECT
public:
    ExportOneLine(const QString &text, const QFont &font, const QColor &color, bool hoverTip = false,
                  QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    // What the line shows at its current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    bool m_hoverTip;
    QTimer m_tipTimer;
};

// Shows `target`'s own tool tip after the pointer has rested on it for `ms` in place of the
// platform's delay.
void delayToolTip(QWidget *target, int ms);

// The dialog's frame: surface colour, 16 px corners and a hairline outline, at most
// `maxWidth` wide and 90 % of the window tall, closing on Escape. The content scrolls inside the
// frame when the window is too low for it, unless it scrolls a part of its own
// (`ContentScrolls`: a head and a foot that stay around a scrolling body), then it is given the
// frame's size.
class ExportDialogFrame : public QWidget {
    Q_OBJECT
public:
    // At most 90 % of the window's height, and 24 px from its edges.
    static constexpr qreal kHeightCap = 0.9;
    enum Scrolling { FrameScrolls, ContentScrolls };

    ExportDialogFrame(QWidget *content, int maxWidth, QWidget *parent = nullptr)
        : ExportDialogFrame(content, maxWidth, FrameScrolls, parent)
    {
    }
    ExportDialogFrame(QWidget *content, int maxWidth, Scrolling scrolling, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
    int m_maxWidth;
};

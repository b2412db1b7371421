#pragma once
// The caption of one segment row, edited in place: a single-line field capped at
// 40 code points (text an input method is composing passes untouched), the meter
// of its first line while focused, and "已截断", "已改" or "AI" while not. Escape
// puts the saved caption back; losing the focus in any way commits, and only a
// change beyond spaces at the ends; Return and Enter end the edit here, so they
// never reach the desk. A caption of two lines shows read-only, its lines joined
// by " / ", and a click opens the segment dialog.
//
// The row keeps one cell per segment key for the cell's whole life, so a
// redraw or a reorder never takes the field away while it is typed in.

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class Tween;

struct GvCaptionFields {
    std::optional<QString> text; // the saved caption
    QString language = QStringLiteral("zh");
    bool truncated = false;
    std::optional<QString> badge;
    std::function<void(const QString &)> onCommit;
    std::function<void()> onOpen;
    std::function<void()> onFocus;
};

class GvCaptionCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCap = 40;
    static constexpr int kRingMs = 120; // the border's change of colour

    explicit GvCaptionCell(GvCaptionFields fields, QWidget *parent = nullptr);
    // New saved text from the row: taken only while not focused.
    void setFields(GvCaptionFields fields);

    QLineEdit *field() const { return m_edit; }
    bool twoLine() const;
    bool focused() const { return m_focused; }
    QString suffixText() const;
    QString previewText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void apply();
    void setFieldFont();
    void commit();
    void refreshSuffix();
    QString saved() const;

    GvCaptionFields m_f;
    QLineEdit *m_edit;
    QLabel *m_preview;
    QLabel *m_suffix;
    QString m_prev;
    bool m_focused = false;
    Tween *m_ring; // the border: hairline at rest, primary while focused
};

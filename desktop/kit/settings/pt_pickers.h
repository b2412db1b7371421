#pragma once
// Rows that pick more than a text: an image (picked from disk and uploaded, or
// given as an address when no file picker can be opened), a colour (16 preset
// swatches and a hex code) and a position on a picture (a 3 × 3 grid).

#include "desktop/kit/settings/pt_tokens.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

class PtRow;

// ---- image ----

struct PtImageRowSettings {
    QString icon = ptglyph::image();
    QString title;
    QString subtitle;
    QString url; // empty: no image
    QString setText = QStringLiteral("已设置");
    QString unsetText = QStringLiteral("未设置");
    QString hint; // shown in the action sheet
    bool removable = false;
    bool enabled = true;
    // Gets the new address, or the empty text for a removal; the page saves it.
    std::function<QCoro::Task<>(QString)> onChanged;
};

class PtImageRow : public QWidget {
    Q_OBJECT
public:
    explicit PtImageRow(PtImageRowSettings settings, QWidget *parent = nullptr);
    // The page's new address (after a save, or from a reload).
    void setUrl(const QString &url);
    bool busy() const { return m_busy; }
    PtRow *row() const { return m_row; }

private:
    void rebuild();
    QCoro::Task<> tapFlow();
    QCoro::Task<> pickFlow();
    PtImageRowSettings m_s;
    bool m_busy = false;
    PtRow *m_row = nullptr;
};

// "replace", "remove", or none when the sheet was closed otherwise.
QCoro::Task<std::optional<QString>> ptImageActions(QWidget *context, QString hint, bool removable,
                                                   QString url);

// The address of the uploaded image, or none when nothing was picked or the file
// was refused (over 30 MiB). An upload failure is raised to the caller.
QCoro::Task<std::optional<QString>> ptPickImage(QWidget *context);

// An image address typed by the user (it must begin with "http"), or none.
QCoro::Task<std::optional<QString>> ptPromptImageUrl(QWidget *context);

// The seams of picking: the system file picker and the upload. Tests replace
// them; by default a file dialog and `CosUploader::upload`.
struct PtImagePicking {
    // The chosen paths, none when the user cancelled; throws when no picker can be opened.
    using PickFiles = std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context)>;
    using Upload = std::function<QCoro::Task<QString>(QString fileName, QString path)>;
    static PickFiles pickFiles;
    static Upload upload;
    static void reset();
    static constexpr qint64 kMaxBytes = 30ll * 1024 * 1024;
};

// ---- colour ----

struct PtColorRowSettings {
    QString label;
    QColor color;
    std::function<void(QColor)> onChanged;
    QString icon;
};

class PtColorRow : public QWidget {
    Q_OBJECT
public:
    explicit PtColorRow(PtColorRowSettings settings, QWidget *parent = nullptr);
    // "#" and the red, green and blue channels in upper-case hex; alpha is not written.
    static QString hexOf(const QColor &color);
    PtRow *row() const { return m_row; }

private:
    PtColorRowSettings m_s;
    PtRow *m_row;
};

// The colour confirmed with "确定", or none.
QCoro::Task<std::optional<QColor>> ptPickColor(QWidget *context, QColor color, QString title);

class PtInput;

// The colour sheet: preset swatches, a hex input and the current selection.
class PtColorSheet : public QWidget {
    Q_OBJECT
public:
    PtColorSheet(QColor color, QString title, std::function<void(std::optional<QColor>)> close,
                 QWidget *parent = nullptr);
    static const QList<QRgb> &presets();
    // "#abc", "abc", "#aabbcc" (blanks around allowed); anything else is no colour.
    static std::optional<QColor> parse(const QString &text);
    QColor selection() const { return m_sel; }
    void select(const QColor &c);
    PtInput *hexInput() const { return m_input; }
    QList<QWidget *> swatches() const { return m_swatches; }
    // The line under the code that says a typed code is no colour; empty while there is none.
    QString hexError() const;
    static QString hexErrorText();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_sel;
    QString m_initHex;
    PtInput *m_input = nullptr;
    QList<QWidget *> m_swatches;
    QWidget *m_selDot = nullptr;
    PtTextLine *m_selHex = nullptr;
    PtTextLine *m_hexError = nullptr;
    // The code last typed is no colour and nothing was picked since: "确定" keeps the sheet open.
    bool m_hexBad = false;
    void setHexBad(bool bad);
};

// ---- position ----

struct PtPosition {
    QString key;
    QString label;
};
// The nine positions in grid order.
const QList<PtPosition> &ptPositions();
// The label of a position key; "右下" for any other key.
QString watermarkPositionLabel(const QString &key);

class PtNineGrid : public QWidget {
    Q_OBJECT
public:
    PtNineGrid(const QString &value, std::function<void(QString)> onChanged, QWidget *parent = nullptr);
    // The key shown as current: `value` when it is a position, else "bottom-right".
    QString current() const { return m_current; }
    QList<QWidget *> cells() const { return m_cells; }

private:
    QString m_current;
    QList<QWidget *> m_cells;
};

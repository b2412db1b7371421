#pragma once
// The desk's style drawer, "字幕与风格" and "开头与封面": every control changes the
// desk's model at once and reports through `onChanged` (with refresh only for
// the caption source and language); there is no apply step. The drawer is made
// when the desk opens it and deleted when it closes: its two text fields (the
// own opening line and the cover text) fill once, and a redraw of the desk hands
// it new inputs (`setInputs`), which rebuild every other part and clear the
// pending preview index. ← and → step the preview from the pending index, so
// fast repeats each move one item before the desk has redrawn; Escape closes,
// also while typing.

#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/features/growth_video/desk/gv_drawer_host.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class GrowthEditor;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
namespace gvdesk {
struct GvStyleSample;
}

struct GvDrawerInputs {
    GrowthEditor *editor = nullptr;
    GvDrawerTab tab = GvDrawerTab::style;
    std::function<void(GvDrawerTab)> onTab;
    int index = 0;
    std::function<void(int)> onIndex;
    std::function<void(bool refresh)> onChanged;
    std::function<void()> onClose;
    bool sampleView = false;
    std::function<void(bool)> onSampleView;
    std::function<void()> onSample;
    std::function<void()> onGenerate;
    std::function<void()> onAi;
    bool sampling = false;
    bool aiBusy = false;
    bool readOnly = false;
    GvSamplePlayerFactory players; // the sample view's; the program's when empty
};

class GrowthStyleDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnLine = 14;
    static constexpr int kCoverChars = 33;

    explicit GrowthStyleDrawer(GvDrawerInputs inputs, QWidget *parent = nullptr);

    void setInputs(GvDrawerInputs inputs);
    const GvDrawerInputs &inputs() const { return m_in; }
    std::optional<int> pendingIndex() const { return m_pending; }
    void step(int delta);

    QLineEdit *customField() const { return m_custom; }
    QPlainTextEdit *coverField() const { return m_coverText; }
    GrowthSampleView *sampleView() const { return m_sample; }
    // The live sample of the pack tiles, from the previewed item.
    gvdesk::GvStyleSample liveSample() const;
    // The footer's note.
    QString footNote() const;
    // Stacked (under 500 px): the preview column above the right column.
    bool stacked() const { return m_stacked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void set(const std::function<void(GrowthEditor &)> &mutation);
    void changed(bool refresh);
    bool typing() const;
    int leftWidth() const { return m_stacked ? 180 : 200; }
    QWidget *head();
    QWidget *left();
    QWidget *foot();
    QWidget *styleRight();
    QWidget *settings();
    QWidget *hookTop();
    QWidget *coverBlock();
    QWidget *frameBlock();
    void onCustomEdited(const QString &text);
    void onCoverEdited();
    void refreshCounter();

    GvDrawerInputs m_in;
    std::optional<int> m_pending;
    bool m_stacked = false;
    QString m_shownPack; // the pack the style tiles last showed as chosen
    bool m_focusAsked = false;
    QBoxLayout *m_top = nullptr;
    QWidget *m_head = nullptr;
    QWidget *m_leftFrame = nullptr;
    QWidget *m_leftBox = nullptr;
    QWidget *m_styleRight = nullptr;
    QWidget *m_settings = nullptr;
    QWidget *m_hookPane = nullptr;
    QWidget *m_hookTop = nullptr;
    QWidget *m_coverBlock = nullptr;
    QWidget *m_frameBlock = nullptr;
    QWidget *m_foot = nullptr;
    QLineEdit *m_custom = nullptr;
    QLabel *m_counter = nullptr;
    QPlainTextEdit *m_coverText = nullptr;
    QString m_customPrev;
    QString m_coverPrev;
    bool m_coverSetting = false;
    QPointer<GrowthSampleView> m_sample;
};

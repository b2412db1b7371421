#pragma once
// The introduction of a module that has nothing to show yet: a picture, a title,
// a text and actions, side by side or stacked when narrow.

#include "desktop/kit/base/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVariantAnimation;

struct ModuleIntroAction {
    QString label;
    std::function<void()> onTap;
};

class ModuleIntro : public QWidget {
    Q_OBJECT
public:
    ModuleIntro(const QString &picture, const QString &title, const QString &text,
                QList<ModuleIntroAction> actions = {}, QWidget *parent = nullptr);
    bool narrow() const { return m_narrow; }
    // The content box: at most 760 wide, centred.
    QRect contentRect() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    QWidget *m_content;
    QWidget *m_picture;
    QWidget *m_texts;
    QLabel *m_title;
    QLabel *m_text;
    QWidget *m_actions = nullptr;
    bool m_narrow = false;
    bool m_laidOut = false;
};

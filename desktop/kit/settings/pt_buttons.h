#pragma once
// The settings kit's two buttons: the boxed `PtButton` (primary ink or plain
// outline, with a busy spinner) and the bare `PtTextButton` for inline actions.

#include "desktop/kit/settings/pt_tokens.h"

class PtTextLine;
class Spinner;

struct PtButtonSettings {
    QString label;
    std::function<void()> onTap; // none: disabled
    bool primary = false;
    bool busy = false;
    int height = 44;
    int fontSize = 15;
};

class PtButton : public PtTapArea {
    Q_OBJECT
public:
    explicit PtButton(PtButtonSettings settings, QWidget *parent = nullptr);
    void setBusy(bool busy);
    void setHandler(std::function<void()> onTap);
    void setLabel(const QString &label);

    // Enabled: a handler and not busy. Only then it reacts to the pointer.
    bool isActive() const { return bool(m_s.onTap) && !m_s.busy; }
    bool busy() const { return m_s.busy; }
    QColor fillColor() const; // the fill it moves to
    QColor labelColor() const;
    bool showsSpinner() const;
    const PtButtonSettings &settings() const { return m_s; }
    QSize sizeHint() const override;

protected:
    void interactionChanged() override;
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();
    PtButtonSettings m_s;
    PtTextLine *m_label;
    Spinner *m_spinner;
    PtColorAnim m_fill;
};

struct PtTextButtonSettings {
    QString label;
    std::function<void()> onTap;
    bool danger = false;
    int fontSize = 12;
};

class PtTextButton : public PtTapArea {
    Q_OBJECT
public:
    explicit PtTextButton(PtTextButtonSettings settings, QWidget *parent = nullptr);
    QColor labelColor() const;
    QString label() const { return m_s.label; }

protected:
    void interactionChanged() override;

private:
    PtTextButtonSettings m_s;
    PtTextLine *m_label = nullptr;
};

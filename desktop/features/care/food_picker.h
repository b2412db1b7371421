#pragma once
// The tile picker of what a cat eats: every offered protein, the ticked custom
// foods, the recent custom foods unticked, and the add tile that opens a row to
// type a food by name. It keeps no choices: each tap goes to its owner, which
// redraws it. What must outlive a redraw (the row open or not, the typed text,
// the notice) is the owner's `FoodPickerState`.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class TextController;

struct FoodPickerState {
    bool open = false;
    QString message;
    TextController *input = nullptr; // owned by the picker's owner
    // The input takes the keyboard focus at the next build: the row has just opened, or
    // Enter added from it (the build after a tap elsewhere leaves the focus alone).
    bool focusInput = false;
};

struct FoodPickerSetup {
    QStringList proteins; // ticked codes
    QStringList custom;   // ticked custom foods, in the owner's order
    QStringList recent;   // recent custom foods, newest first
    std::function<void(const QString &code)> onProtein;
    std::function<void(const QString &name)> onCustom;
    qreal tileSize = 48;
    FoodPickerState *state = nullptr;
    std::function<void()> onStateChanged; // the owner redraws
};

class FoodPicker : public QWidget {
    Q_OBJECT
public:
    explicit FoodPicker(FoodPickerSetup setup, QWidget *parent = nullptr);

    // The adding steps for a typed name (Enter and "添加").
    static void add(const FoodPickerSetup &setup, const QString &typed);
    // The protein codes shown: offered, with ticked codes the offer lacks, in catalogue order.
    static QStringList shownCodes(const QStringList &offered, const QStringList &ticked);

private:
    FoodPickerSetup m_s;
};

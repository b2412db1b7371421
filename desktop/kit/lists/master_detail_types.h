#pragma once
// Small types shared by the record lists and the views that build their rows.
//
// `RowAction` is one button on a hovered row or in the batch bar; whoever builds
// it captures in `onTap` what it works on. `ListDensityScope` carries a list's
// density down to the rows painted inside it: attach one to a widget and every
// widget below finds it with `ListDensityScope::of`; `densityChanged` fires only
// when the density really changes.

#include "desktop/theme/list_density.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

struct RowAction {
    QString label; // batch bar button text; row button tooltip
    std::function<void()> onTap;
    QString icon; // glyph of the icon font
};

class ListDensityScope : public QObject {
    Q_OBJECT
public:
    // Attaches to `holder`; the holder owns the scope.
    explicit ListDensityScope(QWidget *holder, ListDensity density = ListDensity::standard);
    ~ListDensityScope() override;

    ListDensity density() const { return m_density; }
    void setDensity(ListDensity density);
    QWidget *holder() const;

    // The scope of the nearest holder at or above `context`, or nullptr.
    static ListDensityScope *find(const QWidget *context);
    // Its density; `standard` without a scope.
    static ListDensity of(const QWidget *context);

Q_SIGNALS:
    void densityChanged(ListDensity density);

private:
    ListDensity m_density;
};

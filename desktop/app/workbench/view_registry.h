#pragma once
// The program's table of screens: every view id with its header title, its
// rail module and whether the stage pads and scrolls it; the rail's 13 modules
// with their sub-tabs; and the five peek kinds of the side drawer.
//
// The shell does not know the views themselves: each feature registers the
// builders of the views it owns (`registerViewBuilder`, `registerPeekBuilder`)
// when it starts. Until it has, an entry builds a placeholder that shows the
// view's title.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

using ViewParams = QJsonObject;
// Makes a view for the stage; `context` becomes its parent.
using ViewBuilder = std::function<QWidget *(QWidget *context, const ViewParams &params)>;
// Makes a peek panel for a record id.
using PeekBuilder = std::function<QWidget *(QWidget *context, const QString &itemId)>;
using TitleFn = std::function<std::optional<QString>(const ViewParams &params)>;

struct ViewSpec {
    std::optional<QString> title;
    TitleFn titleFn;
    ViewBuilder builder;
    bool padded = false;
    QString module;

    // The computed title when there is one, else the fixed title, else empty.
    QString titleOf(const ViewParams &params) const;
    // The registered builder's view, or the title placeholder while the
    // feature that owns the view has not registered it.
    QWidget *build(QWidget *context, const ViewParams &params) const;
};

struct RailSection {
    QString viewId;
    QString label;
};

struct RailModule {
    QString id;
    QString railLabel;
    QString headerLabel;
    QString viewId; // what the rail opens
    QList<RailSection> sections;
};

// View id → spec. `viewIds` keeps the registry's order.
const QHash<QString, ViewSpec> &viewRegistry();
const QStringList &viewIds();
// The spec of an id, or nullptr for an unknown one.
const ViewSpec *findViewSpec(const QString &viewId);
// What the stage shows for an id: its spec, or that of "overview" when unknown.
const ViewSpec &stageSpecOf(const QString &viewId);
// Fails (false) for an id that is not in the table.
bool registerViewBuilder(const QString &viewId, ViewBuilder builder);

// Peek kind → panel builder; every kind is present, its builder empty until registered.
const QHash<QString, PeekBuilder> &peekRegistry();
const QStringList &peekKinds();
bool isPeekKind(const QString &viewId);
bool registerPeekBuilder(const QString &kind, PeekBuilder builder);
// The registered panel, or a placeholder for a kind whose feature is not there yet.
// nullptr for an id that is not a peek kind.
QWidget *buildPeekPanel(const QString &kind, QWidget *context, const QString &itemId);

const QList<RailModule> &railModules();
const RailModule *findRailModule(const QString &moduleId);
// The module of a view id; "home" for an unknown id.
QString moduleOf(const QString &viewId);
// The sub-tab lit while the view is shown; the view itself when it has no other.
QString activeSection(const QString &viewId);

// A plain placeholder: the title over an empty area.
QWidget *makeViewPlaceholder(const QString &title, QWidget *parent);

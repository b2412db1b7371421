#pragma once
// The cards that areas lend the assistant's chat for their tools' results. An
// area registers a builder per tool name when it registers itself (the treatment
// area for "create_treatment" and "read_treatment_prescription"); the chat's
// tool turn asks `cardFor` with the finished turn's result. A tool with a
// builder gets that builder's card or, when the builder makes none of a
// result, nothing at all; the chat shows its own card only for the others.

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <functional>

class QWidget;
class ToolTurn;

struct AgentCards {
    // The card for a result, or nullptr for a result it cannot show.
    using Builder = std::function<QWidget *(const QString &tool, const QJsonValue &result)>;

    static void add(const QString &tool, Builder builder);
    // Whether an area shows this tool's results itself.
    static bool handles(const QString &tool);
    // The area's card, or nullptr (also for a tool no area handles).
    static QWidget *cardFor(const QString &tool, const QJsonValue &result);
    // The card of a finished tool turn, from the result it kept; nullptr without one.
    static QWidget *cardFor(const ToolTurn &turn);
    // Every builder by tool name (a test keeps and puts back what it found).
    static QHash<QString, Builder> all();
    static void resetForTests();
};

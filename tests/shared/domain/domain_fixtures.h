#pragma once
// Helpers of the domain tests: JSON literals and the console lines a reader prints.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace domain_test {

// JSON written with single quotes for double quotes, and a backtick for a quote
// escaped inside a string ("{'photos': '[`a.jpg`]'}"): the test sources stay
// free of raw strings, which moc cannot read.
inline QByteArray jsonOf(const char *text)
{
    QByteArray out(text);
    out.replace('`', "\\\"").replace('\'', '"');
    return out;
}

inline QString jsonText(const char *text)
{
    return QString::fromUtf8(jsonOf(text));
}

// Any JSON literal, scalars included ("12", "'x'", "null").
inline QJsonValue jv(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + jsonOf(text) + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
        qFatal("bad JSON literal in a test: %s", text);
    return doc.array().at(0);
}

inline QJsonObject jo(const char *text)
{
    return jv(text).toObject();
}

// A JSON object written as it stands, double quotes and all.
inline QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Collects the debug-console lines printed while it lives (and keeps them off the log).
class ConsoleLines {
public:
    ConsoleLines() : m_previous(qInstallMessageHandler(&ConsoleLines::handler)) { current() = this; }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    ConsoleLines(const ConsoleLines &) = delete;
    ConsoleLines &operator=(const ConsoleLines &) = delete;

    const QStringList &lines() const { return m_lines; }
    // Lines that begin with `prefix`.
    QStringList starting(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : m_lines) {
            if (l.startsWith(prefix))
                out << l;
        }
        return out;
    }
    void clear() { m_lines.clear(); }

private:
    static ConsoleLines *&current()
    {
        static ConsoleLines *c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        ConsoleLines *c = current();
        if (c && type == QtDebugMsg)
            c->m_lines << msg;
        else if (c && c->m_previous)
            c->m_previous(type, context, msg);
    }

    QtMessageHandler m_previous;
    QStringList m_lines;
};

} // namespace domain_test

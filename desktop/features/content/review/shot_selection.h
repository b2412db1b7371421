#pragma once
// The selected shot of a review desk, shared by the timeline and its host.

#include <QObject>
#include <optional>

class ShotSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<qint64> value() const { return m_value; }
    void set(std::optional<qint64> no)
    {
        if (m_value == no)
            return;
        m_value = no;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    std::optional<qint64> m_value;
};

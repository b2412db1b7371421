#pragma once
// A Qt signal declared with a QPrivateSignal tag (QTimer::timeout, QProcess::stateChanged,
// QProcess::started…) cannot be awaited with qCoro(obj, &Class::signal): Qt hands its null
// tag to the awaiter's reference parameter, which is undefined behaviour (the sanitizer
// build stops on it). Connect such a signal to a relay and await the relay's own signal:
//
//   SignalRelay changed;
//   QObject::connect(process, &QProcess::stateChanged, &changed, &SignalRelay::fired);
//   auto wait = qCoro(&changed, &SignalRelay::fired, timeout);
//   co_await std::move(wait);

#include <QObject>

class SignalRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void fired();
};

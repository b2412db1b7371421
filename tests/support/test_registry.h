#pragma once
// Test classes register themselves so that one executable per area runs them all.
//
//   class TestFoo : public QObject { Q_OBJECT private Q_SLOTS: void bar(); };
//   MEWSTEAD_TEST(TestFoo)
//   #include "test_foo.moc"
//
// Run a single class with `<exe> -class TestFoo [qtest args...]`.

#include <QObject>
#include <functional>
#include <memory>

namespace mewstead::test {

using Factory = std::function<std::unique_ptr<QObject>()>;
bool registerTest(const char *name, Factory factory);
int runRegistered(int argc, char **argv);

} // namespace mewstead::test

#define MEWSTEAD_TEST(Class)                                                                      \
    static const bool mewsteadRegistered_##Class =                                                \
        ::mewstead::test::registerTest(#Class, [] { return std::make_unique<Class>(); });

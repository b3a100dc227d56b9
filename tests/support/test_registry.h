#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

namespace tessaro::test {

// Test classes of one executable register themselves here; the shared main() runs
// them all, so a folder of tests builds into one executable.
using TestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<std::pair<const char *, TestFactory>> &registeredTests();

struct TestRegistration
{
    TestRegistration(const char *name, TestFactory factory);
};

} // namespace tessaro::test

// Put after the test class, in its .cpp file, in place of QTEST_MAIN.
#define TESSARO_TEST(Class)                                                                                  \
    static const ::tessaro::test::TestRegistration registration_##Class(                                     \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });

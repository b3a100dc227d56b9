/*
 * Collects test factories into one list, in the order their static TestRegistration objects are
 * constructed.
 */
#include "support/test_registry.h"

namespace tessaro::test {

std::vector<std::pair<const char *, TestFactory>> &registeredTests()
{
    // A function-local static is built on first use, so other files' static registrations never
    // find it unconstructed.
    static std::vector<std::pair<const char *, TestFactory>> tests;
    return tests;
}

TestRegistration::TestRegistration(const char *name, TestFactory factory)
{
    registeredTests().emplace_back(name, std::move(factory));
}

} // namespace tessaro::test

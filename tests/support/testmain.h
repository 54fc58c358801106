// One runner executable per test folder holds many QtTest suites; each suite file registers itself with one of
// these instead of QTEST_MAIN and runs alone in its own process (`runner tst_palette [QtTest arguments]`).
#pragma once

#include <QtTest/QTest>

namespace corvane::test {

// The application object a suite runs under, as QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN make it.
enum class SuiteApp { Widgets, Core, None, Own };

struct Suite {
    const char* file;
    SuiteApp app;
    void (*initMain)();
    // With SuiteApp::Own this is the suite's whole main; otherwise it runs the suite under the application object.
    int (*run)(int argc, char** argv);
};

bool registerSuite(const Suite& suite);

template <typename T>
int execSuite(int argc, char** argv, const char* file)
{
    T suite;
    QTest::setMainSourcePath(file);
    return QTest::qExec(&suite, argc, argv);
}

} // namespace corvane::test

#define CORVANE_TEST_SUITE_(TestObject, app)                                                                         \
    namespace {                                                                                                      \
    const bool registered##TestObject = corvane::test::registerSuite(                                                \
        {__FILE__, app, &QTest::Internal::callInitMain<TestObject>,                                                  \
         [](int argc, char** argv) { return corvane::test::execSuite<TestObject>(argc, argv, __FILE__); }});       \
    }

#define CORVANE_TEST_MAIN(TestObject) CORVANE_TEST_SUITE_(TestObject, corvane::test::SuiteApp::Widgets)
#define CORVANE_TEST_GUILESS_MAIN(TestObject) CORVANE_TEST_SUITE_(TestObject, corvane::test::SuiteApp::Core)
#define CORVANE_TEST_APPLESS_MAIN(TestObject) CORVANE_TEST_SUITE_(TestObject, corvane::test::SuiteApp::None)
// A suite with a main of its own (`int name(int argc, char** argv)`), e.g. one that starts itself as a child
// process: the child is started with the runner's path and finds its suite again through the environment.
#define CORVANE_TEST_OWN_MAIN(function)                                                                              \
    namespace {                                                                                                      \
    const bool registered##function =                                                                                \
        corvane::test::registerSuite({__FILE__, corvane::test::SuiteApp::Own, nullptr, &function});                  \
    }

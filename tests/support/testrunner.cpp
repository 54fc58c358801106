// The main of every test runner: finds the named suite among those linked in, makes its application object and
// runs it with the remaining arguments.
#include "testmain.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <vector>

namespace corvane::test {
namespace {

// Started again without arguments (a suite's child process), the runner finds its suite here.
constexpr char suiteVariable[] = "CORVANE_TEST_SUITE";

// Suites register from initializers of namespace-scope constants in other source files, whose
// order is unspecified; a function-local static is built on first use, so the list exists for
// whichever comes first.
std::vector<Suite>& suites()
{
    static std::vector<Suite> all;
    return all;
}

QByteArray suiteName(const Suite& suite)
{
    // Drops the folder and last suffix: `dir/tst_palette.cpp` gives `tst_palette`.
    return QFileInfo(QString::fromLocal8Bit(suite.file)).completeBaseName().toLocal8Bit();
}

const Suite* findSuite(const QByteArray& name)
{
    for (const Suite& suite : suites())
        if (suiteName(suite) == name)
            return &suite;
    return nullptr;
}

template <typename App>
int runUnder(const Suite& suite, int argc, char** argv)
{
    // Qt keeps a reference to `argc` and removes the options it handles, so the suite sees only
    // what is left.
    App app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return suite.run(argc, argv);
}

int listSuites(FILE* to)
{
    for (const Suite& suite : suites())
        std::fprintf(to, "%s\n", suiteName(suite).constData());
    return to == stdout ? 0 : 2;
}

} // namespace

bool registerSuite(const Suite& suite)
{
    suites().push_back(suite);
    return true;
}

} // namespace corvane::test

int main(int argc, char** argv)
{
    using namespace corvane::test;
    std::vector<char*> args(argv, argv + argc);
    QByteArray name = qgetenv(suiteVariable);
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0)
        return listSuites(stdout);
    // A name on the command line beats the environment; a leading dash leaves the argument to
    // QtTest.
    if (argc > 1 && argv[1][0] != '-') {
        name = argv[1];
        // QtTest would take the suite name for a test function: `runner tst_palette -v2` becomes
        // `runner -v2`.
        args.erase(args.begin() + 1);
    }
    const Suite* suite = findSuite(name);
    if (!suite) {
        std::fprintf(stderr, "usage: %s SUITE [QtTest arguments]; the suites here:\n", argv[0]);
        return listSuites(stderr);
    }
    qputenv(suiteVariable, name);
    int count = int(args.size());
    // Added after counting, so `count` excludes the terminator, and before `data()`, since growing
    // may move the array.
    args.push_back(nullptr);
    char** rest = args.data();
    switch (suite->app) {
    case SuiteApp::Own:
        // `initMain` is null for these suites.
        return suite->run(count, rest);
    case SuiteApp::Widgets:
        suite->initMain();
        return runUnder<QApplication>(*suite, count, rest);
    case SuiteApp::Core:
        suite->initMain();
        return runUnder<QCoreApplication>(*suite, count, rest);
    case SuiteApp::None:
        suite->initMain();
        return suite->run(count, rest);
    }
    return 2;
}

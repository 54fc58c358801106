#include "handover.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include "windows/winprocess.h"

#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace corvane {

namespace {
constexpr int kCouldNotTell = 2;

// Options of the window program that take a value: what follows them is no command.
bool takesValue(const char* arg)
{
    return std::strcmp(arg, "--snapshot") == 0 || std::strcmp(arg, "--metrics-listen") == 0;
}

#ifdef _WIN32
std::wstring quoted(const std::wstring& argument)
{
    const std::u16string q = win::quoteArgument(std::u16string(argument.begin(), argument.end()));
    return std::wstring(q.begin(), q.end());
}
#endif
} // namespace

bool wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
        if (argv[i][0] == '-') {
            if (takesValue(argv[i]))
                ++i;
            continue;
        }
        return std::strcmp(argv[i], "status") == 0;
    }
    return false;
}

int handOverToHeadless(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0 || n >= path.size()) {
        std::fprintf(stderr, "corvane: cannot find its own folder\n");
        return kCouldNotTell;
    }
    path.resize(n);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"corvane-headless.exe";
    int wargc = 0;
    LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    std::vector<std::wstring> args{quoted(path)};
    for (int i = 1; i < wargc; ++i)
        args.push_back(quoted(wargv[i]));
    LocalFree(wargv);
    std::vector<const wchar_t*> raw;
    for (const auto& a : args)
        raw.push_back(a.c_str());
    raw.push_back(nullptr);
    const intptr_t code = _wspawnv(_P_WAIT, path.c_str(), raw.data());
    if (code == -1) {
        std::fprintf(stderr, "corvane: cannot start corvane-headless: %s\n", std::strerror(errno));
        return kCouldNotTell;
    }
    return int(code);
#else
    std::vector<char> self(4096);
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) {
        std::fprintf(stderr, "corvane: cannot find its own folder: %s\n", std::strerror(errno));
        return kCouldNotTell;
    }
    std::string path(self.data(), size_t(n));
    path = path.substr(0, path.find_last_of('/') + 1) + "corvane-headless";
    std::vector<char*> args{path.data()};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    std::fprintf(stderr, "corvane: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return kCouldNotTell;
#endif
}

} // namespace corvane

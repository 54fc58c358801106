// The Windows-only host pieces against the real Win32 API, cross-compiled with mingw-w64 and run under Wine
// (scripts/test-windows-vault): the Credential Manager binding, the per-user Run key, and starting a program
// detached with arguments quoted the way Windows reads them back. Plain C++: no Qt for Windows is needed.
#include "host/platform/windows/wincredstore.h"
#include "host/platform/windows/winprocess.h"
#include "host/platform/windows/winrunkey.h"

#include <windows.h>
#include <shellapi.h>
#include <wincred.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::wincred;

namespace {
// The totals that check() keeps and wmain() turns into the exit code.
int passed = 0;
int failed = 0;

// Counts a failure and carries on, so one run reports all the results. Code that depends on a
// failed check has to guard itself.
void check(bool ok, const char* what)
{
    if (ok) {
        ++passed;
        std::printf("PASS   : %s\n", what);
    } else {
        ++failed;
        std::printf("FAIL!  : %s\n", what);
    }
}

// Works because wchar_t has 16 bits on Windows, like char16_t. The pointer belongs to the string
// and is good only while that lives and stays unchanged.
LPCWSTR w(const std::u16string& s)
{
    return reinterpret_cast<LPCWSTR>(s.c_str());
}

// The call fails when no entry matches, which counts as none; other errors also give 0. CredFree
// releases the whole list in one go.
int entriesNamed(const std::u16string& target)
{
    DWORD count = 0;
    PCREDENTIALW* list = nullptr;
    if (!CredEnumerateW(w(target), 0, &count, &list))
        return 0;
    CredFree(list);
    return int(count);
}

// The steps build on each other: the reads and the overwrite rely on the clean start, and the last
// lines remove what is still stored, so the next run finds nothing.
void credentialManager()
{
    SystemCredentialApi api;
    CredentialStore store(api);
    const std::u16string service = u"Corvane";

    // Clean start: whatever an earlier run left is removed first.
    for (const char16_t* user : {u"vercel", u"github", u"render", u"koyeb"})
        store.remove(service, user);

    check(store.read(service, u"vercel").error == "No matching entry found in secure storage",
          "read on a clean profile: not found (1168)");
    check(store.remove(service, u"vercel").error == "No matching entry found in secure storage",
          "delete on a clean profile: not found");

    // Mixes letters of one UTF-16 unit with a key sign that takes two, so a conversion that
    // handles only single units would show.
    const std::u16string nonAscii = u"tøken-ñ-日本-🔑-\u00e9";
    check(store.write(service, u"vercel", nonAscii).ok, "write a non-ASCII token");
    check(store.read(service, u"vercel").secret == nonAscii, "read it back unchanged (UTF-16, surrogate pair)");

    // Reads the entry through the system call itself. A mistake made the same way in writing and
    // reading would cancel out if only the store were used.
    PCREDENTIALW raw = nullptr;
    const bool found = CredReadW(L"vercel.Corvane", CRED_TYPE_GENERIC, 0, &raw);
    check(found, "stored as the generic credential vercel.Corvane");
    if (found) {
        check(std::u16string(reinterpret_cast<const char16_t*>(raw->UserName)) == u"vercel", "its user name is vercel");
        check(raw->Persist == CRED_PERSIST_ENTERPRISE, "it roams with the profile");
        // The token has 15 UTF-16 units, so the blob must be 30 bytes; a terminating zero would
        // make it 32.
        check(raw->CredentialBlobSize == nonAscii.size() * 2, "the secret is UTF-16LE without a terminator");
        CredFree(raw);
    }

    check(store.write(service, u"github", u"one").ok && store.write(service, u"github", u"two").ok, "write twice");
    check(store.read(service, u"github").secret == u"two", "the second write wins");
    check(entriesNamed(u"github.Corvane") == 1, "one entry per provider after an overwrite");

    // The largest token allowed: 1280 units of two bytes are 2560 bytes. The one below has 1281
    // units, which is 2562 bytes.
    const std::u16string limit(1280, u'x');
    check(store.write(service, u"render", limit).ok, "a 1280-unit token is stored");
    check(store.read(service, u"render").secret == limit, "and read back whole");
    const Outcome tooLong = store.write(service, u"koyeb", std::u16string(1281, u'y'));
    check(!tooLong.ok && tooLong.error == "Attribute 'password' is longer than platform limit of 2560 chars",
          "a 1281-unit token is refused with the limit text");
    check(store.read(service, u"koyeb").error == "No matching entry found in secure storage",
          "and nothing was stored");
    check(store.write(service, u"render", limit).ok && store.read(service, u"render").secret == limit,
          "the refusal left the other entry alone");

    check(store.remove(service, u"vercel").ok, "delete");
    check(store.read(service, u"vercel").error == "No matching entry found in secure storage", "gone after delete");
    check(store.remove(service, u"vercel").error == "No matching entry found in secure storage", "a second delete: not found");
    // Only these two are left: vercel was deleted above and the koyeb write was refused.
    store.remove(service, u"github");
    store.remove(service, u"render");
}

void runKey()
{
    const std::u16string name = u"CorvaneWineTest";
    // Clears what a broken-off run may have left. The result is ignored because a missing value is
    // the usual case.
    win::runKeyRemove(name);
    std::u16string command;
    // The functions return Windows error codes, so 0 means success in the checks below.
    check(win::runKeyRead(name, command) == ERROR_FILE_NOT_FOUND, "Run key value absent at first");
    const std::u16string line = win::commandLine(u"C:\\Program Files\\Corvane\\corvane.exe", {u"--hidden"});
    check(win::runKeyWrite(name, line) == 0, "Run key value written");
    check(win::runKeyRead(name, command) == 0 && command == line, "Run key value read back");
    // The path contains a space and would be split there without the quotes; --hidden needs none.
    check(command == u"\"C:\\Program Files\\Corvane\\corvane.exe\" --hidden", "the program path is quoted");
    check(win::runKeyRemove(name) == 0, "Run key value removed");
    check(win::runKeyRead(name, command) == ERROR_FILE_NOT_FOUND, "and absent again");
}

// Builds a command line and has Windows split it again; the result must equal the input. The hard
// cases are the empty argument, which vanishes unless quoted, and backslashes before a quote or at
// the end, which Windows reads differently from others.
void quoting()
{
    const std::vector<std::u16string> args = {u"plain", u"with space", u"", u"quote\"inside", u"trailing\\",
                                              u"dir\\\\", u"back\\\"slash", u"tab\there", u"ünï"};
    const std::u16string line = win::commandLine(u"C:\\p.exe", args);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(w(line), &argc);
    // argv[0] is the program, so nine arguments must give a count of ten. The loop runs only if
    // this holds, which keeps it from reading a null or shorter array.
    bool same = argv && argc == int(args.size()) + 1;
    for (std::size_t i = 0; same && i < args.size(); ++i)
        same = std::u16string(reinterpret_cast<const char16_t*>(argv[i + 1])) == args[i];
    LocalFree(argv);
    check(same, "arguments survive CommandLineToArgvW");
}

// Starts this same program again with --write-marker; wmain() then creates the file, and its
// appearance proves that the argument arrived intact.
void detachedStart(const std::u16string& self)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::u16string marker = reinterpret_cast<const char16_t*>(temp) + std::u16string(u"corvane marker ü.txt");
    // A marker left by an earlier run would make the test pass without the program having started.
    DeleteFileW(w(marker));
    check(win::startDetached(self, {u"--write-marker", marker}) == 0, "a program starts detached");
    bool appeared = false;
    // A detached start does not wait for the program, so the file is looked for up to 100 times,
    // 50 ms apart, about five seconds in all.
    for (int i = 0; i < 100 && !appeared; ++i) {
        appeared = GetFileAttributesW(w(marker)) != INVALID_FILE_ATTRIBUTES;
        if (!appeared)
            Sleep(50);
    }
    check(appeared, "it ran with its argument (a path with a space and a non-ASCII letter)");
    DeleteFileW(w(marker));
    // Both the folder and the file are missing, so either of the two error codes is accepted.
    check(win::startDetached(u"C:\\no\\such\\installer.exe", {}) == ERROR_FILE_NOT_FOUND ||
              win::startDetached(u"C:\\no\\such\\installer.exe", {}) == ERROR_PATH_NOT_FOUND,
          "a missing installer is a Windows error, not a crash");
}
} // namespace

// The wide entry point receives its arguments as UTF-16; the narrow one would pass them through
// the code page, which may lack some letters of the marker's path.
int wmain(int argc, wchar_t** argv)
{
    // Must come before the tests, or the started copy would run them too and start yet another
    // copy. Three arguments are the program, the switch and the path.
    if (argc == 3 && std::wstring(argv[1]) == L"--write-marker") {
        // The file stays empty because its existence is the whole signal.
        HANDLE f = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return 1;
        CloseHandle(f);
        return 0;
    }
    credentialManager();
    runKey();
    quoting();
    detachedStart(reinterpret_cast<const char16_t*>(argv[0]));
    std::printf("%d passed, %d failed\n", passed, failed);
    // A non-zero exit code tells the calling script that at least one check failed.
    return failed == 0 ? 0 : 1;
}

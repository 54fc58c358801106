/*
 * Builds command lines that Windows programs split back into the original arguments, and starts a
 * program with such a line. CreateProcessW takes one string instead of a list, so startDetached()
 * goes through commandLine(), which quotes the program and each argument by the same rule.
 */
#include "winprocess.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvane::win {

std::u16string quoteArgument(const std::u16string& argument)
{
    if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string::npos)
        return argument;
    std::u16string out = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each must be doubled, and the quote escaped.
        out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, u'\\'); // before the closing quote
    out.push_back(u'"');
    return out;
}

std::u16string commandLine(const std::u16string& program, const std::vector<std::u16string>& arguments)
{
    std::u16string line = quoteArgument(program);
    for (const auto& a : arguments) {
        line += u' ';
        line += quoteArgument(a);
    }
    return line;
}

#ifdef _WIN32
std::uint32_t startDetached(const std::u16string& program, const std::vector<std::u16string>& arguments)
{
    // CreateProcessW may write to the command line, so it gets a local, writable string.
    std::u16string line = commandLine(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(reinterpret_cast<LPCWSTR>(program.c_str()), reinterpret_cast<LPWSTR>(line.data()), nullptr,
                        nullptr, FALSE, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info))
        return GetLastError();
    // Closing the handles does not end the started program; it only gives up this process's
    // references to it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}
#endif

} // namespace corvane::win

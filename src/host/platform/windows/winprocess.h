// Starting a program that outlives this process, and Windows command-line quoting, in plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::win {

// One argument quoted so that CommandLineToArgvW (and the C runtime) read it back unchanged.
std::u16string quoteArgument(const std::u16string& argument);
std::u16string commandLine(const std::u16string& program, const std::vector<std::u16string>& arguments);

#ifdef _WIN32
// Starts `program` detached from this process (no console, no handles inherited); 0 or the Windows error code.
std::uint32_t startDetached(const std::u16string& program, const std::vector<std::u16string>& arguments);
#endif

} // namespace corvane::win

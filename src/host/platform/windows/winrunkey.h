// The per-user Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run): programs started at login.
// Plain Win32, compiled only on Windows.
#pragma once

#ifdef _WIN32
#include <cstdint>
#include <string>

namespace corvane::win {

// Each returns 0 or the Windows error code (2, ERROR_FILE_NOT_FOUND, when the value is absent).
std::uint32_t runKeyRead(const std::u16string& name, std::u16string& command);
std::uint32_t runKeyWrite(const std::u16string& name, const std::u16string& command);
std::uint32_t runKeyRemove(const std::u16string& name);

} // namespace corvane::win
#endif

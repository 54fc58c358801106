/*
 * Reads, writes and deletes one string value under the current user's Run key. The registry
 * functions return their status directly, so it is handed on without GetLastError().
 */
#include "winrunkey.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

namespace corvane::win {

namespace {
const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

LPCWSTR wide(const std::u16string& s)
{
    return reinterpret_cast<LPCWSTR>(s.c_str());
}
} // namespace

std::uint32_t runKeyRead(const std::u16string& name, std::u16string& command)
{
    DWORD bytes = 0;
    // Without a buffer the call only reports the size in bytes. A value that is not a plain string
    // is refused here.
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, wide(name), RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    // A size of 10 bytes gives 5 + 1 = 6 units, all zero at first. `bytes` still holds the first
    // size, so a value that has grown since then yields an error, not an overrun.
    std::vector<char16_t> buffer(bytes / sizeof(char16_t) + 1);
    status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, wide(name), RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    command.assign(buffer.data());
    return 0;
}

std::uint32_t runKeyWrite(const std::u16string& name, const std::u16string& command)
{
    HKEY key = nullptr;
    // Opens the key, or creates it if it is absent.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    // The size is in bytes and includes the terminator: 4 units give (4 + 1) * 2 = 10.
    status = RegSetValueExW(key, wide(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status;
}

std::uint32_t runKeyRemove(const std::u16string& name)
{
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegDeleteValueW(key, wide(name));
    RegCloseKey(key);
    return status;
}

} // namespace corvane::win
#endif

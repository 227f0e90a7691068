/*
 * Carries the file seam onto Win32: paths arrive as GBK and are widened for each call, and names
 * read back are narrowed again. Writes create or truncate without sharing, reads share only
 * reading, and file handles are held in UniqueHandle. Streamed writes refill one heap piece from
 * the caller's filler, temporary names are tried until CREATE_NEW succeeds, and folders can get
 * the access list Program Files carries.
 */
#include "platform/win32/win32_files.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <memory>

#include "text/win32/wide_text.h"
#include "base/fallible_bytes.h"
#include "base/win32/unique_handle.h"

namespace zsetup {

std::optional<std::uint32_t> Win32Files::Attributes(const std::string& path) {
    const DWORD a = GetFileAttributesW(GbkToWide(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return a;
}

bool Win32Files::MakeDirectory(const std::string& path) {
    return CreateDirectoryW(GbkToWide(path).c_str(), nullptr) != 0;
}

std::uint32_t Win32Files::SetCurrentDir(const std::string& path) {
    // Zero on success, otherwise the Windows error code, for the caller to report.
    return SetCurrentDirectoryW(GbkToWide(path).c_str()) ? 0 : GetLastError();
}

std::string Win32Files::CurrentDir() {
    // The first call gives the length including the terminator; the second returns the length
    // without it, so the resize drops the trailing NUL.
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    WideString w(n, L'\0');
    w.resize(GetCurrentDirectoryW(n, w.data()));
    return WideToGbk(w);
}

namespace {

UniqueHandle OpenForReading(const std::string& path) {
    // Others may read while this is open, but a file another handle holds for writing fails to
    // open.
    return AdoptFileHandle(CreateFileW(GbkToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

UniqueHandle CreateForWriting(const std::string& path) {
    // CREATE_ALWAYS truncates an existing file; share mode 0 keeps everyone else out while the
    // handle is open.
    return AdoptFileHandle(
        CreateFileW(GbkToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(HANDLE file, const std::uint8_t* bytes, std::size_t size) {
    DWORD written = 0;
    // An empty write succeeds without a call; a short write counts as failure.
    return size == 0 || (WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size);
}

// One piece of a streamed write: large enough that the disk, not the calls, sets the pace.
constexpr std::size_t kWritePiece = 1 << 20;

}  // namespace

bool Win32Files::WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const UniqueHandle file = CreateForWriting(path);
    return file && WriteAll(file.get(), bytes.data(), bytes.size());
}

bool Win32Files::WriteFileFrom(const std::string& path, const Filler& fill) {
    const UniqueHandle file = CreateForWriting(path);
    if (!file) return false;
    // A piece that cannot be allocated ends the write with false.
    const FallibleBytes piece = TryAllocateBytes(kWritePiece);
    if (!piece) return false;
    for (;;) {
        // The filler returns the bytes it placed, zero at the end, or nothing on failure; a
        // failure leaves the file holding what was written so far.
        const std::optional<std::size_t> got = fill(piece.get(), kWritePiece);
        if (!got) return false;
        if (*got == 0) return true;
        if (!WriteAll(file.get(), piece.get(), *got)) return false;
    }
}

std::optional<std::vector<std::uint8_t>> Win32Files::ReadWholeFile(const std::string& path) {
    const UniqueHandle file = OpenForReading(path);
    LARGE_INTEGER size;
    // Files of 4 GiB or more are refused, since the read takes a single DWORD count.
    if (!file || !GetFileSizeEx(file.get(), &size) || size.HighPart != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(size.LowPart);
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart))
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> Win32Files::FileSize(const std::string& path) {
    const UniqueHandle file = OpenForReading(path);
    LARGE_INTEGER size;
    if (!file || !GetFileSizeEx(file.get(), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool Win32Files::RemoveFile(const std::string& path) { return DeleteFileW(GbkToWide(path).c_str()) != 0; }

bool Win32Files::MoveReplacing(const std::string& from, const std::string& to) {
    // WRITE_THROUGH makes the call return only once the move is on the disk, so a replacement is
    // not lost to a crash right after.
    return MoveFileExW(GbkToWide(from).c_str(), GbkToWide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Win32Files::FlushToDisk(const std::string& path) {
    // Opened for writing, which FlushFileBuffers needs, while sharing all access, so handles
    // others hold with sharing do not block it.
    const UniqueHandle file = AdoptFileHandle(CreateFileW(GbkToWide(path).c_str(), GENERIC_WRITE,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.get());
}

// Numbered from the clock and the process, so two runs seldom try the same
// names; CREATE_NEW makes sure no file is taken over.
std::optional<std::string> Win32Files::MakeTempFile(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
    // The tick count is mixed with the process id shifted up, so two processes starting in the
    // same tick are likely to try different names.
    DWORD number = GetTickCount() ^ (GetCurrentProcessId() << 16);
    // After a collision a linear congruential step gives the next number; after 1000 collisions
    // the search gives up.
    for (int tries = 0; tries < 1000; ++tries, number = number * 1103515245u + 12345u) {
        const std::string path = base + TempFileName(number);
        const UniqueHandle file = AdoptFileHandle(CreateFileW(GbkToWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return path;
        // Any error other than an existing name, such as a missing folder or denied access, ends
        // the search at once.
        if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

bool Win32Files::RemoveFolder(const std::string& path) { return RemoveDirectoryW(GbkToWide(path).c_str()) != 0; }

std::vector<std::string> Win32Files::FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(GbkToWide(folder + "\\*").c_str(), &found);
    // A folder that cannot be listed or is missing gives an empty list, the same as an empty
    // folder; the dot entries are skipped.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const WideString name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(WideToGbk(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool Win32Files::CopyFileTo(const std::string& from, const std::string& to) {
    // TRUE means fail if exists: the copy never overwrites a file already at to.
    return CopyFileW(GbkToWide(from).c_str(), GbkToWide(to).c_str(), TRUE) != 0;
}

bool Win32Files::RemoveAtRestart(const std::string& path) {
    return MoveFileExW(GbkToWide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

// The seam speaks GBK, and a temporary folder under a user name GBK lacks
// (Korean, Thai) has no GBK form: its short name, ASCII where the volume keeps
// short names, stands in, and failing that the system's own Temp folder.
std::string Win32Files::TempFolder() {
    wchar_t path[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, path);
    // A result above MAX_PATH is the buffer size that would be needed, so it is taken as no path
    // at all.
    WideString folder(path, n <= MAX_PATH ? n : 0);
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    if (auto gbk = FromWideExact(folder, kCodePageGbk)) return *gbk;
    wchar_t short_path[MAX_PATH + 1];
    const DWORD m = GetShortPathNameW(folder.c_str(), short_path, MAX_PATH + 1);
    if (m > 0 && m <= MAX_PATH)
        if (auto gbk = FromWideExact(WideString(short_path, m), kCodePageGbk)) return *gbk;
    wchar_t windows[MAX_PATH + 1];
    const UINT w = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    // Failing both, the Windows folder's Temp is used, e.g. "C:\Windows" gives "C:\Windows\Temp".
    return WideToGbk(WideString(windows, w <= MAX_PATH ? w : 0)) + "\\Temp";
}

bool Win32Files::ProtectFolder(const std::string& path) {
    // What Program Files grants, each entry inherited by what lies below.
    const struct {
        WELL_KNOWN_SID_TYPE who;
        DWORD access;
    } grants[] = {{WinLocalSystemSid, FILE_ALL_ACCESS},
                  {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
                  {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
    BYTE sids[3][SECURITY_MAX_SID_SIZE];
    // Room for the header and three allowed entries, each sized for the largest possible SID, so
    // the fixed buffer fits any three.
    constexpr DWORD kAclSize = sizeof(ACL) + 3 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE);
    alignas(DWORD) BYTE acl_bytes[kAclSize];
    const auto acl = reinterpret_cast<PACL>(acl_bytes);
    if (!InitializeAcl(acl, kAclSize, ACL_REVISION)) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        DWORD size = SECURITY_MAX_SID_SIZE;
        // Each SID enters the list as an entry inherited by files and subfolders; any failure
        // returns false before the folder is touched.
        if (!CreateWellKnownSid(grants[i].who, nullptr, sids[i], &size) ||
            !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, grants[i].access,
                                   sids[i]))
            return false;
    }
    WideString name = GbkToWide(path);
    // PROTECTED blocks entries inherited from the parent folder, so only these three apply.
    constexpr SECURITY_INFORMATION kList = DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
    // The first attempt also makes Administrators (sids[1]) the owner.
    if (SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, kList | OWNER_SECURITY_INFORMATION, sids[1], nullptr, acl,
                              nullptr) == ERROR_SUCCESS)
        return true;
    // Taking ownership needs a privilege the process may lack; the list is what protects.
    return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, kList, nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
}

}  // namespace zsetup

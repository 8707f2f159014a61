#include "platform/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

// Qt reads a file's access list for its permissions while this is above zero.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace brx {

#ifdef Q_OS_WIN
namespace {

// The user the program runs as, or an empty buffer.
std::vector<char> currentUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> user(size);
    const bool ok = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    return ok ? user : std::vector<char>();
}

// Whether the volume the file is on keeps access lists at all (a FAT stick
// does not: a file there is as private as the stick).
bool keepsAccessLists(const std::wstring &path)
{
    wchar_t volume[MAX_PATH];
    DWORD flags = 0;
    if (!GetVolumePathNameW(path.c_str(), volume, MAX_PATH)
        || !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return true;
    return (flags & FILE_PERSISTENT_ACLS) != 0;
}

} // namespace

bool restrictToOwner(const QString &file)
{
    std::wstring path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toStdWString();
    if (!QFileInfo::exists(file))
        return false;
    if (!keepsAccessLists(path))
        return true;
    std::vector<char> user = currentUser();
    if (user.empty())
        return false;
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid);
    PACL list = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &list) != ERROR_SUCCESS)
        return false;
    // Protected: the folder's entries (other users, administrators) are not inherited.
    const DWORD result = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, list, nullptr);
    LocalFree(list);
    return result == ERROR_SUCCESS;
}

QFileDevice::Permissions grantedPermissions(const QString &file)
{
    ++qt_ntfs_permission_lookup;
    const QFileDevice::Permissions p = QFile::permissions(file);
    --qt_ntfs_permission_lookup;
    return p;
}
#else
bool restrictToOwner(const QString &file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QFileDevice::Permissions grantedPermissions(const QString &file) { return QFile::permissions(file); }
#endif

} // namespace brx

// paths: the file-system edge. Paths are GBK CStrings in the system; the file system takes UTF-8.
// File names are matched exactly first, then case-insensitively in their folder.
#pragma once
#include <cstdio>
#include "base/CString.h"

std::string NativePath(const CString& path);
// The existing file that `path` names, exactly or in other letter case; empty when none.
CString ResolvePathNoCase(const CString& path);
bool FileExists(const CString& path);
FILE* OpenFileGbk(const CString& path, const char* mode);
// Creates the folder (and its parents); mode applies to folders made here.
bool MakeDirs(const CString& path, unsigned mode = 0755);
// $XDG_CONFIG_HOME/KAVEL, or $HOME/.config/KAVEL; not created here.
CString KavelConfigDir();
// The path without its extension: the text from the last point on, when that point follows the
// last folder separator ('/' or '\\').
CString PathWithoutExtension(const CString& path);

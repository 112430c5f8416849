// analysislib/file_names: finding a file by its name, the exact spelling first, then without regard to
// the case of its letters. Every program of the system looks up job files, data files and programs
// through these routines, so that all of them find the same file.
//
// Case folding touches ASCII letters only. Names are byte strings in one of two encodings:
//   - GBK (the system's texts in memory): a byte 0x81..0xFE opens a two-byte character and both of its
//     bytes compare exactly, since the second byte (0x40..0xFE) may look like an ASCII letter:
//     "\x81\x61" and "\x81\x41" are two different characters, not "a" and "A" after the same lead.
//   - UTF-8 (names on the file system): every byte of a multi-byte character is 0x80 or above, so each
//     ASCII byte is a character of its own and folds.
// A pair of names that are both valid UTF-8 compare as UTF-8, any other pair as GBK.
#pragma once

#include <string>
#include <string_view>

namespace alib {

// GBK text compared with ASCII letters folded to upper case: < 0, 0 or > 0 as the byte order of the
// folded texts (the order of strcmp).
int compare_nocase_gbk(std::string_view a, std::string_view b);

// True when two file names are equal without regard to the case of their ASCII letters.
bool same_file_name(std::string_view a, std::string_view b);

// The file path names: path itself when such a file exists, else the entry of path's folder whose name
// equals path's last component without regard to case (the first in byte order when several do), with
// path's folder part kept as written; "" when there is none. The folder part is not matched, and
// folders never count as files.
std::string find_file_nocase(const std::string& path);

}  // namespace alib

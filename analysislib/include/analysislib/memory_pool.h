// analysislib/memory_pool: named arrays in the one work array of 4-byte words.
//
// Pointers are 1-based word indices; every array takes an even number of words and starts at an odd
// word, so a double array's first value is 8-byte aligned. Arrays placed mpUp grow the used part from
// the low end, mpDn from the high end; the free stretch is words LOW .. HIGH-1.
//
// Usage in a solver module (module_main has already called mp_allocate with the run's size):
//     int32_t p = alib::mp_define("XM", "EI", neq, 0, 0, alib::kReal, alib::mpUp);   // zeroed
//     double* XM = alib::mp_reals(p);                // typed view of word p
//     ...after any mp_delete / mp_resize, ask again:  p = alib::mp_locate("XM", "EI");
//     auto iv = alib::mp_int_view("PERMS", "SP");     // span over the whole array
//     alib::mp_delete("*", "SP");                     // the whole group
// Names (6 chars) and groups (2 chars) are upper-cased and blank-padded; "*" as name matches every name
// of the group, "*" as group every group. Empty arrays return their pointer negated (callers pass 1
// instead of a pointer below 1). Every failure is a level-2 "CPOINT" coded message (RunStop{2}).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace alib {

inline constexpr int32_t mpUp = 1;
inline constexpr int32_t mpDn = -1;
inline constexpr int32_t kInt = 1;   // TYPE: one word per value
inline constexpr int32_t kReal = 3;  // TYPE: two words per value

void mp_allocate(int32_t n);
int32_t mp_words(int32_t dim1, int32_t dim2, int32_t dim3, int32_t type);
int32_t mp_define(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3, int32_t type,
                  int32_t mdir, int32_t* words = nullptr);
int32_t mp_insert(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3, int32_t type,
                  int32_t mdir);
// Searches rows start_row (0: the last row) down to 1; returns the stored pointer or 0 (outputs untouched).
int32_t mp_find(std::string_view name, std::string_view group, int32_t& dim1, int32_t& dim2, int32_t& dim3,
                int32_t& type, int32_t& row, int32_t start_row = 0);
int32_t mp_locate(std::string_view name, std::string_view group, int32_t* dim1 = nullptr, int32_t* dim2 = nullptr,
                  int32_t* dim3 = nullptr, int32_t* type = nullptr, int32_t* words = nullptr);
void mp_locate_list(int32_t* pointers, const std::string_view* names, const std::string_view* groups, int32_t k,
                    int32_t* dim1 = nullptr, int32_t* dim2 = nullptr, int32_t* dim3 = nullptr);
void mp_delete(std::string_view name, std::string_view group);
int32_t mp_resize(std::string_view name, std::string_view group, int32_t dim1, int32_t dim2, int32_t dim3,
                  int32_t* words = nullptr);
void mp_resize_list(int32_t* pointers, const std::string_view* names, const std::string_view* groups, int32_t k,
                    const int32_t* dim1 = nullptr, const int32_t* dim2 = nullptr, const int32_t* dim3 = nullptr);
void mps_resize(std::string_view name, std::string_view group);
int32_t mp_group(std::string_view group);
int32_t mp_free_words();
// The first word of the free stretch; the stretch then counts as the caller's scratch (see mp_scratch).
int32_t mp_low_pointer();
// The free stretch handed out as a module's scratch: returns its first word (the low pointer) and sets
// zero_words to how many words from there on have held no array and no scratch since the pool was
// allocated. Those are the allocator's zeros still, which a factorization need not clear again (on a
// large model the first clearing of fresh memory costs as much as a tenth of a mode analysis). From
// here on the whole stretch counts as written: a second call finds no zero words.
int32_t mp_scratch(int64_t& zero_words);
int32_t mp_high_pointer();
int32_t mp_total_words();
int32_t mp_count();  // arrays defined
void mp_print();
void mp_dump();
int32_t even_words(int32_t w);
// Stops the run with LIB-00 (level 3) when required exceeds available.
void check_storage(int64_t required, int64_t available);

// ---- typed views of the work array (bounds-checked in debug builds) --------------------------------
int32_t* mp_ints(int32_t p);  // address of word p (p >= 1)
double* mp_reals(int32_t p);  // address of the double starting at word p (p odd)
std::span<int32_t> mp_int_view(std::string_view name, std::string_view group);
std::span<double> mp_real_view(std::string_view name, std::string_view group);

}  // namespace alib

// kavellib/kavelfunc: small helper functions shared by the window programs.
#pragma once

#include <cstdio>
#include <string>

// Tolerance under which two combination factors count as equal.
extern const double CombinationError;

// Reads up to n numbers of a text line. With a key (such as "N="), the numbers that follow the
// key, which must start the line or follow a blank; without one (null or empty), the numbers at
// the line's start. Numbers are separated by blanks, tabs or commas; reading stops at the first
// token that is not a number (the next key, "&", text). A fraction "a/b" counts as a / b.
// Returns the count read (0 when the key is missing). Integers are rounded to the nearest.
int ExtractInts(const char* text, int n, const char* key, int* out);
int ExtractDoubles(const char* text, int n, const char* key, double* out);
int ExtractFloats(const char* text, int n, const char* key, float* out);

// Shortens a formatted number in place: trailing zeros of the fraction, a bare point, a "+" and
// leading zeros of the exponent, and a zero exponent are dropped ("1.500" -> "1.5",
// "2.000E+05" -> "2E5", "-0.000" -> "0"). Mode 0 leaves an empty text for zero, mode 1 "0".
// Returns text.
char* CompressFloatString(char* text, int mode);

double GetDistance(const double* a, const double* b);
double GetDistance(double x1, double y1, double x2, double y2);
// Square root that gives 0 for negative (round-off) arguments.
double Sqrt(double x);
// The next line of a text file, read whole however long it is, without its line end (LF or
// CR LF). false at the end of the file (nothing read).
bool ReadTextLine(std::FILE* fp, std::string& line);
// Nonzero when the path names an existing regular file.
int FileExist(const char* path, void* reserved = nullptr);
// Nonzero when the two lists hold the same numbers, in any order (a node list given from
// another corner is the same element).
int IsEqual(const int* a, const int* b, int n);
// y at x by linear interpolation over points with ascending xs. Beyond each end the flag
// chooses: 0 the end value, 1 the end segment extended, 2 zero. No points give 0.
double GetYToXOnSomeData(double x, const double* xs, const double* ys, int n, int leftFlag, int rightFlag);
double GetYToXOnSomeData(double x, const float* xs, const float* ys, int n, int leftFlag, int rightFlag);

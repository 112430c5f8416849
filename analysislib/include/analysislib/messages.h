// analysislib/messages: coded messages, the start of a run and the run record NAME.RCD.
//
// Usage in a driver:
//     alib::start_run("BEAMFORCE", 1);                       // first call: names the program, appends the run line
//     alib::lib_error(1, "FORCE-10", "Some English text", "中文文本");   // warning: screen, print file, run record
//     alib::lib_error(2, "FORCE-11", en, zh);                // error: writes, then throws RunStop{2}
// Level 1 returns (the run ends with status 1 unless a later message changes the last level), level 2
// throws RunStop{2}, level 3 RunStop{3}; any other level writes nothing and returns. Every call first
// stores its level as the run's last message level. Texts are GBK bytes (literals compile to GBK).
// Routines that run before the print file and run record exist use lib_error_screen.
// Message layout on each unit: an empty line, "## ERROR:LIB-14 (VECMODES)", then the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace alib {

// The coded message to the screen (unit 6), print file (unit 10) and run record (unit 11), in that order.
// Units that are not open are skipped.
void lib_error(int level, std::string_view code, std::string_view english, std::string_view chinese);

// The same, but the run goes on at every level: for a reader that reports every bad line of its input
// before it stops the run (the caller then stops with a level-2 message of its own).
void lib_error_held(int level, std::string_view code, std::string_view english, std::string_view chinese);

// The same as lib_error to the screen alone.
void lib_error_screen(int level, std::string_view code, std::string_view english, std::string_view chinese);

// The numbered item reporter of the steel checker: "  **ERROR " + item + number in I3 with at least two
// digits + "* IN  " + program name, to units 6, 10 and 11. Level 2/3 stop; other levels write an empty
// screen line and return.
void lib_error_numbered(int level, std::string_view item, int number);

// Keeps the first 8 characters of the program name for messages; flag 0 starts NAME.RCD afresh with
// its heading (and closes it), any other flag appends the run line and leaves unit 11 open.
void start_run(std::string_view program, int flag);

// Opens NAME.RCD on unit 11: mode 1 rewrites it (creating it when missing), mode 2 appends.
void open_run_record(int mode);

// Level of the last coded message of the run (0 at start).
int last_message_level();
void set_last_message_level(int level);

// Program name of the run, trailing blanks removed (empty before start_run).
std::string program_name();

// The 40-character version text of the run record heading.
std::string_view version_text();

}  // namespace alib

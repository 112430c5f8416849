// analysislib/messages: coded messages (three destinations, level rules), start of run, run record.
#include <analysislib/messages.h>

#include <analysislib/format.h>
#include <analysislib/job_files.h>
#include <analysislib/run_context.h>

#include "analysislib/src/context.h"

#include <ctime>

namespace alib {

namespace {

std::string_view heading(int level) {
  switch (level) {
    case 1: return "## WARNING:";
    case 2: return "## ERROR:";
    case 3: return "## FATAL ERROR:";
    default: return "";
  }
}

// Writes a blank line, a heading line and the text to each unit in turn. Level 2 with code LIB-03
// in program ABC gives "## ERROR:LIB-03 (ABC)". The heading stays English whichever text is
// chosen.
void coded(std::initializer_list<int> units, int level, std::string_view code, std::string_view english,
           std::string_view chinese, bool stop = true) {
  // Stored before the range test, so a call with level 0 prints nothing yet still replaces the
  // level of an earlier warning.
  ctx().last_level = level;
  if (level < 1 || level > 3) return;
  std::string second = std::string(heading(level)) + std::string(code) + " (" + program_name() + ")";
  std::string_view text = ctx().language ? chinese : english;
  for (int u : units) {
    put_line(u, "");
    put_line(u, second);
    put_line(u, text);
  }
  if (level >= 2 && stop) {
    // Flushed before the throw so that the message is written out ahead of the unwinding.
    // main_program catches RunStop and passes its level on as the exit status.
    flush_units();
    throw RunStop{level};
  }
}

}  // namespace

// Returns even at levels 2 and 3, so the caller must end the run itself.
void lib_error_held(int level, std::string_view code, std::string_view english, std::string_view chinese) {
  coded({kScreen, kPrintUnit, kRunRecordUnit}, level, code, english, chinese, false);
}

void lib_error(int level, std::string_view code, std::string_view english, std::string_view chinese) {
  coded({kScreen, kPrintUnit, kRunRecordUnit}, level, code, english, chinese);
}

// Needs no print unit or run record, which suits refusals made before the job's files are open.
void lib_error_screen(int level, std::string_view code, std::string_view english, std::string_view chinese) {
  coded({kScreen}, level, code, english, chinese);
}

void lib_error_numbered(int level, std::string_view item, int number) {
  ctx().last_level = level;
  if (level >= 1 && level <= 3) {
    std::string_view mark = level == 3 ? "**FATAL ERROR " : level == 2 ? "**ERROR " : "**WARNING ";
    std::string num = format_I(3, number);
    // At least two digits: 7 is written as " 07".
    if (number >= 0 && number < 10) num = " 0" + std::to_string(number);
    // Level 2, item "X" and number 7 give "  **ERROR X 07* IN  " followed by the program name.
    std::string line =
        "  " + std::string(mark) + std::string(item) + num + (level == 1 ? "* IN " : "* IN  ") + program_name();
    put_line({kScreen, kPrintUnit, kRunRecordUnit}, line);
  }
  if (level == 2 || level == 3) {
    flush_units();
    throw RunStop{level};
  }
  // Reached by warnings and by levels outside 1 to 3; the latter put out this blank line alone.
  put_line(kScreen, "");
}

// Flag 0 starts the record afresh, writes its heading and closes it. Any other flag appends a line
// for the program and leaves the unit open for later messages.
void start_run(std::string_view program, int flag) {
  ctx().program = pad(program, 8);
  std::string date, time;
  local_date_time(date, time);
  if (flag == 0) {
    open_run_record(1);
    // Takes exactly eight characters by count, without relying on a terminating null.
    std::string name(ctx().job.name.data(), 8);
    put_line(kRunRecordUnit, "  * * * *  RUNNING HISTROY OF " + name + "    " + std::string(version_text()));
    put_line(kRunRecordUnit, "");
    put_line(kRunRecordUnit, "         START AT " + date + "     " + time);
    put_line(kRunRecordUnit, "");
    close_unit(kRunRecordUnit);
    return;
  }
  open_run_record(2);
  put_line(kRunRecordUnit, std::string(15, ' ') + "AT " + date + "     " + time + " --- " + std::string(program));
}

void open_run_record(int mode) {
  if (mode != 1 && mode != 2) return;
  make_job_file_name("RCD");
  std::string path = job_file_path("RCD");
  // A run record that cannot be created is not reported: messages then reach the other units alone.
  if (mode == 1 && open_text_unit(kRunRecordUnit, path, 'w')) return;
  // Reached by mode 2, and by mode 1 when opening for writing failed.
  open_text_unit(kRunRecordUnit, path, 'a');
}

// This is the latest level, not the highest: main_program returns status 1 only if it is still 1
// at the end.
int last_message_level() { return ctx().last_level; }
void set_last_message_level(int level) { ctx().last_level = level; }

std::string program_name() {
  // Trims a copy, so the stored name keeps its padding; an all-blank name gives an empty string.
  std::string p = ctx().program;
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

std::string_view version_text() { return "Version 6.0, Released in January 2003   "; }

}  // namespace alib

#pragma once

#include <cstdint>

// A failure stops the step that raised it at once and travels, as an exception, to the run that
// took the step: the dialogue's flow, which reports it on the screen (source::stop_with_report),
// or a scripted run, which tells it on standard error (scripted_run). It carries what failed and
// the fixed place that failed.
namespace errors {

struct failure {
  int error_number;    // 1-255
  int error_position;  // the place in the program, from the list below
  int host_error = 0;  // the errno the host refused with, 0 when the program itself refused
  // The file it concerns where the place alone cannot tell (one close for every open file),
  // else 0.
  int file_number = 0;
};

// Every place in the program that can fail, each with its own fixed number, which a report
// names after "pgm-ctr". A number belongs to the place, not to the route that led there:
// opening a page file fails with the same position for page 1 and for page 900.
//
// Numbering a new place: it joins the group of the step it is in and takes the next number
// after that group's last one, where that number is free (a new answer of the dialogue: 4). A
// place that fits no group, or whose group has no number left before the next group, starts a
// group of its own at the next free ten (50). A number once given is never given again, nor
// moved to another place: a report read from an older version still names the place it names.
// The new place is added to the manual page's list of places under DIAGNOSTICS, which
// errors_test holds to this list, and to each switch over `position` that the compiler names.
enum class position : int {
  // dialogue
  lines_per_page_answer = 1,  // the answer taken as an integer
  max_line_chars_answer = 2,
  close_at_finish = 3,  // closing what is still open when the program ends

  // source opening
  open_source = 10,
  open_named_source = 11,    // the FILE of a scripted run
  open_standard_input = 12,  // the FILE - of a scripted run
  page_directory = 13,       // the -d DIR of a scripted run, looked for before the source opens

  // the directory the pages go in, held from before the first page to the last
  hold_page_directory = 14,  // opened: -d DIR, else the working directory
  lock_page_directory = 15,  // taken for this run alone

  // page splitting
  open_page_file = 20,
  end_of_source_test = 21,
  read_source_line = 22,
  count_source_line = 23,  // lines read + 1
  write_source_line = 24,
  count_page_line = 25,    // lines on the page + 1
  line_excess = 26,        // line length - maximum
  next_page_in_note = 27,  // the page number named by the continued-on note
  write_continued_on = 28,
  close_page_file = 29,
  next_page_number = 30,
  previous_page_in_note = 31,  // the page number named by the continued-from note
  write_continued_from = 32,
  close_at_end_of_split = 33,

  // standard output of a scripted run
  echo_source_line = 34,
  echo_continued_on = 35,
  echo_continued_from = 36,
  write_summary = 37,

  // console arguments (the program's own calls never reach these)
  set_colour = 40,
  move_cursor = 41,
  repeat_char = 42,
};

// `host_error` is the errno behind the failure, where the host refused something;
// `file_number` the file it concerns, where the place alone does not say.
[[noreturn]] void raise(int error_number, position at, int host_error = 0, int file_number = 0);

// The program's integers are 16-bit: a result outside -32768..32767 is failure 6, and the
// variable it was meant for keeps its old value.
std::int16_t checked_sum(int a, int b, position at);

}  // namespace errors

#pragma once

#include <initializer_list>
#include <string_view>

// The fixed layout: the dialogue in rows 5-11 from column 10, and the message band in rows
// 21-23 for notices and the pause prompt. Blanking writes columns 1-79 only, so it never
// makes the console wrap or scroll.
namespace screen_areas {

// Blanks rows `row` to 23 and leaves the cursor at (row, column).
void clear_area(int row, int column);

// Blanks the row from `column` to 79 and leaves the cursor at (row, column).
void clear_to_line_end(int row, int column);

// The pause prompt; any key goes on. Leaves the band blank, the cursor at (21, 1) and the
// foreground light grey.
void pause_for_key();

// Writes the texts from the cursor in the colour, each under the fit rule, ends the line, then
// pauses for a key.
void notice_then_pause(int colour, std::initializer_list<std::string_view> texts);

void notice_invalid_response();

// The source the answer names does not exist.
void notice_not_found();

// Source line `line_no` is `excess` characters over the maximum.
void notice_long_line(int line_no, int excess);

// The two summary figures, below the last line the echo showed, then the pause.
void summary_then_pause();

}  // namespace screen_areas

#pragma once

// Where things stand on the 80x25 screen: rows 1-25 from the top, columns 1-80 from the left.
// The dialogue's questions stand one above the other from column 10, every other row; the
// message band at the foot (rows 21-23) holds the notices and the pause.
namespace screen_layout {

struct place {
  int row, column;
};

inline constexpr place title{3, 30};

inline constexpr int dialogue_column = 10;
inline constexpr place source_name_question{5, dialogue_column};
inline constexpr place view_question{7, dialogue_column};
inline constexpr place lines_per_page_question{9, dialogue_column};
inline constexpr place max_line_chars_question{11, dialogue_column};

inline constexpr int band_top = 21;
inline constexpr int band_bottom = 23;
inline constexpr place not_found_notice{band_top, dialogue_column};
inline constexpr int long_line_notice_row = band_top;
inline constexpr int invalid_response_notice_row = 22;
inline constexpr place pause_prompt{band_bottom, 40};

}  // namespace screen_layout

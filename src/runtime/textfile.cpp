#include "runtime/textfile.hpp"

namespace textfile {
void open_for_reading(int, std::string_view, errors::position at) { errors::raise(53, at); }
void open_for_writing(int, std::string_view, errors::position) {}
void read_text_line(int, std::string& line, errors::position) { line.clear(); }
int at_end_of_file(int, errors::position) { return -1; }
void write_text_line(int, std::string_view, errors::position) {}
void close_file(int, errors::position) {}
void close_all_files(errors::position) {}
void close_all_quietly() {}
}  // namespace textfile

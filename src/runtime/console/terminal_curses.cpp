// The host terminal through curses. This is the only file that knows about curses; the rest
// of the program sees the seam of terminal.hpp.
#include "runtime/console/terminal.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

// term.h names every terminal capability as a macro; these collide with the seam's names.
#undef columns
#undef lines
#undef cursor_visible
#undef key_left
#undef key_backspace
#undef key_enter

#include "runtime/common/codepage.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/output.hpp"
#include "runtime/common/quote.hpp"

namespace terminal {
namespace {

constexpr int escape_delay_ms = 25;
// A terminal one row short still shows every row the program writes to; row 25 is then cut.
constexpr int fewest_rows = rows - 1;

struct host_state {
  int tty = -1;
  std::FILE* tty_file = nullptr;
  SCREEN* session = nullptr;
  bool unicode = false;
  bool colour = false;
  // Sixteen foreground colours of their own; else the bright ones are the dark ones in bold.
  bool sixteen_colours = false;
  int cursor_shown = -1;  // as last set with curs_set; -1 before the first draw
  bool asking_to_grow = false;
  // What the terminal holds now, so that a draw only hands curses the cells that changed.
  bool known = false;
  std::array<cell, rows * columns> on_terminal{};
};

host_state host;
bool closed = false;

// The terminal as the program found it, made ready while the program is well for a dying one
// to put back: its modes, and the text that puts the attributes, the keypad and the cursor back
// to normal. armed while the program holds the terminal.
struct found_state {
  int tty = -1;
  termios modes{};
  std::array<char, 128> text{};
  std::size_t text_size = 0;
};
found_state as_found;
volatile std::sig_atomic_t armed = 0;

// A capability's text, or nullptr when the terminal lacks it.
char* capability(const char* name) {
  char* text = tigetstr(name);
  return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

// Capability texts kept back for the next update.
std::string held_back;

std::string* collecting = nullptr;
int collect(int c) {
  collecting->push_back(static_cast<char>(c));
  return c;
}

// Adds a capability's text to `into` as it goes to the terminal: its padding ("$<5>") worked
// out, not written as it stands.
void add_capability(std::string& into, const char* text) {
  collecting = &into;
  tputs(text, 1, collect);
  collecting = nullptr;
}

// curses writes a few capabilities out the moment they are asked for (the keypad's, the
// cursor's, the colours' reset), each in a write of its own. The call is made with the
// capability's text taken out, and the text is kept back to go out just before the next update.
template <class Call>
void holding_back(const char* name, Call call) {
  char* const text = capability(name);
  if (text == nullptr) {
    call();
    return;
  }
  add_capability(held_back, text);
  const char first = text[0];
  text[0] = '\0';
  call();
  text[0] = first;
}

// A failure is ignored: the terminal is gone, and there is nothing left to tell it.
void write_to_tty(std::string_view text) { output::write_all(host.tty, text); }

bool no_colour_asked() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && no_colour[0] != '\0';
}

// The curses colour for a PC colour 0-7: the PC orders blue before red, curses red first.
short curses_colour(int pc) {
  constexpr short order[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return order[pc & 7];
}

// Pair 0 is light grey on black (the console's start colours and the blank space around the
// 80x25 screen); the pair that light grey on black would have had takes black on black.
short pair_of(int foreground, int background) {
  const int shades = host.sixteen_colours ? 16 : 8;
  const int n = background * shades + (foreground % shades);
  constexpr int light_grey_on_black = 7;
  if (n == light_grey_on_black) return 0;
  if (n == 0) return light_grey_on_black;
  return static_cast<short>(n);
}

void set_up_colours() {
  if (!has_colors() || no_colour_asked() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) {
    host.sixteen_colours = true;
  } else if (COLORS < 8 || COLOR_PAIRS < 8 * 8) {
    return;
  }
  if (assume_default_colors(COLOR_WHITE, COLOR_BLACK) != OK) return;
  const int shades = host.sixteen_colours ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < shades; ++foreground) {
      const short pair = pair_of(foreground, background);
      if (pair == 0) continue;
      const short bright = foreground >= 8 ? 8 : 0;
      init_pair(pair, static_cast<short>(curses_colour(foreground) + bright), curses_colour(background));
    }
  }
  host.colour = true;
}

// Keeps the program on the normal screen, so that its last screen (a run-time error report
// above all) stays on the terminal after it ends. curses has already queued the switch to the
// alternate screen; ending curses writes it out with the way back, and the two are taken out
// of the terminal's description before curses is taken up again. The next update clears the
// normal screen.
//
// Until it has been ended once and taken up again, curses writes out every cursor move at once,
// one write a row. It is ended and taken up again here, before anything is drawn; taken up, it
// no longer takes the cursor to be anywhere, and places it afresh.
void stay_on_normal_screen() {
  char* enter = capability("smcup");
  char* leave = capability("rmcup");
  endwin();
  if (enter != nullptr) enter[0] = '\0';
  if (leave != nullptr) leave[0] = '\0';
  doupdate();
  clearok(curscr, TRUE);
}

bool out_of_files(int error) { return error == EMFILE || error == ENFILE; }

std::string no_more_files(std::string_view needed, int error) {
  return "no more files can be opened, not even " + std::string(needed) + " (" + std::strerror(error) + ")";
}

// Why newterm could not read the terminal's description: most often an unknown type, but a
// process that has no file left to open cannot read any description at all.
std::string reason_description_unread(const char* name) {
  const int probe = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (probe < 0 && out_of_files(errno)) {
    return no_more_files("the description of the terminal type " + quote::always(name), errno);
  }
  if (probe >= 0) ::close(probe);
  return "the terminal type " + quote::always(name) + " is not known here";
}

void give_up_tty() {
  armed = 0;
  if (host.tty_file != nullptr) {
    std::fclose(host.tty_file);
  } else if (host.tty >= 0) {
    ::close(host.tty);
  }
  host.tty_file = nullptr;
  host.tty = -1;
}

bool same(const cell& a, const cell& b) {
  return a.code == b.code && a.foreground == b.foreground && a.background == b.background && a.blink == b.blink &&
         a.character == b.character && a.mark == b.mark && a.shows == b.shows;
}

// Whether the terminal can show the cell's own character in the cells the console gave it;
// where it cannot, the cell shows its code, the stand-in.
bool own_character_shown(const cell& c) {
  if (!host.unicode || c.character == 0) return false;
  return ::wcwidth(static_cast<wchar_t>(c.character)) == (c.shows == part::whole ? 1 : 2);
}

// The cell as drawn: half of a wide character without its other half is a blank.
cell as_drawn(const screen& shown, int row, int column) {
  cell c = shown.at(row, column);
  const bool left = c.shows == part::left_half;
  if (c.shows == part::whole) return c;
  const int other_column = left ? column + 1 : column - 1;
  if (other_column >= 1 && other_column <= columns) {
    const cell& other = shown.at(row, other_column);
    if (other.character == c.character && other.shows == (left ? part::right_half : part::left_half)) return c;
  }
  c.code = ' ';
  c.character = 0;
  c.mark = 0;
  c.shows = part::whole;
  return c;
}

void put_cell(int row, int column, const cell& c) {
  attr_t attributes = c.blink ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (host.colour) {
    pair = pair_of(c.foreground, c.background);
    if (c.foreground >= 8 && !host.sixteen_colours) attributes |= A_BOLD;
  } else {
    if (c.foreground >= 8) attributes |= A_BOLD;
    if (c.background != 0) attributes |= A_REVERSE;
  }
  wchar_t text[3] = {host.unicode ? static_cast<wchar_t>(codepage::glyph(c.code))
                                  : static_cast<wchar_t>(codepage::ascii_stand_in(c.code)),
                     L'\0', L'\0'};
  if (own_character_shown(c)) text[0] = static_cast<wchar_t>(c.character);
  if (host.unicode && c.mark != 0 && ::wcwidth(static_cast<wchar_t>(c.mark)) == 0)
    text[1] = static_cast<wchar_t>(c.mark);
  cchar_t shown{};
  setcchar(&shown, text, attributes, pair, nullptr);
  mvadd_wch(row, column, &shown);
}

void show_cursor(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (host.cursor_shown == wanted) return;
  holding_back(visible ? "cnorm" : "civis", [wanted] { curs_set(wanted); });
  host.cursor_shown = wanted;
}

void ask_to_grow(int height, int width) {
  host.asking_to_grow = true;
  host.known = false;
  std::string_view request = "Please make the terminal at least 80 columns by 25 rows.";
  if (static_cast<int>(request.size()) > width) request = "Need 80x25";
  const int shown = std::min(static_cast<int>(request.size()), width);
  erase();
  mvaddnstr(height / 2, std::max(0, (width - shown) / 2), request.data(), shown);
  show_cursor(false);
}

void draw_cells(const screen& shown, int height) {
  if (host.asking_to_grow) {
    erase();
    host.asking_to_grow = false;
    host.known = false;
  }
  const int visible_rows = std::min(height, rows);
  for (int row = 1; row <= visible_rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const cell c = as_drawn(shown, row, column);
      cell& held = host.on_terminal[static_cast<std::size_t>((row - 1) * columns + column - 1)];
      if (host.known && same(c, held)) continue;
      // The left half, drawn wide, covers the right one.
      const bool covered = c.shows == part::right_half && own_character_shown(c);
      if (!covered) put_cell(row - 1, column - 1, c);
      held = c;
    }
  }
  host.known = true;
  move(std::min(shown.cursor_row, visible_rows) - 1, shown.cursor_column - 1);
  show_cursor(shown.cursor_visible);
}

// Every signal but the faults held back while it lives, and the mask it found.
struct signals_held {
  sigset_t before{};
  signals_held() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &before);
  }
  ~signals_held() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;
};

// Waits, with no timer, for the terminal to have something to read or to go away, or for a
// signal. The signals are held back from the last look at the flag until the wait has begun, so
// that none arrives unseen in between. The terminal going away (a hangup) is taken as the
// SIGHUP it would have sent; a signal noted ends the wait with interrupt::interrupted.
void wait_for_terminal() {
  const signals_held held;
  interrupt::check();
  pollfd watch{host.tty, POLLIN, 0};
  if (::ppoll(&watch, 1, nullptr, &held.before) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    interrupt::note(SIGHUP);
  interrupt::check();
}

// A key in the seam's terms, or -1 for one that only asks for a redraw.
int key_from(int kind, wint_t typed) {
  if (kind == KEY_CODE_YES) {
    switch (static_cast<int>(typed)) {
      case KEY_ENTER: return key_enter;
      case KEY_BACKSPACE: return key_backspace;
      case KEY_LEFT: return key_left;
      case KEY_RESIZE: return -1;
      default: return 0;
    }
  }
  switch (typed) {
    case L'\r':
    case L'\n': return key_enter;
    case 127:
    case 8: return key_backspace;
    default: return codepage::code_of(static_cast<char32_t>(typed));
  }
}

// Ctrl+S and Ctrl+Q are keys like any other here, not the terminal's flow control. curses is
// told of the change, so that it puts it back after a suspension.
void keys_not_flow_control() {
  termios modes{};
  if (tcgetattr(host.tty, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  if (tcsetattr(host.tty, TCSANOW, &modes) == 0) def_prog_mode();
}

// The text a dying program writes to put the terminal back to normal.
void prepare_for_crash() {
  std::string text;
  for (const char* name : {"sgr0", "rmkx", "cnorm"}) {
    if (const char* part = capability(name); part != nullptr) add_capability(text, part);
  }
  // The shell's prompt then starts a row of its own.
  text += "\r\n";
  if (text.size() > as_found.text.size()) text = "\r\n";
  std::copy(text.begin(), text.end(), as_found.text.begin());
  as_found.text_size = text.size();
}

// curses ends by clearing the bottom row in the terminal's own colours: on a light terminal a
// white row under the program's black screen, and on a terminal 24 rows high the program's
// last row gone. For that one clearing, clearing to the line end is made to do nothing, so
// the row stays as the program left it.
void end_curses() {
  char* const clear_to_line_end = capability("el");
  if (clear_to_line_end == nullptr) {
    endwin();
    return;
  }
  const char kept = clear_to_line_end[0];
  clear_to_line_end[0] = '\0';
  endwin();
  clear_to_line_end[0] = kept;
}

// newterm has set the terminal's modes already; they are put back as they were found.
void drop_session() {
  tcsetattr(host.tty, TCSANOW, &as_found.modes);
  delscreen(host.session);
  host.session = nullptr;
  give_up_tty();
}

// The terminal's description is read here, once; what the program needs of it is checked
// before anything is drawn. (Where newterm cannot read it, curses keeps the screen it had
// begun to the end of the process; the program ends at once then, so that is left alone.) Returns
// why the program cannot run here, or an empty text.
std::string start_curses(const char* name) {
  host.session = newterm(nullptr, host.tty_file, host.tty_file);
  if (host.session == nullptr) {
    std::string why = reason_description_unread(name);
    give_up_tty();
    return why;
  }
  if (capability("cup") == nullptr) {
    drop_session();
    return "the terminal type " + quote::always(name) + " cannot place the cursor";
  }
  return {};
}

// How keys are read and the screen updated.
void set_up_keys() {
  // cbreak, not raw: Ctrl+C, Ctrl+\ and Ctrl+Z stay the signals that end or suspend the program.
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  holding_back("smkx", [] { keypad(stdscr, TRUE); });
  holding_back("smm", [] { meta(stdscr, TRUE); });
  set_escdelay(escape_delay_ms);
  define_key("\033OM", KEY_ENTER);
  // A key is taken only once one is there to take (or a resize has been noted): get_wch never
  // waits itself, and the waiting is done where a signal ends it.
  timeout(0);
  // Every update is finished even with keys typed ahead: the last one before the end stays.
  typeahead(-1);
}

}  // namespace

std::string open() {
  host.tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (host.tty < 0) {
    if (out_of_files(errno)) return no_more_files("the terminal (/dev/tty)", errno);
    return std::string("no terminal to run in (/dev/tty: ") + std::strerror(errno) + ")";
  }
  const char* name = std::getenv("TERM");
  if (name == nullptr || name[0] == '\0') {
    give_up_tty();
    return "TERM is not set, so the terminal is not known";
  }
  if (tcgetattr(host.tty, &as_found.modes) != 0) {
    const std::string why = std::string("no terminal to run in (/dev/tty: ") + std::strerror(errno) + ")";
    give_up_tty();
    return why;
  }
  as_found.tty = host.tty;
  armed = 1;
  std::setlocale(LC_CTYPE, "");
  host.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  host.tty_file = fdopen(host.tty, "r+");
  if (host.tty_file == nullptr) {
    give_up_tty();
    return "the terminal cannot be opened for drawing";
  }
  if (std::string why = start_curses(name); !why.empty()) return why;
  stay_on_normal_screen();
  set_up_keys();
  holding_back("op", set_up_colours);
  keys_not_flow_control();
  prepare_for_crash();
  return {};
}

void draw(const screen& shown) {
  if (host.session == nullptr || closed) return;
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  if (width < columns || height < fewest_rows) {
    ask_to_grow(height, width);
  } else {
    draw_cells(shown, height);
  }
  wnoutrefresh(stdscr);
  write_to_tty(held_back);
  held_back.clear();
  doupdate();
}

int next_key(const screen& shown) {
  draw(shown);
  for (;;) {
    interrupt::check();
    wint_t typed = 0;
    const int kind = get_wch(&typed);
    if (kind == ERR) {
      wait_for_terminal();
      continue;
    }
    const int key = key_from(kind, typed);
    if (key >= 0) return key;
    host.known = false;
    clearok(curscr, TRUE);
    draw(shown);
  }
}

void close(const screen& shown) {
  if (closed) return;
  if (host.session == nullptr) {
    closed = true;
    return;
  }
  draw(shown);
  closed = true;
  end_curses();
  // curses leaves the cursor on the bottom row; the shell's prompt belongs below the program's
  // last output instead, on a row of its own.
  std::string last;
  if (const char* place = capability("cup"); place != nullptr) {
    add_capability(last, tparm(place, shown.cursor_row - 1, 0));
    if (shown.cursor_column != 1) last += "\r\n";
  }
  if (const char* normal = capability("cnorm"); normal != nullptr) add_capability(last, normal);
  write_to_tty(last);
  delscreen(host.session);
  host.session = nullptr;
  give_up_tty();
}

void give_back_at_once() {
  if (armed == 0) return;
  armed = 0;
  const int saved_errno = errno;
  tcsetattr(as_found.tty, TCSANOW, &as_found.modes);
  output::write_all(as_found.tty, std::string_view(as_found.text.data(), as_found.text_size));
  errno = saved_errno;
}

}  // namespace terminal

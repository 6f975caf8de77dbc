#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_line.hpp"
#include "command/options.hpp"
#include "command/scripted_run.hpp"
#include "dialogue/flow.hpp"
#include "runtime/common/exit_status.hpp"
#include "runtime/common/interrupt.hpp"
#include "runtime/common/message.hpp"
#include "runtime/common/output.hpp"
#include "runtime/common/utf8_text.hpp"
#include "runtime/common/utf8_widths.hpp"
#include "runtime/console/console.hpp"
#include "runtime/console/crash.hpp"
#include "runtime/console/terminal.hpp"
#include "runtime/textfile/textfile.hpp"
#include "version.hpp"

namespace {

int run_dialogue(const command_line::settings& given);

// The text on standard output; where it cannot all be written (a full disk, a closed standard
// output), that is told on standard error and the status is 1, as the GNU tools do.
int print_out(std::string_view text) {
  const int error = output::write_all(STDOUT_FILENO, text);
  if (error == 0) return exit_status::normal_end;
  output::write_all(STDERR_FILENO, message::line(std::string("write error: ") + std::strerror(error)));
  return exit_status::failed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const command_line::settings given = command_line::parse(arguments);
  switch (given.what) {
    case command_line::action::help: return print_out(options::help_text());
    case command_line::action::version: return print_out(std::string("sheafwork ") + version::text + "\n");
    case command_line::action::usage_error:
      output::write_all(STDERR_FILENO, message::line(given.reason) + "Try 'sheafwork --help' for more information.\n");
      return exit_status::usage;
    case command_line::action::scripted_run:
    case command_line::action::dialogue: break;
  }
  // Without the widths of a UTF-8 locale every character would count one column: the run
  // stops before it starts, the dialogue before its title.
  if (given.utf8 && !utf8_widths::load()) {
    output::write_all(STDERR_FILENO, message::line("--utf8: no UTF-8 locale can be loaded"));
    return exit_status::failed;
  }
  if (given.what == command_line::action::scripted_run) {
    interrupt::install();
    return scripted_run::run(given);
  }
  return run_dialogue(given);
}

namespace {

// The dialogue on the terminal; returns the exit status.
int run_dialogue(const command_line::settings& given) {
  textfile::lone_line_feed_ends_line = given.unix_text;
  utf8_text::source_in_utf8 = given.utf8;

  interrupt::install();
  crash::install();
  if (const auto why = terminal::open(); !why.empty()) {
    output::write_all(STDERR_FILENO, message::line(why));
    return exit_status::failed;
  }
  int status = exit_status::normal_end;
  int stopped_by = 0;
  try {
    status = flow::run(given.page_names);
  } catch (const interrupt::interrupted& stop) {
    textfile::close_all_quietly();
    stopped_by = stop.signal;
  } catch (...) {
    // Nothing else should get here; if it does, the user still gets the terminal back.
    textfile::close_all_quietly();
    console::give_back();
    throw;
  }
  console::give_back();
  if (stopped_by == 0) return status;
  interrupt::end_by(stopped_by);
  return exit_status::of_signal(stopped_by);
}

}  // namespace

#include <cstdio>
#include <string_view>

#include "dialogue/flow.hpp"
#include "runtime/console.hpp"
#include "runtime/exit_status.hpp"
#include "runtime/interrupt.hpp"
#include "runtime/terminal.hpp"
#include "runtime/textfile.hpp"
#include "version.hpp"

namespace {

void print_help(std::FILE* to) {
  std::fputs(
      "Usage: sheafwork\n"
      "Splits a text file into the page files PAGE1.TXT, PAGE2.TXT, ... in the current\n"
      "directory. The program asks for the file's name, whether to show what it writes,\n"
      "the lines per page [75] and the characters per line [72] on the terminal it runs in.\n"
      "\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--help") {
      print_help(stdout);
      return exit_status::normal_end;
    }
    if (argc == 2 && option == "--version") {
      std::printf("sheafwork %s\n", version::text);
      return exit_status::normal_end;
    }
    print_help(stderr);
    return exit_status::usage;
  }

  interrupt::install();
  if (const auto why = terminal::open(); !why.empty()) {
    std::fprintf(stderr, "sheafwork: %s\n", why.c_str());
    return exit_status::failed;
  }
  int status = exit_status::normal_end;
  try {
    status = flow::run();
  } catch (const interrupt::interrupted& stop) {
    textfile::close_all_quietly();
    status = exit_status::of_signal(stop.signal);
  } catch (...) {
    // Nothing else should get here; if it does, the user still gets the terminal back.
    textfile::close_all_quietly();
    terminal::close(console::now.shown);
    throw;
  }
  terminal::close(console::now.shown);
  return status;
}

// Writes one of the benchmark's sources, so that bench/peers.sh splits the very text the
// benchmark does: write_source DIR NAME LINES BYTES ascii|japanese|mixed
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "bench_files.hpp"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: write_source DIR NAME LINES BYTES ascii|japanese|mixed\n", stderr);
    return 2;
  }
  const std::string_view kind = argv[5];
  bench_files::source_file source{argv[2], std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10),
                                  kind == "japanese" ? bench_files::text::japanese
                                  : kind == "mixed"  ? bench_files::text::latin_and_japanese
                                                     : bench_files::text::ascii};
  try {
    bench_files::write_source(argv[1], source);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_source: %s\n", e.what());
    return 1;
  }
  return 0;
}

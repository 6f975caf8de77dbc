#include "runtime/textfile/page_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/common/error_numbers.hpp"
#include "runtime/common/retry.hpp"
#include "runtime/textfile/file_errors.hpp"
#include "runtime/textfile/name_lookup.hpp"

namespace page_files {
namespace {

// Page files are opened without following a symbolic link: in a shared directory a link left
// under a page's name would have the page overwrite whatever it points to. Not waiting keeps
// a pipe without a reader from holding the program; a plain file takes no notice of it.
constexpr int page_flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A failure to open `name` as a page: a link (ELOOP), or a pipe without a reader or a socket
// (ENXIO), is refused as not a file to write; the same codes from a name that cannot be
// followed keep their meaning.
[[noreturn]] void refuse_page(int directory, const std::string& name, int code, errors::position at) {
  struct stat status {};
  if ((code == ELOOP || code == ENXIO) && fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(status.st_mode))
    errors::raise(error_numbers::access_refused, at);
  file_errors::raise_host(code, at);
}

// In a sticky directory (such as /tmp) anyone may leave a file under a page's name: one of
// another user, unless the directory is its owner's, or another name (a hard link) of a file
// that lives elsewhere would take this run's text. The kernel's own guard for such files
// holds only for an opening that may create one, and only where it is switched on; this one
// always holds.
bool planted_in_shared_directory(int directory, const struct stat& page) {
  struct stat holder {};
  if (fstat(directory, &holder) != 0) return true;
  if ((holder.st_mode & S_ISVTX) == 0) return false;
  return page.st_nlink > 1 || (page.st_uid != geteuid() && page.st_uid != holder.st_uid);
}

// Opens the page file for writing; `created` tells whether this opening made it. Creating it
// exclusively tells a new file from an existing one without a further call, and a name taken
// meanwhile by anything at all, a link included, is then opened as existing. last_name tells
// the entry it was opened or refused as.
handles::descriptor open_page(const name_lookup::write_target& target, int directory, bool& created,
                              errors::position at) {
  std::string other = target.other_spelling;
  for (int attempt = 0;; ++attempt) {
    last_name.on_disk = target.name;
    handles::descriptor page;
    if (other.empty()) {
      page = handles::open_at(directory, target.name.c_str(), page_flags | O_CREAT | O_EXCL, 0666);
      created = page.open();
      if (!page.open() && errno == EEXIST) page = handles::open_at(directory, target.name.c_str(), page_flags);
    } else {
      page = handles::open_at(directory, target.name.c_str(), page_flags);
      if (!page.open() && errno == ENOENT) {
        last_name.on_disk = other;
        page = handles::open_at(directory, other.c_str(), page_flags);
        if (!page.open() && errno == ENOENT) other.clear();  // neither is there now: it is created
      }
    }
    if (page.open()) return page;
    const int refused = errno;
    // A name that came or went between two tries is tried again, a few times.
    if (refused != ENOENT || attempt == 3) refuse_page(directory, last_name.on_disk, refused, at);
  }
}

}  // namespace

opened_page open(std::string_view spelling, int directory, errors::position at, lookup how) {
  last_name = {std::string(spelling), std::string(spelling)};
  const name_lookup::write_target target = how == lookup::exact ? name_lookup::write_target{std::string(spelling), {}}
                                                                : name_lookup::to_write(spelling, directory, at);
  opened_page page;
  page.handle = open_page(target, directory, page.created, at);
  // A file this opening created is a new plain file, empty, and not the source; only one that
  // was there already needs looking at.
  if (page.created) return page;
  if (fstat(page.handle.fd, &page.status) != 0) file_errors::raise_host(errno, at);
  // A page file is only ever a plain file: never a device, pipe or socket a name was left as.
  if (!S_ISREG(page.status.st_mode) || planted_in_shared_directory(directory, page.status))
    errors::raise(error_numbers::access_refused, at);
  return page;
}

void empty(const opened_page& page, errors::position at) {
  if (page.created || page.status.st_size == 0) return;
  if (retry::while_interrupted([&] { return ftruncate(page.handle.fd, 0); }) != 0) file_errors::raise_host(errno, at);
}

}  // namespace page_files

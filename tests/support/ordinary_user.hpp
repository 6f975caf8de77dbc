#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the call in a child process, as an ordinary user where the tests run as root, since
// rights on files do not hold back root. Gives the child's exit status, which is what the call
// returned (0-99); 100 if it could not become an ordinary user, -1 if it did not end normally.
template <class Call>
int as_ordinary_user(Call call) {
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(100);
    _exit(call());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

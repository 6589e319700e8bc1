// Prints what would keep another process from write-locking the whole of a file: "read <pid>" or "write <pid>" for the
// first lock in the way, "none" when there is none.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (file < 0 || fcntl(file, F_GETLK, &lock) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  if (lock.l_type == F_UNLCK) {
    std::puts("none");
  } else {
    std::printf("%s %d\n", lock.l_type == F_RDLCK ? "read" : "write", static_cast<int>(lock.l_pid));
  }
  close(file);
}

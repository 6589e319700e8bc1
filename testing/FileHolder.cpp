// Holds a file in one of the ways that a folder watcher must cope with, prints "ready" once it does, and goes on until
// it is killed:
//   locks <path> <count>  holds that many POSIX read locks on separate bytes of the file
//   churn <path>          takes a thousand POSIX locks on the file and releases them, again and again
//   map <path>            maps the file shared and writable, writes through the map, and closes its descriptor

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool lockBytes(int file, short type, long count) {
  for (long byte = 0; byte < count; ++byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // Every other byte, so that the system keeps each lock apart.
    lock.l_start = 2 * byte;
    lock.l_len = 1;
    if (fcntl(file, F_SETLK, &lock) != 0) return false;
  }
  return true;
}

void ready() {
  std::puts("ready");
  std::fflush(stdout);
}

int holdLocks(int file, long count) {
  if (!lockBytes(file, F_RDLCK, count)) return 1;
  ready();
  while (true) pause();
}

int churn(int file) {
  for (bool first = true;; first = false) {
    if (!lockBytes(file, F_WRLCK, 1000) || !lockBytes(file, F_UNLCK, 1000)) return 1;
    if (first) ready();
  }
}

int writeThroughMap(int file) {
  void* map = mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (map == MAP_FAILED) return 1;
  close(file);
  *static_cast<char*>(map) = '<';
  ready();
  while (true) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string_view verb = argv[1];
  const int file = open(argv[2], O_RDWR | O_CLOEXEC);
  if (file < 0) {
    std::perror(argv[2]);
    return 1;
  }
  if (verb == "locks" && argc == 4) return holdLocks(file, std::atol(argv[3]));
  if (verb == "churn") return churn(file);
  if (verb == "map") return writeThroughMap(file);
  return 2;
}

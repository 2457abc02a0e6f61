#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("Tessaroon 2.4.8 (57)");
    return 0;
  }
  std::fprintf(stderr, "usage: tessaroon-cli --version\n");
  return 2;
}

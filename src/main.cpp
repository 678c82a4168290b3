#include "shell/Main.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Large buffers (decoded pictures once the renderer has them) go back to the
  // system when freed. Without a fixed threshold glibc raises it after the
  // first such free and keeps later ones in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return Main::run(argc, argv);
}

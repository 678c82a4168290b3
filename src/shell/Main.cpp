#include "shell/Main.h"

#include <cstdio>

#include "platform/Application.h"

int Main::run(int, char**) {
  platform::Application app;
  std::string error;
  if (!app.init({}, &error)) {
    std::fprintf(stderr, "marrowdeep: %s\n", error.c_str());
    return 1;
  }
  app.run();
  return 0;
}

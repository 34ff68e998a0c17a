// cubetrio's entry point: command line, save file, scenes, then the headless or desktop loop.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"

int main(int argc, char** argv) {
  return app::run(argc, argv);
}

// frostella: the program. Parses the command line and hands over to the program runner.
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/allocator.h"
#include "frostella/program.h"

int main(int argc, char** argv) {
  // Large buffers go back to the system when freed, however long the play (allocator.h).
  engine::settleAllocator();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParsedOptions parsed = app::parseOptions(args);
  if (parsed.help) {
    std::cout << app::usage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "frostella: " << parsed.error << '\n' << app::usage();
    return 2;
  }
  return frostella::runProgram(*parsed.options);
}

// booklet: the booklet plug-in's rules and stories, on the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "command/command.h"

int main(int argc, char** argv) {
  // The user types the answers at a terminal: what is worth asking only a
  // person (a thick booklet) is asked then.
  bool terminal = isatty(STDIN_FILENO) == 1;
  return RunBooklet(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr,
                    terminal);
}

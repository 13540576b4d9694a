// booklet: the booklet plug-in's rules and stories, on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "command/command.h"

int main(int argc, char** argv) {
  return RunBooklet(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                    std::cerr);
}

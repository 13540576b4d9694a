// booklet (CUPS backend): makes the booklet of each job that a booklet
// queue is sent and sends it to the real printer (backend/backend.h).
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "backend/backend.h"

int main(int argc, char** argv) {
  // A scheduler that goes away mid-request is an error to tell, not a
  // signal to die of.
  signal(SIGPIPE, SIG_IGN);
  const char* uri = std::getenv("DEVICE_URI");
  const char* ppd = std::getenv("PPD");
  BackendEnvironment environment{uri != nullptr ? uri : "", ppd != nullptr ? ppd : ""};
  return RunBackend(std::vector<std::string>(argv + 1, argv + argc), environment, std::cin,
                    std::cerr);
}

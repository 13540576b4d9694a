#include "pdf/pdf_io.h"

#include <cstdlib>

bool DeterministicIdWanted(bool asked) {
  // Set and not empty, as reproducible builds set it; its value, a time,
  // means nothing to a booklet, which carries no date of its making.
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  return asked || (epoch != nullptr && *epoch != '\0');
}

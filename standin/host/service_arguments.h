// The fixed arguments that the host takes with two of its services, as the
// host states them, and the check that both stand-in hosts make of every
// call: a plug-in that passes anything else is named (NoteBreach in
// standin_document.h) and its run fails, though the call is served.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

// HostDialogBox (15) takes these as its fourth and fifth arguments.
constexpr uint32_t kDialogBoxFourth = 1;
constexpr uint32_t kDialogBoxFifth = 0;
// HostPagesChanged (41) takes this as its second argument.
constexpr uint32_t kPagesChangedSecond = 0;

// Returns what is wrong with a call of HostDialogBox for `templateId` whose
// last two arguments are `fourth` and `fifth`; empty when nothing is.
inline std::string DialogBoxBreach(uint32_t templateId, uint32_t fourth, uint32_t fifth) {
  if (fourth == kDialogBoxFourth && fifth == kDialogBoxFifth) return "";
  return "HostDialogBox for dialog " + std::to_string(templateId) + " was given " +
         std::to_string(fourth) + " and " + std::to_string(fifth) +
         " as its last two arguments (the host takes " + std::to_string(kDialogBoxFourth) +
         " and " + std::to_string(kDialogBoxFifth) + ")";
}

// Returns what is wrong with a call of HostPagesChanged for `page` whose
// second argument is `second`; empty when nothing is.
inline std::string PagesChangedBreach(uint32_t page, uint32_t second) {
  if (second == kPagesChangedSecond) return "";
  return "HostPagesChanged after page " + std::to_string(static_cast<int16_t>(page & 0xffff)) +
         " was given " + std::to_string(second) + " as its second argument (the host takes " +
         std::to_string(kPagesChangedSecond) + ")";
}

}  // namespace standin

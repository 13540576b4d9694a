// The user of one `invoke` ... `end` block: meets each dialog and message
// box that the plug-in opens with the next steps of the block.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "forms.h"
#include "scenario.h"
#include "user.h"

namespace standin {

class ScriptedUser : public User {
 public:
  // `invoke`: the block, which must outlive the user. What does not hold is
  // noted in `outcome`; what the user sees and does goes to `transcript`.
  ScriptedUser(const Statement& invoke, std::ostream& transcript, Outcome& outcome)
      : invoke_(invoke), out_(transcript), outcome_(outcome) {}

  // Call after the plug-in returned: a step left over expected something
  // that never opened.
  void Finish();

  void UseDialog(DialogDriver& dialog) override;
  int AnswerMessageBox(const std::string& caption, const std::string& text, unsigned type) override;

 private:
  const Statement* Peek() const;
  // Notes a failure at the step, or at `end` when the steps ran out.
  void FailAt(const Statement* step, const std::string& message);

  const Statement& invoke_;
  std::ostream& out_;
  Outcome& outcome_;
  size_t next_ = 0;
};

}  // namespace standin

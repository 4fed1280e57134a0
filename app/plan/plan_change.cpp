// TPlanChange: its description, and the plan before or after the change handed on.

#include "app/plan/plan_change.h"

using namespace BoardSetup;

// The undo text is computed from the arguments, so it is fixed when the command is made.
TPlanChange::TPlanChange(const TChannelPlan& before, const TChannelPlan& after, TApply apply)
    : QUndoCommand(Describe(before, after)), FBefore(before), FAfter(after), FApply(std::move(apply)) {}

// Factory is tested before Same as A, so a change that equals both reads "Reset to factory". A
// single changed channel wins over both.
QString TPlanChange::Describe(const TChannelPlan& before, const TChannelPlan& after) {
  int changed = 0;
  int last = -1;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!(before.Mode(channel) == after.Mode(channel))) {
      ++changed;
      last = channel;
    }
  }
  if (changed == 1) return TChannelPlan::ChannelName(last) + QStringLiteral(": ") + after.Mode(last).Name();
  if (after.IsFactory()) return QStringLiteral("Reset to factory");
  TChannelPlan same = before;
  same.SameAsFirst();
  if (same == after) return QStringLiteral("Same as A for all");
  return QStringLiteral("Channel plan change");
}

// With no apply function, undo and redo change nothing. QUndoStack::push calls redo, so pushing
// the command applies `after`.
void TPlanChange::undo() {
  if (FApply) FApply(FBefore);
}

void TPlanChange::redo() {
  if (FApply) FApply(FAfter);
}

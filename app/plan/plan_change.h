// TPlanChange: one change of the channel plan as a step that can be undone.

#pragma once

#include <QUndoCommand>
#include <functional>

#include "app/plan/channel_plan.h"

// One change of the channel plan as a step that can be undone: a list choice, a click on a
// drawn jumper, Same as A or Reset. Undo and redo hand the plan before or after the change to
// the one place that applies a plan to the program.
class TPlanChange : public QUndoCommand {
 public:
  using TApply = std::function<void(const TChannelPlan&)>;

  TPlanChange(const TChannelPlan& before, const TChannelPlan& after, TApply apply);

  // What the change was, for the Edit menu: "Channel B: RS 422 Mode", "Same as A for all",
  // "Reset to factory" or "Channel plan change".
  static QString Describe(const TChannelPlan& before, const TChannelPlan& after);

  const TChannelPlan& Before() const { return FBefore; }
  const TChannelPlan& After() const { return FAfter; }

  void undo() override;
  void redo() override;

 private:
  TChannelPlan FBefore;
  TChannelPlan FAfter;
  TApply FApply;
};

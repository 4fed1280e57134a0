// Where the channels' jumper blocks lie on the board photograph, shared by the photograph
// generator and the plan window's mark.

#pragma once

#include <QRect>
#include <array>

#include "app/plan/channel_plan.h"

// Where each channel's jumper block lies on the board photograph, in the photograph's own
// 793 x 508 pixels. The photograph generator draws the blocks here and the plan window
// marks them here, so the two cannot drift apart; all four lie inside the Mode Settings
// circle once the photograph is stretched into the board image.
constexpr QSize kPhotographSize(793, 508);

// The popup's block layout is drawn on the photograph at this scale, channel by channel
// from kFirstBlockOnPhoto, kBlockStepOnPhoto apart.
constexpr double kBlockScaleOnPhoto = 0.42;
constexpr QPoint kFirstBlockOnPhoto(388, 54);
constexpr int kBlockStepOnPhoto = 74;

// A channel's block, with its letter above it. The blocks lie within the ellipse that the
// circle's ring draws, not only within its box.
constexpr QRect ChannelBlockOnPhoto(int channel) {
  return QRect(kFirstBlockOnPhoto.x() + channel * kBlockStepOnPhoto - 2, kFirstBlockOnPhoto.y() - 12, 72, 72);
}

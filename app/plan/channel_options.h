// The one rule for options that give a channel a value.

#pragma once

#include <QMap>
#include <QString>

// Options that give a channel a value ("--channel A=rs485-2w", "--port A=/dev/ttyS4") give each
// channel once: a second word on the same channel is a mistake in the script, not a choice of
// the last one. One of these per option and command line notes the channels given so far.
class TChannelsGiven {
 public:
  // `option` is the option's name without dashes ("channel").
  explicit TChannelsGiven(const QString& option) : FOption(option) {}

  // Notes that `given` (as typed) set `channel`. Returns empty, or the one line that refuses a
  // channel given before (a wrong command line).
  QString Note(int channel, const QString& given);

 private:
  QString FOption;
  QMap<int, QString> FGiven;
};

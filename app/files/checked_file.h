// The one checked way this program writes and reads its files.

#pragma once

#include <QByteArray>
#include <QString>

// The one way this program writes and reads its files (the jumper card, the settings file).
//
// Writing: the bytes go to a new file beside the target, are flushed to the disk and checked,
// and only then is the new file renamed over the target. Whatever fails (a full disk, a folder
// that cannot be written, a name too long), the earlier file stays whole and the caller gets
// one line naming the file and the reason. The toolkit's own save file is not used: in the
// version this program is built with it does not report a failed final flush, and it follows
// links by itself where the kernel would refuse to.
//
// The target name is checked first, without opening it:
// - a link is followed only as the kernel's protected_symlinks rule would allow: in a folder
//   that is sticky and writable by everyone, a link whose owner is neither this user nor the
//   folder's owner is refused, never followed;
// - a FIFO, device, socket or folder at the name is refused, not replaced (opening a FIFO would
//   block for ever);
// - an existing file keeps its permission bits, less the set-user-id and set-group-id bits when
//   the new file gets another owner or group (root writing over a user's file).
//
// Every system call is made again when a signal interrupts it. A new file that could not be
// removed after a failure is named in the line. New files of this program's that are left in
// the folder (by a save that was killed, or whose clean-up failed) and have not changed for a
// minute are removed at the next save into that folder (unless a save is still writing them).

enum class TLeftovers {
  Own,           // only this program's own new files (".NAME.new-XXXXXX")
  AlsoToolkits,  // and the toolkit's save files too ("NAME.XXXXXX"), for the settings folder
};

// Writes `bytes` to `fileName` as described above. On failure returns false and puts one line
// "Cannot write NAME: REASON" into `error`.
bool WriteFileChecked(const QString& fileName, const QByteArray& bytes, QString* error,
                      TLeftovers leftovers = TLeftovers::Own);

enum class TReadResult { Read, Missing, Failed };

// Reads a whole regular file of at most `maxBytes`. A missing file is Missing; anything else that
// keeps it from being read whole (no permission, a FIFO or device, too large) is Failed, with the
// reason in `error`. Never blocks on a FIFO or device.
TReadResult ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray* bytes, QString* error);

// The name the program shows for a file: its bytes decoded as text for reading, with any byte
// that is not UTF-8 shown as a replacement character and control characters escaped, so that a
// message naming it stays one line.
QString ShownName(const QString& fileName);

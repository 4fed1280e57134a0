// Standard output and standard error, written so that no line is lost unnoticed.

#pragma once

#include <QIODevice>

// Standard output or standard error as a device for the program's lines and listings. A write
// that a signal interrupts is made again (the C library's streams give up on it); the first write
// that fails is remembered for the check at exit.
class TStandardStream final : public QIODevice {
 public:
  // The program's standard output (descriptor 1) and standard error (descriptor 2), open for
  // writing.
  static TStandardStream& Output();
  static TStandardStream& Error();

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  explicit TStandardStream(int fd);
  int FFd;
};

// Checks standard output and standard error as the program ends, as the system's own tools do:
// output that was never written is no success. When a write to standard output failed, or
// closing it fails, says so in one line on standard error ("Settings: write error: REASON");
// returns `exitCode`, or 1 in its place when it was 0 and either stream failed. Call last, with
// main()'s exit code; nothing may be written afterwards.
int WithStandardStreamsChecked(int exitCode);

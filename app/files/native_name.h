// File names from the command line carried through QString as their bytes.

#pragma once

#include <QByteArray>
#include <QString>

// File names on this system are bytes, not text: a name from the command line may hold bytes
// that are not UTF-8 (written under another locale), and it must reach the file system as it
// was given. These two functions carry such names through QString without loss: bytes that are
// not valid UTF-8 become lone surrogates U+DC80..U+DCFF on the way in and the same bytes again
// on the way out. Any other text converts as UTF-8 both ways.

// The name as text, from the bytes the system gave (argv, a directory listing).
QString NameFromBytes(const QByteArray& bytes);

// The bytes to hand to the file system for a name.
QByteArray NameToBytes(const QString& name);

// Text from outside (a file name, an option's value) shown in a message: one line, and short.

#pragma once

#include <QString>

// The most of a value from the command line that a message quotes.
constexpr qsizetype kShownValueLength = 80;

// `text` with its control characters and line separators written as escapes (a newline as \n,
// an escape as \x1b), so that a message holding it stays one line.
QString WithControlsEscaped(const QString& text);

// A value from the command line as a message quotes it: escaped, and cut after
// kShownValueLength characters with its length said ("AAAA... (102400 characters)").
QString ShownValue(const QString& value);
